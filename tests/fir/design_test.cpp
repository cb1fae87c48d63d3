// The design of an output's applied settings into the device taps, its curves, and the latency text.

#include <gtest/gtest.h>

#include <algorithm>

#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "platform/filter_design.h"

namespace {

// Checks how FIR settings turn into numbers: integer taps for the device, the preset buffer, dB
// curves on the 6827-point grid and the latency text. The fixture tests put settings straight into
// the App, call ModFir and compare the arrays it filled. Applied settings feed DesignFirTaps and
// DesignFirForPreset; edited ones feed DesignEditedFir and the curves. The calls that take just an
// output number work on CurrentDevice, so the fixture sets it, and the grid, before a test starts.
constexpr int kDev = 12;

using firtest::Settings;

struct DesignTest : ::testing::Test {
  DesignTest() : app(ui::Services{}) {
    firtest::InstallGrid(app);
    app.shell.CurrentDevice = kDev;
  }
  App app;
};

TEST_F(DesignTest, DesignFirTapsGivesTheAppliedSettingsTaps) {
  ModFir fir(app);
  app.fir.FirSettingsApplied[kDev][0] = Settings(kFirTypeBypass, 8, 0, 0);
  ASSERT_TRUE(fir.DesignFirTaps(kDev, 0));
  // A coefficient of 1.0 is held as 2^21 = 2097152, so a bypass is one unit tap followed by zeros.
  EXPECT_EQ(app.devices.FirTaps[kDev][0][0], 2097152);
  for (int t = 1; t < 512; ++t) ASSERT_EQ(app.devices.FirTaps[kDev][0][t], 0);

  // A 288-tap band pass (taps index 1): 287 symmetric taps and zeros, the coefficients x 2^21.
  app.fir.FirSettingsApplied[kDev][1] = Settings(kFirTypeBandPass, 1, 500, 2000);
  ASSERT_TRUE(fir.DesignFirTaps(kDev, 1));
  const auto& taps = app.devices.FirTaps[kDev][1];
  const auto& c = fir.Designer(kDev, 1).Coefficients();
  ASSERT_EQ(c.size(), 288u);
  for (int t = 0; t < 287; ++t) ASSERT_EQ(taps[t], taps[286 - t]) << t;
  for (int t = 287; t < 512; ++t) ASSERT_EQ(taps[t], 0) << t;
  // The middle of 287 taps is index 143 (286 / 2), the one tap with no mirror partner; it pins the
  // scale and the rounding to the nearest integer.
  EXPECT_EQ(taps[143], std::nearbyint(c[143] * 2097152));

  // Refused settings (equal band edges, a taps index off the list) leave the taps as they were.
  const auto kept = taps;
  for (const FirSettings& bad : {Settings(kFirTypeBandPass, 1, 2000, 2000), Settings(kFirTypeLowPass, 9, 0, 2000)}) {
    app.fir.FirSettingsApplied[kDev][1] = bad;
    EXPECT_FALSE(fir.DesignFirTaps(kDev, 1));
    // taps refers to the live array and kept is a copy, so a partly written design would show
    // here.
    EXPECT_EQ(taps, kept);
  }
  EXPECT_FALSE(fir.DesignFirTaps(101, 0));
  EXPECT_FALSE(fir.DesignFirTaps(kDev, 4));
}

TEST_F(DesignTest, PresetDesignUsesItsOwnBufferAndLeavesTheEditorsDesign) {
  ModFir fir(app);
  app.fir.FirSettingsEdit[kDev][0] = Settings(kFirTypeLowPass, 8, 0, 2000);
  ASSERT_TRUE(fir.DesignEditedFir(0));
  const auto edited = app.fir.DesignedFirCoefs;
  app.fir.FirSettingsApplied[kDev][0] = Settings(kFirTypeBypass, 8, 0, 0);
  app.fir.FirSettingsApplied[kDev][1] = Settings(kFirTypeHighPass, 0, 3000, 0);
  ASSERT_TRUE(fir.DesignFirForPreset(0));
  // The outputs share one preset buffer, so this design is checked before the next one overwrites
  // it.
  EXPECT_EQ(app.fir.PresetFirCoefs[0], 2097152);
  ASSERT_TRUE(fir.DesignFirForPreset(1));
  EXPECT_EQ(app.fir.PresetFirCoefs[255], 0) << "256 taps designed as 255 and a zero";
  EXPECT_NE(app.fir.PresetFirCoefs[127], 0);
  EXPECT_EQ(app.fir.DesignedFirCoefs, edited);
  app.fir.FirSettingsApplied[kDev][2] = Settings(kFirTypeBandPass, 8, 3000, 1000);
  const auto preset = app.fir.PresetFirCoefs;
  EXPECT_FALSE(fir.DesignFirForPreset(2));
  EXPECT_EQ(app.fir.PresetFirCoefs, preset);
  // The app has no message service, so the refusal above can reach the caller only through the
  // return value.
  EXPECT_EQ(app.svc.messages, nullptr);
}

TEST_F(DesignTest, CurvesOfEachKind) {
  ModFir fir(app);
  app.fir.FirSettingsEdit[kDev][0] = Settings(kFirTypeLowPass, 8, 0, 1500);  // 1500 Hz is grid point 512
  app.fir.FirSettingsEdit[kDev][1] = Settings(kFirTypeBypass, 8, 0, 0);
  app.fir.FirSettingsEdit[kDev][2] = Settings(kFirTypeExtFir, 8, 0, 0);
  app.fir.ExternalFirResponse[kDev][2] = std::vector<double>(6827, -3.0);
  for (int o = 0; o < 3; ++o) ASSERT_TRUE(fir.ComputeFirCurve(o)) << o;
  const auto& fc = app.curves.FirCurves(kDev);
  EXPECT_NEAR(fc[0][1], 0.0, 0.01);
  // At its edge frequency a windowed low pass lets half the amplitude through: 20 log10(0.5) =
  // -6.02 dB.
  EXPECT_NEAR(fc[0][512], -6.02, 0.15);
  EXPECT_LT(fc[0][6826], -80.0);
  EXPECT_TRUE(std::all_of(fc[1].begin(), fc[1].end(), [](double v) { return v == 0.0; }));
  EXPECT_TRUE(std::all_of(fc[2].begin(), fc[2].end(), [](double v) { return v == -3.0; }));
  for (int o = 0; o < 3; ++o)
    EXPECT_EQ(app.fir.FirCurvesSaved[kDev][o], std::vector<double>(fc[o].begin(), fc[o].end())) << o;
}

// A device whose every output plays the bypass gets no FIR curves of its own (a reader takes zeros for
// them); its first shaped output makes them, and a bypass after that writes its zeros into them.
TEST_F(DesignTest, FlatCurvesMakeNoCurveSet) {
  ModFir fir(app);
  for (int o = 0; o < 4; ++o) app.fir.FirSettingsEdit[kDev][o] = Settings(kFirTypeBypass, 8, 0, 0);
  fir.ComputeFirCurves();
  EXPECT_EQ(app.curves.FindFirCurves(kDev), nullptr);
  for (int o = 0; o < 4; ++o) EXPECT_EQ(app.fir.FirCurvesSaved[kDev][o], std::vector<double>(6827, 0.0)) << o;
  app.fir.FirSettingsEdit[kDev][2] = Settings(kFirTypeExtFir, 8, 0, 0);
  app.fir.ExternalFirResponse[kDev][2] = std::vector<double>(6827, -3.0);
  // Output 1 gets -1 dB first so that the later bypass has something to overwrite; zeros in a
  // newly made set would prove nothing.
  app.fir.FirSettingsEdit[kDev][1] = Settings(kFirTypeExtFir, 8, 0, 0);
  app.fir.ExternalFirResponse[kDev][1] = std::vector<double>(6827, -1.0);
  fir.ComputeFirCurves();
  ASSERT_NE(app.curves.FindFirCurves(kDev), nullptr);
  app.fir.FirSettingsEdit[kDev][1] = Settings(kFirTypeBypass, 8, 0, 0);
  fir.ComputeFirCurves();
  const FirCurveSet& fc = *app.curves.FindFirCurves(kDev);
  EXPECT_TRUE(std::all_of(fc[1].begin(), fc[1].end(), [](double v) { return v == 0.0; }));
  EXPECT_TRUE(std::all_of(fc[2].begin(), fc[2].end(), [](double v) { return v == -3.0; }));
}

// 48 samples last one millisecond: 240 / 48 = 5, and 255 / 48 = 5.3125 is shown as 5.3. A whole
// number gets no decimal, and the flag picks the decimal comma.
TEST(FirLatency, SamplesTimesTheDevicesMillisecondsPerSample) {
  EXPECT_EQ(FirLatencyText(240, false), "Latency = 5 ms");
  EXPECT_EQ(FirLatencyText(255, false), "Latency = 5.3 ms");
  EXPECT_EQ(FirLatencyText(255, true), "Latency = 5,3 ms");
  EXPECT_EQ(FirLatencyText(0, false), "Latency = 0 ms");
}

}  // namespace
