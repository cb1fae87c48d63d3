#include "curves/crossover_response.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/fast_math.h"
#include "platform/vector_clones.h"
#include "curves/phase.h"

namespace curves {

using fastmath::Atan;

namespace {

inline double Square(double v) { return v * v; }

// v to the power n, by n multiplications from 1 (n = 1, 2, 3, 4, 6 or 8).
template <int N>
inline double Power(double v) {
  double r = 1;
  for (int i = 0; i < N; ++i) r *= v;
  return r;
}

// The magnitude ratio of a Butterworth edge of order N (f0n = f0^N).
template <int N>
inline double ButterworthRatio(bool lowPass, double f0n, double f) {
  const double fn = Power<N>(f);
  const double root = std::sqrt(f0n * f0n + fn * fn);
  return (lowPass ? f0n : fn) / root;
}

// The magnitude ratio of a second-order Bessel-form edge with scale a.
inline double BesselRatio(double a, bool lowPass, double f0, double f) {
  if (lowPass) return 3 / std::sqrt(Square(3 * f / (a * f0)) + Square(3 - Square(f / (a * f0))));
  return 3 * f * f / std::sqrt(Square(3 * f * f0 / a) + Square(Square(f0 / a) - 3 * f * f));
}

inline double RatioDb(double ratio) { return 20 * (fastmath::Log(ratio) / std::log(10.0)); }

// The first-order phase from the arctangent of -f / f0.
inline double FirstOrderDegrees(bool lowPass, double atanOfRatio) {
  return lowPass ? atanOfRatio * kDegreesPerRadian : (kPi / 2 + atanOfRatio) * kDegreesPerRadian;
}

// The ratio whose arctangent is a second-order section's phase, quality q, corner fc.
inline double SectionRatio(double q, double f, double fc) {
  const double x = f / fc;
  const double n = -x / q;
  const double d = Guard(1 - x * x);
  return n / d;
}

inline double SectionDegrees(bool lowPass, double atanOfRatio, std::int32_t turns) {
  const double radians = atanOfRatio - turns * kPi;
  return Degrees(lowPass ? radians : radians + kPi);
}

// What one slope is made of: up to two magnitude parts summed in dB and up to four phase terms summed in
// their order.
struct MagnitudePart {
  int order = 0;        // Butterworth order, or 0 for the Bessel form
  double scale = 0;     // the Bessel form's a
};
struct PhaseTerm {
  bool firstOrder = false;
  double q = 0;         // a section's quality
  double corner = 0;    // and its corner
};
struct Slope {
  std::array<MagnitudePart, 2> parts{};
  int partCount = 0;
  std::array<PhaseTerm, 4> terms{};
  int termCount = 0;
};

Slope SlopeOf(int code, bool lowPass, double f0) {
  Slope s;
  auto bw = [&](int n) { s.parts[static_cast<std::size_t>(s.partCount++)] = {n, 0}; };
  auto bs = [&](double a) { s.parts[static_cast<std::size_t>(s.partCount++)] = {0, a}; };
  auto first = [&] { s.terms[static_cast<std::size_t>(s.termCount++)] = {true, 0, 0}; };
  auto section = [&](double q, double corner) { s.terms[static_cast<std::size_t>(s.termCount++)] = {false, q, corner}; };
  switch (code) {
    case 1: bw(1), first(); break;
    case 2: bw(2), section(0.707, f0); break;
    case 3: bw(1), bw(1), first(), first(); break;
    case 4: bs(0.52), section(0.577, lowPass ? f0 / 0.52 : f0 * 0.52); break;
    case 5: bw(3), first(), section(1.0, f0); break;
    case 6: bw(4), section(1.307, f0), section(0.541, f0); break;
    case 7: bw(2), bw(2), section(0.707, f0), section(0.707, f0); break;
    case 8: {
      const double corner = lowPass ? f0 : f0 * 0.649;
      bs(0.649), bs(0.649), section(0.522, corner), section(0.806, corner);
      break;
    }
    case 9: bw(6), section(0.707, f0), section(0.518, f0), section(1.932, f0); break;
    case 10: bw(2), bw(4), section(0.7, f0), section(1.307, f0), section(0.541, f0); break;
    case 11: bw(8), section(0.51, f0), section(0.6, f0), section(0.9, f0), section(2.563, f0); break;
    case 12: bw(4), bw(4), section(1.307, f0), section(0.541, f0), section(1.307, f0), section(0.541, f0); break;
    default: break;
  }
  return s;
}

// Calls fn with a part's ratio at f as a function, its order fixed at compile time.
template <class Fn>
void WithPartRatio(const MagnitudePart& part, bool lowPass, double f0, Fn&& fn) {
  switch (part.order) {
    case 1: { const double f0n = Power<1>(f0); fn([=](double f) { return ButterworthRatio<1>(lowPass, f0n, f); }); break; }
    case 2: { const double f0n = Power<2>(f0); fn([=](double f) { return ButterworthRatio<2>(lowPass, f0n, f); }); break; }
    case 3: { const double f0n = Power<3>(f0); fn([=](double f) { return ButterworthRatio<3>(lowPass, f0n, f); }); break; }
    case 4: { const double f0n = Power<4>(f0); fn([=](double f) { return ButterworthRatio<4>(lowPass, f0n, f); }); break; }
    case 6: { const double f0n = Power<6>(f0); fn([=](double f) { return ButterworthRatio<6>(lowPass, f0n, f); }); break; }
    case 8: { const double f0n = Power<8>(f0); fn([=](double f) { return ButterworthRatio<8>(lowPass, f0n, f); }); break; }
    default: {
      const double a = part.scale;
      fn([=](double f) { return BesselRatio(a, lowPass, f0, f); });
      break;
    }
  }
}

}  // namespace

int SlopeCode(double stored) {
  if (!std::isfinite(stored)) return -1;
  const double v = std::nearbyint(stored);
  return v < 0 || v >= kSlopeCount ? -1 : static_cast<int>(v);
}

namespace {

// The slope's magnitude at f: its parts' dB summed in order.
double SlopeMagnitude(const Slope& s, bool lowPass, double f0, double f) {
  double m = 0;
  for (int k = 0; k < s.partCount; ++k) {
    WithPartRatio(s.parts[static_cast<std::size_t>(k)], lowPass, f0, [&](auto ratio) {
      const double db = RatioDb(ratio(f));
      m = k == 0 ? db : m + db;
    });
  }
  return m;
}

}  // namespace

ResponsePoint CrossoverValue(PhaseTurnState& t, int code, bool lowPass, double f0, double f) {
  if (!(f0 > 0) || !std::isfinite(f0) || code <= 0 || code >= kSlopeCount) return {};
  const Slope s = SlopeOf(code, lowPass, f0);
  ResponsePoint p;
  p.Magnitude = SlopeMagnitude(s, lowPass, f0, f);
  for (int k = 0; k < s.termCount; ++k) {
    const PhaseTerm& term = s.terms[static_cast<std::size_t>(k)];
    double v;
    if (term.firstOrder) {
      v = FirstOrderDegrees(lowPass, Atan(-f / f0));
    } else {
      const double r = SectionRatio(term.q, f, term.corner);
      v = SectionDegrees(lowPass, Atan(r), CountPhaseTurnsBRatio(t, f, r));
    }
    p.Phase = k == 0 ? v : p.Phase + v;
  }
  return p;
}

TALVEX_VECTOR_CLONES("arch=x86-64-v4", "avx2", "default") void SweepCrossover(PhaseTurnState& t, int code, bool lowPass, double f0, const float* freqs, int last,
                    double* magnitude, double* phase) {
  StartSweepB(t);
  if (last < 0) return;
  const auto n = static_cast<std::size_t>(last + 1);
  auto zeroHertz = [&](std::size_t i) { return freqs[i] == 0.0f; };
  if (code < 0 || code >= kSlopeCount) {
    // No slope chosen: the curve stays as it was, but for its 0 Hz points.
    for (std::size_t i = 0; i < n; ++i)
      if (zeroHertz(i)) magnitude[i] = phase[i] = 0;
    return;
  }
  if (!(f0 > 0) || !std::isfinite(f0) || code == 0) {
    std::fill(magnitude, magnitude + n, 0.0);
    std::fill(phase, phase + n, 0.0);
    return;
  }
  const Slope s = SlopeOf(code, lowPass, f0);
  // The frequencies as doubles once, so that the loops below run several points at a time.
  double* frequency = SweepScratch(0, n);
  for (std::size_t i = 0; i < n; ++i) frequency[i] = static_cast<double>(freqs[i]);
  const double* fs = frequency;
  // The magnitude, part by part over every point at once.
  for (int k = 0; k < s.partCount; ++k) {
    WithPartRatio(s.parts[static_cast<std::size_t>(k)], lowPass, f0, [&](auto ratio) {
      if (k == 0) {
        for (std::size_t i = 0; i < n; ++i) magnitude[i] = RatioDb(ratio(fs[i]));
      } else {
        for (std::size_t i = 0; i < n; ++i) magnitude[i] += RatioDb(ratio(fs[i]));
      }
    });
  }
  // The phase terms' ratios and arctangents over every point at once, then the terms summed point by point
  // in grid order, since the sections share one turn counter and its sign memory.
  const std::size_t termValues = n * static_cast<std::size_t>(s.termCount);
  double* ratios = SweepScratch(1, termValues);
  double* atans = SweepScratch(2, termValues);
  for (int k = 0; k < s.termCount; ++k) {
    const PhaseTerm& term = s.terms[static_cast<std::size_t>(k)];
    double* r = ratios + n * static_cast<std::size_t>(k);
    double* a = atans + n * static_cast<std::size_t>(k);
    if (term.firstOrder) {
      for (std::size_t i = 0; i < n; ++i) r[i] = -fs[i] / f0;
    } else {
      for (std::size_t i = 0; i < n; ++i) r[i] = SectionRatio(term.q, fs[i], term.corner);
    }
    for (std::size_t i = 0; i < n; ++i) a[i] = Atan(r[i]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (zeroHertz(i)) {
      magnitude[i] = phase[i] = 0;
      continue;
    }
    const double f = static_cast<double>(freqs[i]);
    double p = 0;
    for (int k = 0; k < s.termCount; ++k) {
      const std::size_t at = n * static_cast<std::size_t>(k) + i;
      const double v = s.terms[static_cast<std::size_t>(k)].firstOrder
                           ? FirstOrderDegrees(lowPass, atans[at])
                           : SectionDegrees(lowPass, atans[at], CountPhaseTurnsBRatio(t, f, ratios[at]));
      p = k == 0 ? v : p + v;
    }
    phase[i] = p;
  }
}

}  // namespace curves
