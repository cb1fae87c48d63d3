#pragma once
// "Read current settings from Device": the device's settings read into the PC's copy of it, for the device
// list's connect and for the connect of a group's members. The program block, the taps of every output it
// sets to an external FIR, the header and the 50 stored program names are gathered first, through the
// strict sender; only when every read has succeeded are they taken into the PC's records, with the taps of
// the designed outputs designed from the settings read, and the list row and the group rows show the
// device's name and lock. A read that fails anywhere leaves every PC record as it was: the device is
// off-line (the sender has seen to it), and a later load writes the PC's own copy, never a mix of the two.

#include <cstdint>
#include <functional>

struct App;

// Program block (14) and imported taps (8, as the reads are counted), header (2) and names (49 after the
// first): the progress bar's range of a read.
inline constexpr int kReadProgressMax = 672 / 48 + 96 / 48 + 8 + 49;

class DeviceRead {
 public:
  // `advance` is told the steps done: the program block and taps count kBlockReadSteps.
  explicit DeviceRead(App& app, std::function<void(int steps)> advance = {})
      : app_(app), advance_(std::move(advance)) {}

  static constexpr int kBlockReadSteps = 14 + 8;

  // True when every read succeeded and the PC's records now hold what was read (and the device list's
  // DeviceListEntry.Standby the header's standby); false, with no PC record changed, when one failed.
  bool ReadDeviceSettings(std::int16_t dev);

 private:
  App& app_;
  std::function<void(int)> advance_;
};
