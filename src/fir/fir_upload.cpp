// The upload of an output's FIR: its fields into the program block, the 96-byte settings block and the
// 512 taps into device memory, then the apply command, as one quiet upload (programs/quiet_upload.h): the
// device muted from the first write until its noise generator, standby and master mute are set again after
// the apply. The editor's update button, the linked outputs' copies and the store of an imported FIR all go
// through UploadOutputFir, one upload for each output written.

#include <algorithm>
#include <array>

#include "common/device_records.h"
#include "common/edit_lock.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "programs/quiet_upload.h"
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

WriteResult UploadOutputFir(App& app, int dev, int out, const std::array<std::uint8_t, kTapBytes>& tapBytes,
                            const OutputFirUpload& upload) {
  ui::ProgressBar* bar = upload.bar;
  auto advance = [bar] {
    if (bar) bar->SetValue(bar->Value() + 1);
  };
  WriteResult reached = WriteResult::WriteFailed;
  QuietUpload::Steps steps;
  steps.prepare = [&](const DeviceHeader*) {
    // The settings block goes up packed from the program block, the other outputs' fields as stored: every
    // output's list fields go on their lists first, in the block and in both copies of its settings, so
    // that the device gets no byte off a list and the PC's records hold what it is sent.
    ModFir(app).BringFirRecordsIntoRange(dev);
    upload.takeRecords();
    // The PC's taps follow the applied settings.
    DecodeTaps(tapBytes.data(), app.devices.FirTaps[static_cast<std::size_t>(dev)][static_cast<std::size_t>(out)]);
    return true;
  };
  steps.write = [&](QuietUpload& quiet) {
    auto write = [&](int address, const std::uint8_t* data) {
      std::copy(data, data + kMemoryChunk, app.link.TxData.begin());
      if (!quiet.WriteMemory(static_cast<std::uint32_t>(address), kMemoryChunk)) return false;
      advance();
      return true;
    };
    ModFir(app).PackFirSettings(dev);
    const auto& block = app.devices.ImageBuffer;
    for (int i = 0; i < kFirSettingsBlockSize; i += kMemoryChunk)
      if (!write(kFirSettingsBlockAddress + i, block.data() + i)) return false;
    const int base = FirTapAddresses[static_cast<std::size_t>(out)];
    for (int i = 0; i < kTapBytes; i += kMemoryChunk)
      if (!write(base + i, tapBytes.data() + i)) return false;
    reached = WriteResult::ApplyFailed;
    if (!quiet.Send(CmdApplyFir, CommandArgs{static_cast<std::uint8_t>(out)})) return false;
    advance();
    return true;
  };
  steps.finalAnswered = advance;
  steps.operation = upload.operation;
  steps.ownFailureText = upload.ownFailureText;
  steps.ownFailureTitle = upload.ownFailureTitle;
  // An off-line device takes the upload into its records only, as one that took it.
  return QuietUpload::Run(app, dev, steps) == QuietOutcome::Failed ? reached : WriteResult::Done;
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

bool ModFir::UploadFir(int ch) {
  if (ch < 4 || ch > 7 || !EditorDeviceEditable(app_)) return false;
  const int dev = app_.shell.CurrentDevice;
  const int k = ch - 4;
  if (!ValidDevice(dev)) return false;
  ui::ProgressBar* bar = fir::EditorProgressBar(app_);
  FirSettings& edit = app_.fir.FirSettingsEdit[dev][k];
  if (!fir::StorableSettings(edit)) {
    fir::UploadFailed(app_, bar);
    return false;
  }
  if (bar) {
    bar->SetValue(0);
    bar->SetMax(kFirUploadSteps);
    bar->SetVisible(true);
  }
  const auto bytes = EncodeTaps(app_.fir.DesignedFirCoefs);
  fir::OutputFirUpload upload;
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
  if (fir::UploadOutputFir(app_, dev, k, bytes, upload) != fir::WriteResult::Done) {
    // Every record is as it was: the applied copy too, so the update button keeps blinking and the user
    // can try again.
    if (bar) bar->SetVisible(false);
    return false;
  }
  fir::RedrawChannel(app_, ch);
  if (bar) bar->SetVisible(false);
  return true;
}

namespace fir {

// Gives output ch - 4 the edited FIR of the current output and writes it with `tapBytes`. An imported FIR
// shows no progress (the bar is only hidden after the apply) and copies its response as well.
bool WriteLinkedOutput(App& app, int ch, const std::array<std::uint8_t, kTapBytes>& tapBytes, bool imported) {
  const int source = app.editor.CurrentChannel - 4;
  if (ch < 4 || ch > 7 || source < 0 || source > 3 || !EditorDeviceEditable(app)) return false;
  const int dev = app.shell.CurrentDevice;
  const int t = ch - 4;
  if (!ValidDevice(dev)) return false;
  auto& fc = app.fir;
  auto& cv = app.curves;
  ui::ProgressBar* bar = EditorProgressBar(app);
  const FirSettings& from = fc.FirSettingsEdit[dev][source];
  if (!StorableSettings(from)) {
    if (bar) bar->SetVisible(false);
    return false;
  }
  if (bar && !imported) {
    bar->SetValue(0);
    bar->SetMax(kFirLinkedUploadMax);
    bar->SetVisible(true);
  }
  OutputFirUpload upload;
  upload.bar = imported ? nullptr : bar;
  if (imported) upload.operation = "The FIR store";
  upload.takeRecords = [&app, &fc, &cv, dev, t, source, imported] {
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
  };
  const WriteResult result = UploadOutputFir(app, dev, t, tapBytes, upload);
  if (result == WriteResult::WriteFailed && imported) return false;
  if (bar) bar->SetVisible(false);
  return result == WriteResult::Done;
}

}  // namespace fir

bool ModFir::UploadFirToLinkedOutput(int ch) {
  return fir::WriteLinkedOutput(app_, ch, EncodeTaps(app_.fir.DesignedFirCoefs), false);
}

bool ModFir::UpdateFIRExt(int ch) {
  if (ch < 4 || ch > 7 || !EditorDeviceEditable(app_)) return false;
  const int dev = app_.shell.CurrentDevice;
  const int k = ch - 4;
  if (!ValidDevice(dev)) return false;
  FirSettings& edit = app_.fir.FirSettingsEdit[dev][k];
  edit.FirType = kFirTypeExtFir;
  if (!fir::StorableSettings(edit)) return false;
  fir::OutputFirUpload upload;
  upload.takeRecords = [this, dev, k] {
    const FirSettings& edited = app_.fir.FirSettingsEdit[dev][k];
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
  if (fir::UploadOutputFir(app_, dev, k, app_.fir.Import.TapBytes, upload) != fir::WriteResult::Done) return false;
  fir::RedrawChannel(app_, ch);
  return true;
}

bool ModFir::StoreExternalFIR(int ch) { return fir::WriteLinkedOutput(app_, ch, app_.fir.Import.TapBytes, true); }
