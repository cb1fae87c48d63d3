// The upload of an output's FIR: its fields into the program block, the 96-byte settings block and the
// 512 taps into device memory, then the apply command. The editor's update button, the linked outputs'
// copies and the store of an imported FIR all go through WriteOutputFir.

#include <algorithm>
#include <array>

#include "common/device_records.h"
#include "common/edit_lock.h"
#include "common/numeric.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "ui/controls.h"

namespace fir {

namespace {

constexpr std::uint8_t kBankLive = 0;
constexpr int kProgramBlockFirOffset = 536;  // first FIR field of the program block (device order)

bool FitsByte(int v) { return v >= 0 && v <= 255; }

}  // namespace

bool StorableSettings(const FirSettings& s) {
  return s.Name.size() <= static_cast<std::size_t>(kFirNameLength) && FitsByte(s.TapsIndex) &&
         FitsByte(s.FirType) && FitsByte(s.WindowIndex) && FitsByte(s.AttenuationIndex) && s.HighPassEdge >= 0 &&
         s.LowPassEdge >= 0;
}

void PutBackFirFields(ProgramBlock& block, int out, const ProgramBlock& before) {
  const auto o = static_cast<std::size_t>(out);
  block.FirTapsIndex[o] = before.FirTapsIndex[o];
  block.FirType[o] = before.FirType[o];
  block.FirWindowIndex[o] = before.FirWindowIndex[o];
  block.FirAttenuationIndex[o] = before.FirAttenuationIndex[o];
  for (int k = 0; k < 2; ++k) {
    block.FirHighPassEdge(out, k) = before.FirHighPassEdge(out, k);
    block.FirLowPassEdge(out, k) = before.FirLowPassEdge(out, k);
  }
  for (int i = 0; i < kFirNameLength; ++i) block.FirName(out, i) = before.FirName(out, i);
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

WriteResult WriteOutputFir(App& app, int dev, int out, const std::array<std::uint8_t, kTapBytes>& tapBytes,
                           ui::ProgressBar* bar) {
  ModRxTx rxtx(app);
  auto write = [&](int address, const std::uint8_t* data) {
    std::copy(data, data + kMemoryChunk, app.link.TxData.begin());
    const bool done = rxtx.SendCommand(static_cast<std::int16_t>(dev), CmdWriteMemory,
                                       args::Memory(kBankLive, static_cast<std::uint32_t>(address), kMemoryChunk)) == 0;
    if (done && bar) bar->SetValue(bar->Value() + 1);
    return done;
  };
  ModFir(app).PackFirSettings(dev);
  const auto& block = app.devices.ImageBuffer;
  for (int i = 0; i < kFirSettingsBlockSize; i += kMemoryChunk)
    if (!write(kFirSettingsBlockAddress + i, block.data() + i)) return WriteResult::WriteFailed;
  const int base = kImageSize + kTapBytes * out;
  for (int i = 0; i < kTapBytes; i += kMemoryChunk)
    if (!write(base + i, tapBytes.data() + i)) return WriteResult::WriteFailed;
  if (rxtx.SendCommand(static_cast<std::int16_t>(dev), CmdApplyFir, static_cast<std::uint8_t>(out)) != 0)
    return WriteResult::ApplyFailed;
  // The PC's taps follow the applied settings: they change only with an acknowledged apply.
  DecodeTaps(tapBytes.data(), app.devices.FirTaps[static_cast<std::size_t>(dev)][static_cast<std::size_t>(out)]);
  if (bar) bar->SetValue(bar->Value() + 1);
  return WriteResult::Done;
}

}  // namespace fir

int ModFir::PackFirSettings(int dev) {
  if (!ValidDevice(dev)) return 0;
  std::array<std::uint8_t, kProgramBlockSize> bytes{};
  ProgramBlockToBytes(app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)], bytes.data(), FieldOrder::Device);
  // The settings block is the program block's FIR fields in device order (program block bytes 536..631).
  std::copy_n(bytes.begin() + 536, kFirSettingsBlockSize, app_.devices.ImageBuffer.begin());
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
  ProgramBlock& block = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  const ProgramBlock before = block;
  fir::StoreFirFields(block, k, edit);
  if (fir::WriteOutputFir(app_, dev, k, bytes, bar) != fir::WriteResult::Done) {
    // The applied copy stays as it was, so the update button keeps blinking and the user can try again;
    // the program block (saved, loaded and copied from) goes back to the fields that go with it.
    fir::PutBackFirFields(block, k, before);
    fir::UploadFailed(app_, bar);
    return false;
  }
  app_.fir.FirSettingsApplied[dev][k] = edit;
  const int last = app_.shell.GraphPointLast;
  fir::CopyCurve(app_.curves.FirCurves(dev)[k], app_.fir.FirGraphCurve[dev], last);
  fir::CopyCurve(app_.fir.FirCurvesSaved[dev][k], app_.curves.FirCurves(dev)[k], last);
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
  FirSettings& target = fc.FirSettingsEdit[dev][t];
  target = from;
  ProgramBlock& block = app.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  const ProgramBlock before = block;
  StoreFirFields(block, t, target);
  const WriteResult result = WriteOutputFir(app, dev, t, tapBytes, imported ? nullptr : bar);
  if (result != WriteResult::Done) PutBackFirFields(block, t, before);
  if (result == WriteResult::WriteFailed && imported) return false;
  if (bar) bar->SetVisible(false);
  if (result != WriteResult::Done) return false;
  fc.FirSettingsApplied[dev][t] = from;
  const int last = app.shell.GraphPointLast;
  CopyCurve(cv.FirCurves(dev)[t], cv.FirCurves(dev)[source], last);
  if (imported) {
    CopyCurve(fc.ExternalFirResponse[dev][t], fc.ExternalFirResponse[dev][source], last);
    fc.ForgetExternalFirResponseSource(static_cast<std::size_t>(dev), static_cast<std::size_t>(t));
  }
  CopyCurve(fc.FirCurvesSaved[dev][t], cv.FirCurves(dev)[t], last);
  return true;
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
  ProgramBlock& block = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  const ProgramBlock before = block;
  fir::StoreFirFields(block, k, edit);
  if (fir::WriteOutputFir(app_, dev, k, app_.fir.Import.TapBytes, nullptr) != fir::WriteResult::Done) {
    fir::PutBackFirFields(block, k, before);
    return false;
  }
  app_.fir.FirSettingsApplied[dev][k] = edit;
  const int last = app_.shell.GraphPointLast;
  auto& fc = app_.fir;
  auto& cv = app_.curves;
  fir::CopyCurve(fc.FirGraphCurve[dev], fc.Import.MagnitudeDb, last);
  fir::CopyCurve(cv.FirCurves(dev)[k], fc.FirGraphCurve[dev], last);
  fir::CopyCurve(fc.FirCurvesSaved[dev][k], cv.FirCurves(dev)[k], last);
  fir::CopyCurve(fc.ExternalFirResponse[dev][k], cv.FirCurves(dev)[k], last);
  fc.ForgetExternalFirResponseSource(static_cast<std::size_t>(dev), static_cast<std::size_t>(k));
  fir::RedrawChannel(app_, ch);
  return true;
}

bool ModFir::StoreExternalFIR(int ch) { return fir::WriteLinkedOutput(app_, ch, app_.fir.Import.TapBytes, true); }
