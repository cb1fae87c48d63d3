#include "common/edit_lock.h"

#include "common/app.h"

bool EditorDeviceEditable(const App& app) {
  const int dev = app.shell.CurrentDevice;
  if (!ValidDevice(dev)) return false;
  if (app.link.SendSuspended != kFalse) return true;
  return app.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Locked != 1;
}
