// A full read of one device, as connecting with "Read current settings from Device" does it: the program
// block with the taps of four external-FIR outputs, then the header and the 50 program names, from an
// in-process emulated device over loopback TCP. Prints the transactions, the time, the time per
// transaction next to a bare 13-byte round trip, and what the same bytes need at 57600 baud.
// Usage: device_read [runs]   (default 20)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "loopback_echo.h"
#include "common/app.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/device_memory.h"
#include "link/link_components.h"
#include "platform/filter_design.h"
#include "ui/headless.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  constexpr int kDev = 1;

  emu::Device device({1, 0});
  device.SetMemory(0, 632, {4, 4, 4, 4});  // every output on an external FIR
  emu::TcpServer server(device, "127.0.0.1", 0);
  if (!server.Start()) {
    std::fprintf(stderr, "cannot start the emulated device\n");
    return 1;
  }
  ui::HeadlessServices services;
  App app(services.Services());
  app.shell.GraphFrequencies.resize(6827);
  for (int p = 0; p < 6827; ++p) app.shell.GraphFrequencies[p] = static_cast<float>(20.0 * std::pow(1000.0, p / 6826.0));
  app.shell.GraphPointLast = 6826;
  TcpLinkOptions options;
  options.portOverride = server.Port();
  CreateLinkComponents(app, options);
  DeviceListEntry& entry = app.list.DeviceList[kDev];
  entry.Address = "127.0.0.1";
  entry.LinkKind = kLinkTcp;
  entry.Listed = kTrue;
  entry.Connected = kTrue;
  if (app.TcpLink->Connect(kDev, entry.Address, 1001, 200) != 0) {
    std::fprintf(stderr, "cannot connect\n");
    return 1;
  }

  DeviceMemory memory(app);
  int failures = 0;
  double totalMs = 0;
  int transactions = 0;
  long bytes = 0;
  for (int r = 0; r < runs; ++r) {
    device.ClearLog();
    const auto start = std::chrono::steady_clock::now();
    if (!memory.ReadProgramBlock(kDev) || !memory.ReadHeaderAndProgramNames(kDev)) ++failures;
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    transactions = 0;
    bytes = 0;
    for (const auto& f : device.FrameLog()) {
      ++transactions;
      bytes += static_cast<long>(f.bytes.size()) + f.bytes[8] + 5;  // request + reply of count + 5
    }
  }
  const double readMs = totalMs / runs;
  // The response step of the four outputs alone, to tell it from the traffic.
  std::vector<double> coefficients(512, 0.0);
  coefficients[0] = 1.0;
  const auto responseStart = std::chrono::steady_clock::now();
  for (int r = 0; r < runs; ++r)
    for (int o = 0; o < 4; ++o) app.SharedFilterDesign->ComputeResponse(coefficients, 16384, 48000);
  const double responseMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - responseStart).count() / runs;
  const double perTransactionUs = (readMs - responseMs) * 1000.0 / transactions;
  const double bareUs = bench::LoopbackEchoMicros(2000);
  const double serialMs = bytes * 10.0 / 57600.0 * 1000.0;

  std::printf("runs:                        %d (%d failed)\n", runs, failures);
  std::printf("transactions per read:       %d (expected 2 + 50 + 14 + 128 = 194)\n", transactions);
  std::printf("bytes per read:              %ld (requests and replies)\n", bytes);
  std::printf("time per read:               %8.2f ms (includes the FIR responses of four outputs)\n", readMs);
  std::printf("of which FIR responses:       %8.2f ms\n", responseMs);
  std::printf("time per transaction:        %8.2f us (without the responses)\n", perTransactionUs);
  std::printf("bare 13-byte round trip:     %8.2f us\n", bareUs);
  std::printf("ratio transaction / bare:    %8.2f\n", perTransactionUs / bareUs);
  std::printf("same bytes at 57600 baud:    %8.2f ms (10 bits a byte)\n", serialMs);
  return failures == 0 ? 0 : 1;
}
