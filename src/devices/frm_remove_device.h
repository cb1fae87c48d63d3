#pragma once
// The remove dialog: offers the listed devices that are safe to drop (off-line, not in the editor, not in
// a group in use) and takes the ticked ones out of the device list. Nothing is sent to any device.

#include <array>

#include "common/types.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmRemoveDevice : public ui::Form {
 public:
  static constexpr int kRowHeight = 240;
  static constexpr int kVisibleRows = 15;

  explicit FrmRemoveDevice(App& app);

  void Form_Load() override;
  void LabelDev_Click(int Index);
  void LabelButton_Click(int Index);
  void VScrollList_Change();
  void VScrollList_Scroll();
  void ScrollList();

  std::array<Bool16, 101> RemoveCandidate{};

  ui::Frame FrameHeader{*this, "FrameHeader"};
  ui::ControlArray<ui::Label> LabelPreset{*this, "LabelPreset"};  // 0 "STANDBY", 1 "REMOVE"
  ui::Frame FrameListFix{*this, "FrameListFix"};
  ui::Frame FrameListMobile{*this, "FrameListMobile"};
  ui::ScrollBar VScrollList{*this, "VScrollList", -1, 1};
  ui::ControlArray<ui::Frame> FrameTab{*this, "FrameTab"};
  ui::ControlArray<ui::Label> LabelIp{*this, "LabelIp"};
  ui::ControlArray<ui::Label> LabelType{*this, "LabelType"};
  ui::ControlArray<ui::Label> LabelStatus{*this, "LabelStatus"};
  ui::ControlArray<ui::Image> ImgStandby{*this, "ImgStandby"};
  ui::ControlArray<ui::CheckBox> CheckAdd{*this, "CheckAdd"};
  ui::ControlArray<ui::Label> LabelDev{*this, "LabelDev"};
  ui::Frame FrameInfo{*this, "FrameInfo"};
  ui::Label LabelInfo{*this, "LabelInfo"};
  ui::Frame FrameButtons{*this, "FrameButtons"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};

 private:
  bool IsCandidate(int dev) const;
  bool Ticked(int dev) const;
  void Layout(int candidates);

  App& app_;
};
