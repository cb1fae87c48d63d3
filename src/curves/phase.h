#pragma once
// Phase helpers shared by every response curve: the degree factor and the truncated pi the curves are
// defined with, the half-turn counters that keep arctangent phases continuous along a sweep, the wrap into
// -180..+180 and the phases of second-order low-pass and high-pass sections.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/curve_state.h"

namespace curves {

inline constexpr double kPi = 3.1415926535;
inline constexpr double kDegreesPerRadian = 57.2957877855694;  // the curves' own factor, not 180 / pi
inline constexpr double kZeroGuard = 1e-17;                    // stands in for a zero phase denominator
inline constexpr double kTurnThreshold = 0.6;                  // on sin(atan(ratio))

inline double Degrees(double radians) { return radians * kDegreesPerRadian; }
// A denominator of exactly 0 becomes kZeroGuard.
inline double Guard(double d) { return d == 0 ? kZeroGuard : d; }

// Marks the upper halves of the vector registers unused before a loop of scalar floating-point work. Code
// that ran before (the toolkit's painting, a library) may leave them in use, and then on x86 every scalar
// floating-point instruction of the loop pays for a change of state: a band sweep runs ten times slower.
// Costs one instruction where the processor has these registers, nothing elsewhere.
void ClearVectorUpperState();

// Starts a sweep: the counter used by the sweep is 0 and the sign memory empty, so that a sweep never
// inherits the sign the previous sweep ended with. Clears the vector registers' upper state too.
void StartSweepA(PhaseTurnState& t);
void StartSweepB(PhaseTurnState& t);

// Updates the sign memory and the counter for the ratio num / den at frequency f and returns the counter.
// den must not be 0.
std::int32_t CountPhaseTurnsA(PhaseTurnState& t, double f, double num, double den);
std::int32_t CountPhaseTurnsB(PhaseTurnState& t, double f, double num, double den);

// One step of a half-turn counter for the ratio r = num / den at f: an arctangent of r jumps by 180
// degrees when r passes through infinity; the counter records each jump (up when r comes from minus to
// plus infinity) so that the caller can take counter x pi off. A sign change through zero never counts.
inline std::int32_t CountPhaseTurns(PhaseTurnState& t, std::int32_t& counter, double f, double r) {
  t.PhaseSign = r > 0 ? 1 : r < 0 ? -1 : 0;
  if (f == 10.0) t.PhaseSignPrevious = t.PhaseSign;  // the sign memory is primed at exactly 10 Hz
  // sin(atan(r)) only matters when the sign flipped, so it is taken only then.
  if (t.PhaseSignPrevious < 0 && t.PhaseSign > 0) {
    if (std::sin(std::atan(r)) > kTurnThreshold) ++counter;
  } else if (t.PhaseSignPrevious > 0 && t.PhaseSign < 0) {
    if (std::sin(std::atan(r)) < -kTurnThreshold) --counter;
  }
  t.PhaseSignPrevious = t.PhaseSign;
  return counter;
}
inline std::int32_t CountPhaseTurnsARatio(PhaseTurnState& t, double f, double r) {
  return CountPhaseTurns(t, t.PhaseTurnsA, f, r);
}
inline std::int32_t CountPhaseTurnsBRatio(PhaseTurnState& t, double f, double r) {
  return CountPhaseTurns(t, t.PhaseTurnsB, f, r);
}

// Brings deg into -180..+180 (an exact -180 or +180 becomes -179 or +179), writes it back and returns it.
// A value that is not finite becomes 0.
double WrapPhase(double& deg);
inline double WrappedPhase(double deg) { return WrapPhase(deg); }

// Phase in degrees of a second-order section of quality q and corner f0 at f, advancing PhaseTurnsB:
// 0 down to -180 for the low-pass, +180 down to 0 for the high-pass.
double LowPassSectionPhase(PhaseTurnState& t, double q, double f, double f0);
double HighPassSectionPhase(PhaseTurnState& t, double q, double f, double f0);

// Room for n doubles of working values, kept by the thread and reused by every user after it; the values
// left in it are not cleared. A sweep that allocated its room and gave it back each time got fresh pages
// from the system each time, a page fault per 4 KB. Each slot is a room of its own: 0, 1 and 2 a sweep's,
// kCurvePlacesSlot and the one after it the x and y places of a curve being drawn.
inline constexpr int kCurvePlacesSlot = 3;
inline constexpr int kScratchSlots = kCurvePlacesSlot + 2;
double* SweepScratch(int slot, std::size_t n);

}  // namespace curves
