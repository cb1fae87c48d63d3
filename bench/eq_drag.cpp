// One band-marker move end to end on the editor's response graph: the press, one move and the release on
// input A's marker 1. The move runs the editor's handler, the band sender and the link routine; the frame
// goes to an in-process emulated device over loopback TCP and its reply comes back; the band and the
// channel total are recomputed and drawn. The release sends nothing more. The graph is painted into an
// offscreen window after the move and after the release.
//
// The wire part is the band sender on-line minus the same sender with the device off-line (nothing sent),
// compared with a bare 13-byte round trip over a plain loopback connection. The three take turns call by
// call, so the machine's noise falls on them alike; the marker moves take turns with them round by round.
// Printed are the medians, the median of the per-round ratios and their spread. The marker is reached as
// the user reaches it: the device woken from standby and input A's tab clicked.
// Usage: eq_drag [moves per round] [rounds]   (defaults 40 and 15; 4 and 3 in the small mode); runs on Qt's
// offscreen platform.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "interleaved_rounds.h"
#include "common/frequency_grid.h"
#include "editor_rig.h"
#include "engine/engine_eq.h"
#include "loopback_echo.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "small_run.h"

namespace {

using bench::Clock;

double Micros(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct DragBench : bench::EditorRig {
  explicit DragBench(qtview::Renderer& r) : EditorRig(r), renderer(r) {}
  ~DragBench() { renderer.Detach(editor); }

  bool Open() {
    const FrequencyGrid grid = ReadFrequencyGrid(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini");
    if (grid.error != GridError::None) {
      std::fprintf(stderr, "cannot read the frequency grid\n");
      return false;
    }
    app.shell.GraphFrequencies = grid.frequencies;
    app.shell.GraphPointLast = static_cast<std::int16_t>(grid.lastPoint);
    if (!EditorRig::Open([this] { renderer.Attach(editor); })) {
      std::fprintf(stderr, "cannot start the emulated device (loopback address 127.0.0.2)\n");
      return false;
    }
    if (!ShowPage(0)) return false;
    // Thirteen bells spread over the range, the dragged one at 1 kHz.
    for (int i = 0; i < 13; ++i) {
      editor.TxtEqFreq[i].SetText(std::to_string(i == 0 ? 1000 : 40 * (i + 1) * (1 + i % 4)));
      editor.Slider2[i].SetValue(20 + i);
      ModEq(app).SendEqBand(i);
    }
    editor.LblShowCursor.UserClick();
    graph = renderer.WidgetOf(editor.Picture1[0]);
    return bench::Check(graph != nullptr, "the graph is drawn") &&
           bench::Check(editor.Label5[0].Visible(), "the markers are shown");
  }

  void Paint() { graph->grab(); }
  // n marker moves, each a press, one move (300 twips sideways, 60 up or down) and the release, the graph
  // painted after the move and after the release; microseconds per move.
  double Run(int n, bool online) {
    app.list.DeviceList[1].Connected = online ? kTrue : kFalse;
    ui::Label& marker = editor.Label5[0];
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(marker.FormLeft() + 60), y = static_cast<float>(marker.FormTop() + 60);
      const float dx = i % 2 == 0 ? 300.0f : -300.0f, dy = i % 2 == 0 ? -60.0f : 60.0f;
      editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
      editor.UserMouseMoveAt(ui::vbLeftButton, 0, x + dx, y + dy);
      Paint();
      editor.UserMouseUpAt(ui::vbLeftButton, 0, x + dx, y + dy);
      Paint();
    }
    app.list.DeviceList[1].Connected = kTrue;
    return Micros(start) / n;
  }

  // Microseconds of one send of marker 1's band.
  double Send(bool online) {
    app.list.DeviceList[1].Connected = online ? kTrue : kFalse;
    const auto start = Clock::now();
    ModEq(app).SendEqBand(0);
    const double us = Micros(start);
    app.list.DeviceList[1].Connected = kTrue;
    return us;
  }

  qtview::Renderer& renderer;
  QWidget* graph = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::Sized(40, 4);
  const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : bench::Sized(15, 3);
  const int warmUp = bench::Sized(10, 2);
  bench::HeadlessByDefault();
  QApplication qt(argc, argv);
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  DragBench bench(renderer);
  if (!bench.Open()) return 1;
  emu::Device& device = bench.Device();
  device.SetLogLimit(64);
  bench::EchoConnection echo;
  bench.Run(warmUp, true);
  bench.Run(warmUp, false);
  for (int i = 0; i < bench::Sized(50, 5); ++i) {
    echo.RoundTripMicros();
    bench.Send(true);
    bench.Send(false);
  }
  device.ClearLog();

  const int kSends = bench::Sized(200, 10);
  std::vector<double> bare, online, offline, wire, ratios;
  for (int r = 0; r < rounds; ++r) {
    online.push_back(bench.Run(n, true));
    offline.push_back(bench.Run(n, false));
    double b = 0, on = 0, off = 0;
    for (int i = 0; i < kSends; ++i) {
      b += echo.RoundTripMicros();
      on += bench.Send(true);
      off += bench.Send(false);
    }
    bare.push_back(b / kSends);
    wire.push_back((on - off) / kSends);
    ratios.push_back((on - off) / b);
  }
  const int sent = device.CountOf(0x0C);
  const int expected = (n + kSends) * rounds;
  const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("marker moves: %d per round, %d rounds; band sends: %d per round, call by call with the bare "
              "round trips\n",
              n, rounds, kSends);
  std::printf("marker move end to end (on-line):   %8.1f us median, 10..90 %% %.1f .. %.1f (goal: under 5000 at "
              "p90 -> %s)\n",
              bench::Median(online), bench::Quantile(online, 0.1), bench::Quantile(online, 0.9),
              bench::Quantile(online, 0.9) < 5000 ? "met" : "not met");
  std::printf("the same with nothing sent:         %8.1f us median\n", bench::Median(offline));
  std::printf("wire part of the band sender:       %8.1f us median (on-line minus nothing sent)\n",
              bench::Median(wire));
  std::printf("bare 13-byte round trip:            %8.1f us median\n", bench::Median(bare));
  std::printf("ratio wire part / bare:             %8.3f median, 10..90 %% %.3f .. %.3f, range %.3f .. %.3f "
              "(goal: at most 1.20)\n",
              bench::Median(ratios), bench::Quantile(ratios, 0.1), bench::Quantile(ratios, 0.9), *lowest, *highest);
  std::printf("band frames the device received: %d (expected %d)\n", sent, expected);
  return bench::Check(sent == expected, "every move and send reached the device") ? 0 : 1;
}
