// Connecting one device in each mode of the connect dialog against an in-process emulated device over
// loopback TCP: "Read current settings from Device" and "Load current settings to Device". Prints the
// transactions and bytes of each, the time, the ratio to the same number of bare 13-byte round trips on
// the same connection measured in the same run, and what the same bytes need at 57600 baud over USB.
// Usage: connect [runs]   (default 10)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/app.h"
#include "devices/frm_connect.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/device_memory.h"
#include "link/frames.h"
#include "link/link_components.h"
#include "link/rxtx.h"
#include "platform/tcp_link.h"
#include "ui/headless.h"

namespace {

constexpr int kDev = 1;

struct Figures {
  double ms = 0;
  int transactions = 0;
  long bytes = 0;
  int failures = 0;
};

// Request plus reply bytes of every frame the device received.
long TrafficBytes(const emu::Device& device) {
  long bytes = 0;
  for (const emu::LoggedFrame& f : device.FrameLog()) {
    const long reply = f.command == 0x1F ? f.bytes[8] + 5 : 13;
    bytes += static_cast<long>(f.bytes.size()) + reply;
  }
  return bytes;
}

Figures Connect(App& app, emu::Device& device, bool read, int runs) {
  Figures out;
  for (int r = 0; r < runs; ++r) {
    app.list.DeviceList[kDev].Connected = kFalse;
    device.ClearLog();
    FrmConnect dialog(app);
    dialog.Load();
    dialog.OptionModeConnect[read ? 1 : 0].SetValue(true);
    const auto start = std::chrono::steady_clock::now();
    if (dialog.SendConnectDevice(kDev) != kTrue) ++out.failures;
    out.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    out.transactions = static_cast<int>(device.FrameLog().size());
    out.bytes = TrafficBytes(device);
  }
  out.ms /= runs;
  return out;
}

// `count` identify exchanges on the open slot: the bare cost of a 13-byte request and reply.
double BareRoundTripsMs(App& app, int count) {
  const std::vector<std::uint8_t> frame = BuildIdentifyFrame();
  std::vector<std::uint8_t> reply(13);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    app.TcpLink->Send(kDev, frame);
    app.TcpLink->Receive(kDev, reply, 1000);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Print(const char* mode, const Figures& f, double bareMs, int runs) {
  std::printf("%s\n", mode);
  std::printf("  runs:                      %d (%d failed)\n", runs, f.failures);
  std::printf("  transactions:              %d\n", f.transactions);
  std::printf("  bytes (requests, replies): %ld\n", f.bytes);
  std::printf("  time per connect:          %8.2f ms\n", f.ms);
  std::printf("  same number of bare trips: %8.2f ms\n", bareMs);
  std::printf("  ratio connect / bare:      %8.2f\n", bareMs > 0 ? f.ms / bareMs : 0.0);
  std::printf("  same bytes at 57600 baud:  %8.2f ms (10 bits a byte, the limit over USB)\n",
              f.bytes * 10.0 / 57600.0 * 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  emu::Device device({1, 0});
  emu::TcpServer server(device, "127.0.0.1", 0);
  if (!server.Start()) {
    std::fprintf(stderr, "cannot start the emulated device\n");
    return 1;
  }
  ui::HeadlessServices services;
  App app(services.Services());
  TcpLinkOptions options;
  options.portOverride = server.Port();
  CreateLinkComponents(app, options);
  DeviceListEntry& entry = app.list.DeviceList[kDev];
  entry.Address = "127.0.0.1";
  entry.LinkKind = kLinkTcp;
  entry.Listed = kTrue;
  DeviceMemory(app).LoadDefaultImage(kDev);
  if (app.TcpLink->Connect(kDev, entry.Address, kDeviceTcpPort, 200) != 0) {
    std::fprintf(stderr, "cannot connect\n");
    return 1;
  }

  const Figures read = Connect(app, device, true, runs);
  const double readBare = BareRoundTripsMs(app, read.transactions);
  const Figures load = Connect(app, device, false, runs);
  const double loadBare = BareRoundTripsMs(app, load.transactions);
  Print("Read current settings from Device", read, readBare, runs);
  Print("Load current settings to Device", load, loadBare, runs);
  return read.failures + load.failures == 0 ? 0 : 1;
}
