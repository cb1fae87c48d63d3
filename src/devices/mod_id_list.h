#pragma once
// The rows of the device list window kept in step with the device list entries: layout, filling and
// clearing a row, the on-line and standby state, the device name between the header and the list, and
// sending a standby change. Without a device list window the routines only change the records.

#include <cstdint>
#include <string>

struct App;
class FrmIdList;

inline constexpr const char* kOnlineCaption = "On-line";
inline constexpr const char* kOfflineStatusCaption = "Off-line";
inline constexpr const char* kStandbyOnTip = "Standby=ON";
inline constexpr const char* kStandbyOffTip = "Standby=OFF";
inline constexpr const char* kStatusTip = "Switch On-Line/Off-Line";

class ModIdList {
 public:
  explicit ModIdList(App& app) : app_(app) {}

  // Stacks the rows: listed devices first in device-number order, then the others.
  void LayoutDeviceList();
  // The row's standby picture and tooltip from DeviceListEntry.Standby, read by SwitchOn (0 off, any other
  // byte on), as the editor shows it and as a click on the picture toggles it.
  void ShowStandbyState(std::int16_t dev);
  // The row's status caption from DeviceListEntry.Connected, written only when it changes.
  void ShowDeviceOnlineState(std::int16_t dev);
  // The header's device name without leading and trailing blanks.
  std::string GetDeviceName(std::int16_t dev);
  // Pads name to 16 characters in place (a longer name stays as it is) and stores its first 16
  // characters in the header.
  void SetDeviceName(std::int16_t dev, std::string& name);
  // The header's name into the entry and the row, then every group member's name cell.
  void RefreshDeviceName(std::int16_t dev);
  // A row with no device shows nothing: no texts, no temperatures, and neither status, standby nor lock.
  void ClearDeviceRow(std::int16_t dev);
  void ShowDeviceRow(std::int16_t dev);
  // Shows the entry's standby state, puts it into the header, sends it and updates an open editor.
  void SendDeviceStandby(std::int16_t dev);
  // "Set all device(s) in Standby" (1) and "Power ON" (0), of the device list and of a group's window, for
  // one device: unless it is locked or its standby copy holds `standby` already, the copy takes it and
  // SendDeviceStandby sends it. A copy off its list (2, C7: shown in standby) is sent the byte too, so every
  // device the command reaches holds 0 or 1 afterwards. True when it was sent.
  bool PutStandby(std::int16_t dev, std::uint8_t standby);
  // The row's lock picture from DeviceHeader.Locked (1 = locked).
  void ShowLockState(std::int16_t dev);

 private:
  FrmIdList* Window() const;
  static bool Valid(int dev) { return dev >= 0 && dev <= 100; }
  // The row's type caption: the display name, or the unknown model's caption.
  std::string TypeCaption(std::int16_t dev) const;

  App& app_;
};
