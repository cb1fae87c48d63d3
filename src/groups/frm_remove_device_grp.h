#pragma once
// The remove-members dialog of a group window: the members that may leave the active group (off-line and
// not open in the device editor) with their rows as the group window shows them. Remove takes the ticked
// ones out of the group and out of its window; with no member removable the dialog only says so.

#include <array>

#include "common/types.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;
class GroupWindows;

class FrmRemoveDeviceGrp : public ui::Form {
 public:
  static constexpr int kRowHeight = 240;
  static constexpr int kVisibleRows = 15;
  static constexpr int kListWidth = 6720;
  static constexpr int kListWidthScrolled = 6900;
  static constexpr int kWidth = 6915;
  static constexpr int kWidthScrolled = 7110;
  static constexpr int kNoticeHeight = 1545;
  static constexpr int kOutOfSight = 15660;

  FrmRemoveDeviceGrp(App& app, GroupWindows& windows);

  void Form_Load() override;
  void LabelDev_Click(int Index);
  void LabelButton_Click(int Index);
  void VScrollList_Change();
  void VScrollList_Scroll();
  // FrameListMobile.Top = -240 x VScrollList.Value.
  void ScrollList();

  // Device dev may leave the group while the dialog is open.
  std::array<Bool16, kDeviceCount> Removable{};

  ui::Frame FrameHeader{*this, "FrameHeader"};
  ui::ControlArray<ui::Label> LabelTitle{*this, "LabelTitle"};  // the column titles
  ui::Frame FrameListFix{*this, "FrameListFix"};
  ui::Frame FrameListMobile{*this, "FrameListMobile"};
  ui::ScrollBar VScrollList{*this, "VScrollList", -1, 1};
  ui::Shape ShapeTappo{*this, "ShapeTappo"};
  ui::ControlArray<ui::Frame> FrameTab{*this, "FrameTab"};
  ui::ControlArray<ui::Label> LabelDev{*this, "LabelDev"};
  ui::ControlArray<ui::CheckBox> CheckAdd{*this, "CheckAdd"};
  ui::ControlArray<ui::Label> LabelIp{*this, "LabelIp"};
  ui::ControlArray<ui::Label> LabelType{*this, "LabelType"};
  ui::ControlArray<ui::Label> LabelStatus{*this, "LabelStatus"};
  ui::ControlArray<ui::Label> LabelPreset{*this, "LabelPreset"};
  ui::Frame FrameInfo{*this, "FrameInfo"};
  ui::Label LabelInfo{*this, "LabelInfo"};
  ui::Frame FrameButtons{*this, "FrameButtons"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};  // 0 Remove, 1 Cancel

 private:
  void Layout(int count);

  App& app_;
  GroupWindows& windows_;
};
