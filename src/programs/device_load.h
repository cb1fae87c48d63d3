#pragma once
// "Load current settings to Device": the PC's copy of a device written into it. The device's own header is
// read first and the PC's operating bytes are put on it (links, speaker drive, ADC headroom, source
// priority, noise generator, master mute, standby), so the device keeps the network settings, name,
// password, bridge modes and lock it holds; then header and program block go up in 48-byte writes, the
// taps of every output (designed afresh from the output's settings unless it holds an imported FIR), the
// apply, and the PC's noise generator, standby and master mute by their commands. Until those the device
// stays as quiet as it was (QuietChange: muted, in standby if it was, its noise generator off). Used by
// the device list's connect and by the connect of a group's members.

#include <cstdint>
#include <functional>

#include "link/commands.h"

class QuietChange;

struct App;

// Header (2), program block (14), taps of four outputs (128), apply, noise generator, standby and mute.
inline constexpr int kLoadProgressMax = 2 + 14 + 128 + 4;

// Every frame goes through SendCommandStrict (whatever the editor's state, the device list's connect
// included), and the load ends at the first frame that fails, so nothing is applied after a partly written
// image and a failed load never counts as done: the device is off-line, and the user is told by the
// sender (or, inside a StrictFailureReport, once by the report).
class DeviceLoad {
 public:
  // `advance` is told each step done out of kLoadProgressMax.
  explicit DeviceLoad(App& app, std::function<void(int steps)> advance = {})
      : app_(app), advance_(std::move(advance)) {}

  // True when the device took the whole load; then the PC's header holds the device's own bytes with every
  // byte the load wrote from the PC's copy put in (operating bytes, noise generator, master mute, standby),
  // and the header read took the device's names and firmware version; the loaded program's name (the
  // editor's title) is that of the PC's program block, which the device now runs. A load that fails at any
  // frame leaves every PC record as it was before the load. The PC's header bytes and program block are brought
  // into the ranges the editor would show for the identified device before they go up (the speaker drive
  // into the lists of its model and its own bridge bytes).
  bool LoadPcSettings(std::int16_t dev);

 private:
  // One 48-byte write through the operation's sender; true only when the device answered it.
  bool WriteBlock(QuietChange& quiet, int address, const std::uint8_t* data);
  void Advance(int steps = 1) {
    if (advance_) advance_(steps);
  }

  App& app_;
  std::function<void(int)> advance_;
};
