// The upload of an output's FIR and of the outputs linked to it: their fields into the program block, the
// 96-byte settings block once, then each output's 512 taps and its apply command, as one quiet upload
// (change/quiet_change.h): the device muted from the first write until its noise generator, standby and
// master mute are set again after the last apply, and every record back as it was when a frame fails. The
// editor's update button and the store of an imported FIR both go through UploadFirs.

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/device_records.h"
#include "common/edit_lock.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "change/quiet_change.h"
#include "link/strict_failures.h"
#include "ui/controls.h"

namespace fir {

namespace {

constexpr int kProgramBlockFirOffset = 536;  // first FIR field of the program block (device order)

bool FitsByte(int v) { return v >= 0 && v <= 255; }

}  // namespace

bool StorableSettings(const FirSettings& s) {
  return s.Name.size() <= static_cast<std::size_t>(kFirNameLength) && FitsByte(s.TapsIndex) &&
         FitsByte(s.FirType) && FitsByte(s.WindowIndex) && FitsByte(s.AttenuationIndex) && s.HighPassEdge >= 0 &&
         s.LowPassEdge >= 0;
}

void StoreFirFields(ProgramBlock& block, int out, const FirSettings& s) {
  const auto o = static_cast<std::size_t>(out);
  block.FirTapsIndex[o] = static_cast<std::uint8_t>(s.TapsIndex);
  block.FirType[o] = static_cast<std::uint8_t>(s.FirType);
  const auto hp = LongBE(s.HighPassEdge);
  block.FirHighPassEdge(out, 0) = hp[2];
  block.FirHighPassEdge(out, 1) = hp[3];
  const auto lp = LongBE(s.LowPassEdge);
  block.FirLowPassEdge(out, 0) = lp[2];
  block.FirLowPassEdge(out, 1) = lp[3];
  block.FirWindowIndex[o] = static_cast<std::uint8_t>(s.WindowIndex);
  block.FirAttenuationIndex[o] = static_cast<std::uint8_t>(s.AttenuationIndex);
  for (int i = 0; i < kFirNameLength; ++i) {
    const auto c = i < static_cast<int>(s.Name.size()) ? static_cast<std::uint8_t>(s.Name[static_cast<std::size_t>(i)])
                                                        : std::uint8_t{' '};
    block.FirName(out, i) = c < 32 ? std::uint8_t{' '} : c;
  }
}

namespace {

// Output t takes the FIR the edited output `source` has just taken in the same operation: its edited and
// applied settings, its fields in the program block and its curves; an imported FIR its response as well.
void TakeLinkedCopy(App& app, int dev, int source, int t, bool imported) {
  auto& fc = app.fir;
  auto& cv = app.curves;
  const FirSettings from = fc.FirSettingsEdit[dev][source];
  fc.FirSettingsEdit[dev][t] = from;
  StoreFirFields(app.devices.ProgramBlocks[static_cast<std::size_t>(dev)], t, from);
  fc.FirSettingsApplied[dev][t] = from;
  const int last = app.shell.GraphPointLast;
  CopyCurve(cv.FirCurves(dev)[t], cv.FirCurves(dev)[source], last);
  if (imported) {
    CopyCurve(fc.ExternalFirResponse[dev][t], fc.ExternalFirResponse[dev][source], last);
    fc.ForgetExternalFirResponseSource(static_cast<std::size_t>(dev), static_cast<std::size_t>(t));
  }
  CopyCurve(fc.FirCurvesSaved[dev][t], cv.FirCurves(dev)[t], last);
}

}  // namespace

std::optional<std::vector<int>> LinkedOutputs(int ch, const std::vector<int>& linkedChannels) {
  std::vector<int> outputs;
  for (int c : linkedChannels) {
    if (c < 4 || c > 7 || c == ch || std::find(outputs.begin(), outputs.end(), c - 4) != outputs.end())
      return std::nullopt;
    outputs.push_back(c - 4);
  }
  return outputs;
}

bool UploadFirs(App& app, int dev, const std::array<std::uint8_t, kTapBytes>& tapBytes, const FirUpload& upload) {
  ui::ProgressBar* bar = upload.bar;
  auto advance = [bar] {
    if (bar) bar->SetValue(bar->Value() + 1);
  };
  std::vector<int> outputs{upload.out};
  outputs.insert(outputs.end(), upload.linked.begin(), upload.linked.end());
  QuietChange::Steps steps;
  steps.prepare = [&](const DeviceHeader*) {
    // The settings block goes up packed from the program block, the other outputs' fields as stored: every
    // output's list fields go on their lists first, in the block and in both copies of its settings, so
    // that the device gets no byte off a list and the PC's records hold what it is sent.
    ModFir(app).BringFirRecordsIntoRange(dev);
    upload.takeRecords();
    for (int t : upload.linked) TakeLinkedCopy(app, dev, upload.out, t, upload.imported);
    // The PC's taps follow the applied settings.
    for (int o : outputs)
      DecodeTaps(tapBytes.data(), app.devices.FirTaps[static_cast<std::size_t>(dev)][static_cast<std::size_t>(o)]);
    return true;
  };
  steps.write = [&](QuietChange& quiet) {
    auto write = [&](int address, const std::uint8_t* data) {
      std::copy(data, data + kMemoryChunk, app.link.TxData.begin());
      if (!quiet.WriteMemory(static_cast<std::uint32_t>(address), kMemoryChunk)) return false;
      advance();
      return true;
    };
    // One settings block, every written output's fields in it, then each output's taps and its apply.
    ModFir(app).PackFirSettings(dev);
    const auto& block = app.devices.ImageBuffer;
    for (int i = 0; i < kFirSettingsBlockSize; i += kMemoryChunk)
      if (!write(kFirSettingsBlockAddress + i, block.data() + i)) return false;
    for (int o : outputs) {
      const int base = FirTapAddresses[static_cast<std::size_t>(o)];
      for (int i = 0; i < kTapBytes; i += kMemoryChunk)
        if (!write(base + i, tapBytes.data() + i)) return false;
      if (!quiet.Send(CmdApplyFir, CommandArgs{static_cast<std::uint8_t>(o)})) return false;
      advance();
    }
    return true;
  };
  steps.finalAnswered = advance;
  StrictFailureReport report(app);
  const ChangeRun run = QuietChange::Run(app, dev, steps, report);
  report.Describe(static_cast<std::int16_t>(dev), {.name = upload.operation,
                                                   .at = run.failedAt,
                                                   .ownText = upload.ownFailureText,
                                                   .ownTitle = upload.ownFailureTitle});
  // An off-line device takes the upload into its records only, as one that took it.
  return TakenInRecords(run.outcome);
}

}  // namespace fir

void ModFir::BringFirRecordsIntoRange(int dev) {
  if (!ValidDevice(dev)) return;
  const auto d = static_cast<std::size_t>(dev);
  BringFirFieldsIntoRange(app_.devices.ProgramBlocks[d]);
  for (std::size_t o = 0; o < static_cast<std::size_t>(kOutputCount); ++o) {
    BringFirSettingsIntoRange(app_.fir.FirSettingsApplied[d][o]);
    BringFirSettingsIntoRange(app_.fir.FirSettingsEdit[d][o]);
  }
}

int ModFir::PackFirSettings(int dev) {
  if (!ValidDevice(dev)) return 0;
  std::array<std::uint8_t, kProgramBlockSize> bytes{};
  ProgramBlockToBytes(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)], bytes.data(), FieldOrder::Device);
  // The settings block is the program block's FIR fields in device order (program block bytes 536..631).
  std::copy_n(bytes.begin() + fir::kProgramBlockFirOffset, kFirSettingsBlockSize, app_.devices.ImageBuffer.begin());
  return kFirSettingsBlockSize;
}

bool ModFir::UploadFir(int ch, const std::vector<int>& linkedChannels) {
  if (ch < 4 || ch > 7 || !EditorDeviceEditable(app_)) return false;
  const int dev = app_.shell.CurrentDevice;
  const int k = ch - 4;
  const auto linked = fir::LinkedOutputs(ch, linkedChannels);
  if (!ValidDevice(dev) || !linked) return false;
  ui::ProgressBar* bar = fir::EditorProgressBar(app_);
  if (!fir::StorableSettings(app_.fir.FirSettingsEdit[dev][k])) {
    fir::UploadFailed(app_, bar);
    return false;
  }
  if (bar) {
    bar->SetValue(0);
    bar->SetMax(FirUploadSteps(1 + static_cast<int>(linked->size())));
    bar->SetVisible(true);
  }
  fir::FirUpload upload;
  upload.out = k;
  upload.linked = *linked;
  upload.bar = bar;
  upload.takeRecords = [this, dev, k] {
    const FirSettings& edited = app_.fir.FirSettingsEdit[dev][k];
    fir::StoreFirFields(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)], k, edited);
    app_.fir.FirSettingsApplied[dev][k] = edited;
    const int last = app_.shell.GraphPointLast;
    fir::CopyCurve(app_.curves.FirCurves(dev)[k], app_.fir.FirGraphCurve[dev], last);
    fir::CopyCurve(app_.fir.FirCurvesSaved[dev][k], app_.curves.FirCurves(dev)[k], last);
  };
  // "FIR not updated" is the failure's one message, with what the upload left.
  upload.ownFailureText = fir::kFirNotUpdated;
  upload.ownFailureTitle = fir::kUpdateFirTitle;
  if (!fir::UploadFirs(app_, dev, EncodeTaps(app_.fir.DesignedFirCoefs), upload)) {
    // Every record is as it was, the linked outputs' too: the applied copy as well, so the update button
    // keeps blinking and the user can try again.
    if (bar) bar->SetVisible(false);
    return false;
  }
  fir::RedrawChannel(app_, ch);
  if (bar) bar->SetVisible(false);
  return true;
}

bool ModFir::UpdateFIRExt(int ch, const std::vector<int>& linkedChannels) {
  if (ch < 4 || ch > 7 || !EditorDeviceEditable(app_)) return false;
  const int dev = app_.shell.CurrentDevice;
  const int k = ch - 4;
  const auto linked = fir::LinkedOutputs(ch, linkedChannels);
  if (!ValidDevice(dev) || !linked) return false;
  FirSettings stored = app_.fir.FirSettingsEdit[dev][k];
  stored.FirType = kFirTypeExtFir;
  if (!fir::StorableSettings(stored)) return false;
  fir::FirUpload upload;
  upload.out = k;
  upload.linked = *linked;
  upload.imported = true;
  upload.takeRecords = [this, dev, k] {
    FirSettings& edited = app_.fir.FirSettingsEdit[dev][k];
    edited.FirType = kFirTypeExtFir;
    fir::StoreFirFields(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)], k, edited);
    app_.fir.FirSettingsApplied[dev][k] = edited;
    const int last = app_.shell.GraphPointLast;
    auto& fc = app_.fir;
    auto& cv = app_.curves;
    fir::CopyCurve(fc.FirGraphCurve[dev], fc.Import.MagnitudeDb, last);
    fir::CopyCurve(cv.FirCurves(dev)[k], fc.FirGraphCurve[dev], last);
    fir::CopyCurve(fc.FirCurvesSaved[dev][k], cv.FirCurves(dev)[k], last);
    fir::CopyCurve(fc.ExternalFirResponse[dev][k], cv.FirCurves(dev)[k], last);
    fc.ForgetExternalFirResponseSource(static_cast<std::size_t>(dev), static_cast<std::size_t>(k));
  };
  // A failed store is told in the import window's words, with what the upload left.
  upload.operation = "The FIR store";
  upload.ownFailureText = fir::kFirNotUpdated;
  upload.ownFailureTitle = fir::kStoreFirTitle;
  if (!fir::UploadFirs(app_, dev, app_.fir.Import.TapBytes, upload)) return false;
  fir::RedrawChannel(app_, ch);
  return true;
}
