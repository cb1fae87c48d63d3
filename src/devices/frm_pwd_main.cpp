/*
 * Asks for the password before lock all or unlock all; PasswordAccepted starts out false, so
 * closing the window without a valid password counts as a refusal.
 */
#include "devices/frm_pwd_main.h"

#include "common/app.h"

FrmPwdMain::FrmPwdMain(App& app) : PasswordPrompt(app, "FrmPwdMain") {}

void FrmPwdMain::Form_Load() {
  Password.Clear();
  app_.admin.PasswordAccepted = kFalse;
  SetCaption(app_.shell.DialogTarget == 1 ? "Lock All" : "Unlock All");
}

void FrmPwdMain::Confirm() {
  app_.admin.PasswordAccepted = kFalse;
  const ModPasswords passwords(app_);
  const std::string& typed = Password.Text();
  if (passwords.IsAdministratorPassword(typed) || passwords.IsPcPassword(typed)) {
    app_.admin.PasswordAccepted = kTrue;
    Unload();
    return;
  }
  RefusePassword();
}
