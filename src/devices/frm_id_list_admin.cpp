// The device list window's lock commands: lock all, unlock all and the auto-lock dialog.

#include "common/app.h"
#include "common/pc_config.h"
#include "devices/frm_auto_lock.h"
#include "devices/frm_id_list.h"
#include "devices/frm_password.h"
#include "devices/frm_pwd_main.h"
#include "devices/mod_id_list.h"
#include "link/rxtx.h"
#include "ui/form_runner.h"

namespace {

constexpr int kLockedColor = 0x0000FF;    // RGB 255, 0, 0
constexpr int kUnlockedColor = 0xC0C0C0;  // RGB 192, 192, 192

// Writes the lock byte of every listed device, shows it in the rows, the editor and the group editors,
// and saves the new lock-all state. The list stands still meanwhile.
void SetWholeListLocked(FrmIdList& window, bool lock) {
  App& app = window.app();
  app.listFlags.ListPollSuspended = kTrue;
  app.shell.PcConfig.LockAllActive = ToBool16(lock);
  window.ImageLockAll.SetPicture(lock ? window.ImgLocked.Picture() : window.Imglock.Picture());
  const std::uint8_t value = lock ? 1 : 0;
  ModRxTx rxtx(app);
  ModIdList rows(app);
  for (int d = 1; d <= kMaxDevice; ++d) {
    const DeviceListEntry& entry = app.list.DeviceList[static_cast<std::size_t>(d)];
    if (entry.Listed != kTrue) continue;
    app.devices.DeviceHeaders[static_cast<std::size_t>(d)].Locked = value;
    app.link.TxData[0] = value;
    // An off-line device is locked in the PC's copy only; a device that does not answer is reported by
    // the sender, and the loop goes on.
    rxtx.SendCommand(static_cast<std::int16_t>(d), CmdWriteMemory, args::Memory(kBankLive, kLockAddress, 1));
    if (entry.EditorOpen == kTrue) {
      if (app.views.SetEditorLockButton) {
        app.views.SetEditorLockButton(lock ? "Locked" : "Lock", lock ? kLockedColor : kUnlockedColor,
                                      lock ? "Unlock Device" : "Lock Device");
      }
      if (app.views.ShowEditorLockState) app.views.ShowEditorLockState();
    }
    rows.ShowLockState(static_cast<std::int16_t>(d));
  }
  for (const GroupRecord& group : app.groups.Groups) {
    if (group.InUse == kTrue && group.EditorOpen == kTrue && app.views.GroupEditorSetGuiLock) {
      app.views.GroupEditorSetGuiLock();
    }
  }
  if (!PcConfigStore(app).SavePcConfig()) {
    app.svc.messages->Show("The lock state could not be saved in \"pconfig.def\".", "Device List", ui::MsgButtons::OK,
                           ui::MsgIcon::Exclamation);
  }
  app.listFlags.ListPollSuspended = kFalse;
}

// The lock-all prompt; true when it accepted a password.
bool AskListPassword(App& app, std::int16_t target) {
  app.shell.DialogTarget = target;
  app.admin.PasswordAccepted = kFalse;
  FrmPwdMain prompt(app);
  app.svc.forms->ShowModal(prompt);
  return app.admin.PasswordAccepted == kTrue;
}

}  // namespace

void FrmIdList::LabelLockAll_Click() {
  if (app_.shell.LockWithoutPassword == kTrue) {
    app_.admin.PasswordAccepted = kTrue;
  } else if (!AskListPassword(app_, 1)) {
    return;
  }
  SetWholeListLocked(*this, true);
}

void FrmIdList::LabelUlockAll_Click() {
  if (!AskListPassword(app_, 0)) return;
  SetWholeListLocked(*this, false);
  // The list stays unlocked the set minutes from the unlock on, however soon after an auto-lock it came.
  StartAutoLockCountdown(app_);
}

void FrmIdList::LabelAutoLock_Click() {
  app_.listFlags.ListPollSuspended = kTrue;
  FrmAutoLock dialog(app_);
  app_.svc.forms->ShowModal(dialog);
  app_.listFlags.ListPollSuspended = kFalse;
}
