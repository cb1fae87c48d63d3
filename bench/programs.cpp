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
using bench::Quantile;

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
  double Bare(int count, int perDevice) {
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

struct Series {
  std::vector<double> subjectMs, bareMs, ratios;
  int transactions = 0;
  int failures = 0;
};

void Print(const char* what, const Series& s) {
  std::printf("%s\n", what);
  std::printf("  transactions:             %d (%d failed runs)\n", s.transactions, s.failures);
  std::printf("  subject, median:          %8.2f ms\n", Median(s.subjectMs));
  std::printf("  bare round trips, median: %8.2f ms\n", Median(s.bareMs));
  std::printf("  ratio median:             %8.3f (spread %.3f .. %.3f, quartiles %.3f .. %.3f)\n", Median(s.ratios),
              Quantile(s.ratios, 0.0), Quantile(s.ratios, 1.0), Quantile(s.ratios, 0.25), Quantile(s.ratios, 0.75));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  Rig rig;
  if (!rig.Start()) {
    std::fprintf(stderr, "cannot start the emulated devices (loopback addresses 127.0.0.2..11)\n");
    return 1;
  }
  App& app = rig.app;

  // A recall on the edited device.
  Series one;
  app.shell.CurrentDevice = 1;
  for (int r = 0; r < rounds; ++r) {
    rig.ClearLogs();
    auto start = Clock::now();
    if (ProgramStore(app).RecallProgram(kSlot) != ProgramResult::Done) ++one.failures;
    one.subjectMs.push_back(MsSince(start));
    one.transactions = rig.Frames(1);
    one.bareMs.push_back(rig.Bare(1, one.transactions));
    one.ratios.push_back(one.subjectMs.back() / one.bareMs.back());
  }
  Print("Recall on the edited device", one);

  // A store and a recall on several devices, in device-number order.
  const int counts[] = {1, 2, 5, 10};
  std::vector<double> perDevice;
  for (int count : counts) {
    Series s;
    for (int r = 0; r < rounds; ++r) {
      rig.ClearLogs();
      auto start = Clock::now();
      ProgramStore store(app);
      std::string name = "Round " + std::to_string(r);
      const std::string name16 = PadName(name);
      for (int dev = 1; dev <= count; ++dev) {
        if (store.StoreOnDevice(dev, kSlot, name16) != ProgramResult::Done) ++s.failures;
        if (store.RecallOnDevice(dev, kSlot) != ProgramResult::Done) ++s.failures;
      }
      s.subjectMs.push_back(MsSince(start));
      s.transactions = rig.Frames(count);
      s.bareMs.push_back(rig.Bare(count, s.transactions / count));
      s.ratios.push_back(s.subjectMs.back() / s.bareMs.back());
    }
    const std::string title = "Store and recall on " + std::to_string(count) + " device(s)";
    Print(title.c_str(), s);
    perDevice.push_back(Median(s.subjectMs) / count);
  }
  std::printf("Growth with the devices (median time per device)\n");
  for (std::size_t i = 0; i < perDevice.size(); ++i)
    std::printf("  %2d device(s):             %8.2f ms per device (%.2f x the one-device figure)\n", counts[i],
                perDevice[i], perDevice[i] / perDevice[0]);
  return 0;
}
