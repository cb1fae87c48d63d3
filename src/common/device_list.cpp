/*
 * Gives entries of both lists their own index as device number at construction, and resets single
 * entries of the main list.
 */
#include "common/device_list.h"

DeviceListState::DeviceListState() {
  for (int dev = 0; dev < kDeviceCount; ++dev) {
    DeviceList[dev].DeviceNumber = static_cast<std::int16_t>(dev);
    DeviceListBuffer[dev].DeviceNumber = static_cast<std::int16_t>(dev);
  }
}

void ClearDeviceListEntry(DeviceListState& list, int dev) {
  if (dev < 0 || dev > kMaxDevice) return;
  // A fresh entry carries number 0, so its number is set before it replaces the old one.
  DeviceListEntry fresh;
  fresh.DeviceNumber = static_cast<std::int16_t>(dev);
  list.DeviceList[dev] = fresh;
}
