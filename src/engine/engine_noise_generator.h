#pragma once
// The noise generator of the device open in the editor: on/off, white or pink noise and a level of
// -40..0 dBu, header bytes 50, 51 and 52 (level code = dBu + 40). Every send carries all three bytes in
// one CmdSetNoiseGenerator. While the generator is on, the source-priority panel is disabled.

#include "common/device_records.h"

struct App;

// The level knob: slider s = -dBu, 0..40, Top 360 at 0 dBu down to 1580 at -40 dBu.
inline constexpr int kNoiseKnobTop = 360;
inline constexpr int kNoiseKnobSpan = 1220;

class ModNoiseGenerator {
 public:
  explicit ModNoiseGenerator(App& app) : app_(app) {}

  // CheckNoiseGenEnable -> byte 50; the source panel disabled while on, else enabled with the lists of
  // the model's inputs shown (the third row only with a Network input); then the command.
  void SendNoiseGenEnable();
  // The type options -> byte 51 with their colours; SliderNoiseLev -> TextNoiseLev, byte 52 and the
  // knob; then the command.
  void SendNoiseGenTypeLevel();
  // The panel from the stored header, then both senders (the caller suspends sending when nothing is to
  // go out). A type byte outside 0..1 selects white noise and a level code above 40 shows 0 dBu, so that
  // no byte from a device indexes past the options or the knob's travel; the senders then store what is
  // shown.
  void ShowNoiseGenerator();

 private:
  void Send();

  App& app_;
};
