/*
 * Runs the window of one device group: a title bar, command pictures and a scrolling list with one
 * row per device number. The window does not keep its group's index. Form_Load writes a fresh
 * handle into the record that OpeningGroup names, so OpeningGroup must be set before the load, and
 * FindGroup later searches the records for that handle and makes the match the ActiveGroup. Row
 * texts go in through SetMemberRow, while Arrange places the members' rows and sizes the window to
 * them. Commands find their group and test the lock first, then talk to the members or open a
 * modal dialog. Closing passes through Form_QueryUnload, which can refuse it or empty the group's
 * record.
 */
#include "groups/frm_group.h"

#include <iterator>

#include "common/app.h"
#include "common/edit_lock.h"
#include "controls/group_controls.h"
#include "devices/mod_id_list.h"
#include "group_engine/group_senders.h"
#include "groups/group_editor_opening.h"
#include "groups/group_window_set.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"
#include "platform/tcp_link.h"
#include "shell/editor_opening.h"
#include "ui/form_runner.h"

namespace {

constexpr int kTitleHeight = 330;
constexpr int kCommandTop = 360;
constexpr int kCommandSize = 255;
constexpr int kCommandPitch = 420;
// The column titles take the one row directly above the list, so moving kListTop moves them along.
constexpr int kHeaderTop = FrmGroup::kListTop - FrmGroup::kRowHeight;
constexpr int kListLeft = 60;
constexpr int kColumnIp = 90;  // the addresses keep off the window's left edge
constexpr int kColumnName = 1500;
constexpr int kColumnStatus = 3000;
constexpr int kColumnPreset = 3900;
// The extra width of the scrolled list is exactly the scroll bar's width, so the bar fits once
// Arrange widens the list frame.
constexpr int kScrollWidth = FrmGroup::kListWidthScrolled - FrmGroup::kListWidth;
constexpr int kDefaultLeft = 6960;  // a new window opens right of the device list, each a step lower
constexpr int kDefaultStep = 360;

// Every load gets a handle no record holds yet; 255 means "no window" and is never given.
std::int32_t NextWindowHandle() {
  // One counter serves all group windows of the run: the first load gets 65536, the next 65537,
  // far above the 255 that stands for no window.
  static std::int32_t next = 0x10000;
  return next++;
}

// The left edge counts from the container, so the title row and the device rows can share the same
// column constants and stay aligned.
void MakeCell(ui::Label& label, ui::Control* container, int left, int width, const std::string& caption) {
  label.Place(container, left, 0, width, FrmGroup::kRowHeight);
  label.SetCaption(caption);
  label.SetBackStyle(0);
  label.SetForeColor(FrmGroup::kTextColor);
}

}  // namespace

// No group is attached yet: the constructor creates controls and handlers, and the tie to a record
// comes with Form_Load.
FrmGroup::FrmGroup(App& app, GroupWindows& windows)
    : ui::Form("FrmGroup", app.svc), app_(app), windows_(windows) {
  Build();
}

void FrmGroup::Build() {
  SetCaption("Group");
  SetMdiChild(true);
  SetBorderStyle(0);
  SetControlBox(false);
  SetClientSize(kWidth, kEmptyHeight);
  SetBackColor(kBackColor);

  // The title bar: the picture, the title on it and the drag handle over both.
  Image1.Place(nullptr, 0, 0, kImageWidth, kTitleHeight);
  Image1.SetPicture(group_pictures::kTitleBar);
  Image1.SetStretch(true);
  LabelTitleBar.Place(nullptr, 90, 45, 4500, 255);
  LabelTitleBar.SetBackStyle(0);
  LabelTitleBar.SetForeColor(kTextColor);
  LabelTitleBar.SetFont({"MS Sans Serif", 9.75f, true});
  // The drag handle stops 420 short of the right edge. The close command starts 315 from that edge
  // (60 margin plus 255 size), so it stays clear of the handle and keeps its own clicks.
  LabelMoveFrm.Place(nullptr, 0, 0, kWidth - kCommandPitch, kTitleHeight);
  LabelMoveFrm.SetBackStyle(0);

  // The commands, each a transparent label over its picture; removing the group sits in the title bar.
  struct Command {
    ui::Label* label;
    const char* tip;
    const char* picture;
  };
  const Command commands[] = {{&LabelConnect, "Connect all device(s)", group_pictures::kConnect},
                              {&LabelDisconnect, "Disconnect all device(s)", group_pictures::kDisconnect},
                              {&LabelAllStandbyOFF, "Set all device(s) in Power ON", group_pictures::kPowerOn},
                              {&LabelAllStandbyON, "Set all device(s) in Standby", group_pictures::kStandby},
                              {&LabelSyncGrp, "Synchronize all devices", group_pictures::kSync},
                              {&LabelAddToGroup, "Add device(s)", group_pictures::kAdd},
                              {&LabelRemove, "Remove device(s)", group_pictures::kRemove},
                              {&LabelSetting, "Group Settings", group_pictures::kSettings},
                              {&LabelCloseFrm, "Remove Group", group_pictures::kClose}};
  const int count = static_cast<int>(std::size(commands));
  for (int k = 0; k < count; ++k) {
    // The last table entry is the close command and is placed differently, so a new command must
    // go in before it. The others stand at 60 + k * 420, giving 60, 480, 900 and so on. The close
    // command sits at the right end, centred in the title bar at (330 - 255) / 2 = 37.
    const bool close = k == count - 1;
    const int left = close ? kWidth - 60 - kCommandSize : kListLeft + k * kCommandPitch;
    const int top = close ? (kTitleHeight - kCommandSize) / 2 : kCommandTop;
    ui::Image& picture = ImageCommand.Add(k, nullptr, left, top, kCommandSize, kCommandSize);
    picture.SetPicture(commands[k].picture);
    picture.SetStretch(true);
    ui::Label& label = *commands[k].label;
    label.Place(nullptr, left, top, kCommandSize, kCommandSize);
    label.SetToolTipText(commands[k].tip);
    label.SetBackStyle(0);
    label.SetMousePointer(ui::vbCustom);
    label.SetMouseIcon("pointer_hand");
    // The transparent label has to lie in front of its picture, since the Click handler and the
    // tool tip belong to the label.
    label.ZOrder(0);
  }
  // Brought in front of the title picture and the title text, so that a press on either of them
  // starts a drag.
  LabelMoveFrm.ZOrder(0);

  // The column titles.
  ui::Frame& titles = FrameTab.Add(0, nullptr, kListLeft, kHeaderTop, kListWidth, kRowHeight);
  titles.SetBorderStyle(0);
  titles.SetBackColor(kBackColor);
  // Index 0 of the row arrays is the title row. Device rows use the device number, from 1 up, as
  // their index.
  MakeCell(LabelIp.Add(0), &titles, kColumnIp, kColumnName - kColumnIp, "IP");
  MakeCell(LabelType.Add(0), &titles, kColumnName, kColumnStatus - kColumnName, "NAME");
  MakeCell(LabelStatus.Add(0), &titles, kColumnStatus, kColumnPreset - kColumnStatus, "STATUS");
  MakeCell(LabelPreset.Add(0), &titles, kColumnPreset, kListWidth - kColumnPreset, "PRESET");
  ui::Label& titleArea = LabelDev.Add(0, &titles, 0, 0, kListWidth, kRowHeight);  // does nothing
  titleArea.SetBackStyle(0);
  // Fills the corner beside the titles and above the scroll bar. Arrange shows it together with
  // the bar.
  ShapeTappo.Place(nullptr, kListLeft + kListWidth, kHeaderTop, kScrollWidth, kRowHeight);
  ShapeTappo.SetFillColor(0x303030);
  ShapeTappo.SetBorderColor(0x303030);
  ShapeTappo.SetFillStyle(0);
  ShapeTappo.SetVisible(false);

  // The visible list, the moving frame with the 100 rows, the scroll bar at the list's right edge.
  FrameListFix.Place(nullptr, kListLeft, kListTop, kListWidth, kRowHeight);
  FrameListFix.SetBorderStyle(0);
  FrameListFix.SetBackColor(kBackColor);
  // The moving frame is a child of the fixed one, which clips it. Scrolling shifts this one frame
  // instead of moving the rows one by one.
  FrameListMobile.Place(&FrameListFix, 0, 0, kListWidth, kRowHeight);
  FrameListMobile.SetBorderStyle(0);
  FrameListMobile.SetBackColor(kBackColor);
  // The bar starts where the unscrolled list ends, so it lies outside the fixed frame until
  // Arrange gives that frame its scrolled width.
  VScrollList.Place(&FrameListFix, kListWidth, 0, kScrollWidth, kVisibleRows * kRowHeight);
  VScrollList.SetMin(0);
  VScrollList.SetMax(1);
  VScrollList.SetSmallChange(1);
  VScrollList.SetLargeChange(kVisibleRows);
  VScrollList.SetVisible(false);

  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    // A row is made for every device number in advance and parked out of sight. Joining or leaving
    // a group then only moves a row; none is created or destroyed later.
    ui::Frame& row = FrameTab.Add(dev, &FrameListMobile, kOutOfSight, 0, kListWidth, kRowHeight);
    row.SetBorderStyle(0);
    row.SetBackColor(kBackColor);
    MakeCell(LabelIp.Add(dev), &row, kColumnIp, kColumnName - kColumnIp, "");
    MakeCell(LabelType.Add(dev), &row, kColumnName, kColumnStatus - kColumnName, "");
    MakeCell(LabelStatus.Add(dev), &row, kColumnStatus, kColumnPreset - kColumnStatus, "");
    MakeCell(LabelPreset.Add(dev), &row, kColumnPreset, kListWidth - kColumnPreset, "");
    // This transparent label spans the whole row, so a press or double-click in any column arrives
    // with the device number as its Index.
    ui::Label& area = LabelDev.Add(dev, &row, 0, 0, kListWidth, kRowHeight);
    area.SetBackStyle(0);
    area.SetMousePointer(ui::vbCustom);
    area.SetMouseIcon("pointer_hand");
  }

  // Events.
  LabelMoveFrm.MouseDown = [this](int, int b, int s, float x, float y) { LabelMoveFrm_MouseDown(b, s, x, y); };
  LabelMoveFrm.MouseMove = [this](int, int b, int s, float x, float y) { LabelMoveFrm_MouseMove(b, s, x, y); };
  LabelMoveFrm.MouseUp = [this](int, int b, int s, float x, float y) { LabelMoveFrm_MouseUp(b, s, x, y); };
  // If the capture is lost, the button's release may not arrive here; without this the window
  // would go on following the mouse.
  LabelMoveFrm.LostCapture = [this](int) { dragging_ = false; };
  LabelMoveFrm.DblClick = [this](int) { LabelMoveFrm_DblClick(); };
  LabelDev.Wire([this](ui::Label& l) {
    l.DblClick = [this](int i) { LabelDev_DblClick(i); };
    l.MouseDown = [this](int i, int b, int s, float x, float y) { LabelDev_MouseDown(i, b, s, x, y); };
  });
  VScrollList.Change = [this](int) { VScrollList_Change(); };
  VScrollList.Scroll = [this](int) { VScrollList_Scroll(); };
  LabelCloseFrm.Click = [this](int) { LabelCloseFrm_Click(); };
  LabelRemove.Click = [this](int) { LabelRemove_Click(); };
  LabelAddToGroup.Click = [this](int) { LabelAddToGroup_Click(); };
  LabelSetting.Click = [this](int) { LabelSetting_Click(); };
  LabelConnect.Click = [this](int) { LabelConnect_Click(); };
  LabelDisconnect.Click = [this](int) { LabelDisconnect_Click(); };
  LabelSyncGrp.Click = [this](int) { LabelSyncGrp_Click(); };
  LabelAllStandbyOFF.Click = [this](int) { LabelAllStandbyOFF_Click(); };
  LabelAllStandbyON.Click = [this](int) { LabelAllStandbyON_Click(); };
}

// Looks for the record that holds this window's handle. A match also becomes ActiveGroup, and some
// callers want only that effect. With no match, as after the group was removed, it returns -1 and
// leaves ActiveGroup alone, so callers must test the result before indexing with it.
int FrmGroup::FindGroup() {
  for (int g = 0; g < kGroupCount; ++g) {
    if (app_.groups.Groups[static_cast<std::size_t>(g)].WindowHandle != handle_) continue;
    app_.groupEditor.ActiveGroup = static_cast<std::int16_t>(g);
    return g;
  }
  return -1;
}

// Asked before a command starts. Commands that then put a question to the user test again with
// RefuseIfLocked, because the lock can come on while the question stands.
bool FrmGroup::LockRefuses() const { return ListLocked(app_); }

// The index is not checked here: pass a result of FindGroup that is not negative. The same holds
// for HasMembers.
bool FrmGroup::EditorOpenOn(int group) const {
  return app_.groups.Groups[static_cast<std::size_t>(group)].EditorOpen == kTrue;
}

bool FrmGroup::HasMembers(int group) const {
  const GroupRecord& record = app_.groups.Groups[static_cast<std::size_t>(group)];
  // Members are kept by device number from 1 up, so slot 0 is not looked at.
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (record.Member[static_cast<std::size_t>(dev)] == kTrue) return true;
  return false;
}

// An invalid OpeningGroup leaves the window without a handle of its own in any record. The handle
// is renewed at each load, so a window shown again is tied to its record anew.
void FrmGroup::Form_Load() {
  const int g = app_.shell.OpeningGroup;
  if (g < 0 || g >= kGroupCount) return;
  app_.groupEditor.ActiveGroup = static_cast<std::int16_t>(g);
  handle_ = NextWindowHandle();
  app_.groups.Groups[static_cast<std::size_t>(g)].WindowHandle = handle_;
  // Each group opens lower and half as far to the right: group 0 at 6960, 0 and group 3 at 7500,
  // 1080.
  Move(kDefaultLeft + g * kDefaultStep / 2, g * kDefaultStep);
  FrameListFix.SetVisible(true);
  ShowTitle(g);
  // Rows may still hold the texts and places of an earlier load. All are cleared first, then
  // Arrange brings the members' rows back into view, with their texts still blank.
  for (int dev = 1; dev <= kMaxDevice; ++dev) ClearMemberRow(dev);
  Arrange(g);
}

// Called for its side effect: the window that comes to the front makes its group the ActiveGroup.
void FrmGroup::Form_Activate() { FindGroup(); }
void FrmGroup::Form_GotFocus() { FindGroup(); }

void FrmGroup::ShowTitle(int group) {
  if (group < 0 || group >= kGroupCount) return;
  LabelTitleBar.SetCaption("Group: " + app_.groups.Groups[static_cast<std::size_t>(group)].Name);
}

void FrmGroup::SetMemberRow(int dev, const std::string& ip, const std::string& type, const std::string& status,
                            const std::string& preset) {
  // Index 0 would pass as a valid array element but is the title row, so the lower bound protects
  // the column titles.
  if (dev < 1 || dev > kMaxDevice) return;
  LabelIp[dev].SetCaption(ip);
  LabelType[dev].SetCaption(type);
  LabelStatus[dev].SetCaption(status);
  LabelPreset[dev].SetCaption(preset);
}

// Arrange skips devices that are not members without moving their rows. A device that leaves the
// group must therefore be cleared here, or its old row would stay in the list and overlap another.
void FrmGroup::ClearMemberRow(int dev) {
  if (dev < 1 || dev > kMaxDevice) return;
  SetMemberRow(dev, "", "", "", "");
  FrameTab[dev].SetLeft(kOutOfSight);
}

// Packs the members' rows without gaps in order of device number: members 2, 5 and 9 land at 0, 1
// and 2 row heights. The window then takes one of three shapes: no list, a list that fits, or a
// full list with the scroll bar. Call it after any change of membership.
void FrmGroup::Arrange(int group) {
  if (group < 0 || group >= kGroupCount) return;
  const GroupRecord& record = app_.groups.Groups[static_cast<std::size_t>(group)];
  int count = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (record.Member[static_cast<std::size_t>(dev)] != kTrue) continue;
    FrameTab[dev].Move(0, count * kRowHeight);
    ++count;
  }
  if (count == 0) {
    FrameListFix.SetVisible(false);
    VScrollList.SetVisible(false);
    SetClientSize(kWidth, kEmptyHeight);
    Image1.SetWidth(kImageWidth);
    ShapeTappo.SetVisible(false);
  } else if (count <= kVisibleRows) {
    FrameListFix.SetVisible(true);
    VScrollList.SetVisible(false);
    if (VScrollList.Value() != 0) VScrollList.SetValue(0);  // a list that fits shows from its top
    SetClientSize(kWidth, count * kRowHeight + kEmptyHeight);
    Image1.SetWidth(kImageWidth);
    FrameListFix.SetWidth(kListWidth);
    ShapeTappo.SetVisible(false);
    FrameListFix.SetHeight(count * kRowHeight);
  } else {
    FrameListFix.SetVisible(true);
    VScrollList.SetVisible(true);
    // Back to the top before the maximum changes, so a position left from a longer list cannot
    // exceed the new range.
    if (VScrollList.Value() != 0) VScrollList.SetValue(0);
    // The bar counts whole rows. With one row more than fits the maximum is 1, and at the maximum
    // the last member stands at the bottom edge.
    VScrollList.SetMax(count - kVisibleRows);
    SetClientSize(kWidthScrolled, kVisibleRows * kRowHeight + kEmptyHeight);
    Image1.SetWidth(kImageWidthScrolled);
    FrameListFix.SetWidth(kListWidthScrolled);
    FrameListFix.SetHeight(kVisibleRows * kRowHeight);
    ShapeTappo.SetVisible(true);
  }
  FrameListMobile.SetHeight(count * kRowHeight);
  // Called directly, because the bar raises no Change when its value was 0 already and was not set
  // again.
  ScrollList();
}

void FrmGroup::VScrollList_Change() { ScrollList(); }
void FrmGroup::VScrollList_Scroll() { ScrollList(); }
// At value 3 the moving frame sits three rows higher, so the fourth member is the first one
// visible.
void FrmGroup::ScrollList() { FrameListMobile.SetTop(-kRowHeight * VScrollList.Value()); }

void FrmGroup::LabelMoveFrm_MouseDown(int /*Button*/, int /*Shift*/, float X, float Y) {
  dragging_ = true;
  // The grab point is measured within the label and kept in the shared list flags; dragging_ tells
  // whether it belongs to a drag of this window.
  app_.listFlags.DragStartX = X;
  app_.listFlags.DragStartY = Y;
}

void FrmGroup::LabelMoveFrm_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
  if (!dragging_) return;
  // The label travels with the window, so X and Y are measured from the moved position. Grabbed at
  // 100 and now at 130, the window moves by 30 and the pointer is back at 100 within the label.
  // The start point therefore stays unchanged during the drag.
  Move(Left() + static_cast<int>(X - app_.listFlags.DragStartX), Top() + static_cast<int>(Y - app_.listFlags.DragStartY));
}

void FrmGroup::LabelMoveFrm_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) { dragging_ = false; }

void FrmGroup::LabelMoveFrm_DblClick() {
  const int g = FindGroup();
  if (g >= 0) OpenGroupEditor(app_, g);
}

void FrmGroup::LabelDev_MouseDown(int /*Index*/, int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  if (!LockRefuses()) FindGroup();
}

void FrmGroup::LabelDev_DblClick(int Index) {
  // The title row shares this handler with Index 0, which is turned away here.
  if (Index < 1 || Index > kMaxDevice) return;
  // The group editor is closed before the device is looked at, so it closes even when the device
  // then turns out not to be listed. The hook may be empty, hence the test.
  if (app_.views.CloseGroupEditorIfOpen) app_.views.CloseGroupEditorIfOpen();
  if (app_.list.DeviceList[static_cast<std::size_t>(Index)].Listed != kTrue) return;
  EditorOpening opening(app_);
  if (opening.RefuseUnknownModel(static_cast<std::int16_t>(Index))) return;
  LabelDev[Index].SetMousePointer(ui::vbArrowHourglass);
  opening.OpenFromRow(static_cast<std::int16_t>(Index));
  LabelDev[Index].SetMousePointer(ui::vbCustom);
}

void FrmGroup::LabelCloseFrm_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g)) return;
  // The question to the user and the clearing of the record follow from the unload, in
  // Form_QueryUnload.
  Unload();
}

// Setting Cancel keeps the window open. A window that no record knows may close without a
// question.
void FrmGroup::Form_QueryUnload(int& Cancel, int /*UnloadMode*/) {
  GroupState& groups = app_.groups;
  const int g = FindGroup();
  if (g < 0) return;
  GroupRecord& record = groups.Groups[static_cast<std::size_t>(g)];
  // When the program itself closes the group windows, nothing is asked and only InUse is cleared;
  // name and members stay in the record.
  if (groups.GroupWindowsClosingByCode == kTrue) {
    record.InUse = kFalse;
    return;
  }
  // However the close is asked for, the refusals of the close command hold.
  if (LockRefuses() || EditorOpenOn(g)) {
    Cancel = 1;
    return;
  }
  // No is the default: Enter alone keeps the group.
  const ui::MsgResult answer =
      app_.svc.messages->Show("Remove Group: " + record.Name + "\nAre you sure ? ", "Remove Group",
                              ui::MsgButtons::YesNo, ui::MsgIcon::None, ui::MsgDefault::Second);
  // The list may have been locked while the question stood (the auto-lock ticks inside message boxes).
  if (answer != ui::MsgResult::Yes || RefuseIfLocked(app_, LockRule::List)) {
    Cancel = 1;
    return;
  }
  // Empties the record so that a new group can take it. Without its handle FindGroup no longer
  // finds this window, and the cleared curve flag keeps a later group in this slot from being
  // taken as already computed. Params is left as it was.
  record.InUse = kFalse;
  record.WindowHandle = kNoGroupWindow;
  record.Name.clear();
  record.Member.fill(kFalse);
  groups.GroupCurvesComputed[static_cast<std::size_t>(g)] = kFalse;
}

void FrmGroup::LabelRemove_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g)) return;
  app_.svc.forms->ShowModal(windows_.RemoveMembersDialog());
}

void FrmGroup::LabelAddToGroup_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g)) return;
  app_.svc.forms->ShowModal(windows_.AddMembersDialog());
  // ShowModal returns once the dialog has closed, so the new members' rows are placed and the
  // window resized here.
  windows_.ArrangeGroupWindow(app_.groupEditor.ActiveGroup);
}

void FrmGroup::LabelSetting_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g)) return;
  // Both values must be set before the dialog opens, as they tell it to rename this group instead
  // of creating one.
  app_.shell.DialogAction = 1;
  app_.groupEditor.SettingsGroup = static_cast<std::int16_t>(g);
  app_.svc.forms->ShowModal(windows_.AddGroupDialog());
}

void FrmGroup::LabelConnect_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g) || !HasMembers(g)) return;
  ListFlags& flags = app_.listFlags;
  // The list counts as busy and its polling rests for as long as the dialog stands open, not just
  // during the transfers. ConnectingGroup must be set before ShowModal, since the dialog reads it
  // while loading.
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  app_.groupEditor.ConnectingGroup = static_cast<std::int16_t>(g);
  app_.svc.forms->ShowModal(windows_.ConnectDialog());
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
}

void FrmGroup::LabelDisconnect_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g) || !HasMembers(g)) return;
  if (app_.svc.messages->Show("Are you sure?", "Disconnect All", ui::MsgButtons::YesNo, ui::MsgIcon::None) !=
      ui::MsgResult::Yes)
    return;
  if (RefuseIfLocked(app_, LockRule::List)) return;  // locked while the question stood
  ListFlags& flags = app_.listFlags;
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  LabelDisconnect.SetMousePointer(ui::vbArrowHourglass);
  flags.EditorBusy = kTrue;
  {
    // The report lives in this inner block, so it ends before the busy flags, the polling and the
    // mouse pointer are put back.
    StrictFailureReport report(app_);
    ModRxTx rxtx(app_);
    ModIdList rows(app_);
    const GroupRecord& record = app_.groups.Groups[static_cast<std::size_t>(g)];
    for (std::int16_t dev = 1; dev <= kMaxDevice; ++dev) {
      DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
      if (record.Member[static_cast<std::size_t>(dev)] != kTrue || entry.Connected != kTrue) continue;
      // A logout that is not answered does not stop the disconnect; the member goes off-line anyway.
      rxtx.SendCommandStrict(dev, CmdLogout, args::None());
      // The logout needs the connection, so the link is closed after it. TcpLink may be null, and
      // a member without an open connection is still marked off-line below.
      if (app_.TcpLink && app_.TcpLink->IsConnected(dev)) app_.TcpLink->Disconnect(dev);
      // Cleared before the row and the group windows are refreshed, so that they show the new
      // state; refreshing inside the loop lets the display follow member by member.
      entry.Connected = kFalse;
      rows.ShowDeviceOnlineState(dev);
      windows_.RefreshGroupOnlineLabels();
    }
  }
  flags.EditorBusy = kFalse;
  LabelDisconnect.SetMousePointer(ui::vbCustom);
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
}

void FrmGroup::LabelSyncGrp_Click() {
  const int g = FindGroup();
  if (g < 0 || LockRefuses() || EditorOpenOn(g)) return;
  ui::MessageBoxService& messages = *app_.svc.messages;
  constexpr const char* kTitle = "Synchronize all devices";
  if (!HasMembers(g)) {
    messages.Show("Empty Group", kTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  if (messages.Show("Synchronize all devices with the Group's parameters,\nare you sure?", kTitle,
                    ui::MsgButtons::YesNo, ui::MsgIcon::None) != ui::MsgResult::Yes)
    return;
  if (RefuseIfLocked(app_, LockRule::List)) return;  // locked while the question stood
  LabelSyncGrp.SetMousePointer(ui::vbArrowHourglass);
  {
    StrictFailureReport report(app_);
    ModGroupSenders senders(app_);
    // Every device number is passed on without a membership test, unlike in the disconnect loop,
    // so choosing the members is left to SyncGroupToDevice.
    for (int dev = 1; dev <= kMaxDevice; ++dev) senders.SyncGroupToDevice(g, dev);
  }
  // Members that failed during the run may have gone off-line, so the status labels are brought up
  // to date once at the end.
  windows_.RefreshGroupOnlineLabels();
  LabelSyncGrp.SetMousePointer(ui::vbCustom);
}

// Sets standby (1) or power on (0) for the members and then in the group's own parameters. Unlike
// the other commands it is allowed while the group editor is open, which is why it also updates
// the editor's picture.
void FrmGroup::SetAllStandby(std::uint8_t standby) {
  const int g = FindGroup();
  if (g < 0 || LockRefuses()) return;
  ListFlags& flags = app_.listFlags;
  flags.ListBusy = kTrue;
  if (!HasMembers(g)) {
    // ListBusy is already raised at this point, so the early return has to release it.
    flags.ListBusy = kFalse;
    return;
  }
  GroupRecord& record = app_.groups.Groups[static_cast<std::size_t>(g)];
  {
    StrictFailureReport report(app_);
    ModIdList rows(app_);
    for (std::int16_t dev = 1; dev <= kMaxDevice; ++dev) {
      if (record.Member[static_cast<std::size_t>(dev)] == kTrue) rows.PutStandby(dev, standby);
    }
  }
  record.Params.Standby() = standby;
  GroupEditorControls* editor = app_.views.GroupEditor;
  // The editor may be showing another group, so a non-null pointer is not enough: this group's
  // record must also say that its editor is open.
  if (editor != nullptr && EditorOpenOn(g))
    editor->ImageStandBy.SetPicture(SwitchOn(standby) ? editor->ImgStandbyOn.Picture()
                                                      : editor->ImgStandbyOff.Picture());
  flags.ListBusy = kFalse;
}

void FrmGroup::LabelAllStandbyOFF_Click() { SetAllStandby(0); }
void FrmGroup::LabelAllStandbyON_Click() { SetAllStandby(1); }
