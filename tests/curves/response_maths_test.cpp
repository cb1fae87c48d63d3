// Band and crossover responses against worked values, the turn counters and the phase wrap.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "curves/crossover_response.h"
#include "curves/eq_response.h"
#include "curves/phase.h"

using namespace curves;

namespace {

// The editor's grid: point p at p x 48000 / 16384 Hz, points 0..6826.
std::vector<float> EditorGrid() {
  // The last point, 6826, lies at 19998.05 Hz. The spacing is exactly 375/128 Hz and p x 375 stays
  // below 2^24, so the narrowing to float loses nothing.
  std::vector<float> g(6827);
  for (int p = 0; p < 6827; ++p) g[static_cast<std::size_t>(p)] = static_cast<float>(p * 48000.0 / 16384.0);
  return g;
}

BandParams Band(int type, double f0, double gain, double q) {
  BandParams b;
  b.Type = static_cast<std::int16_t>(type);
  b.Freq = f0;
  b.Gain = gain;
  b.Q = q;
  return b;
}

// Marks an expected value that a case does not check. NaN is unequal even to itself, so the loops
// must look for it with std::isnan, not with ==.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The band's value at the last of `sweep`, evaluated in order from a fresh counter.
ResponsePoint ValueAfter(const BandParams& b, const std::vector<double>& sweep, PhaseTurnState* out = nullptr) {
  PhaseTurnState t;
  StartSweepA(t);
  const BandEvaluator eval(b, WorkingQ(b));
  ResponsePoint p;
  // At may move the turn count in t, so the order of the points is part of the input: for LP-2 at
  // 1 kHz, 2000 Hz after 500 Hz gives -136.682 degrees. An empty sweep would return a default
  // ResponsePoint.
  for (double f : sweep) p = eval.At(t, f);
  if (out) *out = t;
  return p;
}

}  // namespace

TEST(BandResponse, WorkedValues) {
  struct Case {
    std::string what;
    BandParams band;
    std::vector<double> sweep;  // evaluated in order; the last point is checked
    double magnitude, magnitudeTolerance;
    double phase, phaseTolerance;
  };
  // Some rows can be checked by hand. LP-2 at f0 is 10 log10(1/2) = -3.0103 dB. Its phase at 2 kHz
  // is the mirror angle 43.318 less one turn of 180 degrees, so -136.682. The first-order phases
  // expect 45.0000065 rather than 45: the difference of 6.5e-6 is 130 times the tolerance, so an
  // exact 45 would fail.
  const std::vector<Case> cases = {
      {"bell +6 dB at 2 kHz", Band(0, 1000, 6, 1.0), {2000}, 1.846, 5e-4, -18.01, 5e-3},
      {"bell +6 dB at f0", Band(0, 1000, 6, 1.0), {1000}, 6, 0, 0, 0},
      {"bell -15 dB at f0", Band(0, 1000, -15, 1.0), {1000}, -15, 1e-12, kNone, 0},
      {"bell +12 dB Q 2 at 1.5 kHz", Band(0, 1000, 12, 2.0), {1500}, 6.235, 5e-4, -36.74, 5e-3},
      {"HiSh1 +10 dB at 1 kHz", Band(1, 1000, 10, 1), {1000}, 7.457, 5e-4, kNone, 0},
      {"HiSh1 +10 dB at 20 kHz", Band(1, 1000, 10, 1), {20000}, 9.993, 5e-4, kNone, 0},
      {"HiSh1 +10 dB at 20 Hz", Band(1, 1000, 10, 1), {20}, 0.007, 5e-4, kNone, 0},
      {"HiSh1 phase at x = 1", Band(1, 1000, 10, 1), {600}, kNone, 0, 29.431, 5e-4},
      {"LoSh2 phase at f0", Band(5, 1000, 10, 1), {1000}, kNone, 0, -40.688, 5e-4},
      {"LP-2 at f0", Band(8, 1000, 0, 1), {1000}, -3.0103, 5e-5, kNone, 0},
      {"LP-2 phase below f0", Band(8, 1000, 0, 1), {500}, kNone, 0, -43.318, 5e-4},
      {"LP-2 phase above f0, one turn", Band(8, 1000, 0, 1), {500, 2000}, kNone, 0, -136.682, 5e-4},
      {"notch at f0", Band(14, 1000, 0, 4), {1000}, -45, 1e-12, kNone, 0},
      {"notch at 1.1 kHz", Band(14, 1000, 0, 4), {1100}, -9.689, 5e-4, kNone, 0},
      {"LP-1 phase at f0", Band(7, 1000, 0, 1), {1000}, kNone, 0, -45.0000065, 5e-8},
      {"HP-1 phase at f0", Band(10, 1000, 0, 1), {1000}, kNone, 0, 45.0000065, 5e-8},
      {"band-pass +6 dB at f0", Band(13, 1000, 6, 5), {1000}, 6, 1e-12, kNone, 0},
      {"AP-1 is 0 dB", Band(15, 1000, 12, 1), {300, 1000, 5000}, 0, 0, kNone, 0},
      {"AP-2 is 0 dB", Band(16, 1000, -9, 8), {300, 1000, 5000}, 0, 0, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ResponsePoint p = ValueAfter(c.band, c.sweep);
    if (!std::isnan(c.magnitude)) {
      EXPECT_NEAR(p.Magnitude, c.magnitude, c.magnitudeTolerance);
    }
    if (!std::isnan(c.phase)) {
      EXPECT_NEAR(p.Phase, c.phase, c.phaseTolerance);
    }
  }
}

TEST(BandResponse, WorkingQByType) {
  EXPECT_DOUBLE_EQ(WorkingQ(Band(0, 1000, 6, 1.0)), 1.0);
  EXPECT_NEAR(WorkingQ(Band(0, 1000, -15, 1.0)), 0.476, 5e-4);  // k = 2.1
  // The divisor k grows with the size of the gain: 1 at 6 dB, 2.1 at 15 dB. At 12 dB the straight
  // line between them gives 1 + 6 x 1.1 / 9 = 1.7333, and 2 / 1.7333 = 1.1538.
  EXPECT_NEAR(WorkingQ(Band(0, 1000, 12, 2.0)), 1.1538, 5e-5);
  EXPECT_DOUBLE_EQ(WorkingQ(Band(13, 1000, 6, 5)), 4);
  EXPECT_DOUBLE_EQ(WorkingQ(Band(14, 1000, 0, 4)), 10);
  EXPECT_DOUBLE_EQ(WorkingQ(Band(9, 1000, 0, 0.7)), 0.7);
}

TEST(BandResponse, BypassAndZeroHertzAreFlatForEveryType) {
  for (int type = 0; type < kEqTypeCount; ++type) {
    SCOPED_TRACE(type);
    BandParams b = Band(type, 1000, 12, 2);
    const ResponsePoint zero = ValueAfter(b, {0});
    EXPECT_EQ(zero.Magnitude, 0);
    EXPECT_EQ(zero.Phase, 0);
    b.Bypass = 1;
    for (double f : {20.0, 1000.0, 19000.0}) {
      const ResponsePoint p = ValueAfter(b, {f});
      EXPECT_EQ(p.Magnitude, 0);
      EXPECT_EQ(p.Phase, 0);
    }
  }
}

// Values no editor produces give a flat band instead of a division by zero or a read past a table.
TEST(BandResponse, ImpossibleStoredValuesGiveAFlatBand) {
  struct Case {
    std::string what;
    BandParams band;
  };
  const std::vector<Case> cases = {
      {"frequency 0", Band(2, 0, 6, 1)},
      {"negative frequency", Band(8, -100, 0, 1)},
      {"type 17", Band(17, 1000, 6, 1)},
      {"type -1", Band(-1, 1000, 6, 1)},
      {"band-pass Q 1 (working Q 0)", Band(13, 1000, 6, 1)},
      {"bell Q 0", Band(0, 1000, 6, 0)},
      {"gain not a number", Band(1, 1000, std::nan(""), 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (double f : {2.9, 1000.0, 20000.0}) {
      const ResponsePoint p = ValueAfter(c.band, {f});
      EXPECT_EQ(p.Magnitude, 0);
      EXPECT_EQ(p.Phase, 0);
    }
  }
}

TEST(BandResponse, ShelfGainOffTheTablesUsesTheNearestStep) {
  // The steps are 0.5 dB apart from -15 to +15 dB: index = (gain + 15) x 2, so 10 dB gives 50 and
  // 15 dB gives 60, the highest. Gains outside are held at the ends, and 10.2 dB, at 50.4, goes to
  // step 50.
  EXPECT_EQ(ShelfIndex(10), 50);
  EXPECT_EQ(ShelfIndex(-15), 0);
  EXPECT_EQ(ShelfIndex(40), 60);
  EXPECT_EQ(ShelfIndex(-99), 0);
  EXPECT_EQ(ShelfIndex(10.2), 50);
  // A shelf far beyond the tables still gives a finite curve.
  const ResponsePoint p = ValueAfter(Band(4, 1000, 40, 1), {100});
  EXPECT_TRUE(std::isfinite(p.Magnitude));
  EXPECT_TRUE(std::isfinite(p.Phase));
}

TEST(BandResponse, NotchPhaseJumpsAtF0WithoutATurn) {
  PhaseTurnState t;
  const BandParams notch = Band(14, 1000, 0, 4);
  const ResponsePoint below = ValueAfter(notch, {999}, &t);
  // The second call overwrites t, so the count checked below belongs to the two-point sweep across
  // f0. Had the jump been counted as a turn, the phase above f0 would sit near -90 instead of
  // above 80.
  const ResponsePoint above = ValueAfter(notch, {999, 1001}, &t);
  EXPECT_LT(below.Phase, -80);
  EXPECT_GT(above.Phase, 80);
  EXPECT_EQ(t.PhaseTurnsA, 0);
}

// The sign memory starts afresh with every sweep, so a band shows the same phase at every redraw.
TEST(BandResponse, SameBandTwiceGivesTheSamePhase) {
  const std::vector<float> grid = EditorGrid();
  for (const BandParams& b : {Band(13, 1000, 6, 5), Band(16, 500, 0, 10), Band(3, 2000, 9, 1.1), Band(12, 300, 0, 2)}) {
    SCOPED_TRACE(b.Type);
    // Both sweeps share this state and nothing restarts it here, so the second begins with
    // whatever the first left. Equal results need SweepBand to restart the count and the sign
    // itself.
    PhaseTurnState t;
    std::vector<double> m1(grid.size()), p1(grid.size()), m2(grid.size()), p2(grid.size());
    SweepBand(t, b, grid.data(), 6826, m1.data(), p1.data());
    SweepBand(t, b, grid.data(), 6826, m2.data(), p2.data());
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(m1, m2);
  }
}

// Takes one state through a chain of ratios, each call depending on the sign the last one left.
// The size of the new ratio decides: the step from 5 to -0.1 is not counted, though 5 is large,
// while the step from 0.1 to -5 is, though 0.1 is small.
TEST(PhaseTurns, CountedOnlyThroughInfinityAndNeverAtTenHertz) {
  PhaseTurnState t;
  StartSweepA(t);
  EXPECT_EQ(CountPhaseTurnsA(t, 100, -5, 1), 0);   // large negative ratio
  EXPECT_EQ(CountPhaseTurnsA(t, 200, 5, 1), 1);    // from minus to plus infinity
  EXPECT_EQ(CountPhaseTurnsA(t, 300, -0.1, 1), 1);  // a sign change near zero never counts
  EXPECT_EQ(CountPhaseTurnsA(t, 400, 0.1, 1), 1);
  EXPECT_EQ(CountPhaseTurnsA(t, 500, -5, 1), 0);   // back down through infinity
  EXPECT_EQ(CountPhaseTurnsA(t, 10.0, 5, 1), 0);   // primed at exactly 10 Hz
  EXPECT_EQ(t.PhaseTurnsB, 0);
  // A and B have separate counts, but the sign sits in the one PhaseSignPrevious. Starting a B
  // sweep therefore has to clear what the A calls left, and the two kinds of sweep cannot be
  // interleaved on one state.
  StartSweepB(t);
  EXPECT_EQ(CountPhaseTurnsB(t, 100, 5, 1), 0);    // a fresh sweep inherits no sign
  EXPECT_EQ(t.PhaseSignPrevious, 1);
}

TEST(PhaseWrap, IntoRangeWithBoundariesPulledIn) {
  struct Case {
    double in, out;
  };
  // Whole turns come off first: 540 - 360 = 180, and an exact 180 becomes 179, while 179.5 stays.
  // The large input leaves a remainder of 290, so -70; taking off 360 at a time would need
  // billions of steps.
  const std::vector<Case> cases = {{540, 179},  {-540, -179}, {190, -170},  {180, 179}, {-180, -179},
                                   {179.5, 179.5}, {-30, -30}, {-190, 170},  {900, 179}, {725, 5},
                                   {1e12 + 10, std::fmod(1e12 + 10, 360.0) - 360}, {-0.0, -0.0}};
  for (const Case& c : cases) {
    double v = c.in;
    EXPECT_DOUBLE_EQ(WrapPhase(v), c.out) << c.in;
    EXPECT_DOUBLE_EQ(v, c.out) << c.in;
  }
  for (double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), 1e308, -1e308}) {
    // NaN fails both comparisons below, so it must be replaced by a number in range. At 1e308
    // subtracting 360 changes nothing, so a subtracting loop would never end.
    double v = odd;
    WrapPhase(v);
    EXPECT_GE(v, -180) << odd;
    EXPECT_LE(v, 180) << odd;
  }
}

TEST(SectionPhase, SecondOrderSectionsRunThroughMinusNinetyWithOneTurn) {
  PhaseTurnState t;
  StartSweepB(t);
  // The calls on one state must climb in frequency, since each one can update the count. Just past
  // the corner the bare angle flips to nearly +90, and the counted turn brings it back to about
  // -90.
  EXPECT_NEAR(LowPassSectionPhase(t, 0.707, 10, 1000), 0, 1.5);
  EXPECT_NEAR(LowPassSectionPhase(t, 0.707, 1000, 1000), -90, 1e-4);
  EXPECT_EQ(t.PhaseTurnsB, 0);
  EXPECT_NEAR(LowPassSectionPhase(t, 0.707, 1001, 1000), -90, 0.2);
  EXPECT_EQ(t.PhaseTurnsB, 1);
  EXPECT_NEAR(LowPassSectionPhase(t, 0.707, 20000, 1000), -180, 5);
  StartSweepB(t);
  EXPECT_NEAR(HighPassSectionPhase(t, 0.707, 10, 1000), 180, 1.5);
  EXPECT_NEAR(HighPassSectionPhase(t, 0.707, 1000, 1000), 90, 1e-4);
  // Only the effect on the counter is wanted. A jump straight to 20 kHz would arrive at a small
  // ratio, whose change of sign is not counted, and the phase would end 180 degrees off.
  HighPassSectionPhase(t, 0.707, 1001, 1000);  // the grid is dense enough to see the half-turn
  EXPECT_NEAR(HighPassSectionPhase(t, 0.707, 20000, 1000), 0, 5);
}

// A sweep gives every point the value a point-by-point evaluation in grid order gives, to the bit, turn
// counter and sign memory included: for every band type and every slope of both edges.
TEST(BandResponse, SweepEqualsPointByPointForEveryType) {
  const std::vector<float> grid = EditorGrid();
  const int last = static_cast<int>(grid.size()) - 1;
  std::vector<double> m(grid.size()), p(grid.size());
  for (int type = 0; type < kEqTypeCount; ++type) {
    for (const BandParams& b : {Band(type, 1000, 9, 2), Band(type, 37, -13.5, 0.45), Band(type, 15000, 0, 10)}) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " f0 " << b.Freq);
      // Only pointwise is started by the test; SweepBand has to start swept itself.
      PhaseTurnState swept, pointwise;
      SweepBand(swept, b, grid.data(), last, m.data(), p.data());
      StartSweepA(pointwise);
      const BandEvaluator eval(b, WorkingQ(b));
      for (int i = 0; i <= last; ++i) {
        const ResponsePoint v = eval.At(pointwise, grid[static_cast<std::size_t>(i)]);
        // The comparison is exact. ASSERT stops at the first differing point, where EXPECT could
        // report up to 6827 of them for one band.
        ASSERT_EQ(m[static_cast<std::size_t>(i)], v.Magnitude) << i;
        ASSERT_EQ(p[static_cast<std::size_t>(i)], v.Phase) << i;
      }
      EXPECT_EQ(swept.PhaseTurnsA, pointwise.PhaseTurnsA);
      EXPECT_EQ(swept.PhaseSignPrevious, pointwise.PhaseSignPrevious);
    }
  }
}

TEST(CrossoverResponse, SweepEqualsPointByPointForEverySlope) {
  const std::vector<float> grid = EditorGrid();
  const int last = static_cast<int>(grid.size()) - 1;
  std::vector<double> m(grid.size()), p(grid.size());
  for (int code = 0; code < 13; ++code) {
    for (bool lowPass : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "code " << code << (lowPass ? " low-pass" : " high-pass"));
      PhaseTurnState swept, pointwise;
      SweepCrossover(swept, code, lowPass, 850, grid.data(), last, m.data(), p.data());
      StartSweepB(pointwise);
      for (int i = 0; i <= last; ++i) {
        const double f = grid[static_cast<std::size_t>(i)];
        // CrossoverValue is not asked for 0 Hz; the sweep writes a flat point there itself, which
        // the default ResponsePoint has to match.
        const ResponsePoint v = f == 0 ? ResponsePoint{} : CrossoverValue(pointwise, code, lowPass, 850, f);
        ASSERT_EQ(m[static_cast<std::size_t>(i)], v.Magnitude) << i;
        ASSERT_EQ(p[static_cast<std::size_t>(i)], v.Phase) << i;
      }
      EXPECT_EQ(swept.PhaseTurnsB, pointwise.PhaseTurnsB);
    }
  }
}

TEST(CrossoverResponse, WorkedValues) {
  struct Case {
    std::string what;
    int code;
    bool lowPass;
    double f;
    double magnitude, magnitudeTolerance;
    double phase, phaseTolerance;
  };
  const double f0 = 1000;
  // The LR edges are 6.0206 dB down at the corner, twice the 3.0103 dB of the BW and 6 dB/oct
  // ones.
  const std::vector<Case> cases = {
      {"bypass", 0, true, 440, 0, 0, 0, 0},
      {"bypass high-pass", 0, false, 44, 0, 0, 0, 0},
      {"6 dB/oct low-pass at f0", 1, true, f0, -3.0103, 5e-5, -45.0000065, 5e-8},
      {"6 dB/oct high-pass at f0", 1, false, f0, -3.0103, 5e-5, 45.0000065, 5e-8},
      {"12 dB/oct LR low-pass at f0", 3, true, f0, -6.0206, 5e-5, -90, 5e-5},
      {"12 dB/oct BS low-pass at 0.52 f0", 4, true, 0.52 * f0, -1.5970, 5e-5, kNone, 0},
      {"12 dB/oct BW low-pass at f0", 2, true, f0, -3.0103, 5e-4, -90, 1e-4},
      {"48 dB/oct LR high-pass at f0", 12, false, f0, -6.0206, 5e-4, kNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhaseTurnState t;
    StartSweepB(t);
    const ResponsePoint p = CrossoverValue(t, c.code, c.lowPass, f0, c.f);
    EXPECT_NEAR(p.Magnitude, c.magnitude, c.magnitudeTolerance);
    if (!std::isnan(c.phase)) {
      EXPECT_NEAR(p.Phase, c.phase, c.phaseTolerance);
    }
  }
}

TEST(CrossoverResponse, SweepZeroHertzUnknownCodeAndZeroCorner) {
  const std::vector<float> grid = EditorGrid();
  PhaseTurnState t;
  // The 7s show which points a sweep writes: an unknown code leaves them in place above 0 Hz,
  // whereas a corner of 0 overwrites them with 0.
  std::vector<double> m(grid.size(), 7), p(grid.size(), 7);
  SweepCrossover(t, 6, true, 1000, grid.data(), 6826, m.data(), p.data());
  EXPECT_EQ(m[0], 0);
  EXPECT_EQ(p[0], 0);
  // The last point is 4.32 octaves above 1 kHz, and 4.32 x 24 is about 104 dB. The phase comes out
  // unwrapped, near 4 x -90 degrees, not folded into +-180.
  EXPECT_LT(m[6826], -100);  // 24 dB/oct over four octaves and more
  EXPECT_NEAR(p[6826], -360, 10);

  std::vector<double> keptM(grid.size(), 7), keptP(grid.size(), 7);
  SweepCrossover(t, SlopeCode(13), false, 1000, grid.data(), 6826, keptM.data(), keptP.data());
  EXPECT_EQ(keptM[0], 0);  // the 0 Hz point is still written
  EXPECT_EQ(keptM[100], 7);
  EXPECT_EQ(keptP[6826], 7);

  std::vector<double> flatM(grid.size(), 7), flatP(grid.size(), 7);
  SweepCrossover(t, 9, false, 0, grid.data(), 6826, flatM.data(), flatP.data());
  EXPECT_EQ(flatM[500], 0);
  EXPECT_EQ(flatP[500], 0);
}

TEST(CrossoverResponse, SlopeCodes) {
  EXPECT_EQ(SlopeCode(0), 0);
  EXPECT_EQ(SlopeCode(12), 12);
  EXPECT_EQ(SlopeCode(2.5), 2);  // halves to even
  EXPECT_EQ(SlopeCode(3.5), 4);
  EXPECT_EQ(SlopeCode(13), -1);
  EXPECT_EQ(SlopeCode(-1), -1);
  EXPECT_EQ(SlopeCode(std::nan("")), -1);
}
