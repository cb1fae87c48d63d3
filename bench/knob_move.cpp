// One gain-knob step end to end: a key on the focused knob's value holder runs the strip's handler, the
// gain sender and the link routine, and the frame goes to an in-process emulated device over loopback TCP
// and its reply comes back. Beside it, a bare 13-byte round trip over a plain loopback socket pair. The two
// take turns round by round; the figure is the median of the per-round ratios, with their spread.
// Usage: knob_move [steps per round] [rounds]   (defaults 2000 and 15)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/link_components.h"
#include "loopback_echo.h"
#include "ui/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDev = 1;

struct KnobBench {
  explicit KnobBench(int port) : app(services.Services()) {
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
    editor.Show();
    app.link.SendSuspended = kFalse;
    app.list.DeviceList[kDev].Connected = kTrue;
    editor.Slider1[5].SetValue(120);
    editor.Slider1[5].UserFocus();
  }
  // n steps of output 2's gain knob, alternating down and up so the value stays inside its range.
  double Run(int n) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) editor.Slider1[5].UserKeyDown(i % 2 == 0 ? ui::vbKeyDown : ui::vbKeyUp);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / n;
  }
  ui::HeadlessServices services;
  App app;
  FrmDeviceEditor editor{app};
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
  emu::Device device({1, 0});
  emu::TcpServer server(device, "127.0.0.1", 0);
  if (!server.Start()) return 1;
  device.SetLogLimit(64);
  KnobBench bench(server.Port());
  bench::LoopbackEchoMicros(200);  // warm-up
  bench.Run(200);

  std::vector<double> ratios, knob, bare;
  for (int r = 0; r < rounds; ++r) {
    const double b = bench::LoopbackEchoMicros(n);
    const double k = bench.Run(n);
    bare.push_back(b);
    knob.push_back(k);
    ratios.push_back(k / b);
  }
  const int sent = device.CountOf(0x07);
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  const double q1 = sorted[sorted.size() / 4], q3 = sorted[(3 * sorted.size()) / 4];
  std::printf("knob steps: %d per round, %d rounds, interleaved with the bare round trips\n", n, rounds);
  std::printf("bare 13-byte round trip:      %8.2f us (median)\n", median(bare));
  std::printf("gain-knob step end to end:    %8.2f us (median)\n", median(knob));
  std::printf("ratio knob step / bare:       %8.3f median, quartiles %.3f .. %.3f, range %.3f .. %.3f "
              "(goal: at most 1.20)\n",
              median(ratios), q1, q3, sorted.front(), sorted.back());
  std::printf("gain frames the device received: %d (expected %d)\n", sent, 200 + n * rounds);
  return sent == 200 + n * rounds ? 0 : 1;
}
