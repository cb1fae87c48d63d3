#pragma once
// The device list window: one row per device number with address, name, status, standby, temperatures
// and lock state, a strip of ten commands (auto-lock, lock all, unlock all, all out of standby, all into
// standby, connect all, disconnect all, add, remove, search), scrolling and dragging. A child window of
// the main frame without border or caption, created once and kept for the whole run.

#include <string>
#include <vector>

#include "devices/frm_add_device.h"
#include "devices/frm_connect.h"
#include "devices/frm_remove_device.h"
#include "devices/frm_search.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

// Picture ids of the list's images.
namespace list_pictures {
inline constexpr const char* kLocked = "lock_closed";
inline constexpr const char* kUnlocked = "lock_open";
inline constexpr const char* kStandbyOn = "led_off";   // the amplifier is asleep
inline constexpr const char* kStandbyOff = "led_on";   // powered
inline constexpr const char* kAutoLockOn = "autolock_on";
inline constexpr const char* kAutoLockOff = "autolock_off";
inline constexpr const char* kCommand = "button";
// The strip's plain commands: a button with its sign (U, C, D, +, -, S) drawn centred.
inline constexpr const char* kUnlockAll = "list_unlock_all";
inline constexpr const char* kConnectAll = "list_connect_all";
inline constexpr const char* kDisconnectAll = "list_disconnect_all";
inline constexpr const char* kAdd = "list_add";
inline constexpr const char* kRemove = "list_remove";
inline constexpr const char* kSearch = "list_search";
inline constexpr const char* kPointer = "pointer_hand";
}  // namespace list_pictures

class FrmIdList : public ui::Form {
 public:
  // Geometry in twips.
  static constexpr int kClientWidth = 6840;
  static constexpr int kClientHeight = 8550;
  static constexpr int kStripHeight = 435;
  static constexpr int kRowHeight = 240;
  static constexpr int kViewportHeight = 7695;
  static constexpr int kScrollMax = 68;
  static constexpr int kBackColor = 0x404040;  // RGB 64, 64, 64
  static constexpr int kTextColor = 0xFFFFFF;

  explicit FrmIdList(App& app);
  ~FrmIdList() override;

  // Events.
  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void LabelMoveFrm_MouseDown(int Button, int Shift, float X, float Y);
  void LabelMoveFrm_MouseMove(int Button, int Shift, float X, float Y);
  void LabelMoveFrm_MouseUp(int Button, int Shift, float X, float Y);
  void VScrollList_Change();
  void VScrollList_Scroll();
  void LabelStatus_Click(int Index);
  void LabelDev_DblClick(int Index);
  void ImgStandby_Click(int Index);
  void LabelAllStandbyOFF_Click();
  void LabelAllStandbyON_Click();
  void LabelConnect_Click();
  void LabelDisconnect_Click();
  void LabelAddDevice_Click();
  void LabelRemove_Click();
  void LabelSearchDev_Click();
  // Lock all, unlock all and the auto-lock dialog: defined with the administration dialogs
  // (frm_id_list_admin.cpp). LabelLockAll_Click is also called by the auto-lock timer.
  void LabelAutoLock_Click();
  void LabelLockAll_Click();
  void LabelUlockAll_Click();

  // FrameListMobile.Top = -240 x VScrollList.Value.
  void ScrollList();

  // Merges the search results (DeviceListBuffer entries 0..32) into the device list; returns how many
  // devices were added.
  int MergeSearchResults();

  App& app() { return app_; }

  // The top strip.
  ui::Label LabelTitleBar{*this, "LabelTitleBar"};
  ui::Image ImageLockAll{*this, "ImageLockAll"};
  ui::Image ImageAutoLock{*this, "ImageAutoLock"};
  ui::ControlArray<ui::Image> ImageCommand{*this, "ImageCommand"};  // pictures under the command cells
  ui::Label LabelAutoLock{*this, "LabelAutoLock"};
  ui::Label LabelLockAll{*this, "LabelLockAll"};
  ui::Label LabelUlockAll{*this, "LabelUlockAll"};
  ui::Label LabelAllStandbyOFF{*this, "LabelAllStandbyOFF"};
  ui::Label LabelAllStandbyON{*this, "LabelAllStandbyON"};
  ui::Label LabelConnect{*this, "LabelConnect"};
  ui::Label LabelDisconnect{*this, "LabelDisconnect"};
  ui::Label LabelAddDevice{*this, "LabelAddDevice"};
  ui::Label LabelRemove{*this, "LabelRemove"};
  ui::Label LabelSearchDev{*this, "LabelSearchDev"};
  ui::Label LabelMoveFrm{*this, "LabelMoveFrm"};  // transparent drag area over the strip

  // Hidden picture holders.
  ui::Image ImgLocked{*this, "ImgLocked"};
  ui::Image Imglock{*this, "Imglock"};
  ui::Image ImgAutoLockOn{*this, "ImgAutoLockOn"};
  ui::Image ImgAutoLockOff{*this, "ImgAutoLockOff"};
  ui::Image ImageStandByON{*this, "ImageStandByON"};
  ui::Image ImageStandByOFF{*this, "ImageStandByOFF"};
  ui::Image ImageLocked{*this, "ImageLocked"};
  ui::Image ImageUnLocked{*this, "ImageUnLocked"};

  // The table: FrameTab(0) is the column-title row, FrameTab(1..100) the device rows inside
  // FrameListMobile, which moves inside the viewport FrameListFix.
  ui::Frame FrameListFix{*this, "FrameListFix"};
  ui::Frame FrameListMobile{*this, "FrameListMobile"};
  ui::ScrollBar VScrollList{*this, "VScrollList", -1, 1};
  ui::ControlArray<ui::Frame> FrameTab{*this, "FrameTab"};
  ui::ControlArray<ui::Label> LabelIp{*this, "LabelIp"};
  ui::ControlArray<ui::Label> LabelType{*this, "LabelType"};
  ui::ControlArray<ui::Label> LabelStatus{*this, "LabelStatus"};
  ui::ControlArray<ui::Image> ImgStandby{*this, "ImgStandby"};
  ui::ControlArray<ui::Label> LabelTemp1{*this, "LabelTemp1"};
  ui::ControlArray<ui::Label> LabelTemp2{*this, "LabelTemp2"};
  ui::ControlArray<ui::Label> LabelTemp3{*this, "LabelTemp3"};
  ui::ControlArray<ui::Label> LabelTemp4{*this, "LabelTemp4"};
  ui::ControlArray<ui::Image> ImageStatusLock{*this, "ImageStatusLock"};
  ui::ControlArray<ui::Label> LabelDev{*this, "LabelDev"};
  ui::ControlArray<ui::Label> LabelTitle{*this, "LabelTitle"};  // "STANDBY", "TEMP 'C", "LOCK" in row 0

  // The temperature label i (1..4) of row dev.
  ui::Label& LabelTemp(int i, int dev);

 private:
  void Build();
  void SetHooks();
  void ClearHooks();
  // Steps 3 and 4 of the status click's disconnect: logout, close the link, mark the device off-line.
  void DisconnectDevice(int dev);
  // The connect dialog for the device or devices the opener chose, then the editor reload.
  void RunConnectDialog();
  bool AnyDeviceListed() const;
  bool LockRefuses() const;

  App& app_;
  bool dragging_ = false;
  std::vector<std::string> localAddresses_;  // of the last connect attempt; element 0 is read

  // The dialogs live as long as the window (a renderer keeps the forms it has shown); each opening starts
  // them afresh in their load.
  FrmConnect connectDialog_;
  FrmSearch searchDialog_;
  FrmAddDevice addDialog_;
  FrmRemoveDevice removeDialog_;
};
