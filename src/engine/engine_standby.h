#pragma once
// Standby and the ADC headroom switch of a device, device-wide states kept in the device header (standby
// byte 49, ADC headroom byte 61). Standby is switched from the device editor and from the device list;
// both go through ShowStandby here, so that the editor, the list row and the list entry's copy always
// show the same state: byte 1 is standby, every other value operating.

#include <cstdint>

struct App;

// The one reading of a stored on/off byte (standby, master mute, a flag of a file): any non-zero value
// counts as on. SwitchByte gives it as 0 or 1; ToggledSwitch is the new value a click gives it.
constexpr std::uint8_t SwitchByte(std::uint8_t stored) { return stored != 0 ? 1 : 0; }
constexpr std::uint8_t ToggledSwitch(std::uint8_t stored) { return stored != 0 ? 0 : 1; }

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
  // Header byte 49 of dev copied to the list entry, then shown (ShowStandbyState).
  void ShowStandby(int dev, bool inEditor);
  // Nothing written: header byte 49 of dev shown in the editor when `inEditor`, and the list entry's copy
  // in its row.
  void ShowStandbyState(int dev, bool inEditor);

  // CheckADC -> header byte 61 and the box's colour; CmdSetAdcHeadroom.
  void SendAdcEnable();

 private:
  App& app_;
};
