// Round-trip cost of one link transaction (frame, send, reply, copy) against an in-process emulated
// device over loopback TCP, next to a bare 13-byte echo over a plain loopback socket pair.
// Usage: link_roundtrip [N]   (default 5000 per round; 100 in the small mode, in 2 rounds)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "command_set_check.h"
#include "common/app.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/link_components.h"
#include "link/rxtx.h"
#include "loopback_echo.h"
#include "small_run.h"
#include "ui/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosPer(Clock::duration d, int n) { return std::chrono::duration<double, std::micro>(d).count() / n; }

using bench::EchoPeer;

// The App's sender and TCP component over a connection to `port` on 127.0.0.1.
struct LinkClient {
  explicit LinkClient(int port) : app(services.Services()) {
    TcpLinkOptions options;
    options.portOverride = port;
    CreateLinkComponents(app, options);
    DeviceListEntry& entry = app.list.DeviceList[1];
    entry.Address = "127.0.0.1";
    entry.LinkKind = kLinkTcp;
    entry.Connected = kTrue;
    // The emulated device's id (1), as its identify reply gives it: its replies echo it. The echo peer
    // sends the frame back, id and all.
    app.link.DeviceIds[1] = 1;
    app.TcpLink->Connect(1, entry.Address, 1001, 200);
  }
  double Run(int n, int& failures) {
    ModRxTx rxtx(app);
    failures = 0;
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      if (rxtx.SendCommand(1, CmdGetStatus) != 0) ++failures;
    }
    return MicrosPer(Clock::now() - start, n);
  }
  ui::HeadlessServices services;
  App app;
};

// N status requests through the sender to the bare echo peer: the link's own share.
double LinkToEcho(int n, int& failures) {
  EchoPeer peer(n);
  LinkClient client(ntohs(peer.sa.sin_port));
  return client.Run(n, failures);
}

// N status requests through the sender to the emulated device.
double LinkTransactions(int n, int& failures) {
  emu::Device device({1, 0});
  const bench::RefusedFramesEndTheRun refused(device);
  emu::TcpServer server(device, "127.0.0.1", 0);
  if (!server.Start()) return -1;
  LinkClient client(server.Port());
  return client.Run(n, failures);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::Sized(5000, 100);
  const int kRounds = bench::Sized(5, 2);
  bench::LoopbackEchoMicros(bench::Sized(200, 20));  // warm-up
  // The three runs take turns, and each figure is the best of its rounds, so that a busy machine slows
  // them alike instead of skewing the ratio.
  double bare = 1e300, link = 1e300, linkEcho = 1e300;
  int failures = 0, echoFailures = 0;
  for (int round = 0; round < kRounds; ++round) {
    int f = 0, ef = 0;
    bare = std::min(bare, bench::LoopbackEchoMicros(n));
    link = std::min(link, LinkTransactions(n, f));
    linkEcho = std::min(linkEcho, LinkToEcho(n, ef));
    failures += f;
    echoFailures += ef;
  }
  std::printf("transactions: %d per round, best of %d rounds\n", n, kRounds);
  std::printf("bare 13-byte echo:            %8.2f us per round trip\n", bare);
  std::printf("link to the emulated device:  %8.2f us per transaction (%d failed)\n", link, failures);
  std::printf("link to the bare echo peer:   %8.2f us per transaction (%d failed)\n", linkEcho, echoFailures);
  std::printf("ratio link+emulator / bare:   %8.3f (goal: at most 1.20)\n", link / bare);
  std::printf("ratio link alone / bare:      %8.3f\n", linkEcho / bare);
  const bool ok = bench::Check(link > 0, "the emulated device served") &&
                  bench::Check(failures == 0, "every transaction with the emulated device was answered") &&
                  bench::Check(echoFailures == 0, "every transaction with the echo peer was answered");
  return ok ? 0 : 1;
}
