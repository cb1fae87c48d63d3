#include "platform/filter_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<float> Grid() { return {0.0f, 20.0f, 100.0f, 1000.0f, 1234.5f, 10000.0f, 20000.0f, 24000.0f}; }

constexpr double kPi = 3.14159265358979323846;

double WrapRadians(double r) {
  r = std::fmod(r + kPi, 2 * kPi);
  if (r < 0) r += 2 * kPi;
  return r - kPi;
}

TEST(FilterDesignResponse, ScaledAndDelayedImpulse) {
  FilterDesignComponent f;
  f.FrequencyGrid(Grid());
  std::vector<double> taps(512, 0.0);
  const int delay = 3;
  taps[delay] = 0.5;
  ASSERT_EQ(f.ComputeResponse(taps, 16384, 48000), 0);
  ASSERT_EQ(f.Magnitude().size(), Grid().size());
  for (std::size_t p = 0; p < Grid().size(); ++p) {
    EXPECT_NEAR(f.Magnitude()[p], 20 * std::log10(0.5), 1e-3) << Grid()[p];
    // Between transform bins the spectrum is interpolated; a short delay keeps the phase error small.
    const double expected = -2 * kPi * Grid()[p] * delay / 48000.0;
    EXPECT_NEAR(WrapRadians(f.Phase()[p] - expected), 0.0, 1e-3) << Grid()[p];
  }
}

TEST(FilterDesignResponse, MovingAverageHasItsNotchAndDcGain) {
  FilterDesignComponent f;
  f.FrequencyGrid({0.0f, 12000.0f, 6000.0f});
  // Four equal taps: zeros at fs/4 and fs/2, gain 1 at 0 Hz.
  ASSERT_EQ(f.ComputeResponse({0.25, 0.25, 0.25, 0.25}, 16384, 48000), 0);
  EXPECT_NEAR(f.Magnitude()[0], 0.0, 1e-9);
  EXPECT_LT(f.Magnitude()[1], -150.0);
  // |H| at w = pi/4: sin(4w/2) / sin(w/2) / 4.
  EXPECT_NEAR(f.Magnitude()[2], 20 * std::log10(0.25 / std::sin(std::acos(-1.0) / 8)), 1e-6);
}

TEST(FilterDesignResponse, RefusesBadRequestsAndKeepsTheLastResponse) {
  FilterDesignComponent f;
  f.FrequencyGrid(Grid());
  ASSERT_EQ(f.ComputeResponse({1.0}, 16384, 48000), 0);
  const auto before = f.Magnitude();
  EXPECT_EQ(f.ComputeResponse(std::vector<double>(20, 1.0), 16, 48000), -1);
  EXPECT_EQ(f.ComputeResponse({1.0}, 1, 48000), -1);
  EXPECT_EQ(f.ComputeResponse({1.0}, 16384, 0), -1);
  EXPECT_EQ(f.Magnitude(), before);
}

TEST(FilterDesignResponse, AMagnitudeOnlyRequestKeepsThePhaseOfTheLastResponse) {
  FilterDesignComponent f;
  f.FrequencyGrid(Grid());
  std::vector<double> delayed(8, 0.0);
  delayed[5] = 1.0;
  ASSERT_EQ(f.ComputeResponse(delayed, 16384, 48000), 0);
  const std::vector<double> phase = f.Phase();
  std::vector<double> taps = {0.1, 0.4, 0.3, -0.2};
  ASSERT_EQ(f.ComputeResponse(taps, 16384, 48000), 0);
  const std::vector<double> full = f.Magnitude();
  ASSERT_EQ(f.ComputeResponse(delayed, 16384, 48000), 0);
  ASSERT_EQ(f.ComputeMagnitude(taps, 16384, 48000), 0);
  EXPECT_EQ(f.Magnitude(), full);
  EXPECT_EQ(f.Phase(), phase);
  EXPECT_EQ(f.ComputeMagnitude(taps, 1, 48000), -1);
  EXPECT_EQ(f.Magnitude(), full);
}

// The same grid given before every response keeps what was found about it; another grid of the same size
// is read at its own points.
TEST(FilterDesignResponse, AGridGivenAgainOrChangedIsReadAtItsPoints) {
  const double bin = 48000.0 / 16384;
  const std::vector<float> onBins = {0.0f, static_cast<float>(bin), static_cast<float>(1000 * bin)};
  const std::vector<float> between = {0.0f, static_cast<float>(0.5 * bin), static_cast<float>(1000.5 * bin)};
  FilterDesignComponent f;
  const std::vector<double> taps = {0.5, 0.5};  // |H| = cos(pi f / fs)
  auto expected = [](float hz) { return 20 * std::log10(std::cos(kPi * hz / 48000.0)); };
  for (const auto& grid : {onBins, onBins, between, onBins}) {
    f.FrequencyGrid(grid);
    ASSERT_EQ(f.ComputeMagnitude(taps, 16384, 48000), 0);
    ASSERT_EQ(f.Magnitude().size(), grid.size());
    for (std::size_t p = 0; p < grid.size(); ++p) EXPECT_NEAR(f.Magnitude()[p], expected(grid[p]), 1e-3) << grid[p];
  }
}

TEST(FilterDesignResponse, ManyInstancesShareOnePlanMadeOnFirstUse) {
  auto plans = std::make_shared<FftPlanCache>();
  std::vector<std::unique_ptr<FilterDesignComponent>> all;
  for (int i = 0; i < 809; ++i) {
    all.push_back(std::make_unique<FilterDesignComponent>(plans));
    all.back()->SampleRate(48000);
  }
  EXPECT_EQ(plans->PlanCount(), 0);
  all[5]->FrequencyGrid(Grid());
  all[700]->FrequencyGrid(Grid());
  ASSERT_EQ(all[5]->ComputeResponse({1.0}, 16384, 48000), 0);
  ASSERT_EQ(all[700]->ComputeResponse({0.5}, 16384, 48000), 0);
  EXPECT_EQ(plans->PlanCount(), 1);
  EXPECT_NEAR(all[5]->Magnitude()[3], 0.0, 1e-9);
  EXPECT_NEAR(all[700]->Magnitude()[3], -6.0206, 1e-3);
  EXPECT_EQ(all[0]->SampleRate(), 48000);
}

// Designs are read at the transform's bins (no grid): bin k lies at k x 48000 / 16384 Hz, and the edges
// below are whole bins (750 Hz = bin 256, 3000 Hz = 1024, 6000 Hz = 2048).
constexpr double kBinHz = 48000.0 / 16384.0;
constexpr int kNyquistBin = 8192;
int Bin(double hz) { return static_cast<int>(std::lround(hz / kBinHz)); }

// The highest level from `fromHz` to `toHz`.
double MaxLevel(const std::vector<double>& m, double fromHz, double toHz) {
  double top = -1000;
  for (int k = std::max(0, static_cast<int>(std::ceil(fromHz / kBinHz))); k <= std::min(kNyquistBin, Bin(toHz)); ++k)
    top = std::max(top, m[static_cast<std::size_t>(k)]);
  return top;
}

// Coefficients 0..L-1 mirror each other to the bit, L = taps or taps - 1 when even (whose last tap is then 0).
void ExpectLinearPhase(const FilterDesignComponent& f, int taps, const std::string& what) {
  const auto& h = f.Coefficients();
  ASSERT_EQ(static_cast<int>(h.size()), taps) << what;
  const int odd = taps % 2 ? taps : taps - 1;
  for (int n = 0; n < odd; ++n) ASSERT_EQ(h[n], h[odd - 1 - n]) << what << " tap " << n;
  if (odd != taps) {
    EXPECT_EQ(h[taps - 1], 0.0) << what;
  }
  EXPECT_EQ(f.LatencySamples(), (odd - 1) / 2) << what;
}

TEST(FilterDesign, TypesAndLengthsPassStopAndCrossHalfwayAtTheirEdges) {
  struct Case {
    int length;  // taps index 0..8 or a number of taps
    int taps;
    int type;
    double f1, f2;
    double dcDb, nyquistDb;  // expected gains; -999: below -80 dB
  };
  constexpr double kStop = -999;
  const Case cases[] = {
      {8, 512, 0, 3000, 20000, 0, kStop},     {0, 256, 0, 6000, 20000, 0, kStop},
      {4, 384, 1, 3000, 20000, kStop, 0},     {511, 511, 1, 750, 20000, kStop, 0},
      {8, 512, 2, 750, 6000, kStop, kStop},   {3, 352, 2, 3000, 6000, kStop, kStop},
  };
  for (const Case& c : cases) {
    const std::string what = "type " + std::to_string(c.type) + " taps " + std::to_string(c.taps);
    FilterDesignComponent f;
    ASSERT_EQ(f.DesignFir(c.length, c.type, c.f1, c.f2, 1, 80.0), 0) << what;
    ExpectLinearPhase(f, c.taps, what);
    const auto& m = f.Magnitude();
    ASSERT_EQ(m.size(), static_cast<std::size_t>(kNyquistBin + 1));
    for (auto [bin, want] : {std::pair{0, c.dcDb}, std::pair{kNyquistBin, c.nyquistDb}}) {
      if (want == kStop) {
        EXPECT_LT(m[bin], -80.0) << what << " bin " << bin;
      } else {
        EXPECT_NEAR(m[bin], want, 0.01) << what << " bin " << bin;
      }
    }
    // Half the amplitude at each edge the type uses.
    EXPECT_NEAR(m[Bin(c.f1)], -6.02, 0.15) << what;
    if (c.type == 2) {
      EXPECT_NEAR(m[Bin(c.f2)], -6.02, 0.15) << what;
    }
  }
}

TEST(FilterDesign, StopBandFollowsTheWindowAndTheKaiserAttenuation) {
  struct Case {
    int window;
    double attenuationDb;  // handed to the design
    double binsPastEdge;   // the stop band starts this many fs / 511 past the edge
    double stopDb;         // highest level allowed there
  };
  const Case cases[] = {
      {0, 21, 1, -20}, {3, 43, 2, -43},  {4, 53, 2, -53},  {5, 75, 3, -74},  {6, 108, 4, -108},
      {7, 72, 4, -108}, {8, 112, 4, -110}, {9, 64, 2, -64}, {2, 80, 2, -45}, {10, 80, 2, -40},
      // Kaiser: beta from the attenuation, met to within 1 dB.
      {1, 21, 1, -20}, {1, 40, 2, -39},  {1, 60, 2, -59},  {1, 80, 3, -79},  {1, 100, 4, -99},
      {1, 120, 4, -119},
  };
  for (const Case& c : cases) {
    const std::string what = "window " + std::to_string(c.window) + " at " + std::to_string(c.attenuationDb);
    FilterDesignComponent f;
    ASSERT_EQ(f.DesignFir(8, 0, 3000, 20000, c.window, c.attenuationDb), 0) << what;
    ExpectLinearPhase(f, 512, what);
    const auto& m = f.Magnitude();
    EXPECT_NEAR(m[0], 0.0, 1e-9) << what;
    EXPECT_NEAR(m[Bin(3000)], -6.02, 0.2) << what;
    EXPECT_LT(MaxLevel(m, 3000 + c.binsPastEdge * 48000.0 / 511, 24000), c.stopDb) << what;
  }
}

// The Kaiser designs are the textbook window method to the bit: the windowed sinc with the window's
// Bessel series summed tap by tap (the window taken on the first half and mirrored), normalised to unity
// gain at 0 Hz.
TEST(FilterDesign, KaiserLowPassIsTheWindowedSincToTheBit) {
  auto i0 = [](double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200 && term > 1e-16 * sum; ++k) {
      const double f = x / (2.0 * k);
      term *= f * f;
      sum += term;
    }
    return sum;
  };
  const double pi = std::acos(-1.0);
  for (double attenuation : {21.0, 40.0, 80.0, 120.0}) {
    SCOPED_TRACE(attenuation);
    FilterDesignComponent f;
    ASSERT_EQ(f.DesignFir(301, 0, 2500, 20000, 1, attenuation), 0);
    const double beta = attenuation > 50 ? 0.1102 * (attenuation - 8.7)
                                         : 0.5842 * std::pow(attenuation - 21.0, 0.4) + 0.07886 * (attenuation - 21.0);
    const double lo = 2500.0 / 48000;
    std::vector<double> h(301);
    double sum = 0;
    for (int n = 0; n < 301; ++n) {
      const double m = n - 150;
      const double x = 2.0 * lo * m;
      const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
      const double r = 2.0 * (std::min(n, 300 - n) / 300.0) - 1.0;
      h[static_cast<std::size_t>(n)] = 2.0 * lo * sinc * (i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / i0(beta));
      sum += h[static_cast<std::size_t>(n)];
    }
    for (double& v : h) v /= sum;
    EXPECT_EQ(f.Coefficients(), h);
  }
}

// The magnitude of a design (its taps mirror each other, so it comes from their amplitude) agrees with the
// full transform's: in dB to within 1e-9 of the level down to -150 dB, and to 1e-14 in amplitude everywhere.
TEST(FilterDesign, MagnitudeFromTheAmplitudeAgreesWithTheFullTransform) {
  auto plans = std::make_shared<FftPlanCache>();
  FilterDesignComponent f(plans), graph(plans);
  graph.ResponsePoints(6827);  // as the graph's designers: the points end inside a row of the transforms
  for (int type : {0, 1, 2, 3}) {
    for (int window = 0; window <= 10; ++window) {
      for (int taps : {512, 511, 301, 10, 9}) {
        const std::string what =
            "type " + std::to_string(type) + " window " + std::to_string(window) + " taps " + std::to_string(taps);
        ASSERT_EQ(f.DesignFir(taps, type, 1000, 5000, window, 80.0), 0) << what;
        const std::vector<double> m = f.Magnitude();
        ASSERT_EQ(graph.DesignFir(taps, type, 1000, 5000, window, 80.0), 0) << what;
        ASSERT_EQ(graph.Magnitude(), std::vector<double>(m.begin(), m.begin() + 6827)) << what;
        const std::complex<double>* x = plans->Transform(f.Coefficients(), 16384);
        ASSERT_EQ(m.size(), static_cast<std::size_t>(kNyquistBin + 1)) << what;
        for (int k = 0; k <= kNyquistBin; ++k) {
          const double full = 10.0 * std::log10(std::max(std::norm(x[k]), 1e-20));
          if (full > -150.0) {
            ASSERT_NEAR(m[k], full, 1e-9 * std::max(1.0, std::fabs(full))) << what << " bin " << k;
          }
          // (-200 dB, the floor, stands for an amplitude of 1e-10 or less.)
          ASSERT_NEAR(std::pow(10.0, m[k] / 20.0), std::max(std::abs(x[k]), 1e-10), 1e-14) << what << " bin " << k;
        }
      }
    }
  }
}

// A response's phase is the full transform's, whichever way its magnitude came, also when read after a
// design has used the transforms since; taps that do not mirror each other take the full transform for
// both.
TEST(FilterDesignResponse, PhaseIsTheFullTransformsAlsoReadAfterADesign) {
  auto plans = std::make_shared<FftPlanCache>();
  FilterDesignComponent designer(plans), f(plans);
  ASSERT_EQ(designer.DesignFir(301, 2, 500, 3000, 4, 53.0), 0);
  std::vector<double> skewed(40);
  for (std::size_t n = 0; n < skewed.size(); ++n) skewed[n] = std::sin(0.3 * n + 1.0) / (1.0 + n);
  for (const std::vector<double>& taps : {designer.Coefficients(), skewed}) {
    SCOPED_TRACE(taps.size());
    std::vector<std::complex<double>> x(8193);
    std::copy_n(plans->Transform(taps, 16384), x.size(), x.begin());
    ASSERT_EQ(f.ComputeResponse(taps, 16384, 48000), 0);
    ASSERT_EQ(f.DesignFir(512, 1, 2000, 20000, 1, 80.0), 0);  // leaves the phase as it was
    ASSERT_EQ(f.Phase().size(), x.size());
    for (std::size_t k = 0; k < x.size(); ++k) ASSERT_EQ(f.Phase()[k], std::arg(x[k])) << k;
  }
  // Without mirrored taps the magnitude is the full transform's itself.
  ASSERT_EQ(f.ComputeResponse(skewed, 16384, 48000), 0);
  const std::complex<double>* x = plans->Transform(skewed, 16384);
  for (std::size_t k = 0; k < 8193; ++k) ASSERT_NEAR(f.Magnitude()[k], 10.0 * std::log10(std::norm(x[k])), 1e-12) << k;
}

// Zeros before and after mirrored taps only delay them: the magnitude is the mirrored taps' own, to the bit
// (Hann taps, which end in zeros themselves, with more zeros on both sides), and agrees with the full
// transform; the phase is the full transform's, delay and all.
TEST(FilterDesignResponse, ZerosAroundMirroredTapsOnlyDelayThem) {
  auto plans = std::make_shared<FftPlanCache>();
  FilterDesignComponent designer(plans), f(plans);
  ASSERT_EQ(designer.DesignFir(301, 0, 3000, 20000, 3, 60.0), 0);
  const std::vector<double> core = designer.Coefficients();
  ASSERT_EQ(core.front(), 0.0);
  ASSERT_EQ(f.ComputeMagnitude(core, 16384, 48000), 0);
  const std::vector<double> alone = f.Magnitude();
  std::vector<double> delayed(7, 0.0);
  delayed.insert(delayed.end(), core.begin(), core.end());
  delayed.resize(delayed.size() + 4, 0.0);
  ASSERT_EQ(f.ComputeResponse(delayed, 16384, 48000), 0);
  EXPECT_EQ(f.Magnitude(), alone);
  const std::complex<double>* x = plans->Transform(delayed, 16384);
  for (std::size_t k = 0; k < 8193; ++k) {
    const double full = 10.0 * std::log10(std::max(std::norm(x[k]), 1e-20));
    if (full > -150.0) {
      ASSERT_NEAR(f.Magnitude()[k], full, 1e-9 * std::max(1.0, std::fabs(full))) << k;
    }
  }
  x = plans->Transform(delayed, 16384);
  for (std::size_t k = 0; k < 8193; ++k) ASSERT_EQ(f.Phase()[k], std::arg(x[k])) << k;
}

TEST(FilterDesign, BypassIsAUnitImpulse) {
  FilterDesignComponent f;
  ASSERT_EQ(f.DesignFir(512, 3, 0, 0, 1, 80), 0);
  EXPECT_EQ(f.Coefficients().size(), 512u);
  EXPECT_EQ(f.Coefficients()[0], 1.0);
  EXPECT_EQ(std::count(f.Coefficients().begin(), f.Coefficients().end(), 0.0), 511);
  EXPECT_EQ(f.LatencySamples(), 0);
  EXPECT_NEAR(MaxLevel(f.Magnitude(), 0, 24000), 0.0, 1e-12);
}

TEST(FilterDesign, InvalidArgumentsAreRefusedWithTheirCodesAndChangeNothing) {
  using F = FilterDesignComponent;
  struct Case {
    int length, type;
    double f1, f2;
    int window;
    double att;
    int code;
  };
  const Case cases[] = {
      {600, 0, 1000, 20000, 1, 80, F::kDesignBadLength},
      {8 + 1, 0, 1000, 20000, 1, 80, 0},  // 9 taps
      {-1, 0, 1000, 20000, 1, 80, F::kDesignBadLength},
      {5, 0, 1000, 20000, 1, 80, 0},  // index 5
      {512, 4, 0, 0, 1, 80, F::kDesignBadType},
      {512, -1, 1000, 20000, 1, 80, F::kDesignBadType},
      {512, 0, 0, 20000, 1, 80, F::kDesignBadEdge},
      {512, 1, 24000, 20000, 1, 80, F::kDesignBadEdge},
      {512, 2, 3000, 1000, 1, 80, F::kDesignBadEdge},
      {512, 2, 2000, 2000, 1, 80, F::kDesignBadEdge},
      {512, 2, 1000, 30000, 1, 80, F::kDesignBadEdge},
      {512, 0, NAN, 20000, 1, 80, F::kDesignBadEdge},
      {512, 0, 1000, 20000, 11, 80, F::kDesignBadWindow},
      {512, 0, 1000, 20000, -1, 80, F::kDesignBadWindow},
      {512, 0, 1000, 20000, 1, 20, F::kDesignBadAttenuation},
      {512, 0, 1000, 20000, 1, 121, F::kDesignBadAttenuation},
  };
  FilterDesignComponent f;
  ASSERT_EQ(f.DesignFir(512, 3, 0, 0, 1, 80), 0);
  for (const Case& c : cases) {
    FilterDesignComponent fresh;
    EXPECT_EQ(fresh.DesignFir(c.length, c.type, c.f1, c.f2, c.window, c.att), c.code)
        << c.length << " " << c.type << " " << c.f1 << " " << c.f2 << " " << c.window << " " << c.att;
    if (c.code == 0) {
      continue;
    }
    const auto kept = f.Coefficients();
    const auto keptMagnitude = f.Magnitude();
    EXPECT_EQ(f.DesignFir(c.length, c.type, c.f1, c.f2, c.window, c.att), c.code);
    EXPECT_EQ(f.Coefficients(), kept);
    EXPECT_EQ(f.Magnitude(), keptMagnitude);
  }
  F noRate;
  noRate.SampleRate(0);
  EXPECT_EQ(noRate.DesignFir(512, 0, 1000, 20000, 1, 80), F::kDesignBadSampleRate);
}

// A design asked for again keeps what the instance holds; whatever came in between (another design, a
// response, a new grid or number of points, another rate) makes it design afresh. Either way the results
// are those of a fresh instance.
TEST(FilterDesign, TheSameDesignAgainGivesWhatAFreshInstanceGives) {
  auto plans = std::make_shared<FftPlanCache>();
  auto fresh = [&](const std::vector<float>& grid, int points, int rate, int taps, double f1) {
    auto d = std::make_unique<FilterDesignComponent>(plans);
    if (!grid.empty()) d->FrequencyGrid(grid);
    d->ResponsePoints(points);
    d->SampleRate(rate);
    EXPECT_EQ(d->DesignFir(taps, 0, f1, 20000, 1, 80), 0);
    return d;
  };
  FilterDesignComponent f(plans);
  struct Step {
    const char* what;
    std::function<void()> between;
    std::vector<float> grid;
    int points, rate, taps;
    double f1;
  };
  const Step steps[] = {
      {"first design", [] {}, {}, 0, 48000, 8, 1000},
      {"same design by its taps count", [] {}, {}, 0, 48000, 512, 1000},
      {"another edge", [] {}, {}, 0, 48000, 512, 1200},
      {"after a response", [&] { f.ComputeResponse(std::vector<double>(100, 0.01), 16384, 48000); }, {}, 0, 48000, 512, 1200},
      {"after a magnitude", [&] { f.ComputeMagnitude({1.0, 0.5}, 16384, 48000); }, {}, 0, 48000, 512, 1200},
      {"fewer points", [&] { f.ResponsePoints(100); }, {}, 100, 48000, 512, 1200},
      {"a grid", [&] { f.FrequencyGrid(Grid()); }, Grid(), 100, 48000, 512, 1200},
      {"the same grid again", [&] { f.FrequencyGrid(Grid()); }, Grid(), 100, 48000, 512, 1200},
      {"another rate", [&] { f.SampleRate(44100); }, Grid(), 100, 44100, 512, 1200},
      {"another design in between", [&] { f.DesignFir(300, 1, 500, 0, 4, 80); }, Grid(), 100, 44100, 512, 1200},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.between();
    ASSERT_EQ(f.DesignFir(s.taps, 0, s.f1, 20000, 1, 80), 0);
    const auto reference = fresh(s.grid, s.points, s.rate, s.taps, s.f1);
    EXPECT_EQ(f.Coefficients(), reference->Coefficients());
    EXPECT_EQ(f.Magnitude(), reference->Magnitude());
    EXPECT_EQ(f.LatencySamples(), reference->LatencySamples());
  }
}

// Instances that keep their designs take a kept one only for the very same request: each request differs
// from the first in one setting, and whichever instance asks, and in whatever order, it holds what a fresh
// instance that keeps nothing designs. The phase of an earlier response is left as a design leaves it.
TEST(FilterDesign, KeptDesignsAreTakenOnlyForTheVerySameRequest) {
  auto plans = std::make_shared<FftPlanCache>();
  struct Request {
    const char* what;
    int taps, type;
    double f1, f2;
    int window;
    double attenuation;
    int rate = 48000, points = 6827;
  };
  const Request base{"first", 512, 0, 1000, 20000, 1, 80};
  const Request requests[] = {
      base,
      {"taps", 511, 0, 1000, 20000, 1, 80},
      {"type", 512, 1, 1000, 20000, 1, 80},
      {"edge", 512, 0, 1000.5, 20000, 1, 80},
      {"upper edge of a band pass", 512, 2, 1000, 3000, 1, 80},
      {"another upper edge", 512, 2, 1000, 3001, 1, 80},
      {"window", 512, 0, 1000, 20000, 9, 80},
      {"attenuation", 512, 0, 1000, 20000, 1, 81},
      {"bypass", 512, 3, 1000, 20000, 1, 80},
      {"rate", 512, 0, 1000, 20000, 1, 80, 44100},
      {"points", 512, 0, 1000, 20000, 1, 80, 48000, 100},
  };
  auto keeping = [&] {
    auto d = std::make_unique<FilterDesignComponent>(plans);
    d->KeepDesigns(true);
    return d;
  };
  auto design = [](FilterDesignComponent& d, const Request& r) {
    d.SampleRate(r.rate);
    d.ResponsePoints(r.points);
    return d.DesignFir(r.taps, r.type, r.f1, r.f2, r.window, r.attenuation);
  };
  auto expectFresh = [&](const FilterDesignComponent& d, const Request& r) {
    FilterDesignComponent fresh(plans);
    ASSERT_EQ(design(fresh, r), 0);
    EXPECT_EQ(d.Coefficients(), fresh.Coefficients());
    EXPECT_EQ(d.Magnitude(), fresh.Magnitude());
    EXPECT_EQ(d.LatencySamples(), fresh.LatencySamples());
  };
  const auto f = keeping(), g = keeping();
  for (const Request& r : requests) {
    SCOPED_TRACE(r.what);
    for (const Request* step : {&base, &r, &base, &r}) {
      ASSERT_EQ(design(*f, *step), 0);
      expectFresh(*f, *step);
    }
    ASSERT_EQ(design(*g, r), 0);  // made by the other instance
    expectFresh(*g, r);
  }
  EXPECT_LE(plans->Designs().Size(), FirDesignMemo::kDesignsKept);

  // A kept design leaves the phase of the last response, as a design does.
  const std::vector<double> taps = {0.25, 0.5, 0.25, 0.1};
  FilterDesignComponent reference(plans);
  reference.ResponsePoints(base.points);
  ASSERT_EQ(reference.ComputeResponse(taps, 16384, 48000), 0);
  ASSERT_EQ(design(reference, base), 0);
  f->ResponsePoints(base.points);
  ASSERT_EQ(f->ComputeResponse(taps, 16384, 48000), 0);
  ASSERT_EQ(design(*f, base), 0);
  EXPECT_EQ(f->Phase(), reference.Phase());
  EXPECT_EQ(f->Magnitude(), reference.Magnitude());

  // An instance with a grid designs every time, at the grid's points.
  const auto gridded = keeping();
  gridded->FrequencyGrid(Grid());
  ASSERT_EQ(design(*gridded, base), 0);
  FilterDesignComponent freshGridded(plans);
  freshGridded.FrequencyGrid(Grid());
  ASSERT_EQ(design(freshGridded, base), 0);
  EXPECT_EQ(gridded->Magnitude(), freshGridded.Magnitude());
  EXPECT_NE(gridded->Magnitude().size(), f->Magnitude().size());
}

TEST(FilterDesign, AnAllZeroResponseStaysFinite) {
  FilterDesignComponent f;
  f.FrequencyGrid(Grid());
  ASSERT_EQ(f.ComputeResponse(std::vector<double>(512, 0.0), 16384, 48000), 0);
  for (double v : f.Magnitude()) EXPECT_EQ(v, -200.0);
}

TEST(FilterDesign, InstancesCostLittleUntilTheyDesign) {
  auto plans = std::make_shared<FftPlanCache>();
  FilterDesignComponent idle(plans);
  EXPECT_TRUE(idle.Coefficients().empty());
  EXPECT_TRUE(idle.Magnitude().empty());
  EXPECT_TRUE(idle.FrequencyGrid().empty());
  EXPECT_EQ(plans->PlanCount(), 0);
  EXPECT_EQ(idle.PlanCache(), plans);
}

}  // namespace
