#pragma once
// A group's window: a borderless child of the main frame with a title bar (dragged by the title; a double
// click opens the group editor), a row per member device (address, name, status, program; a double click
// opens the device editor on it) and the group's commands: connect, disconnect all, wake all, standby all,
// synchronise all, add and remove members, the group's settings and removing the group. Rows are indexed by
// device number, so a device uses the same row in every group window; a row that shows no member stays out
// of sight. The window knows its group through the handle it wrote into the group's record when it loaded.

#include <cstdint>
#include <string>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;
class GroupWindows;

// Picture ids of the group window.
namespace group_pictures {
inline constexpr const char* kTitleBar = "group_title";
inline constexpr const char* kConnect = "list_connect_all";
inline constexpr const char* kDisconnect = "list_disconnect_all";
inline constexpr const char* kPowerOn = "led_on";   // all out of standby
inline constexpr const char* kStandby = "led_off";  // all into standby
inline constexpr const char* kSync = "group_sync";
inline constexpr const char* kAdd = "list_add";
inline constexpr const char* kRemove = "list_remove";
inline constexpr const char* kSettings = "group_settings";
inline constexpr const char* kClose = "group_close";
}  // namespace group_pictures

class FrmGroup : public ui::Form {
 public:
  // Geometry in twips.
  static constexpr int kRowHeight = 240;
  static constexpr int kVisibleRows = 15;
  static constexpr int kWidth = 6135;            // without the scroll bar
  static constexpr int kWidthScrolled = 6300;
  static constexpr int kImageWidth = 6140;
  static constexpr int kImageWidthScrolled = 6340;
  static constexpr int kListWidth = 6000;
  static constexpr int kListWidthScrolled = 6240;
  static constexpr int kEmptyHeight = 900;       // title, commands and column titles
  static constexpr int kListTop = 885;
  static constexpr int kOutOfSight = 10000;      // left edge of a row that shows no member
  static constexpr int kBackColor = 0x404040;
  static constexpr int kTextColor = 0xFFFFFF;

  FrmGroup(App& app, GroupWindows& windows);

  // The handle this window wrote into its group's record at its last load (never 255).
  std::int32_t WindowHandle() const { return handle_; }
  // The group whose record holds this window's handle (ActiveGroup becomes it); -1 when none does.
  int FindGroup();

  // Events.
  void Form_Load() override;
  void Form_Activate() override;
  void Form_GotFocus();
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void VScrollList_Change();
  void VScrollList_Scroll();
  void LabelMoveFrm_MouseDown(int Button, int Shift, float X, float Y);
  void LabelMoveFrm_MouseMove(int Button, int Shift, float X, float Y);
  void LabelMoveFrm_MouseUp(int Button, int Shift, float X, float Y);
  void LabelMoveFrm_DblClick();
  void LabelDev_DblClick(int Index);
  void LabelDev_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void LabelCloseFrm_Click();
  void LabelRemove_Click();
  void LabelAddToGroup_Click();
  void LabelSetting_Click();
  void LabelConnect_Click();
  void LabelDisconnect_Click();
  void LabelSyncGrp_Click();
  void LabelAllStandbyOFF_Click();
  void LabelAllStandbyON_Click();

  // FrameListMobile.Top = -240 x VScrollList.Value.
  void ScrollList();
  // Lays the window out for the members of `group` (ArrangeGroupWindow).
  void Arrange(int group);
  // The title "Group: " followed by the group's name.
  void ShowTitle(int group);
  // Row dev's four texts.
  void SetMemberRow(int dev, const std::string& ip, const std::string& type, const std::string& status,
                    const std::string& preset);
  // Empties row dev and moves it out of sight.
  void ClearMemberRow(int dev);

  // The title bar.
  ui::Image Image1{*this, "Image1"};
  ui::Label LabelTitleBar{*this, "LabelTitleBar"};
  ui::Label LabelMoveFrm{*this, "LabelMoveFrm"};
  // The commands: each label lies over its picture.
  ui::ControlArray<ui::Image> ImageCommand{*this, "ImageCommand"};
  ui::Label LabelConnect{*this, "LabelConnect"};
  ui::Label LabelDisconnect{*this, "LabelDisconnect"};
  ui::Label LabelAllStandbyOFF{*this, "LabelAllStandbyOFF"};
  ui::Label LabelAllStandbyON{*this, "LabelAllStandbyON"};
  ui::Label LabelSyncGrp{*this, "LabelSyncGrp"};
  ui::Label LabelAddToGroup{*this, "LabelAddToGroup"};
  ui::Label LabelRemove{*this, "LabelRemove"};
  ui::Label LabelSetting{*this, "LabelSetting"};
  ui::Label LabelCloseFrm{*this, "LabelCloseFrm"};

  // The table: FrameTab(0) is the column-title row, FrameTab(dev) the row of device dev inside
  // FrameListMobile, which moves inside the visible list FrameListFix.
  ui::Frame FrameListFix{*this, "FrameListFix"};
  ui::Frame FrameListMobile{*this, "FrameListMobile"};
  ui::ScrollBar VScrollList{*this, "VScrollList", -1, 1};
  ui::Shape ShapeTappo{*this, "ShapeTappo"};
  ui::ControlArray<ui::Frame> FrameTab{*this, "FrameTab"};
  ui::ControlArray<ui::Label> LabelDev{*this, "LabelDev"};
  ui::ControlArray<ui::Label> LabelIp{*this, "LabelIp"};
  ui::ControlArray<ui::Label> LabelType{*this, "LabelType"};
  ui::ControlArray<ui::Label> LabelStatus{*this, "LabelStatus"};
  ui::ControlArray<ui::Label> LabelPreset{*this, "LabelPreset"};

 private:
  void Build();
  bool LockRefuses() const;
  bool EditorOpenOn(int group) const;
  bool HasMembers(int group) const;
  // Standby all on (1) or off (0): every unlocked member not yet in that state.
  void SetAllStandby(std::uint8_t standby);

  App& app_;
  GroupWindows& windows_;
  std::int32_t handle_ = 0;
  bool dragging_ = false;
};
