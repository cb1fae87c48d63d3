// Standby and ADC headroom: store, show, send.

#include "engine/engine_standby.h"

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/engine_refresh.h"
#include "link/commands.h"
#include "link/rxtx.h"

// The header byte is the source and the list entry its copy, so the copy is made before anything
// is shown: the row shown at the end reads the list entry.
void ModStandby::CopyStandbyToListAndShow(int dev, bool inEditor) {
  if (!ValidDevice(dev)) return;
  app_.list.DeviceList[static_cast<std::size_t>(dev)].Standby =
      app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Standby;
  ShowStandbyOnly(dev, inEditor);
}

void ModStandby::ShowStandbyOnly(int dev, bool inEditor) {
  if (!ValidDevice(dev)) return;
  const auto d = static_cast<std::size_t>(dev);
  const std::uint8_t standby = app_.devices.DeviceHeaders[d].Standby;
  EditorControls* ed = app_.views.Editor;
  if (inEditor && ed != nullptr) {
    // One flag drives the picture and all five frames, so the standby frame is visible exactly
    // when the page, link and icon frames are hidden.
    const bool on = SwitchOn(standby);
    ed->ImageStandby.SetPicture(on ? ed->ImgStandbyOn.Picture() : ed->ImgStandbyOff.Picture());
    ed->FrameBtnPage.SetVisible(!on);
    ed->FrameInLink.SetVisible(!on);
    ed->FrameOutLink.SetVisible(!on);
    ed->FrameBtnIcon.SetVisible(!on);
    ed->FrameStandByON.SetVisible(on);
    if (on) ed->FrameStandByON.ZOrder(0);
  }
  // The row is refreshed whether or not an editor is open; the callback may be unset and is tested
  // first.
  if (app_.views.ShowListStandbyState) app_.views.ShowListStandbyState(dev);
}

void ModStandby::ToggleStandby() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  std::uint8_t& standby = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)].Standby;
  // The reference writes straight into the header, which is where SendStandby reads the new state
  // from.
  standby = ToggledSwitch(standby);
  SendStandby();
}

void ModStandby::SendStandby() {
  const std::int16_t dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || !ModEditorLock(app_).EditAllowed()) return;
  // Editor and list change before the command goes out, and its result is not looked at here.
  CopyStandbyToListAndShow(dev, true);
  const std::uint8_t standby = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Standby;
  ModRxTx(app_).SendCommand(dev, CmdSetStandby, args::Standby(SwitchByte(standby)));
}

std::int16_t ModStandby::SendDeviceStandby(int dev) {
  if (!ValidDevice(dev)) return 0;
  const auto d = static_cast<std::size_t>(dev);
  DeviceHeader& header = app_.devices.DeviceHeaders[d];
  // The list entry leads here, against the usual direction. Without this store first, the call
  // below would copy the old header byte back over the choice just made in the list.
  header.Standby = app_.list.DeviceList[d].Standby;
  CopyStandbyToListAndShow(dev, EditorShowsDevice(app_, dev));
  return ModRxTx(app_).SendCommandStrict(static_cast<std::int16_t>(dev), CmdSetStandby,
                                         args::Standby(SwitchByte(header.Standby)));
}

void ModStandby::SendAdcEnable() {
  EditorControls* ed = app_.views.Editor;
  const std::int16_t dev = app_.shell.CurrentDevice;
  if (ed == nullptr || !ValidDevice(dev) || !ModEditorLock(app_).EditAllowed()) return;
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  header.AdcHeadroom = static_cast<std::uint8_t>(ed->CheckADC.Value());
  ed->CheckADC.SetForeColor(header.AdcHeadroom != 0 ? editor_colors::kOn : editor_colors::kOff);
  ModRxTx(app_).SendCommand(dev, CmdSetAdcHeadroom, args::OneByte(header.AdcHeadroom));
}
