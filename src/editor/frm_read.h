#pragma once
// The recall dialog of the device editor: makes a stored program the live program of CurrentDevice and
// reloads the editor from it.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmRead : public ui::Form {
 public:
  explicit FrmRead(App& app);

  void Form_Load() override;
  void ButtonAction(int Index);  // 1 recall, 0 cancel

  ui::Label Label3{*this, "Label3"};  // "Memory Program"
  ui::ListBox List1{*this, "List1"};
  ui::Label Label2{*this, "Label2"};  // shown while a recall runs
  ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::ControlArray<ui::Image> ImgBtnCursor{*this, "ImgBtnCursor"};
  ui::ControlArray<ui::Label> LblShowCursor{*this, "LblShowCursor"};

 private:
  App& app_;
};

// Shows FrmRead modally for CurrentDevice.
void ShowRecallDialog(App& app);
