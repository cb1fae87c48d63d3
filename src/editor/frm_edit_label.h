#pragma once
// The channel name dialog: the eight names of CurrentDevice (inputs A..D, outputs 1..4), edited in six
// characters each, stored and sent to the device on confirmation. Channels the model lacks are hidden
// and keep their names.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmEditLabel : public ui::Form {
 public:
  explicit FrmEditLabel(App& app);

  void Form_Load() override;
  void ButtonAction(int Index);  // 0 confirm, 1 cancel
  void Text1_KeyPress(int Index, int& KeyAscii);
  void Text1_Change(int Index);

  ui::Frame Frame1{*this, "Frame1"};
  ui::ControlArray<ui::TextBox> Text1{*this, "Text1"};   // channels 0..7
  ui::ControlArray<ui::Label> Label3{*this, "Label3"};   // "In A" .. "Out4"
  ui::ControlArray<ui::Image> ImgBtnCursor{*this, "ImgBtnCursor"};
  ui::ControlArray<ui::Label> LblShowCursor{*this, "LblShowCursor"};

 private:
  App& app_;
};

// Shows FrmEditLabel modally for CurrentDevice, with EditorBusy set meanwhile.
void ShowEditLabelDialog(App& app);
