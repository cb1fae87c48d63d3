// One band-marker move end to end on the editor's response graph: the press, one move and the release on
// input A's marker 1 run the editor's handlers, the band sender and the link routine; the frame goes to an
// in-process emulated device over loopback TCP and its reply comes back; the band and the channel total
// are recomputed and the graph is painted into an offscreen window after the move and after the release.
//
// The wire part is the band sender the release runs, on-line minus with the device off-line (nothing
// sent), timed on its own so that the painting's noise stays out of it; it is compared with a bare 13-byte
// round trip over a plain loopback socket pair. All subjects take turns round by round; printed are the
// medians, the median of the per-round ratios and their spread.
// Usage: eq_drag [moves per round] [rounds]   (defaults 40 and 15); runs on Qt's offscreen platform.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "common/app.h"
#include "common/frequency_grid.h"
#include "editor/frm_device_editor.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "engine/engine_eq.h"
#include "link/link_components.h"
#include "loopback_echo.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "ui/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDev = 1;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

ui::Services WithRenderer(ui::HeadlessServices& headless, qtview::Renderer& renderer) {
  ui::Services s = headless.Services();
  s.forms = &renderer;
  return s;
}

struct DragBench {
  DragBench(int port, qtview::Renderer& r) : renderer(r), app(WithRenderer(services, r)) {
    const FrequencyGrid grid = ReadFrequencyGrid(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini");
    if (grid.error != GridError::None) {
      std::fprintf(stderr, "cannot read the frequency grid\n");
      std::exit(1);
    }
    app.shell.GraphFrequencies = grid.frequencies;
    app.shell.GraphPointLast = static_cast<std::int16_t>(grid.lastPoint);
    TcpLinkOptions options;
    options.portOverride = port;
    CreateLinkComponents(app, options);
    DeviceListEntry& entry = app.list.DeviceList[kDev];
    entry.Listed = kTrue;
    entry.Address = "127.0.0.1";
    entry.LinkKind = kLinkTcp;
    entry.Connected = kTrue;
    app.TcpLink->Connect(kDev, entry.Address, 1001, 200);
    app.shell.EditorDevice = kDev;
    renderer.Attach(editor);
    editor.Show();
    app.link.SendSuspended = kFalse;
    app.list.DeviceList[kDev].Connected = kTrue;
    editor.ImgNameTab[0].UserClick();
    // Thirteen bells spread over the range, the dragged one at 1 kHz.
    for (int i = 0; i < 13; ++i) {
      editor.TxtEqFreq[i].SetText(std::to_string(i == 0 ? 1000 : 40 * (i + 1) * (1 + i % 4)));
      editor.Slider2[i].SetValue(20 + i);
      ModEq(app).SendEqBand(i);
    }
    editor.LblShowCursor.UserClick();
    graph = renderer.WidgetOf(editor.Picture1[0]);
  }
  ~DragBench() { renderer.Detach(editor); }

  void Paint() {
    if (graph) graph->grab();
  }
  // n marker moves, each a press, one move (300 twips sideways, 60 up or down) and the release, the graph
  // painted after the move and after the release; microseconds per move.
  double Run(int n, bool online) {
    app.list.DeviceList[kDev].Connected = online ? kTrue : kFalse;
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
    app.list.DeviceList[kDev].Connected = kTrue;
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n;
  }

  // n band sends of marker 1's band; microseconds per send.
  double Send(int n, bool online) {
    app.list.DeviceList[kDev].Connected = online ? kTrue : kFalse;
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) ModEq(app).SendEqBand(0);
    app.list.DeviceList[kDev].Connected = kTrue;
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n;
  }

  qtview::Renderer& renderer;
  ui::HeadlessServices services;
  App app;
  FrmDeviceEditor editor{app};
  QWidget* graph = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  emu::Device device({1, 0});
  emu::TcpServer server(device, "127.0.0.1", 0);
  if (!server.Start()) return 1;
  device.SetLogLimit(64);
  DragBench bench(server.Port(), renderer);
  bench::LoopbackEchoMicros(200);  // warm-up
  bench.Run(10, true);
  bench.Run(10, false);
  device.ClearLog();

  constexpr int kSends = 200;
  std::vector<double> bare, online, offline, wire, ratios;
  for (int r = 0; r < rounds; ++r) {
    const double b = bench::LoopbackEchoMicros(kSends);
    const double on = bench.Run(n, true);
    const double off = bench.Run(n, false);
    const double sendOn = bench.Send(kSends, true);
    const double sendOff = bench.Send(kSends, false);
    bare.push_back(b);
    online.push_back(on);
    offline.push_back(off);
    wire.push_back(sendOn - sendOff);
    ratios.push_back((sendOn - sendOff) / b);
  }
  const int sent = device.CountOf(0x0C);
  const int expected = (n + kSends) * rounds;
  std::printf("marker moves: %d per round, %d rounds, interleaved with the bare round trips\n", n, rounds);
  std::printf("marker move end to end (on-line):   %8.1f us median, 10..90 %% %.1f .. %.1f (goal: under 5000)\n",
              Median(online), Percentile(online, 0.1), Percentile(online, 0.9));
  std::printf("the same with nothing sent:         %8.1f us median\n", Median(offline));
  std::printf("wire part of the band sender:       %8.1f us median (on-line minus nothing sent)\n", Median(wire));
  std::printf("bare 13-byte round trip:            %8.1f us median\n", Median(bare));
  std::printf("ratio wire part / bare:             %8.3f median, 10..90 %% %.3f .. %.3f, range %.3f .. %.3f "
              "(goal: at most 1.20)\n",
              Median(ratios), Percentile(ratios, 0.1), Percentile(ratios, 0.9),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  std::printf("band frames the device received: %d (expected %d)\n", sent, expected);
  return sent == expected ? 0 : 1;
}
