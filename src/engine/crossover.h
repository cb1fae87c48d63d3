#pragma once
// The IIR crossover edges and the IIR/FIR choice of the current output of the device open in the editor:
// the edited values are read from the crossover panel, stored in the program block and the decoded
// settings, and sent. Neither sender draws a curve.

#include <array>
#include <string_view>

struct App;

// The slope list of both edges; the list index is the slope code sent to the device.
inline constexpr std::array<std::string_view, 13> CrossoverSlopeNames = {
    "Bypass",       "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS", "-18dB/oct BW", "-24dB/oct BW",
    "-24dB/oct LR", "-24dB/oct BS",  "-36dB/oct BW", "-36dB/oct LR", "-48dB/oct BW", "-48dB/oct LR"};

class ModCrossover {
 public:
  explicit ModCrossover(App& app) : app_(app) {}

  // Edge 0 high-pass, 1 low-pass of output CurrentChannel - 4: the box TextHpLpF(edge) holds a number
  // within 20..20000 (the editor limits it before the call), the list ComboHpLpS(edge) the slope.
  void SendIirCrossover(int edge);
  // ComboSelIirFir: list index 1 "FIR", anything else IIR.
  void SendCrossoverMode();

 private:
  App& app_;
};
