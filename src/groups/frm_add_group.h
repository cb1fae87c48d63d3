#pragma once
// The add-group dialog, also the group settings dialog: the group's name. Opened by the main window's Add
// Group (DialogAction 0: the name goes to a new group in the lowest free record, whose window then opens)
// and by a group window's settings command (DialogAction 1: it renames SettingsGroup). The name is kept
// as typed: no trimming, empty and repeated names allowed.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;
class GroupWindows;

class FrmAddGroup : public ui::Form {
 public:
  static constexpr int kClientWidth = 3960;
  static constexpr int kClientHeight = 1560;

  FrmAddGroup(App& app, GroupWindows& windows);

  void Form_Load() override;
  void LabelButton_Click(int Index);
  // Fills the record of group g as a new group named as the name box says; True.
  bool AddNewGroup(int g);

  ui::Label Label1{*this, "Label1"};
  ui::TextBox TextNameGroup{*this, "TextNameGroup"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};     // the button captions
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};  // 0 OK, 1 Cancel

 private:
  App& app_;
  GroupWindows& windows_;
};
