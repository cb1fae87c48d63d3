// Group editor curve figures: all 68 band sweeps and the 8 channel totals of a group over the whole grid
// (a group opened for the first time in a run), one full redraw of an input channel's graph painted into an
// offscreen window (a tab change), and the save plus load of the group curve cache (a group switch). Each
// round runs every subject in turn, after the reference, one band sweep; printed are the medians with the
// 10..90 % spread over the rounds, the ratio to the reference, and each figure against its goal.
// The cache must come back whole at every load.
// Usage: group_curves [ROUNDS]   (default 30, 3 in the small mode); runs on Qt's offscreen platform unless
//        QT_QPA_PLATFORM is set.
//        group_curves --screenshots DIR   PNGs of the group graph for a shaped input and output, both views

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QPixmap>
#include <QWidget>

#include "common/tables.h"
#include "controls/group_controls.h"
#include "graph_rig.h"
#include "group_engine/group_graph.h"
#include "small_run.h"

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

// Every band of the group in use, as a tuned group has them: all 17 types over the range, active EQs.
void ShapeGroup(GroupParams& p) {
  for (int ch = 0; ch < 8; ++ch) {
    const bool in = ch < 4;
    const int c = in ? ch : ch - 4;
    p.Channel(in ? GroupParams::kInputEqBypass : GroupParams::kOutputEqBypass, c) = 0;
    for (int b = 0; b < (in ? 13 : 4); ++b) {
      const int n = ChannelFirstBand[U(ch)] + b;
      const int freq = 40 * (1 + n % 13) * (1 + n % 5);
      p.Band(in ? GroupParams::kInputBandType : GroupParams::kOutputBandType, c, b) = static_cast<std::uint8_t>(n % 17);
      p.Band(in ? GroupParams::kInputBandFreqHi : GroupParams::kOutputBandFreqHi, c, b) = static_cast<std::uint8_t>(freq >> 8);
      p.Band(in ? GroupParams::kInputBandFreqLo : GroupParams::kOutputBandFreqLo, c, b) = static_cast<std::uint8_t>(freq & 255);
      p.Band(in ? GroupParams::kInputBandGain : GroupParams::kOutputBandGain, c, b) = static_cast<std::uint8_t>(6 + n % 49);
      p.Band(in ? GroupParams::kInputBandQ : GroupParams::kOutputBandQ, c, b) = static_cast<std::uint8_t>(n % 40);
    }
  }
}

// A tuned input A (low shelf, two bells, a high shelf) and output 2 (high pass, a bell, an all pass, a low
// pass); every other band flat.
void ShapeForScreenshots(GroupParams& p) {
  struct Band {
    int ch, band, type, freq, gainCode, qCode;
  };
  const Band bands[] = {{0, 0, 4, 120, 40, 0},  {0, 1, 0, 400, 20, 30}, {0, 2, 0, 2500, 42, 16},
                        {0, 3, 2, 9000, 36, 0}, {5, 0, 11, 60, 30, 0},  {5, 1, 0, 1200, 46, 20},
                        {5, 2, 16, 300, 30, 6}, {5, 3, 9, 14000, 30, 14}};
  for (int ch = 0; ch < 8; ++ch) {
    for (int b = 0; b < (ch < 4 ? 13 : 4); ++b) {
      p.Band(ch < 4 ? GroupParams::kInputBandGain : GroupParams::kOutputBandGain, ch % 4, b) = 30;
      p.Band(ch < 4 ? GroupParams::kInputBandType : GroupParams::kOutputBandType, ch % 4, b) = 0;
    }
  }
  for (const Band& b : bands) {
    const bool in = b.ch < 4;
    const int c = b.ch % 4;
    p.Band(in ? GroupParams::kInputBandType : GroupParams::kOutputBandType, c, b.band) = static_cast<std::uint8_t>(b.type);
    p.Band(in ? GroupParams::kInputBandFreqHi : GroupParams::kOutputBandFreqHi, c, b.band) = static_cast<std::uint8_t>(b.freq >> 8);
    p.Band(in ? GroupParams::kInputBandFreqLo : GroupParams::kOutputBandFreqLo, c, b.band) = static_cast<std::uint8_t>(b.freq & 255);
    p.Band(in ? GroupParams::kInputBandGain : GroupParams::kOutputBandGain, c, b.band) = static_cast<std::uint8_t>(b.gainCode);
    p.Band(in ? GroupParams::kInputBandQ : GroupParams::kOutputBandQ, c, b.band) = static_cast<std::uint8_t>(b.qCode);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : bench::Sized(30, 3);
  bench::GraphRig rig(argc, argv, TALVEX_SOURCE_DIR);
  App& app = rig.app;
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("talvex-group-curves-" + std::to_string(::getpid()));
  std::filesystem::create_directories(base);
  app.shell.AppPath = base.string();
  constexpr int kGroup = 3;
  app.groups.Groups[kGroup].InUse = kTrue;
  ShapeGroup(app.groups.Groups[kGroup].Params);
  app.groupEditor.GroupEditorGroup = kGroup;

  GroupEditorControls editor(rig.FormServices());
  app.views.GroupEditor = &editor;
  rig.renderer.Attach(editor);
  editor.Show();
  QWidget* graphWidget = rig.renderer.WidgetOf(editor.Picture1[0]);
  ModGroupGraph graph(app);
  graph.ComputeGroupAllBandCurves(kGroup);
  // Computed in this run, as the editor's opening marks them: a cache save keeps the mark only when the file
  // is written whole, and a load only when it reads back whole.
  app.groups.GroupCurvesComputed[kGroup] = kTrue;

  if (argc > 2 && std::strcmp(argv[1], "--screenshots") == 0) {
    ShapeForScreenshots(app.groups.Groups[kGroup].Params);
    graph.ComputeGroupAllBandCurves(kGroup);
    QWidget* frame = rig.renderer.WidgetOf(editor.Frame10[0]);
    for (int ch : {0, 5}) {
      for (int view : {0, 1}) {
        app.groupEditor.GroupGraphViewMode = static_cast<std::int16_t>(view);
        graph.PlotFilterGrp(ch);
        const QString path = QString::fromLocal8Bit(argv[2]) + QString("/group_graph_ch%1_%2.png").arg(ch).arg(view ? "phase" : "magnitude");
        frame->grab().save(path, "PNG");
        std::printf("%s\n", path.toLocal8Bit().constData());
      }
    }
    app.views.GroupEditor = nullptr;
    rig.renderer.Detach(editor);
    std::filesystem::remove_all(base);
    return 0;
  }

  bool cacheWhole = true;  // every load found the curves the save before wrote
  std::vector<bench::Figure> figures = {
      {"one band sweep (6827 points)", [&] { graph.ComputeGroupBandCurve(kGroup, 1, 4); }, 20, {}},
      {"68 band sweeps and 8 totals", [&] {
         graph.ComputeGroupAllBandCurves(kGroup);
         for (int ch = 0; ch < 8; ++ch) graph.GraficaDelayLinkGrp(ChannelFirstBand[U(ch)]);
       }, 2, {}},
      {"full redraw painted (input, 13 bands)", [&] {
         graph.PlotFilterGrp(1);
         if (graphWidget) graphWidget->grab();
       }, 3, {}},
      {"cache save plus load (8.3 MB)", [&] {
         graph.SaveGroupCurveCache(kGroup);
         graph.LoadGroupCurveCache(kGroup);
         cacheWhole = cacheWhole && app.groups.GroupCurvesComputed[kGroup] == kTrue;
       }, 2, {}},
  };
  bench::RunInterleaved(figures, rounds);
  std::printf("%d rounds, the subjects interleaved; median ms (10..90 %%), ratio to one band sweep\n", rounds);
  bench::PrintFigures(figures);
  const struct {
    std::size_t figure;
    double goalMs;
  } goals[] = {{1, 20}, {2, 4}, {3, 30}};
  for (const auto& g : goals) {
    const double median = bench::Percentile(figures[g.figure].ms, 0.5);
    std::printf("goal %-36s < %5.1f ms: %8.3f ms  %s\n", figures[g.figure].name, g.goalMs, median,
                median < g.goalMs ? "met" : "NOT MET");
  }
  app.views.GroupEditor = nullptr;
  rig.renderer.Detach(editor);
  std::filesystem::remove_all(base);
  return bench::Check(cacheWhole, "every cache load found the curves saved") ? 0 : 1;
}
