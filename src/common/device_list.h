#pragma once
// The device list: one entry per device number 0..100 (listed devices use 1..100), a second list of the
// same record for search results and stored lists, and the display name of every device.

#include <array>
#include <cstdint>
#include <string>

#include "common/types.h"

inline constexpr std::int16_t kLinkUsb = 0;
inline constexpr std::int16_t kLinkTcp = 2;
inline constexpr std::int16_t kLinkNone = 255;  // a search-result slot that holds no result

// One device of the list. Fields in the order the workspace and project files store them.
struct DeviceListEntry {
  Bool16 Connected = kFalse;   // on-line: its link was opened and it answered
  Bool16 EditorOpen = kFalse;  // the device the device editor shows
  std::int16_t DeviceNumber = 0;
  std::string Address;               // dotted IPv4 address, or "USB"
  std::int16_t LinkKind = kLinkTcp;  // 0 USB, 2 TCP/IP; every non-zero value counts as TCP/IP
  Bool16 Listed = kFalse;
  std::uint8_t ModelCode = 0;  // 0..4 into ModelNames
  std::uint8_t Standby = 1;    // copy of DeviceHeader.Standby
  std::string DisplayName;
};

struct DeviceListState {
  std::array<DeviceListEntry, kDeviceCount> DeviceList{};
  std::array<DeviceListEntry, kDeviceCount> DeviceListBuffer{};
  std::array<std::string, kDeviceCount> DisplayNames{};

  DeviceListState();
};

// Resets the entry to off-line, unlisted, TCP/IP, model 0, standby 1, no address or name, with its own
// device number. A number outside 0..100 changes nothing.
void ClearDeviceListEntry(DeviceListState& list, int dev);
