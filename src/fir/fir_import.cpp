/*
 * Turns coefficient lists into what an import needs: packed tap bytes, a magnitude and phase
 * curve, and a group delay. The phase leaves the response step in degrees; the group delay step
 * turns it back into radians, unwraps it and takes differences of neighbouring points. Only the
 * response step touches shared state, the design component held in App.
 */
#include "fir/fir_import.h"

#include <cmath>
#include <memory>

#include "fir/mod_fir.h"
#include "platform/filter_design.h"

namespace fir {

namespace {
constexpr double kTapUnit = 2097152.0;  // 2^21: 1.0
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// 2 pi x 48000 / 16384 to ten digits: neighbouring points count as one transform bin apart.
constexpr double kRadPerMsBin = 1000.0 / 18.40776945410156;
}  // namespace

double DecodeFirTap(std::int32_t v) {
  // Codes from 8388608 up are negative in 24-bit two's complement: 16777215 becomes -1 / 2^21 and
  // 8388608 becomes -4.0. Values already negative pass through the first branch.
  return v <= 8388607 ? v / kTapUnit : (static_cast<double>(v) - 16777216.0) / kTapUnit;
}

std::array<std::uint8_t, kTapBytes> ImportTapBytes(const std::array<double, kTapCount>& coefs, int taps) {
  std::array<std::uint8_t, kTapBytes> bytes{};
  for (int i = 0; i < taps && i < kTapCount; ++i) {
    const auto code = static_cast<std::uint32_t>(FirTapCode(coefs[static_cast<std::size_t>(i)]));
    const std::size_t b = 3 * static_cast<std::size_t>(i);
    bytes[b] = static_cast<std::uint8_t>((code >> 16) & 0xFF);
    bytes[b + 1] = static_cast<std::uint8_t>((code >> 8) & 0xFF);
    bytes[b + 2] = static_cast<std::uint8_t>(code & 0xFF);
  }
  return bytes;
}

FirResponse ComputeImportResponse(App& app, const std::vector<double>& coefficients, int last) {
  if (!app.SharedFilterDesign) {
    app.SharedFilterDesign = std::make_unique<FilterDesignComponent>();
    // The grid is handed over only on creation here; a component that already exists keeps its
    // own.
    app.SharedFilterDesign->FrequencyGrid(app.shell.GraphFrequencies);
  }
  FilterDesignComponent& d = *app.SharedFilterDesign;
  d.ComputeResponse(coefficients, kResponseTransformSize, kResponseSampleRate);
  const std::size_t n = static_cast<std::size_t>(last < 0 ? 0 : last + 1);
  FirResponse r{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
  const auto& mag = d.Magnitude();
  const auto& phase = d.Phase();
  for (std::size_t p = 0; p < n; ++p) {
    if (p < mag.size()) r.MagnitudeDb[p] = mag[p];
    if (p < phase.size()) r.PhaseDeg[p] = phase[p] * kDegreesPerRadian;
  }
  return r;
}

void UnwrapPhase(std::vector<double>& phaseRad) {
  if (phaseRad.empty()) return;
  double sum = 0;               // corrections of the steps so far
  double previous = phaseRad[0];  // the entry before, as it was given
  for (std::size_t i = 1; i < phaseRad.size(); ++i) {
    const double given = phaseRad[i];
    const double d = given - previous;
    // Wraps the step into -pi up to, not including, pi: d = 4 gives about -2.283, so sum changes
    // by -2 pi.
    double w = (d + kPi) - std::floor((d + kPi) / kTwoPi) * kTwoPi - kPi;
    // A rising step of exactly half a turn stays +pi, so it adds no correction.
    if (w == -kPi && d > 0) w = kPi;
    if (std::fabs(d) >= kPi) sum += w - d;
    phaseRad[i] = given + sum;
    previous = given;
  }
}

void CalcGroupDelay(const std::vector<double>& phaseDeg, int last, std::vector<double>& phaseRad,
                    std::vector<double>& groupDelayMs) {
  // This clears the output before phaseDeg is read, so the two must be different vectors.
  phaseRad.assign(kPhaseWorkPoints, 0.0);
  for (int p = 0; p <= last && p < kPhaseWorkPoints && static_cast<std::size_t>(p) < phaseDeg.size(); ++p)
    phaseRad[static_cast<std::size_t>(p)] = phaseDeg[static_cast<std::size_t>(p)] / kDegreesPerRadian;
  UnwrapPhase(phaseRad);
  groupDelayMs.assign(static_cast<std::size_t>(last < 0 ? 0 : last + 1), 0.0);
  // A falling phase gives a positive delay: a drop of 0.0184078 rad between neighbours is 1 ms.
  for (int p = 0; p < last && p + 1 < kPhaseWorkPoints; ++p)
    groupDelayMs[static_cast<std::size_t>(p)] =
        (phaseRad[static_cast<std::size_t>(p)] - phaseRad[static_cast<std::size_t>(p) + 1]) * kRadPerMsBin;
}

std::string ImportedFirName(const std::string& fileTitle) {
  // "Hall.txt" gives "Hall"; a title of four characters or fewer gives an empty name.
  std::string name = fileTitle.size() > 4 ? fileTitle.substr(0, fileTitle.size() - 4) : std::string();
  if (name.size() > 16) name = name.substr(0, 13) + "   ";
  return name;
}

}  // namespace fir
