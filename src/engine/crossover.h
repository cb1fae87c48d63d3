#pragma once
// The IIR crossover edges and the IIR/FIR choice of the current output of the device open in the editor:
// the edited values are read from the crossover panel, stored in the program block and the decoded
// settings, and sent. Neither sender draws a curve.

struct App;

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
