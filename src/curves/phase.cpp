#include "curves/phase.h"

#include <array>
#include <cmath>
#include <vector>

#include "platform/fast_math.h"

namespace curves {

using fastmath::Atan;

namespace {

// atan(N / D) - T x pi in radians of a second-order section.
double SectionRadians(PhaseTurnState& t, double q, double f, double f0) {
  const double x = f / f0;
  const double n = -x / q;
  const double d = Guard(1 - x * x);
  const std::int32_t turns = CountPhaseTurnsB(t, f, n, d);
  return Atan(n / d) - turns * kPi;
}

}  // namespace

void ClearVectorUpperState() {
#if defined(__x86_64__) && !defined(__AVX__)
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx) __asm__ volatile("vzeroupper");
#endif
}

void StartSweepA(PhaseTurnState& t) {
  ClearVectorUpperState();
  t.PhaseTurnsA = 0;
  t.PhaseSign = t.PhaseSignPrevious = 0;
}

void StartSweepB(PhaseTurnState& t) {
  ClearVectorUpperState();
  t.PhaseTurnsB = 0;
  t.PhaseSign = t.PhaseSignPrevious = 0;
}

std::int32_t CountPhaseTurnsA(PhaseTurnState& t, double f, double num, double den) {
  return CountPhaseTurns(t, t.PhaseTurnsA, f, num / den);
}

std::int32_t CountPhaseTurnsB(PhaseTurnState& t, double f, double num, double den) {
  return CountPhaseTurns(t, t.PhaseTurnsB, f, num / den);
}

double WrapPhase(double& deg) {
  if (!std::isfinite(deg)) {
    deg = 0;
    return deg;
  }
  if (deg > 180 || deg < -180) {
    // The remainder is exact, so a phase far outside the range wraps in one step and lands where repeated
    // additions of 360 would: in -180..+180, an exact boundary kept.
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    deg = r;
  }
  if (deg == -180) deg = -179;
  if (deg == 180) deg = 179;
  return deg;
}

double LowPassSectionPhase(PhaseTurnState& t, double q, double f, double f0) {
  return Degrees(SectionRadians(t, q, f, f0));
}

double HighPassSectionPhase(PhaseTurnState& t, double q, double f, double f0) {
  return Degrees(SectionRadians(t, q, f, f0) + kPi);
}

double* SweepScratch(int slot, std::size_t n) {
  thread_local std::array<std::vector<double>, kScratchSlots> rooms;
  std::vector<double>& room = rooms[static_cast<std::size_t>(slot)];
  if (room.size() < n) room.resize(n);
  return room.data();
}

}  // namespace curves
