#pragma once
// The store dialog of the device editor: stores the live program of CurrentDevice into a chosen position
// under a typed name.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmStore : public ui::Form {
 public:
  explicit FrmStore(App& app);

  void Form_Load() override;
  void List1_Click();
  void List1_DblClick();
  void Combo1_Click();
  void Text1_KeyPress(int& KeyAscii);
  void Text1_Change();
  void ButtonAction(int Index);  // 1 store, 0 cancel

  ui::Label Label3{*this, "Label3"};  // "Memory Program"
  ui::ListBox List1{*this, "List1"};
  ui::ControlArray<ui::Label> Label2{*this, "Label2"};  // 0 "Select position", 1 "Edit Name"
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::TextBox Text1{*this, "Text1"};
  ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::ControlArray<ui::Image> ImgBtnCursor{*this, "ImgBtnCursor"};
  ui::ControlArray<ui::Label> LblShowCursor{*this, "LblShowCursor"};

 private:
  App& app_;
};

// Shows FrmStore modally for CurrentDevice.
void ShowStoreDialog(App& app);
