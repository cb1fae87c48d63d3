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

void FftPlanCache::Transform(const std::vector<double>& samples, int size,
                             std::vector<std::complex<double>>& spectrum) {
  auto& slot = plans_[size];
  if (!slot) slot = std::make_unique<Plan>(size);
  Plan& p = *slot;
  std::fill(p.in, p.in + size, 0.0);
  std::copy(samples.begin(), samples.begin() + std::min<std::ptrdiff_t>(size, std::ssize(samples)), p.in);
  fftw_execute(p.plan);
  spectrum.resize(static_cast<std::size_t>(size / 2 + 1));
  for (int k = 0; k <= size / 2; ++k) spectrum[static_cast<std::size_t>(k)] = {p.out[k][0], p.out[k][1]};
}

FilterDesignComponent::FilterDesignComponent(std::shared_ptr<FftPlanCache> plans) : plans_(std::move(plans)) {}
FilterDesignComponent::~FilterDesignComponent() = default;

FftPlanCache& FilterDesignComponent::Plans() {
  if (!plans_) plans_ = std::make_shared<FftPlanCache>();
  return *plans_;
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
      const double beta = window == 1 ? KaiserBeta(attenuationDb) : 3.0 * kPi;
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
  const int taps = length >= 0 && length <= 8 ? 256 + 32 * length : length;
  if (taps < 1 || taps > 512 || sampleRate_ <= 0) return -1;
  const double nyquist = sampleRate_ / 2.0;
  std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
  if (type == 3) {
    h[0] = 1.0;
    coefficients_ = std::move(h);
    latencySamples_ = 0;
    Respond(coefficients_, kResponseTransformSize, sampleRate_);
    return 0;
  }
  auto edgeOk = [&](double f) { return std::isfinite(f) && f > 0.0 && f < nyquist; };
  if (type < 0 || type > 2 || !edgeOk(f1) || (type == 2 && (!edgeOk(f2) || f2 <= f1))) return -1;

  // The ideal response, centred on the middle of the taps, times the window.
  const double centre = (taps - 1) / 2.0;
  const double lo = f1 / sampleRate_;  // edges as fractions of the sample rate
  const double hi = f2 / sampleRate_;
  for (int n = 0; n < taps; ++n) {
    const double m = n - centre;
    double ideal = 0.0;
    switch (type) {
      case 0: ideal = 2.0 * lo * Sinc(2.0 * lo * m); break;
      case 1: ideal = Sinc(m) - 2.0 * lo * Sinc(2.0 * lo * m); break;
      case 2: ideal = 2.0 * hi * Sinc(2.0 * hi * m) - 2.0 * lo * Sinc(2.0 * lo * m); break;
    }
    double w = 0.0;
    if (!WindowAt(window, n, taps, attenuationDb, w)) return -1;
    h[static_cast<std::size_t>(n)] = ideal * w;
  }
  if (type == 0) {  // unity gain at 0 Hz
    double sum = 0.0;
    for (double v : h) sum += v;
    if (sum != 0.0)
      for (double& v : h) v /= sum;
  }
  coefficients_ = std::move(h);
  latencySamples_ = (taps - 1) / 2;
  Respond(coefficients_, kResponseTransformSize, sampleRate_);
  return 0;
}

const std::vector<double>& FilterDesignComponent::Coefficients() const { return coefficients_; }
std::int32_t FilterDesignComponent::LatencySamples() const { return latencySamples_; }

std::int32_t FilterDesignComponent::ComputeResponse(const std::vector<double>& coefficients,
                                                    std::int32_t transformSize, std::int32_t sampleRate) {
  if (transformSize < 2 || transformSize > (1 << 20) || std::ssize(coefficients) > transformSize ||
      sampleRate <= 0)
    return -1;
  Respond(coefficients, transformSize, sampleRate);
  return 0;
}

void FilterDesignComponent::Respond(const std::vector<double>& coefficients, int transformSize, int sampleRate) {
  Plans().Transform(coefficients, transformSize, spectrum_);
  const double binHz = static_cast<double>(sampleRate) / transformSize;
  const int lastBin = transformSize / 2;
  magnitude_.assign(grid_.size(), 0.0);
  phase_.assign(grid_.size(), 0.0);
  for (std::size_t p = 0; p < grid_.size(); ++p) {
    // The spectrum between the two bins around the point, interpolated linearly.
    double pos = static_cast<double>(grid_[p]) / binHz;
    if (!std::isfinite(pos)) pos = 0.0;
    pos = std::clamp(pos, 0.0, static_cast<double>(lastBin));
    const int k = std::min(static_cast<int>(pos), lastBin - 1);
    const double frac = pos - k;
    const std::complex<double> h =
        spectrum_[static_cast<std::size_t>(k)] * (1.0 - frac) + spectrum_[static_cast<std::size_t>(k + 1)] * frac;
    magnitude_[p] = 20.0 * std::log10(std::max(std::abs(h), 1e-10));  // floor at -200 dB
    phase_[p] = std::arg(h);
  }
}

const std::vector<double>& FilterDesignComponent::Magnitude() const { return magnitude_; }
const std::vector<double>& FilterDesignComponent::Phase() const { return phase_; }
