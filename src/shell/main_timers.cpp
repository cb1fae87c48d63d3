// The main window's two timers: the device poll (status and temperatures of the listed, connected
// devices not open in the editor, ten device numbers a tick) and the auto-lock countdown.

#include "common/app.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"
#include "shell/mdi_frm_main.h"

// Polls one window of ten device numbers per tick. The start moves on before use: from 20 it goes
// to 30 and covers 30 to 39, cut at kMaxDevice; a start past kMaxDevice goes back to 0. While
// polling is suspended, window and interval stay as they are.
void MDIFrmMain::TimerCheckDev_Timer() {
  if (app_.listFlags.ListPollSuspended != kFalse) return;
  ShellState& shell = app_.shell;
  shell.PollWindowStart = static_cast<std::int16_t>(shell.PollWindowStart + 10);
  if (shell.PollWindowStart > kMaxDevice) shell.PollWindowStart = 0;
  const int first = shell.PollWindowStart;
  const int last = std::min(first + 9, kMaxDevice);
  Views& views = app_.views;
  ModRxTx link(app_);
  for (int dev = first; dev <= last; ++dev) {
    const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
    if (entry.Listed == kFalse || entry.Connected == kFalse || entry.EditorOpen != kFalse) continue;
    // The flag is up only around this one exchange and its handling, and falls before the next
    // device.
    app_.link.SilentOffline = kTrue;
    if (link.SendCommand(static_cast<std::int16_t>(dev), CmdGetStatus, args::None()) != 0) {
      if (views.SetListStatusCaption) views.SetListStatusCaption(dev, kOfflineCaption);
      CloseDeviceLink(dev);
    } else {
      for (int i = 1; i <= 4; ++i) {
        // The four temperatures stand in reply bytes 8 to 11.
        const std::string t = TemperatureText(app_.link.RxBuffer[static_cast<std::size_t>(7 + i)]);
        const std::string shown = views.GetListTempCaption ? views.GetListTempCaption(dev, i) : std::string();
        if (shown != t && views.SetListTempCaption) views.SetListTempCaption(dev, i, t);
      }
    }
    app_.link.SilentOffline = kFalse;
  }
  // Replaces the longer first interval set by the main window's load.
  TimerCheckDev.SetInterval(1000);
}

void MDIFrmMain::CloseDeviceLink(int dev) {
  const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
  // The single serial link is closed whatever dev is; on TCP only the slot of dev is dropped.
  if (entry.LinkKind == kLinkUsb) {
    if (app_.SerialLink) app_.SerialLink->Close();
  } else if (entry.LinkKind == kLinkTcp) {
    if (app_.TcpLink) app_.TcpLink->Disconnect(dev);
  }
}

void MDIFrmMain::TimerAutoLock_Timer() {
  ShellState& shell = app_.shell;
  PcConfigRecord& config = shell.PcConfig;
  if (config.AutoLockEnabled != kFalse) {
    if (config.LockAllActive != kFalse) {
      // The countdown is in ticks, two to the minute: 5 minutes load 10. While locked it is
      // refilled on every tick, so it starts full after unlocking.
      shell.AutoLockCountdown = config.AutoLockMinutes * 2;
    } else {
      if (shell.AutoLockCountdown > 0) --shell.AutoLockCountdown;
      if (shell.AutoLockCountdown == 0) {
        config.LockAllActive = kTrue;
        Views& views = app_.views;
        if (views.ShowListLockedPicture) views.ShowListLockedPicture();
        // Holds for the ListLockAll call only, so that later locking is not affected.
        shell.LockWithoutPassword = kTrue;
        if (views.ListLockAll) views.ListLockAll();
        shell.LockWithoutPassword = kFalse;
      }
    }
  }
  TimerAutoLock.SetInterval(kAutoLockTickMs);
}
