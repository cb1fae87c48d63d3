#pragma once
// Changes the device password of CurrentDevice (DialogTarget 0: six characters written to device memory
// 38..43) or the PC password (DialogTarget 1: kept hashed in the PC configuration). The old password must
// match first; the administrator password is accepted in its place.

#include "devices/frm_password.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmChangePassword : public ui::Form {
 public:
  explicit FrmChangePassword(App& app);

  void Form_Load() override;
  void ImgBtnCursor_Click();
  void LblShowCursor_Click();
  void ConfirmPasswordChange();

  ui::Label Label1{*this, "Label1"};  // "Old Password"
  ui::TextBox Text2{*this, "Text2"};
  ui::Label Label2{*this, "Label2"};  // "New Password"
  ui::TextBox Text3{*this, "Text3"};
  ui::Image ImgBtnCursor{*this, "ImgBtnCursor"};
  ui::Label LblShowCursor{*this, "LblShowCursor"};
  PasswordEntry OldPassword{Text2};
  PasswordEntry NewPassword{Text3};

 private:
  bool ForDevice() const;

  App& app_;
};

// Sets the hook through which the main window's "Change password" button opens this dialog for the PC
// password (Views::ShowChangePasswordDialog; the caller sets DialogTarget first).
void InstallAdministrationHooks(App& app);
