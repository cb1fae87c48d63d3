#include "programs/preset_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/file_io.h"
#include "common/numeric.h"
#include "common/shell_state.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/engine_refresh.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "programs/binary_io.h"
#include "programs/program_store.h"
#include "programs/project_files.h"
#include "change/quiet_change.h"
#include "link/strict_failures.h"
#include "programs/record_bytes.h"
#include "ui/controls.h"

namespace {

constexpr std::array<PresetModel, 5> kPresetModels = {{
    {"\\Preset", "file preset (*.Q41)|*.q41", ".q41"},
    {"\\QVR2_2400H", "file preset (*.Q22)|*.q22", ".q22"},
    {"\\QVR3_1200N", "file preset (*.Q31)|*.q31", ".q31"},
    {"\\QVR4_2200HS", "file preset (*.Q42)|*.q42", ".q42"},
    {"\\QVR4_700HS", "file preset (*.Q47)|*.q47", ".q47"},
}};

constexpr std::int32_t kTapMin = -(1 << 23);
constexpr std::int32_t kTapMax = (1 << 23) - 1;

// A tap as a signed coefficient code: taps read from a device hold the 24-bit pattern.
std::int32_t SignedTap(std::int32_t tap) { return tap > kTapMax && tap <= 0xFFFFFF ? tap - (1 << 24) : tap; }

std::string FileNameOnly(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

PresetModel PresetModelFor(int modelCode) {
  return kPresetModels[static_cast<std::size_t>(std::clamp(modelCode, 0, static_cast<int>(kPresetModels.size()) - 1))];
}

void RemovePresetSaveLeftovers(const App& app) {
  for (const PresetModel& m : kPresetModels) {
    const std::string extension = m.extension;
    RemoveLeftoverFiles(DataPath(app.shell, m.folder), [&extension](const std::string& name) {
      return IsReplacingTemporaryWithExtension(name, extension);
    });
  }
}

std::string PresetFileBytes(const PresetContent& content) {
  ByteWriter out;
  PutProgramBlock(out, content.block);
  for (const auto& taps : content.taps)
    for (std::int32_t t : taps) out.I32(t);
  return out.bytes();
}

std::optional<PresetContent> ParsePresetFile(const std::string& bytes) {
  if (bytes.size() != static_cast<std::size_t>(kPresetFileSize)) return std::nullopt;
  PresetContent content;
  ByteReader in(bytes);
  if (!GetProgramBlock(in, content.block)) return std::nullopt;
  for (auto& taps : content.taps)
    for (std::int32_t& t : taps)
      if (!in.I32(t) || t < kTapMin || t > kTapMax) return std::nullopt;
  return content;
}

std::optional<std::string> PresetFiles::ChoosePresetFile(bool save) {
  if (!app_.svc.files) return std::nullopt;
  const int dev = app_.shell.CurrentDevice;
  const int model = ValidDevice(dev) ? app_.devices.DeviceSettings[static_cast<std::size_t>(dev)].ModelCode : 0;
  const PresetModel m = PresetModelFor(model);
  ui::FileDialogRequest request;
  request.save = save;
  request.filter = m.filter;
  request.initialFolder = DataPath(app_.shell, m.folder);
  std::error_code ignored;  // a missing folder is made so the dialog opens in it; failing that, it opens elsewhere
  std::filesystem::create_directories(request.initialFolder, ignored);
  const std::optional<std::string> chosen = app_.svc.files->Choose(request);
  if (!chosen || chosen->empty()) return std::nullopt;
  return *chosen;
}

ui::ProgressBar* PresetFiles::EditorProgressBar() {
  return app_.views.Editor != nullptr ? &app_.views.Editor->ProgressBar1 : nullptr;
}

void PresetFiles::SetEditorPointerBusy(bool busy) {
  if (app_.views.Editor != nullptr) app_.views.Editor->SetMousePointer(busy ? ui::vbArrowHourglass : ui::vbDefault);
}

void PresetFiles::SetMainPointerBusy(bool busy) {
  if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(busy);
}

OutputTaps PresetFiles::CoefficientsForPreset(int out) {
  const auto d = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const auto o = static_cast<std::size_t>(out);
  OutputTaps coefs{};
  const auto& held = app_.devices.FirTaps[d][o];
  auto takeHeld = [&] { std::transform(held.begin(), held.end(), coefs.begin(), SignedTap); };
  if (app_.fir.FirSettingsApplied[d][o].FirType == kFirTypeExtFir) {
    takeHeld();  // an imported FIR cannot be designed again: the taps it was imported with are the FIR
  } else if (ModFir(app_).DesignFirForPreset(out)) {
    coefs = app_.fir.PresetFirCoefs;
  } else {
    takeHeld();  // no fresh design: the taps the output was last given
  }
  return coefs;
}

void PresetFiles::SavePresetFile() {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  const std::optional<std::string> chosen = ChoosePresetFile(true);
  if (!chosen) return;
  PresetContent content;
  content.block = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  for (int o = 0; o < kOutputCount; ++o) content.taps[static_cast<std::size_t>(o)] = CoefficientsForPreset(o);
  if (!WriteFileReplacing(*chosen, PresetFileBytes(content))) {
    app_.svc.messages->Show(kPresetNotSavedMessage, kPresetErrorTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
}

void PresetFiles::LoadPresetFile() {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  const std::optional<std::string> chosen = ChoosePresetFile(false);
  // The device may have been locked while the file dialog stood open (the auto-lock ticks inside it).
  if (!chosen || RefuseIfLocked(app_, LockRule::EditorDevice)) return;
  SetMainPointerBusy(true);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*chosen, ec)) {
    SetMainPointerBusy(false);
    return;
  }
  std::ifstream in(*chosen, std::ios::binary);
  if (!in) {
    SetMainPointerBusy(false);
    app_.svc.messages->Show(kPresetNotFoundMessage, kPresetErrorTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  // At most one byte more than a preset is read: enough to tell a longer file from a preset.
  std::string bytes(static_cast<std::size_t>(kPresetFileSize) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  const std::optional<PresetContent> content = ParsePresetFile(bytes);
  if (!content) {
    SetMainPointerBusy(false);
    app_.svc.messages->Show(kPresetWrongMessage, kPresetErrorTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }

  UploadPreset(*content, FileNameOnly(*chosen));
  SetMainPointerBusy(false);
}

void PresetFiles::TakePreset(int dev, const PresetContent& content) {
  const auto d = static_cast<std::size_t>(dev);
  ProgramBlock& block = app_.devices.ProgramBlocks[d];
  block = content.block;
  // Bytes outside their ranges are brought into them before the upload, as the editor's refresh would
  // afterwards, so that the device takes the block the editor shows.
  BringProgramBlockIntoRange(block, NetworkInputOffered(app_.devices.DeviceSettings[d]));
  for (int o = 0; o < kOutputCount; ++o) {
    const auto oi = static_cast<std::size_t>(o);
    app_.programs.PresetTaps[oi] = content.taps[oi];
    // The PC's copy of the taps follows the device, so an imported FIR stays what the device plays.
    app_.devices.FirTaps[d][oi] = content.taps[oi];
  }
  ProjectFiles(app_).RebuildFirStateAfterLoad(static_cast<std::int16_t>(dev));
  // An output whose FIR settings were off their lists plays the design of the settings that took their
  // place, as the editor shows them (the file's taps were no design of those); an imported FIR keeps its own.
  for (int o = 0; o < kOutputCount; ++o) {
    const auto oi = static_cast<std::size_t>(o);
    const ProgramBlock& stored = content.block;
    const bool ranged = stored.FirType[oi] != block.FirType[oi] || stored.FirTapsIndex[oi] != block.FirTapsIndex[oi] ||
                        stored.FirWindowIndex[oi] != block.FirWindowIndex[oi] ||
                        stored.FirAttenuationIndex[oi] != block.FirAttenuationIndex[oi];
    if (ranged && ModFir(app_).DesignFirTaps(dev, o)) app_.programs.PresetTaps[oi] = app_.devices.FirTaps[d][oi];
  }
}

bool PresetFiles::UploadPreset(const PresetContent& content, const std::string& fileName) {
  const int dev = app_.shell.CurrentDevice;
  const auto d = static_cast<std::size_t>(dev);
  ui::ProgressBar* bar = EditorProgressBar();
  SetEditorPointerBusy(true);
  if (bar != nullptr) {
    bar->SetMax(kPresetUploadSteps);
    bar->SetValue(0);
    bar->SetVisible(true);
  }
  auto step = [bar] {
    if (bar != nullptr) bar->SetValue(bar->Value() + 1);
  };
  auto end = [&](bool done) {
    SetEditorPointerBusy(false);
    if (bar != nullptr) bar->SetVisible(false);
    return done;
  };

  QuietChange::Steps steps;
  steps.prepare = [&](const DeviceHeader*) {
    TakePreset(dev, content);
    return true;
  };
  steps.write = [&](QuietChange& quiet) {
    auto write = [&](int address, const std::uint8_t* data) {
      std::copy_n(data, kMemoryChunk, app_.link.TxData.begin());
      if (!quiet.WriteMemory(static_cast<std::uint32_t>(address), kMemoryChunk)) return false;
      step();
      return true;
    };
    DeviceImagePacking(app_).PackProgramBlock(dev);
    const auto& image = app_.devices.ImageBuffer;
    for (int o = 0; o < kProgramBlockSize; o += kMemoryChunk) {
      if (!write(kProgramBlockAddress + o, image.data() + kProgramBlockAddress + o)) return false;
    }
    for (int out = 0; out < kOutputCount; ++out) {
      const auto tapBytes = EncodeTaps(app_.programs.PresetTaps[static_cast<std::size_t>(out)]);
      for (int o = 0; o < kTapBytes; o += kMemoryChunk) {
        if (!write(FirTapAddresses[static_cast<std::size_t>(out)] + o, tapBytes.data() + o)) return false;
      }
    }
    if (!quiet.Send(CmdApplyImage)) return false;
    step();
    return true;
  };
  steps.finalAnswered = step;
  // A device that stopped answering has not taken the preset: every record is as before the load, the
  // editor shows them, and the caption stays. Either way the run has refreshed the editor, the channel
  // page's curve drawn.
  SetMainPointerBusy(true);
  ChangeOutcome outcome = ChangeOutcome::Failed;
  {
    StrictFailureReport report(app_);
    const ChangeRun run = QuietChange::Run(app_, dev, steps, report);
    report.Describe(static_cast<std::int16_t>(dev), {.name = "The preset load", .at = run.failedAt});
    outcome = run.outcome;
  }
  SetMainPointerBusy(false);
  if (!TakenInRecords(outcome)) return end(false);
  if (app_.views.SetEditorCaption) app_.views.SetEditorCaption(EditorCaptionFor(app_, dev, " - file loaded: " + fileName));
  app_.devices.DeviceSettings[d].LoadedProgramName = fileName;
  return end(true);
}
