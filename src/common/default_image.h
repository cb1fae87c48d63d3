#pragma once
// The 768-byte image given to a device that is listed without being read from hardware.

#include <string>

#include "common/device_records.h"

// The default image in device order; bytes 38..43 hold the default device password (six ASCII digits,
// a setting). A password that is not six digits is replaced by the settings' default.
DeviceImage DefaultDeviceImage(const std::string& defaultDevicePassword);
