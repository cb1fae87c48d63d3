/*
 * Evaluates equaliser bands into dB and degrees. BandEvaluator fixes what depends on the band
 * alone, then TermsOf, picked by type through WithType, yields a magnitude and a phase ratio for
 * one frequency. At finishes a single point and Sweep a whole grid, both by the same arithmetic.
 * The caller's PhaseTurnState carries half-turn counts between points, so points must come in grid
 * order from a started state, as SweepBand arranges. SumBandCurves then adds finished band curves
 * into a channel total.
 */
#include "curves/eq_response.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "common/tables.h"
#include "platform/fast_math.h"
#include "platform/vector_clones.h"
#include "curves/phase.h"

namespace curves {

using fastmath::Atan;

namespace {

inline double Square(double v) { return v * v; }

// Types whose formulas divide by the working Q (3 and 6 by the stored Q, which is their working Q).
bool TypeUsesQ(int type) {
  // Type 15 is absent because its formula never reads Q, and types 1, 2, 4, 5, 7, 8, 10 and 11 use
  // fixed constants, so a bad Q does not flatten any of these.
  switch (type) {
    case 0: case 3: case 6: case 9: case 12: case 13: case 14: case 16: return true;
    default: return false;
  }
}

constexpr bool IsHighShelf(int type) { return type >= 1 && type <= 3; }
constexpr bool IsShelf(int type) { return type >= 1 && type <= 6; }

// How a type's phase is made from the arctangent of its ratio num / den: not at all (0 degrees), as it
// stands, or with the half-turns counted along the sweep; then offset (radians) is added.
enum class PhaseKind { None, Plain, Counted };

// Types 0, 7 and 10 have a denominator that never turns negative, so their arctangent has no jump
// to undo. Type 14 changes sign at its centre and keeps the jump from -90 to +90 degrees.
constexpr PhaseKind KindOf(int type) {
  switch (type) {
    case 0: case 7: case 10: case 14: return PhaseKind::Plain;
    default: return PhaseKind::Counted;
  }
}

// For type 10 the arctangent of -x runs from 0 towards -90 degrees, so the quarter-turn makes the
// phase fall from +90 to 0.
constexpr double OffsetOf(int type) { return type == 10 ? kPi / 2 : (type == 11 || type == 12) ? kPi : 0.0; }

// Whether the type's magnitude is 20 log10 of a ratio (else it is given in dB by its formula).
constexpr bool MagnitudeIsRatio(int type) { return type >= 1 && type <= 13; }

}  // namespace

double WorkingQ(const BandParams& band) {
  const double qs = band.Q;
  switch (band.Type) {
    case 0: {
      const double g = std::fabs(band.Gain);
      // The divisor is 1 up to 6 dB of boost or cut and grows linearly to 2.1 at 15 dB: a stored Q
      // of 2 at -15 dB works as about 0.95.
      const double k = g <= 6 ? 1 : (g - 6) * (1.1 / 9) + 1;
      return qs / k;
    }
    // A stored Q of 1 or less gives a working Q that is not positive, which BandIsFlat turns into
    // a flat line.
    case 13: return qs - 1;
    case 14: case 15: case 16: return qs + 6;
    default: return qs;
  }
}

bool BandIsFlat(const BandParams& band, double workingQ) {
  if (band.Bypass != 0) return true;
  if (band.Type < 0 || band.Type >= kEqTypeCount) return true;
  // Written as !(x > 0) so that not-a-number is refused too; x <= 0 would let it through.
  if (!(band.Freq > 0) || !std::isfinite(band.Freq) || !std::isfinite(band.Gain)) return true;
  // Only the working Q is tested, yet types 3, 6, 9 and 12 also divide by the stored one. The test
  // covers both as long as the caller's value came from WorkingQ.
  if (TypeUsesQ(band.Type) && (!(workingQ > 0) || !std::isfinite(workingQ))) return true;
  return false;
}

int ShelfIndex(double gain) {
  if (!std::isfinite(gain)) return 30;
  // -15 dB gives 0, -3.5 dB gives 23 and +15 dB gives 60. The limits are applied while the value
  // is still a double, since converting a huge gain to int first would be undefined.
  const double v = std::nearbyint(2 * gain + 30);
  return v < 0 ? 0 : v > 60 ? 60 : static_cast<int>(v);
}

BandEvaluator::BandEvaluator(const BandParams& band, double workingQ, ShelfQ shelfQ)
    : band_(band), q_(workingQ), flat_(BandIsFlat(band, workingQ)), shelfQ_(shelfQ) {
  // A flat band may hold an infinite or not-a-number gain, so 0 dB stands in and the factors below
  // stay finite.
  const double g = flat_ ? 0 : band.Gain;
  a_ = std::pow(10.0, g / 40);
  sqrtA_ = std::sqrt(a_);
  b_ = std::pow(10.0, g / 20);
  const int index = ShelfIndex(g);
  shelf1_ = ShelfFactors1[static_cast<std::size_t>(index)];
  shelf2_ = ShelfFactors2[static_cast<std::size_t>(index)];
}

// The values at f > 0 of a band of type T: the magnitude (in dB, or the ratio whose dB it is) and the
// numerator and denominator whose arctangent gives the phase.
template <int T>
BandEvaluator::Terms BandEvaluator::TermsOf(double f) const {
  const double f0 = band_.Freq;
  [[maybe_unused]] const double q = q_;
  [[maybe_unused]] const double x = f / f0;
  // The defaults matter: types 7 and 10 keep the denominator of 1, and types 15 and 16 keep the
  // magnitude of 0 dB.
  Terms k{0, 0, 1};
  if constexpr (T == 0) {
    // The bracket is 0 at the centre, which leaves the full gain. With 6 dB and q = 2, one octave
    // away it is 1.5 squared, so the result is 6 / (1 + 4 x 2.25) = 0.6 dB.
    k.magnitude = band_.Gain / (1 + q * q * Square(f0 / f - f / f0));
    k.num = ((a_ * a_ - 1) / a_) * x * (1 - x * x) / q;
    k.den = Guard(Square(1 - x * x) + Square(x / q));
  } else if constexpr (IsShelf(T)) {
    const double a = a_;
    {
      // The halving reaches only the magnitude of types 3 and 6; their phase below uses the stored
      // Q whole.
      const double qh = shelfQ_ == ShelfQ::Halved ? band_.Q / 2 : band_.Q;
      double fc, q2;
      if constexpr (T == 1) fc = f0 / shelf1_, q2 = 0.3;
      else if constexpr (T == 2) fc = f0 / (0.97 * shelf2_), q2 = 1;
      else if constexpr (T == 4) fc = shelf1_ * f0, q2 = 0.3;
      else if constexpr (T == 5) fc = shelf2_ * f0, q2 = 1;
      else fc = f0, q2 = qh * qh;
      const double s = Square(f / fc);
      // Both forms equal a x s / q2 on paper but round differently, so merging them could change
      // the last bits of a curve.
      const double cs = (T == 3 || T == 6) ? Square(sqrtA_ * (f / f0) / qh) : a / q2 * s;
      double num, den;
      // Far below the corner the high shelf's ratio tends to 1 (0 dB) and far above to a squared,
      // which is the gain in dB. The low shelf swaps the two ends.
      if constexpr (IsHighShelf(T)) {
        num = a * std::sqrt(Square(1 - a * s) + cs);
        den = std::sqrt(Square(a - s) + cs);
      } else {
        num = a * std::sqrt(Square(a - s) + cs);
        den = std::sqrt(Square(1 - a * s) + cs);
      }
      k.magnitude = num / den;
    }
    // The phase has its own corner and Q constants, independent of the correction tables used for
    // the magnitude.
    double fc, qp;
    if constexpr (T == 1) fc = 0.6 * f0, qp = 0.45;
    else if constexpr (T == 2) fc = 0.75 * f0, qp = 0.707;
    else if constexpr (T == 4) fc = f0 / 0.6, qp = 0.45;
    else if constexpr (T == 5) fc = f0 / 0.75, qp = 0.707;
    else fc = f0, qp = band_.Q;
    const double xp = f / fc;
    const double s = xp * xp;
    // The last brackets equal (a - 1)(1 + s) and (1 - a)(1 + s): a boost gives opposite signs for
    // high and low shelves, and 0 dB gives no phase.
    k.num = IsHighShelf(T) ? sqrtA_ * (xp / qp) * (a - s - 1 + s * a) : sqrtA_ * (xp / qp) * (1 - a * s - a + s);
    k.den = Guard(a * Square(xp / qp) + (1 - a * s) * (a - s));
  } else if constexpr (T == 7 || T == 10) {
    k.magnitude = (T == 7 ? f0 : f) / std::sqrt(f * f + f0 * f0);
    k.num = -x;
  } else if constexpr (T == 8 || T == 11) {
    k.magnitude = (T == 8 ? f0 * f0 : f * f) / std::sqrt(Square(f * f) + Square(f0 * f0));
    k.num = T == 8 ? -x / 0.707 : -f / (0.707 * f0);
    k.den = Guard(1 - x * x);
  } else if constexpr (T == 9 || T == 12) {
    // At f0 the ratio is q itself, so a Q of 2 peaks at about 6 dB there.
    k.magnitude = (T == 9 ? 1 : x * x) / std::sqrt(Square(1 - x * x) + x * x / (q * q));
    k.num = T == 9 ? -x / band_.Q : -f / (band_.Q * f0);
    k.den = Guard(1 - x * x);
  } else if constexpr (T == 13) {
    // At f0 the q terms cancel and b_ remains, so the centre sits exactly at the band's gain.
    k.magnitude = (b_ * x / q) / std::sqrt(Square(1 - x * x) + Square(x / q));
    k.num = 1 - x * x;
    k.den = Guard(x / q);
  } else if constexpr (T == 14) {
    // The dip is 45 dB at the centre. A stored Q of 4 works as 10, which leaves about -9.7 dB at
    // 1.1 x f0.
    k.magnitude = -45 / (1 + q * q * Square(f0 / f - f / f0));
    k.num = -(x / q);
    k.den = Guard(1 - x * x);
  } else if constexpr (T == 15) {
    k.num = -x;
    k.den = Guard(1 - x * x);
  } else if constexpr (T == 16) {
    // This is the double-angle tangent of type 14's ratio, so the phase turns twice as far.
    k.num = -2 * x * (1 - x * x) / q;
    k.den = Guard(Square(1 - x * x) - Square(x / q));
  }
  return k;
}

namespace {

// The dB of a magnitude ratio, as 20 x Log10 with Log10 = ln / ln 10.
inline double RatioDb(double ratio) { return 20 * (fastmath::Log(ratio) / std::log(10.0)); }

}  // namespace

template <int T>
ResponsePoint BandEvaluator::AtOf(PhaseTurnState& t, double f) const {
  const Terms k = TermsOf<T>(f);
  ResponsePoint p;
  p.Magnitude = MagnitudeIsRatio(T) ? RatioDb(k.magnitude) : k.magnitude;
  if constexpr (KindOf(T) != PhaseKind::None) {
    const double r = k.num / k.den;
    // Counting changes t, so each point must be evaluated once and in order. For type 8 at 2 x f0
    // the arctangent is about 43 degrees; one counted turn makes it -137.
    const std::int32_t turns = KindOf(T) == PhaseKind::Counted ? CountPhaseTurnsA(t, f, k.num, k.den) : 0;
    p.Phase = Degrees((Atan(r) - turns * kPi) + OffsetOf(T));
  }
  return p;
}

// TermsOf is forced inline so that its arithmetic sits inside these loops, where the compiler can
// run several points together.
template <int T>
TALVEX_VECTOR_CLONES("arch=x86-64-v4", "avx2", "default") void BandEvaluator::SweepOf(PhaseTurnState& t, const float* freqs, int last, double* magnitude, double* phase) const {
  const auto n = static_cast<std::size_t>(last + 1);
  // 1. Every point at once: the magnitude (a ratio's dB), the phase ratio and its arctangent. The 0 Hz
  //    points get 0.
  double* frequency = SweepScratch(0, n);
  double* ratios = SweepScratch(1, n);
  for (std::size_t i = 0; i < n; ++i) frequency[i] = static_cast<double>(freqs[i]);
  const double* fs = frequency;
  for (std::size_t i = 0; i < n; ++i) {
    const double f = fs[i];
    // This runs for 0 Hz too, where some types divide by zero; the selections below discard the
    // result instead of branching around it.
    const Terms k = TermsOf<T>(f);
    // At 0 Hz a ratio of 1 gives the 0 dB the point gets.
    magnitude[i] = f == 0 ? (MagnitudeIsRatio(T) ? 1.0 : 0.0) : k.magnitude;
    const double r = k.num / k.den;
    ratios[i] = r;
    phase[i] = f == 0 ? 0.0 : Atan(r);
  }
  if constexpr (MagnitudeIsRatio(T)) {
    for (std::size_t i = 0; i < n; ++i) magnitude[i] = RatioDb(magnitude[i]);
  }
  // 2. The phases: plain arctangents at once; counted ones point by point in grid order, since the turn
  //    counter and its sign memory carry from each point to the next.
  if constexpr (KindOf(T) == PhaseKind::Plain) {
    for (std::size_t i = 0; i < n; ++i) {
      const double f = static_cast<double>(freqs[i]);
      // 0 Hz is tested again because type 10's offset would otherwise turn its 0 into 90 degrees.
      phase[i] = f == 0 ? 0.0 : Degrees((phase[i] - 0 * kPi) + OffsetOf(T));
    }
  } else if constexpr (KindOf(T) == PhaseKind::Counted) {
    for (std::size_t i = 0; i < n; ++i) {
      const double f = static_cast<double>(freqs[i]);
      // At also returns before counting at 0 Hz, so both routes leave the turn state alike.
      if (f == 0) continue;
      const std::int32_t turns = CountPhaseTurnsARatio(t, f, ratios[i]);
      phase[i] = Degrees((phase[i] - turns * kPi) + OffsetOf(T));
    }
  }
}

namespace {

// Calls fn with the band type as a compile-time constant (0..16).
template <class Fn>
void WithType(int type, Fn&& fn) {
  switch (type) {
    case 0: fn(std::integral_constant<int, 0>{}); break;
    case 1: fn(std::integral_constant<int, 1>{}); break;
    case 2: fn(std::integral_constant<int, 2>{}); break;
    case 3: fn(std::integral_constant<int, 3>{}); break;
    case 4: fn(std::integral_constant<int, 4>{}); break;
    case 5: fn(std::integral_constant<int, 5>{}); break;
    case 6: fn(std::integral_constant<int, 6>{}); break;
    case 7: fn(std::integral_constant<int, 7>{}); break;
    case 8: fn(std::integral_constant<int, 8>{}); break;
    case 9: fn(std::integral_constant<int, 9>{}); break;
    case 10: fn(std::integral_constant<int, 10>{}); break;
    case 11: fn(std::integral_constant<int, 11>{}); break;
    case 12: fn(std::integral_constant<int, 12>{}); break;
    case 13: fn(std::integral_constant<int, 13>{}); break;
    case 14: fn(std::integral_constant<int, 14>{}); break;
    case 15: fn(std::integral_constant<int, 15>{}); break;
    case 16: fn(std::integral_constant<int, 16>{}); break;
    default: break;
  }
}

}  // namespace

ResponsePoint BandEvaluator::At(PhaseTurnState& t, double f) const {
  if (flat_ || f == 0) return {};
  ResponsePoint p;
  WithType(band_.Type, [&](auto type) { p = AtOf<decltype(type)::value>(t, f); });
  return p;
}

void BandEvaluator::Sweep(PhaseTurnState& t, const float* freqs, int last, double* magnitude, double* phase) const {
  if (last < 0) return;
  if (flat_) {
    std::fill(magnitude, magnitude + last + 1, 0.0);
    std::fill(phase, phase + last + 1, 0.0);
    return;
  }
  WithType(band_.Type, [&](auto type) { SweepOf<decltype(type)::value>(t, freqs, last, magnitude, phase); });
}

double BandEvaluator::ShelfMagnitude(double f) const {
  if (flat_ || !IsShelf(band_.Type)) return 0;
  double m = 0;
  WithType(band_.Type, [&](auto type) {
    // The lambda is compiled for all 17 types, and the compile-time test drops the non-shelves. 0
    // Hz is not special here: a low shelf gives its full gain, whereas At gives 0.
    if constexpr (IsShelf(decltype(type)::value)) m = RatioDb(TermsOf<decltype(type)::value>(f).magnitude);
  });
  return m;
}

double BandEvaluator::ShelfPhase(PhaseTurnState& t, double f) const {
  // Returning here leaves t as it was, so bands of other types do not disturb the count.
  if (flat_ || !IsShelf(band_.Type)) return 0;
  return At(t, f).Phase;
}

double BandEvaluator::PassPhase(PhaseTurnState& t, double f) const {
  if (flat_ || band_.Type < 7 || band_.Type > 12) return 0;
  return At(t, f).Phase;
}

double EqShelfMagnitude(const BandParams& band, double f) {
  // A new evaluator is built at each call, powers and table lookups included; for many points,
  // keep one BandEvaluator.
  return BandEvaluator(band, WorkingQ(band)).ShelfMagnitude(f);
}

double EqShelfPhase(PhaseTurnState& t, const BandParams& band, double f) {
  return BandEvaluator(band, WorkingQ(band)).ShelfPhase(t, f);
}

double EqPassPhase(PhaseTurnState& t, const BandParams& band, double f) {
  return BandEvaluator(band, WorkingQ(band)).PassPhase(t, f);
}

ResponsePoint BandValue(PhaseTurnState& t, const BandParams& band, double workingQ, double f) {
  return BandEvaluator(band, workingQ).At(t, f);
}

void SweepBand(PhaseTurnState& t, const BandParams& band, const float* freqs, int last, double* magnitude,
               double* phase, ShelfQ shelfQ) {
  const BandEvaluator eval(band, WorkingQ(band), shelfQ);
  // The reset must come before the sweep, or half-turns left by an earlier band would shift this
  // one's phase.
  StartSweepA(t);
  eval.Sweep(t, freqs, last, magnitude, phase);
}

TALVEX_VECTOR_CLONES("arch=x86-64-v4", "avx2", "default") void SumBandCurves(const ResponseCurve* bandMagnitude,
                                                             const ResponseCurve* bandPhase, int count, bool bypassed,
                                                             int last, ResponseCurve& magnitude, ResponseCurve& phase) {
  if (last < 0) return;
  const auto end = static_cast<std::size_t>(last) + 1;
  double* m = magnitude.data();
  double* p = phase.data();
  if (bypassed || count <= 0) {
    std::fill(m, m + end, 0.0);
    std::fill(p, p + end, 0.0);
    return;
  }
  // Eight points at a time, their sums held in vector registers while every band is added to them in band
  // order (from 0, as point by point), then stored once.
  using Four = double __attribute__((vector_size(32)));
  std::size_t i = 0;
  // With last = 18 there are 19 points: blocks start at 0 and 8, and points 16 to 18 go to the
  // loop after.
  for (; i + 8 <= end; i += 8) {
    Four m0 = {}, m1 = {}, p0 = {}, p1 = {};
    for (int b = 0; b < count; ++b) {
      const double* bm = bandMagnitude[b].data() + i;
      const double* bp = bandPhase[b].data() + i;
      Four a, c, d, e;
      // Copying with memcpy needs no 32-byte alignment, which reading through a Four pointer would
      // assume.
      std::memcpy(&a, bm, sizeof a);
      std::memcpy(&c, bm + 4, sizeof c);
      std::memcpy(&d, bp, sizeof d);
      std::memcpy(&e, bp + 4, sizeof e);
      m0 += a;
      m1 += c;
      p0 += d;
      p1 += e;
    }
    std::memcpy(m + i, &m0, sizeof m0);
    std::memcpy(m + i + 4, &m1, sizeof m1);
    std::memcpy(p + i, &p0, sizeof p0);
    std::memcpy(p + i + 4, &p1, sizeof p1);
  }
  // The remaining points, seven at most, are added in the same band order, because floating-point
  // sums depend on it.
  for (; i < end; ++i) {
    double sm = 0, sp = 0;
    for (int b = 0; b < count; ++b) {
      sm += bandMagnitude[b][i];
      sp += bandPhase[b][i];
    }
    m[i] = sm;
    p[i] = sp;
  }
}

}  // namespace curves
