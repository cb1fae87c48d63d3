#include "devices/frm_connect.h"

#include <string>

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/dialog_buttons.h"
#include "devices/mod_id_list.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"
#include "platform/tcp_link.h"

FrmConnect::FrmConnect(App& app) : ui::Form("FrmConnect", app.svc), app_(app) {
  SetBorderStyle(3);
  SetClientSize(kClientWidth, kClientHeight);
  OptionModeConnect.Add(1, nullptr, 240, 120, 4700, 315).SetCaption("Read current settings from Device");
  OptionModeConnect.Add(0, nullptr, 240, 480, 4700, 315).SetCaption("Load current settings to Device");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 0, nullptr, 1200, 900, "OK");
  devices::PlaceDialogButton(ImageButton, LabelScan, LabelButton, 1, nullptr, 2805, 900, "Cancel");
  ProgressBar1.Place(nullptr, 240, 1425, 4740, 255);
  LabelButton.Wire([this](ui::Label& l) { l.Click = [this](int i) { LabelButton_Click(i); }; });
  SetCancelControl(&LabelButton[1]);   // Escape cancels
  SetDefaultControl(&LabelButton[0]);  // Enter connects
}

void FrmConnect::Form_Load() {
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(false);
  OptionModeConnect[1].SetValue(true);
  const ListFlags& flags = app_.listFlags;
  if (flags.ConnectOneMode != kTrue) {
    SetCaption("Connect All Device(s) in the List");
    return;
  }
  const int t = flags.ConnectTargetDevice;
  const DeviceListEntry& entry = app_.list.DeviceList[ValidDevice(t) ? t : 0];
  SetCaption(entry.LinkKind == kLinkUsb ? std::string("USB - Connect Device")
                                        : "TCP/IP - Connect Device " + entry.Address);
}

void FrmConnect::LabelButton_Click(int Index) {
  if (Index == 1) {
    Unload();
    return;
  }
  if (Index != 0) return;
  app_.listFlags.EditorBusy = kTrue;
  if (app_.listFlags.ConnectOneMode == kTrue) {
    ConnectOne();
  } else {
    ConnectAll();
  }
  app_.listFlags.EditorBusy = kFalse;
  Unload();
}

void FrmConnect::ConnectOne() {
  ListFlags& flags = app_.listFlags;
  const std::int16_t t = flags.ConnectTargetDevice;
  if (!ValidDevice(t)) return;
  // The list may have locked while the dialog stood open (the auto-lock ticks inside it).
  if (RefuseIfLocked(app_, LockRule::List)) return;
  ModIdList rows(app_);
  DeviceListEntry& entry = app_.list.DeviceList[t];
  ConnectOutcome outcome;
  std::string left;
  {
    // A failed frame of the load or the read is told below, in the words of this dialog, not by the sender;
    // a load that failed part-way adds what it left on the device and how to go on.
    StrictFailureReport failures(app_);
    outcome = SendConnectDevice(t);
    if (!ReadMode()) left = failures.Text();
    failures.Withdraw(t);
  }
  if (outcome.connected != kTrue) {
    ModRxTx(app_).TakeOffline(t);
    rows.ShowStandbyState(t);
    rows.ShowDeviceOnlineState(t);
    std::string text = !outcome.identified ? "Device not found" : ReadMode() ? kReadFailedMessage : kLoadFailedMessage;
    if (outcome.identified && !left.empty()) text += "\n\n" + left;
    app_.svc.messages->Show(text, "Connect", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  rows.ShowStandbyState(t);
  rows.ShowDeviceOnlineState(t);
  if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
  if (app_.views.RefreshGroupProgramLabels) app_.views.RefreshGroupProgramLabels();
  app_.devices.CurvesComputed[t] = kFalse;
  if (entry.EditorOpen == kTrue) flags.EditorNeedsReload = kTrue;
}

void FrmConnect::ConnectAll() {
  ListFlags& flags = app_.listFlags;
  ModIdList rows(app_);
  bool found = false;
  bool locked = false;
  {
    // Devices that answered but whose load or read failed are named in one message at the end, as the
    // group's connect names its members; a device that did not answer at all stays off-line silently.
    StrictFailureReport failures(app_);
    for (std::int16_t dev = 1; dev <= kMaxDevice; ++dev) {
      DeviceListEntry& entry = app_.list.DeviceList[dev];
      if (entry.Listed != kTrue || entry.Connected != kFalse) continue;
      // A lock that lands before (or during) the run stops it here: the devices not reached stay off-line
      // with their PC records as they were.
      if (RefuseIfLocked(app_, LockRule::List)) {
        locked = true;
        break;
      }
      const ConnectOutcome outcome = SendConnectDevice(dev);
      if (outcome.connected != kTrue) {
        ModRxTx(app_).TakeOffline(dev);
        if (outcome.identified) {
          found = true;  // it answered: told as a failure, not as a device not found
          failures.Add(dev);
          rows.ShowDeviceOnlineState(dev);
        }
        continue;
      }
      found = true;
      rows.ShowStandbyState(dev);
      rows.ShowDeviceOnlineState(dev);
      app_.devices.CurvesComputed[dev] = kFalse;
      if (entry.EditorOpen == kTrue) {
        flags.EditorNeedsReload = kTrue;
        flags.ConnectTargetDevice = dev;
      }
    }
  }
  if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
  if (app_.views.RefreshGroupProgramLabels) app_.views.RefreshGroupProgramLabels();
  if (!found && !locked) {
    app_.svc.messages->Show("Device(s) not found", "Connect", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
}

bool FrmConnect::ReadMode() const {
  const ui::OptionButton* read = OptionModeConnect.Find(1);
  return read != nullptr && read->Value();
}

ConnectOutcome FrmConnect::SendConnectDevice(std::int16_t dev) {
  if (!ValidDevice(dev)) return {kTrue, false};
  DeviceListEntry& entry = app_.list.DeviceList[dev];
  if (entry.Listed != kTrue || entry.Connected == kTrue) return {kTrue, false};
  app_.link.SendSuspended = kFalse;
  entry.Connected = kTrue;

  ModRxTx rxtx(app_);
  if (entry.LinkKind == kLinkUsb) {
    if (rxtx.FindComPort(dev) != kTrue) return {};
  } else {
    if (!rxtx.ConnectTcpAfresh(dev)) return {};
  }
  if (rxtx.IdentifyDevice(dev) != kTrue) return {};
  // Both go through the strict sender, whether or not an editor has been set up: a frame that fails
  // fails the connect and takes the device off-line, and is told.
  return {ReadMode() ? ReadSettings(dev) : LoadSettings(dev), true};
}

void FrmConnect::Advance(int steps) {
  ProgressBar1.SetValue(ProgressBar1.Value() + steps);
  ProgressBar1.Refresh();
}

Bool16 FrmConnect::ReadSettings(std::int16_t dev) {
  ProgressBar1.SetMax(kReadProgressMax);
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(true);
  ProgressBar1.Refresh();
  // A read that fails fails the connect: the device ends off-line, and the PC's records stay as they were.
  if (!DeviceRead(app_, [this](int steps) { Advance(steps); }).ReadDeviceSettings(dev)) return kFalse;
  ProgressBar1.SetValue(kReadProgressMax);
  ProgressBar1.Refresh();
  return kTrue;
}

Bool16 FrmConnect::LoadSettings(std::int16_t dev) {
  ProgressBar1.SetMax(kLoadProgressMax);
  ProgressBar1.SetValue(0);
  ProgressBar1.SetVisible(true);
  ProgressBar1.Refresh();
  return ToBool16(DeviceLoad(app_, [this](int steps) { Advance(steps); }).LoadPcSettings(dev));
}
