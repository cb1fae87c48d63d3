#include "curves/eq_response.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/numeric.h"
#include "common/tables.h"
#include "curves/phase.h"

namespace curves {

namespace {

inline double Db(double ratio) { return 20 * Log10(ratio); }
inline double Square(double v) { return v * v; }

// Types whose formulas divide by the working Q (3 and 6 by the stored Q, which is their working Q).
bool TypeUsesQ(int type) {
  switch (type) {
    case 0: case 3: case 6: case 9: case 12: case 13: case 14: case 16: return true;
    default: return false;
  }
}

bool IsHighShelf(int type) { return type >= 1 && type <= 3; }

}  // namespace

double WorkingQ(const BandParams& band) {
  const double qs = band.Q;
  switch (band.Type) {
    case 0: {
      const double g = std::fabs(band.Gain);
      const double k = g <= 6 ? 1 : (g - 6) * (1.1 / 9) + 1;
      return qs / k;
    }
    case 13: return qs - 1;
    case 14: case 15: case 16: return qs + 6;
    default: return qs;
  }
}

bool BandIsFlat(const BandParams& band, double workingQ) {
  if (band.Bypass != 0) return true;
  if (band.Type < 0 || band.Type >= kEqTypeCount) return true;
  if (!(band.Freq > 0) || !std::isfinite(band.Freq) || !std::isfinite(band.Gain)) return true;
  if (TypeUsesQ(band.Type) && (!(workingQ > 0) || !std::isfinite(workingQ))) return true;
  return false;
}

int ShelfIndex(double gain) {
  if (!std::isfinite(gain)) return 30;
  const double v = std::nearbyint(2 * gain + 30);
  return v < 0 ? 0 : v > 60 ? 60 : static_cast<int>(v);
}

BandEvaluator::BandEvaluator(const BandParams& band, double workingQ, ShelfQ shelfQ)
    : band_(band), q_(workingQ), flat_(BandIsFlat(band, workingQ)), shelfQ_(shelfQ) {
  const double g = flat_ ? 0 : band.Gain;
  a_ = std::pow(10.0, g / 40);
  sqrtA_ = std::sqrt(a_);
  b_ = std::pow(10.0, g / 20);
  const int index = ShelfIndex(g);
  shelf1_ = ShelfFactors1[static_cast<std::size_t>(index)];
  shelf2_ = ShelfFactors2[static_cast<std::size_t>(index)];
}

double BandEvaluator::ShelfMagnitude(double f) const {
  if (flat_) return 0;
  const int type = band_.Type;
  const double f0 = band_.Freq;
  const double qh = shelfQ_ == ShelfQ::Halved ? band_.Q / 2 : band_.Q;
  const double a = a_;
  double fc = f0;
  double q2 = 1;
  switch (type) {
    case 1: fc = f0 / shelf1_; q2 = 0.3; break;
    case 2: fc = f0 / (0.97 * shelf2_); q2 = 1; break;
    case 4: fc = shelf1_ * f0; q2 = 0.3; break;
    case 5: fc = shelf2_ * f0; q2 = 1; break;
    case 3: case 6: fc = f0; q2 = qh * qh; break;
    default: return 0;
  }
  const double s = Square(f / fc);
  const double cs = (type == 3 || type == 6) ? Square(sqrtA_ * (f / f0) / qh) : a / q2 * s;
  double num, den;
  if (IsHighShelf(type)) {
    num = a * std::sqrt(Square(1 - a * s) + cs);
    den = std::sqrt(Square(a - s) + cs);
  } else {
    num = a * std::sqrt(Square(a - s) + cs);
    den = std::sqrt(Square(1 - a * s) + cs);
  }
  return Db(num / den);
}

double BandEvaluator::ShelfPhase(PhaseTurnState& t, double f) const {
  if (flat_) return 0;
  const int type = band_.Type;
  const double f0 = band_.Freq;
  double fc, q;
  switch (type) {
    case 1: fc = 0.6 * f0; q = 0.45; break;
    case 2: fc = 0.75 * f0; q = 0.707; break;
    case 3: case 6: fc = f0; q = band_.Q; break;
    case 4: fc = f0 / 0.6; q = 0.45; break;
    case 5: fc = f0 / 0.75; q = 0.707; break;
    default: return 0;
  }
  const double a = a_;
  const double x = f / fc;
  const double s = x * x;
  const double n = IsHighShelf(type) ? sqrtA_ * (x / q) * (a - s - 1 + s * a)
                                     : sqrtA_ * (x / q) * (1 - a * s - a + s);
  const double d = Guard(a * Square(x / q) + (1 - a * s) * (a - s));
  const std::int32_t turns = CountPhaseTurnsA(t, f, n, d);
  return Degrees(std::atan(n / d) - turns * kPi);
}

double BandEvaluator::PassPhase(PhaseTurnState& t, double f) const {
  if (flat_) return 0;
  const double f0 = band_.Freq;
  const double x = f / f0;
  switch (band_.Type) {
    case 7: return Degrees(std::atan(-x));
    case 10: return Degrees(std::atan(-x) + kPi / 2);
    case 8: case 9: {
      const double n = -x / (band_.Type == 8 ? 0.707 : band_.Q);
      const double d = Guard(1 - x * x);
      const std::int32_t turns = CountPhaseTurnsA(t, f, n, d);
      return Degrees(std::atan(n / d) - turns * kPi);
    }
    case 11: case 12: {
      const double n = -f / ((band_.Type == 11 ? 0.707 : band_.Q) * f0);
      const double d = Guard(1 - x * x);
      const std::int32_t turns = CountPhaseTurnsA(t, f, n, d);
      return Degrees(std::atan(n / d) - turns * kPi + kPi);
    }
    default: return 0;
  }
}

ResponsePoint BandEvaluator::At(PhaseTurnState& t, double f) const {
  if (flat_ || f == 0) return {};
  const double f0 = band_.Freq;
  const double g = band_.Gain;
  const double q = q_;
  const double x = f / f0;
  ResponsePoint p;
  switch (band_.Type) {
    case 0: {
      p.Magnitude = g / (1 + q * q * Square(f0 / f - f / f0));
      const double n = ((a_ * a_ - 1) / a_) * x * (1 - x * x) / q;
      const double d = Guard(Square(1 - x * x) + Square(x / q));
      p.Phase = Degrees(std::atan(n / d));
      break;
    }
    case 1: case 2: case 3: case 4: case 5: case 6:
      p.Magnitude = ShelfMagnitude(f);
      p.Phase = ShelfPhase(t, f);
      break;
    case 7: p.Magnitude = Db(f0 / std::sqrt(f * f + f0 * f0)); p.Phase = PassPhase(t, f); break;
    case 8: p.Magnitude = Db(f0 * f0 / std::sqrt(Square(f * f) + Square(f0 * f0))); p.Phase = PassPhase(t, f); break;
    case 9: p.Magnitude = Db(1 / std::sqrt(Square(1 - x * x) + x * x / (q * q))); p.Phase = PassPhase(t, f); break;
    case 10: p.Magnitude = Db(f / std::sqrt(f * f + f0 * f0)); p.Phase = PassPhase(t, f); break;
    case 11: p.Magnitude = Db(f * f / std::sqrt(Square(f * f) + Square(f0 * f0))); p.Phase = PassPhase(t, f); break;
    case 12: p.Magnitude = Db(x * x / std::sqrt(Square(1 - x * x) + x * x / (q * q))); p.Phase = PassPhase(t, f); break;
    case 13: {
      p.Magnitude = Db((b_ * x / q) / std::sqrt(Square(1 - x * x) + Square(x / q)));
      const double n = 1 - x * x;
      const double d = Guard(x / q);
      const std::int32_t turns = CountPhaseTurnsA(t, f, n, d);
      p.Phase = Degrees(std::atan(n / d) - turns * kPi);
      break;
    }
    case 14: {
      p.Magnitude = -45 / (1 + q * q * Square(f0 / f - f / f0));
      const double n = -(x / q);
      const double d = Guard(1 - x * x);
      p.Phase = Degrees(std::atan(n / d));
      break;
    }
    case 15: {
      const double n = -x;
      const double d = Guard(1 - x * x);
      const std::int32_t turns = CountPhaseTurnsA(t, f, n, d);
      p.Phase = Degrees(std::atan(n / d) - turns * kPi);
      break;
    }
    case 16: {
      const double n = -2 * x * (1 - x * x) / q;
      const double d = Guard(Square(1 - x * x) - Square(x / q));
      const std::int32_t turns = CountPhaseTurnsA(t, f, n, d);
      p.Phase = Degrees(std::atan(n / d) - turns * kPi);
      break;
    }
    default: break;
  }
  return p;
}

double EqShelfMagnitude(const BandParams& band, double f) {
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
  StartSweepA(t);
  for (int i = 0; i <= last; ++i) {
    const ResponsePoint p = eval.At(t, static_cast<double>(freqs[i]));
    magnitude[i] = p.Magnitude;
    phase[i] = p.Phase;
  }
}

void SumBandCurves(const ResponseCurve* bandMagnitude, const ResponseCurve* bandPhase, int count, bool bypassed,
                   int last, ResponseCurve& magnitude, ResponseCurve& phase) {
  if (last < 0) return;
  const auto end = static_cast<std::ptrdiff_t>(last) + 1;
  std::fill(magnitude.begin(), magnitude.begin() + end, 0.0);
  std::fill(phase.begin(), phase.begin() + end, 0.0);
  if (bypassed) return;
  for (int b = 0; b < count; ++b) {
    const double* m = bandMagnitude[b].data();
    const double* p = bandPhase[b].data();
    for (std::ptrdiff_t i = 0; i < end; ++i) {
      magnitude[static_cast<std::size_t>(i)] += m[i];
      phase[static_cast<std::size_t>(i)] += p[i];
    }
  }
}

}  // namespace curves
