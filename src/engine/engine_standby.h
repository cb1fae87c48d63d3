#pragma once
// Standby and the ADC headroom switch of a device, device-wide states kept in the device header (standby
// byte 49, ADC headroom byte 61). Standby is switched from the device editor and from the device list;
// both go through CopyStandbyToListAndShow here, so that the editor, the list row and the list entry's copy always
// show the same state, read by SwitchOn (common/device_records.h): byte 0 is operating, every other value
// standby. The senders send the byte as read, 0 or 1.

#include <cstdint>

#include "common/device_records.h"

struct App;

class ModStandby {
 public:
  explicit ModStandby(App& app) : app_(app) {}

  // The editor's standby button: header byte 49 of CurrentDevice toggled, then SendStandby; nothing
  // while the device is locked.
  void ToggleStandby();
  // The editor's standby sender: header byte 49 of CurrentDevice (set by the caller) shown in the editor
  // and the device list, copied to the list entry; CmdSetStandby with the byte (nothing while sending is
  // suspended).
  void SendStandby();
  // The device list's standby sender: the list entry's standby of dev put into its header, shown in the
  // list row and, while dev is open in the editor, in the editor; CmdSetStandby through the strict
  // sender. Returns the send's result.
  std::int16_t SendDeviceStandby(int dev);
  // Writes the list entry's copy: header byte 49 of dev copied to it, then shown (ShowStandbyOnly).
  void CopyStandbyToListAndShow(int dev, bool inEditor);
  // Writes no record: header byte 49 of dev shown in the editor when `inEditor`, and the list entry's copy
  // in its row.
  void ShowStandbyOnly(int dev, bool inEditor);

  // CheckADC -> header byte 61 and the box's colour; CmdSetAdcHeadroom.
  void SendAdcEnable();

 private:
  App& app_;
};
