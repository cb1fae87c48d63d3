#pragma once
// A procedure that talks to one device, timed against the replay of its own frames, round by round. Every
// run, the procedure's and the replay's, gets a fresh in-process emulated device in the same state behind
// a fresh loopback TCP connection of the program's kind (its connect call, port and time-out); the replay
// sends the very frames the procedure's device received, in order, each waiting for its reply at the
// senders' length and wait (ReplayFrame). The two take turns at going first, so the machine's noise and
// the cost of a new connection and session fall on both alike. Prints the median ratio with its spread.
//
// The benchmark keeps itself and the servers' threads on one CPU (PinToOneCpu, bench/emulated_rig.h).

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_set_check.h"
#include "common/app.h"
#include "emulated_rig.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "interleaved_rounds.h"
#include "link/rxtx.h"
#include "platform/tcp_link.h"
#include "small_run.h"

namespace bench {

// The frequency grid the program reads at start-up (data/GraphFxy.ini below `sourceDir`), as its graph
// and FIR responses use it; ends the program when it cannot be read.
inline void UseProgramGrid(App& app, const std::string& sourceDir) {
  app.shell.GraphFrequencies = LoadGrid(sourceDir);
  app.shell.GraphPointLast = static_cast<std::int16_t>(app.shell.GraphFrequencies.size() - 1);
}

struct ReplaySubject {
  std::string name;
  std::function<void(emu::Device&)> prepare;  // the fresh device's state, for the procedure and the replay alike
  std::function<void()> before;               // untimed, before each run of the procedure
  std::function<bool()> run;                  // the procedure; true when it succeeded
  // True: the procedure opens its own connection, timed with it, so the replay's connect is timed too.
  // False: both sides find the connection open, made untimed just before them.
  bool opensConnection = false;
  // Runs (and replays) a round, each on a fresh device; a round's figure is their mean (1 in the small mode).
  int repeat = 1;
  // True: within a round the run and the replay take turns at going first, pair by pair, so that a cost of
  // going first (the first exchanges after two fresh devices are made) falls on both sides in every round,
  // not on the run in one round and on the replay in the next. False: the whole round in one order.
  bool turnsWithinRound = false;
};

struct ReplayFigures {
  std::string name;
  bool connectTimed = false;
  int rounds = 0;
  int repeat = 1;
  bool turnsWithinRound = false;
  int failures = 0;        // runs of the procedure that failed
  int replayFailures = 0;  // replays with an exchange that failed
  // Replays that sent other frames than their run (a replay going first sends the run before's). The same
  // frames to a device in the same state leave it in the same state: the emulator has no other input.
  int unlike = 0;
  int transactions = 0;
  long bytes = 0;
  AgainstBare series;

  void Print() const {
    const std::vector<double>& s = series.subjectMs;
    const std::vector<double>& b = series.bareMs;
    const std::vector<double>& q = series.ratios;
    std::printf("%s\n", name.c_str());
    std::printf("  rounds:                    %d of %d run(s) and replay(s) each%s (%d failed runs, %d failed replays, "
                "%d replays unlike their run)\n",
                rounds, repeat, turnsWithinRound ? ", taking turns at going first" : "", failures, replayFailures,
                unlike);
    std::printf("  transactions:              %d\n", transactions);
    std::printf("  bytes (requests, replies): %ld\n", bytes);
    std::printf("  connection set-up:         %s\n", connectTimed ? "timed in both" : "timed in neither");
    std::printf("  run, median:               %8.2f ms (p10 %.2f, p90 %.2f)\n", Median(s), Quantile(s, 0.1),
                Quantile(s, 0.9));
    std::printf("  replayed frames, median:   %8.2f ms (p10 %.2f, p90 %.2f)\n", Median(b), Quantile(b, 0.1),
                Quantile(b, 0.9));
    std::printf("  ratio run / replay:        %8.3f (p10 %.3f, p90 %.3f)\n", Median(q), Quantile(q, 0.1),
                Quantile(q, 0.9));
    series.PrintGoal(1.2);
    std::printf("  same bytes at 57600 baud:  %8.2f ms (10 bits a byte, the limit over USB)\n",
                static_cast<double>(bytes) * 10.0 / 57600.0 * 1000.0);
  }
  // The benchmark's checks: every run and replay succeeded, each replay sent its run's frames, and the
  // procedure sent something at all. Says on standard error which failed.
  bool Sound() const {
    const std::string what = name + ": ";
    return Check(failures == 0, (what + "a run failed").c_str()) &&
           Check(replayFailures == 0, (what + "a replay failed").c_str()) &&
           Check(unlike == 0, (what + "a replay sent other frames than its run").c_str()) &&
           Check(transactions > 0, (what + "the device received nothing").c_str());
  }
};

// Runs subjects on the app's TCP slot `slot`, which the rig lists at `address` (a loopback address).
class ReplayRig {
 public:
  ReplayRig(App& app, int slot, std::string address) : app_(app), slot_(slot), address_(std::move(address)) {
    DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(slot_)];
    entry.Address = address_;
    entry.LinkKind = kLinkTcp;
    entry.Listed = kTrue;
    // The id the served devices answer with, as their identify would have left it: replies naming another
    // device are refused.
    app_.link.DeviceIds[static_cast<std::size_t>(slot_)] = emu::Identity{}.id;
  }

  // False when no emulated device could be started.
  bool CanServe() {
    auto probe = Serve({});
    return probe != nullptr;
  }

  // One warm-up round, then `rounds` timed ones, the procedure first in even rounds, the replay in odd (or
  // pair by pair, see ReplaySubject::turnsWithinRound).
  ReplayFigures Run(const ReplaySubject& s, int rounds) {
    ReplayFigures out;
    out.name = s.name;
    out.connectTimed = s.opensConnection;
    out.rounds = rounds;
    const int repeat = SmallRun() ? 1 : s.repeat;
    out.repeat = repeat;
    out.turnsWithinRound = s.turnsWithinRound;
    std::vector<emu::LoggedFrame> frames;  // the latest run's, replayed when the replay goes first
    for (int r = -1; r < rounds; ++r) {
      double runMs = 0, replayMs = 0;
      for (int i = 0; i < repeat; ++i) {
        ReplayFigures& tally = r < 0 ? scratch_ : out;
        const int turn = s.turnsWithinRound ? r + i : r;
        Pair(s, r < 0 || turn % 2 == 0, frames, tally, runMs, replayMs);
      }
      if (r >= 0) out.series.Add(runMs / repeat, replayMs / repeat);
    }
    return out;
  }

 private:
  struct Served {
    explicit Served(const std::string& address) : server(device, address, 0) {}
    ~Served() { EndRunOnRefusedFrames(device); }  // a frame outside the command set fails the run
    emu::Device device;
    emu::TcpServer server;
  };

  // One run of the procedure and one replay, each on a fresh device, in the order asked; adds their times
  // and tallies the run in `out`.
  void Pair(const ReplaySubject& s, bool runFirst, std::vector<emu::LoggedFrame>& frames, ReplayFigures& out,
            double& runMs, double& replayMs) {
    auto subject = Serve(s.prepare);
    auto replay = Serve(s.prepare);
    if (!subject || !replay) {
      ++out.failures;
      return;
    }
    bool ran = true, replayed = true;
    std::vector<emu::LoggedFrame> sent;
    if (runFirst) {
      runMs += TimeRun(s, *subject, ran);
      frames = subject->device.FrameLog();
      sent = frames;
      replayMs += TimeReplay(s, sent, *replay, replayed);
    } else {
      sent = frames;
      replayMs += TimeReplay(s, sent, *replay, replayed);
      runMs += TimeRun(s, *subject, ran);
      frames = subject->device.FrameLog();
    }
    app_.TcpLink->Disconnect(slot_);
    if (!ran) ++out.failures;
    if (!replayed) ++out.replayFailures;
    if (!SameFrames(sent, frames)) ++out.unlike;
    out.transactions = static_cast<int>(frames.size());
    out.bytes = TrafficBytes(frames);
  }

  std::unique_ptr<Served> Serve(const std::function<void(emu::Device&)>& prepare) {
    auto served = std::make_unique<Served>(address_);
    if (prepare) prepare(served->device);
    if (!served->server.Start()) return nullptr;
    return served;
  }

  // The slot closed, then open again to `served` unless the timed side opens it itself.
  bool Reach(const ReplaySubject& s, Served& served) {
    app_.TcpLink->Disconnect(slot_);
    app_.TcpLink->SetPortForAddress(address_, served.server.Port());
    return s.opensConnection || Connect();
  }
  bool Connect() { return app_.TcpLink->Connect(slot_, address_, kDeviceTcpPort, kDeviceConnectTimeoutMs) == 0; }

  double TimeRun(const ReplaySubject& s, Served& served, bool& ok) {
    ok = Reach(s, served);
    if (s.before) s.before();
    const auto start = Clock::now();
    ok = s.run() && ok;
    return MsSince(start);
  }

  double TimeReplay(const ReplaySubject& s, const std::vector<emu::LoggedFrame>& frames, Served& served, bool& ok) {
    ok = Reach(s, served);
    std::vector<std::uint8_t> reply;
    const auto start = Clock::now();
    if (s.opensConnection) ok = Connect() && ok;
    for (const emu::LoggedFrame& f : frames) ok = ReplayFrame(*app_.TcpLink, slot_, f, reply) && ok;
    return MsSince(start);
  }

  static bool SameFrames(const std::vector<emu::LoggedFrame>& a, const std::vector<emu::LoggedFrame>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].bytes != b[i].bytes) return false;
    return true;
  }

  App& app_;
  ReplayFigures scratch_;  // the warm-up round's tally, not printed
  int slot_;
  std::string address_;
};

}  // namespace bench
