#pragma once
// The eight group windows (GroupWindows, index = group number), each made the first time it is referred
// to and kept for the run, with the dialogs they open: the add and settings dialog, the add-members and
// remove-members dialogs and the group connect. Made once at program start; its constructor sets the
// hooks through which the device list, the main window and the workspace reach the group windows, and its
// destructor clears them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "common/types.h"
#include "groups/frm_add_dev_to_group.h"
#include "groups/frm_add_group.h"
#include "groups/frm_connect_grp.h"
#include "groups/frm_group.h"
#include "groups/frm_remove_device_grp.h"

struct App;

class GroupWindows {
 public:
  // `attach` is called with each window as it is made, before it is first shown (the renderer's Attach).
  explicit GroupWindows(App& app, std::function<void(ui::Form&)> attach = {});
  ~GroupWindows();
  GroupWindows(const GroupWindows&) = delete;
  GroupWindows& operator=(const GroupWindows&) = delete;

  // The window of group g (0..7), made now when it does not exist yet.
  FrmGroup& Window(int g);
  // Every window made so far (the renderer detaches them before the main frame goes).
  void ForEachWindow(const std::function<void(ui::Form&)>& visit) const;
  // The window of group g when it exists and is loaded; nullptr otherwise (and for g outside 0..7).
  FrmGroup* Loaded(int g) const;

  // OpeningGroup = g, then the window shown without waiting (its load does the rest).
  void ShowGroupWindow(int g);
  // Lays the window of group g out for its current members.
  void ArrangeGroupWindow(int g);
  // Every member row of every group in use: "On-line" or "Off-line" from DeviceListEntry.Connected.
  void RefreshGroupOnlineLabels();
  // Every member row of every group in use: the member's program label, trimmed, where it differs.
  void RefreshGroupProgramLabels();

  FrmAddGroup& AddGroupDialog() { return addGroup_; }
  FrmAddDevtoGroup& AddMembersDialog() { return addMembers_; }
  FrmRemoveDeviceGrp& RemoveMembersDialog() { return removeMembers_; }
  FrmConnectGrp& ConnectDialog() { return connect_; }

 private:
  void SetHooks();
  void ClearHooks();
  // Every member row of every group in use whose window is loaded.
  void ForEachMemberRow(const std::function<void(FrmGroup&, int dev)>& visit) const;

  App& app_;
  std::function<void(ui::Form&)> attach_;
  std::array<std::unique_ptr<FrmGroup>, kGroupCount> windows_;
  FrmAddGroup addGroup_;
  FrmAddDevtoGroup addMembers_;
  FrmRemoveDeviceGrp removeMembers_;
  FrmConnectGrp connect_;
};
