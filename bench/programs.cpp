// Program store and recall against in-process emulated devices over loopback TCP: a recall on the edited
// device, and a store followed by a recall on 1, 2, 5 and 10 devices as the dialog for several devices runs
// them. Each round runs the subject and then the same number of bare 13-byte round trips on the same
// connections, so the machine's noise falls on both alike; prints the median ratio with its spread, and
// the time per device as the devices grow.
// Usage: programs [rounds]   (default 15)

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
#include "link/frames.h"
#include "link/link_components.h"
#include "platform/tcp_link.h"
#include "programs/program_store.h"
#include "ui/headless.h"

namespace {

constexpr int kMaxDevices = 10;
constexpr int kSlot = 3;

using bench::Clock;
using bench::Median;
using bench::MsSince;

struct Rig : bench::EmulatedRig {
  bool Start() {
    if (!EmulatedRig::Start(kMaxDevices)) return false;
    for (int dev = 1; dev <= kMaxDevices; ++dev) {
      DeviceMemory(app).ReadHeaderAndProgramNames(static_cast<std::int16_t>(dev));
      app.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Standby = 0;
    }
    // Slot kSlot holds a program on every device, so each recall reads it back.
    std::string name = "Bench";
    for (int dev = 1; dev <= kMaxDevices; ++dev) ProgramStore(app).StoreOnDevice(dev, kSlot, PadName(name));
    return true;
  }

  int Frames(int count) const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += static_cast<int>(devices[static_cast<std::size_t>(i)]->FrameLog().size());
    return n;
  }
  // `perDevice` bare identify exchanges on each of the first `count` devices' connections.
  double BareIdentify(int count, int perDevice) {
    const std::vector<std::uint8_t> frame = BuildIdentifyFrame();
    std::vector<std::uint8_t> reply(13);
    const auto start = Clock::now();
    for (int dev = 1; dev <= count; ++dev)
      for (int i = 0; i < perDevice; ++i) {
        app.TcpLink->Send(dev, frame);
        app.TcpLink->Receive(dev, reply, 1000);
      }
    return MsSince(start);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::RoundsArgument(argc, argv, 15);
  Rig rig;
  if (!rig.Start()) return bench::CannotStart(kMaxDevices);
  App& app = rig.app;

  // A recall on the edited device.
  bench::AgainstBare one;
  int transactions = 0, failures = 0;
  app.shell.CurrentDevice = 1;
  for (int r = 0; r < rounds; ++r) {
    rig.ClearLogs();
    auto start = Clock::now();
    if (ProgramStore(app).RecallProgram(kSlot) != ProgramResult::Done) ++failures;
    const double subject = MsSince(start);
    transactions = rig.Frames(1);
    one.Add(subject, rig.BareIdentify(1, transactions));
  }
  std::printf("Recall on the edited device\n");
  std::printf("  transactions:             %d (%d failed runs)\n", transactions, failures);
  one.Print("recall");

  // A store and a recall on several devices, in device-number order.
  const std::vector<int> counts = {1, 2, 5, 10};
  std::vector<double> perDevice;
  for (int count : counts) {
    bench::AgainstBare s;
    transactions = failures = 0;
    for (int r = 0; r < rounds; ++r) {
      rig.ClearLogs();
      auto start = Clock::now();
      ProgramStore store(app);
      std::string name = "Round " + std::to_string(r);
      const std::string name16 = PadName(name);
      for (int dev = 1; dev <= count; ++dev) {
        if (store.StoreOnDevice(dev, kSlot, name16) != ProgramResult::Done) ++failures;
        if (store.RecallOnDevice(dev, kSlot) != ProgramResult::Done) ++failures;
      }
      const double subject = MsSince(start);
      transactions = rig.Frames(count);
      s.Add(subject, rig.BareIdentify(count, transactions / count));
    }
    std::printf("Store and recall on %d device(s)\n", count);
    std::printf("  transactions:             %d (%d failed runs)\n", transactions, failures);
    s.Print("store and recall");
    perDevice.push_back(Median(s.subjectMs) / count);
  }
  bench::PrintGrowth("device", counts, perDevice);
  return 0;
}
