#include "common/edit_lock.h"

#include "common/app.h"

bool EditorDeviceEditable(const App& app) {
  const int dev = app.shell.CurrentDevice;
  if (!ValidDevice(dev)) return false;
  if (app.link.SendSuspended != kFalse) return true;
  return app.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Locked != 1;
}

bool GroupEditorEditable(const App& app) {
  if (app.link.SendSuspended == kTrue) return true;  // exactly while the senders send nothing
  return app.shell.PcConfig.LockAllActive != kTrue;
}
