/*
 * Builds one row per possible device number once, in the constructor, then fills, ticks and
 * reorders those rows from the device list at each load. A control's index is the device number
 * throughout; sorting moves only the row frames, so handlers never translate a position into a
 * device. Ticks live in the check boxes alone until OK, which checks the lock and the group number
 * again before it writes any membership. The active group must therefore be set before the dialog
 * loads and stay the same until OK.
 */
#include "groups/frm_add_dev_to_group.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "groups/group_window_set.h"
#include "ui/text.h"

namespace {

constexpr int kColumnAdd = 0;
constexpr int kColumnStandby = 600;
constexpr int kColumnName = 1500;
constexpr int kColumnIp = 3000;
constexpr int kColumnStatus = 4500;
constexpr int kRowWidth = 5400;
constexpr int kListTop = 360;
constexpr int kScrollWidth = 255;
// 360 + 7695 + 120 = 8175, so the buttons follow the list when its height changes.
constexpr int kButtonsTop = kListTop + FrmAddDevtoGroup::kListHeight + 120;

}  // namespace

FrmAddDevtoGroup::FrmAddDevtoGroup(App& app, GroupWindows& windows)
    : ui::Form("FrmAddDevtoGroup", app.svc), app_(app), windows_(windows) {
  SetCaption("Add device(s) to Group: ");
  SetBorderStyle(3);
  SetClientSize(60 + kRowWidth + kScrollWidth + 60, kButtonsTop + devices::kButtonHeight + 120);

  const std::pair<int, const char*> titles[] = {{kColumnAdd, "ADD"},
                                                {kColumnStandby, "STANDBY"},
                                                {kColumnName, "NAME"},
                                                {kColumnIp, "IP"},
                                                {kColumnStatus, "STATUS"}};
  // Element 0 is the title row. It sits on the form itself, not in the scrolled frame, so it stays
  // in place while rows 1 to 100 move.
  ui::Frame& header = FrameTab.Add(0, nullptr, 60, 60, kRowWidth, kRowHeight);
  header.SetBorderStyle(0);
  for (int k = 0; k < 5; ++k) {
    // A title reaches to the start of the next column and the last one to the row's edge: NAME
    // gets 3000 - 1500 = 1500, STATUS 5400 - 4500 = 900. The table must stay in increasing column
    // order.
    const int right = k + 1 < 5 ? titles[k + 1].first : kRowWidth;
    ui::Label& title = LabelTitle.Add(k, &header, titles[k].first, 0, right - titles[k].first, kRowHeight);
    title.SetCaption(titles[k].second);
  }

  FrameListFix.Place(nullptr, 60, kListTop, kRowWidth, kListHeight);
  FrameListFix.SetBorderStyle(0);
  // The inner frame holds all the rows, 100 x 240 = 24000 high, and slides inside the 7695 high
  // fixed frame, which shows 32 of them.
  FrameListMobile.Place(&FrameListFix, 0, 0, kRowWidth, 100 * kRowHeight);
  FrameListMobile.SetBorderStyle(0);
  VScrollList.Place(nullptr, 60 + kRowWidth, kListTop, kScrollWidth, kListHeight);
  VScrollList.SetMin(0);
  // 68 is 100 rows less the 32 in view; at that value rows 69 to 100 are showing. It must be
  // adjusted if the row or list height changes.
  VScrollList.SetMax(kScrollMax);
  VScrollList.SetSmallChange(1);
  VScrollList.SetLargeChange(8);
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    ui::Frame& row = FrameTab.Add(dev, &FrameListMobile, 0, (dev - 1) * kRowHeight, kRowWidth, kRowHeight);
    row.SetBorderStyle(0);
    CheckAdd.Add(dev, &row, kColumnAdd + 180, 0, 255, kRowHeight);
    ImgStandby.Add(dev, &row, kColumnStandby + 300, 15, 195, 210);
    LabelType.Add(dev, &row, kColumnName, 0, kColumnIp - kColumnName, kRowHeight);
    LabelIp.Add(dev, &row, kColumnIp, 0, kColumnStatus - kColumnIp, kRowHeight);
    LabelStatus.Add(dev, &row, kColumnStatus, 0, kRowWidth - kColumnStatus, kRowHeight);
    // The click area lies over the texts, right of the box, so that the box still takes its own clicks.
    ui::Label& area = LabelDev.Add(dev, &row, kColumnStandby, 0, kRowWidth - kColumnStandby, kRowHeight);
    area.SetBackStyle(0);
  }
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, nullptr, 1140, kButtonsTop, "OK");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, nullptr, 3300, kButtonsTop, "Cancel");

  LabelDev.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelDev_Click(i); }; });
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  // Both button labels must have been placed before they are taken as the cancel and default
  // controls.
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter presses OK
  VScrollList.Change = [this](int) { VScrollList_Change(); };
  VScrollList.Scroll = [this](int) { VScrollList_Scroll(); };
}

// Does not check its index, so callers must pass 1 to kMaxDevice. Loading, ordering and OK all ask
// it, and OK asks afresh, so a device that has left the list meanwhile is not added even if its
// box is still ticked.
bool FrmAddDevtoGroup::Offered(int dev) const {
  const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
  return entry.Listed == kTrue && entry.LinkKind == kLinkTcp;
}

void FrmAddDevtoGroup::Form_Load() {
  const int g = app_.groupEditor.ActiveGroup;
  if (g < 0 || g >= kGroupCount) return;
  const GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
  const FrmIdList* list = app_.views.DeviceListWindow;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    ImgStandby[dev].SetStretch(false);
    ImgStandby[dev].SetWidth(195);
    const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    const bool shown = Offered(dev);
    if (shown) {
      // Texts come from the device list window when there is one, else from the stored entry. OK
      // later passes these captions on to the group window, so what is shown here is what the
      // member row receives.
      LabelIp[dev].SetCaption(list != nullptr ? list->LabelIp[dev].Caption() : entry.Address);
      LabelType[dev].SetCaption(list != nullptr ? list->LabelType[dev].Caption() : entry.DisplayName);
      LabelStatus[dev].SetCaption(list != nullptr ? list->LabelStatus[dev].Caption()
                                                  : (entry.Connected == kTrue ? kOnlineCaption : kOfflineStatusCaption));
      // The stored entry supplies no picture here, so without the list window the image is set to
      // an empty one.
      ImgStandby[dev].SetPicture(list != nullptr ? list->ImgStandby[dev].Picture() : std::string());
    } else {
      LabelIp[dev].SetCaption("");
      LabelType[dev].SetCaption("");
      LabelStatus[dev].SetCaption("");
    }
    LabelStatus[dev].SetVisible(shown);
    ImgStandby[dev].SetVisible(shown);
    CheckAdd[dev].SetVisible(shown);
    // A row that is not offered has its box cleared as well as hidden, so no tick from an earlier
    // load stays behind it.
    CheckAdd[dev].SetValue(shown && group.Member[static_cast<std::size_t>(dev)] == kTrue ? 1 : 0);
  }
  // The offered devices first, in device-number order, then the empty rows.
  int k = 0;
  // Pass 0 takes the offered devices, pass 1 the rest, and k counts on across both. With only 3
  // and 7 offered, device 3 goes to top 0, 7 to 240, 1 to 480 and 2 to 720. Each row is placed
  // exactly once.
  for (int pass = 0; pass < 2; ++pass) {
    for (int dev = 1; dev <= kMaxDevice; ++dev) {
      if (Offered(dev) != (pass == 0)) continue;
      FrameTab[dev].Move(0, k * kRowHeight);
      ++k;
    }
  }
  if (VScrollList.Value() != 0) VScrollList.SetValue(0);
  // Called directly because the value is not set when it is already 0, so the frame's position
  // cannot depend on a change event.
  ScrollList();
  SetCaption("Add device(s) to Group: " + group.Name);
}

void FrmAddDevtoGroup::LabelDev_Click(int Index) {
  if (Index < 1 || Index > kMaxDevice) return;
  // Turns 0 into 1 and 1 into 0, so a click on the row's text acts like one on its box.
  CheckAdd[Index].SetValue(1 - CheckAdd[Index].Value());
}

void FrmAddDevtoGroup::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  // The list may have locked while the dialog stood open (the auto-lock ticks inside it).
  if (RefuseIfLocked(app_, LockRule::List)) {
    Unload();
    return;
  }
  const int g = app_.groupEditor.ActiveGroup;
  if (g < 0 || g >= kGroupCount) return;
  bool ticked = false;
  // Stops at the first tick found. Members ticked by the load count too, so the message appears
  // only when no offered row is ticked.
  for (int dev = 1; dev <= kMaxDevice && !ticked; ++dev) ticked = Offered(dev) && CheckAdd[dev].Value() == 1;
  if (!ticked) {
    app_.svc.messages->Show("Please select a device", "Add to Group", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
  // May be null when the group's window is not loaded; then only the membership flags are written.
  FrmGroup* window = windows_.Loaded(g);
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (!Offered(dev) || CheckAdd[dev].Value() != 1) continue;
    const std::string& address = LabelIp[dev].Caption();
    bool shown = false;
    // Membership is judged by the address text in the window's rows, not by the Member flag, so
    // the captions here and there must keep the same format. All rows are searched, whatever their
    // number.
    for (int r = 1; r <= kMaxDevice && window != nullptr && !shown; ++r) shown = window->LabelIp[r].Caption() == address;
    if (shown) continue;  // already a member
    if (window != nullptr) {
      window->SetMemberRow(dev, address, LabelType[dev].Caption(), LabelStatus[dev].Caption(),
                           ui::Trim(ProgramLabel(app_.devices, dev)));
    }
    group.Member[static_cast<std::size_t>(dev)] = kTrue;
  }
  Unload();
}

void FrmAddDevtoGroup::VScrollList_Change() { ScrollList(); }
void FrmAddDevtoGroup::VScrollList_Scroll() { ScrollList(); }
// A value of 10 gives a top of -2400, which brings the eleventh row to the upper edge.
void FrmAddDevtoGroup::ScrollList() { FrameListMobile.SetTop(-kRowHeight * VScrollList.Value()); }
