#include "engine/editor_lock.h"

#include "common/app.h"
#include "common/tables.h"
#include "engine/editor_controls.h"
#include "link/rxtx.h"
#include "ui/text.h"

std::string ModEditorLock::CenterChannelName(const std::string& name) {
  switch (name.size()) {
    case 0:
      return "      ";
    case 1:
      return "   " + name + "  ";
    case 2:
      return "  " + name + "  ";
    case 3:
      return "  " + name + " ";
    case 4:
      return " " + name + " ";
    case 5:
      return " " + name;
    default:
      return name;
  }
}

bool ModEditorLock::EditAllowed() const {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return false;
  if (app_.link.SendSuspended != kFalse) return true;
  return app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Locked != 1;
}

void ModEditorLock::ShowEditorLockState(std::int16_t& /*dev*/) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  const bool locked = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Locked == 1;
  if (app_.views.ShowListLockPicture) app_.views.ShowListLockPicture(dev, locked);
  EditorControls* ed = app_.views.Editor;
  if (!ed) return;
  for (int p = 0; p < 3; ++p) ed->FramePage[p].SetEnabled(!locked);
  ed->FrameBtnIcon.SetEnabled(!locked);
  ed->FrameInLink.SetEnabled(!locked);
  ed->FrameOutLink.SetEnabled(!locked);
  ed->ImageStandby.SetEnabled(!locked);
}

void ModEditorLock::StoreChannelName(std::string& name, std::int16_t& ch) {
  name = CenterChannelName(name);
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || ch < 0 || ch > 7) return;
  ProgramBlock& prog = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  for (int k = 0; k < 6; ++k) {
    const auto c = static_cast<std::uint8_t>(name[static_cast<std::size_t>(k)]);
    if (ch < 4)
      prog.InputName(ch, k) = c;
    else
      prog.OutputName(ch - 4, k) = c;
  }
}

void ModEditorLock::SendChannelNames() {
  const std::int16_t dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  auto& names = app_.devices.ChannelNames[static_cast<std::size_t>(dev)];
  for (std::int16_t ch = 0; ch < 8; ++ch) StoreChannelName(names[static_cast<std::size_t>(ch)], ch);

  const ProgramBlock& prog = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  ModRxTx rxtx(app_);
  for (int ch = 0; ch < 8; ++ch) {
    for (int k = 0; k < 6; ++k)
      app_.link.TxData[static_cast<std::size_t>(k)] = ch < 4 ? prog.InputName(ch, k) : prog.OutputName(ch - 4, k);
    AddressByteArray& a = app_.devices.AddressBytes;
    PutLongBE(a, ChannelNameAddresses[static_cast<std::size_t>(ch)], 0);
    if (rxtx.SendCommand(dev, CmdWriteMemory, 0, a[1], a[2], a[3], 6) != 0) return;
  }

  EditorControls* ed = app_.views.Editor;
  if (!ed) return;
  for (int ch = 0; ch < 8; ++ch) {
    const std::string t = ui::Trim(names[static_cast<std::size_t>(ch)]);
    ed->Label300[ch].SetCaption(t);
    ed->FrameGain[ch].SetCaption(t);
    if (ch < 4)
      ed->LabelInputSrc[ch].SetCaption(t);
    else
      ed->LabelRoutIn[ch].SetCaption(t);
  }
}
