/*
 * Builds and runs a dialog that takes ticked members out of the active group. The constructor
 * creates one hidden row per device number; each load then decides which members may leave, fills
 * in their texts and has the layout step stack those rows without gaps. The per-device flags set
 * at load tie the steps together: the layout places rows by them, and the Remove button acts only
 * on rows they mark. Both loading and removing take the group from the shared ActiveGroup, so it
 * must be set before the dialog is shown.
 */
#include "groups/frm_remove_device_grp.h"

#include <algorithm>

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "groups/group_window_set.h"

namespace {

constexpr int kColumnIp = 90;
constexpr int kColumnName = 1500;
constexpr int kColumnStatus = 3000;
constexpr int kColumnPreset = 3900;
constexpr int kColumnRemove = 6000;
constexpr int kListTop = 360;
// Room for the scroll bar: 6900 - 6720 = 180 twips.
constexpr int kScrollWidth = FrmRemoveDeviceGrp::kListWidthScrolled - FrmRemoveDeviceGrp::kListWidth;
constexpr int kButtonsHeight = 495;
constexpr int kMaxScroll = 85;

}  // namespace

FrmRemoveDeviceGrp::FrmRemoveDeviceGrp(App& app, GroupWindows& windows)
    : ui::Form("FrmRemoveDeviceGrp", app.svc), app_(app), windows_(windows) {
  SetCaption("Remove");
  SetBorderStyle(3);
  FrameHeader.Place(nullptr, 60, 60, kListWidth, kRowHeight);
  FrameHeader.SetBorderStyle(0);
  const std::pair<int, const char*> titles[] = {
      {kColumnIp, "IP"}, {kColumnName, "NAME"}, {kColumnStatus, "STATUS"}, {kColumnPreset, "PRESET"}, {kColumnRemove, "REMOVE"}};
  for (int k = 0; k < 5; ++k) {
    // A column reaches to the left edge of the next one, the last to the list's edge: IP is 1500 -
    // 90 = 1410 wide, REMOVE 6720 - 6000 = 720.
    const int right = k + 1 < 5 ? titles[k + 1].first : kListWidth;
    LabelTitle.Add(k, &FrameHeader, titles[k].first, 0, right - titles[k].first, kRowHeight).SetCaption(titles[k].second);
  }

  FrameListFix.Place(nullptr, 60, kListTop, kListWidth, kRowHeight);
  FrameListFix.SetBorderStyle(0);
  FrameListMobile.Place(&FrameListFix, 0, 0, kListWidth, kRowHeight);
  FrameListMobile.SetBorderStyle(0);
  // The bar sits just beyond the frame's normal width, so it is clipped away until Layout widens
  // the frame to kListWidthScrolled.
  VScrollList.Place(&FrameListFix, kListWidth, 0, kScrollWidth, kVisibleRows * kRowHeight);
  VScrollList.SetMin(0);
  VScrollList.SetSmallChange(1);
  VScrollList.SetLargeChange(kVisibleRows);
  ShapeTappo.Place(nullptr, 60 + kListWidth, 60, kScrollWidth, kRowHeight);
  ShapeTappo.SetFillStyle(0);
  ShapeTappo.SetVisible(false);
  // Rows are indexed by device number from 1 and are made once; later code only moves them and
  // changes their texts, so row numbers stay valid for every load.
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    ui::Frame& row = FrameTab.Add(dev, &FrameListMobile, kOutOfSight, 0, kListWidth, kRowHeight);
    row.SetBorderStyle(0);
    LabelIp.Add(dev, &row, kColumnIp, 0, kColumnName - kColumnIp, kRowHeight);
    LabelType.Add(dev, &row, kColumnName, 0, kColumnStatus - kColumnName, kRowHeight);
    LabelStatus.Add(dev, &row, kColumnStatus, 0, kColumnPreset - kColumnStatus, kRowHeight);
    LabelPreset.Add(dev, &row, kColumnPreset, 0, kColumnRemove - kColumnPreset, kRowHeight);
    CheckAdd.Add(dev, &row, kColumnRemove + 240, 0, 255, kRowHeight);
    // A transparent label over the four texts takes their clicks. It ends at kColumnRemove, so it
    // does not cover the check box.
    ui::Label& area = LabelDev.Add(dev, &row, 0, 0, kColumnRemove, kRowHeight);
    area.SetBackStyle(0);
  }
  FrameInfo.Place(nullptr, 60, 60, kWidth - 120, kNoticeHeight - 120);
  FrameInfo.SetVisible(false);
  LabelInfo.Place(&FrameInfo, 120, 480, kWidth - 360, 300);
  LabelInfo.SetCaption("Can not remove device(s) !");
  LabelInfo.SetAlignment(ui::vbCenter);
  FrameButtons.Place(nullptr, 60, kListTop + kRowHeight + 100, kListWidth, kButtonsHeight);
  FrameButtons.SetBorderStyle(0);
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, &FrameButtons, 1620, 60, "Remove");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, &FrameButtons, 3900, 60, "Cancel");

  LabelDev.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelDev_Click(i); }; });
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter removes the ticked members
  VScrollList.Change = [this](int) { VScrollList_Change(); };
  VScrollList.Scroll = [this](int) { VScrollList_Scroll(); };
}

void FrmRemoveDeviceGrp::Form_Load() {
  // Layout shows this notice when the list is empty but does not hide it again, so each load has
  // to start by hiding it.
  FrameInfo.SetVisible(false);
  const int g = app_.groupEditor.ActiveGroup;
  if (g < 0 || g >= kGroupCount) return;
  const GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
  const FrmGroup* window = windows_.Loaded(g);
  int count = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    // A member is offered only if it has an address, is not connected and is not open in the
    // device editor.
    const bool removable = group.Member[static_cast<std::size_t>(dev)] == kTrue && !entry.Address.empty() &&
                           entry.Connected != kTrue && entry.EditorOpen != kTrue;
    Removable[static_cast<std::size_t>(dev)] = ToBool16(removable);
    LabelDev[dev].ZOrder(0);
    CheckAdd[dev].SetValue(0);
    CheckAdd[dev].SetVisible(removable);
    // With the group's window loaded, its row texts are copied so both lists read the same.
    // Otherwise they come from the device list, and "Off-line" fits because connected devices were
    // ruled out above.
    if (removable && window != nullptr) {
      LabelIp[dev].SetCaption(window->LabelIp[dev].Caption());
      LabelType[dev].SetCaption(window->LabelType[dev].Caption());
      LabelStatus[dev].SetCaption(window->LabelStatus[dev].Caption());
      LabelPreset[dev].SetCaption(window->LabelPreset[dev].Caption());
    } else if (removable) {
      LabelIp[dev].SetCaption(entry.Address);
      LabelType[dev].SetCaption(entry.DisplayName);
      LabelStatus[dev].SetCaption("Off-line");
      LabelPreset[dev].SetCaption("");
    } else {
      for (ui::Label* label : {&LabelIp[dev], &LabelType[dev], &LabelStatus[dev], &LabelPreset[dev]}) label->SetCaption("");
    }
    if (removable) ++count;
  }
  Layout(count);
  SetCaption("Remove device(s) from Group: " + group.Name);
}

// Packs the removable rows in device order, then sizes the dialog for count rows. count must equal
// the number of set Removable flags; with devices 3 and 7 removable, their rows land at tops 0 and
// 240.
void FrmRemoveDeviceGrp::Layout(int count) {
  int k = 0;
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (Removable[static_cast<std::size_t>(dev)] == kTrue) {
      FrameTab[dev].Move(0, k * kRowHeight);
      ++k;
    } else {
      FrameTab[dev].SetLeft(kOutOfSight);
    }
  }
  if (VScrollList.Value() != 0) VScrollList.SetValue(0);
  // Called directly as well, because when the bar already stands at 0 no value is set that could
  // trigger the scroll handler.
  ScrollList();
  if (count == 0) {
    FrameHeader.SetVisible(false);
    FrameListFix.SetVisible(false);
    ShapeTappo.SetVisible(false);
    // The sizes are the dialog's outer ones; the notice fills the client area inside its margin.
    Move(Left(), Top(), kWidth, kNoticeHeight);
    FrameInfo.Move(60, 60, ScaleWidth() - 120, ScaleHeight() - 120);
    FrameInfo.SetVisible(true);
    FrameInfo.ZOrder(0);
    // The button row lies below the client area, out of sight: the notice is all the dialog shows.
    FrameButtons.SetTop(ScaleHeight());
    return;
  }
  FrameHeader.SetVisible(true);
  FrameListFix.SetVisible(true);
  FrameListMobile.SetHeight(count * kRowHeight);
  int listHeight = count * kRowHeight;
  int width = kWidth;
  if (count > kVisibleRows) {
    listHeight = kVisibleRows * kRowHeight;
    ShapeTappo.SetVisible(true);
    FrameListFix.SetWidth(kListWidthScrolled);
    // The bar counts whole rows: 20 members give a maximum of 5, which brings rows 6 to 20 into
    // view.
    VScrollList.SetMax(std::min(count - kVisibleRows, kMaxScroll));
    VScrollList.SetVisible(true);
    width = kWidthScrolled;
  } else {
    ShapeTappo.SetVisible(false);
    FrameListFix.SetWidth(kListWidth);
    VScrollList.SetVisible(false);
  }
  FrameListFix.SetHeight(listHeight);
  // Three rows give a list 720 high, so the buttons start at 360 + 720 + 100 = 1180.
  FrameButtons.SetTop(kListTop + listHeight + 100);
  // The dialog's outer size: the list, the room above it, the button row and the frame's own margin.
  Move(Left(), Top(), width, listHeight + kListTop + kButtonsHeight + 600);
}

void FrmRemoveDeviceGrp::LabelDev_Click(int Index) {
  if (Index < 1 || Index > kMaxDevice) return;
  // Swaps 0 and 1, so a click anywhere on the row's texts ticks or unticks its box.
  CheckAdd[Index].SetValue(1 - CheckAdd[Index].Value());
}

void FrmRemoveDeviceGrp::LabelButton_Click(int Index) {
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
  if (g >= 0 && g < kGroupCount) {
    GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
    FrmGroup* window = windows_.Loaded(g);
    for (int dev = 1; dev <= kMaxDevice; ++dev) {
      // Only an offered member leaves, whatever its box says.
      if (Removable[static_cast<std::size_t>(dev)] != kTrue || CheckAdd[dev].Value() != 1) continue;
      // The membership flag is cleared before the row is emptied and the window arranged, so the
      // arranging runs on a record that no longer holds the device. The record changes even when
      // the group's window is not loaded.
      group.Member[static_cast<std::size_t>(dev)] = kFalse;
      if (window != nullptr) window->ClearMemberRow(dev);
      windows_.ArrangeGroupWindow(g);
    }
  }
  Unload();
}

void FrmRemoveDeviceGrp::VScrollList_Change() { ScrollList(); }
void FrmRemoveDeviceGrp::VScrollList_Scroll() { ScrollList(); }
// Moves the whole strip of rows behind the fixed frame: at value 5 its top is -1200, which puts
// the sixth row at the upper edge.
void FrmRemoveDeviceGrp::ScrollList() { FrameListMobile.SetTop(-kRowHeight * VScrollList.Value()); }
