// Whole-device copy against in-process emulated devices over loopback TCP: one source to 1, 5 and 10
// destinations in device-number order, as the copy dialog runs it. Each round runs the copy and then
// replays the very frames the destinations received as bare exchanges on the same connections (same bytes
// out, same reply lengths back), so the machine's noise falls on both alike; prints the median ratio with
// its spread, and the time per destination as the destinations grow.
// Usage: copy [rounds] [--all-cpus]   (default 9 rounds, 3 in the small mode; every thread on one CPU)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "emulated_rig.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/device_memory.h"
#include "link/commands.h"
#include "link/link_components.h"
#include "platform/tcp_link.h"
#include "programs/device_copy.h"
#include "small_run.h"
#include "ui/headless.h"

namespace {

constexpr int kMaxDevices = 10;
constexpr int kSource = 50;  // records only: a copy reads nothing from its source

using bench::Clock;
using bench::Median;
using bench::MsSince;

struct Rig : bench::EmulatedRig {
  bool Start() {
    if (!EmulatedRig::Start(kMaxDevices)) return false;
    // A source with settings of its own, out of standby.
    std::uint8_t* raw = reinterpret_cast<std::uint8_t*>(&app.devices.ProgramBlocks[kSource]);
    for (int i = 0; i < kProgramBlockSize; ++i) raw[i] = static_cast<std::uint8_t>((i * 13) & 0x7F);
    for (auto& taps : app.devices.FirTaps[kSource])
      for (int t = 0; t < kTapCount; ++t) taps[static_cast<std::size_t>(t)] = t * 101;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::ReplayRoundsArgument(argc, argv, 9);
  bench::PinToOneCpu(argc, argv);
  Rig rig;
  if (!rig.Start()) return bench::CannotStart(kMaxDevices);
  const std::vector<int> counts = {1, 5, kMaxDevices};
  std::vector<double> perDevice;
  bool ok = true;
  for (int count : counts) {
    bench::AgainstBare series;
    int transactions = 0, failures = 0;
    for (int r = 0; r < rounds; ++r) {
      rig.ClearLogs();
      const auto start = Clock::now();
      for (int dev = 1; dev <= count; ++dev)
        if (DeviceCopy(rig.app).CopyDeviceToDevice(kSource, dev) != CopyResult::Done) ++failures;
      const double copyMs = MsSince(start);
      series.Add(copyMs, rig.Bare(count, transactions));
    }
    std::printf("Whole-device copy to %d destination(s)\n", count);
    std::printf("  transactions:             %d (%d failed copies)\n", transactions, failures);
    series.Print("copy");
    series.PrintGoal(1.2);
    perDevice.push_back(Median(series.subjectMs) / count);
    ok = bench::Check(failures == 0, "every copy was done") && ok;
    ok = bench::Check(transactions > 0, "the destinations received the copies") && ok;
  }
  bench::PrintGrowth("destination", counts, perDevice);
  return ok ? 0 : 1;
}
