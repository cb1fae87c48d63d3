// Opening the device editor on a listed device and switching it to a second one, the way the device
// list's double click does it, with 100 devices listed (two of them in-process emulated devices on
// loopback TCP, the others off-line), and the curve cache's save plus load of one device that a switch
// does. Beside it, as reference, a bare 13-byte round trip over a plain loopback socket pair. They take
// turns round by round; the figures are the medians with their spread, and the resident memory at the end.
// Usage: editor_open [rounds] [round trips per round]   (defaults 25 and 200)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/app.h"
#include "curves/mod_graph.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "editor/frm_device_editor.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/link_components.h"
#include "loopback_echo.h"
#include "ui/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFirst = 1;
constexpr int kSecond = 2;
constexpr int kListed = 100;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

struct Spread {
  double median, low, high;
};
Spread Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[v.size() / 10], v[(9 * v.size()) / 10]};
}

struct EmulatedDevice {
  EmulatedDevice(std::uint8_t id, const std::string& address) : device({id, 0}), server(device, address, 0) {}
  emu::Device device;
  emu::TcpServer server;
};

struct EditorBench {
  EditorBench(EmulatedDevice& a, EmulatedDevice& b, const std::string& base) : app(services.Services()) {
    app.shell.AppPath = base;
    TcpLinkOptions options;
    options.portByAddress[a.server.Address()] = a.server.Port();
    options.portByAddress[b.server.Address()] = b.server.Port();
    CreateLinkComponents(app, options);
    list.Show();
    for (int dev = 1; dev <= kListed; ++dev) {
      DeviceListEntry& entry = app.list.DeviceList[static_cast<std::size_t>(dev)];
      entry.Listed = kTrue;
      entry.LinkKind = kLinkTcp;
      entry.Address = "10.0.0." + std::to_string(dev);
      app.list.DisplayNames[static_cast<std::size_t>(dev)] = "Amp " + std::to_string(dev);
    }
    Connect(kFirst, a);
    Connect(kSecond, b);
    for (int dev = 1; dev <= kListed; ++dev) ModIdList(app).ShowDeviceRow(static_cast<std::int16_t>(dev));
  }
  void Connect(int dev, EmulatedDevice& d) {
    DeviceListEntry& entry = app.list.DeviceList[static_cast<std::size_t>(dev)];
    entry.Address = d.server.Address();
    app.link.DeviceIds[static_cast<std::size_t>(dev)] = d.device.GetIdentity().id;
    entry.Connected = app.TcpLink->Connect(dev, entry.Address, 1001, 200) == 0 ? kTrue : kFalse;
  }
  struct Times {
    double open, to, cache;
  };
  // One opening, one switch, the curve cache of the device switched to saved and loaded again, and the
  // close; the three times in ms.
  Times Round() {
    auto start = Clock::now();
    list.LabelDev[kFirst].UserDblClick();
    const double open = MsSince(start);
    start = Clock::now();
    list.LabelDev[kSecond].UserDblClick();
    const double to = MsSince(start);
    start = Clock::now();
    ModGraph(app).SaveCurveCache(kSecond);
    ModGraph(app).LoadCurveCache(kSecond);
    const double cache = MsSince(start);
    editor.UserClose();
    return {open, to, cache};
  }
  ui::HeadlessServices services;
  App app;
  FrmIdList list{app};
  FrmDeviceEditor editor{app};
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 25;
  const int trips = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  char pattern[] = "/tmp/editor_open_XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string base = pattern;
  std::filesystem::create_directories(base + "/tmp");

  EmulatedDevice a(1, "127.0.0.2"), b(2, "127.0.0.3");
  if (!a.server.Start() || !b.server.Start()) return 1;
  int status = 0;
  {
    EditorBench bench(a, b, base);
    if (bench.app.list.DeviceList[kFirst].Connected != kTrue || bench.app.list.DeviceList[kSecond].Connected != kTrue) {
      std::fprintf(stderr, "editor_open: cannot reach the emulated devices\n");
      return 1;
    }
    bench.Round();  // warm-up
    bench::LoopbackEchoMicros(trips);
    a.device.ClearLog();
    b.device.ClearLog();

    std::vector<double> open, to, cache, bare, openRatio, toRatio;
    for (int r = 0; r < rounds; ++r) {
      const double rt = bench::LoopbackEchoMicros(trips) / 1000.0;
      const auto t = bench.Round();
      bare.push_back(rt);
      open.push_back(t.open);
      to.push_back(t.to);
      cache.push_back(t.cache);
      openRatio.push_back(t.open / rt);
      toRatio.push_back(t.to / rt);
    }
    const Spread so = Of(open), ss = Of(to), sc = Of(cache), sb = Of(bare), ro = Of(openRatio), rs = Of(toRatio);
    const double rss = ResidentMb();
    std::printf("editor open and switch: %d rounds, %d devices listed, interleaved with %d bare round trips a round\n",
                rounds, kListed, trips);
    std::printf("bare 13-byte round trip:   %8.4f ms (median), p10 .. p90 %.4f .. %.4f\n", sb.median, sb.low, sb.high);
    std::printf("open and set up:           %8.2f ms (median), p10 .. p90 %.2f .. %.2f (goal: under 50 ms)\n",
                so.median, so.low, so.high);
    std::printf("switch to a second device: %8.2f ms (median), p10 .. p90 %.2f .. %.2f (goal: under 10 ms)\n",
                ss.median, ss.low, ss.high);
    std::printf("curve cache save and load: %8.2f ms (median), p10 .. p90 %.2f .. %.2f (goal: under 5 ms)\n", sc.median,
                sc.low, sc.high);
    std::printf("ratio open / round trip:   %8.1f median, p10 .. p90 %.1f .. %.1f\n", ro.median, ro.low, ro.high);
    std::printf("ratio switch / round trip: %8.1f median, p10 .. p90 %.1f .. %.1f\n", rs.median, rs.low, rs.high);
    std::printf("resident memory:           %8.1f MB (goal: under 200 MB)\n", rss);
    // The set-up sends nothing: neither device saw a frame.
    const std::size_t frames = a.device.FrameLog().size() + b.device.FrameLog().size();
    std::printf("frames the devices received during the rounds: %zu (expected 0)\n", frames);
    status = frames == 0 ? 0 : 1;
  }
  std::filesystem::remove_all(base);
  return status;
}
