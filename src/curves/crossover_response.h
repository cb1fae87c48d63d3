#pragma once
// The response of one IIR crossover edge: the 13 slopes of the crossover lists, magnitude in dB from
// Butterworth and Bessel-form magnitudes, phase in degrees as a cascade of first- and second-order terms.

#include <cstdint>

#include "common/curve_state.h"
#include "curves/eq_response.h"

namespace curves {

inline constexpr int kSlopeCount = 13;  // codes 0..12, 0 = bypass

// The slope code of a stored slope value, the nearest whole number with halves to even; -1 when the value
// names no slope (outside 0..12 or not a number).
int SlopeCode(double stored);

// The edge's magnitude and phase at f > 0; for the low-pass edge when lowPass, else the high-pass edge.
// code must be 0..12; f0 that is not positive gives a flat edge.
ResponsePoint CrossoverValue(PhaseTurnState& t, int code, bool lowPass, double f0, double f);

// One sweep over points 0..last into magnitude and phase from a fresh counter, the values CrossoverValue
// gives point by point in grid order: magnitudes and arctangents over every point at once, then the phase
// sections in order. A point of 0 Hz gets 0 and 0; a code outside 0..12 leaves every other point as it was.
void SweepCrossover(PhaseTurnState& t, int code, bool lowPass, double f0, const float* freqs, int last,
                    double* magnitude, double* phase);

}  // namespace curves
