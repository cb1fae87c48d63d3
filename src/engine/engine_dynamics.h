#pragma once
// The dynamics sections of the editor's current channel: the noise gate and the RMS compressor of an
// input, the peak limiter of an output. Each sender reads its section's check box and hidden sliders
// (the stored code of parameter k is max(k) - slider value), sets or clears the channel's bit in the
// section's flag byte, rewrites the value boxes, places the knobs, stores the codes in the program block
// of app.shell.CurrentDevice and sends the section's command with every value at once. The result of the
// send is not looked at; nothing is sent while SendSuspended is set or the device is off-line.
//
// While the check box is ticked its caption is orange and the section's strip frames and value boxes are
// disabled (the sliders stay enabled); unticked, light grey and enabled. The limiter's box is captioned
// "Enable" and behaves exactly like the two "Bypass" boxes: ticked sets the output's bit and sends 1.
//
// The Load... routines fill a section from the program block for the channel page refresh: box and
// sliders written with RefreshInProgress set, then the flag cleared and the sender run (the caller holds
// SendSuspended). A stored code above its table's end shows and is re-stored as the table's last entry.

#include <cstdint>
#include <string>

struct App;
struct ProgramBlock;

inline constexpr int kDynamicsKnobTop = 480;   // knob Top at the top of the travel (highest code)
inline constexpr int kDynamicsKnobSpan = 2020; // travel down to code 0

// The value box text of each parameter for a code within its range (the senders clamp first).
std::string GateText(int k, int code);                       // k 0 threshold, 1 release, 2 attack
std::string LimiterText(int k, int code, bool decimalComma); // k 0 threshold, 1 release, 2 attack
std::string CompressorText(int k, int code, bool decimalComma);  // threshold, ratio, knee, release, attack, make-up

class ModDynamics {
 public:
  explicit ModDynamics(App& app) : app_(app) {}

  // CheckNGByp, SliderNG(0..2) -> GateBypass bit, GateThreshold/Release/Attack; CmdSetNoiseGate.
  // Does nothing unless CurrentChannel is an input.
  void SendNoiseGate();
  // CheckLimByp, SliderLim(0..2) -> LimiterFlags bit, LimiterThreshold/Release/Attack; CmdSetLimiter
  // (attack, release, threshold). Does nothing unless CurrentChannel is an output.
  void SendLimiter();
  // CheckCmpByp, SliderCmp(0..5) -> CompBypass bit and the six codes; CmdSetCompressor. Inputs only.
  void SendCompressor();

  void LoadNoiseGate();
  void LoadLimiter();
  void LoadCompressor();

 private:
  ProgramBlock& Block();  // of CurrentDevice
  App& app_;
};
