#pragma once
// The response of one EQ band at a frequency, for the 17 band types of the "Filter Type" menu: closed-form
// analog magnitudes in dB and phases in degrees, evaluated point by point over the frequency grid.

#include <cstdint>

#include "common/curve_state.h"
#include "common/tables.h"  // kEqTypeCount, the band types 0..16

namespace curves {

using ::kEqTypeCount;  // band types 0..16, one constant for the tables and the curves

// A band's stored parameters as the editor holds them.
struct BandParams {
  double Gain = 0;        // dB, -15..+15 in 0.5 dB steps
  double Freq = 1000;     // Hz
  double Q = 1;           // the stored Q, decoded from its code by the band's type
  std::int16_t Type = 0;  // 0..16
  std::int16_t Bypass = 0;
};

struct ResponsePoint {
  double Magnitude = 0;  // dB
  double Phase = 0;      // degrees
};

// The working Q of the band by its type (the bell narrows as its gain grows beyond 6 dB; the band-pass
// uses Q - 1, the notch and all-passes Q + 6).
double WorkingQ(const BandParams& band);

// A band that draws as a flat line whatever the frequency: bypassed, or with values no editor produces
// (a type outside 0..16, a frequency that is not positive, a Q the type divides by that is not positive).
bool BandIsFlat(const BandParams& band, double workingQ);

// Index 2 x gain + 30 of the shelving correction tables, taken to the nearest step within 0..60.
int ShelfIndex(double gain);

double EqShelfMagnitude(const BandParams& band, double f);                   // types 1..6
double EqShelfPhase(PhaseTurnState& t, const BandParams& band, double f);    // types 1..6, else 0
double EqPassPhase(PhaseTurnState& t, const BandParams& band, double f);     // types 7..12, else 0

// How the magnitude of the shelves with the band's own Q (types 3 and 6) takes that Q: the device editor
// halves it; the group editor's curves take it as decoded.
enum class ShelfQ { Halved, AsDecoded };

// One band's values at successive grid points, with what depends only on the band worked out once.
class BandEvaluator {
 public:
  BandEvaluator(const BandParams& band, double workingQ, ShelfQ shelfQ = ShelfQ::Halved);
  // The band's magnitude and phase at f (0 dB and 0 degrees for a bypassed or flat band and at 0 Hz).
  ResponsePoint At(PhaseTurnState& t, double f) const;
  // At at points 0..last of freqs in turn, the same values to the bit: the magnitudes and arctangents of
  // every point in loops the compiler runs several points at a time, then the phase turns in grid order.
  void Sweep(PhaseTurnState& t, const float* freqs, int last, double* magnitude, double* phase) const;
  double ShelfMagnitude(double f) const;
  double ShelfPhase(PhaseTurnState& t, double f) const;
  double PassPhase(PhaseTurnState& t, double f) const;

 private:
  struct Terms {
    double magnitude;  // dB, or the ratio whose dB it is (types 1..13)
    double num, den;   // the phase is the arctangent of num / den
  };
  template <int T>
  [[gnu::always_inline]] inline Terms TermsOf(double f) const;
  template <int T>
  ResponsePoint AtOf(PhaseTurnState& t, double f) const;
  template <int T>
  void SweepOf(PhaseTurnState& t, const float* freqs, int last, double* magnitude, double* phase) const;

  BandParams band_;
  double q_;          // working Q
  bool flat_;
  ShelfQ shelfQ_;
  double a_;          // 10^(g / 40)
  double sqrtA_;
  double b_;          // 10^(g / 20)
  double shelf1_, shelf2_;  // the correction factors of the band's gain
};

// The band's magnitude and phase at f.
ResponsePoint BandValue(PhaseTurnState& t, const BandParams& band, double workingQ, double f);

// One whole sweep of the band over points 0..last of freqs into magnitude and phase, starting from a fresh
// turn counter; what the editor's curves and the diagnostic program print.
void SweepBand(PhaseTurnState& t, const BandParams& band, const float* freqs, int last, double* magnitude,
               double* phase, ShelfQ shelfQ = ShelfQ::Halved);

// A channel's totals at points 0..last: the sum of its `count` band curves (consecutive from bandMagnitude
// and bandPhase) in band order, or 0 everywhere while the channel's EQ is bypassed.
void SumBandCurves(const ResponseCurve* bandMagnitude, const ResponseCurve* bandPhase, int count, bool bypassed,
                   int last, ResponseCurve& magnitude, ResponseCurve& phase);

}  // namespace curves
