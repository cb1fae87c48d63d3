#pragma once
// Hooks through which the modules below the forms reach the windows that show their results (the device
// list's status cells, ...). A form sets its hooks in its constructor, whatever another form set there
// before, and its destructor clears the ones it set; an unset hook does nothing. Tests that replace a hook
// do so after constructing the form.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class EditorControls;
class GroupEditorControls;
namespace ui {
class Form;
}
class FrmIdList;
class TcpLinkComponent;

struct Views {
  // The device list window once it exists (set and cleared by the window itself); the row routines of
  // ModIdList write its rows through it and only change records while it is null.
  FrmIdList* DeviceListWindow = nullptr;
  // The device editor's controls (set by FrmDeviceEditor's constructor, cleared by its destructor; engine
  // tests set a plain EditorControls). The engine reads and writes the editor through it.
  EditorControls* Editor = nullptr;
  // The group editor's controls while FrmEditGroup exists (set and cleared by the window; group module
  // tests set a plain GroupEditorControls). The group modules read and write the group editor through it.
  GroupEditorControls* GroupEditor = nullptr;

  // FrmIdList.LabelStatus(dev).Caption = caption
  std::function<void(int dev, const std::string& caption)> SetListStatusCaption;

  // Project load and save (src/programs). Window positions are in twips; a getter that is unset leaves
  // the saved position as it was.
  std::function<bool(float& top, float& left)> GetDeviceListWindowPosition;
  std::function<bool(int group, float& top, float& left)> GetGroupWindowPosition;
  std::function<void(bool busy)> SetMainPointerBusy;  // arrow-and-hourglass pointer of the main window
  // Tear-down before a project replaces the working state.
  std::function<void(int dev)> CloseDeviceEditorByCode;  // device editor showing dev, closed without asking
  std::function<void(int dev)> LogoutDevice;             // CmdLogout through SendCommand; result ignored
  std::function<void()> CloseAllLinks;                   // serial port closed, every TCP slot disconnected
  std::function<void()> CloseGroupEditorByCode;
  std::function<void(int group)> CloseGroupWindowByCode;  // closes without asking to remove the group
  std::function<void(int dev)> BlankDeviceListRow;        // ModIdList.ClearDeviceRow(dev): the row shows nothing

  // Ends the program at once (the event loop stops; no other window gets a close event). Set by the program.
  std::function<void()> EndProgram;

  // The shell's calls into the device list window FrmIdList (set by its constructor).
  std::function<void()> ShowDeviceList;           // shows FrmIdList modeless (the start-up's hand-over)
  std::function<void()> DeviceListBringToFront;   // z-order only
  // FrmIdList.LabelTemp1..LabelTemp4(dev).Caption, i = 1..4
  std::function<std::string(int dev, int i)> GetListTempCaption;
  std::function<void(int dev, int i, const std::string& caption)> SetListTempCaption;
  std::function<void()> ShowListLockedPicture;    // ImageLockAll.Picture = ImgLocked.Picture
  std::function<void()> ListLockAll;              // FrmIdList.LabelLockAll_Click
  std::function<void(int dev)> ShowDeviceRow;     // ModIdList.ShowDeviceRow(dev)
  std::function<void(int dev)> ShowListStandbyState;  // ModIdList.ShowStandbyState(dev): the row's picture, tip
  // ShowRecordsInEditor(app, dev, drawCurve, keepFirCurves) (engine/engine_refresh.h), for the device-change
  // rule beneath the engine: set by the device editor's window (and by tests that stand in for it).
  std::function<void(int dev, bool drawCurve, bool keepFirCurves)> ShowRecordsInEditor;
  // FrmIdList.LabelIp / LabelType / LabelStatus (dev).Caption, read when the group windows are reopened
  std::function<std::string(int dev)> GetListIpCaption;
  std::function<std::string(int dev)> GetListTypeCaption;
  std::function<std::string(int dev)> GetListStatusCaption;
  std::function<void(float top, float left)> PlaceDeviceList;  // FrmIdList.Top, .Left in twips

  // The device editor FrmDeviceEditor as the shell sees it (set by the editor).
  std::function<void()> EditorInitGUI;            // FrmDeviceEditor.InitGUI for EditorDevice
  std::function<void()> EditorBringToFront;       // z-order only
  // The main window's "Filter Type" menu, its item `checked` (0..16; another value checks none) marked,
  // opened as a popup over `over` at x, y twips (set by the main window).
  std::function<void(ui::Form& over, int checked, float x, float y)> PopupEqTypeMenu;
  // The main window's auto-lock timer re-armed, so that its ticks count from now (set by the main window).
  std::function<void()> RestartAutoLockTimer;

  // Dialogs and windows of other subsystems that the main window's toolbar and load open.
  std::function<void()> ShowAddGroupDialog;       // FrmAddGroup, modal
  std::function<void()> ShowStorePresetDialog;    // FrmStoreP, modal (DialogAction chooses)
  std::function<void()> ShowCopyDialog;           // FrmCopy, modal
  std::function<void()> ShowChangePasswordDialog; // FrmChangePassword, modal (DialogTarget chooses)
  std::function<void(int group)> ShowGroupWindow; // GroupWindows(g) shown modeless (OpeningGroup set)
  std::function<void(int group, int dev, const std::string& ip, const std::string& type,
                     const std::string& status, const std::string& preset)>
      SetGroupMemberRow;                          // LabelIp/LabelType/LabelStatus/LabelPreset(dev) of g
  std::function<void(int group, float top, float left)> PlaceGroupWindow;
  std::function<void(int type)> GroupEditorEqTypeMenu;  // FrmEditGroup.LblEQTypeMenu(type)
  std::function<void()> CloseGroupEditorIfOpen;   // set by GroupEditorWindow (src/groups)
  // The group editor window: made and shown for GroupEditorGroup (its load sets it up; set by
  // GroupEditorWindow), and the open window set up again for GroupEditorGroup (FrmEditGroup.InitFrom, set
  // while the window is loaded).
  std::function<void()> ShowGroupEditor;
  std::function<void()> GroupEditorInitFrom;

  // The device list window's calls into the group windows, the device editor and the curve caches.
  std::function<void()> RefreshGroupOnlineLabels;
  std::function<void()> RefreshGroupProgramLabels;
  std::function<void(int group)> ArrangeGroupWindow;
  std::function<void(int group, int dev, const std::string& name)> SetGroupMemberName;  // LabelType(dev) of g
  std::function<std::string(int group, int dev)> GetGroupMemberIpCaption;            // LabelIp(dev) of g
  std::function<void()> EditorShow;                   // FrmDeviceEditor shown modeless; its load runs InitGUI
  // EditorOpening::OpenDeviceEditor(dev, reload) for the modules below the shell (set by the main window):
  // the group synchronisation sets the editor up again on a member it changed.
  std::function<void(std::int16_t& dev, std::int16_t& reload)> OpenDeviceEditor;
  // The search dialog's own TCP component, made anew at each opening. Unset: one with the default options
  // on the App's event poster and network service.
  std::function<std::unique_ptr<TcpLinkComponent>()> CreateSearchTcpLink;

  // The device administration's calls into the device editor and the group editor.
  // FrmDeviceEditor.LblBtn(4) caption and colour, ImageBtn(4) tooltip: the editor's lock button.
  std::function<void(const std::string& caption, int foreColor, const std::string& toolTip)> SetEditorLockButton;
  std::function<void()> ShowEditorLockState;       // the lock state of CurrentDevice throughout the editor
  std::function<void()> GroupEditorSetGuiLock;     // FrmEditGroup.setGuiLockGroup
  std::function<void()> EditorShowOffline;         // the editor's connection indicator shows "Off-line"
  std::function<std::string()> GetEditorCaption;   // FrmDeviceEditor.Caption
  std::function<void(const std::string& caption)> SetEditorCaption;

  // The device editor's calls into the engine, the curves and the FIR panel until their modules land.
  std::function<void(int dev)> ClearLinkMasks;        // LinkMasks(dev) = 0
  // FrmIdList.ImageStatusLock(dev).Picture = ImageLocked / ImageUnLocked .Picture (set by the device list).
  std::function<void(int dev, bool locked)> ShowListLockPicture;
};
