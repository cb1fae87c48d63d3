#include "platform/filter_design.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

struct FftPlanCache::Plan {
  explicit Plan(int size)
      : n(size),
        in(static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(size)))),
        out(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(size / 2 + 1)))),
        plan(fftw_plan_dft_r2c_1d(size, in, out, FFTW_ESTIMATE)) {}
  ~Plan() {
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  int n;
  double* in;
  fftw_complex* out;
  fftw_plan plan;
};

FftPlanCache::FftPlanCache() = default;
FftPlanCache::~FftPlanCache() = default;

int FftPlanCache::PlanCount() const { return static_cast<int>(plans_.size()); }

const std::complex<double>* FftPlanCache::Transform(const std::vector<double>& samples, int size) {
  auto& slot = plans_[size];
  if (!slot) slot = std::make_unique<Plan>(size);
  Plan& p = *slot;
  const auto n = std::min<std::ptrdiff_t>(size, std::ssize(samples));
  std::copy(samples.begin(), samples.begin() + n, p.in);
  std::fill(p.in + n, p.in + size, 0.0);
  fftw_execute(p.plan);
  // fftw_complex is laid out as std::complex<double>.
  return reinterpret_cast<const std::complex<double>*>(p.out);
}

FilterDesignComponent::FilterDesignComponent(std::shared_ptr<FftPlanCache> plans) : plans_(std::move(plans)) {}
FilterDesignComponent::~FilterDesignComponent() = default;

FftPlanCache& FilterDesignComponent::Plans() {
  if (!plans_) plans_ = std::make_shared<FftPlanCache>();
  return *plans_;
}

std::shared_ptr<FftPlanCache> FilterDesignComponent::PlanCache() {
  Plans();
  return plans_;
}

void FilterDesignComponent::SampleRate(std::int32_t hz) { sampleRate_ = hz; }
std::int32_t FilterDesignComponent::SampleRate() const { return sampleRate_; }

void FilterDesignComponent::FrequencyGrid(const std::vector<float>& frequenciesHz) { grid_ = frequenciesHz; }
const std::vector<float>& FilterDesignComponent::FrequencyGrid() const { return grid_; }

namespace {

constexpr double kPi = std::numbers::pi;

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x); }

// Modified Bessel function of the first kind, order 0 (series).
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; k < 200 && term > 1e-16 * sum; ++k) {
    const double f = x / (2.0 * k);
    term *= f * f;
    sum += term;
  }
  return sum;
}

double KaiserBeta(double attenuationDb) {
  if (attenuationDb > 50.0) return 0.1102 * (attenuationDb - 8.7);
  if (attenuationDb >= 21.0) return 0.5842 * std::pow(attenuationDb - 21.0, 0.4) + 0.07886 * (attenuationDb - 21.0);
  return 0.0;
}

double CosineSum(double x, std::initializer_list<double> a) {
  double w = 0.0;
  int k = 0;
  for (double c : a) {
    w += (k % 2 == 0 ? c : -c) * std::cos(2.0 * kPi * k * x);
    ++k;
  }
  return w;
}

// Window value at n of N taps; false for an unknown window.
bool WindowAt(int window, int n, int taps, double attenuationDb, double& w) {
  const double x = taps > 1 ? static_cast<double>(n) / (taps - 1) : 0.5;  // 0..1 over the taps
  switch (window) {
    case 0: w = 1.0; return true;
    case 1:
    case 9: {
      // Kaiser-Bessel: alpha 2 (beta 2 pi), about 64 dB of stop band.
      const double beta = window == 1 ? KaiserBeta(attenuationDb) : 2.0 * kPi;
      const double r = 2.0 * x - 1.0;
      w = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(beta);
      return true;
    }
    case 2: w = Sinc(2.0 * x - 1.0); return true;
    case 3: w = CosineSum(x, {0.5, 0.5}); return true;
    case 4: w = CosineSum(x, {0.54, 0.46}); return true;
    case 5: w = CosineSum(x, {0.42, 0.5, 0.08}); return true;
    case 6: w = CosineSum(x, {0.35875, 0.48829, 0.14128, 0.01168}); return true;
    case 7: w = CosineSum(x, {0.3635819, 0.4891775, 0.1365995, 0.0106411}); return true;
    case 8: w = CosineSum(x, {0.355768, 0.487396, 0.144232, 0.012604}); return true;
    case 10: w = std::sin(kPi * x); return true;
    default: return false;
  }
}

}  // namespace

std::int32_t FilterDesignComponent::DesignFir(std::int32_t length, std::int32_t type, double f1, double f2,
                                              std::int32_t window, double attenuationDb, bool) {
  constexpr int kMinTaps = 9;
  const int taps = length >= 0 && length <= 8 ? 256 + 32 * length : length;
  if (taps < kMinTaps || taps > 512) return kDesignBadLength;
  if (type < 0 || type > 3) return kDesignBadType;
  if (sampleRate_ <= 0) return kDesignBadSampleRate;
  std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
  if (type == 3) {
    h[0] = 1.0;
    coefficients_ = std::move(h);
    latencySamples_ = 0;
    Respond(coefficients_, kResponseTransformSize, sampleRate_, false);
    return 0;
  }
  const double nyquist = sampleRate_ / 2.0;
  auto edgeOk = [&](double f) { return std::isfinite(f) && f > 0.0 && f < nyquist; };
  if (!edgeOk(f1) || (type == 2 && (!edgeOk(f2) || f2 <= f1))) return kDesignBadEdge;
  if (window < 0 || window > 10) return kDesignBadWindow;
  if (!std::isfinite(attenuationDb) || attenuationDb < 21.0 || attenuationDb > 120.0) return kDesignBadAttenuation;

  // An odd length L keeps the centre on a sample (type I linear phase).
  const int odd = taps % 2 == 1 ? taps : taps - 1;
  const int centre = (odd - 1) / 2;
  const double lo = f1 / sampleRate_;  // edges as fractions of the sample rate
  const double hi = f2 / sampleRate_;
  for (int n = 0; n < odd; ++n) {
    const double m = n - centre;
    double ideal = 0.0;
    switch (type) {
      case 0: ideal = 2.0 * lo * Sinc(2.0 * lo * m); break;
      case 1: ideal = (m == 0 ? 1.0 : 0.0) - 2.0 * lo * Sinc(2.0 * lo * m); break;
      case 2: ideal = 2.0 * hi * Sinc(2.0 * hi * m) - 2.0 * lo * Sinc(2.0 * lo * m); break;
    }
    double w = 0.0;
    WindowAt(window, n, odd, attenuationDb, w);
    h[static_cast<std::size_t>(n)] = ideal * w;
  }
  // Unity gain where the filter passes: 0 Hz for the low pass, half the rate for the high pass.
  if (type == 0 || type == 1) {
    double sum = 0.0;
    for (int n = 0; n < odd; ++n) sum += (type == 1 && (n - centre) % 2 != 0 ? -1.0 : 1.0) * h[static_cast<std::size_t>(n)];
    if (sum != 0.0)
      for (double& v : h) v /= sum;
  }
  coefficients_ = std::move(h);
  latencySamples_ = centre;
  Respond(coefficients_, kResponseTransformSize, sampleRate_, false);
  return 0;
}

const std::vector<double>& FilterDesignComponent::Coefficients() const { return coefficients_; }
std::int32_t FilterDesignComponent::LatencySamples() const { return latencySamples_; }

std::int32_t FilterDesignComponent::ComputeResponse(const std::vector<double>& coefficients,
                                                    std::int32_t transformSize, std::int32_t sampleRate) {
  if (transformSize < 2 || transformSize > (1 << 20) || std::ssize(coefficients) > transformSize ||
      sampleRate <= 0)
    return -1;
  Respond(coefficients, transformSize, sampleRate, true);
  return 0;
}

void FilterDesignComponent::Respond(const std::vector<double>& coefficients, int transformSize, int sampleRate,
                                    bool withPhase) {
  const std::complex<double>* spectrum = Plans().Transform(coefficients, transformSize);
  const int lastBin = transformSize / 2;
  // A magnitude floor of -200 dB keeps an all-zero response finite.
  static constexpr double kPowerFloor = 1e-20;
  auto db = [](const std::complex<double>& h) { return 10.0 * std::log10(std::max(std::norm(h), kPowerFloor)); };
  if (grid_.empty()) {
    const auto n = static_cast<std::size_t>(lastBin + 1);
    magnitude_.resize(n);
    for (std::size_t k = 0; k < n; ++k) magnitude_[k] = db(spectrum[k]);
    if (withPhase) {
      phase_.resize(n);
      for (std::size_t k = 0; k < n; ++k) phase_[k] = std::arg(spectrum[k]);
    }
    return;
  }
  const double binHz = static_cast<double>(sampleRate) / transformSize;
  magnitude_.resize(grid_.size());
  if (withPhase) phase_.resize(grid_.size());
  for (std::size_t p = 0; p < grid_.size(); ++p) {
    // At a bin the spectrum is taken as it is; between two bins it is interpolated linearly.
    double pos = static_cast<double>(grid_[p]) / binHz;
    if (!std::isfinite(pos)) pos = 0.0;
    pos = std::clamp(pos, 0.0, static_cast<double>(lastBin));
    const int k = std::min(static_cast<int>(pos), lastBin - 1);
    const double frac = pos - k;
    const std::complex<double> h = frac == 0.0 ? spectrum[k] : spectrum[k] * (1.0 - frac) + spectrum[k + 1] * frac;
    magnitude_[p] = db(h);
    if (withPhase) phase_[p] = std::arg(h);
  }
}

const std::vector<double>& FilterDesignComponent::Magnitude() const { return magnitude_; }
const std::vector<double>& FilterDesignComponent::Phase() const { return phase_; }
