#pragma once
// The password prompt of lock all and unlock all: reports in PasswordAccepted whether the PC or the
// administrator password was typed (Enter confirms). DialogTarget 1 asks for lock all, 0 for unlock all.

#include "devices/frm_password.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmPwdMain : public ui::Form {
 public:
  explicit FrmPwdMain(App& app);

  void Form_Load() override;
  void Text1_KeyPress(int& KeyAscii);

  ui::Label Label1{*this, "Label1"};
  ui::TextBox Text1{*this, "Text1"};
  PasswordEntry Password{Text1};

 private:
  void Confirm();

  App& app_;
};
