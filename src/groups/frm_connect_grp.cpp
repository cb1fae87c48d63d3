#include "groups/frm_connect_grp.h"

#include <algorithm>

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/device_read.h"
#include "devices/dialog_buttons.h"
#include "devices/mod_id_list.h"
#include "group_engine/group_senders.h"
#include "groups/group_window_set.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"
#include "platform/tcp_link.h"
#include "programs/device_load.h"
#include "change/records_copy.h"
#include "shell/editor_opening.h"

FrmConnectGrp::FrmConnectGrp(App& app, GroupWindows& windows)
    : ui::Form("FrmConnectGrp", app.svc), app_(app), windows_(windows) {
  SetCaption("Connect all device(s) in the Group: ");
  SetBorderStyle(3);
  SetClientSize(kClientWidth, kClientHeight);
  LabelTitle.Place(nullptr, 240, 120, 4740, 255);
  LabelTitle.SetCaption("Connect all device on the Group");
  LabelTitle.SetFont({"MS Sans Serif", 8.25f, true});
  OptionModeConnect.Add(0, nullptr, 240, 480, 4700, 315).SetCaption("Load current settings to Device");
  OptionModeConnect.Add(1, nullptr, 240, 840, 4700, 315).SetCaption("Read current settings from Device");
  CheckApply.Place(nullptr, 600, 1170, 4340, 315);
  CheckApply.SetCaption("Apply Group settings");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, nullptr, 1200, 1590, "OK");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, nullptr, 2805, 1590, "Cancel");
  ProgressBar1.Place(nullptr, 240, 2115, 4740, 255);
  OptionModeConnect.Wire([this](ui::OptionButton& o) { o.Click = [this](int i) { OptionModeConnect_Click(i); }; });
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter presses OK
}

void FrmConnectGrp::Form_Load() {
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(false);
  const int g = app_.groupEditor.ConnectingGroup;
  const std::string name = g >= 0 && g < kGroupCount ? app_.groups.Groups[static_cast<std::size_t>(g)].Name : "";
  SetCaption("Connect all device(s) in the Group: " + name);
  OptionModeConnect[0].SetValue(true);
  OptionModeConnect_Click(0);  // also when the choice was already there from the last opening
}

void FrmConnectGrp::OptionModeConnect_Click(int Index) {
  if (Index == 1) {
    CheckApply.SetVisible(true);
    CheckApply.SetValue(1);
  } else if (Index == 0) {
    CheckApply.SetValue(0);
    CheckApply.SetVisible(false);
  }
}

bool FrmConnectGrp::ReadMode() const {
  const ui::OptionButton* read = OptionModeConnect.Find(1);
  return read != nullptr && read->Value();
}

void FrmConnectGrp::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  LabelButton[0].SetMousePointer(ui::vbArrowHourglass);
  ListFlags& flags = app_.listFlags;
  flags.EditorNeedsReload = kFalse;
  flags.EditorBusy = kTrue;
  ConnectMembers();
  flags.EditorBusy = kFalse;
  EditorOpening(app_).OpenDeviceEditor(flags.ConnectTargetDevice, flags.EditorNeedsReload);
  flags.EditorNeedsReload = kFalse;
  LabelButton[0].SetMousePointer(ui::vbCustom);
  Unload();
}

void FrmConnectGrp::ConnectMembers() {
  const int g = app_.groupEditor.ConnectingGroup;
  if (g < 0 || g >= kGroupCount) return;
  const GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
  ListFlags& flags = app_.listFlags;
  ModIdList rows(app_);
  StrictFailureReport report(app_);
  for (std::int16_t dev = 1; dev <= kMaxDevice; ++dev) {
    DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    if (group.Member[static_cast<std::size_t>(dev)] != kTrue || entry.Connected == kTrue) continue;
    // The list may have locked while the dialog stood open, or inside a message of the run: the run stops
    // there, and the members not reached stay off-line with their PC records as they were.
    if (RefuseIfLocked(app_, LockRule::List)) break;
    if (SendConnectGrpDevice(g, dev) == kTrue) {
      rows.ShowDeviceOnlineState(dev);
      rows.ShowStandbyState(dev);
      windows_.RefreshGroupOnlineLabels();
      app_.devices.CurvesComputed[static_cast<std::size_t>(dev)] = kFalse;
      if (entry.EditorOpen == kTrue) {
        flags.EditorNeedsReload = kTrue;
        flags.ConnectTargetDevice = dev;
      }
    } else {
      ModRxTx(app_).TakeOffline(dev);
      rows.ShowDeviceOnlineState(dev);
      windows_.RefreshGroupOnlineLabels();
      report.Add(dev);
    }
  }
  windows_.RefreshGroupProgramLabels();
}

Bool16 FrmConnectGrp::SendConnectGrpDevice(int g, std::int16_t dev) {
  if (!ValidDevice(dev) || dev == 0 || g < 0 || g >= kGroupCount) return kFalse;
  DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
  entry.Connected = kTrue;
  app_.link.SendSuspended = kFalse;
  ModRxTx rxtx(app_);
  // The slot is the member's device number, whatever DeviceNumber a file gave its entry. Every member
  // connected gets a fresh connection and is read or loaded as chosen: a connection still open from an
  // earlier exchange says nothing of what the PC holds of it.
  if (!rxtx.ConnectTcpAfresh(dev)) return kFalse;
  if (rxtx.IdentifyDevice(dev) != kTrue) return kFalse;
  if (ReadMode()) return ReadMember(g, dev);
  ShowProgress(kLoadProgressMax);
  DeviceLoad load(app_, [this](int steps) { Advance(steps); });
  return ToBool16(load.LoadPcSettings(dev));
}

Bool16 FrmConnectGrp::ReadMember(int g, std::int16_t dev) {
  ShowProgress(kReadProgressMax);
  // A read that fails leaves the member off-line with its PC records as they were, and the group's
  // settings are not put on top of them. The group's settings that fail to reach the member after a good
  // read fail the whole connect of it the same way: the sync puts its records back to what they were
  // before the read, and the editor shows them; the row shows the name and lock put back.
  const DeviceRecordsCopy before = DeviceRecordsCopy::Take(app_, dev);
  if (!DeviceRead(app_, [this](int steps) { Advance(steps); }).ReadDeviceSettings(dev)) return kFalse;
  ProgressBar1.SetValue(kReadProgressMax);
  ProgressBar1.Refresh();
  if (CheckApply.Value() == 1 && !ModGroupSenders(app_).SyncGroupToDevice(g, dev, &before)) {
    ModIdList rows(app_);
    rows.RefreshDeviceName(dev);
    rows.ShowLockState(dev);
    return kFalse;
  }
  return app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected;
}

void FrmConnectGrp::ShowProgress(int max) {
  ProgressBar1.SetMax(max);
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(true);
  ProgressBar1.Refresh();
}

void FrmConnectGrp::Advance(int steps) {
  ProgressBar1.SetValue(std::min(ProgressBar1.Max(), ProgressBar1.Value() + steps));
  ProgressBar1.Refresh();
}
