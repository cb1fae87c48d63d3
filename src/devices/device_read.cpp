#include "devices/device_read.h"

#include "common/app.h"
#include "devices/mod_id_list.h"
#include "fir/mod_fir.h"
#include "link/device_memory.h"

bool DeviceRead::ReadDeviceSettings(std::int16_t dev) {
  if (!ValidDevice(dev)) return false;
  DeviceMemory memory(app_, DeviceMemory::Sender::Strict);
  DeviceReading reading;
  if (!memory.ReadProgramBlock(dev, reading)) return false;
  if (advance_) advance_(kBlockReadSteps);
  if (!memory.ReadHeaderAndProgramNames(dev, reading)) return false;

  memory.TakeReading(dev, reading);
  // The block holds an output's FIR settings but not the taps of a designed FIR: they are the design of
  // those settings, as the device plays them (an imported FIR's taps were read with the block).
  ModFir(app_).DesignAppliedTaps(dev);
  ModIdList rows(app_);
  rows.RefreshDeviceName(dev);
  rows.ShowLockState(dev);
  app_.list.DeviceList[static_cast<std::size_t>(dev)].Standby = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Standby;
  return true;
}
