// Connecting one device in each mode of the connect dialog against an in-process emulated device over
// loopback TCP: "Read current settings from Device" and "Load current settings to Device". Each round
// runs the dialog's connect on a fresh device and replays the very frames that device received on another
// fresh device in the same state, each side opening its connection as the dialog does (timed in both), in
// turn first (bench/replay_rounds.h). Prints the transactions and bytes of each mode, the two medians, the
// ratio's median with its spread, and what the same bytes need at 57600 baud over USB.
// Usage: connect [rounds] [--all-cpus]   (default 15 rounds, 3 in the small mode; every thread on one CPU)

#include <cstdio>
#include <memory>

#include "common/app.h"
#include "devices/frm_connect.h"
#include "link/device_memory.h"
#include "link/link_components.h"
#include "replay_rounds.h"
#include "ui/headless.h"

namespace {

constexpr int kDev = 1;

bench::ReplaySubject ConnectIn(App& app, bool read, std::unique_ptr<FrmConnect>& dialog) {
  bench::ReplaySubject s;
  s.name = read ? "Read current settings from Device" : "Load current settings to Device";
  s.opensConnection = true;
  s.repeat = read ? 16 : 8;  // a round of some ms, so that one hiccup of the machine weighs little
  s.before = [&app, &dialog, read] {
    app.list.DeviceList[kDev].Connected = kFalse;
    dialog = std::make_unique<FrmConnect>(app);
    dialog->Load();
    dialog->OptionModeConnect[read ? 1 : 0].SetValue(true);
  };
  s.run = [&dialog] { return dialog->SendConnectDevice(kDev).connected == kTrue; };
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::ReplayRoundsArgument(argc, argv, 15);
  bench::PinToOneCpu(argc, argv);
  ui::HeadlessServices services;
  App app(services.Services());
  bench::UseProgramGrid(app, TALVEX_SOURCE_DIR);
  CreateLinkComponents(app);
  bench::ReplayRig rig(app, kDev, "127.0.0.1");
  if (!rig.CanServe()) {
    std::fprintf(stderr, "cannot start the emulated device\n");
    return 1;
  }
  DeviceMemory(app).LoadDefaultImage(kDev);

  std::unique_ptr<FrmConnect> dialog;
  const bench::ReplayFigures read = rig.Run(ConnectIn(app, true, dialog), rounds);
  DeviceMemory(app).LoadDefaultImage(kDev);
  const bench::ReplayFigures load = rig.Run(ConnectIn(app, false, dialog), rounds);
  read.Print();
  load.Print();
  const bool readSound = read.Sound();
  return readSound && load.Sound() ? 0 : 1;
}
