// A full read of one device, as connecting with "Read current settings from Device" does it: the program
// block with the taps of four external-FIR outputs, then the header and the 50 program names, from an
// in-process emulated device over loopback TCP. Each round runs the read on a fresh device and replays the
// very frames that device received on another fresh device in the same state, each on a connection opened
// just before, untimed, as the program opens it, in turn first (bench/replay_rounds.h). The header and
// names alone follow, the same way: the link path without the FIR responses. Prints for each the
// transactions and bytes, the two medians, the ratio's median with its spread, and what the same bytes
// need at 57600 baud.
// Usage: device_read [rounds] [--all-cpus]   (default 15 rounds, every thread on one CPU)

#include <cstdio>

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
  read.prepare = [](emu::Device& device) { device.SetMemory(0, 632, {4, 4, 4, 4}); };  // every output on an external FIR
  read.repeat = 4;
  read.run = [&app] {
    DeviceMemory memory(app);
    return memory.ReadProgramBlock(kDev) && memory.ReadHeaderAndProgramNames(kDev);
  };
  bench::ReplaySubject names;
  names.name = "Header and 50 program names alone (52 transactions, no FIR response)";
  names.repeat = 8;
  names.run = [&app] { return DeviceMemory(app).ReadHeaderAndProgramNames(kDev); };
  const bench::ReplayFigures figures = rig.Run(read, rounds);
  const bench::ReplayFigures namesFigures = rig.Run(names, rounds);
  figures.Print();
  namesFigures.Print();
  return figures.failures + figures.replayFailures + namesFigures.failures + namesFigures.replayFailures == 0 ? 0 : 1;
}
