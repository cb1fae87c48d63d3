#include "programs/program_store.h"

#include <algorithm>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/shell_state.h"
#include "curves/mod_graph.h"
#include "engine/engine_refresh.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"
#include "change/quiet_change.h"
#include "ui/controls.h"
#include "ui/text.h"

namespace {

constexpr int kEepromBytesPerLine = 4;

bool ValidSlot(int slot) { return slot >= 0 && slot < kProgramSlotCount; }

void ShowBar(ui::ProgressBar* bar, int max) {
  if (bar == nullptr) return;
  bar->SetValue(0);
  bar->SetMax(max);
  bar->SetVisible(true);
}
void StepBar(ui::ProgressBar* bar) {
  if (bar != nullptr) bar->SetValue(bar->Value() + 1);
}
void HideBar(ui::ProgressBar* bar) {
  if (bar != nullptr) bar->SetVisible(false);
}
void ShowLabel(ui::Label* label, bool visible) {
  if (label == nullptr) return;
  label->SetVisible(visible);
  label->Refresh();
}

// In the editor the one message of a failure starts with the plain sender's words.
void InEditorsWords(FailedOperation& operation) {
  operation.ownText = kCommCloseMessage;
  operation.ownTitle = kCommProblemTitle;
}

// A store into `slot` whose name write went unanswered (`storeSent` false: the device may hold the name in
// its live program) or its store command (it may have stored the live program there).
FailedOperation StoreLeft(int slot, bool storeSent, bool editor) {
  const std::string position = "position " + std::to_string(slot + 1);
  FailedOperation store{.name = kStoreOperation, .at = FailedFrame::Change};
  store.partWay = storeSent ? "may have stored the live program in " + position + ", under the new name"
                            : "may hold the new name in the live program, with " + position + " as it was";
  if (editor) InEditorsWords(store);
  return store;
}

// A recall that went unanswered from its command on: the device may run the recalled program, or, when
// the recall reached it whole, runs it and may be muted (the mute given back at the end was lost). It was
// muted for the recall when `muted`. The PC's settings from before are taken again with a load, the
// device's with a read: a repeat is not the way on.
FailedOperation RecallLeft(FailedFrame at, bool muted, bool editor) {
  FailedOperation recall{.name = kRecallOperation, .at = at, .repeatable = false};
  recall.partWay = muted ? "muted, and may now run the recalled program" : "may now run the recalled program";
  recall.whole = "may be muted, running the recalled program";
  if (editor) InEditorsWords(recall);
  return recall;
}

}  // namespace

std::string PadName(std::string& name) {
  if (name.size() < static_cast<std::size_t>(kProgramNameLength)) name.append(kProgramNameLength - name.size(), ' ');
  return name.substr(0, kProgramNameLength);
}

std::string EditorCaptionFor(const App& app, int dev, const std::string& tail) {
  if (!ValidDevice(dev)) return tail;
  const DeviceListEntry& entry = app.list.DeviceList[static_cast<std::size_t>(dev)];
  const std::string prefix = entry.LinkKind == kLinkUsb ? std::string("USB ") : "IP:" + entry.Address + " ";
  return prefix + ui::Trim(app.list.DisplayNames[static_cast<std::size_t>(dev)]) + tail;
}

void ShowLoadedProgramInCaption(App& app, int dev) {
  if (!ValidDevice(dev) || !app.views.SetEditorCaption) return;
  const std::string& name = app.devices.DeviceSettings[static_cast<std::size_t>(dev)].LoadedProgramName;
  app.views.SetEditorCaption(EditorCaptionFor(app, dev, " - program loaded: " + name));
}

bool ProgramStore::Connected(int dev) const {
  return ValidDevice(dev) && app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected == kTrue;
}

bool ProgramStore::Exchange(int dev, std::uint8_t cmd, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3,
                            std::uint8_t a4, std::uint8_t a5) {
  if (!Connected(dev) || app_.link.SendSuspended == kTrue) return false;
  // The sender takes only a sane answer to the frame: junk of the right length is no store or recall done.
  const std::int16_t result = ModRxTx(app_).SendCommandStrict(static_cast<std::int16_t>(dev), cmd, a1, a2, a3, a4, a5);
  return result == 0 && Connected(dev);
}

bool ProgramStore::WriteName(int dev, const std::string& name16) {
  auto& tx = app_.link.TxData;
  for (int i = 0; i < kProgramNameLength; ++i) tx[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(name16[i]);
  auto& ab = app_.devices.AddressBytes;
  PutLongBE(ab, kProgramNameAddress, 0);
  return Exchange(dev, CmdWriteMemory, kBankLive, ab[1], ab[2], ab[3], kProgramNameLength);
}

bool ProgramStore::ReadBlockBack(int dev, DeviceMemory::TapsRead taps, DeviceReading& reading) {
  return DeviceMemory(app_, DeviceMemory::Sender::Strict)
      .ReadProgramBlock(static_cast<std::int16_t>(dev), reading, taps);
}

void ProgramStore::TakeStoredName(int dev, int slot, const std::string& name16) {
  const auto d = static_cast<std::size_t>(dev);
  app_.devices.DeviceSettings[d].ProgramNames[static_cast<std::size_t>(slot)] = name16;
  SetFieldText(app_.devices.ProgramBlocks[d].ProgramName, name16);
}

void ProgramStore::SetLiveProgram(int dev, int slot) {
  const auto d = static_cast<std::size_t>(dev);
  app_.devices.DeviceHeaders[d].CurrentProgram = static_cast<std::uint8_t>(slot);
  app_.devices.ExtendedProgramLoaded[d] = ToBool16(slot >= kFirstExtendedSlot);
}

void ProgramStore::TellNotConnected(const char* title, const char* what) {
  app_.svc.messages->Show(std::string("The device is not connected: ") + what, title, ui::MsgButtons::OK,
                          ui::MsgIcon::Exclamation);
}

std::string ProgramStore::EepromDumpText() const {
  const auto& buffer = app_.devices.ImageBuffer;
  std::string text;
  text.reserve(kProgramBlockSize * 4 + 2 * (kProgramBlockSize / kEepromBytesPerLine));
  for (int i = 0; i < kProgramBlockSize; ++i) {
    text += std::to_string(buffer[static_cast<std::size_t>(kProgramBlockAddress + i)]);
    text += ',';
    if (i % kEepromBytesPerLine == kEepromBytesPerLine - 1) text += "\r\n";
  }
  return text;
}

bool ProgramStore::WriteEepromDump() {
  return WriteFileReplacing(DataPath(app_.shell, kEepromDumpName), EepromDumpText());
}

ProgramResult ProgramStore::StoreProgram(int slot, std::string& name, ui::ProgressBar* bar) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidSlot(slot) || !Connected(dev)) {
    TellNotConnected(kStoreTitle, "the program was not stored.");
    return ProgramResult::NotConnected;
  }
  const auto d = static_cast<std::size_t>(dev);
  const std::string name16 = PadName(name);
  // Told once, when the store ends, with what it left.
  StrictFailureReport report(app_);
  auto failed = [&](bool storeSent) {
    report.Describe(static_cast<std::int16_t>(dev), StoreLeft(slot, storeSent, true));
    HideBar(bar);
    return ProgramResult::Failed;
  };

  ShowBar(bar, 3);
  if (!WriteName(dev, name16)) return failed(false);
  StepBar(bar);
  if (!Exchange(dev, CmdStoreProgram, static_cast<std::uint8_t>(slot))) return failed(true);
  StepBar(bar);
  TakeStoredName(dev, slot, name16);
  DeviceSettingsRecord& settings = app_.devices.DeviceSettings[d];

  // The dump is only a record for the user; the device holds the program whether it is written or not.
  DeviceImagePacking(app_).PackProgramBlock(dev);
  WriteEepromDump();

  settings.LoadedProgramName = settings.ProgramNames[static_cast<std::size_t>(slot)];
  ShowLoadedProgramInCaption(app_, dev);
  SetLiveProgram(dev, slot);
  if (app_.views.RefreshGroupProgramLabels) app_.views.RefreshGroupProgramLabels();
  HideBar(bar);
  return ProgramResult::Done;
}

ProgramResult ProgramStore::RecallProgram(int slot, ui::ProgressBar* bar, ui::Label* waitLabel) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidSlot(slot) || !Connected(dev)) {
    TellNotConnected(kRecallTitle, "no program was recalled.");
    return ProgramResult::NotConnected;
  }
  ShowLabel(waitLabel, true);
  ShowBar(bar, kRecallProgressMax);
  StepBar(bar);
  auto finish = [&](ProgramResult r) {
    HideBar(bar);
    ShowLabel(waitLabel, false);
    return r;
  };
  // The sender has taken the device off-line; no PC record has changed, and the editor shows them as they
  // are (a FIR edit pending there kept out of its curves) before the user is told, once, what the recall
  // left.
  StrictFailureReport report(app_);
  auto failed = [&] {
    report.Describe(static_cast<std::int16_t>(dev), RecallLeft(FailedFrame::Change, false, true));
    ShowRecordsPutBack(app_, dev);
    return finish(ProgramResult::Failed);
  };

  if (!Exchange(dev, CmdRecallProgram, static_cast<std::uint8_t>(slot))) return failed();
  if (app_.link.RxBuffer[4] == kEmptySlotReply) {
    app_.svc.messages->Show(kPresetEmptyMessage, kRecallTitle, ui::MsgButtons::OK, ui::MsgIcon::Critical);
    return finish(ProgramResult::SlotEmpty);
  }
  StepBar(bar);
  DeviceReading reading;
  if (!ReadBlockBack(dev, DeviceMemory::TapsRead::Imported, reading)) return failed();
  DeviceMemory(app_).TakeReading(static_cast<std::int16_t>(dev), reading);
  for (int read = 0; read < kProgramBlockSize / kMemoryChunk; ++read) StepBar(bar);
  // A designed FIR's taps are not read: they are the design of the recalled settings, as the device plays
  // them.
  ModFir(app_).DesignAppliedTaps(dev);

  SetLiveProgram(dev, slot);
  if (app_.views.RefreshGroupProgramLabels) app_.views.RefreshGroupProgramLabels();
  DeviceSettingsRecord& settings = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)];
  settings.LoadedProgramName = settings.ProgramNames[static_cast<std::size_t>(slot)];
  ShowRecalled(dev);
  StepBar(bar);
  return finish(ProgramResult::Done);
}

void ProgramStore::ShowRecalled(int dev) {
  if (app_.views.ClearLinkMasks) app_.views.ClearLinkMasks(dev);
  RefreshEditorFromRecords(app_, true);
  ShowLoadedProgramInCaption(app_, dev);
}

ProgramResult ProgramStore::StoreOnDevice(int dev, int slot, const std::string& name) {
  if (RefuseIfLocked(app_, LockRule::List)) return ProgramResult::Locked;
  if (!ValidSlot(slot) || !Connected(dev)) return ProgramResult::NotConnected;
  const auto d = static_cast<std::size_t>(dev);
  std::string name16 = name;
  name16 = PadName(name16);

  // Told once (with the run's other failures), with what it left.
  StrictFailureReport report(app_);
  auto failed = [&](bool storeSent) {
    report.Describe(static_cast<std::int16_t>(dev), StoreLeft(slot, storeSent, false));
    return ProgramResult::Failed;
  };
  if (!WriteName(dev, name16)) return failed(false);
  if (!Exchange(dev, CmdStoreProgram, static_cast<std::uint8_t>(slot))) return failed(true);

  TakeStoredName(dev, slot, name16);
  DeviceSettingsRecord& settings = app_.devices.DeviceSettings[d];
  SetLiveProgram(dev, slot);
  settings.LoadedProgramName = settings.ProgramNames[static_cast<std::size_t>(slot)];
  // A store changes no setting: an editor open on the device keeps what it shows (a FIR edit pending there
  // among it) and names the stored program.
  if (app_.list.DeviceList[d].EditorOpen == kTrue) ShowLoadedProgramInCaption(app_, dev);
  return ProgramResult::Done;
}

ProgramResult ProgramStore::RecallOnDevice(int dev, int slot) {
  if (RefuseIfLocked(app_, LockRule::List)) return ProgramResult::Locked;
  if (!ValidSlot(slot) || !Connected(dev)) return ProgramResult::NotConnected;
  const auto d = static_cast<std::size_t>(dev);
  // Any standby byte but 0 is standby, as the editor and the device list show it (SwitchOn).
  const bool standby = SwitchOn(app_.devices.DeviceHeaders[d].Standby);
  auto& ab = app_.devices.AddressBytes;
  auto writeMute = [&](std::uint8_t value) {
    app_.link.TxData[0] = value;
    PutLongBE(ab, kMasterMuteAddress, 0);
    return Exchange(dev, CmdWriteMemory, kBankLive, ab[1], ab[2], ab[3], 1);
  };
  // Told once (with the run's other failures), with what it left; no PC record has changed, and an editor
  // open on the device shows them as they are (a FIR edit pending there kept out of its curves).
  StrictFailureReport report(app_);
  auto failedWith = [&](const FailedOperation& left) {
    report.Describe(static_cast<std::int16_t>(dev), left);
    ShowRecordsPutBack(app_, dev);
    return ProgramResult::Failed;
  };
  auto failed = [&](FailedFrame at) { return failedWith(RecallLeft(at, standby, false)); };
  // However the recall ends, a muted device in standby gets the PC's mute byte back as it reads (0 or 1,
  // which the PC's copy then holds too); a device that no longer answers gets nothing more.
  auto muteBack = [&] {
    if (!standby || !Connected(dev)) return true;
    std::uint8_t& own = app_.devices.DeviceHeaders[d].MasterMute;
    if (!writeMute(SwitchByte(own))) return false;
    own = SwitchByte(own);
    return true;
  };

  if (standby && !writeMute(1)) return failed(FailedFrame::FirstMute);
  if (!Exchange(dev, CmdRecallProgram, static_cast<std::uint8_t>(slot))) return failed(FailedFrame::Change);
  if (app_.link.RxBuffer[4] == kEmptySlotReply) {
    if (muteBack()) return ProgramResult::SlotEmpty;
    // Nothing was recalled: the device may keep the mute, and is untouched otherwise.
    FailedOperation left = RecallLeft(FailedFrame::LastCommand, true, false);
    left.whole = "may be muted, but untouched otherwise";
    return failedWith(left);
  }
  // A device that stops answering is off-line at its first failed read, and the recall ends there for it
  // with its records as they were. The records take the recalled program once the device has its mute
  // back, so that a failure anywhere leaves the PC's settings from before the recall.
  DeviceReading reading;
  if (!ReadBlockBack(dev, DeviceMemory::TapsRead::Every, reading)) {
    muteBack();
    return failed(FailedFrame::Change);
  }
  if (!muteBack()) return failed(FailedFrame::LastCommand);
  DeviceMemory(app_).TakeReading(static_cast<std::int16_t>(dev), reading);

  DeviceSettingsRecord& settings = app_.devices.DeviceSettings[d];
  settings.LoadedProgramName = FieldText(app_.devices.ProgramBlocks[d].ProgramName);
  SetLiveProgram(dev, slot);
  // An editor open on the device shows the recalled program, as after the editor's own recall.
  if (EditorShowsDevice(app_, dev)) ShowRecalled(dev);
  return ProgramResult::Done;
}
