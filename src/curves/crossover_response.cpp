#include "curves/crossover_response.h"

#include <cmath>

#include "common/numeric.h"
#include "curves/phase.h"

namespace curves {

namespace {

inline double Db(double ratio) { return 20 * Log10(ratio); }
inline double Square(double v) { return v * v; }

double Power(double v, int n) {
  double r = 1;
  for (int i = 0; i < n; ++i) r *= v;
  return r;
}

// Butterworth magnitude of order n.
double Butterworth(int n, bool lowPass, double f0, double f) {
  const double f0n = Power(f0, n);
  const double fn = Power(f, n);
  const double root = std::sqrt(f0n * f0n + fn * fn);
  return Db((lowPass ? f0n : fn) / root);
}

// Second-order Bessel-form magnitude with scale a.
double BesselForm(double a, bool lowPass, double f0, double f) {
  if (lowPass) return Db(3 / std::sqrt(Square(3 * f / (a * f0)) + Square(3 - Square(f / (a * f0)))));
  return Db(3 * f * f / std::sqrt(Square(3 * f * f0 / a) + Square(Square(f0 / a) - 3 * f * f)));
}

double FirstOrderPhase(bool lowPass, double f0, double f) {
  const double r = std::atan(-f / f0);
  return lowPass ? r * kDegreesPerRadian : (kPi / 2 + r) * kDegreesPerRadian;
}

}  // namespace

int SlopeCode(double stored) {
  if (!std::isfinite(stored)) return -1;
  const double v = std::nearbyint(stored);
  return v < 0 || v >= kSlopeCount ? -1 : static_cast<int>(v);
}

ResponsePoint CrossoverValue(PhaseTurnState& t, int code, bool lowPass, double f0, double f) {
  if (!(f0 > 0) || !std::isfinite(f0) || code <= 0 || code >= kSlopeCount) return {};
  auto section = [&](double q, double corner) {
    return lowPass ? LowPassSectionPhase(t, q, f, corner) : HighPassSectionPhase(t, q, f, corner);
  };
  auto sections = [&](std::initializer_list<double> qs) {
    double phase = 0;
    bool first = true;
    for (double q : qs) {
      const double term = section(q, f0);
      phase = first ? term : phase + term;
      first = false;
    }
    return phase;
  };
  ResponsePoint p;
  switch (code) {
    case 1:
      p.Magnitude = Butterworth(1, lowPass, f0, f);
      p.Phase = FirstOrderPhase(lowPass, f0, f);
      break;
    case 2:
      p.Magnitude = Butterworth(2, lowPass, f0, f);
      p.Phase = section(0.707, f0);
      break;
    case 3:
      p.Magnitude = Butterworth(1, lowPass, f0, f) + Butterworth(1, lowPass, f0, f);
      p.Phase = FirstOrderPhase(lowPass, f0, f);
      p.Phase += FirstOrderPhase(lowPass, f0, f);
      break;
    case 4:
      p.Magnitude = BesselForm(0.52, lowPass, f0, f);
      p.Phase = section(0.577, lowPass ? f0 / 0.52 : f0 * 0.52);
      break;
    case 5:
      p.Magnitude = Butterworth(3, lowPass, f0, f);
      p.Phase = FirstOrderPhase(lowPass, f0, f);
      p.Phase += section(1.0, f0);
      break;
    case 6:
      p.Magnitude = Butterworth(4, lowPass, f0, f);
      p.Phase = sections({1.307, 0.541});
      break;
    case 7:
      p.Magnitude = Butterworth(2, lowPass, f0, f) + Butterworth(2, lowPass, f0, f);
      p.Phase = sections({0.707, 0.707});
      break;
    case 8: {
      p.Magnitude = BesselForm(0.649, lowPass, f0, f) + BesselForm(0.649, lowPass, f0, f);
      const double corner = lowPass ? f0 : f0 * 0.649;
      p.Phase = section(0.522, corner);
      p.Phase += section(0.806, corner);
      break;
    }
    case 9:
      p.Magnitude = Butterworth(6, lowPass, f0, f);
      p.Phase = sections({0.707, 0.518, 1.932});
      break;
    case 10:
      p.Magnitude = Butterworth(2, lowPass, f0, f) + Butterworth(4, lowPass, f0, f);
      p.Phase = sections({0.7, 1.307, 0.541});
      break;
    case 11:
      p.Magnitude = Butterworth(8, lowPass, f0, f);
      p.Phase = sections({0.51, 0.6, 0.9, 2.563});
      break;
    case 12:
      p.Magnitude = Butterworth(4, lowPass, f0, f) + Butterworth(4, lowPass, f0, f);
      p.Phase = sections({1.307, 0.541, 1.307, 0.541});
      break;
    default: break;
  }
  return p;
}

bool CrossoverSweepPoint(PhaseTurnState& t, int code, bool lowPass, double f0, double f, double& magnitude,
                         double& phase) {
  if (f == 0) {
    magnitude = 0;
    phase = 0;
    return false;
  }
  if (code < 0 || code >= kSlopeCount) return true;  // no slope chosen: the curve stays as it was
  const ResponsePoint p = CrossoverValue(t, code, lowPass, f0, f);
  magnitude = p.Magnitude;
  phase = p.Phase;
  return true;
}

void SweepCrossover(PhaseTurnState& t, int code, bool lowPass, double f0, const float* freqs, int last,
                    double* magnitude, double* phase) {
  StartSweepB(t);
  for (int i = 0; i <= last; ++i) {
    CrossoverSweepPoint(t, code, lowPass, f0, static_cast<double>(freqs[i]), magnitude[i], phase[i]);
  }
}

}  // namespace curves
