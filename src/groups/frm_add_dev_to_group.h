#pragma once
// The add-members dialog of a group window: every listed TCP/IP device with its address, name, status and
// standby picture as the device list shows them, the members of the active group ticked. OK makes each
// ticked device that the group window does not show yet a member and fills its row there; unticking a
// member does not remove it.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;
class GroupWindows;

class FrmAddDevtoGroup : public ui::Form {
 public:
  static constexpr int kRowHeight = 240;
  static constexpr int kListHeight = 7695;  // 32 rows
  static constexpr int kScrollMax = 68;

  FrmAddDevtoGroup(App& app, GroupWindows& windows);

  void Form_Load() override;
  void LabelDev_Click(int Index);
  void LabelButton_Click(int Index);
  void VScrollList_Change();
  void VScrollList_Scroll();
  // FrameListMobile.Top = -240 x VScrollList.Value.
  void ScrollList();

  ui::ControlArray<ui::Label> LabelTitle{*this, "LabelTitle"};  // the column titles of row 0
  ui::Frame FrameListFix{*this, "FrameListFix"};
  ui::Frame FrameListMobile{*this, "FrameListMobile"};
  ui::ScrollBar VScrollList{*this, "VScrollList", -1, 1};
  ui::ControlArray<ui::Frame> FrameTab{*this, "FrameTab"};
  ui::ControlArray<ui::Label> LabelDev{*this, "LabelDev"};
  ui::ControlArray<ui::CheckBox> CheckAdd{*this, "CheckAdd"};
  ui::ControlArray<ui::Image> ImgStandby{*this, "ImgStandby"};
  ui::ControlArray<ui::Label> LabelIp{*this, "LabelIp"};
  ui::ControlArray<ui::Label> LabelType{*this, "LabelType"};
  ui::ControlArray<ui::Label> LabelStatus{*this, "LabelStatus"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};  // 0 OK, 1 Cancel

 private:
  // A listed device reached over TCP/IP: the only kind a group takes. A device of any other link kind
  // (only a damaged file can give one) gets no row.
  bool Offered(int dev) const;

  App& app_;
  GroupWindows& windows_;
};
