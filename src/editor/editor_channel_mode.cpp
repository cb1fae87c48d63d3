// The device editor's handlers of the channel-mode buttons, the speaker-drive lists, the standby button
// and the ADC headroom box.

#include "common/app.h"
#include "devices/frm_sys_type.h"
#include "editor/frm_device_editor.h"
#include "engine/engine_channel_mode.h"
#include "engine/engine_standby.h"
#include "ui/form_runner.h"

void FrmDeviceEditor::WireChannelModeHandlers() {
  ImageBtnChMode.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImageBtnChMode_Click(i); }; });
  ComboVoltage.Wire([this](ui::ComboBox& c) { c.Click = [this](int i) { ComboVoltage_Click(i); }; });
  ImageStandby.Click = [this](int) { ImageStandby_Click(); };
  CheckADC.Click = [this](int) { CheckADC_Click(); };
}

// The bridge-mode dialog of the pair; on a successful change it lays the pair out again itself.
void FrmDeviceEditor::ImageBtnChMode_Click(int Index) {
  if (Index < 0 || Index > 1) return;
  app_.admin.BridgePairToEdit = static_cast<std::int16_t>(Index);
  FrmSysType dialog(app_);
  app_.svc.forms->ShowModal(dialog);
}

void FrmDeviceEditor::ComboVoltage_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModChannelMode(app_).SendSpeakerDrive(Index);
}

void FrmDeviceEditor::ImageStandby_Click() {
  const std::int16_t dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  std::uint8_t& standby = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Standby;
  standby = ToggledSwitch(standby);
  ModStandby(app_).SendStandby();
}

void FrmDeviceEditor::CheckADC_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModStandby(app_).SendAdcEnable();
}
