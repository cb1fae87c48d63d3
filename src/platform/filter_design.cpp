#include "platform/filter_design.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <optional>

#include "platform/fast_math.h"
#include "platform/vector_clones.h"

struct FftPlanCache::Plan {
  explicit Plan(int size)
      : n(size),
        in(static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(size)))),
        out(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(size / 2 + 1)))),
        // Measured once (some tens of ms for the graph's transform), the plan then runs at the machine's
        // best; planning overwrites the buffers, which hold nothing yet.
        plan(fftw_plan_dft_r2c_1d(size, in, out, FFTW_MEASURE | FFTW_PRESERVE_INPUT)) {
    std::fill(in, in + size, 0.0);
  }
  ~Plan() {
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  int n;
  int filled = 0;  // the input samples from 0 on that may be non-zero; the rest are zero (r2c keeps its input)
  double* in;
  fftw_complex* out;
  fftw_plan plan;
};

// The amplitude of an odd-length symmetric filter through `rows` real transforms of `width` points, for a
// transform of n = width x residues points. With z the taps from the centre on (z[0] = h[c], z[j] = 2 h[c+j],
// zero from the half's end on), A(k) = sum_j z[j] cos(2 pi j k / n). For a residue r of k (k = residues q + r)
// this is sum_j a[j] cos(2 pi j q / width) - b[j] sin(2 pi j q / width), with a[j] = z[j] cos(2 pi j r / n) and
// b[j] = z[j] sin(2 pi j r / n). The real transform V of v = (even part of a) + (odd part of b) gives
// both: A(residues q + r) = Re V(q) + Im V(q) and A(residues q - r) = Re V(q) - Im V(q) (A is even in k
// modulo n). So the residues 0..residues/2 and q = 0..width/2 cover every bin.
struct FftPlanCache::HalfPlan {
  HalfPlan(int size, int points)
      : n(size),
        width(points),
        residues(size / points),
        rows(residues / 2 + 1),
        bins(points / 2 + 1),
        stride(points + 8),  // rows apart by a little more than a power of two, which the caches take badly
        in(static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<std::size_t>(stride * rows)))),
        out(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(bins * rows)))),
        z(static_cast<std::size_t>(points), 0.0),
        zMirror(static_cast<std::size_t>(points), 0.0),
        plus(static_cast<std::size_t>(stride * rows), 0.0),
        minus(static_cast<std::size_t>(stride * rows), 0.0) {
    int length[] = {width};
    // Measured once, like the full transform's plan; planning overwrites the buffers, which hold nothing yet.
    plan = fftw_plan_many_dft_r2c(1, length, rows, in, nullptr, 1, stride, out, nullptr, 1, bins, FFTW_MEASURE);
    // v[j] = z[j] plus[j] + z[width - j] minus[j]: plus = (cos + sin) / 2 of 2 pi j r / n, minus the same with
    // (cos - sin) at width - j; v[0] = z[0].
    const double step = 2.0 * std::numbers::pi / n;
    for (int r = 0; r < rows; ++r) {
      double* p = plus.data() + static_cast<std::size_t>(r) * stride;
      double* m = minus.data() + static_cast<std::size_t>(r) * stride;
      for (int j = 0; j < width; ++j) {
        const double at = step * static_cast<double>(static_cast<long long>(r) * j % n);
        const double mirrored = step * static_cast<double>(static_cast<long long>(r) * (width - j) % n);
        p[j] = j == 0 ? 1.0 : 0.5 * (std::cos(at) + std::sin(at));
        m[j] = j == 0 ? 0.0 : 0.5 * (std::cos(mirrored) - std::sin(mirrored));
      }
    }
  }
  ~HalfPlan() {
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
  }
  HalfPlan(const HalfPlan&) = delete;
  HalfPlan& operator=(const HalfPlan&) = delete;

  int n, width, residues, rows, bins, stride;
  double* in;         // the transforms' inputs, one row (stride doubles) a residue
  fftw_complex* out;  // their spectra, one row (bins) a residue
  fftw_plan plan;
  std::vector<double> z, zMirror;  // zMirror[j] = z[width - j]
  std::vector<double> plus, minus;
};

namespace {

// The transforms' inputs, all rows at once.
TALVEX_VECTOR_CLONES("arch=x86-64-v4", "arch=x86-64-v3", "default") void HalfInputs(
    const double* z, const double* zMirror, const double* plus, const double* minus, int width, int rows, int stride,
    double* in) {
  for (int r = 0; r < rows; ++r) {
    const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(stride);
    for (int j = 0; j < width; ++j) in[row + j] = z[j] * plus[row + j] + zMirror[j] * minus[row + j];
  }
}

}  // namespace

FftPlanCache::FftPlanCache() = default;
FftPlanCache::~FftPlanCache() = default;

int FftPlanCache::PlanCount() const { return static_cast<int>(plans_.size() + halfPlans_.size()); }

bool FftPlanCache::SymmetricAmplitude(const double* half, int halfCount, int size, int count, double* amplitude) {
  if (halfCount < 1 || size < 4 || (size & (size - 1)) != 0 || count < 0 || count > size / 2 + 1) return false;
  const int width = std::max(256, static_cast<int>(std::bit_ceil(static_cast<unsigned>(halfCount))));
  if (size / 4 < width) return false;
  auto& slot = halfPlans_[{size, width}];
  if (!slot) slot = std::make_unique<HalfPlan>(size, width);
  HalfPlan& p = *slot;
  std::fill(p.z.begin(), p.z.end(), 0.0);
  p.z[0] = half[0];
  for (int j = 1; j < halfCount; ++j) p.z[static_cast<std::size_t>(j)] = 2.0 * half[j];
  p.zMirror[0] = 0.0;
  for (int j = 1; j < width; ++j) p.zMirror[static_cast<std::size_t>(j)] = p.z[static_cast<std::size_t>(width - j)];
  HalfInputs(p.z.data(), p.zMirror.data(), p.plus.data(), p.minus.data(), width, p.rows, p.stride, p.in);
  fftw_execute(p.plan);
  // Bins R q - R/2 + 1 .. R q + R/2 (R residues) come from bin q of the transforms, one transform a residue.
  const int residues = p.residues;
  const fftw_complex* spectra = p.out;
  const int rowBins = p.bins;
  for (int q = 0; q < p.bins && residues * q - residues / 2 < count; ++q) {
    const int centre = residues * q;
    const fftw_complex* v = spectra + q;
    const int above = std::min(residues / 2, count - 1 - centre);  // the last row may end early
    for (int r = 0; r <= above; ++r) amplitude[centre + r] = v[r * rowBins][0] + v[r * rowBins][1];
    const int below = q > 0 ? residues / 2 - 1 : 0;
    for (int r = std::max(1, centre - count + 1); r <= below; ++r)
      amplitude[centre - r] = v[r * rowBins][0] - v[r * rowBins][1];
  }
  return true;
}

const std::complex<double>* FftPlanCache::Transform(const std::vector<double>& samples, int size) {
  auto& slot = plans_[size];
  if (!slot) slot = std::make_unique<Plan>(size);
  Plan& p = *slot;
  const auto n = std::min<std::ptrdiff_t>(size, std::ssize(samples));
  std::copy(samples.begin(), samples.begin() + n, p.in);
  if (p.filled > n) std::fill(p.in + n, p.in + p.filled, 0.0);  // the zero padding, where it is not yet zero
  p.filled = static_cast<int>(n);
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

void FilterDesignComponent::KeepDesigns(bool keep) { keepDesigns_ = keep; }

std::optional<FirDesignMemo::Key> FilterDesignComponent::MemoKey(const DesignKey& key) const {
  // A grid's points are not in the key: with a grid, every design is made.
  if (!keepDesigns_ || !grid_.empty()) return std::nullopt;
  return FirDesignMemo::Key{key, responsePoints_};
}

void FilterDesignComponent::KeepDesign(const DesignKey& key) {
  const auto memoKey = MemoKey(key);
  if (!memoKey) return;
  FirDesignMemo::Design& kept = Plans().Designs().kept_.Keep(*memoKey);
  kept.coefficients.assign(coefficients_.begin(), coefficients_.end());
  kept.magnitude.assign(magnitude_.begin(), magnitude_.end());
  kept.latencySamples = latencySamples_;
}

void FilterDesignComponent::SampleRate(std::int32_t hz) { sampleRate_ = hz; }
std::int32_t FilterDesignComponent::SampleRate() const { return sampleRate_; }

void FilterDesignComponent::FrequencyGrid(const std::vector<float>& frequenciesHz) {
  // A caller may give the grid before every response: the same values, bit for bit, stay checked.
  // (Two empty grids may both have no storage: memcmp is not asked about null pointers.)
  if (frequenciesHz.size() == grid_.size() &&
      (grid_.empty() || std::memcmp(frequenciesHz.data(), grid_.data(), grid_.size() * sizeof(float)) == 0))
    return;
  grid_ = frequenciesHz;
  gridCheckedSize_ = gridCheckedRate_ = 0;
  held_.reset();
}

void FilterDesignComponent::ResponsePoints(std::int32_t count) {
  const std::int32_t points = count > 0 ? count : 0;
  if (points != responsePoints_) held_.reset();
  responsePoints_ = points;
}

bool FilterDesignComponent::GridOnBins(int transformSize, int sampleRate) {
  if (gridCheckedSize_ != transformSize || gridCheckedRate_ != sampleRate) {
    const double binHz = static_cast<double>(sampleRate) / transformSize;
    gridOnBins_ = grid_.size() <= static_cast<std::size_t>(transformSize / 2 + 1);
    for (std::size_t p = 0; gridOnBins_ && p < grid_.size(); ++p)
      gridOnBins_ = static_cast<double>(grid_[p]) == static_cast<double>(static_cast<float>(p * binHz)) &&
                    static_cast<double>(grid_[p]) / binHz == static_cast<double>(p);
    gridCheckedSize_ = transformSize;
    gridCheckedRate_ = sampleRate;
  }
  return gridOnBins_;
}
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

// The first term's cosine is that of 0, which is 1: it is taken as its coefficient, the same value.
double CosineSum(double x, std::initializer_list<double> a) {
  double w = 0.0;
  int k = 0;
  for (double c : a) {
    w += k == 0 ? c : (k % 2 == 0 ? c : -c) * std::cos(2.0 * kPi * k * x);
    ++k;
  }
  return w;
}

// Window value at n of N taps; false for an unknown window. kaiserNorm is I0(beta) of the Kaiser windows
// (1 and 9), worked out once per design by KaiserNorm.
double KaiserBetaOf(int window, double attenuationDb) {
  // Kaiser-Bessel: alpha 2 (beta 2 pi), about 64 dB of stop band.
  return window == 1 ? KaiserBeta(attenuationDb) : 2.0 * kPi;
}
double KaiserNorm(int window, double attenuationDb) {
  return window == 1 || window == 9 ? BesselI0(KaiserBetaOf(window, attenuationDb)) : 1.0;
}

// The Bessel series of every tap summed in step for `steps` terms, each tap's ending where its own would
// end (its term no longer above 1e-16 of its sum), so that the loop over the taps runs several at a time.
TALVEX_VECTOR_CLONES("arch=x86-64-v4", "arch=x86-64-v3", "default") void BesselSeriesInStep(const double* x,
                                                                                              double* term, double* sum,
                                                                                              std::size_t n,
                                                                                              int steps) {
  for (int k = 1; k <= steps; ++k) {
    for (std::size_t t = 0; t < n; ++t) {
      const bool on = term[t] > 1e-16 * sum[t];
      const double f = x[t] / (2.0 * k);
      const double next = term[t] * (f * f);
      term[t] = on ? next : term[t];
      sum[t] = on ? sum[t] + next : sum[t];
    }
  }
}

// The first `count` taps of the Kaiser window of `taps` taps, the values WindowAt gives to the bit.
std::vector<double> KaiserWindow(double beta, int taps, int count, double kaiserNorm) {
  const auto n = static_cast<std::size_t>(count);
  std::vector<double> x(n), sum(n, 1.0), term(n, 1.0);
  for (std::size_t t = 0; t < n; ++t) {
    const double at = taps > 1 ? static_cast<double>(t) / (taps - 1) : 0.5;
    const double r = 2.0 * at - 1.0;
    x[t] = beta * std::sqrt(std::max(0.0, 1.0 - r * r));
  }
  // The longest series is that of the largest argument; the others have ended by then (checked below).
  const double largest = *std::max_element(x.begin(), x.end());
  int steps = 0;
  for (double s = 1.0, v = 1.0; steps + 1 < 200 && v > 1e-16 * s; ++steps) {
    const double f = largest / (2.0 * (steps + 1));
    v *= f * f;
    s += v;
  }
  BesselSeriesInStep(x.data(), term.data(), sum.data(), n, steps);
  std::vector<double> w(n);
  for (std::size_t t = 0; t < n; ++t) {
    // A series that has not ended yet goes on as BesselI0 would.
    for (int k = steps + 1; k < 200 && term[t] > 1e-16 * sum[t]; ++k) {
      const double f = x[t] / (2.0 * k);
      term[t] *= f * f;
      sum[t] += term[t];
    }
    w[t] = sum[t] / kaiserNorm;
  }
  return w;
}

bool WindowAt(int window, int n, int taps, double attenuationDb, double kaiserNorm, double& w) {
  const double x = taps > 1 ? static_cast<double>(n) / (taps - 1) : 0.5;  // 0..1 over the taps
  switch (window) {
    case 0:
      w = 1.0;
      return true;
    case 1:
    case 9: {
      const double beta = KaiserBetaOf(window, attenuationDb);
      const double r = 2.0 * x - 1.0;
      w = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / kaiserNorm;
      return true;
    }
    case 2:
      w = Sinc(2.0 * x - 1.0);
      return true;
    case 3:
      w = CosineSum(x, {0.5, 0.5});
      return true;
    case 4:
      w = CosineSum(x, {0.54, 0.46});
      return true;
    case 5:
      w = CosineSum(x, {0.42, 0.5, 0.08});
      return true;
    case 6:
      w = CosineSum(x, {0.35875, 0.48829, 0.14128, 0.01168});
      return true;
    case 7:
      w = CosineSum(x, {0.3635819, 0.4891775, 0.1365995, 0.0106411});
      return true;
    case 8:
      w = CosineSum(x, {0.355768, 0.487396, 0.144232, 0.012604});
      return true;
    case 10:
      w = std::sin(kPi * x);
      return true;
    default:
      return false;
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
  const DesignKey key{taps, type, f1, f2, window, attenuationDb, sampleRate_};
  if (held_ == key) return 0;
  if (const auto memoKey = MemoKey(key)) {
    // Only designs that were made are kept: the same request is designed the same way.
    if (const FirDesignMemo::Design* kept = Plans().Designs().kept_.Find(*memoKey)) {
      coefficients_.assign(kept->coefficients.begin(), kept->coefficients.end());
      magnitude_.assign(kept->magnitude.begin(), kept->magnitude.end());
      latencySamples_ = kept->latencySamples;
      held_ = key;
      return 0;
    }
  }
  std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
  if (type == 3) {
    h[0] = 1.0;
    coefficients_ = std::move(h);
    latencySamples_ = 0;
    Respond(coefficients_, kResponseTransformSize, sampleRate_, false);
    held_ = key;
    KeepDesign(key);
    return 0;
  }
  const double nyquist = sampleRate_ / 2.0;
  auto edgeOk = [&](double f) { return std::isfinite(f) && f > 0.0 && f < nyquist; };
  if (!edgeOk(f1) || (type == 2 && (!edgeOk(f2) || f2 <= f1))) return kDesignBadEdge;
  if (window < 0 || window > 10) return kDesignBadWindow;
  if (!std::isfinite(attenuationDb) || attenuationDb < 21.0 || attenuationDb > 120.0) return kDesignBadAttenuation;

  // An odd length L keeps the centre on a sample (type I linear phase). The window is taken on the first
  // half and mirrored, so that the taps mirror each other to the bit.
  const int odd = taps % 2 == 1 ? taps : taps - 1;
  const int centre = (odd - 1) / 2;
  const double lo = f1 / sampleRate_;  // edges as fractions of the sample rate
  const double hi = f2 / sampleRate_;
  const double kaiserNorm = KaiserNorm(window, attenuationDb);
  std::vector<double> kaiser;
  if (window == 1 || window == 9)
    kaiser = KaiserWindow(KaiserBetaOf(window, attenuationDb), odd, centre + 1, kaiserNorm);
  for (int n = 0; n <= centre; ++n) {
    const int m = centre - n;
    double v = 0.0;
    switch (type) {
      case 0:
        v = 2.0 * lo * Sinc(2.0 * lo * m);
        break;
      case 1:
        v = (m == 0 ? 1.0 : 0.0) - 2.0 * lo * Sinc(2.0 * lo * m);
        break;
      case 2:
        v = 2.0 * hi * Sinc(2.0 * hi * m) - 2.0 * lo * Sinc(2.0 * lo * m);
        break;
    }
    double w = 0.0;
    if (kaiser.empty())
      WindowAt(window, n, odd, attenuationDb, kaiserNorm, w);
    else
      w = kaiser[static_cast<std::size_t>(n)];
    h[static_cast<std::size_t>(n)] = h[static_cast<std::size_t>(odd - 1 - n)] = v * w;
  }
  // Unity gain where the filter passes: 0 Hz for the low pass, half the rate for the high pass.
  if (type == 0 || type == 1) {
    double sum = 0.0;
    for (int n = 0; n < odd; ++n)
      sum += (type == 1 && (n - centre) % 2 != 0 ? -1.0 : 1.0) * h[static_cast<std::size_t>(n)];
    if (sum != 0.0)
      for (double& v : h) v /= sum;
  }
  coefficients_ = std::move(h);
  latencySamples_ = centre;
  Respond(coefficients_, kResponseTransformSize, sampleRate_, false);
  held_ = key;
  KeepDesign(key);
  return 0;
}

const std::vector<double>& FilterDesignComponent::Coefficients() const { return coefficients_; }
std::int32_t FilterDesignComponent::LatencySamples() const { return latencySamples_; }

std::int32_t FilterDesignComponent::ComputeResponse(const std::vector<double>& coefficients,
                                                    std::int32_t transformSize, std::int32_t sampleRate) {
  return Compute(coefficients, transformSize, sampleRate, true);
}

std::int32_t FilterDesignComponent::ComputeMagnitude(const std::vector<double>& coefficients,
                                                     std::int32_t transformSize, std::int32_t sampleRate) {
  return Compute(coefficients, transformSize, sampleRate, false);
}

std::int32_t FilterDesignComponent::Compute(const std::vector<double>& coefficients, std::int32_t transformSize,
                                            std::int32_t sampleRate, bool withPhase) {
  if (transformSize < 2 || transformSize > (1 << 20) || std::ssize(coefficients) > transformSize ||
      sampleRate <= 0)
    return -1;
  held_.reset();  // the magnitude is now this response's, not the design's
  Respond(coefficients, transformSize, sampleRate, withPhase);
  return 0;
}

namespace {

// A magnitude floor of -200 dB keeps an all-zero response finite.
constexpr double kPowerFloor = 1e-20;
constexpr double kFloorDb = -200.0;
constexpr double kDbPerNeper = 4.342944819032518276511;  // 10 / ln 10: 10 log10(p) = kDbPerNeper ln(p)

double PowerDb(double power) { return power <= kPowerFloor ? kFloorDb : fastmath::Log(power) * kDbPerNeper; }

// 10 log10 of each power, floored, all of them at once. Every clone gives the same bits: the file is built
// without contracting a multiply and an add into one.
TALVEX_VECTOR_CLONES("arch=x86-64-v4", "arch=x86-64-v3", "default") void PowersToDb(const std::complex<double>* h,
                                                                                      std::size_t n, double* db) {
  for (std::size_t k = 0; k < n; ++k) db[k] = PowerDb(h[k].real() * h[k].real() + h[k].imag() * h[k].imag());
}
// The same of real amplitudes, in their place.
TALVEX_VECTOR_CLONES("arch=x86-64-v4", "arch=x86-64-v3", "default") void AmplitudesToDb(double* a, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) a[k] = PowerDb(a[k] * a[k]);
}

// The centre of `h` and the count of taps from it to the last one that is not zero, when its taps from the
// first to the last that is not zero are an odd number that mirror each other to the bit; nullopt otherwise.
// Zeros before the first tap only delay the filter: its magnitude is that of the mirrored taps alone (a
// window that ends in zeros, as the Hann and sine windows do, leaves such taps).
struct SymmetricHalf {
  int centre = 0, count = 0;
};
std::optional<SymmetricHalf> SymmetricTaps(const std::vector<double>& h) {
  std::size_t end = h.size();
  while (end > 0 && h[end - 1] == 0.0) --end;
  std::size_t first = 0;
  while (first < end && h[first] == 0.0) ++first;
  const std::size_t length = end - first;
  if (length % 2 == 0) return std::nullopt;
  for (std::size_t n = 0; n < length / 2; ++n)
    if (h[first + n] != h[end - 1 - n]) return std::nullopt;
  return SymmetricHalf{static_cast<int>(first + length / 2), static_cast<int>(length / 2 + 1)};
}

}  // namespace

void FilterDesignComponent::Respond(const std::vector<double>& coefficients, int transformSize, int sampleRate,
                                    bool withPhase) {
  const int lastBin = transformSize / 2;
  // A design leaves the phase of the last ComputeResponse as it was.
  if (withPhase) {
    phaseStale_ = true;
    phaseTaps_.clear();
  }
  if (grid_.empty() || GridOnBins(transformSize, sampleRate)) {
    // At the bins themselves: the grid's points, or the first bins as many as asked for.
    std::size_t n = static_cast<std::size_t>(lastBin + 1);
    if (!grid_.empty())
      n = grid_.size();
    else if (responsePoints_ > 0)
      n = std::min(n, static_cast<std::size_t>(responsePoints_));
    magnitude_.resize(n);
    const std::optional<SymmetricHalf> half = SymmetricTaps(coefficients);
    // The amplitude is worked out where its dB go.
    if (half && Plans().SymmetricAmplitude(coefficients.data() + half->centre, half->count, transformSize,
                                           static_cast<int>(n), magnitude_.data())) {
      AmplitudesToDb(magnitude_.data(), n);
      if (withPhase) {
        phaseTaps_ = coefficients;
        phaseSize_ = transformSize;
        phasePoints_ = n;
      }
      return;
    }
    const std::complex<double>* spectrum = Plans().Transform(coefficients, transformSize);
    PowersToDb(spectrum, n, magnitude_.data());
    if (withPhase) response_.assign(spectrum, spectrum + n);
    return;
  }
  const std::complex<double>* spectrum = Plans().Transform(coefficients, transformSize);
  const double binHz = static_cast<double>(sampleRate) / transformSize;
  std::vector<std::complex<double>> points(grid_.size());
  for (std::size_t p = 0; p < grid_.size(); ++p) {
    // At a bin the spectrum is taken as it is; between two bins it is interpolated linearly.
    double pos = static_cast<double>(grid_[p]) / binHz;
    if (!std::isfinite(pos)) pos = 0.0;
    pos = std::clamp(pos, 0.0, static_cast<double>(lastBin));
    const int k = std::min(static_cast<int>(pos), lastBin - 1);
    const double frac = pos - k;
    points[p] = frac == 0.0 ? spectrum[k] : spectrum[k] * (1.0 - frac) + spectrum[k + 1] * frac;
  }
  magnitude_.resize(points.size());
  PowersToDb(points.data(), points.size(), magnitude_.data());
  if (withPhase) response_ = std::move(points);
}

const std::vector<double>& FilterDesignComponent::Magnitude() const { return magnitude_; }
const std::vector<double>& FilterDesignComponent::Phase() const {
  if (phaseStale_) {
    if (!phaseTaps_.empty()) {
      // The magnitude came from the amplitude: the full transform, as for any other filter.
      const std::complex<double>* spectrum = plans_->Transform(phaseTaps_, phaseSize_);
      response_.assign(spectrum, spectrum + phasePoints_);
      phaseTaps_.clear();
    }
    phase_.resize(response_.size());
    for (std::size_t p = 0; p < response_.size(); ++p) phase_[p] = std::arg(response_[p]);
    phaseStale_ = false;
  }
  return phase_;
}
