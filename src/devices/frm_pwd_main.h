#pragma once
// The password prompt of lock all and unlock all: reports in PasswordAccepted whether the PC or the
// administrator password was typed. DialogTarget 1 asks for lock all, 0 for unlock all.

#include "devices/frm_password.h"

struct App;

class FrmPwdMain : public PasswordPrompt {
 public:
  explicit FrmPwdMain(App& app);

  void Form_Load() override;

 private:
  void Confirm() override;
};
