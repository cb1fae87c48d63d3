// The all-channel graph window on a five-point grid (0, 10, 500, 1000 and 2000 Hz) at its design size: the
// check boxes and source options each model shows, a curve per ticked channel in its colour, the sums of
// an output with a chosen input, its crossover or FIR term, the view switch and the cursor readout.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "curve_lines.h"
#include "curves/mod_graph.h"
#include "editor/frm_view_graph.h"
#include "link_app.h"
#include "ui/picture_box.h"

namespace {

constexpr int kDev = 4;
// The grid is drawn before the curves, so curve strokes start at this index of the display list.
// The helpers below skip this many entries, and a change in the number of grid lines must be
// followed here.
constexpr std::size_t kGridOps = 37;  // 13 level lines, 24 frequency lines
// Index into the five frequencies that the fixture sets; the tests write their curve values at
// this point.
constexpr int kAt1k = 3;              // grid point of 1000 Hz
// The graph starts at 20 Hz with 4200 twips to a decade, so 1000 Hz lies Log10(1000 / 20) decades
// to the right.
constexpr int kX1k = 7136;            // 4200 x Log10(50), rounded

class ViewGraphTest : public ::testing::Test {
 protected:
  // Sets the shared state a window reads when it opens. GraphPointLast is the index of the last
  // grid point, not the count, and must match the frequency list. With every FIR bypassed, a test
  // sees a FIR term only where it sets a type itself.
  ViewGraphTest() {
    t.app.shell.GraphFrequencies = {0, 10, 500, 1000, 2000};
    t.app.shell.GraphPointLast = 4;
    t.app.shell.CurrentDevice = kDev;
    const char* names[] = {" Left ", "Right", "Aux L", "Aux R", "Sub", "Low ", "Mid", "High"};
    for (int ch = 0; ch < 8; ++ch) t.app.devices.ChannelNames[kDev][ch] = names[ch];
    for (auto& s : t.app.fir.FirSettingsApplied[kDev]) s.FirType = kFirTypeBypass;
  }
  // Loading also draws the graph, so curve values and device settings must be in place before this
  // call; later changes need a redraw. A second call destroys the previous window, so references
  // obtained from it must not be used again.
  FrmViewGraph& Open() {
    window = std::make_unique<FrmViewGraph>(t.app);
    window->Load();
    return *window;
  }
  CurveFamilies& Curves() { return t.app.curves.Families(); }
  // Refers to the live list of the current window, so Open must have run first.
  const std::vector<ui::DrawOp>& Ops() { return window->Picture1[0].DisplayList(); }
  // The segments drawn in a colour (the strokes below 20 Hz keep the pen of the curve before).
  std::vector<ui::DrawOp> SegmentsIn(int color) {
    std::vector<ui::DrawOp> out;
    for (std::size_t i = kGridOps; i < Ops().size(); ++i)
      if (Ops()[i].color == color && Ops()[i].x2 > 0) out.push_back(Ops()[i]);
    return out;
  }
  std::set<int> CurveColours() {
    std::set<int> out;
    for (std::size_t i = kGridOps; i < Ops().size(); ++i)
      if (Ops()[i].x2 > 0) out.insert(Ops()[i].color);
    return out;
  }
  // Where channel ch's curve passes 1000 Hz.
  std::pair<double, double> At1k(int ch) {
    const auto levels = testsupport::LevelsAt(SegmentsIn(kChannelCurveColors[ch]), kX1k);
    // A single level is required at 1000 Hz. If the two levels found there differ, the result is
    // -1, which matches none of the expected heights.
    return levels.first == levels.second ? std::make_pair(double{kX1k}, levels.first) : std::make_pair(-1.0, -1.0);
  }

  // Declared before the window, which is built on t.app, so that the window is destroyed first.
  testsupport::LinkTestApp t;
  std::unique_ptr<FrmViewGraph> window;
};

TEST_F(ViewGraphTest, EachModelShowsItsChannelsAndSourcesAndDrawsTheirCurves) {
  struct Case {
    int model, bridge12, bridge34;
    // Channels 0 to 3 are inputs and 4 to 7 are outputs. Bridging the first pair removes channel
    // 5, bridging the second removes channel 7, and Frame1(channel - 4) goes with it.
    std::vector<int> shown;
    std::vector<int> framesShown;  // Frame1(k)
    bool inputsCAndD;              // Option1(5k + 3), (5k + 4)
  } cases[] = {
      {0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3}, true},
      {1, 0, 0, {0, 1, 4, 5}, {0, 1}, false},
      {2, 0, 0, {0, 1, 4, 5, 6}, {0, 1, 2}, false},
      {3, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3}, true},
      {3, 1, 0, {0, 1, 2, 3, 4, 6, 7}, {0, 2, 3}, true},
      {4, 0, 1, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, true},
      {4, 1, 1, {0, 1, 2, 3, 4, 6}, {0, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + " bridges " + std::to_string(c.bridge12) + std::to_string(c.bridge34));
    t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(c.model);
    t.app.devices.DeviceHeaders[kDev].BridgeCh12 = static_cast<std::uint8_t>(c.bridge12);
    t.app.devices.DeviceHeaders[kDev].BridgeCh34 = static_cast<std::uint8_t>(c.bridge34);
    // Opened anew in each case, after the model and bridge flags are set, since the window is
    // expected to show them from loading on.
    FrmViewGraph& w = Open();
    std::set<int> colours;
    for (int ch = 0; ch < 8; ++ch) {
      const bool shown = std::count(c.shown.begin(), c.shown.end(), ch) != 0;
      EXPECT_EQ(w.CheckView[ch].Visible(), shown) << ch;
      EXPECT_EQ(w.CheckView[ch].Enabled(), shown) << ch;
      EXPECT_EQ(w.CheckView[ch].Value(), shown ? 1 : 0) << ch;
      if (shown) colours.insert(kChannelCurveColors[ch]);
    }
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(w.Frame1[k].Visible(), std::count(c.framesShown.begin(), c.framesShown.end(), k) != 0) << k;
      // Each output has five options in a row: 5k is no input, and 5k + 1 to 5k + 4 are inputs A
      // to D. No input is the choice at the start.
      EXPECT_TRUE(w.Option1[5 * k].Value()) << k;
      EXPECT_TRUE(w.Option1[5 * k + 2].Visible()) << k;
      EXPECT_EQ(w.Option1[5 * k + 3].Visible(), c.inputsCAndD) << k;
      EXPECT_EQ(w.Option1[5 * k + 4].Visible(), c.inputsCAndD) << k;
    }
    // Comparing whole sets also catches a curve drawn in the colour of a channel that should be
    // hidden.
    EXPECT_EQ(CurveColours(), colours);
    // 2880 is the height of 0 dB, with 96 twips to a dB and y growing downwards.
    for (int ch : c.shown) EXPECT_EQ(At1k(ch).second, 2880) << ch;  // each curve flat through 1 kHz
    for (std::size_t i = kGridOps; i < Ops().size(); ++i) EXPECT_EQ(Ops()[i].width, 2) << i;
  }
}

TEST_F(ViewGraphTest, CaptionsComeFromTheChannelNamesTrimmed) {
  FrmViewGraph& w = Open();
  EXPECT_EQ(w.Caption(), "View All Graph");
  EXPECT_EQ(w.CheckView[0].Caption(), "Left");
  EXPECT_EQ(w.CheckView[5].Caption(), "Low");
  EXPECT_EQ(w.CheckView[6].ForeColor(), 0xC00000);  // output 3's curve colour
  EXPECT_EQ(w.Option1[0].Caption(), "No Input");
  EXPECT_EQ(w.Option1[1].Caption(), "+ Left");
  EXPECT_EQ(w.Option1[5 * 3 + 4].Caption(), "+ Aux R");
  EXPECT_EQ(w.LblAmpGraph[0].Caption(), "+30");
  EXPECT_EQ(w.LblAmpGraph[13].Caption(), " 0");
  EXPECT_EQ(w.LblAmpGraph[16].Top(), 5860);
  EXPECT_EQ(w.LblFreqGraph[3].Left(), 11500);
  EXPECT_FALSE(w.LblFreqGain.Visible());
}

TEST_F(ViewGraphTest, AnOutputAddsTheChosenInputAndItsCrossoverOrFirTerm) {
  CurveFamilies& c = Curves();
  c.TotalMagnitude[4][kAt1k] = -2;
  c.TotalMagnitude[0][kAt1k] = 3;
  // The first output's crossover has two curves, at indices 0 and 1, and both are added to its
  // total.
  c.CrossoverMagnitude[0][kAt1k] = 0;
  c.CrossoverMagnitude[1][kAt1k] = -3;
  t.app.curves.FirCurves(kDev)[0][kAt1k] = -6;
  DeviceSettingsRecord& ds = t.app.devices.DeviceSettings[kDev];
  FrmViewGraph& w = Open();
  EXPECT_EQ(At1k(4).second, 2880 + 480);  // "No Input", IIR: -2 + 0 - 3 dB
  w.Option1[1].UserClick();               // + input A
  EXPECT_EQ(At1k(4).second, 3072);        // 2880 + 192 - 288 = 2784, then + 288
  EXPECT_EQ(At1k(0).second, 2880 - 288);  // input A's own curve as it is

  struct Case {
    int firType;
    double y;
  } fir[] = {{0, 2784 + 576}, {1, 2784 + 576}, {2, 2784 + 576}, {kFirTypeBypass, 2784},
             {kFirTypeExtFir, 2784 + 576}};  // an imported FIR's response counts, as on the editor's graph
  // From here the FIR term replaces the crossover term. Input A is still chosen, so the sum
  // without FIR is -2 + 3 = +1 dB, at 2880 - 96 = 2784; the FIR's -6 dB moves it down by 576.
  ds.CrossoverMode[4] = 1;
  for (const Case& f : fir) {
    t.app.fir.FirSettingsApplied[kDev][0].FirType = static_cast<std::int16_t>(f.firType);
    // The type is changed behind the window's back, so the graph has to be redrawn before it is
    // measured.
    w.RedrawGraph();
    EXPECT_EQ(At1k(4).second, f.y) << f.firType;
  }
}

TEST_F(ViewGraphTest, UncheckingAnOutputDropsItsCurveAndDisablesItsSourcesKeepingTheChoice) {
  FrmViewGraph& w = Open();
  w.Option1[5 * 2 + 2].UserClick();  // output 3 + input B
  w.CheckView[6].UserClick();
  EXPECT_EQ(w.CheckView[6].Value(), 0);
  EXPECT_TRUE(SegmentsIn(kChannelCurveColors[6]).empty());
  for (int m = 0; m < 5; ++m) EXPECT_FALSE(w.Option1[10 + m].Enabled()) << m;
  // Option 5 belongs to output 2, whose sources must stay usable.
  EXPECT_TRUE(w.Option1[5].Enabled());
  w.CheckView[6].UserClick();
  for (int m = 0; m < 5; ++m) EXPECT_TRUE(w.Option1[10 + m].Enabled()) << m;
  // Option 12 is the input B chosen before the output was unchecked.
  EXPECT_TRUE(w.Option1[12].Value());
  EXPECT_FALSE(SegmentsIn(kChannelCurveColors[6]).empty());
}

TEST_F(ViewGraphTest, ThePhaseViewWrapsTheSumAndLeavesTheFirOut) {
  CurveFamilies& c = Curves();
  c.TotalPhase[4][kAt1k] = 100;
  c.TotalPhase[1][kAt1k] = 50;
  c.CrossoverPhase[0][kAt1k] = 40;
  c.CrossoverPhase[1][kAt1k] = 0;
  c.TotalPhase[5][kAt1k] = -30;
  t.app.devices.DeviceSettings[kDev].CrossoverMode[5] = 1;
  t.app.fir.FirSettingsApplied[kDev][1].FirType = 0;
  // Had this been added in the phase view, output 2 would lie at -50 degrees, at 3680 instead of
  // 3360.
  t.app.curves.FirCurves(kDev)[1][kAt1k] = -20;
  FrmViewGraph& w = Open();
  const int scaleDbBefore = static_cast<int>(t.app.curves.Scale.GraphDbScale);
  w.Option1[2].UserClick();  // output 1 + input B
  w.OptionGraph[1].UserClick();
  EXPECT_EQ(w.ViewIndex, 1);
  EXPECT_EQ(w.OptionGraph[1].ForeColor(), 0x80FF);
  EXPECT_EQ(w.OptionGraph[0].ForeColor(), 0xC0C0C0);
  EXPECT_EQ(w.LblAmpGraph[1].Caption(), "+120");
  // 180 degrees fill the 2880 twips from the middle to an edge, hence 16 to a degree.
  EXPECT_EQ(t.app.curves.Scale.GraphPhaseScale, 16);
  EXPECT_EQ(t.app.curves.Scale.GraphDbScale, scaleDbBefore);
  EXPECT_EQ(w.MousePointer(), ui::vbDefault);
  // Unwrapped, 190 degrees would give 2880 - 3040 = -160, above the top of the graph.
  EXPECT_EQ(At1k(4).second, 2880 - 16 * -170);  // 100 + 50 + 40 wraps to -170
  EXPECT_EQ(At1k(5).second, 2880 + 16 * 30);    // FIR mode: the total alone
  for (std::size_t i = kGridOps; i < Ops().size(); ++i) EXPECT_EQ(Ops()[i].width, 2) << i;

  // No readout in the phase view.
  w.Picture1_MouseDown(6300, 1440);
  EXPECT_FALSE(w.LblFreqGain.Visible());
  EXPECT_FALSE(w.CursorActive);
  EXPECT_EQ(w.Picture1[0].MousePointer(), ui::vbDefault);
}

TEST_F(ViewGraphTest, TheCursorReadoutFollowsThePointerWithinTheGraph) {
  FrmViewGraph& w = Open();
  struct Case {
    float x, y;
    const char* text;
  } cases[] = {{6300, 1440, "15dB; 632.5Hz"}, {6300, 2880, "0dB; 632.5Hz"}, {0, 2880, "0dB; 20Hz"},
               {4200, 5760, "-30dB; 200Hz"},  {-500, -900, "30dB; 20Hz"},   {99999, 99999, "-30dB; 20000Hz"}};
  for (const Case& c : cases) {
    // Copies, because FreqGainText writes the clamped position back into its arguments.
    float x = c.x, y = c.y;
    EXPECT_EQ(w.FreqGainText(x, y), c.text) << c.x << "," << c.y;
  }
  float x = -5, y = 7000;
  w.FreqGainText(x, y);
  EXPECT_EQ(x, 0);  // clamped in place
  EXPECT_EQ(y, 5760);

  w.Picture1_MouseDown(6300, 1440);
  EXPECT_TRUE(w.LblFreqGain.Visible());
  EXPECT_EQ(w.LblFreqGain.Caption(), "15dB; 632.5Hz");
  EXPECT_EQ(w.Picture1[0].MousePointer(), ui::vbCrosshair);
  w.Picture1_MouseMove(0, 2880);
  EXPECT_EQ(w.LblFreqGain.Caption(), "0dB; 20Hz");
  w.Picture1_MouseUp();
  EXPECT_FALSE(w.LblFreqGain.Visible());
  EXPECT_EQ(w.Picture1[0].MousePointer(), ui::vbDefault);
  w.Picture1_MouseMove(6300, 1440);
  EXPECT_EQ(w.LblFreqGain.Caption(), "0dB; 20Hz");  // no button held: nothing follows

  t.app.shell.DecimalComma = kTrue;
  // 30 - 1450 / 96 is 14.896, so this also checks rounding to one decimal along with the comma in
  // both numbers.
  x = 6300, y = 1450;
  EXPECT_EQ(w.FreqGainText(x, y), "14,9dB; 632,5Hz");
}

}  // namespace
