/*
 * Edits the auto-lock minutes and switch held in the PC configuration. Loading the form copies the
 * record into the controls; only Confirm copies them back, updates the list window's icon, saves
 * and restarts the countdown, in that order.
 */
#include "devices/frm_auto_lock.h"

#include <algorithm>

#include "common/app.h"
#include "devices/dialog_buttons.h"
#include "common/pc_config.h"
#include "devices/frm_id_list.h"
#include "devices/frm_password.h"

FrmAutoLock::FrmAutoLock(App& app) : ui::Form("FrmAutoLock", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption("Auto-Lock");
  SetClientSize(3300, 1800);
  Label1.Place(nullptr, 300, 300, 1200, 255);
  Label1.SetCaption("5 min");
  UpDown1.Place(nullptr, 1560, 240, 255, 375);
  UpDown1.SetMin(kAutoLockMinutesMin);
  UpDown1.SetMax(kAutoLockMinutesMax);
  UpDown1.SetIncrement(1);
  Check1.Place(nullptr, 2040, 300, 1000, 255);
  Check1.SetCaption("Enable");
  devices::PlaceDialogButton(ImgBtn, LblBtn, 0, nullptr, 300, 1080, "Confirm");
  devices::PlaceDialogButton(ImgBtn, LblBtn, 1, nullptr, 1785, 1080, "Cancel");

  UpDown1.Change = [this](int) { UpDown1_Change(); };
  LblBtn.Wire([this](ui::Label& b) { b.Click = [this](int Index) { LblBtn_Click(Index); }; });
  ImgBtn.Wire([this](ui::Image& b) { b.Click = [this](int Index) { LblBtn_Click(Index); }; });
  SetCancelControl(&LblBtn[1]);   // Escape cancels
  SetDefaultControl(&LblBtn[0]);  // Enter confirms
}

void FrmAutoLock::Form_Load() {
  PcConfigRecord& config = app_.shell.PcConfig;
  // The clamp changes the record itself, not just the control: 0 becomes 1 and 45 becomes 30, and
  // Cancel does not undo it.
  config.AutoLockMinutes = std::clamp(config.AutoLockMinutes, kAutoLockMinutesMin, kAutoLockMinutesMax);
  UpDown1.SetValue(config.AutoLockMinutes);
  // Called directly so that the label is right even if setting the value raised no Change.
  UpDown1_Change();
  Check1.SetValue(config.AutoLockEnabled == kTrue ? 1 : 0);
}

void FrmAutoLock::UpDown1_Change() { Label1.SetCaption(std::to_string(UpDown1.Value()) + " min"); }

void FrmAutoLock::LblBtn_Click(int Index) {
  if (Index != 0) {
    Unload();
    return;
  }
  PcConfigRecord& config = app_.shell.PcConfig;
  config.AutoLockMinutes = UpDown1.Value();
  config.AutoLockEnabled = ToBool16(Check1.Value() == 1);
  if (FrmIdList* list = app_.views.DeviceListWindow) {
    list->ImageAutoLock.SetPicture(config.AutoLockEnabled == kTrue ? list->ImgAutoLockOn.Picture()
                                                                   : list->ImgAutoLockOff.Picture());
  }
  // A failed save is only reported: the new settings are already in the record, and the countdown
  // below starts from them.
  if (!PcConfigStore(app_).SavePcConfig()) {
    app_.svc.messages->Show("The auto-lock settings could not be saved in \"pconfig.def\".", "Auto-Lock",
                            ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
  StartAutoLockCountdown(app_);
  Unload();
}

void StartAutoLockCountdown(App& app) {
  // Reads the minutes from the record, so a caller must store new ones first. Each minute is two
  // ticks: 5 minutes give 10, and the range of 1 to 30 gives 2 to 60.
  app.shell.AutoLockCountdown = app.shell.PcConfig.AutoLockMinutes * 2;
  if (app.views.RestartAutoLockTimer) app.views.RestartAutoLockTimer();
}
