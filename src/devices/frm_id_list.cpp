/*
 * Builds the device list window and carries out its commands: a strip of ten command cells above a
 * scrolling table in which a row's index is its device number. Build creates the controls and
 * wires their events, SetHooks lets the rest of the program reach the window through app_.views,
 * and Form_Load fills the rows from app_.list. Connecting, disconnecting, switching standby,
 * adding, removing and searching first ask whether the list is locked. The work that follows is
 * mostly bracketed by ListBusy and ListPollSuspended in app_.listFlags, and an exit taken after
 * raising them has to lower them again. The modal dialogs get their orders through those flags and
 * leave their results in them or in app_.list.
 */
#include "devices/frm_id_list.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/init_config.h"
#include "common/tables.h"
#include "devices/mod_id_list.h"
#include "devices/search_rules.h"
#include "engine/engine_standby.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"
#include "shell/editor_opening.h"
#include "shell/group_windows.h"
#include "ui/form_runner.h"
#include "ui/text.h"

namespace {

constexpr int kColumnIp = 0;
constexpr int kAddressMargin = 90;  // the addresses keep off the window's left edge
constexpr int kColumnName = 1500;
constexpr int kColumnStatus = 3000;
constexpr int kColumnStandby = 3795;
constexpr int kColumnTemp = 4575;
constexpr int kTempWidth = 315;
// The lock column starts where the four temperature columns end: 4575 + 4 * 315 = 5835, which
// makes a row 6435 wide. Changing kTempWidth therefore moves the lock column and the scroll bar
// with it.
constexpr int kColumnLock = kColumnTemp + 4 * kTempWidth;
constexpr int kRowWidth = kColumnLock + 600;
constexpr int kTableTop = 480;
constexpr int kViewportTop = kTableTop + FrmIdList::kRowHeight + 15;
constexpr int kCommandSize = 315;
constexpr int kResultsConsidered = 33;  // search results 0..32 reach the list

// A transparent label: the picture below it shows through.
void MakeTransparent(ui::Label& label) { label.SetBackStyle(0); }

// The position is relative to the container, so a cell moves with its row's frame, and being
// transparent it shows that frame's background colour.
void MakeCell(ui::Label& label, ui::Control* container, int left, int width, const std::string& caption) {
  label.Place(container, left, 0, width, FrmIdList::kRowHeight);
  label.SetCaption(caption);
  MakeTransparent(label);
  label.SetForeColor(FrmIdList::kTextColor);
}

}  // namespace

// The four dialogs are members, so one instance of each serves for the window's whole life. Build
// has to run before SetHooks, because the hooks index control arrays that Build fills.
FrmIdList::FrmIdList(App& app)
    : ui::Form("FrmIdList", app.svc),
      app_(app),
      connectDialog_(app),
      searchDialog_(app),
      addDialog_(app),
      removeDialog_(app) {
  Build();
  SetHooks();
}

FrmIdList::~FrmIdList() { ClearHooks(); }

// Any i outside 1..3 ends up at the fourth temperature, so the range has to be checked by the
// caller, as the two temperature hooks do.
ui::Label& FrmIdList::LabelTemp(int i, int dev) {
  switch (i) {
    case 1:
      return LabelTemp1[dev];
    case 2:
      return LabelTemp2[dev];
    case 3:
      return LabelTemp3[dev];
    default:
      return LabelTemp4[dev];
  }
}

// Order matters inside: a container is placed before the cells put into it, and the events are
// wired once the rows exist.
void FrmIdList::Build() {
  SetCaption("Device List");
  SetMdiChild(true);
  SetBorderStyle(0);
  SetControlBox(false);
  SetClientSize(kClientWidth, kClientHeight);
  SetBackColor(kBackColor);

  // Hidden picture holders.
  const std::pair<ui::Image*, const char*> holders[] = {
      {&ImgLocked, list_pictures::kLocked},         {&Imglock, list_pictures::kUnlocked},
      {&ImgAutoLockOn, list_pictures::kAutoLockOn}, {&ImgAutoLockOff, list_pictures::kAutoLockOff},
      {&ImageStandByON, list_pictures::kStandbyOn}, {&ImageStandByOFF, list_pictures::kStandbyOff},
      {&ImageLocked, list_pictures::kLocked},       {&ImageUnLocked, list_pictures::kUnlocked}};
  // These images are never seen themselves. Form_Load and the lock hooks copy their Picture() onto
  // the visible images, so showing a new state is only a change of picture.
  for (const auto& [image, picture] : holders) {
    image->SetPicture(picture);
    image->SetVisible(false);
    image->Place(nullptr, 0, 0, kCommandSize, kCommandSize);
  }

  // The top strip: the title, then the ten command cells over their pictures.
  LabelMoveFrm.Place(nullptr, 0, 0, kClientWidth, kStripHeight);
  MakeTransparent(LabelMoveFrm);
  LabelTitleBar.Place(nullptr, 90, 90, 1400, 255);
  LabelTitleBar.SetCaption("Device List");
  MakeTransparent(LabelTitleBar);
  LabelTitleBar.SetForeColor(kTextColor);
  LabelTitleBar.SetFont({"MS Sans Serif", 9.75f, true});

  // A cell shows its own picture: the lock-all and auto-lock state, the standby lamps of the rows, or a
  // button with the command's sign centred on it (a caption would sit at the top of the cell).
  struct Command {
    ui::Label* label;
    const char* tip;
    const char* picture;
  };
  // The position in this table is the k of the loop below: it sets the place on the strip and the
  // index in ImageCommand. The first two rows must stay first, as they carry no picture and are
  // matched by number there.
  const Command commands[] = {
      {&LabelAutoLock, "Set Auto Lock", nullptr},
      {&LabelLockAll, "Set all device(s) Locked", nullptr},
      {&LabelUlockAll, "Set all device(s) Unlocked", list_pictures::kUnlockAll},
      {&LabelAllStandbyOFF, "Set all device(s) in Power ON", list_pictures::kStandbyOff},
      {&LabelAllStandbyON, "Set all device(s) in Standby", list_pictures::kStandbyOn},
      {&LabelConnect, "Connect all device(s)", list_pictures::kConnectAll},
      {&LabelDisconnect, "Disconnect all device(s)", list_pictures::kDisconnectAll},
      {&LabelAddDevice, "Add device", list_pictures::kAdd},
      {&LabelRemove, "Remove device", list_pictures::kRemove},
      {&LabelSearchDev, "Search device(s)", list_pictures::kSearch}};
  // Cells stand 510 apart and are 315 wide, leaving a gap of 195: the first is at 1620, the tenth
  // at 1620 + 9 * 510 = 6210.
  int left = 1620;
  for (int k = 0; k < 10; ++k) {
    ui::Image* picture = nullptr;
    // Auto-lock and lock-all use images of their own because their pictures change with the state;
    // Form_Load gives them the first one. The other eight get a fixed picture in ImageCommand,
    // whose indexes therefore run from 2 to 9.
    if (k == 0) {
      picture = &ImageAutoLock;
    } else if (k == 1) {
      picture = &ImageLockAll;
    } else {
      picture = &ImageCommand.Add(k);
      picture->SetPicture(commands[k].picture);
    }
    picture->Place(nullptr, left, 60, kCommandSize, kCommandSize);
    picture->SetStretch(true);
    ui::Label& label = *commands[k].label;
    label.Place(nullptr, left, 60, kCommandSize, kCommandSize);
    label.SetToolTipText(commands[k].tip);
    MakeTransparent(label);
    label.SetMousePointer(ui::vbCustom);
    label.SetMouseIcon(list_pictures::kPointer);
    label.ZOrder(0);  // over its picture
    left += 510;
  }
  // The drag area spans the whole strip, so it goes to the back; in front it would take the mouse
  // from the command cells.
  LabelMoveFrm.ZOrder(1);

  // The column-title row.
  ui::Frame& titles = FrameTab.Add(0, nullptr, 0, kTableTop, kRowWidth, kRowHeight);
  // The title row takes index 0 in the arrays it shares with the device rows. That keeps index and
  // device number equal, and it is why the row handlers turn away an Index below 1.
  titles.SetBorderStyle(0);
  titles.SetBackColor(kBackColor);
  MakeCell(LabelIp.Add(0), &titles, kColumnIp, 1500, "IP");
  MakeCell(LabelType.Add(0), &titles, kColumnName, 1500, "NAME");
  MakeCell(LabelStatus.Add(0), &titles, kColumnStatus, 795, "STATUS");
  MakeCell(LabelTitle.Add(0), &titles, kColumnStandby, kColumnTemp - kColumnStandby, "STANDBY");
  MakeCell(LabelTitle.Add(1), &titles, kColumnTemp, 4 * kTempWidth, "TEMP 'C");
  MakeCell(LabelTitle.Add(2), &titles, kColumnLock, 600, "LOCK");
  for (ui::Label* title : {&LabelIp[0], &LabelType[0], &LabelStatus[0], &LabelTitle[0], &LabelTitle[1], &LabelTitle[2]})
    title->SetAlignment(ui::vbCenter);
  ui::Label& titleArea = LabelDev.Add(0);  // the title row's double-click area does nothing
  titleArea.Place(&titles, 0, 0, kColumnStatus, kRowHeight);
  MakeTransparent(titleArea);

  // The viewport, the moving frame with the 100 rows, the scroll bar.
  FrameListFix.Place(nullptr, 0, kViewportTop, kRowWidth, kViewportHeight);
  FrameListFix.SetBorderStyle(0);
  FrameListFix.SetBackColor(kBackColor);
  // The frame with the rows is a child of the fixed viewport, which shows only the part lying
  // inside it. Scrolling moves this one frame and leaves the rows' own positions alone.
  FrameListMobile.Place(&FrameListFix, 0, 0, kRowWidth, 100 * kRowHeight);
  FrameListMobile.SetBorderStyle(0);
  FrameListMobile.SetBackColor(kBackColor);
  VScrollList.Place(nullptr, kRowWidth + 45, kViewportTop, 255, kViewportHeight);
  VScrollList.SetMin(0);
  VScrollList.SetMax(kScrollMax);
  // One step of the bar is one row, since ScrollList multiplies the value by the row height; a
  // large step is 8 rows.
  VScrollList.SetSmallChange(1);
  VScrollList.SetLargeChange(8);

  for (int k = 1; k <= kMaxDevice; ++k) {
    // Device 1 starts at the top of the moving frame and device 100 at 99 row heights.
    ui::Frame& row = FrameTab.Add(k, &FrameListMobile, 0, (k - 1) * kRowHeight, kRowWidth, kRowHeight);
    row.SetBorderStyle(0);
    row.SetBackColor(kBackColor);
    MakeCell(LabelIp.Add(k), &row, kColumnIp + kAddressMargin, 1500 - kAddressMargin, "");
    MakeCell(LabelType.Add(k), &row, kColumnName, 1500, "");
    ui::Label& status = LabelStatus.Add(k);
    MakeCell(status, &row, kColumnStatus, 795, "");
    status.SetMousePointer(ui::vbCustom);
    status.SetMouseIcon(list_pictures::kPointer);
    ui::Image& standby = ImgStandby.Add(k, &row, kColumnStandby + 232, 15, 315, 210);
    standby.SetStretch(true);
    ui::ControlArray<ui::Label>* temps[] = {&LabelTemp1, &LabelTemp2, &LabelTemp3, &LabelTemp4};
    for (int i = 0; i < 4; ++i) {
      ui::Label& temp = temps[i]->Add(k);
      MakeCell(temp, &row, kColumnTemp + i * kTempWidth, kTempWidth, "");
      temp.SetAlignment(ui::vbCenter);
    }
    ui::Image& lock = ImageStatusLock.Add(k, &row, kColumnLock + 180, 15, 240, 210);
    lock.SetStretch(true);
    // This label covers the address and name columns, 0 to 3000, and ends where the status column
    // begins, so a double-click on the left opens the editor while a click on the status reaches
    // LabelStatus.
    ui::Label& dev = LabelDev.Add(k);
    dev.Place(&row, 0, 0, kColumnStatus, kRowHeight);
    MakeTransparent(dev);
    dev.SetMousePointer(ui::vbCustom);
    dev.SetMouseIcon(list_pictures::kPointer);
  }

  // Events.
  LabelMoveFrm.MouseDown = [this](int, int b, int s, float x, float y) { LabelMoveFrm_MouseDown(b, s, x, y); };
  LabelMoveFrm.MouseMove = [this](int, int b, int s, float x, float y) { LabelMoveFrm_MouseMove(b, s, x, y); };
  LabelMoveFrm.MouseUp = [this](int, int b, int s, float x, float y) { LabelMoveFrm_MouseUp(b, s, x, y); };
  // The title lies over the drag area and takes the mouse there: it drags the window the same way, with
  // the pointer taken in the drag area's coordinates.
  const auto onStrip = [this](float& x, float& y) {
    // With the title at 90, 90 and the drag area at 0, 0, a press at 10, 20 inside the title
    // becomes 100, 110. All three mouse events need the same shift, or the window would jump by
    // the offset when the drag starts.
    x += static_cast<float>(LabelTitleBar.Left() - LabelMoveFrm.Left());
    y += static_cast<float>(LabelTitleBar.Top() - LabelMoveFrm.Top());
  };
  LabelTitleBar.MouseDown = [this, onStrip](int, int b, int s, float x, float y) {
    onStrip(x, y);
    LabelMoveFrm_MouseDown(b, s, x, y);
  };
  LabelTitleBar.MouseMove = [this, onStrip](int, int b, int s, float x, float y) {
    onStrip(x, y);
    LabelMoveFrm_MouseMove(b, s, x, y);
  };
  LabelTitleBar.MouseUp = [this, onStrip](int, int b, int s, float x, float y) {
    onStrip(x, y);
    LabelMoveFrm_MouseUp(b, s, x, y);
  };
  // Change and Scroll both lead to ScrollList, so the rows follow the thumb during a drag as well
  // as after a finished step.
  VScrollList.Change = [this](int) { VScrollList_Change(); };
  VScrollList.Scroll = [this](int) { VScrollList_Scroll(); };
  LabelStatus.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelStatus_Click(i); }; });
  LabelDev.Wire([this](ui::Label& l) { l.DblClick = [this](int i) { LabelDev_DblClick(i); }; });
  ImgStandby.Wire([this](ui::Image& l) { l.Click = [this](int i) { ImgStandby_Click(i); }; });
  LabelAutoLock.Click = [this](int) { LabelAutoLock_Click(); };
  LabelLockAll.Click = [this](int) { LabelLockAll_Click(); };
  LabelUlockAll.Click = [this](int) { LabelUlockAll_Click(); };
  LabelAllStandbyOFF.Click = [this](int) { LabelAllStandbyOFF_Click(); };
  LabelAllStandbyON.Click = [this](int) { LabelAllStandbyON_Click(); };
  LabelConnect.Click = [this](int) { LabelConnect_Click(); };
  LabelDisconnect.Click = [this](int) { LabelDisconnect_Click(); };
  LabelAddDevice.Click = [this](int) { LabelAddDevice_Click(); };
  LabelRemove.Click = [this](int) { LabelRemove_Click(); };
  LabelSearchDev.Click = [this](int) { LabelSearchDev_Click(); };
}

// The lambdas hold a bare this, so they may be called only while the window lives. They take
// device numbers from outside: the caption and lock-picture setters ignore a number outside
// 1..kMaxDevice, and the caption getters answer an unusable one with an empty text.
void FrmIdList::SetHooks() {
  Views& v = app_.views;
  v.DeviceListWindow = this;
  v.SetListStatusCaption = [this](int dev, const std::string& caption) {
    if (dev >= 1 && dev <= kMaxDevice) LabelStatus[dev].SetCaption(caption);
  };
  v.GetDeviceListWindowPosition = [this](float& top, float& left) {
    top = static_cast<float>(Top());
    left = static_cast<float>(Left());
    return true;
  };
  v.BlankDeviceListRow = [this](int dev) { ModIdList(app_).ClearDeviceRow(static_cast<std::int16_t>(dev)); };
  v.ShowDeviceList = [this] { Show(ui::ShowMode::Modeless); };
  v.DeviceListBringToFront = [this] { ZOrder(0); };
  v.GetListTempCaption = [this](int dev, int i) -> std::string {
    if (dev < 1 || dev > kMaxDevice || i < 1 || i > 4) return {};
    return LabelTemp(i, dev).Caption();
  };
  v.SetListTempCaption = [this](int dev, int i, const std::string& caption) {
    if (dev >= 1 && dev <= kMaxDevice && i >= 1 && i <= 4) LabelTemp(i, dev).SetCaption(caption);
  };
  v.ShowListLockedPicture = [this] { ImageLockAll.SetPicture(ImgLocked.Picture()); };
  v.ShowListLockPicture = [this](int dev, bool locked) {
    if (dev >= 1 && dev <= kMaxDevice)
      ImageStatusLock[dev].SetPicture(locked ? ImageLocked.Picture() : ImageUnLocked.Picture());
  };
  v.ListLockAll = [this] { LabelLockAll_Click(); };
  v.ShowDeviceRow = [this](int dev) { ModIdList(app_).ShowDeviceRow(static_cast<std::int16_t>(dev)); };
  v.ShowListStandbyState = [this](int dev) { ModIdList(app_).ShowStandbyState(static_cast<std::int16_t>(dev)); };
  // Unlike the temperature getter, this one and the next two also accept 0, which is the title
  // row: device 0 gives "IP" here.
  v.GetListIpCaption = [this](int dev) -> std::string {
    return dev >= 0 && dev <= kMaxDevice ? LabelIp[dev].Caption() : std::string();
  };
  v.GetListTypeCaption = [this](int dev) -> std::string {
    return dev >= 0 && dev <= kMaxDevice ? LabelType[dev].Caption() : std::string();
  };
  v.GetListStatusCaption = [this](int dev) -> std::string {
    return dev >= 0 && dev <= kMaxDevice ? LabelStatus[dev].Caption() : std::string();
  };
  // The hook takes top before left, while Move wants left first, so the two are swapped here.
  v.PlaceDeviceList = [this](float top, float left) {
    Move(static_cast<int>(left), static_cast<int>(top));
  };
}

void FrmIdList::ClearHooks() {
  Views& v = app_.views;
  // If another window has registered itself since, the hooks belong to that one and must be left
  // alone.
  if (v.DeviceListWindow != this) return;
  v.DeviceListWindow = nullptr;
  v.SetListStatusCaption = nullptr;
  v.GetDeviceListWindowPosition = nullptr;
  v.BlankDeviceListRow = nullptr;
  v.ShowDeviceList = nullptr;
  v.DeviceListBringToFront = nullptr;
  v.GetListTempCaption = nullptr;
  v.SetListTempCaption = nullptr;
  v.ShowListLockedPicture = nullptr;
  v.ListLockAll = nullptr;
  v.ShowDeviceRow = nullptr;
  v.ShowListStandbyState = nullptr;
  v.GetListIpCaption = nullptr;
  v.GetListTypeCaption = nullptr;
  v.GetListStatusCaption = nullptr;
  v.PlaceDeviceList = nullptr;
}

// The answer holds only for this moment. After a confirmation box or the search dialog the
// handlers ask again through RefuseIfLocked, because the lock can set in while those stand open.
bool FrmIdList::LockRefuses() const { return ListLocked(app_); }

bool FrmIdList::AnyDeviceListed() const {
  for (int k = 1; k <= kMaxDevice; ++k) {
    if (app_.list.DeviceList[k].Listed == kTrue) return true;
  }
  return false;
}

// Puts every row into its starting state. Listed devices begin off-line whatever their entry held,
// and slots that are not listed are cleared both in the data and on the screen.
void FrmIdList::Form_Load() {
  ListFlags& flags = app_.listFlags;
  flags.ListBusy = kFalse;
  for (int k = 1; k <= kMaxDevice; ++k) {
    for (ui::Label* label : {&LabelIp[k], &LabelType[k], &LabelStatus[k], &LabelTemp1[k], &LabelTemp2[k],
                             &LabelTemp3[k], &LabelTemp4[k]})
      label->SetForeColor(kTextColor);
  }
  const PcConfigRecord& pc = app_.shell.PcConfig;
  ImageLockAll.SetPicture(pc.LockAllActive == kTrue ? ImgLocked.Picture() : Imglock.Picture());
  ImageAutoLock.SetPicture(pc.AutoLockEnabled == kTrue ? ImgAutoLockOn.Picture() : ImgAutoLockOff.Picture());
  for (int k = 1; k <= kMaxDevice; ++k) app_.devices.CurvesComputed[k] = kFalse;

  ModIdList rows(app_);
  for (int k = 1; k <= kMaxDevice; ++k) {
    DeviceListEntry& entry = app_.list.DeviceList[k];
    const auto dev = static_cast<std::int16_t>(k);
    if (entry.Listed == kTrue) {
      entry.Connected = kFalse;
      entry.EditorOpen = kFalse;
      // The model code and the display name are also kept outside the list entry under the same
      // index, so these copies have to be brought level before the row is shown.
      app_.devices.DeviceSettings[k].ModelCode = entry.ModelCode;
      app_.list.DisplayNames[k] = entry.DisplayName;
      rows.ShowDeviceRow(dev);
    } else {
      ClearDeviceListEntry(app_.list, k);
      rows.ClearDeviceRow(dev);
    }
  }
  rows.LayoutDeviceList();

  // The group windows of the workspace.
  ReopenGroupWindows(app_, true);

  ReadInitConfig(app_.shell, app_.init.InitConfig);
  Move(static_cast<int>(app_.groups.DeviceListWindowLeft), static_cast<int>(app_.groups.DeviceListWindowTop));
}

// Cancel is left as it came, so this window does not object to being closed.
void FrmIdList::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}

// The start point is kept in the drag area's own coordinates, which travel with the window.
// LabelMoveFrm_MouseMove relies on that.
void FrmIdList::LabelMoveFrm_MouseDown(int /*Button*/, int /*Shift*/, float X, float Y) {
  dragging_ = true;
  app_.listFlags.DragStartX = X;
  app_.listFlags.DragStartY = Y;
}

void FrmIdList::LabelMoveFrm_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
  if (!dragging_) return;
  // Only the distance from the start point is added. Pressed at 100 and now at 130, the window
  // goes 30 to the right, which brings the pointer back to 100 over the strip, so the start point
  // needs no update during the drag.
  Move(Left() + static_cast<int>(X - app_.listFlags.DragStartX), Top() + static_cast<int>(Y - app_.listFlags.DragStartY));
}

void FrmIdList::LabelMoveFrm_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) { dragging_ = false; }

void FrmIdList::VScrollList_Change() { ScrollList(); }
void FrmIdList::VScrollList_Scroll() { ScrollList(); }

// At value 3 the frame's top is minus three row heights, which brings the fourth row to the top of
// the viewport.
void FrmIdList::ScrollList() { FrameListMobile.SetTop(-kRowHeight * VScrollList.Value()); }

// The caller sets ConnectOneMode first, and for a single device ConnectTargetDevice too. ShowModal
// returns when the dialog has closed, and only then are the flags read to open the editor.
// EditorNeedsReload is cleared before, so an earlier request cannot count, and again after, so
// this one is not used twice.
void FrmIdList::RunConnectDialog() {
  ListFlags& flags = app_.listFlags;
  flags.EditorNeedsReload = kFalse;
  app_.svc.forms->ShowModal(connectDialog_);
  EditorOpening(app_).OpenDeviceEditor(flags.ConnectTargetDevice, flags.EditorNeedsReload);
  flags.EditorNeedsReload = kFalse;
}

// One click serves both ways: an off-line device goes through the connect dialog, an on-line one
// is disconnected after a question.
void FrmIdList::LabelStatus_Click(int Index) {
  if (LockRefuses() || Index < 1 || Index > kMaxDevice) return;
  ListFlags& flags = app_.listFlags;
  const DeviceListEntry& entry = app_.list.DeviceList[Index];
  if (entry.Connected != kTrue) {
    flags.ListBusy = kTrue;
    flags.ListPollSuspended = kTrue;
    flags.ConnectOneMode = kTrue;
    flags.ConnectTargetDevice = static_cast<std::int16_t>(Index);
    // A USB device needs no network, so only the other link kinds are held back when the PC has no
    // address.
    if (entry.LinkKind != kLinkUsb) {
      if (app_.TcpLink) {
        localAddresses_ = app_.TcpLink->GetLocalAddresses();
      } else if (app_.svc.network != nullptr) {
        localAddresses_ = app_.svc.network->LocalIPv4Addresses();
      } else {
        // The addresses are a member and survive from the last click; without clearing them, old
        // ones would pass the test below.
        localAddresses_.clear();
      }
      // No address at all counts as no network, like the loopback address alone.
      if (localAddresses_.empty() || localAddresses_[0] == "127.0.0.1") {
        // Both flags are already raised here, so this early exit lowers them itself; otherwise the
        // list would stay marked as busy with its polling suspended.
        app_.svc.messages->Show("LAN or WLAN not found", "Connect", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        flags.ListPollSuspended = kFalse;
        flags.ListBusy = kFalse;
        return;
      }
    }
    RunConnectDialog();
    flags.ListPollSuspended = kFalse;
    flags.ListBusy = kFalse;
    return;
  }

  const ui::MsgResult answer =
      app_.svc.messages->Show("Disconnect Device: " + entry.Address + ",\nare you sure?", "Disconnect",
                              ui::MsgButtons::YesNo, ui::MsgIcon::None);
  // The list may have locked meanwhile.
  if (answer != ui::MsgResult::Yes || RefuseIfLocked(app_, LockRule::List)) return;
  // The flags go up only after the answer and the second lock check, so the return above has
  // nothing to undo.
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  DisconnectDevice(Index);
  ModIdList(app_).ShowDeviceOnlineState(static_cast<std::int16_t>(Index));
  if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
}

// Ends the device's session and marks it off-line, without asking and without touching the screen:
// callers confirm first, then refresh the row and the group labels. The logout goes out before the
// link is closed because it travels over that link. Its result is not looked at, so a device that
// no longer answers still ends up off-line.
void FrmIdList::DisconnectDevice(int dev) {
  DeviceListEntry& entry = app_.list.DeviceList[dev];
  ModRxTx rxtx(app_);
  const auto d = static_cast<std::int16_t>(dev);
  if (entry.LinkKind != kLinkUsb) {
    rxtx.SendCommandStrict(d, CmdLogout, args::None());
    if (app_.TcpLink && app_.TcpLink->IsConnected(dev)) app_.TcpLink->Disconnect(dev);
  } else if (app_.SerialLink && app_.SerialLink->IsOpen()) {
    // The serial link is closed without a device number, unlike the TCP link, which drops only
    // this device's connection.
    rxtx.SendCommandStrict(d, CmdLogout, args::None());
    app_.SerialLink->Close();
  }
  entry.Connected = kFalse;
}

void FrmIdList::LabelDev_DblClick(int Index) {
  if (Index < 1 || Index > kMaxDevice || app_.list.DeviceList[Index].Listed != kTrue) return;
  // An unknown model is turned away before the group editor is closed and before the flags are
  // raised, so a refusal changes nothing here.
  if (EditorOpening(app_).RefuseUnknownModel(static_cast<std::int16_t>(Index))) return;
  if (app_.views.CloseGroupEditorIfOpen) app_.views.CloseGroupEditorIfOpen();
  ListFlags& flags = app_.listFlags;
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  // The label has a pointer of its own that would hide the form's, so both get the hourglass, and
  // afterwards each goes back to its own: the form to the default, the label to the custom one.
  LabelDev[Index].SetMousePointer(ui::vbArrowHourglass);
  SetMousePointer(ui::vbArrowHourglass);
  EditorOpening(app_).OpenFromRow(static_cast<std::int16_t>(Index));
  SetMousePointer(ui::vbDefault);
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
  LabelDev[Index].SetMousePointer(ui::vbCustom);
}

void FrmIdList::ImgStandby_Click(int Index) {
  if (LockRefuses() || Index < 1 || Index > kMaxDevice) return;
  ListFlags& flags = app_.listFlags;
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  // Besides the list's lock each device has its own, and a locked device is passed over without a
  // message. The flags are lowered either way.
  if (!DeviceLocked(app_.devices.DeviceHeaders[Index])) {
    DeviceListEntry& entry = app_.list.DeviceList[Index];
    // The same toggle as the editor's standby button: any non-zero byte shows on and goes to 0.
    entry.Standby = ToggledSwitch(entry.Standby);
    // The call carries only the device number, so the new state has to be in the list entry before
    // it.
    ModIdList(app_).SendDeviceStandby(static_cast<std::int16_t>(Index));
  }
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
}

namespace {

// Every listed, unlocked device whose standby is not `to` yet goes to `to`.
void SetAllStandby(App& app, std::uint8_t to) {
  ListFlags& flags = app.listFlags;
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  ModIdList rows(app);
  for (int d = 1; d <= kMaxDevice; ++d) {
    // Only Listed is tested here; the device's lock and its present state are not, and the wanted
    // value is handed on to PutStandby.
    if (app.list.DeviceList[d].Listed == kTrue) rows.PutStandby(static_cast<std::int16_t>(d), to);
  }
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
}

}  // namespace

void FrmIdList::LabelAllStandbyOFF_Click() {
  // Standby off means power on, hence 0 for the cell whose tip reads "Power ON" and 1 for the
  // other one.
  if (!LockRefuses()) SetAllStandby(app_, 0);
}

void FrmIdList::LabelAllStandbyON_Click() {
  if (!LockRefuses()) SetAllStandby(app_, 1);
}

void FrmIdList::LabelConnect_Click() {
  if (LockRefuses() || !AnyDeviceListed()) return;
  ListFlags& flags = app_.listFlags;
  flags.ListPollSuspended = kTrue;
  flags.ListBusy = kTrue;
  // kFalse asks the dialog for all listed devices; LabelStatus_Click sets kTrue for a single one.
  flags.ConnectOneMode = kFalse;
  RunConnectDialog();
  flags.ListBusy = kFalse;
  flags.ListPollSuspended = kFalse;
}

void FrmIdList::LabelDisconnect_Click() {
  if (LockRefuses() || !AnyDeviceListed()) return;
  // No is the default: Enter alone keeps the devices on-line.
  const ui::MsgResult answer = app_.svc.messages->Show("Disconnect all Device(s),\nare you sure?", "Disconnect",
                                                       ui::MsgButtons::YesNo, ui::MsgIcon::None,
                                                       ui::MsgDefault::Second);
  // The list may have locked meanwhile.
  if (answer != ui::MsgResult::Yes || RefuseIfLocked(app_, LockRule::List)) return;
  ListFlags& flags = app_.listFlags;
  flags.ListBusy = kTrue;
  flags.ListPollSuspended = kTrue;
  ModIdList rows(app_);
  for (int d = 1; d <= kMaxDevice; ++d) {
    const DeviceListEntry& entry = app_.list.DeviceList[d];
    // Devices already off-line are skipped, so they get no logout and their rows are not redrawn.
    if (entry.Listed != kTrue || entry.Connected != kTrue) continue;
    DisconnectDevice(d);
    rows.ShowDeviceOnlineState(static_cast<std::int16_t>(d));
  }
  // The group labels are refreshed once after the loop, which is why DisconnectDevice leaves that
  // to its callers.
  if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
  flags.ListPollSuspended = kFalse;
  flags.ListBusy = kFalse;
}

void FrmIdList::LabelAddDevice_Click() {
  if (LockRefuses()) return;
  ListFlags& flags = app_.listFlags;
  flags.ListPollSuspended = kTrue;
  // The dialog finds the number for the new device in this flag. Zero means that no number is
  // free, and then the dialog is not opened at all.
  flags.NewDeviceNumber = static_cast<std::int16_t>(devices::FirstFreeDeviceNumber(app_.list));
  if (flags.NewDeviceNumber != 0) {
    app_.svc.forms->ShowModal(addDialog_);
    // The layout is redone whether or not a device was added, as the dialog's result is not asked
    // for.
    ModIdList(app_).LayoutDeviceList();
  } else {
    app_.svc.messages->Show("Max added device is 100", "Add Device", ui::MsgButtons::OK, ui::MsgIcon::Information);
  }
  flags.ListPollSuspended = kFalse;
}

void FrmIdList::LabelRemove_Click() {
  if (LockRefuses()) return;
  app_.svc.forms->ShowModal(removeDialog_);
}

void FrmIdList::LabelSearchDev_Click() {
  if (LockRefuses()) return;
  ListFlags& flags = app_.listFlags;
  flags.ListPollSuspended = kTrue;
  flags.ListBusy = kTrue;
  app_.svc.forms->ShowModal(searchDialog_);
  // ListBusy ends with the dialog, but polling stays suspended until the results are merged,
  // because the merge still writes to the list. Both exits below lower that flag.
  flags.ListBusy = kFalse;
  // The results join the list only while it is unlocked (it may have locked while the dialog stood open).
  if (RefuseIfLocked(app_, LockRule::List)) {
    flags.ListPollSuspended = kFalse;
    return;
  }
  if (MergeSearchResults() == 0) {
    app_.svc.messages->Show("No new Device(s) found", "Search Device", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
  flags.ListPollSuspended = kFalse;
}

// Turns the search results into off-line list entries and returns how many rows were added.
// Results that are not marked as listed, or are already known, are passed over.
int FrmIdList::MergeSearchResults() {
  ModIdList rows(app_);
  DeviceMemory memory(app_);
  int added = 0;
  for (int r = 0; r < kResultsConsidered; ++r) {
    const DeviceListEntry result = app_.list.DeviceListBuffer[r];
    // The comparison uses the list as it stands now, including rows added earlier in this loop.
    if (result.Listed != kTrue || devices::IsKnownSearchResult(app_.list, result)) continue;
    // Asked again for each result, because setting Listed below takes the number away from the
    // next one.
    const int k = devices::FirstFreeDeviceNumber(app_.list);
    if (k == 0) continue;  // the list is full: the result is dropped
    DeviceListEntry& entry = app_.list.DeviceList[k];
    entry.DeviceNumber = static_cast<std::int16_t>(k);
    entry.Address = result.Address;
    entry.ModelCode = result.ModelCode;
    entry.LinkKind = result.LinkKind;
    entry.Listed = kTrue;
    entry.Connected = kFalse;
    entry.EditorOpen = kFalse;
    app_.devices.DeviceSettings[k].ModelCode = result.ModelCode;
    // A new device is shown under its model's name until it gets another. Both copies must agree:
    // FrmEditName looks for the DisplayNames text in the editor's caption and replaces it with the
    // entry's name.
    app_.list.DisplayNames[k] = std::string(ModelNameOf(result.ModelCode));
    entry.DisplayName = app_.list.DisplayNames[k];
    // Nothing has been read from the device yet, so the PC's copy starts from the default image.
    // The call gets only the number, so the entry and the model code are filled in before it.
    memory.LoadDefaultImage(static_cast<std::int16_t>(k));
    rows.ShowDeviceRow(static_cast<std::int16_t>(k));
    rows.LayoutDeviceList();
    ++added;
  }
  return added;
}
