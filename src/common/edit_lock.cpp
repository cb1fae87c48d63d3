#include "common/edit_lock.h"

#include "common/app.h"

bool ListLocked(const App& app) { return app.shell.PcConfig.LockAllActive == kTrue; }

bool EditorDeviceEditable(const App& app) {
  const int dev = app.shell.CurrentDevice;
  if (!ValidDevice(dev)) return false;
  if (app.link.SendSuspended != kFalse) return true;
  return app.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Locked != 1;
}

bool GroupEditorEditable(const App& app) {
  if (app.link.SendSuspended == kTrue) return true;  // exactly while the senders send nothing
  return !ListLocked(app);
}

void TellLocked(App& app) {
  if (app.svc.messages == nullptr) return;
  app.svc.messages->Show(ListLocked(app) ? kListLockedText : kDeviceLockedText, kLockedTitle, ui::MsgButtons::OK,
                         ui::MsgIcon::Exclamation);
}

bool ListLockRefuses(App& app) {
  if (!ListLocked(app)) return false;
  TellLocked(app);
  return true;
}

bool EditorLockRefuses(App& app) {
  if (EditorDeviceEditable(app)) return false;
  TellLocked(app);
  return true;
}
