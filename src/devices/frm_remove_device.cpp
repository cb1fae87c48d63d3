/*
 * Offers the listed devices that are not in use and takes the ticked ones off the device list. The
 * constructor builds one row per device number; each load then decides in RemoveCandidate who is
 * offered, fills those rows from the list window and lets Layout pack them together and size the
 * dialog. The Remove button looks at the lock, needs at least one tick, asks, looks at the lock
 * again and only then clears the entries through ModIdList.
 */
#include "devices/frm_remove_device.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"

namespace {

constexpr int kListWidth = 5465;
constexpr int kHeaderWidth = 5670 - 60;  // the dialog's narrowest width less the left margin
constexpr int kListTop = 360;
constexpr int kButtonsHeight = 495;
// Beyond the list frame's width of 5465, so a row moved here is cut off from view.
constexpr int kOutOfViewLeft = 5660;
constexpr int kNoticeWidth = 5655;
constexpr int kNoticeHeight = 1545;

}  // namespace

FrmRemoveDevice::FrmRemoveDevice(App& app) : ui::Form("FrmRemoveDevice", app.svc), app_(app) {
  SetCaption("Remove Device(s)");
  SetBorderStyle(3);
  // The header reaches to the dialog's right edge, past the rows, so that "REMOVE" shows whole.
  FrameHeader.Place(nullptr, 60, 60, kHeaderWidth, kRowHeight);
  FrameHeader.SetBorderStyle(0);
  LabelIp.Add(0, &FrameHeader, 0, 0, 1500, kRowHeight).SetCaption("IP");
  LabelType.Add(0, &FrameHeader, 1500, 0, 1500, kRowHeight).SetCaption("NAME");
  LabelStatus.Add(0, &FrameHeader, 3000, 0, 900, kRowHeight).SetCaption("STATUS");
  LabelPreset.Add(0, &FrameHeader, 3900, 0, 900, kRowHeight).SetCaption("STANDBY");
  LabelPreset.Add(1, &FrameHeader, 4800, 0, kHeaderWidth - 4800, kRowHeight).SetCaption("REMOVE");

  FrameListFix.Place(nullptr, 60, kListTop, kListWidth, kRowHeight);
  FrameListFix.SetBorderStyle(0);
  FrameListMobile.Place(&FrameListFix, 0, 0, kListWidth, kRowHeight);
  FrameListMobile.SetBorderStyle(0);
  VScrollList.Place(nullptr, 60 + kListWidth, kListTop, 255, kRowHeight);
  VScrollList.SetVisible(false);
  // Rows exist for all device numbers from the start; Form_Load and Layout only refill and move
  // them.
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    ui::Frame& row = FrameTab.Add(dev, &FrameListMobile, 0, (dev - 1) * kRowHeight, kListWidth, kRowHeight);
    row.SetBorderStyle(0);
    LabelIp.Add(dev, &row, 0, 0, 1500, kRowHeight);
    LabelType.Add(dev, &row, 1500, 0, 1500, kRowHeight);
    LabelStatus.Add(dev, &row, 3000, 0, 900, kRowHeight);
    ImgStandby.Add(dev, &row, 4200, 15, 195, 210);
    CheckAdd.Add(dev, &row, 5000, 0, 255, kRowHeight);
    // Covers the full width of the row without hiding it, so that a click does not have to hit the
    // small box to change the tick.
    ui::Label& area = LabelDev.Add(dev, &row, 0, 0, kListWidth, kRowHeight);
    area.SetBackStyle(0);
  }
  FrameInfo.Place(nullptr, 60, 60, 5400, 1000);
  FrameInfo.SetVisible(false);
  LabelInfo.Place(&FrameInfo, 120, 360, 5160, 300);
  LabelInfo.SetCaption("Can not remove device(s) !");
  LabelInfo.SetAlignment(ui::vbCenter);
  FrameButtons.Place(nullptr, 60, kListTop + kRowHeight + 100, kListWidth, kButtonsHeight);
  FrameButtons.SetBorderStyle(0);
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, &FrameButtons, 1080, 60, "Remove");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, &FrameButtons, 3120, 60, "Cancel");

  LabelDev.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelDev_Click(i); }; });
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter removes the ticked devices (after its question)
  VScrollList.Change = [this](int) { VScrollList_Change(); };
  VScrollList.Scroll = [this](int) { VScrollList_Scroll(); };
}

// A device can go only when nothing holds on to it: it needs an address, must be neither connected
// nor open in the editor, and must not belong to a group in use. Whether it is listed is tested
// separately by the callers.
bool FrmRemoveDevice::IsCandidate(int dev) const {
  const DeviceListEntry& entry = app_.list.DeviceList[dev];
  if (entry.Address.empty() || entry.Connected == kTrue || entry.EditorOpen == kTrue) return false;
  const FrmIdList* list = app_.views.DeviceListWindow;
  // Without a list window the address in the device list stands in for the caption.
  const std::string shown = list != nullptr ? list->LabelIp[dev].Caption() : entry.Address;
  for (int g = 0; g < kGroupCount; ++g) {
    const GroupRecord& group = app_.groups.Groups[g];
    if (group.InUse != kTrue) continue;
    for (int m = 1; m <= kMaxDevice; ++m) {
      if (group.Member[m] != kTrue) continue;
      const std::string member = app_.views.GetGroupMemberIpCaption ? app_.views.GetGroupMemberIpCaption(g, m)
                                                                    : app_.list.DeviceList[m].Address;
      // Members are compared by shown address, not by device number: if devices 3 and 7 show the
      // same address and a group holds 7, device 3 is not offered either.
      if (member == shown) return false;
    }
  }
  return true;
}

void FrmRemoveDevice::Form_Load() {
  const FrmIdList* list = app_.views.DeviceListWindow;
  int candidates = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    RemoveCandidate[dev] = ToBool16(IsCandidate(dev));
    const DeviceListEntry& entry = app_.list.DeviceList[dev];
    // Ticks from an earlier opening must not carry over, because the dialog object lives on
    // between openings.
    CheckAdd[dev].SetValue(0);
    ImgStandby[dev].SetWidth(195);
    ImgStandby[dev].SetStretch(false);
    // A listed device that is no candidate takes neither branch: its row keeps its old text, and
    // Layout moves it out of view.
    if (entry.Listed == kTrue && RemoveCandidate[dev] == kTrue) {
      ++candidates;
      LabelIp[dev].SetCaption(list != nullptr ? list->LabelIp[dev].Caption() : entry.Address);
      LabelType[dev].SetCaption(list != nullptr ? list->LabelType[dev].Caption() : entry.DisplayName);
      // A candidate is not connected, so the off-line caption fits when there is no list window to
      // copy from.
      LabelStatus[dev].SetCaption(list != nullptr ? list->LabelStatus[dev].Caption() : kOfflineStatusCaption);
      LabelStatus[dev].SetVisible(true);
      ImgStandby[dev].SetPicture(list != nullptr ? list->ImgStandby[dev].Picture() : std::string());
      ImgStandby[dev].SetVisible(true);
      CheckAdd[dev].SetVisible(true);
    } else if (entry.Listed != kTrue) {
      LabelIp[dev].SetCaption("");
      LabelType[dev].SetCaption("");
      LabelStatus[dev].SetCaption("");
      LabelStatus[dev].SetVisible(false);
      ImgStandby[dev].SetVisible(false);
      CheckAdd[dev].SetVisible(false);
    }
  }
  Layout(candidates);
}

// n is the number of offered rows and must agree with the test in the loop below, since the
// heights are worked out from it.
void FrmRemoveDevice::Layout(int n) {
  if (n == 0) {
    // With nothing to offer, the notice takes the place of header and list.
    for (int dev = 1; dev <= kMaxDevice; ++dev) FrameTab[dev].Move(kOutOfViewLeft, 30);
    FrameListFix.SetVisible(false);
    FrameHeader.SetVisible(false);
    FrameInfo.Move(60, 60);
    FrameInfo.SetVisible(true);
    FrameInfo.ZOrder(0);
    SetClientSize(kNoticeWidth, kNoticeHeight);
    // The buttons lie below the shrunken dialog, out of sight: it is closed from its title bar.
    FrameButtons.SetTop(kNoticeHeight);
    return;
  }
  FrameInfo.SetVisible(false);
  FrameHeader.SetVisible(true);
  FrameListFix.SetVisible(true);
  // Takes back the scroll position of an earlier opening.
  FrameListMobile.SetTop(0);
  // k counts only offered rows, so they close up without gaps: devices 2, 5 and 9 land at 0, 1 and
  // 2 row heights.
  int k = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const bool offered = app_.list.DeviceList[dev].Listed == kTrue && RemoveCandidate[dev] == kTrue;
    if (offered) {
      FrameTab[dev].Move(0, kRowHeight * k);
      ++k;
    } else {
      FrameTab[dev].Move(kOutOfViewLeft, kRowHeight * n);
    }
  }
  int clipHeight = n * kRowHeight;
  int width = 5670;
  if (n >= kVisibleRows + 1) {
    clipHeight = kVisibleRows * kRowHeight;
    VScrollList.SetMin(0);
    // The bar counts in rows. With three rows more than fit, the maximum is 3, which brings the
    // last row to the bottom edge; the limit stops at 85.
    VScrollList.SetMax(std::min(n - kVisibleRows, 85));
    VScrollList.SetValue(0);
    VScrollList.Move(60 + kListWidth, kListTop, 255, clipHeight);
    VScrollList.SetVisible(true);
    // The bar ends at 60 + 5465 + 255 = 5780, past the normal width of 5670, so the dialog grows
    // to 5850.
    width = 5850;
  } else {
    VScrollList.SetVisible(false);
  }
  // The fixed frame is the window onto the list and has the clipped height; the mobile frame
  // inside it has the height of all offered rows and slides.
  FrameListFix.Move(60, kListTop, kListWidth, clipHeight);
  FrameListMobile.SetHeight(n * kRowHeight);
  FrameButtons.SetTop(kListTop + clipHeight + 100);
  // The dialog ends 60 below the button strip, which itself starts 100 below the visible rows.
  SetClientSize(width, kListTop + clipHeight + 100 + kButtonsHeight + 60);
}

// Only an offered device can be removed, whatever its box says.
bool FrmRemoveDevice::Ticked(int dev) const {
  return RemoveCandidate[dev] == kTrue && CheckAdd[dev].Value() == 1;
}

void FrmRemoveDevice::LabelDev_Click(int Index) {
  // Row 0 is the column titles and has no box.
  if (Index < 1 || Index > kMaxDevice) return;
  // Swaps 0 and 1.
  CheckAdd[Index].SetValue(1 - CheckAdd[Index].Value());
}

void FrmRemoveDevice::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  // The list may have locked while the dialog or its question stood open (the auto-lock ticks inside both).
  if (RefuseIfLocked(app_, LockRule::List)) {
    Unload();
    return;
  }
  bool ticked = false;
  // Stops at the first tick; one is enough to go on to the question.
  for (int dev = 1; dev <= kMaxDevice && !ticked; ++dev) ticked = Ticked(dev);
  ui::MessageBoxService& messages = *app_.svc.messages;
  if (!ticked) {
    messages.Show("Please select a device", "Remove Device(s)", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    // The dialog stays open, so that a device can still be ticked.
    return;
  }
  if (messages.Show("Remove selected device(s),\nare you sure?", "Remove Device(s)", ui::MsgButtons::YesNo,
                    ui::MsgIcon::None) != ui::MsgResult::Yes)
    return;
  if (RefuseIfLocked(app_, LockRule::List)) {
    Unload();
    return;
  }
  ModIdList rows(app_);
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    // Ticked looks at RemoveCandidate as well, so a tick left on a row that is not offered removes
    // nothing.
    if (!Ticked(dev)) continue;
    // The entry is cleared before its row in the list window, and the list is laid out anew after
    // each device.
    ClearDeviceListEntry(app_.list, dev);
    rows.ClearDeviceRow(static_cast<std::int16_t>(dev));
    rows.LayoutDeviceList();
  }
  Unload();
}

// Both events end in ScrollList, so the rows follow the bar while it is dragged as well as after
// it has moved.
void FrmRemoveDevice::VScrollList_Change() { ScrollList(); }
void FrmRemoveDevice::VScrollList_Scroll() { ScrollList(); }
// A value of 3 lifts the rows by three row heights, so the fourth offered device is the first one
// in view.
void FrmRemoveDevice::ScrollList() { FrameListMobile.SetTop(-kRowHeight * VScrollList.Value()); }
