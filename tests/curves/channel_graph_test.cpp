// Channel totals, crossover curves and the editor graph's display list, on the editor's controls and the
// real frequency grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curve_lines.h"
#include "curves/eq_response.h"
#include "curves/mod_graph.h"
#include "curves/phase.h"
#include "controls/editor_controls.h"
#include "link_app.h"
#include "ui/picture_box.h"

namespace {

constexpr int kDev = 3;
constexpr int kGridOps = 37;    // 13 level lines, 24 frequency lines
constexpr int kBelow20Hz = 6;   // points 1..6 lie between 0 and 20 Hz
constexpr int kLast = 6826;

class ChannelGraphTest : public ::testing::Test {
 protected:
  ChannelGraphTest() {
    for (int p = 0; p <= kLast; ++p) t.app.shell.GraphFrequencies.push_back(static_cast<float>(p * 48000.0 / 16384.0));
    t.app.shell.GraphPointLast = kLast;
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = editor.get();
    for (int b = 0; b < 68; ++b) SetBand(b, 0, 1000, 0, 1);  // flat bells
  }
  ~ChannelGraphTest() override { t.app.views.Editor = nullptr; }

  DeviceSettingsRecord& Settings() { return t.app.devices.DeviceSettings[kDev]; }
  CurveFamilies& Curves() { return t.app.curves.Families(); }
  ui::PictureBox& Graph() { return editor->Picture1[0]; }
  void SetBand(int b, int type, double f0, double gain, double q) {
    Settings().BandType[b] = static_cast<std::int16_t>(type);
    Settings().BandFreq[b] = f0;
    Settings().BandGain[b] = gain;
    Settings().BandQ[b] = q;
  }
  void PhaseView(bool on) { t.app.editor.GraphViewMode[kDev] = on ? 1 : 0; }
  // The curve segments of the last redraw (after the grid and the strokes below 20 Hz).
  std::vector<ui::DrawOp> Segments() {
    const auto& ops = Graph().DisplayList();
    return std::vector<ui::DrawOp>(ops.begin() + std::min<std::size_t>(ops.size(), kGridOps + kBelow20Hz), ops.end());
  }

  testsupport::LinkTestApp t;
  std::unique_ptr<EditorControls> editor = std::make_unique<EditorControls>(t.app.svc);
  ModGraph graph{t.app};
};

TEST_F(ChannelGraphTest, TotalsSumTheChannelsOwnBandsAndHonourTheEqBypass) {
  SetBand(13, 0, 1000, 6, 1);   // input B
  SetBand(25, 8, 2000, 0, 1);   // input B's last band
  SetBand(12, 0, 1000, 12, 1);  // input A: never in B's sum
  graph.ComputeBandCurveAndTotal(0);
  graph.ComputeBandCurveAndTotal(1);
  const CurveFamilies& c = Curves();
  for (int i : {7, 341, 2000, kLast}) {
    EXPECT_DOUBLE_EQ(c.TotalMagnitude[1][i], c.BandMagnitude[13][i] + c.BandMagnitude[25][i]) << i;
    EXPECT_DOUBLE_EQ(c.TotalPhase[1][i], c.BandPhase[13][i] + c.BandPhase[25][i]) << i;
  }
  EXPECT_NEAR(c.TotalMagnitude[1][341], 6 - 0.262, 0.005);  // 999 Hz: the bell at its peak, the low-pass 0.26 dB down

  Settings().ChannelEqBypass[1] = 1;
  graph.ComputeChannelCurve(13);
  for (int i = 0; i <= kLast; ++i) {
    ASSERT_EQ(c.TotalMagnitude[1][i], 0) << i;
    ASSERT_EQ(c.TotalPhase[1][i], 0) << i;
  }
  EXPECT_NE(c.BandMagnitude[13][341], 0);  // the bands keep their curves
}

TEST_F(ChannelGraphTest, PolarityAndWrapOnlyInThePhaseView) {
  CurveFamilies& c = Curves();
  c.BandPhase[52][100] = 30;  // output 1's first band
  c.BandPhase[53][200] = -10;
  t.app.devices.ProgramBlocks[kDev].OutputPolarity = 1;  // output 1 inverted
  graph.ComputeChannelCurve(52);
  EXPECT_EQ(c.TotalPhase[4][100], 30);  // magnitude view: the plain sum
  PhaseView(true);
  graph.ComputeChannelCurve(52);
  EXPECT_EQ(c.TotalPhase[4][100], -150);
  EXPECT_EQ(c.TotalPhase[4][200], 170);
  EXPECT_EQ(c.TotalPhase[4][300], -179);  // 0 - 180, wrapped
  Settings().ChannelEqBypass[4] = 1;
  graph.UpdateChannelCurve(4);
  EXPECT_EQ(c.TotalPhase[4][100], -179);
  t.app.devices.ProgramBlocks[kDev].OutputPolarity = 0;
  t.app.devices.ProgramBlocks[kDev].InputPolarity = 2;  // input B: not output 1
  graph.UpdateChannelCurve(4);
  EXPECT_EQ(c.TotalPhase[4][100], 0);
}

// Totals are summed again only when their rows, the bypass or the view's polarity step changed; whatever
// was kept, each step leaves the totals a fresh sum would give (an inverted phase never corrected twice).
TEST_F(ChannelGraphTest, KeptTotalsAreAlwaysTheSumOfTheRowsAsTheyStand) {
  constexpr int kCh = 1;  // input B, bands 13..25
  SetBand(14, 0, 800, 6, 2);
  SetBand(20, 9, 5000, 0, 1);
  CurveFamilies& c = Curves();
  // A block load sums the plain totals, in either view; a redraw corrects them for the phase view.
  auto expectFreshSum = [&](bool plain) {
    const bool bypassed = Settings().ChannelEqBypass[kCh] != 0;
    const bool phaseView = !plain && t.app.editor.GraphViewMode[kDev] != 0;
    const bool inverted = (t.app.devices.ProgramBlocks[kDev].InputPolarity & 2) != 0;
    for (int i = 0; i <= kLast; i += 7) {
      double magnitude = 0, phase = 0;
      for (int b = 13; b <= 25 && !bypassed; ++b) magnitude += c.BandMagnitude[b][i], phase += c.BandPhase[b][i];
      if (phaseView) {
        if (inverted) phase -= 180;
        curves::WrapPhase(phase);
      }
      ASSERT_DOUBLE_EQ(c.TotalMagnitude[kCh][i], magnitude) << i;
      ASSERT_DOUBLE_EQ(c.TotalPhase[kCh][i], phase) << i;
    }
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    bool plain = false;
  };
  const std::vector<Step> steps = {
      {"block load", [&] { graph.ComputeBandCurveAndTotal(kCh); }, true},
      {"redraw, nothing changed", [&] { graph.UpdateChannelCurve(kCh); }},
      {"phase view", [&] { PhaseView(true), graph.UpdateChannelCurve(kCh); }},
      {"inverted", [&] { t.app.devices.ProgramBlocks[kDev].InputPolarity = 2, graph.ComputeChannelCurve(13); }},
      {"redraw, inverted", [&] { graph.UpdateChannelCurve(kCh); }},
      {"again", [&] { graph.ComputeChannelCurve(13), graph.UpdateChannelCurve(kCh); }},
      {"block load in the phase view", [&] { graph.ComputeBandCurveAndTotal(kCh); }, true},
      {"redraw after it", [&] { graph.UpdateChannelCurve(kCh); }},
      {"band edit", [&] { SetBand(14, 0, 800, 9, 2), graph.UpdateBandCurve(14); }},
      {"EQ bypassed", [&] { Settings().ChannelEqBypass[kCh] = 1, graph.UpdateChannelCurve(kCh); }},
      {"EQ back", [&] { Settings().ChannelEqBypass[kCh] = 0, graph.UpdateChannelCurve(kCh); }},
      {"magnitude view", [&] { PhaseView(false), graph.UpdateChannelCurve(kCh); }},
      {"rows swept afresh", [&] {
         c.BandSwept = {};
         graph.ComputeBandCurveAndTotal(kCh);
       }, true},
      {"a row written another way", [&] {
         c.BandSwept[14] = {};
         c.BandMagnitude[14][700] += 3;
         graph.UpdateChannelCurve(kCh);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    expectFreshSum(step.plain);
  }
}

// A block load keeps the rows it replaces and takes them back for a band set back to the very values they
// were swept for (two programs recalled in turn); any other value, one setting changed, is swept. Whatever
// was taken, the rows, the totals and the phase counters are those of a fresh sweep, and rows written
// another way are never kept.
TEST_F(ChannelGraphTest, ABandSetBackTakesTheRowsItsValuesGaveAndOtherValuesAreSwept) {
  constexpr int kCh = 1;      // input B, bands 13..25
  constexpr int kBand = 25;   // its last band, whose sweep leaves the phase counters
  CurveFamilies& c = Curves();
  const float* grid = t.app.shell.GraphFrequencies.data();
  auto expectAsSwept = [&] {
    for (int b = 13; b <= 25; ++b) {
      const DeviceSettingsRecord& s = Settings();
      const curves::BandParams p{s.BandGain[b], s.BandFreq[b], s.BandQ[b], s.BandType[b], s.BandBypass[b]};
      PhaseTurnState turns;
      std::vector<double> magnitude(kLast + 1), phase(kLast + 1);
      curves::SweepBand(turns, p, grid, kLast, magnitude.data(), phase.data());
      ASSERT_TRUE(std::equal(magnitude.begin(), magnitude.end(), c.BandMagnitude[b].begin())) << "band " << b;
      ASSERT_TRUE(std::equal(phase.begin(), phase.end(), c.BandPhase[b].begin())) << "band " << b;
      if (b == kBand) {
        EXPECT_TRUE(t.app.curves.Turns == turns);
      }
    }
    for (int i = 0; i <= kLast; i += 7) {
      double magnitude = 0, phase = 0;
      for (int b = 13; b <= 25; ++b) magnitude += c.BandMagnitude[b][i], phase += c.BandPhase[b][i];
      ASSERT_DOUBLE_EQ(c.TotalMagnitude[kCh][i], magnitude) << i;
      ASSERT_DOUBLE_EQ(c.TotalPhase[kCh][i], phase) << i;
    }
  };
  auto load = [&](int type, double f0, double gain, double q, int bypass = 0) {
    SetBand(kBand, type, f0, gain, q);
    Settings().BandBypass[kBand] = static_cast<std::int16_t>(bypass);
    SetBand(14, 0, 800, gain / 2, 2);  // a second band that moves with it
    graph.ComputeBandCurveAndTotal(kCh);
  };
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"program A", [&] { load(4, 3000, 6, 1); }},
      {"program B", [&] { load(4, 3000, -3, 1); }},
      {"A again", [&] { load(4, 3000, 6, 1); }},
      {"B again", [&] { load(4, 3000, -3, 1); }},
      {"A with half a dB more", [&] { load(4, 3000, 6.5, 1); }},
      {"A at another frequency", [&] { load(4, 3001, 6, 1); }},
      {"A with another Q", [&] { load(4, 3000, 6, 1.5); }},
      {"A of another type", [&] { load(3, 3000, 6, 1); }},
      {"A bypassed", [&] { load(4, 3000, 6, 1, 1); }},
      {"A once more", [&] { load(4, 3000, 6, 1); }},
      {"a band edit, then B", [&] {
         SetBand(kBand, 4, 2500, 2, 1), graph.UpdateBandCurve(kBand);
         load(4, 3000, -3, 1);
       }},
      {"program C, a row written another way, then A", [&] {
         load(4, 3000, 1, 1);
         c.BandSwept[kBand].Valid = false;  // its rows no longer what its key says
         c.BandMagnitude[kBand][700] += 3;
         load(4, 3000, 6, 1);
       }},
      {"then C", [&] { load(4, 3000, 1, 1); }},
      {"then B", [&] { load(4, 3000, -3, 1); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    expectAsSwept();
  }
  // Twenty programs in turn: the rows kept stay within their bound, and each load is still a fresh sweep's.
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    load(4, 3000, -10 + k * 0.5, 1);
    expectAsSwept();
  }
  EXPECT_LE(t.app.curves.ReplacedSweeps.Size(), CurveState::kReplacedSweepsKept);
}

// Loading a program computes every band as it would be computed alone, whatever the bands before it left
// in the turn counter.
TEST_F(ChannelGraphTest, ChannelLoadGivesEachBandItsOwnCurve) {
  const int types[] = {1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 15, 16};
  for (int k = 0; k < 13; ++k) SetBand(26 + k, types[k], 100.0 * (k + 1), 6, 5);
  graph.ComputeBandCurveAndTotal(2);
  auto whole = std::make_unique<CurveFamilies>(Curves());
  for (int k = 0; k < 13; ++k) {
    graph.ComputeBandCurve(static_cast<std::int16_t>(26 + k));
    EXPECT_EQ(Curves().BandPhase[26 + k], whole->BandPhase[26 + k]) << k;
  }
}

// The grid, the strokes below 20 Hz, then the curve at the graph's resolution: joined lines, a few to each
// pixel column (15 twips), from the last point below 20 Hz to the last point of the grid, every point
// within the span drawn in its column.
TEST_F(ChannelGraphTest, BandRedrawDisplayList) {
  SetBand(13, 0, 1000, 6, 1);
  graph.UpdateBandCurve(13);
  ui::PictureBox& pic = Graph();
  EXPECT_EQ(pic.ClsCount(), 1);
  const auto& ops = pic.DisplayList();
  const GraphScale& s = t.app.curves.Scale;
  EXPECT_DOUBLE_EQ(s.GraphLogScale, pic.Width() / 3.0);
  EXPECT_DOUBLE_EQ(s.GraphDbScale, pic.Height() / 60.0);
  ASSERT_GT(ops.size(), static_cast<std::size_t>(kGridOps + kBelow20Hz));
  for (int i = 0; i < kGridOps; ++i) EXPECT_EQ(ops[i].color, 0x505050);
  // Below 20 Hz: strokes from the left edge leftwards at the total, in the pen as it was.
  for (int i = kGridOps; i < kGridOps + kBelow20Hz; ++i) {
    EXPECT_EQ(ops[i].x1, 0);
    EXPECT_LT(ops[i].x2, 0);
    EXPECT_EQ(ops[i].color, 0x505050);
  }
  const auto& freqs = t.app.shell.GraphFrequencies;
  auto x = [&](int i) { return std::nearbyint(s.GraphLogScale * std::log10(static_cast<double>(freqs[i]) / 20)); };
  auto y = [&](int i) { return std::nearbyint(s.GraphZeroY - s.GraphDbScale * Curves().TotalMagnitude[1][i]); };
  const std::vector<ui::DrawOp> seg = Segments();
  EXPECT_LT(seg.size(), static_cast<std::size_t>(4 * pic.Width() / 15));  // not one line per point
  EXPECT_TRUE(testsupport::Joined(seg));
  EXPECT_EQ(seg.front().x1, x(kBelow20Hz));  // joined from the last point below 20 Hz
  EXPECT_EQ(seg.front().y1, y(kBelow20Hz));
  EXPECT_EQ(seg.back().x2, x(kLast));
  EXPECT_EQ(seg.back().y2, y(kLast));
  double topY = 1e9;
  for (const ui::DrawOp& op : seg) {
    EXPECT_EQ(op.color, 0xFF0000);  // input B's blue
    EXPECT_EQ(op.width, 2);
    EXPECT_EQ(op.y1, std::nearbyint(op.y1));
    topY = std::min(topY, op.y1);
  }
  // Every point within the drawn span of its pixel column.
  for (int i = kBelow20Hz; i <= kLast; ++i) ASSERT_TRUE(testsupport::Reaches(seg, x(i), y(i), 15)) << i;
  EXPECT_EQ(topY, std::nearbyint(s.GraphZeroY - 6 * s.GraphDbScale));  // the bell's +6 dB peak
  EXPECT_EQ(seg.back().x2, std::nearbyint(s.GraphLogScale * std::log10(19997.95 / 20)));

  // The phase view: pen width 1, unrounded levels.
  PhaseView(true);
  graph.UpdateBandCurve(13);
  EXPECT_EQ(pic.ClsCount(), 2);
  const std::vector<ui::DrawOp> phase = Segments();
  ASSERT_FALSE(phase.empty());
  EXPECT_EQ(phase[0].width, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(t.app.curves.Scale.GraphPhaseScale), pic.Height() / 360.0f);
  for (int i = kBelow20Hz; i <= kLast; ++i)
    ASSERT_TRUE(testsupport::Reaches(phase, x(i), s.GraphZeroY - s.GraphPhaseScale * Curves().TotalPhase[1][i], 15)) << i;
}

TEST_F(ChannelGraphTest, SuppressedDrawingStillClearsAndDrawsTheGrid) {
  SetBand(53, 10, 500, 0, 1);
  Graph().SetDrawWidth(1);
  t.app.curves.SuppressDrawing = 1;
  graph.UpdateBandCurve(53);
  EXPECT_EQ(Graph().ClsCount(), 1);
  EXPECT_EQ(Graph().DisplayList().size(), static_cast<std::size_t>(kGridOps));
  EXPECT_EQ(Graph().DrawWidth(), 1);
  EXPECT_LT(Curves().TotalMagnitude[4][20], -15);  // computed all the same: 59 Hz, an octave below 500 Hz
  Settings().CrossoverSlope[4] = 6;
  Settings().CrossoverFreq[4] = 1000;
  graph.UpdateCrossoverCurve(4);
  EXPECT_EQ(Graph().ClsCount(), 2);
  EXPECT_EQ(Graph().DisplayList().size(), static_cast<std::size_t>(kGridOps));
  EXPECT_LT(Curves().CrossoverMagnitude[4][20], -60);
}

TEST_F(ChannelGraphTest, OutputsAddTheirCrossoverOrFirCurve) {
  // Output 2: EQ flat, low-pass edge 24 dB/oct at 1 kHz, high-pass edge bypassed.
  Settings().CrossoverFreq[3] = 1000;
  Settings().CrossoverSlope[3] = 6;
  Settings().CrossoverFreq[2] = 100;
  Settings().CrossoverSlope[2] = 0;
  graph.ComputeCrossoverCurve(2);
  graph.ComputeCrossoverCurve(3);
  graph.UpdateChannelCurve(5);
  const GraphScale& s = t.app.curves.Scale;
  const double zero = std::nearbyint(s.GraphZeroY);
  std::vector<ui::DrawOp> seg = Segments();
  EXPECT_EQ(seg[0].color, 0x00FF00);
  const double x313 = std::nearbyint(s.GraphLogScale * std::log10(313.0 / 20));
  EXPECT_EQ(testsupport::LevelsAt(seg, x313), std::make_pair(zero, zero));  // 313 Hz: flat
  EXPECT_GT(seg.back().y2, zero + 60 * s.GraphDbScale);  // below the picture at 20 kHz

  // FIR mode with the bypass FIR: the EQ total alone; with a designed FIR: its magnitude added.
  Settings().CrossoverMode[5] = 1;
  t.app.fir.FirSettingsApplied[kDev][1].FirType = kFirTypeBypass;
  t.app.curves.FirCurves(kDev)[1].fill(-10);
  graph.RedrawChannelGraph(5);
  seg = Segments();
  EXPECT_EQ(seg.back().y2, zero);
  t.app.fir.FirSettingsApplied[kDev][1].FirType = kFirTypeLowPass;
  graph.RedrawChannelGraph(5);
  seg = Segments();
  EXPECT_EQ(seg.back().y2, std::nearbyint(s.GraphZeroY + 10 * s.GraphDbScale));
  // ... and in the phase view the EQ phase alone.
  PhaseView(true);
  graph.RedrawChannelGraph(5);
  seg = Segments();
  EXPECT_EQ(seg.back().y2, s.GraphZeroY);
  EXPECT_EQ(seg.back().width, 1);
}

TEST_F(ChannelGraphTest, CrossoverEditRedrawsItsOutputAndKeepsTheOtherEdge) {
  Settings().CrossoverFreq[5] = 2000;
  Settings().CrossoverSlope[5] = 2;
  graph.ComputeCrossoverCurve(5);
  const ResponseCurve lowPass = Curves().CrossoverMagnitude[5];
  Settings().CrossoverFreq[4] = 200;
  Settings().CrossoverSlope[4] = 1;
  graph.UpdateCrossoverCurve(4);
  EXPECT_EQ(Curves().CrossoverMagnitude[5], lowPass);
  EXPECT_NEAR(Curves().CrossoverMagnitude[4][68], -3.0103, 0.02);  // 199 Hz
  EXPECT_EQ(Curves().CrossoverMagnitude[4][0], 0);
  const std::vector<ui::DrawOp> seg = Segments();
  ASSERT_FALSE(seg.empty());
  EXPECT_EQ(seg[0].color, 0xC00000);  // output 3
  // Both edges drawn: down at both ends.
  const double zero = std::nearbyint(t.app.curves.Scale.GraphZeroY);
  EXPECT_GT(seg.front().y2, zero);
  EXPECT_GT(seg.back().y2, zero);
}

}  // namespace

namespace {

// The editor's axis labels stand at their lines: each level label centred on its level line, each
// frequency label around its frequency's line, in both views.
TEST_F(ChannelGraphTest, AxisLabelsLineUpWithTheGridOfTheEditorsGraph) {
  for (std::int16_t view : {std::int16_t{0}, std::int16_t{1}}) {
    ModGraph(t.app).DrawGraphGrid(view);
    const ui::PictureBox& pic = Graph();
    for (int k = 0; k < 7; ++k) {
      const double line = pic.Top() + k * pic.Height() / 6.0;
      for (int label : {k, k + 10}) {
        const ui::Label& l = editor->LblAmpGraph[label];
        EXPECT_NEAR(l.Top() + l.Height() / 2.0, line, 1.0) << view << " " << label;
        EXPECT_EQ(l.Caption(), (view == 0 ? std::vector<std::string>{"+30", "+20", "+10", " 0", "-10", "-20", "-30"}
                                          : std::vector<std::string>{"+180", "+120", "+60", " 0", "-60", "-120", "-180"})[static_cast<std::size_t>(k)]);
      }
      EXPECT_LT(editor->LblAmpGraph[k].Left() + editor->LblAmpGraph[k].Width(), pic.Left() + 1);
      EXPECT_GT(editor->LblAmpGraph[k + 10].Left(), pic.Left() + pic.Width() - 1);
    }
    const double hz[] = {100, 1000, 10000};
    for (int j = 1; j <= 3; ++j) {
      const ui::Label& l = editor->LblFreqGraph[j];
      const double x = pic.Left() + pic.Width() / 3.0 * std::log10(hz[j - 1] / 20);
      EXPECT_NEAR(l.Left() + l.Width() / 2.0, x, 150) << j;
      EXPECT_GT(l.Top(), pic.Top() + pic.Height() - 1);
    }
  }
}

}  // namespace

namespace {

// The x places the main graph keeps are made again when what they stand for changes: the picture's width
// (so the graph's log scale) and the grid (a new one, as a read of the grid file gives). After each change a
// redraw draws what the same redraw draws in an App that never drew before.
TEST_F(ChannelGraphTest, KeptPlacesFollowTheGraphsWidthAndTheGrid) {
  SetBand(13, 0, 1000, 6, 1);
  auto freshRedraw = [&](int width, const std::vector<float>& grid) {
    testsupport::LinkTestApp fresh;
    fresh.app.shell.GraphFrequencies = grid;
    fresh.app.shell.GraphPointLast = kLast;
    fresh.app.shell.CurrentDevice = kDev;
    fresh.app.devices.DeviceSettings[kDev] = Settings();
    EditorControls controls(fresh.app.svc);
    controls.Picture1[0].Move(controls.Picture1[0].Left(), controls.Picture1[0].Top(), width, -1);
    fresh.app.views.Editor = &controls;
    ModGraph(fresh.app).UpdateBandCurve(13);
    fresh.app.views.Editor = nullptr;
    return controls.Picture1[0].DisplayList();
  };
  graph.UpdateBandCurve(13);
  const int width = Graph().Width();
  for (int step = 0; step < 3; ++step) {
    if (step == 1) Graph().Move(Graph().Left(), Graph().Top(), width / 2, -1);
    if (step == 2) {  // another grid, as a new read of the grid file gives
      std::vector<float> grid = t.app.shell.GraphFrequencies;
      for (int p = kBelow20Hz + 1; p <= kLast; ++p) grid[p] *= 0.75f;
      t.app.shell.GraphFrequencies = std::move(grid);
    }
    graph.UpdateBandCurve(13);
    EXPECT_EQ(Graph().DisplayList(), freshRedraw(Graph().Width(), t.app.shell.GraphFrequencies)) << step;
  }
}

}  // namespace
