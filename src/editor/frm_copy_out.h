#pragma once
// Copying one channel of the editor's device onto another channel of the same side: a source and a
// destination list of the inputs (DialogTarget 0) or the outputs (DialogTarget 1) the device's editor shows
// (EditorShowsChannel: the model's channels, less the second output of a bridged pair), named as the
// editor's channel name labels show them. "Confirm" copies the source's
// settings onto the destination on the device and refreshes the editor; "Cancel" closes without copying.

#include <vector>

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
  // The editor channels of the side the dialog shows (0..3 inputs, 4..7 outputs) that the editor shows for
  // its device, in order: the lists offer these alone, item k standing for the k-th.
  std::vector<int> Channels() const;

  App& app_;
  std::vector<int> offered_;  // the channels the lists offer, as Form_Load filled them
};

// Shows FrmCopyOut modally for the side DialogTarget names, with EditorBusy set meanwhile.
void ShowCopyOutDialog(App& app);
