/*
 * Holds one slot per group window and links the rest of the program to those windows through the
 * function hooks in app.views, which live as long as this object. A show request goes through
 * Window, which fills an empty slot. The other hooks that reach a group window go through Loaded,
 * so for a group whose window is not loaded they change nothing or answer with a fallback. The
 * label refreshes read the device records afresh at each call.
 */
#include "groups/group_window_set.h"

#include "common/app.h"
#include "devices/mod_id_list.h"
#include "ui/form_runner.h"
#include "ui/text.h"

// The dialogs get a reference to this object while it is still being built; windows_ already
// exists then because it is declared before them. The hooks are set in the body, when every member
// is ready for a call.
GroupWindows::GroupWindows(App& app, std::function<void(ui::Form&)> attach)
    : app_(app),
      attach_(std::move(attach)),
      addGroup_(app, *this),
      addMembers_(app, *this),
      removeMembers_(app, *this),
      connect_(app, *this) {
  SetHooks();
}

// The body runs before the members are destroyed, so no hook can reach a window or dialog that is
// going away.
GroupWindows::~GroupWindows() { ClearHooks(); }

FrmGroup& GroupWindows::Window(int g) {
  // at() throws for g outside 0..7, a negative g included, since the cast turns it into a huge
  // index.
  std::unique_ptr<FrmGroup>& slot = windows_.at(static_cast<std::size_t>(g));
  if (!slot) {
    slot = std::make_unique<FrmGroup>(app_, *this);
    if (attach_) attach_(*slot);
  }
  return *slot;
}

void GroupWindows::ForEachWindow(const std::function<void(ui::Form&)>& visit) const {
  for (const std::unique_ptr<FrmGroup>& window : windows_)
    if (window) visit(*window);
}

FrmGroup* GroupWindows::Loaded(int g) const {
  if (g < 0 || g >= kGroupCount) return nullptr;
  FrmGroup* window = windows_[static_cast<std::size_t>(g)].get();
  return window != nullptr && window->Loaded() ? window : nullptr;
}

void GroupWindows::ShowGroupWindow(int g) {
  if (g < 0 || g >= kGroupCount) return;
  // Set before Show, because a window is made without being told its group number.
  app_.shell.OpeningGroup = static_cast<std::int16_t>(g);
  Window(g).Show(ui::ShowMode::Modeless);
}

void GroupWindows::ArrangeGroupWindow(int g) {
  if (FrmGroup* window = Loaded(g)) window->Arrange(g);
}

void GroupWindows::ForEachMemberRow(const std::function<void(FrmGroup&, int dev)>& visit) const {
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
    FrmGroup* window = Loaded(g);
    if (group.InUse != kTrue || window == nullptr) continue;
    for (int dev = 1; dev <= kMaxDevice; ++dev)
      if (group.Member[static_cast<std::size_t>(dev)] == kTrue) visit(*window, dev);
  }
}

void GroupWindows::RefreshGroupOnlineLabels() {
  ForEachMemberRow([this](FrmGroup& window, int dev) {
    const bool online = app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected == kTrue;
    window.LabelStatus[dev].SetCaption(online ? kOnlineCaption : kOfflineStatusCaption);
  });
}

void GroupWindows::RefreshGroupProgramLabels() {
  ForEachMemberRow([this](FrmGroup& window, int dev) {
    const std::string label = ProgramLabel(app_.devices, dev);
    if (window.LabelPreset[dev].Caption() != label) window.LabelPreset[dev].SetCaption(ui::Trim(label));
  });
}

void GroupWindows::SetHooks() {
  Views& v = app_.views;
  v.ShowGroupWindow = [this](int g) { ShowGroupWindow(g); };
  v.SetGroupMemberRow = [this](int g, int dev, const std::string& ip, const std::string& type,
                               const std::string& status, const std::string& preset) {
    if (FrmGroup* window = Loaded(g)) window->SetMemberRow(dev, ip, type, status, preset);
  };
  v.PlaceGroupWindow = [this](int g, float top, float left) {
    // The hook takes top first, Move takes left first; top 120.7 and left 40.2 become Move(40,
    // 120).
    if (FrmGroup* window = Loaded(g)) window->Move(static_cast<int>(left), static_cast<int>(top));
  };
  v.ArrangeGroupWindow = [this](int g) { ArrangeGroupWindow(g); };
  v.RefreshGroupOnlineLabels = [this] { RefreshGroupOnlineLabels(); };
  v.RefreshGroupProgramLabels = [this] { RefreshGroupProgramLabels(); };
  v.CloseGroupWindowByCode = [this](int g) {
    if (FrmGroup* window = Loaded(g)) window->Unload();
  };
  v.GetGroupWindowPosition = [this](int g, float& top, float& left) {
    const FrmGroup* window = Loaded(g);
    // top and left keep the caller's values when false is returned.
    if (window == nullptr) return false;
    top = static_cast<float>(window->Top());
    left = static_cast<float>(window->Left());
    return true;
  };
  v.SetGroupMemberName = [this](int g, int dev, const std::string& name) {
    FrmGroup* window = Loaded(g);
    if (window != nullptr && dev >= 1 && dev <= kMaxDevice) window->LabelType[dev].SetCaption(name);
  };
  v.GetGroupMemberIpCaption = [this](int g, int dev) -> std::string {
    if (dev < 1 || dev > kMaxDevice) return {};
    const FrmGroup* window = Loaded(g);
    // Without a loaded window the answer is the address in the device list.
    return window != nullptr ? window->LabelIp[dev].Caption() : app_.list.DeviceList[static_cast<std::size_t>(dev)].Address;
  };
  v.ShowAddGroupDialog = [this] { app_.svc.forms->ShowModal(addGroup_); };
}

void GroupWindows::ClearHooks() {
  // Must name each hook SetHooks sets: one left behind would keep a pointer to a destroyed object.
  Views& v = app_.views;
  v.ShowGroupWindow = nullptr;
  v.SetGroupMemberRow = nullptr;
  v.PlaceGroupWindow = nullptr;
  v.ArrangeGroupWindow = nullptr;
  v.RefreshGroupOnlineLabels = nullptr;
  v.RefreshGroupProgramLabels = nullptr;
  v.CloseGroupWindowByCode = nullptr;
  v.GetGroupWindowPosition = nullptr;
  v.SetGroupMemberName = nullptr;
  v.GetGroupMemberIpCaption = nullptr;
  v.ShowAddGroupDialog = nullptr;
}
