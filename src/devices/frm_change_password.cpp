/*
 * Changes either a device's password or the PC's, as DialogTarget says, through one confirm path.
 * The old password is checked first, then the form of the new one, and only then is anything
 * written: to the device and the PC's copy of its header, or to the PC configuration. Both texts
 * come from the PasswordEntry objects fed by the key presses, not from the text boxes.
 */
#include "devices/frm_change_password.h"

#include "common/app.h"
#include "common/pc_config.h"
#include "devices/frm_id_list.h"
#include "link/rxtx.h"
#include "ui/form_runner.h"

namespace {

constexpr const char* kOldTitle = "Old Password";
constexpr const char* kNewTitle = "New Password";

}  // namespace

FrmChangePassword::FrmChangePassword(App& app) : ui::Form("FrmChangePassword", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption("Change Password");
  SetClientSize(3300, 2235);
  Label1.Place(nullptr, 300, 150, 2700, 255);
  Label1.SetCaption("Old Password");
  Text2.Place(nullptr, 300, 420, 2700, 315);
  Label2.Place(nullptr, 300, 840, 2700, 255);
  Label2.SetCaption("New Password");
  Text3.Place(nullptr, 300, 1110, 2700, 315);
  // Centred in the form: (3300 - 1215) / 2 is 1042, rounded down.
  ImgBtnCursor.Place(nullptr, 1042, 1620, 1215, 375);
  ImgBtnCursor.SetPicture(list_pictures::kCommand);
  ImgBtnCursor.SetStretch(true);
  LblShowCursor.Place(nullptr, 1042, 1680, 1215, 255);
  LblShowCursor.SetCaption("Confirm");
  LblShowCursor.SetAlignment(ui::vbCenter);
  LblShowCursor.SetBackStyle(0);
  LblShowCursor.SetActsAsButton(true);
  SetDefaultControl(&LblShowCursor);  // Enter confirms

  Text2.KeyPress = [this](int, int& KeyAscii) { OldPassword.KeyPress(KeyAscii); };
  Text3.KeyPress = [this](int, int& KeyAscii) { NewPassword.KeyPress(KeyAscii); };
  ImgBtnCursor.Click = [this](int) { ImgBtnCursor_Click(); };
  LblShowCursor.Click = [this](int) { LblShowCursor_Click(); };
}

// Read afresh at each call, so DialogTarget and CurrentDevice must be set before the form loads
// and stay the same until it closes.
bool FrmChangePassword::ForDevice() const { return app_.shell.DialogTarget == 0; }

void FrmChangePassword::Form_Load() {
  OldPassword.Clear();
  NewPassword.Clear();
  // A device password has to be written to the device, so confirming is disabled while that device
  // is off-line. The PC password needs no connection.
  const bool enabled =
      !ForDevice() || app_.list.DeviceList[static_cast<std::size_t>(app_.shell.CurrentDevice)].Connected == kTrue;
  ImgBtnCursor.SetEnabled(enabled);
  LblShowCursor.SetEnabled(enabled);
}

void FrmChangePassword::ImgBtnCursor_Click() { ConfirmPasswordChange(); }
void FrmChangePassword::LblShowCursor_Click() { ConfirmPasswordChange(); }

void FrmChangePassword::ConfirmPasswordChange() {
  const ModPasswords passwords(app_);
  const std::int16_t dev = app_.shell.CurrentDevice;
  const std::string& old = OldPassword.Text();
  const bool oldMatches = passwords.IsAdministratorPassword(old) ||
                          (ForDevice() ? passwords.IsDevicePassword(dev, old) : passwords.IsPcPassword(old));
  if (!oldMatches) {
    app_.svc.messages->Show(kPasswordWrong, kOldTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    OldPassword.Clear();
    return;
  }
  const std::string typed = NewPassword.Text();
  // Only Ok goes on, which is what lets the loops below index kPasswordLength characters of the
  // text. A refusal clears the new password alone, so the old one need not be typed again.
  switch (ModPasswords::CheckNewPassword(typed)) {
    case ModPasswords::NewPasswordCheck::WrongLength:
      app_.svc.messages->Show("Password wrong, please input 6 chars", kNewTitle, ui::MsgButtons::OK,
                              ui::MsgIcon::Exclamation);
      NewPassword.Clear();
      return;
    case ModPasswords::NewPasswordCheck::SymbolNotAdmitted:
      app_.svc.messages->Show("Password wrong, symbol(s) not admitted", kNewTitle, ui::MsgButtons::OK,
                              ui::MsgIcon::Exclamation);
      NewPassword.Clear();
      return;
    case ModPasswords::NewPasswordCheck::Ok:
      break;
  }
  if (ForDevice()) {
    // The bytes to write must be in TxData before the command is sent.
    for (int i = 0; i < kPasswordLength; ++i)
      app_.link.TxData[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(typed[static_cast<std::size_t>(i)]);
    if (ModRxTx(app_).SendCommand(dev, CmdWriteMemory,
                                  args::Memory(kBankLive, kDevicePasswordAddress, kPasswordLength)) != 0) {
      // A failed write leaves the header copy with the old password and the dialog open.
      return;
    }
    // Updated only after the device has taken the write, so that the PC's copy does not run ahead
    // of the device.
    auto& stored = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].DevicePassword;
    for (int i = 0; i < kPasswordLength; ++i)
      stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(typed[static_cast<std::size_t>(i)]);
    Unload();
    return;
  }
  PcConfigStore store(app_);
  store.SetPcPassword(typed);
  if (!store.SavePcConfig()) {
    app_.svc.messages->Show("The PC configuration could not be saved.", "Change Password", ui::MsgButtons::OK,
                            ui::MsgIcon::Exclamation);
  }
  Unload();
}

void InstallAdministrationHooks(App& app) {
  // The hook keeps a reference to app, which must therefore outlive it. A new dialog is built for
  // each opening and lives on the stack until the modal call returns.
  app.views.ShowChangePasswordDialog = [&app] {
    FrmChangePassword dialog(app);
    app.svc.forms->ShowModal(dialog);
  };
}
