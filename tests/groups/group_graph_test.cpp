// The group editor's graph on a plain GroupEditorControls: the grid, the channel's curve through its points
// in its colour and view, the redraws with and without rebuilding the totals, and the band markers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "controls/group_controls.h"
#include "curve_lines.h"
#include "curves/mod_graph.h"
#include "curves/phase.h"
#include "group_engine/group_graph.h"
#include "link_app.h"
#include "ui/picture_box.h"

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

constexpr int kGridOps = 37;  // 13 level lines, 24 frequency lines
constexpr int kGridColor = 0x505050;

class GroupGraphTest : public ::testing::Test {
 protected:
  GroupGraphTest() {
    // 0 Hz, two points below 20 Hz, then 20 Hz upwards.
    grid = {0, 10, 14};
    for (double f = 20; f <= 20000; f *= std::pow(2.0, 1.0 / 12)) grid.push_back(static_cast<float>(f));
    t.app.shell.GraphFrequencies = grid;
    t.app.shell.GraphPointLast = static_cast<std::int16_t>(grid.size() - 1);
    t.app.groupEditor.GroupEditorGroup = 2;
    t.app.views.GroupEditor = editor.get();
    Params().Band(GroupParams::kInputBandGain, 1, 0) = 50;  // input B band 1: +10 dB bell at 250 Hz
    Params().Band(GroupParams::kInputBandType, 1, 0) = 0;
    Params().Channel(GroupParams::kInputEqBypass, 1) = 0;
    graph.ComputeGroupAllBandCurves(2);
  }
  ~GroupGraphTest() override { t.app.views.GroupEditor = nullptr; }

  GroupParams& Params() { return t.app.groups.Groups[2].Params; }
  GroupCurveFamilies& Curves() { return t.app.groupEditor.Curves.Whole(); }
  ui::PictureBox& Picture() { return editor->Picture1[0]; }
  const std::vector<ui::DrawOp>& Ops() { return Picture().DisplayList(); }
  int Last() const { return static_cast<int>(grid.size()) - 1; }
  double X(int p) const {
    return std::nearbyint(t.app.curves.Scale.GraphLogScale * std::log10(static_cast<double>(grid[U(p)]) / 20));
  }

  std::vector<float> grid;
  testsupport::LinkTestApp t;
  std::unique_ptr<GroupEditorControls> editor = std::make_unique<GroupEditorControls>(t.app.svc);
  ModGroupGraph graph{t.app};
};

// The grid, then nothing for 0 Hz, a stroke to the left edge for each point below 20 Hz in the pen as it
// is, and from the last point below 20 Hz on joined lines through every point (on this grid of semitones
// each point has a pixel column of its own), in the channel's colour and, in the magnitude view, two
// pixels wide.
TEST_F(GroupGraphTest, MagnitudeCurveThroughEveryPoint) {
  graph.PlotFilterGrp(1);
  const GraphScale& s = t.app.curves.Scale;
  ASSERT_GT(Ops().size(), U(kGridOps + 2));
  for (int i = 0; i < kGridOps; ++i) {
    EXPECT_EQ(Ops()[U(i)].color, kGridColor);
    EXPECT_EQ(Ops()[U(i)].width, 1);
  }
  EXPECT_DOUBLE_EQ(s.GraphDbScale, 2880.0 / 60);
  EXPECT_DOUBLE_EQ(s.GraphZeroY, 1440);
  EXPECT_NEAR(s.GraphLogScale, GroupEditorControls::kGraphWidth / 3.0, 1e-9);
  EXPECT_EQ(editor->LblAmpGraph[0].Caption(), "+30");
  EXPECT_EQ(editor->LblAmpGraph[16].Caption(), "-30");

  const auto y = [&](int p) { return std::nearbyint(1440 - s.GraphDbScale * Curves().GroupTotalMagnitude[1][U(p)]); };
  for (int p : {1, 2}) {
    const ui::DrawOp& stroke = Ops()[U(kGridOps + p - 1)];
    EXPECT_EQ(stroke.x1, X(p));
    EXPECT_LT(stroke.x1, 0);
    EXPECT_EQ(stroke.x2, 0);
    EXPECT_EQ(stroke.y1, y(p));
    EXPECT_EQ(stroke.color, kGridColor);
  }
  const std::vector<ui::DrawOp> lines(Ops().begin() + kGridOps + 2, Ops().end());
  EXPECT_TRUE(testsupport::Joined(lines));
  EXPECT_EQ(lines.front().x1, X(2));
  EXPECT_EQ(lines.back().x2, X(Last()));
  for (const ui::DrawOp& line : lines) {
    ASSERT_EQ(line.color, kChannelCurveColors[1]);
    ASSERT_EQ(line.width, 2);
  }
  for (int p = 2; p <= Last(); ++p) ASSERT_TRUE(testsupport::Reaches(lines, X(p), y(p), 0)) << p;
  // The bell shows: 10 dB up near 250 Hz.
  double top = 1e9;
  for (std::size_t i = kGridOps; i < Ops().size(); ++i) top = std::min(top, Ops()[i].y2);
  EXPECT_NEAR(top, 1440 - 48 * 10.0, 2);
}

// A bypassed channel draws flat: 0 dB, and in the phase view 0 degrees or, inverted, -179. The colours are
// the channel's, only the channel shown is drawn, and the phase view keeps the pen one pixel wide.
TEST_F(GroupGraphTest, BypassedChannelDrawsFlatInEitherViewAndInItsColour) {
  for (int ch : {3, 4, 7}) {
    SCOPED_TRACE(ch);
    for (int view : {0, 1}) {
      for (int inverted : {0, 1}) {
        t.app.groupEditor.GroupGraphViewMode = static_cast<std::int16_t>(view);
        Params().Channel(ch < 4 ? GroupParams::kInputPolarity : GroupParams::kOutputPolarity, ch % 4) =
            static_cast<std::uint8_t>(inverted);
        graph.PlotFilterGrp(ch);  // EQ bypassed by default
        const GraphScale& s = t.app.curves.Scale;
        const double level = view == 0 ? 0.0 : inverted ? -179.0 : 0.0;
        const double yLevel = view == 0 ? std::nearbyint(s.GraphZeroY - s.GraphDbScale * level)
                                        : s.GraphZeroY - s.GraphPhaseScale * level;
        ASSERT_EQ(Ops().size(), U(kGridOps + 2 + 1));  // the strokes, then one level line
        for (std::size_t i = kGridOps; i < Ops().size(); ++i) {
          ASSERT_EQ(Ops()[i].y1, yLevel);
          ASSERT_EQ(Ops()[i].y2, yLevel);
        }
        EXPECT_EQ(Ops().back().color, kChannelCurveColors[ch]);
        EXPECT_EQ(Ops().back().width, view == 0 ? 2 : 1);
        if (view == 1) {
          EXPECT_EQ(editor->LblAmpGraph[10].Caption(), "+180");
        }
      }
    }
  }
  EXPECT_EQ(kChannelCurveColors[3], 0x00FFFF);
  EXPECT_EQ(kChannelCurveColors[4], 0xC0C000);
  EXPECT_EQ(kChannelCurveColors[7], 0x0080FF);
}

// While drawing is suppressed the band computation still stores its curves and totals and still clears the
// graph and draws its grid. The stored totals are redrawn as they are; the polarity rebuild draws nothing.
TEST_F(GroupGraphTest, SuppressedDrawingStoredTotalsAndTheSilentRebuild) {
  t.app.curves.SuppressDrawing = 1;
  Params().Band(GroupParams::kInputBandGain, 1, 2) = 20;  // band 3 of input B: -5 dB
  const int cls = Picture().ClsCount();
  graph.Grafica_filtro_Grp(13 + 2);
  EXPECT_EQ(Picture().ClsCount(), cls + 1);
  EXPECT_EQ(Ops().size(), U(kGridOps));
  EXPECT_LT(*std::min_element(Curves().GroupBandMagnitude[15].begin(), Curves().GroupBandMagnitude[15].begin() + Last()), -4.9);
  EXPECT_EQ(Curves().GroupTotalMagnitude[1][5], Curves().GroupBandMagnitude[13][5] + Curves().GroupBandMagnitude[15][5]);
  t.app.curves.SuppressDrawing = 0;

  for (double& v : Curves().GroupTotalMagnitude[1]) v = 6;  // stored totals, not rebuilt
  graph.GraficaVolGrp(1);
  EXPECT_EQ(Ops().back().y2, std::nearbyint(1440 - 48 * 6.0));

  t.app.groupEditor.GroupGraphViewMode = 1;
  Params().Channel(GroupParams::kInputPolarity, 1) = 1;
  const std::vector<ui::DrawOp> before = Ops();
  graph.GraficaDelayLinkGrp(13);
  EXPECT_EQ(Ops(), before);
  for (int p = 0; p <= Last(); ++p) {
    ASSERT_DOUBLE_EQ(Curves().GroupTotalPhase[1][U(p)],
                     curves::WrappedPhase(0.0 + Curves().GroupBandPhase[13][U(p)] + Curves().GroupBandPhase[14][U(p)] +
                                          Curves().GroupBandPhase[15][U(p)] + Curves().GroupBandPhase[16][U(p)] +
                                          Curves().GroupBandPhase[17][U(p)] + Curves().GroupBandPhase[18][U(p)] +
                                          Curves().GroupBandPhase[19][U(p)] + Curves().GroupBandPhase[20][U(p)] +
                                          Curves().GroupBandPhase[21][U(p)] + Curves().GroupBandPhase[22][U(p)] +
                                          Curves().GroupBandPhase[23][U(p)] + Curves().GroupBandPhase[24][U(p)] +
                                          Curves().GroupBandPhase[25][U(p)] - 180));
  }
}

// The EQ bypass recomputation: an active channel recomputes every band, a bypassed one only its first band
// (its totals are 0 anyway); both redraw.
TEST_F(GroupGraphTest, ChannelRecalculationAfterAnEqBypassChange) {
  t.app.groupEditor.GroupEditorChannel = 1;
  Params().Band(GroupParams::kInputBandGain, 1, 0) = 40;
  Params().Band(GroupParams::kInputBandGain, 1, 5) = 40;
  Params().Channel(GroupParams::kInputEqBypass, 1) = 1;
  graph.GroupRecalcChannelCurves();
  EXPECT_NEAR(*std::max_element(Curves().GroupBandMagnitude[13].begin(), Curves().GroupBandMagnitude[13].end()), 5, 0.05);
  EXPECT_EQ(*std::max_element(Curves().GroupBandMagnitude[18].begin(), Curves().GroupBandMagnitude[18].end()), 0);
  EXPECT_EQ(*std::max_element(Curves().GroupTotalMagnitude[1].begin(), Curves().GroupTotalMagnitude[1].end()), 0);
  EXPECT_GT(Ops().size(), U(kGridOps));

  Params().Channel(GroupParams::kInputEqBypass, 1) = 0;
  graph.GroupRecalcChannelCurves();
  EXPECT_NEAR(*std::max_element(Curves().GroupBandMagnitude[18].begin(), Curves().GroupBandMagnitude[18].end()), 5, 0.05);
  EXPECT_GT(*std::max_element(Curves().GroupTotalMagnitude[1].begin(), Curves().GroupTotalMagnitude[1].end()), 5);
}

// An opening computes the channel on show and leaves the others' bands for after the paint. Whatever
// reaches such a channel's curves before then (a band read straight from them, the channel's totals) gets
// them computed from the parameters as they stand, without asking for it, and the rest still waits.
TEST_F(GroupGraphTest, BandsLeftForAfterThePaintAreCurrentWhereverTheyAreReached) {
  const auto bell = [&](int typeBase, int gainBase, int c, int gainCode) {
    Params().Band(typeBase, c, 0) = 0;
    Params().Band(gainBase, c, 0) = static_cast<std::uint8_t>(gainCode);
  };
  const auto peak = [](const ResponseCurve& c) { return *std::max_element(c.begin(), c.end()); };
  GroupCurveSets& sets = t.app.groupEditor.Curves;
  t.app.groups.GroupCurvesComputed[2] = kFalse;
  graph.LoadOrComputeGroupCurves(2, 1);
  EXPECT_EQ(sets.PendingChannels(), 0xFF & ~(1 << 1));
  // Changed after the opening, before the paint: input C's first band +5 dB, output 2's +10 dB.
  bell(GroupParams::kInputBandType, GroupParams::kInputBandGain, 2, 40);
  bell(GroupParams::kOutputBandType, GroupParams::kOutputBandGain, 1, 50);
  Params().Band(GroupParams::kOutputBandFreqHi, 1, 0) = 1000 >> 8;
  Params().Band(GroupParams::kOutputBandFreqLo, 1, 0) = 1000 & 0xFF;
  Params().Channel(GroupParams::kOutputEqBypass, 1) = 0;
  EXPECT_NEAR(peak(sets.Channel(2).GroupBandMagnitude[26]), 5, 0.05);
  graph.GraficaDelayLinkGrp(56);
  EXPECT_NEAR(peak(sets.Channel(5).GroupTotalMagnitude[5]), 10, 0.05);
  EXPECT_EQ(sets.PendingChannels(), 0xFF & ~(1 << 1 | 1 << 2 | 1 << 5));
  t.services.events.RunPending();  // the paint
  EXPECT_EQ(sets.PendingChannels(), 0);
}

TEST_F(GroupGraphTest, BandMarkersOfTheChannelShown) {
  struct Case {
    int ch, shown, eqBypass;
    int firstVisible, lastVisible;  // -1: none
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 0, 12}, {2, 1, 2, 0, 12},  // only a bypass byte of 1 hides them
      {5, 1, 0, 13, 16}, {5, 1, 1, -1, -1}, {1, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    for (int b = 0; b < 17; ++b) editor->Label5[b].SetVisible(true);
    t.app.groupEditor.GroupEditorChannel = static_cast<std::int16_t>(c.ch);
    t.app.groupEditor.GroupMarkersShown[U(c.ch)] = static_cast<Bool16>(c.shown);
    Params().Channel(c.ch < 4 ? GroupParams::kInputEqBypass : GroupParams::kOutputEqBypass, c.ch % 4) =
        static_cast<std::uint8_t>(c.eqBypass);
    graph.GroupUpdateBandMarkers();
    for (int b = 0; b < 17; ++b) {
      EXPECT_EQ(editor->Label5[b].Visible(), b >= c.firstVisible && b <= c.lastVisible && c.firstVisible >= 0) << b;
    }
  }
}

}  // namespace
