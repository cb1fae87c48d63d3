// A full read of one device, as connecting with "Read current settings from Device" does it: the program
// block with the taps of four external-FIR outputs (measured responses, not mirrored, so their magnitudes
// take the full transform), then the header and the 50 program names, once with the taps the PC already
// holds the responses of (a second read) and once with new taps at every read, from an in-process emulated
// device over loopback TCP. Each round runs the read on a fresh device and replays the very frames that device
// received on another fresh device in the same state, each on a connection opened just before, untimed, as
// the program opens it, in turn first (bench/replay_rounds.h). The header and names alone follow, the same
// way: the link path without the FIR responses. Prints for each the transactions and bytes, the two
// medians, the ratio's median with its spread, and what the same bytes need at 57600 baud.
// Usage: device_read [rounds] [--all-cpus]   (default 15 rounds, 3 in the small mode; every thread on one CPU)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/app.h"
#include "link/device_memory.h"
#include "link/link_components.h"
#include "replay_rounds.h"
#include "ui/headless.h"

int main(int argc, char** argv) {
  const int rounds = bench::ReplayRoundsArgument(argc, argv, 15);
  bench::PinToOneCpu(argc, argv);
  constexpr int kDev = 1;

  ui::HeadlessServices services;
  App app(services.Services());
  bench::UseProgramGrid(app, TALVEX_SOURCE_DIR);
  CreateLinkComponents(app);
  bench::ReplayRig rig(app, kDev, "127.0.0.1");
  if (!rig.CanServe()) {
    std::fprintf(stderr, "cannot start the emulated device\n");
    return 1;
  }
  app.list.DeviceList[kDev].Connected = kTrue;

  // Every output on an external FIR, with the taps of a measured, not mirrored response (a decaying ring,
  // one of its own for each output), whose magnitude takes the full transform. `variant` moves the ring.
  const auto prepareTaps = [](emu::Device& device, int variant) {
    device.SetMemory(0, 632, {4, 4, 4, 4});
    for (int o = 0; o < 4; ++o) {
      std::vector<std::uint8_t> taps(1536);
      for (int t = 0; t < 512; ++t) {
        const double v = 0x200000 * std::exp(-t / 40.0) * std::cos(0.3 * t + o + 0.001 * variant);
        const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v))) & 0xFFFFFFu;
        taps[static_cast<std::size_t>(3 * t)] = static_cast<std::uint8_t>(code >> 16);
        taps[static_cast<std::size_t>(3 * t + 1)] = static_cast<std::uint8_t>(code >> 8);
        taps[static_cast<std::size_t>(3 * t + 2)] = static_cast<std::uint8_t>(code);
      }
      device.SetMemory(0, 768 + 1536 * o, taps);
    }
  };
  // Gathered into one reading and taken whole at the end, as the connect's read does.
  const auto readAll = [&app] {
    DeviceMemory memory(app);
    DeviceReading reading;
    if (!memory.ReadProgramBlock(kDev, reading) || !memory.ReadHeaderAndProgramNames(kDev, reading)) return false;
    memory.TakeReading(kDev, reading);
    return true;
  };
  // The same taps at every read: the PC keeps the responses of the taps it holds, as on a second read of
  // a device.
  bench::ReplaySubject read;
  read.name = "Device read, taps as the PC holds them (program block, header, 50 program names; 194 transactions)";
  read.prepare = [&prepareTaps](emu::Device& device) { prepareTaps(device, 0); };
  read.repeat = 8;
  read.run = readAll;
  // New taps at every read (the run's device and its replay's alike): every response is worked out.
  bench::ReplaySubject changed;
  changed.name = "Device read, new taps at every read (the four FIR responses worked out; 194 transactions)";
  int served = 0;  // devices made: the run's and its replay's come in pairs
  changed.prepare = [&prepareTaps, &served](emu::Device& device) { prepareTaps(device, 1 + served++ / 2); };
  changed.repeat = 8;
  changed.run = readAll;
  bench::ReplaySubject names;
  names.name = "Header and 50 program names alone (52 transactions, no FIR response)";
  names.repeat = 16;
  names.run = [&app] { return DeviceMemory(app).ReadHeaderAndProgramNames(kDev); };
  bool ok = true;
  for (const bench::ReplaySubject* subject : {&read, &changed, &names}) {
    const bench::ReplayFigures figures = rig.Run(*subject, rounds);
    figures.Print();
    ok = figures.Sound() && ok;
  }
  return ok ? 0 : 1;
}
