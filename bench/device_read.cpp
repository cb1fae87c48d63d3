// A full read of one device, as connecting with "Read current settings from Device" does it: the program
// block with the taps of four external-FIR outputs (measured responses, not mirrored, so their magnitudes
// take the full transform), then the header and the 50 program names, from an in-process emulated device
// over loopback TCP. Each round runs the read on a fresh device and replays the very frames that device
// received on another fresh device in the same state, each on a connection opened just before, untimed, as
// the program opens it, in turn first (bench/replay_rounds.h). The header and names alone follow, the same
// way: the link path without the FIR responses. Prints for each the transactions and bytes, the two
// medians, the ratio's median with its spread, and what the same bytes need at 57600 baud.
// Usage: device_read [rounds] [--all-cpus]   (default 15 rounds, every thread on one CPU)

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

  bench::ReplaySubject read;
  read.name = "Device read (program block, header, 50 program names; expected 2 + 50 + 14 + 128 = 194 transactions)";
  read.prepare = [](emu::Device& device) {
    device.SetMemory(0, 632, {4, 4, 4, 4});  // every output on an external FIR
    // Taps of a measured, not mirrored response (a decaying ring, one of its own for each output), whose
    // magnitude takes the full transform.
    for (int o = 0; o < 4; ++o) {
      std::vector<std::uint8_t> taps(1536);
      for (int t = 0; t < 512; ++t) {
        const double v = 0x200000 * std::exp(-t / 40.0) * std::cos(0.3 * t + o);
        const auto code = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v))) & 0xFFFFFFu;
        taps[static_cast<std::size_t>(3 * t)] = static_cast<std::uint8_t>(code >> 16);
        taps[static_cast<std::size_t>(3 * t + 1)] = static_cast<std::uint8_t>(code >> 8);
        taps[static_cast<std::size_t>(3 * t + 2)] = static_cast<std::uint8_t>(code);
      }
      device.SetMemory(0, 768 + 1536 * o, taps);
    }
  };
  read.repeat = 8;
  read.run = [&app] {
    DeviceMemory memory(app);
    return memory.ReadProgramBlock(kDev) && memory.ReadHeaderAndProgramNames(kDev);
  };
  bench::ReplaySubject names;
  names.name = "Header and 50 program names alone (52 transactions, no FIR response)";
  names.repeat = 16;
  names.run = [&app] { return DeviceMemory(app).ReadHeaderAndProgramNames(kDev); };
  const bench::ReplayFigures figures = rig.Run(read, rounds);
  const bench::ReplayFigures namesFigures = rig.Run(names, rounds);
  figures.Print();
  namesFigures.Print();
  return figures.failures + figures.replayFailures + namesFigures.failures + namesFigures.replayFailures == 0 ? 0 : 1;
}
