// The grid of the response graphs: lines, scale values and labels at the windows' design sizes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curves/graph_grid.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless.h"
#include "ui/picture_box.h"

using namespace curves;

namespace {

// A graph picture with its labels, as a window lays them out.
class GraphForm : public ui::Form, public ui::FormObserver {
 public:
  // The observer is set last, so label writes made while the form is being laid out are not
  // recorded; what a test finds in the list comes from later calls such as DrawGrid.
  GraphForm(ui::Services s, int width, int height) : ui::Form("GraphForm", s) {
    Picture.Place(nullptr, 360, 240, width, height);
    for (int j = 0; j < 5; ++j) LblFreqGraph.Add(j);
    // The left-hand scale uses indexes 0 to 6 and the right-hand one 10 to 16, so a level's right
    // label is its left label's index plus 10. Labels() relies on that offset.
    for (int k : {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16}) LblAmpGraph.Add(k);
    SetObserver(this);
  }
  // Gives DrawGrid pointers into this form's own label arrays, so the result must not outlive the
  // form.
  GridLabels Labels() {
    GridLabels l;
    for (int j = 0; j < 5; ++j) l.Freq[static_cast<std::size_t>(j)] = &LblFreqGraph[j];
    for (int k = 0; k < 7; ++k) {
      l.LevelLeft[static_cast<std::size_t>(k)] = &LblAmpGraph[k];
      l.LevelRight[static_cast<std::size_t>(k)] = &LblAmpGraph[k + 10];
    }
    return l;
  }
  // Label properties written since the last call.
  std::vector<std::string> TakeLabelWrites() { return std::exchange(labelWrites_, {}); }

  void ControlChanged(ui::Control& control, ui::Prop what) override {
    if (control.Kind() == ui::ControlKind::Label) {
      // Whatever is not a caption write is logged as a position, so an unexpected write of another
      // property still shows up in the counts.
      labelWrites_.push_back(control.FullName() + (what == ui::Prop::Caption ? " caption" : " position"));
    }
  }
  void FormChanged(ui::Form&, ui::Prop) override {}
  void RefreshRequested(ui::Form&, ui::Control*) override {}

  ui::PictureBox Picture{*this, "Picture1"};
  ui::ControlArray<ui::Label> LblFreqGraph{*this, "LblFreqGraph"};
  ui::ControlArray<ui::Label> LblAmpGraph{*this, "LblAmpGraph"};

 private:
  std::vector<std::string> labelWrites_;
};

// Counts on the level lines being the first 13 operations, so the picture must be empty before
// DrawGrid and hold at least 13 operations after it. The lines are horizontal, so y1 is enough.
std::vector<double> LevelLineYs(const ui::PictureBox& p) {
  std::vector<double> ys;
  for (std::size_t i = 0; i < 13; ++i) ys.push_back(p.DisplayList()[i].y1);
  return ys;
}

}  // namespace

TEST(GraphGrid, EditorMagnitudeGridAtDesignSize) {
  ui::HeadlessServices hs;
  GraphForm form(hs.Services(), 11145, 2880);
  GraphScale scale;
  EXPECT_EQ(scale.GraphZeroY, 0);  // nothing before the first grid
  EXPECT_EQ(scale.GraphMarkerDbScale, 0);
  ClearGraph(form.Picture);
  DrawGrid(form.Picture, form.Labels(), false, EditorLevelLabelTops, scale);

  // The height covers 60 dB: 2880 / 60 = 48 twips per dB, with 0 dB halfway down at 1440.
  EXPECT_DOUBLE_EQ(scale.GraphDbScale, 48);
  EXPECT_DOUBLE_EQ(scale.GraphZeroY, 1440);
  EXPECT_DOUBLE_EQ(scale.GraphMidY, 1440);
  // Twips per decade: 20 Hz to 20 kHz is three decades, 11145 / 3 = 3715.
  EXPECT_NEAR(scale.GraphLogScale, 3715, 1e-9);
  EXPECT_EQ(scale.GraphMarkerLogScale, scale.GraphLogScale);
  EXPECT_EQ(scale.GraphMarkerDbScale, 60);
  EXPECT_EQ(scale.GraphWidth, 11145);
  EXPECT_EQ(scale.GraphHeight, 2880);
  // A magnitude grid leaves the phase scale alone; it is first set when the phase view is drawn.
  EXPECT_EQ(scale.GraphPhaseScale, 0);

  const auto& ops = form.Picture.DisplayList();
  // 13 level lines, then 24 frequency lines. This has to be an ASSERT because the loops below
  // index the list up to its last entry.
  ASSERT_EQ(ops.size(), 37u);
  // Bottom to top in steps of 5 dB, or 240 twips. The lowest line is drawn at -29.8 dB, not -30:
  // 1440 + 29.8 * 48 = 2870.4, just inside the lower edge.
  const std::vector<double> expectedY = {2870.4, 2640, 2400, 2160, 1920, 1680, 1440, 1200, 960, 720, 480, 240, 0};
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_NEAR(ops[i].y1, expectedY[i], 0.01) << i;
    EXPECT_EQ(ops[i].y2, ops[i].y1);
    EXPECT_EQ(ops[i].x1, 11145);
    EXPECT_EQ(ops[i].x2, 0);
  }
  // Frequency lines, lower edge to upper edge: 20, 30, 40, 50, 100 Hz, 1 kHz, 10 kHz and 19.9 kHz.
  const std::vector<std::pair<std::size_t, double>> lines = {{0, 0},       {1, 654.2},    {2, 1118.3},  {3, 1478.3},
                                                              {4, 2596.7},  {13, 6311.7},  {22, 10026.7}, {23, 11136.9}};
  // x is log10(f / 20) * 3715, so 30 Hz lies at 0.1761 * 3715 = 654.2.
  for (auto [j, x] : lines) {
    const ui::DrawOp& op = ops[13 + j];
    EXPECT_NEAR(op.x1, x, 0.05) << j;
    EXPECT_EQ(op.x2, op.x1);
    EXPECT_EQ(op.y1, 2880);
    EXPECT_EQ(op.y2, 0);
  }
  for (const ui::DrawOp& op : ops) {
    EXPECT_EQ(op.color, 0x505050);
    EXPECT_EQ(op.width, 1);
  }
  // Labels: positions scale with 11145 / 12600 (kept to whole twips).
  const std::vector<int> lefts = {240, 2795, 6457, 10172, 11233};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(form.LblFreqGraph[j].Left(), lefts[static_cast<std::size_t>(j)]) << j;
  const std::vector<int> tops = {142, 619, 1079, 1574, 2052, 2547, 3007};
  const std::vector<std::string> captions = {"+30", "+20", "+10", " 0", "-10", "-20", "-30"};
  for (int k = 0; k < 7; ++k) {
    for (int label : {k, k + 10}) {
      EXPECT_EQ(form.LblAmpGraph[label].Top(), tops[static_cast<std::size_t>(k)]) << label;
      EXPECT_EQ(form.LblAmpGraph[label].Caption(), captions[static_cast<std::size_t>(k)]) << label;
    }
  }
}

TEST(GraphGrid, PhaseViewAndLabelRewrites) {
  ui::HeadlessServices hs;
  GraphForm form(hs.Services(), 11145, 2880);
  GraphScale scale;
  DrawGrid(form.Picture, form.Labels(), false, EditorLevelLabelTops, scale);
  // Drops the writes of the first drawing, so that the next check sees only those of the repeat.
  form.TakeLabelWrites();

  // The same view again writes no label.
  form.Picture.Cls();
  DrawGrid(form.Picture, form.Labels(), false, EditorLevelLabelTops, scale);
  EXPECT_TRUE(form.TakeLabelWrites().empty());

  form.Picture.Cls();
  DrawGrid(form.Picture, form.Labels(), true, EditorLevelLabelTops, scale);
  // 360 degrees over the height: 2880 / 360 = 8 twips per degree.
  EXPECT_DOUBLE_EQ(scale.GraphPhaseScale, 8);
  EXPECT_DOUBLE_EQ(scale.GraphZeroY, 1440);
  EXPECT_DOUBLE_EQ(scale.GraphDbScale, 48);  // kept from the magnitude grid
  const std::vector<double> ys = LevelLineYs(form.Picture);
  // The lowest line stands at -179 degrees, 1440 + 179 * 8 = 2872; the others are 30 degrees
  // apart.
  EXPECT_NEAR(ys[0], 2872, 1e-9);
  EXPECT_NEAR(ys[1], 2640, 1e-9);
  EXPECT_NEAR(ys[11], 240, 1e-9);
  EXPECT_NEAR(ys[12], 0, 1e-9);
  // Only level captions change: 14 of them, less the " 0" pair that both views share.
  const std::vector<std::string> writes = form.TakeLabelWrites();
  // The count also shows that no label position was written again, since both views share the same
  // places.
  EXPECT_EQ(writes.size(), 12u);
  for (const std::string& w : writes) EXPECT_NE(w.find("LblAmpGraph"), std::string::npos) << w;
  EXPECT_EQ(form.LblAmpGraph[0].Caption(), "+180");
  EXPECT_EQ(form.LblAmpGraph[13].Caption(), " 0");
  EXPECT_EQ(form.LblAmpGraph[16].Caption(), "-180");
  EXPECT_EQ(scale.GraphMarkerDbScale, 60);
}

TEST(GraphGrid, AllChannelWindowAtDesignSize) {
  ui::HeadlessServices hs;
  GraphForm form(hs.Services(), 12600, 5760);
  GraphScale scale;
  DrawGrid(form.Picture, form.Labels(), false, ViewGraphLevelLabelTops, scale);
  // The same 60 dB and three decades on a larger picture: 5760 / 60 = 96 and 12600 / 3 = 4200.
  EXPECT_DOUBLE_EQ(scale.GraphDbScale, 96);
  EXPECT_NEAR(scale.GraphLogScale, 4200, 1e-9);
  const std::vector<double> ys = LevelLineYs(form.Picture);
  EXPECT_NEAR(ys[0], 5740.8, 0.01);
  EXPECT_NEAR(ys[1], 5280, 1e-9);
  EXPECT_NEAR(ys[2], 4800, 1e-9);
  EXPECT_NEAR(ys[11], 480, 1e-9);
  // At this width the label factor is 1, so these are the unscaled positions.
  const std::vector<int> lefts = {240, 3160, 7300, 11500, 12700};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(form.LblFreqGraph[j].Left(), lefts[static_cast<std::size_t>(j)]);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(form.LblAmpGraph[k].Top(), static_cast<int>(ViewGraphLevelLabelTops[static_cast<std::size_t>(k)]));
  }
  // No frequency line at 60, 70, 80 or 90 Hz.
  for (double f : {60.0, 70.0, 80.0, 90.0}) {
    // Checks the frequency table itself, not the drawn lines.
    for (double g : GridLineFrequencies) EXPECT_NE(g, f);
  }
}
