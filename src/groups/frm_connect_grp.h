#pragma once
// The group connect dialog: connects every off-line member of ConnectingGroup, either reading each
// member's settings into the PC ("Read current settings from Device", optionally followed by the group's
// parameter set, "Apply Group settings") or loading the PC's copy of each member into it ("Load current
// settings to Device"). Members are TCP/IP devices; the TCP slot of a member is its device number.
//
// The members are worked through under one failure report: every frame goes through the strict sender
// whether or not the device editor has been set up, a member that fails is off-line after its first
// failure (its later frames cost nothing) and the user is told once which members failed.

#include <cstdint>

#include "common/types.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;
class GroupWindows;

class FrmConnectGrp : public ui::Form {
 public:
  static constexpr int kClientWidth = 5220;
  static constexpr int kClientHeight = 2520;

  FrmConnectGrp(App& app, GroupWindows& windows);

  void Form_Load() override;
  void OptionModeConnect_Click(int Index);
  void LabelButton_Click(int Index);
  // Connects member dev of group g in the chosen mode. True: it answered and took (or gave) its settings;
  // False: the link did not open, it did not identify itself, or a transfer step failed.
  Bool16 SendConnectGrpDevice(int g, std::int16_t dev);

  ui::Label LabelTitle{*this, "LabelTitle"};
  // 0 "Load current settings to Device", 1 "Read current settings from Device".
  ui::ControlArray<ui::OptionButton> OptionModeConnect{*this, "OptionModeConnect"};
  ui::CheckBox CheckApply{*this, "CheckApply"};
  ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};  // 0 OK, 1 Cancel

 private:
  bool ReadMode() const;
  Bool16 ReadMember(int g, std::int16_t dev);
  void ShowProgress(int max);
  void Advance(int steps);
  void ConnectMembers();

  App& app_;
  GroupWindows& windows_;
};
