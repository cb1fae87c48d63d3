#include "platform/filter_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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

std::vector<float> DesignGrid() { return {100.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f, 50.0f}; }

TEST(FilterDesign, CrossoversPassAndStopWhereTheirEdgesSay) {
  struct Case {
    const char* name;
    int type;
    double f1, f2;
    std::vector<int> pass, stop;  // indexes into DesignGrid
  };
  const Case cases[] = {
      {"low pass 1000 Hz", 0, 1000, 20000, {0, 6}, {3, 4, 5}},
      {"high pass 1000 Hz", 1, 1000, 20000, {3, 4}, {0, 6}},
      {"band pass 1000..3000 Hz", 2, 1000, 3000, {2}, {6, 4, 5}},
  };
  for (const auto& c : cases) {
    FilterDesignComponent f;
    f.SampleRate(48000);
    f.FrequencyGrid(DesignGrid());
    ASSERT_EQ(f.DesignFir(512, c.type, c.f1, c.f2, 1, 80.0), 0) << c.name;
    ASSERT_EQ(f.Coefficients().size(), 512u);
    EXPECT_EQ(f.LatencySamples(), 255);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_NEAR(f.Coefficients()[i], f.Coefficients()[511 - i], 1e-12);
    for (int p : c.pass) EXPECT_NEAR(f.Magnitude()[p], 0.0, 0.1) << c.name << " at " << DesignGrid()[p];
    for (int p : c.stop) EXPECT_LT(f.Magnitude()[p], -70.0) << c.name << " at " << DesignGrid()[p];
    // The edge lies halfway down (-6 dB) for a window design.
    EXPECT_NEAR(f.Magnitude()[1], -6.02, 0.5) << c.name;
  }
}

TEST(FilterDesign, EveryWindowGivesALowPass) {
  for (int window = 0; window <= 10; ++window) {
    FilterDesignComponent f;
    f.FrequencyGrid(DesignGrid());
    ASSERT_EQ(f.DesignFir(3, 0, 2000, 20000, window, 60.0), 0) << window;
    EXPECT_EQ(f.Coefficients().size(), 352u);  // a taps index stands for 256 + 32 x index taps
    EXPECT_NEAR(f.Magnitude()[0], 0.0, 0.2) << window;
    EXPECT_LT(f.Magnitude()[5], -20.0) << window;
  }
}

TEST(FilterDesign, BypassIsAUnitImpulseAndBadRequestsAreRefused) {
  FilterDesignComponent f;
  f.FrequencyGrid(DesignGrid());
  ASSERT_EQ(f.DesignFir(512, 3, 0, 0, 1, 80), 0);
  EXPECT_EQ(f.Coefficients()[0], 1.0);
  EXPECT_EQ(f.LatencySamples(), 0);
  EXPECT_NEAR(f.Magnitude()[4], 0.0, 1e-9);
  const auto kept = f.Coefficients();
  EXPECT_NE(f.DesignFir(512, 0, 0, 20000, 1, 80), 0);       // no edge
  EXPECT_NE(f.DesignFir(512, 1, 30000, 20000, 1, 80), 0);   // above half the sample rate
  EXPECT_NE(f.DesignFir(512, 2, 3000, 1000, 1, 80), 0);     // edges the wrong way round
  EXPECT_NE(f.DesignFir(600, 0, 1000, 20000, 1, 80), 0);    // more than 512 taps
  EXPECT_NE(f.DesignFir(512, 0, 1000, 20000, 11, 80), 0);   // no such window
  EXPECT_NE(f.DesignFir(512, 4, 0, 0, 1, 80), 0);           // an external FIR is not designed
  EXPECT_EQ(f.Coefficients(), kept);
}

}  // namespace
