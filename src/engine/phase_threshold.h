#pragma once
// The phase threshold of the FIR import window's phase view: a typed threshold to the step of its slider.

#include <cstdint>

// The index k (0..40) of the whole dB -80 + k nearest to x; halfway goes to the lower dB, values below
// -80 give 0 and values above -40 give 40. The window sets its slider to 40 - k.
std::int16_t NearestPhaseThresholdIndex(double x);
