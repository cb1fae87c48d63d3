// The device editor's handlers of the channel-mode buttons, the speaker-drive lists, the standby button
// and the ADC headroom box.

#include "common/app.h"
#include "devices/frm_sys_type.h"
#include "editor/frm_device_editor.h"
#include "engine/editor_lock.h"
#include "engine/engine_channel_mode.h"
#include "engine/engine_standby.h"
#include "ui/form_runner.h"

void FrmDeviceEditor::WireChannelModeHandlers() {
  ImageBtnChMode.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImageBtnChMode_Click(i); }; });
  // The mode's caption lies on the button and covers most of it: a click on it is a click on the button.
  LabelBtnChMode.Wire([this](ui::Label& c) { c.Click = [this](int i) { ImageBtnChMode_Click(i); }; });
  ComboVoltage.Wire([this](ui::ComboBox& c) { c.Click = [this](int i) { ComboVoltage_Click(i); }; });
  ImageStandby.Click = [this](int) { ImageStandby_Click(); };
  CheckADC.Click = [this](int) { CheckADC_Click(); };
}

// The bridge-mode dialog of the pair; on a successful change it lays the pair out again itself. A locked
// device's mode is not changed.
void FrmDeviceEditor::ImageBtnChMode_Click(int Index) {
  if (Index < 0 || Index > 1 || !ModEditorLock(app_).EditAllowed()) return;
  app_.admin.BridgePairToEdit = static_cast<std::int16_t>(Index);
  FrmSysType dialog(app_);
  app_.svc.forms->ShowModal(dialog);
}

void FrmDeviceEditor::ComboVoltage_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModChannelMode(app_).SendSpeakerDrive(Index);
}

void FrmDeviceEditor::ImageStandby_Click() { ModStandby(app_).ToggleStandby(); }

void FrmDeviceEditor::CheckADC_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModStandby(app_).SendAdcEnable();
}
