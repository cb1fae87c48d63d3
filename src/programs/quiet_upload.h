#pragma once
// The one rule for a device while an image goes up to it (the load of the PC's copy, the whole-device
// copy): every frame leaves it as quiet as it was. Before the first write it is muted, unless its own
// master mute byte already says so; the header image carries master mute on, the device's own standby (on
// or off) and the noise generator off, so the device neither wakes, nor plays, nor starts its generator
// while the block, the taps and the apply reach it. Only the final commands after the apply set the
// values meant for it: the noise generator, then standby, then master mute last, so a device that wakes
// wakes muted, and a failure at any frame before the last leaves it muted.

#include <cstdint>
#include <functional>

#include "link/commands.h"

struct App;
struct DeviceHeader;

class QuietUpload {
 public:
  // One frame to the device; true only when it answered.
  using Sender = std::function<bool(DeviceCommand cmd, const CommandArgs& a)>;

  // `own`: the device's header as the device holds it, read just before the upload.
  QuietUpload(App& app, const DeviceHeader& own, Sender send);

  // Before the first write of the image: the one-byte write of 1 at the master mute when the device is
  // not muted. False when it went unanswered: nothing more may go up then.
  bool MuteFirst();
  // The header in ImageBuffer 0..95, packed from the values meant for the device, made quiet: master mute
  // 1, standby the device's own (0 or 1), noise generator off. The noise type and level stay as packed.
  void QuietenHeaderImage() const;
  // After the apply: the noise generator, standby and master mute of `meant`, in that order; `answered`
  // is told after each command the device answered. False at the first that went unanswered.
  bool SetFinal(const DeviceHeader& meant, const std::function<void()>& answered = {});

 private:
  App& app_;
  bool muted_;
  std::uint8_t standby_;
  Sender send_;
};
