// The response graphs as the user sees them: every curve redraw of the device editor's graph, its FIR graph
// and the group editor's graph painted by the Qt renderer (offscreen), at the graph's resolution, against
// the same redraw with every grid point of the curve drawn: the second set of windows reports a screen of
// 5760 dpi, a pixel column of a quarter twip, so that the pen keeps every point of a curve whose places are
// whole twips. Both sets are painted at 96 dpi and compared pixel by pixel: no part of the curve may move
// by more than one pixel (the painter's choice of pixel for a steep line within a column follows the
// line's ends), and hardly any pixel may differ at all.
// Then curves stored with values no filter gives (a damaged cache of 1e30, infinities and not-a-number):
// the drawing stays inside the band around the picture and paints at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "controls/group_controls.h"
#include "curves/curve_cache.h"
#include "curves/mod_graph.h"
#include "fir/mod_fir.h"
#include "group_engine/group_graph.h"
#include "link_app.h"
#include "qt_app.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "shipped_grid.h"
#include "ui/picture_box.h"

namespace {

constexpr int kDev = 3;
constexpr int kEveryPointDpi = 5760;

// How two pictures of the same size differ where a curve of colour `bgr` is drawn: the pixels of another
// colour anywhere, the pixels of the curve's colour in the first, and the pixel columns where the curve's
// span (from its highest to its lowest pixel in the column and the two beside it) differs by more than one
// pixel between them: a curve whose pixels have moved by more than one.
struct Difference {
  int pixels = 0;
  int curvePixels = 0;
  int spansMoved = 0;
};

struct Span {
  int top = 1 << 30, bottom = -1;
  void Take(const Span& s) { top = std::min(top, s.top), bottom = std::max(bottom, s.bottom); }
};

// Each column's span over the `reach` columns on either side of it.
std::vector<Span> ColumnSpans(const QImage& image, QRgb colour, std::size_t reach = 1) {
  std::vector<Span> spans(static_cast<std::size_t>(image.width()));
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) == colour) spans[static_cast<std::size_t>(x)].Take({y, y});
  std::vector<Span> around(spans.size());
  for (std::size_t x = 0; x < spans.size(); ++x)
    for (std::size_t k = x < reach ? 0 : x - reach; k <= x + reach && k < spans.size(); ++k) around[x].Take(spans[k]);
  return around;
}

Difference Compare(const QImage& a, const QImage& b, int bgr) {
  Difference d;
  if (a.size() != b.size() || a.isNull()) {
    d.pixels = d.spansMoved = -1;
    return d;
  }
  const QRgb curve = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      d.pixels += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
      d.curvePixels += a.pixel(x, y) == curve ? 1 : 0;
    }
  const std::vector<Span> spansA = ColumnSpans(a, curve), spansB = ColumnSpans(b, curve);
  // Where the curve leaves the picture its last pixel may lie a column further in one picture than in the
  // other: a column whose neighbourhood holds the curve in one picture only has moved when the other holds
  // none in the next column either.
  const std::vector<Span> widerA = ColumnSpans(a, curve, 2), widerB = ColumnSpans(b, curve, 2);
  for (std::size_t x = 0; x < spansA.size(); ++x) {
    const Span& s = spansA[x];
    const Span& t = spansB[x];
    if ((s.bottom < 0) != (t.bottom < 0)) {
      if (widerA[x].bottom < 0 || widerB[x].bottom < 0) ++d.spansMoved;
    } else if (s.bottom >= 0 && (std::abs(s.top - t.top) > 1 || std::abs(s.bottom - t.bottom) > 1)) {
      ++d.spansMoved;
    }
  }
  return d;
}

// Pixels of the curve's colour in a picture.
int PixelsOf(const QImage& image, int bgr) {
  const QRgb want = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == want ? 1 : 0;
  return n;
}

// The largest coordinate of a picture's display list, in units of the picture's own size.
double Reach(const ui::PictureBox& picture) {
  double reach = 0;
  for (const ui::DrawOp& op : picture.DisplayList()) {
    for (double x : {op.x1, op.x2}) reach = std::max(reach, std::isfinite(x) ? std::abs(x) / picture.ScaleWidth() : 1e300);
    for (double y : {op.y1, op.y2}) reach = std::max(reach, std::isfinite(y) ? std::abs(y) / picture.ScaleHeight() : 1e300);
  }
  return reach;
}

class GraphPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { qtview_test::EnsureApplication(); }

  GraphPictureTest() {
    fine.screen.info.dpi = kEveryPointDpi;
    testsupport::LoadShippedGrid(t.app);
    t.app.shell.CurrentDevice = kDev;
    for (ui::Form* form : {static_cast<ui::Form*>(&editor), static_cast<ui::Form*>(&everyPoint),
                           static_cast<ui::Form*>(&groupEditor), static_cast<ui::Form*>(&groupEveryPoint)}) {
      renderer.Attach(*form);
      form->Show();
    }
  }
  ~GraphPictureTest() override {
    t.app.views.Editor = nullptr;
    t.app.views.GroupEditor = nullptr;
  }

  ui::Services On(ui::HeadlessServices& services) {
    ui::Services s = services.Services();
    s.forms = &renderer;
    return s;
  }
  QImage Shot(const ui::Control& picture) {
    QWidget* w = renderer.WidgetOf(picture);
    return w != nullptr ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  }

  DeviceSettingsRecord& Settings() { return t.app.devices.DeviceSettings[kDev]; }
  void SetBand(int b, int type, double f0, double gain, double q) {
    Settings().BandType[b] = static_cast<std::int16_t>(type);
    Settings().BandFreq[b] = f0;
    Settings().BandGain[b] = gain;
    Settings().BandQ[b] = q;
  }

  // A drawing by `draw` on the editor's picture `index`, with the pixel columns of the screen and with
  // every point, painted; compared.
  Difference EditorRedraw(int index, const std::function<void()>& draw, int colour, std::string name) {
    t.app.views.Editor = &everyPoint;
    draw();
    const QImage reference = Shot(everyPoint.Picture1[index]);
    const std::size_t referenceOps = everyPoint.Picture1[index].DisplayList().size();
    t.app.views.Editor = &editor;
    draw();
    const QImage shown = Shot(editor.Picture1[index]);
    EXPECT_FALSE(shown.isNull()) << name;
    EXPECT_GT(PixelsOf(shown, colour), 200) << name;  // the curve is there
    EXPECT_LT(editor.Picture1[index].DisplayList().size() * 2, referenceOps) << name;
    const Difference d = Compare(shown, reference, colour);
    std::printf("%s: %d pixels differ of %d of the curve, %d spans moved; %zu drawing operations instead of %zu\n",
                name.c_str(), d.pixels, d.curvePixels, d.spansMoved, editor.Picture1[index].DisplayList().size(),
                referenceOps);
    if (d.spansMoved != 0) {
      shown.save(QString::fromStdString(name + "_shown.png"));
      reference.save(QString::fromStdString(name + "_every_point.png"));
    }
    return d;
  }

  ui::HeadlessServices fine;
  testsupport::LinkTestApp t;
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  EditorControls editor{On(t.services)};
  EditorControls everyPoint{On(fine)};
  GroupEditorControls groupEditor{On(t.services)};
  GroupEditorControls groupEveryPoint{On(fine)};
  ModGraph graph{t.app};
};

TEST_F(GraphPictureTest, EditorGraphsLookAsWithEveryPointDrawn) {
  // Output 1: a bell, a notch and two shelves, a 24 dB/oct high pass at 80 Hz that leaves the picture at
  // the bottom, and a 12 dB/oct low pass at 12 kHz.
  SetBand(52, 0, 1000, 9, 4);
  SetBand(53, 0, 3150, -12, 20);
  SetBand(54, 11, 200, 6, 1);
  SetBand(55, 12, 8000, -6, 1);
  Settings().CrossoverFreq[2] = 80;
  Settings().CrossoverSlope[2] = 6;
  Settings().CrossoverFreq[3] = 12000;
  Settings().CrossoverSlope[3] = 3;
  t.app.views.Editor = &editor;
  graph.ComputeBandCurveAndTotal(4);
  graph.ComputeCrossoverCurve(2);
  graph.ComputeCrossoverCurve(3);
  for (int view : {0, 1}) {
    t.app.editor.GraphViewMode[kDev] = static_cast<std::int16_t>(view);
    const Difference d = EditorRedraw(0, [&] { graph.UpdateChannelCurve(4); }, kChannelCurveColors[4],
                                      view == 0 ? "editor_magnitude" : "editor_phase");
    EXPECT_EQ(d.spansMoved, 0) << view;
    EXPECT_LT(d.pixels * 20, d.curvePixels) << view;
  }

  // The FIR graph: a designed low pass's magnitude.
  t.app.fir.FirSettingsEdit[kDev][1] = FirSettings{.TapsIndex = 8, .FirType = kFirTypeLowPass, .HighPassEdge = 0,
                                                   .LowPassEdge = 2000, .WindowIndex = 1, .AttenuationIndex = 59,
                                                   .Name = ""};
  ASSERT_TRUE(ModFir(t.app).DesignEditedFir(1));
  const Difference fir = EditorRedraw(1, [&] { ModFir(t.app).RedrawFirGraph(1); }, kChannelCurveColors[5], "fir");
  EXPECT_EQ(fir.spansMoved, 0);
  EXPECT_LT(fir.pixels * 20, fir.curvePixels);
}

TEST_F(GraphPictureTest, GroupGraphLooksAsWithEveryPointDrawn) {
  t.app.groupEditor.GroupEditorGroup = 1;
  GroupParams& p = t.app.groups.Groups[1].Params;
  p.Channel(GroupParams::kInputEqBypass, 0) = 0;
  p.Band(GroupParams::kInputBandGain, 0, 0) = 50;  // +10 dB bell
  p.Band(GroupParams::kInputBandType, 0, 0) = 0;
  p.Band(GroupParams::kInputBandGain, 0, 1) = 0;  // -30 dB notch-deep cut
  p.Band(GroupParams::kInputBandType, 0, 1) = 0;
  ModGroupGraph group(t.app);
  for (int view : {0, 1}) {
    t.app.groupEditor.GroupGraphViewMode = static_cast<std::int16_t>(view);
    t.app.views.GroupEditor = &groupEveryPoint;
    group.ComputeGroupAllBandCurves(1);
    group.PlotFilterGrp(0);
    const QImage reference = Shot(groupEveryPoint.Picture1[0]);
    t.app.views.GroupEditor = &groupEditor;
    group.PlotFilterGrp(0);
    const QImage shown = Shot(groupEditor.Picture1[0]);
    EXPECT_GT(PixelsOf(shown, kChannelCurveColors[0]), 200) << view;
    const Difference d = Compare(shown, reference, kChannelCurveColors[0]);
    std::printf("group view %d: %d pixels differ of %d of the curve, %d spans moved\n", view, d.pixels,
                d.curvePixels, d.spansMoved);
    EXPECT_EQ(d.spansMoved, 0) << view;
    EXPECT_LT(d.pixels * 20, d.curvePixels) << view;
  }
}

// The pixel columns of a picture that hold a pixel of the curve's colour, and the lowest row of it.
struct Columns {
  int count = 0;
  int lowestRow = -1;
};
Columns CurveColumns(const QImage& image, int bgr) {
  const QRgb want = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  Columns c;
  for (int x = 0; x < image.width(); ++x) {
    bool hit = false;
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) == want) hit = true, c.lowestRow = std::max(c.lowestRow, y);
    c.count += hit ? 1 : 0;
  }
  return c;
}

// An inverted channel with its EQ flat has a phase of -180 degrees, shown as -179, on the lower edge of the
// phase view within a pixel: it is drawn on the picture's lowest row inside its border, across the whole
// graph, in both editors; with a band set, the whole curve shows, on the edge and off it.
TEST_F(GraphPictureTest, AnInvertedFlatChannelIsDrawnOnTheLowerEdge) {
  t.app.views.Editor = &editor;
  t.app.editor.GraphViewMode[kDev] = 1;
  t.app.devices.ProgramBlocks[kDev].InputPolarity = 1;  // input A inverted
  const int colour = kChannelCurveColors[0];
  for (bool band : {false, true}) {
    SCOPED_TRACE(band ? "a bell set" : "flat");
    SetBand(0, 0, 1000, band ? 9 : 0, 4);
    graph.ComputeBandCurveAndTotal(0);
    graph.UpdateChannelCurve(0);
    const QImage shown = Shot(editor.Picture1[0]);
    ASSERT_FALSE(shown.isNull());
    const Columns c = CurveColumns(shown, colour);
    EXPECT_GE(c.count, shown.width() - 4);  // all but the border's columns
    EXPECT_EQ(c.lowestRow, shown.height() - 2);
    if (band) shown.save("inverted_channel_with_a_band_phase.png");
  }

  t.app.groupEditor.GroupEditorGroup = 1;
  t.app.groupEditor.GroupGraphViewMode = 1;
  GroupParams& p = t.app.groups.Groups[1].Params;
  p.Channel(GroupParams::kInputEqBypass, 0) = 0;
  p.Channel(GroupParams::kInputPolarity, 0) = 1;
  for (int k = 0; k < 13; ++k) p.Band(GroupParams::kInputBandGain, 0, k) = 30;  // 0 dB: flat
  t.app.views.GroupEditor = &groupEditor;
  ModGroupGraph group(t.app);
  group.ComputeGroupAllBandCurves(1);
  group.PlotFilterGrp(0);
  const QImage shown = Shot(groupEditor.Picture1[0]);
  ASSERT_FALSE(shown.isNull());
  const Columns c = CurveColumns(shown, colour);
  EXPECT_GE(c.count, shown.width() - 4);
  EXPECT_EQ(c.lowestRow, shown.height() - 2);
}

// A curve cache that holds values no filter gives, read as trusted: every curve drawn from it stays within
// the band around the picture (one picture's size beyond each edge), and a paint takes no time to speak of.
TEST_F(GraphPictureTest, StoredCurvesOfAnyValueAreDrawnInsideThePicture) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {1e30, -1e30, inf, -inf, nan, 1e300, 0, -3, 12};
  CurveFamilies& c = t.app.curves.Families();
  for (int b = 0; b < kCurveBands; ++b)
    for (std::size_t i = 0; i < c.BandMagnitude[b].size(); ++i) {
      c.BandMagnitude[b][i] = values[(i / 7 + b) % std::size(values)];
      c.BandPhase[b][i] = values[(i / 5 + b) % std::size(values)];
    }
  ModGraph(t.app).SaveCurveCache(kDev);
  c.BandMagnitude[0][4 * 7] = 5;
  ModGraph(t.app).LoadCurveCache(kDev);
  ASSERT_TRUE(std::isnan(t.app.curves.Families().BandMagnitude[0][4 * 7]));

  t.app.views.Editor = &editor;
  for (int view : {0, 1}) {
    t.app.editor.GraphViewMode[kDev] = static_cast<std::int16_t>(view);
    for (int ch : {0, 4}) {
      graph.UpdateChannelCurve(static_cast<std::int16_t>(ch));
      EXPECT_LE(Reach(editor.Picture1[0]), 2.0) << view << " " << ch;

      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(Shot(editor.Picture1[0]).isNull());
      std::printf("editor view %d channel %d: painted in %.1f ms\n", view, ch,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  t.app.fir.FirGraphCurve[kDev].assign(t.app.shell.GraphFrequencies.size(), 0);
  for (std::size_t i = 0; i < t.app.fir.FirGraphCurve[kDev].size(); ++i)
    t.app.fir.FirGraphCurve[kDev][i] = values[(i / 3) % std::size(values)];
  ModFir(t.app).RedrawFirGraph(1);
  EXPECT_LE(Reach(editor.Picture1[1]), 2.0);

  // The group editor's cache likewise.
  t.app.groupEditor.GroupEditorGroup = 1;
  GroupCurveFamilies& g = t.app.groupEditor.Curves.Whole();
  for (int ch = 0; ch < kCurveChannels; ++ch)
    for (std::size_t i = 0; i < g.GroupTotalMagnitude[ch].size(); ++i) {
      g.GroupTotalMagnitude[ch][i] = values[(i / 7 + ch) % std::size(values)];
      g.GroupTotalPhase[ch][i] = values[(i / 5 + ch) % std::size(values)];
    }
  ModGroupGraph group(t.app);
  group.SaveGroupCurveCache(1);
  g.GroupTotalMagnitude[2][0] = 5;
  group.LoadGroupCurveCache(1);
  ASSERT_EQ(g.GroupTotalMagnitude[2][0], values[2]);
  t.app.views.GroupEditor = &groupEditor;
  for (int view : {0, 1}) {
    t.app.groupEditor.GroupGraphViewMode = static_cast<std::int16_t>(view);
    group.GraficaVolGrp(2);
    EXPECT_LE(Reach(groupEditor.Picture1[0]), 2.0) << view;
    EXPECT_FALSE(Shot(groupEditor.Picture1[0]).isNull());
  }
}

}  // namespace
