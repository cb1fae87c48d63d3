// Group editor curve figures: all 68 band sweeps and the 8 channel totals of a group over the whole grid
// (a group opened for the first time in a run), one full redraw of an input channel's graph painted into an
// offscreen window (a tab change), and the save plus load of the group curve cache (a group switch). Each
// round runs every subject in turn, after the reference, one band sweep; printed are the medians with the
// 10..90 % spread over the rounds, the ratio to the reference, and each figure against its goal. Then the
// group editor opened on a group of 10 in-process emulated members over loopback TCP, as a group window's
// title double click does it (the window made, painted and set up: the master gain sent to every member,
// the cache read, output 1's page built and input A's shown), and closed again (the cache written); each
// round times the opening and then replays the very frames the members received as bare exchanges on the
// same connections, and the opening's own time beyond its round trips is set against its goal.
// Usage: group_curves [ROUNDS]   (default 30); runs on Qt's offscreen platform unless QT_QPA_PLATFORM is set.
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
#include "emulated_rig.h"
#include "graph_rig.h"
#include "group_engine/group_graph.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"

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


constexpr int kEditorMembers = 10;

// The group editor opened on a group of emulated members and closed, round by round against the bare
// replay of the frames the opening sent. Returns false when the members cannot be started or the editor
// does not open.
bool EditorOpenFigures(bench::GraphRig& rig, const std::filesystem::path& base, int rounds) {
  bench::EmulatedRig members(rig.renderer);
  if (!members.Start(kEditorMembers)) {
    bench::CannotStart(kEditorMembers);
    return false;
  }
  App& app = members.app;
  app.shell.AppPath = base.string();
  app.shell.GraphFrequencies = rig.app.shell.GraphFrequencies;
  app.shell.GraphPointLast = rig.app.shell.GraphPointLast;
  GroupRecord& group = app.groups.Groups[0];
  group.InUse = kTrue;
  group.Name = "Stage";
  ShapeGroup(group.Params);
  group.Params.MasterGain() = 100;
  for (int dev = 1; dev <= kEditorMembers; ++dev) {
    group.Member[U(dev)] = kTrue;
    app.devices.DeviceHeaders[U(dev)] = {};
  }
  group.MemberCount = kEditorMembers;
  GroupEditorWindow window(app, [&rig](ui::Form& form) { rig.renderer.Attach(form); });
  const auto open = [&] {
    const auto start = bench::Clock::now();
    OpenGroupEditor(app, 0);
    QApplication::processEvents();  // painted, as the user sees it
    return bench::MsSince(start);
  };
  const auto close = [&] {
    CloseGroupEditorIfOpen(app);
    members.services.events.RunPending();
    QApplication::processEvents();
  };

  members.ClearLogs();
  int transactions = 0;
  const double firstMs = open();
  const double firstBare = members.Bare(kEditorMembers, transactions);
  close();
  bench::AgainstBare series;
  std::vector<double> own;
  for (int r = 0; r < rounds; ++r) {
    members.ClearLogs();
    const double ms = open();
    if (window.Window() == nullptr || !window.Window()->Loaded()) {
      std::fprintf(stderr, "the group editor did not open\n");
      return false;
    }
    const double bare = members.Bare(kEditorMembers, transactions);
    close();
    series.Add(ms, bare);
    own.push_back(ms - bare);
  }
  std::printf("Group editor opened on %d members (%d transactions each opening)\n", kEditorMembers, transactions);
  std::printf("  first opening of the run, curves computed: %.2f ms, its round trips %.2f ms\n", firstMs, firstBare);
  if (transactions > 0) series.Print("opening");
  const double median = bench::Median(own);
  std::printf("goal %-36s < %5.1f ms: %8.3f ms (%.3f .. %.3f)  %s\n", "opening beyond its round trips", 50.0,
              median, bench::Quantile(own, 0.1), bench::Quantile(own, 0.9), median < 50.0 ? "met" : "NOT MET");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
  const bool opened = EditorOpenFigures(rig, base, std::max(3, rounds / 2));
  app.views.GroupEditor = nullptr;
  rig.renderer.Detach(editor);
  std::filesystem::remove_all(base);
  return opened ? 0 : 1;
}
