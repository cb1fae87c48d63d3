#pragma once
// What the benchmarks over several emulated devices share: an App whose devices 1..count are in-process
// emulated devices on loopback TCP (127.0.0.2, .3, ...), listed and connected as after a connect, the
// median and quantiles of a series, the printing of timings against bare round trips, and the keeping of
// every thread on one CPU. A device that got a frame outside the command set fails the run.
//
// A benchmark against emulated devices keeps itself and the servers' threads on one CPU (PinToOneCpu): a
// wake-up on another CPU costs this machine anything from a few to some hundred microseconds, drawn afresh
// with every server thread, which left a ratio between two runs of the same frames at 0.2 to 6.

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command_set_check.h"
#include "common/app.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "interleaved_rounds.h"
#include "link/commands.h"
#include "link/link_components.h"
#include "platform/tcp_link.h"
#include "small_run.h"
#include "ui/headless.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A frame a device received, sent again on the link's `slot` as the program's senders send it: the same
// bytes out, then its reply awaited at the senders' length and wait. False when the exchange failed.
inline bool ReplayFrame(TcpLinkComponent& link, int slot, const emu::LoggedFrame& f, std::vector<std::uint8_t>& reply) {
  reply.assign(static_cast<std::size_t>(ReplyLengthFor(f.command, f.bytes.size() > 8 ? f.bytes[8] : 0)), 0);
  return link.Send(slot, f.bytes) == 0 && link.Receive(slot, reply, ReplyTimeoutMsFor(f.command)) == 0;
}

// Request plus reply bytes of the frames.
inline long TrafficBytes(const std::vector<emu::LoggedFrame>& frames) {
  long bytes = 0;
  for (const emu::LoggedFrame& f : frames)
    bytes += static_cast<long>(f.bytes.size()) + ReplyLengthFor(f.command, f.bytes.size() > 8 ? f.bytes[8] : 0);
  return bytes;
}

struct EmulatedRig {
  EmulatedRig() : app(services.Services()) {}
  // Forms shown through `forms` (a renderer) instead of staying headless.
  explicit EmulatedRig(ui::FormRunner& forms) : app(WithForms(services, forms)) {}
  // A device that got a frame outside the command set ends the run with 1 (command_set_check.h).
  ~EmulatedRig() {
    for (const auto& device : devices) EndRunOnRefusedFrames(*device);
  }
  EmulatedRig(const EmulatedRig&) = delete;
  EmulatedRig& operator=(const EmulatedRig&) = delete;

  ui::HeadlessServices services;
  App app;
  std::vector<std::unique_ptr<emu::Device>> devices;
  std::vector<std::unique_ptr<emu::TcpServer>> servers;

  // False when a server cannot start or a connection cannot be made.
  bool Start(int count) {
    TcpLinkOptions options;
    for (int i = 0; i < count; ++i) {
      const int dev = i + 1;
      devices.push_back(std::make_unique<emu::Device>(emu::Identity{static_cast<std::uint8_t>(dev), 0}));
      const std::string address = "127.0.0." + std::to_string(2 + i);
      servers.push_back(std::make_unique<emu::TcpServer>(*devices.back(), address, 0));
      if (!servers.back()->Start()) return false;
      options.portByAddress[address] = servers.back()->Port();
      DeviceListEntry& e = app.list.DeviceList[static_cast<std::size_t>(dev)];
      e.Address = address;
      e.LinkKind = kLinkTcp;
      e.Listed = kTrue;
    }
    CreateLinkComponents(app, options);
    for (int dev = 1; dev <= count; ++dev) {
      DeviceListEntry& e = app.list.DeviceList[static_cast<std::size_t>(dev)];
      if (app.TcpLink->Connect(dev, e.Address, 1001, 200) != 0) return false;
      e.Connected = kTrue;
      app.link.DeviceIds[static_cast<std::size_t>(dev)] = static_cast<std::int16_t>(dev);
    }
    app.link.ShowCommError = kTrue;
    return true;
  }

  // The frames the first `count` devices received since their logs were cleared, replayed as bare
  // exchanges on the same connections (same bytes out, same reply lengths back): the reference a
  // procedure's traffic is measured against. Returns the time in ms; `transactions` counts the exchanges.
  double Bare(int count, int& transactions) { return Bare(Logs(count), transactions); }
  // The same for frames logged before: logs[i] those of device i + 1.
  double Bare(const std::vector<std::vector<emu::LoggedFrame>>& logs, int& transactions) {
    const int count = static_cast<int>(logs.size());
    transactions = 0;
    std::vector<std::uint8_t> reply;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
      for (const emu::LoggedFrame& f : logs[static_cast<std::size_t>(i)]) {
        ReplayFrame(*app.TcpLink, i + 1, f, reply);
        ++transactions;
      }
    return MsSince(start);
  }

  // The same replay with the devices taking turns: frame k of every device, in device order, before
  // frame k + 1 of any: the order of a procedure that sends one frame to each device per step (a knob
  // move on a group), whose frames a device-by-device replay would hand to each server in one burst.
  double BareInTurn(int count, int& transactions) {
    std::vector<std::vector<emu::LoggedFrame>> logs;
    std::size_t longest = 0;
    for (int i = 0; i < count; ++i) {
      logs.push_back(devices[static_cast<std::size_t>(i)]->FrameLog());
      longest = std::max(longest, logs.back().size());
    }
    transactions = 0;
    std::vector<std::uint8_t> reply;
    const auto start = Clock::now();
    for (std::size_t k = 0; k < longest; ++k)
      for (int i = 0; i < count; ++i) {
        const auto& log = logs[static_cast<std::size_t>(i)];
        if (k >= log.size()) continue;
        const emu::LoggedFrame& f = log[k];
        ReplayFrame(*app.TcpLink, i + 1, f, reply);
        ++transactions;
      }
    return MsSince(start);
  }

  // The frames devices 1..count received since their logs were cleared.
  std::vector<std::vector<emu::LoggedFrame>> Logs(int count) const {
    std::vector<std::vector<emu::LoggedFrame>> logs;
    for (int i = 0; i < count; ++i) logs.push_back(devices[static_cast<std::size_t>(i)]->FrameLog());
    return logs;
  }

  void ClearLogs() {
    for (auto& d : devices) d->ClearLog();
  }

 private:
  static ui::Services WithForms(ui::HeadlessServices& headless, ui::FormRunner& forms) {
    ui::Services s = headless.Services();
    s.forms = &forms;
    return s;
  }
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
inline double Quantile(std::vector<double> v, double q) { return Percentile(std::move(v), q); }

// Rounds that each time a procedure and then the bare replay of its frames (EmulatedRig::Bare).
struct AgainstBare {
  std::vector<double> subjectMs, bareMs, ratios;

  void Add(double subject, double bare) {
    subjectMs.push_back(subject);
    bareMs.push_back(bare);
    ratios.push_back(subject / bare);
  }
  // The two medians and the ratio's median with its spread; `what` names the procedure.
  void Print(const std::string& what) const {
    std::printf("  %-26s%8.2f ms\n", (what + ", median:").c_str(), Median(subjectMs));
    std::printf("  bare round trips, median: %8.2f ms\n", Median(bareMs));
    std::printf("  ratio median:             %8.3f (p10 %.3f, p90 %.3f; spread %.3f .. %.3f, quartiles %.3f .. %.3f)\n",
                Median(ratios), Quantile(ratios, 0.1), Quantile(ratios, 0.9), Quantile(ratios, 0.0),
                Quantile(ratios, 1.0), Quantile(ratios, 0.25), Quantile(ratios, 0.75));
  }
  // The ratio's goal, at the median and at the 90th percentile, and whether each holds.
  void PrintGoal(double most) const {
    std::printf("  goal: at most x%.2f at the median and p90 -> %s\n", most,
                GoalVerdict(Median(ratios), Quantile(ratios, 0.9), most));
  }
};

// How a subject grows with the number of devices: the median time per device (`unit` names one, such as
// "destination") for each count, against the first count's figure.
inline void PrintGrowth(const char* unit, const std::vector<int>& counts, const std::vector<double>& perDeviceMs) {
  std::printf("Growth with the number of %ss (median time per %s)\n", unit, unit);
  for (std::size_t i = 0; i < counts.size() && i < perDeviceMs.size(); ++i)
    std::printf("  %2d %s(s): %8.2f ms each (%.2f x the first figure)\n", counts[i], unit, perDeviceMs[i],
                perDeviceMs[i] / perDeviceMs[0]);
}

// The rounds a benchmark runs: its first argument (3 at the least), or `fallback` without one (3 in the
// small mode).
inline int RoundsArgument(int argc, char** argv, int fallback) {
  return argc > 1 ? std::max(3, std::atoi(argv[1])) : Sized(fallback, 3);
}

// Keeps this thread, and the threads it starts from now on, on the CPU it runs on, unless an argument is
// "--all-cpus". Says which on stdout; returns the CPU, or -1 when it stays free.
inline int PinToOneCpu(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--all-cpus") == 0) {
      std::printf("threads on every CPU\n");
      return -1;
    }
  const int cpu = sched_getcpu();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (cpu >= 0) CPU_SET(cpu, &set);
  if (cpu < 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
    std::printf("threads on every CPU (cannot keep them on one)\n");
    return -1;
  }
  std::printf("all threads on CPU %d (--all-cpus: on every CPU)\n", cpu);
  return cpu;
}

// The rounds a benchmark that takes flags runs: its first argument unless that is a flag (3 at the least),
// else `fallback`.
inline int ReplayRoundsArgument(int argc, char** argv, int fallback) {
  return argc > 1 && argv[1][0] != '-' ? RoundsArgument(argc, argv, fallback) : Sized(fallback, 3);
}

// Says that the emulated devices 1..count could not be started; returns the benchmark's exit code for it.
inline int CannotStart(int count) {
  std::fprintf(stderr, "cannot start the emulated devices (loopback addresses 127.0.0.2..%d)\n", 1 + count);
  return 1;
}

}  // namespace bench
