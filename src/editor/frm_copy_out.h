#pragma once
// Copying one channel of the editor's device onto another channel of the same side: a source and a
// destination list of the inputs (DialogTarget 0) or the outputs (DialogTarget 1) the device's model has
// (ModelChannels), named as the editor's channel name labels show them. "Confirm" copies the source's
// settings onto the destination on the device and refreshes the editor; "Cancel" closes without copying.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmCopyOut : public ui::Form {
 public:
  explicit FrmCopyOut(App& app);

  void Form_Load() override;
  void LblShowCursor_Click(int Index);  // 0 confirm, 1 cancel
  void ImgBtnCursor_Click(int Index);

  ui::Frame Frame1{*this, "Frame1"};
  ui::ControlArray<ui::ComboBox> Combo1{*this, "Combo1"};  // 0 source, 1 destination
  ui::ControlArray<ui::Label> Label1{*this, "Label1"};
  ui::ControlArray<ui::Image> ImgBtnCursor{*this, "ImgBtnCursor"};
  ui::ControlArray<ui::Label> LblShowCursor{*this, "LblShowCursor"};

 private:
  // The first editor channel of the side the dialog shows: 0 inputs, 4 outputs.
  int FirstChannel() const;
  // How many channels of that side the model of the editor's device has: the lists offer these alone.
  int ChannelCount() const;

  App& app_;
};

// Shows FrmCopyOut modally for the side DialogTarget names, with EditorBusy set meanwhile.
void ShowCopyOutDialog(App& app);
