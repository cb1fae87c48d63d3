#include "devices/frm_pwd_main.h"

#include "common/app.h"

FrmPwdMain::FrmPwdMain(App& app) : ui::Form("FrmPwdMain", app.svc), app_(app) {
  SetBorderStyle(3);
  SetClientSize(3000, 1065);
  Label1.Place(nullptr, 300, 150, 2400, 255);
  Label1.SetCaption("Insert Password");
  Text1.Place(nullptr, 300, 450, 2400, 315);
  Text1.KeyPress = [this](int, int& KeyAscii) { Text1_KeyPress(KeyAscii); };
}

void FrmPwdMain::Form_Load() {
  Password.Clear();
  app_.admin.PasswordAccepted = kFalse;
  SetCaption(app_.shell.DialogTarget == 1 ? "Lock All" : "Unlock All");
}

void FrmPwdMain::Text1_KeyPress(int& KeyAscii) {
  if (KeyAscii != ui::vbKeyReturn) {
    Password.KeyPress(KeyAscii);
    return;
  }
  KeyAscii = 0;
  try {
    Confirm();
  } catch (...) {
    app_.admin.PasswordAccepted = kFalse;
    Password.Clear();
    app_.svc.messages->Show(kPasswordWrong, kInsertPasswordTitle, ui::MsgButtons::OK, ui::MsgIcon::Information);
  }
}

void FrmPwdMain::Confirm() {
  const ModPasswords passwords(app_);
  const std::string& typed = Password.Text();
  if (passwords.IsAdministratorPassword(typed) || passwords.IsPcPassword(typed)) {
    app_.admin.PasswordAccepted = kTrue;
    Unload();
    return;
  }
  app_.admin.PasswordAccepted = kFalse;
  app_.svc.messages->Show(kPasswordWrong, kInsertPasswordTitle, ui::MsgButtons::OK, ui::MsgIcon::Information);
  Password.Clear();
}
