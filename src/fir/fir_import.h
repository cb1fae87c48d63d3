#pragma once
// The maths of the FIR import window: the taps of an imported coefficient list, the response of a tap set
// over the frequency grid (magnitude, phase), phase unwrapping and group delay, and the imported FIR's name.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/device_records.h"

namespace fir {

inline constexpr double kDegreesPerRadian = 57.2957795130823;
inline constexpr int kPhaseWorkPoints = 6827;  // the unwrap always runs over the whole work array
inline constexpr int kResponseTransformSize = 16384;
inline constexpr int kResponseSampleRate = 48000;

// A tap of an output's PC copy (an unsigned 24-bit code or a signed value) as a coefficient.
double DecodeFirTap(std::int32_t v);
// The device's tap bytes of coefficients 0..taps - 1 (24-bit codes, high byte first), zero after them.
std::array<std::uint8_t, kTapBytes> ImportTapBytes(const std::array<double, kTapCount>& coefs, int taps);

// The response of one tap set on the grid points 0..last, magnitude in dB and phase in degrees.
struct FirResponse {
  std::vector<double> MagnitudeDb;
  std::vector<double> PhaseDeg;
};
// Computes the response through the shared filter design component (made, with the grid, when missing).
FirResponse ComputeImportResponse(App& app, const std::vector<double>& coefficients, int last);

// Unwraps phases in radians in place: every jump of pi or more between neighbours is taken back by whole
// turns, the first entry stays.
void UnwrapPhase(std::vector<double>& phaseRad);
// The phase in radians (unwrapped, kPhaseWorkPoints entries) and the group delay in ms of points 0..last;
// the group delay of the last point has no successor and stays 0.
void CalcGroupDelay(const std::vector<double>& phaseDeg, int last, std::vector<double>& phaseRad,
                    std::vector<double>& groupDelayMs);

// The FIR's name from a file title: the title without its last four characters (the extension), cut to
// 13 characters and three blanks when longer than 16.
std::string ImportedFirName(const std::string& fileTitle);

}  // namespace fir
