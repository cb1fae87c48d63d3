/*
 * Decides what the search dialog may accept, scan and add, reading the device list without
 * changing it. An entry counts only while Listed equals kTrue, whatever else it still holds.
 * Numbering starts at 1, which leaves 0 free as FirstFreeDeviceNumber's answer for a full list.
 */
#include "devices/search_rules.h"

#include "ui/format.h"

namespace devices {

AddressBoxBounds SearchBoxBounds(int box) {
  switch (box) {
    case 0:
      return {true, 1, 223};
    case 1:
    case 2:
      return {true, 0, 255};
    case 3:
    case 7:
      return {true, 1, 254};
    default:
      return {};
  }
}

std::string ApplyBoxBounds(const std::string& text, int low, int high) {
  const std::optional<double> value = ui::ParseNumber(text);
  if (!value) return "";
  // Rounded only for the comparison, and kept as a double so that a huge value cannot overflow an
  // int. With bounds 1 to 254, "300" becomes "254" and "254.4" stays as typed.
  const double whole = ui::RoundHalfEven(*value);
  if (whole < low) return std::to_string(low);
  if (whole > high) return std::to_string(high);
  return text;
}

std::vector<std::string> BuildScanCandidates(const std::string& prefix, int first, int last,
                                             const DeviceListState& list) {
  std::vector<std::string> candidates;
  // The cap counts accepted addresses, not those skipped as listed; last below first gives an
  // empty result.
  for (int k = 0; k <= last - first && candidates.size() < 256; ++k) {
    const std::string address = prefix + std::to_string(first + k);
    bool listed = false;
    for (int dev = 1; dev <= kMaxDevice && !listed; ++dev) {
      const DeviceListEntry& entry = list.DeviceList[dev];
      listed = entry.Listed == kTrue && entry.Address == address;
    }
    if (!listed) candidates.push_back(address);
  }
  return candidates;
}

bool IsKnownSearchResult(const DeviceListState& list, const DeviceListEntry& result) {
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const DeviceListEntry& entry = list.DeviceList[dev];
    if (entry.Listed != kTrue || entry.LinkKind != result.LinkKind) continue;
    // The address is not compared for USB, and link kinds other than USB and TCP never match.
    if (entry.LinkKind == kLinkUsb) return true;
    if (entry.LinkKind == kLinkTcp && entry.Address == result.Address) return true;
  }
  return false;
}

int FirstFreeDeviceNumber(const DeviceListState& list) {
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (list.DeviceList[dev].Listed != kTrue) return dev;
  }
  return 0;
}

bool UsbDeviceListed(const DeviceListState& list) {
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    const DeviceListEntry& entry = list.DeviceList[dev];
    if (entry.Listed == kTrue && entry.LinkKind == kLinkUsb) return true;
  }
  return false;
}

}  // namespace devices
