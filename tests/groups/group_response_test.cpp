// The group's band response maths against worked values per band type, the decoding of the stored bytes,
// and the channel totals built from the band curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "common/tables.h"
#include "curves/eq_response.h"
#include "curves/phase.h"
#include "group_engine/group_graph.h"
#include "group_engine/group_response.h"
#include "link_app.h"

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
const double kHalfPowerDb = 20 * std::log10(1 / std::sqrt(2.0));  // -3.0103
// A phase in degrees as the curves give it: their degree factor is close to, not equal to, 180 / pi.
double D(double degrees) { return degrees * std::numbers::pi / 180 * curves::kDegreesPerRadian; }

std::size_t U(int v) { return static_cast<std::size_t>(v); }

// A small grid: 10 Hz, then 1/96 octave steps to 20 kHz (close enough for the turn counting of the
// narrow all-pass), with the frequencies the cases look at.
std::vector<float> SmallGrid(const std::vector<double>& extra) {
  std::vector<float> grid;
  for (double f = 10; f <= 20000; f *= std::pow(2.0, 1.0 / 96)) grid.push_back(static_cast<float>(f));
  for (double f : extra) grid.push_back(static_cast<float>(f));
  grid.push_back(20000);
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  return grid;
}

class GroupResponseTest : public ::testing::Test {
 protected:
  void UseGrid(const std::vector<float>& grid) {
    t.app.shell.GraphFrequencies = grid;
    t.app.shell.GraphPointLast = static_cast<std::int16_t>(grid.size() - 1);
  }
  int PointOf(double f) const {
    const auto& grid = t.app.shell.GraphFrequencies;
    const auto it = std::find(grid.begin(), grid.end(), static_cast<float>(f));
    return it == grid.end() ? -1 : static_cast<int>(it - grid.begin());
  }
  GroupParams& Params(int g = 0) { return t.app.groups.Groups[U(g)].Params; }
  // Writes band `band` of channel ch of group g's parameter set.
  void SetBand(int ch, int band, int type, int freq, int gainCode, int qCode, int bypass = 0, int g = 0) {
    GroupParams& p = Params(g);
    const bool in = ch < 4;
    const int c = in ? ch : ch - 4;
    p.Band(in ? GroupParams::kInputBandType : GroupParams::kOutputBandType, c, band) = static_cast<std::uint8_t>(type);
    p.Band(in ? GroupParams::kInputBandFreqHi : GroupParams::kOutputBandFreqHi, c, band) = static_cast<std::uint8_t>(freq >> 8);
    p.Band(in ? GroupParams::kInputBandFreqLo : GroupParams::kOutputBandFreqLo, c, band) = static_cast<std::uint8_t>(freq & 255);
    p.Band(in ? GroupParams::kInputBandGain : GroupParams::kOutputBandGain, c, band) = static_cast<std::uint8_t>(gainCode);
    p.Band(in ? GroupParams::kInputBandQ : GroupParams::kOutputBandQ, c, band) = static_cast<std::uint8_t>(qCode);
    p.Band(in ? GroupParams::kInputBandBypass : GroupParams::kOutputBandBypass, c, band) = static_cast<std::uint8_t>(bypass);
  }
  void SetChannelByte(int inputBase, int outputBase, int ch, int value, int g = 0) {
    Params(g).Channel(ch < 4 ? inputBase : outputBase, ch < 4 ? ch : ch - 4) = static_cast<std::uint8_t>(value);
  }
  GroupCurveFamilies& Curves() { return t.app.groupEditor.Curves.Whole(); }

  testsupport::LinkTestApp t;
  ModGroupGraph graph{t.app};
};

// One band alone on input A, swept over the small grid, read at one frequency.
TEST_F(GroupResponseTest, WorkedValuesPerType) {
  struct Case {
    std::string what;
    int type, freq, gainCode, qCode;
    double at;  // Hz, a point of the grid
    double magnitude, magnitudeTolerance;
    double phase, phaseTolerance;
  };
  const double hs2 = 1000 / (0.97 * ShelfFactors2[60]);  // HiSh2 +15 dB: its magnitude corner
  const std::vector<Case> cases = {
      {"Bell +9 dB at f0 equals g", 0, 1000, 48, 20, 1000, 9, 0, 0, 0},
      {"Bell 0 dB is flat", 0, 1000, 30, 20, 2000, 0, 0, 0, 0},
      {"HiSh1 +12 dB far above the corner", 1, 100, 54, 0, 20000, 12, 0.01, kNone, 0},
      {"HiSh1 +12 dB far below the corner", 1, 2000, 54, 0, 10, 0, 0.01, kNone, 0},
      {"HiSh2 +15 dB half way at f0 / (0.97 x factor)", 2, 1000, 60, 0, hs2, 7.5, 1e-5, kNone, 0},
      {"HiShQ -10 dB half way at f0", 3, 1000, 10, 18, 1000, -5, 1e-9, kNone, 0},
      {"LoSh1 +12 dB far below the corner", 4, 10000, 54, 0, 10, 12, 0.01, kNone, 0},
      {"LoSh2 +15 dB half way at factor x f0", 5, 1000, 60, 0, 1000 * ShelfFactors2[60], 7.5, 1e-5, kNone, 0},
      {"LoShQ +8 dB half way at f0", 6, 1000, 46, 18, 1000, 4, 1e-9, kNone, 0},
      {"shelf at 0 dB is flat", 2, 1000, 30, 0, 3000, 0, 1e-12, 0, 1e-12},
      {"LP-1 at f0", 7, 1000, 30, 0, 1000, kHalfPowerDb, 1e-4, D(-45), 1e-8},
      {"LP-2 at f0", 8, 1000, 30, 0, 1000, kHalfPowerDb, 1e-4, D(-90), 1e-8},
      {"LP-2 well above f0 runs on towards -180", 8, 1000, 30, 0, 20000, kNone, 0, -175.945, 0.001},
      {"LP-Q code 12 (Q 0.7) at f0", 9, 1000, 30, 12, 1000, 20 * std::log10(0.7), 1e-9, D(-90), 1e-8},
      {"HP-1 at f0", 10, 1000, 30, 0, 1000, kHalfPowerDb, 1e-4, D(45), 1e-8},
      {"HP-2 at f0", 11, 1000, 30, 0, 1000, kHalfPowerDb, 1e-4, D(90), 1e-8},
      {"HP-2 well below f0 starts near +180", 11, 1000, 30, 0, 10, kNone, 0, 179.1896, 0.001},
      {"HP-Q code 12 at f0", 12, 1000, 30, 12, 1000, 20 * std::log10(0.7), 1e-9, D(90), 1e-8},
      {"BP +5 dB at f0", 13, 1000, 40, 0, 1000, 5, 1e-9, 0, 1e-9},
      {"Notch at f0", 14, 1000, 30, 0, 1000, -45, 0, D(-90), 1e-8},
      {"AP-1 at f0", 15, 1000, 30, 0, 1000, 0, 0, D(-90), 1e-8},
      {"AP-1 well above f0 approaches -180", 15, 1000, 30, 0, 20000, 0, 0, -177.14, 0.01},
      {"AP-2 at f0", 16, 1000, 30, 0, 1000, 0, 0, D(-180), 1e-8},
      {"AP-2 well above f0 approaches -360 (a second turn)", 16, 1000, 30, 0, 20000, 0, 0, -359.4, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseGrid(SmallGrid({c.at, 1000}));
    SetBand(0, 0, c.type, c.freq, c.gainCode, c.qCode);
    graph.ComputeGroupBandCurve(0, 0, 0);
    const int i = PointOf(c.at);
    ASSERT_GE(i, 0);
    if (!std::isnan(c.magnitude)) {
      EXPECT_NEAR(Curves().GroupBandMagnitude[0][U(i)], c.magnitude, c.magnitudeTolerance);
    }
    if (!std::isnan(c.phase)) {
      EXPECT_NEAR(Curves().GroupBandPhase[0][U(i)], c.phase, c.phaseTolerance);
    }
  }
}

// The working Q: the bell narrows by k = 2.1 at +/-15 dB and not at all up to 6 dB; band pass Q - 1 and notch
// and all passes Q + 6 from code 0 (Q 4); a shelf's Q code 3 is exactly 0.25 after the decimal text.
TEST_F(GroupResponseTest, DecodedAndWorkingQ) {
  struct Case {
    int type, gainCode, qCode;
    double q, workingQ;
  };
  const std::vector<Case> cases = {
      {0, 60, 28, 2.0, 2.0 / 2.1}, {0, 0, 28, 2.0, 2.0 / 2.1}, {0, 42, 28, 2.0, 2.0}, {0, 18, 28, 2.0, 2.0},
      {13, 30, 0, 4, 3},           {14, 30, 0, 4, 10},         {15, 30, 0, 4, 10},    {16, 30, 0, 4, 10},
      {3, 30, 3, 0.25, 0.25},      {9, 30, 3, 0.25, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " gain code " + std::to_string(c.gainCode));
    SetBand(0, 0, c.type, 1000, c.gainCode, c.qCode);
    const curves::BandParams b = group_curves::GroupBandParams(Params(), 0, 0);
    EXPECT_EQ(b.Q, c.q);
    EXPECT_DOUBLE_EQ(group_curves::GroupWorkingQ(b), c.workingQ);
  }
  // The bell's k shows on the curve: at +15 dB it falls to half its gain where Qw (f0/f - f/f0) = 1.
  const double qw = 2.0 / 2.1;
  const double u = (-1 / qw + std::sqrt(1 / (qw * qw) + 4)) / 2;  // f / f0 above f0 where f0/f - f/f0 = -1/qw
  UseGrid(SmallGrid({1000 / u}));
  SetBand(0, 0, 0, 1000, 60, 28);
  graph.ComputeGroupBandCurve(0, 0, 0);
  EXPECT_NEAR(Curves().GroupBandMagnitude[0][U(PointOf(1000 / u))], 7.5, 1e-4);
}

// HiShQ and LoShQ take the decoded Q as it is, where the device editor's magnitude halves it.
TEST_F(GroupResponseTest, ShelvesWithTheirOwnQTakeTheDecodedQ) {
  for (int type : {3, 6}) {
    SCOPED_TRACE(type);
    const double f0 = 1000, q = 0.6, g = 9, f = 2500;
    const double a = std::pow(10, g / 40), x = f / f0, sa = std::sqrt(a);
    const double num = type == 3 ? std::hypot(a * (1 - a * x * x), a * sa * x / q) : std::hypot(a * (a - x * x), a * sa * x / q);
    const double den = type == 3 ? std::hypot(a - x * x, sa * x / q) : std::hypot(sa * x / q, 1 - a * x * x);
    EXPECT_NEAR(group_curves::CalcolaShelvingMagnitude(type, f0, q, g, f), 20 * std::log10(num / den), 1e-12);
    curves::BandParams b;
    b.Type = static_cast<std::int16_t>(type), b.Freq = f0, b.Q = q, b.Gain = g;
    EXPECT_GT(std::fabs(curves::EqShelfMagnitude(b, f) - group_curves::CalcolaShelvingMagnitude(type, f0, q, g, f)), 0.1);
  }
}

// Stored bytes no editor writes are brought into range where they are used and stay as stored.
TEST_F(GroupResponseTest, StoredBytesAreRangeCheckedAtUse) {
  UseGrid(SmallGrid({1000}));
  const auto sweep = [&](int type, int freq, int gainCode, int qCode) {
    SetBand(4, 1, type, freq, gainCode, qCode);
    graph.ComputeGroupBandCurve(0, 4, 1);
    return std::make_pair(Curves().GroupBandMagnitude[53], Curves().GroupBandPhase[53]);
  };
  EXPECT_EQ(sweep(99, 1000, 40, 10), sweep(16, 1000, 40, 10));   // type above 16 taken as 16
  EXPECT_EQ(sweep(0, 1000, 200, 10), sweep(0, 1000, 60, 10));    // gain code above 60 taken as 60
  EXPECT_EQ(sweep(0, 1000, 40, 250), sweep(0, 1000, 40, 100));   // Q code above 100 taken as 100
  EXPECT_EQ(sweep(2, 1000, 255, 0), sweep(2, 1000, 60, 0));      // a shelf's table index too

  SetBand(4, 1, 0, 200 * 256 + 100, 250, 250);  // high byte 200: 51300 Hz, not a negative frequency
  const GroupParams stored = Params();
  EXPECT_EQ(group_curves::GroupBandParams(Params(), 4, 1).Freq, 51300);
  graph.ComputeGroupBandCurve(0, 4, 1);
  const double atTop = Curves().GroupBandMagnitude[53][U(PointOf(20000))];
  EXPECT_GT(atTop, 0);
  EXPECT_LT(atTop, 15);
  EXPECT_EQ(Params(), stored);

  SetBand(4, 1, 0, 0, 50, 10);  // 0 Hz: flat
  graph.ComputeGroupBandCurve(0, 4, 1);
  for (double v : Curves().GroupBandMagnitude[53]) ASSERT_EQ(v, 0);
}

// A channel total is the sum of its band curves; a bypassed band adds nothing, a bypassed channel's EQ gives
// zero totals while its band curves are still computed; the phase view's total carries the polarity and is
// wrapped.
TEST_F(GroupResponseTest, ChannelTotalIsTheSumOfItsBands) {
  UseGrid(SmallGrid({1000}));
  const int last = t.app.shell.GraphPointLast;
  for (int b = 0; b < 13; ++b) SetBand(1, b, b, 60 + 150 * b, 20 + 3 * b, 5 * b, b == 4 ? 1 : 0);
  for (int b = 0; b < 4; ++b) SetBand(6, b, 13 + b, 500 + 900 * b, 44, 2 * b);
  for (int ch : {1, 6}) SetChannelByte(GroupParams::kInputEqBypass, GroupParams::kOutputEqBypass, ch, 0);  // on by default
  graph.ComputeGroupAllBandCurves(0);
  graph.CalcfiltriGrp(13 + 7);
  graph.CalcfiltriGrp(60 + 2);
  for (int ch : {1, 6}) {
    SCOPED_TRACE(ch);
    const int first = ChannelFirstBand[U(ch)];
    for (int i = 0; i <= last; ++i) {
      double m = 0, p = 0;
      for (int b = first; b <= first + ChannelLastBand[U(ch)]; ++b) {
        m += Curves().GroupBandMagnitude[U(b)][U(i)];
        p += Curves().GroupBandPhase[U(b)][U(i)];
      }
      ASSERT_EQ(Curves().GroupTotalMagnitude[U(ch)][U(i)], m);
      ASSERT_EQ(Curves().GroupTotalPhase[U(ch)][U(i)], p);
    }
  }
  for (double v : Curves().GroupBandMagnitude[13 + 4]) ASSERT_EQ(v, 0);  // the bypassed band
  EXPECT_NE(Curves().GroupTotalMagnitude[1][U(PointOf(1000))], 0);

  // EQ bypass of input B: zero totals, band curves kept.
  SetChannelByte(GroupParams::kInputEqBypass, GroupParams::kOutputEqBypass, 1, 1);
  graph.CalcfiltriGrp(13);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(Curves().GroupTotalMagnitude[1][U(i)], 0);
  EXPECT_NE(Curves().GroupBandMagnitude[13][U(PointOf(1000))], 0);

  // Phase view, inverted polarity: the bypassed channel's 0 degrees become -180, wrapped to -179; the active
  // output's total is its band sum less 180, wrapped.
  t.app.groupEditor.GroupGraphViewMode = 1;
  SetChannelByte(GroupParams::kInputPolarity, GroupParams::kOutputPolarity, 1, 1);
  SetChannelByte(GroupParams::kInputPolarity, GroupParams::kOutputPolarity, 6, 1);
  graph.Grafica_filtro_Grp(13);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(Curves().GroupTotalPhase[1][U(i)], -179);
  graph.PlotFilterGrp(6);
  for (int i = 0; i <= last; ++i) {
    double p = -180;
    for (int b = 60; b < 64; ++b) p += Curves().GroupBandPhase[U(b)][U(i)];
    ASSERT_NEAR(Curves().GroupTotalPhase[6][U(i)], curves::WrappedPhase(p), 1e-9);
  }
  // In the magnitude view the stored phase total is the plain sum.
  t.app.groupEditor.GroupGraphViewMode = 0;
  graph.PlotFilterGrp(6);
  EXPECT_EQ(Curves().GroupTotalPhase[6][U(PointOf(1000))],
            Curves().GroupBandPhase[60][U(PointOf(1000))] + Curves().GroupBandPhase[61][U(PointOf(1000))] +
                Curves().GroupBandPhase[62][U(PointOf(1000))] + Curves().GroupBandPhase[63][U(PointOf(1000))]);
}

// The group's curves are its own: computing them leaves the device editor's curves alone, and a group
// reads its own parameter set.
TEST_F(GroupResponseTest, GroupCurvesLeaveTheDeviceCurvesAlone) {
  UseGrid(SmallGrid({1000}));
  SetBand(0, 0, 0, 1000, 50, 20, 0, 3);
  ASSERT_FALSE(t.app.curves.FamiliesAllocated());
  graph.ComputeGroupAllBandCurves(3);
  graph.PlotFilterGrp(0);
  EXPECT_FALSE(t.app.curves.FamiliesAllocated());
  EXPECT_EQ(Curves().GroupBandMagnitude[0][U(PointOf(1000))], 10);
  graph.ComputeGroupAllBandCurves(0);  // group 0 holds the default set: flat bells
  EXPECT_EQ(Curves().GroupBandMagnitude[0][U(PointOf(1000))], 0);
}

}  // namespace
