#pragma once
// Store on several devices and recall on several devices: the networked devices of the list as boxes to
// tick, a position and (for a store) a name; the store or recall runs on each ticked device in
// device-number order. DialogAction chooses the mode (0 store, 1 recall) when the dialog opens.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmStoreP : public ui::Form {
 public:
  explicit FrmStoreP(App& app);

  void Form_Load() override;
  void Check1_Click(int Index);
  void LabelButton_Click(int Index);  // 0 the action, 1 cancel
  void Text1_KeyPress(int& KeyAscii);
  void Text1_Change();

  ui::Frame Frame5{*this, "Frame5"};  // "On-line destination device(s)"
  ui::ControlArray<ui::CheckBox> Check1{*this, "Check1"};  // index = device number 1..100
  ui::ControlArray<ui::Label> Label2{*this, "Label2"};     // 0 "Select position", 1 "Edit Name"
  ui::ComboBox Combo1{*this, "Combo1"};
  ui::TextBox Text1{*this, "Text1"};
  ui::ControlArray<ui::Image> ImgBtn{*this, "ImgBtn"};
  ui::ControlArray<ui::Label> LblBtn{*this, "LblBtn"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};

 private:
  bool AnyTicked() const;
  // An editor open on a ticked device shows what the store or recall left there itself; neither sets it
  // up again.
  void RunRecall();
  void RunStore();
  void SetBusyPointers(bool busy);

  App& app_;
};

// Shows FrmStoreP modally in the mode DialogAction holds.
void ShowStorePresetDialog(App& app);
