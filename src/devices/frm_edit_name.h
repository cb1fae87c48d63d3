#pragma once
// Renames CurrentDevice: checks the typed name, stores it in the header copy, writes the 16 name bytes
// into the device (memory 22..37) and shows the new name in the lists and the editor's caption.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmEditName : public ui::Form {
 public:
  explicit FrmEditName(App& app);

  void Form_Load() override;
  void LabelButton_Click(int Index);

  ui::Label Label1{*this, "Label1"};  // "Name"
  ui::TextBox TextName{*this, "TextName"};
  ui::ControlArray<ui::Image> LabelButton{*this, "LabelButton"};  // 0 OK, 1 Cancel
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};      // their captions

 private:
  void Rename();
  void ShowNewNameInEditorCaption();

  App& app_;
};
