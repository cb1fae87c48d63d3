#include "groups/group_editor_opening.h"

#include "common/app.h"
#include "common/group_records.h"
#include "group_engine/group_graph.h"
#include "groups/frm_edit_group.h"
#include "ui/services.h"

void OpenGroupEditor(App& app, int g) {
  if (g < 0 || g >= kGroupCount) return;
  GroupState& gs = app.groups;
  if (gs.Groups[static_cast<std::size_t>(g)].InUse != kTrue) return;

  // The device editor closes first, by code (its closing writes its device's curve cache).
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    DeviceListEntry& entry = app.list.DeviceList[static_cast<std::size_t>(dev)];
    if (entry.EditorOpen != kTrue) continue;
    app.listFlags.ListBusy = kTrue;
    if (app.views.CloseDeviceEditorByCode) app.views.CloseDeviceEditorByCode(dev);
    entry.EditorOpen = kFalse;
    app.listFlags.ListBusy = kFalse;
  }

  GroupRecord& group = gs.Groups[static_cast<std::size_t>(g)];
  if (group.EditorOpen == kTrue) return;
  for (int k = 0; k < kGroupCount; ++k) {
    GroupRecord& other = gs.Groups[static_cast<std::size_t>(k)];
    if (k == g || other.EditorOpen != kTrue) continue;
    // Switching: the old group's curves go to its cache before the new group's are read.
    other.EditorOpen = kFalse;
    ModGroupGraph(app).LeaveGroup(k);
    group.EditorOpen = kTrue;
    app.groupEditor.GroupEditorGroup = static_cast<std::int16_t>(g);
    // The editor opens on g restored, with its pages, also when the user had minimized it.
    if (app.views.GroupEditor != nullptr) app.views.GroupEditor->RestoreIfMinimized();
    if (app.views.GroupEditorInitFrom) {
      app.views.GroupEditorInitFrom();
    } else if (app.views.ShowGroupEditor) {
      app.views.ShowGroupEditor();
    }
    return;
  }
  group.EditorOpen = kTrue;
  app.groupEditor.GroupEditorGroup = static_cast<std::int16_t>(g);
  if (app.views.ShowGroupEditor) app.views.ShowGroupEditor();
}

void CloseGroupEditorIfOpen(App& app) {
  for (GroupRecord& group : app.groups.Groups) {
    if (group.InUse != kTrue || group.EditorOpen != kTrue) continue;
    group.EditorOpen = kFalse;
    if (app.views.CloseGroupEditorByCode) app.views.CloseGroupEditorByCode();
    return;
  }
}

GroupEditorWindow::GroupEditorWindow(App& app, std::function<void(ui::Form&)> attach)
    : app_(app), attach_(std::move(attach)) {
  app_.views.ShowGroupEditor = [this] { Show(); };
  app_.views.CloseGroupEditorIfOpen = [this] { CloseGroupEditorIfOpen(app_); };
}

GroupEditorWindow::~GroupEditorWindow() {
  app_.views.ShowGroupEditor = nullptr;
  app_.views.CloseGroupEditorIfOpen = nullptr;
  window_.reset();
  spare_.reset();
}

std::unique_ptr<FrmEditGroup> GroupEditorWindow::MakeWindow() {
  auto made = std::make_unique<FrmEditGroup>(app_, FrmEditGroup::Hooks::AtLoad);
  FrmEditGroup& w = *made;
  w.Closed = [this] {
    // Destroyed after the closing has run to its end, never from inside it.
    if (app_.svc.events == nullptr) return;
    std::weak_ptr<int> alive = alive_;
    app_.svc.events->Post([this, alive] {
      if (!alive.expired()) DropClosedWindow();
    });
  };
  if (attach_) attach_(w);
  return made;
}

void GroupEditorWindow::Prepare() {
  keepSpare_ = true;
  if (!spare_) spare_ = MakeWindow();
}

void GroupEditorWindow::Show() {
  if (window_ && window_->Loaded()) {
    // Already open (on a group whose flag was cleared meanwhile): set up for GroupEditorGroup, restored.
    window_->RestoreIfMinimized();
    window_->InitFrom();
    window_->ZOrder(0);
    return;
  }
  window_.reset();
  window_ = spare_ ? std::move(spare_) : MakeWindow();
  window_->Show(ui::ShowMode::Modeless);
}

void GroupEditorWindow::DropClosedWindow() {
  if (!window_ || window_->Loaded()) return;
  window_.reset();
  if (!keepSpare_ || spare_ || app_.svc.events == nullptr) return;
  // The next window is made once the windows have painted what the closing changed.
  std::weak_ptr<int> alive = alive_;
  app_.svc.events->PostAfterPaint([this, alive] {
    if (!alive.expired() && keepSpare_ && !spare_) spare_ = MakeWindow();
  });
}
