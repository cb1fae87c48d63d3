#pragma once
// The rules of the search dialog that need no window: the bounds of the address boxes, the candidate
// addresses of a range scan and the merge test of a search result against the device list.

#include <string>
#include <vector>

#include "common/device_list.h"

namespace devices {

// Bounds of the search dialog's address boxes 0..7; boxes 4..6 follow boxes 0..2 and have no rule.
struct AddressBoxBounds {
  bool hasRule = false;
  int low = 0;
  int high = 0;
};
AddressBoxBounds SearchBoxBounds(int box);

// The text a box rule leaves in a box: "" for a text that is not a number, the bound's text for a value
// beyond a bound (values beyond 16 bits included), else the text as typed.
std::string ApplyBoxBounds(const std::string& text, int low, int high);

// The addresses prefix + s .. prefix + e in ascending order, leaving out every address that a listed
// entry 1..100 of the device list holds (exact text comparison).
std::vector<std::string> BuildScanCandidates(const std::string& prefix, int first, int last,
                                             const DeviceListState& list);

// True when a listed entry 1..100 of the device list already stands for `result`: any listed USB device
// for a USB result, the same address text for a TCP/IP result.
bool IsKnownSearchResult(const DeviceListState& list, const DeviceListEntry& result);

// The lowest device number 1..100 whose entry is not listed, or 0 when every entry is listed.
int FirstFreeDeviceNumber(const DeviceListState& list);

// True when a listed entry 1..100 has link kind 0 (the one USB device).
bool UsbDeviceListed(const DeviceListState& list);

}  // namespace devices
