// Connecting a group of 1, 5 and 10 in-process emulated members over loopback TCP, in "Read current
// settings from Device" and "Load current settings to Device", as the group connect dialog runs it (every
// member off-line, its link closed, before each run). Each run has its bare reference: member by member,
// its link opened afresh as the connect opens it and the very frames it received replayed (same bytes out,
// same reply lengths back), so the cost of a new session on the emulated device falls on both. The run
// goes first in even rounds, the replay (of the case's run before) in odd ones, and the six cases take
// turns within every round after one untimed round, so the machine's noise falls on all alike. Prints each
// case's median ratio to its bare replay with the spread, the time per member as the group grows, and, in
// rounds of its own after those, what one member that never answers adds to a group of four (its identify
// time-out leaves the CPU idle for half a second, after which whatever runs first finds its caches cold).
// Usage: group_connect [rounds] [--all-cpus]   (default 7 rounds, 3 in the small mode; every thread on one CPU)

#include <cstdio>
#include <string>
#include <vector>

#include "common/app.h"
#include "emulated_rig.h"
#include "emulator/device.h"
#include "groups/group_window_set.h"
#include "link/device_memory.h"
#include "link/frames.h"
#include "link/rxtx.h"
#include "platform/tcp_link.h"
#include "small_run.h"

namespace {

constexpr int kAlive = 10;
constexpr int kDead = kAlive + 1;  // an emulated device that never answers
constexpr int kGroup = 0;

using bench::Clock;
using bench::Median;
using bench::MsSince;

struct Rig : bench::EmulatedRig {
  Rig() : windows(app) {}

  bool Start() {
    if (!EmulatedRig::Start(kDead)) return false;
    devices.back()->InjectFault({emu::Fault::Silent});
    for (int dev = 1; dev <= kDead; ++dev) DeviceMemory(app).LoadDefaultImage(static_cast<std::int16_t>(dev));
    app.link.ShowCommError = kFalse;  // the group connect works the same before the editor is set up
    GroupRecord& group = app.groups.Groups[kGroup];
    group.InUse = kTrue;
    group.Name = "Bench";
    app.shell.OpeningGroup = kGroup;
    windows.ShowGroupWindow(kGroup);
    return true;
  }

  // The group's members off-line with their links closed, then the connect dialog's OK in the chosen mode;
  // returns the time of the OK.
  double Connect(const std::vector<int>& members, bool read) {
    GroupRecord& group = app.groups.Groups[kGroup];
    group.Member.fill(kFalse);
    for (int dev : members) {
      group.Member[static_cast<std::size_t>(dev)] = kTrue;
      app.list.DeviceList[static_cast<std::size_t>(dev)].Connected = kFalse;
      app.TcpLink->Disconnect(dev);
    }
    ClearLogs();
    services.messages.ClearTranscript();
    app.groupEditor.ConnectingGroup = kGroup;
    FrmConnectGrp& dialog = windows.ConnectDialog();
    dialog.Load();
    dialog.OptionModeConnect[read ? 1 : 0].SetValue(true);
    dialog.CheckApply.SetValue(0);
    const auto start = Clock::now();
    dialog.LabelButton_Click(0);
    return MsSince(start);
  }

  // The bare reference of a connect, member by member as the connect goes: the member's link opened afresh
  // (a new session on the device, as the connect opens one), then the frames it received replayed as in
  // EmulatedRig::Bare. `logs` holds the frames of members 1, 2, ... in order.
  double BareFromAfresh(const std::vector<std::vector<emu::LoggedFrame>>& logs, int& transactions) {
    const int count = static_cast<int>(logs.size());
    for (int dev = 1; dev <= count; ++dev) app.TcpLink->Disconnect(dev);
    transactions = 0;
    std::vector<std::uint8_t> reply;
    const auto start = Clock::now();
    for (int dev = 1; dev <= count; ++dev) {
      app.TcpLink->Connect(dev, app.list.DeviceList[static_cast<std::size_t>(dev)].Address, kDeviceTcpPort,
                           kDeviceConnectTimeoutMs);
      for (const emu::LoggedFrame& f : logs[static_cast<std::size_t>(dev - 1)]) {
        bench::ReplayFrame(*app.TcpLink, dev, f, reply);
        ++transactions;
      }
    }
    return MsSince(start);
  }

  GroupWindows windows;
};

std::vector<int> FirstMembers(int count) {
  std::vector<int> out;
  for (int dev = 1; dev <= count; ++dev) out.push_back(dev);
  return out;
}

struct Case {
  Case(int members, bool readMode) : count(members), read(readMode) {}
  int count;
  bool read;
  bench::AgainstBare series;
  int transactions = 0;
  int failures = 0;
  int unlike = 0;  // replays that sent other frames than the run they went with
  std::vector<std::vector<emu::LoggedFrame>> frames;  // the latest run's, member by member
};

bool SameFrames(const std::vector<std::vector<emu::LoggedFrame>>& a, const std::vector<std::vector<emu::LoggedFrame>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t m = 0; m < a.size(); ++m) {
    if (a[m].size() != b[m].size()) return false;
    for (std::size_t i = 0; i < a[m].size(); ++i)
      if (a[m][i].bytes != b[m][i].bytes) return false;
  }
  return true;
}

// One run of the case and its replay, in the order asked; adds them to the case's series unless `timed`
// is false (the warm-up round).
void RunCase(Rig& rig, Case& c, bool runFirst, bool timed) {
  double ms = 0, bareMs = 0;
  std::vector<std::vector<emu::LoggedFrame>> replayed = c.frames;
  if (!runFirst) bareMs = rig.BareFromAfresh(replayed, c.transactions);
  ms = rig.Connect(FirstMembers(c.count), c.read);
  c.frames = rig.Logs(c.count);
  if (runFirst) {
    replayed = c.frames;
    bareMs = rig.BareFromAfresh(replayed, c.transactions);
  }
  if (!timed) return;
  for (int dev = 1; dev <= c.count; ++dev)
    if (rig.app.list.DeviceList[static_cast<std::size_t>(dev)].Connected != kTrue) ++c.failures;
  if (!SameFrames(replayed, c.frames)) ++c.unlike;
  c.series.Add(ms, bareMs);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::ReplayRoundsArgument(argc, argv, 7);
  bench::PinToOneCpu(argc, argv);
  Rig rig;
  if (!rig.Start()) return bench::CannotStart(kDead);
  const std::vector<int> counts = {1, 5, kAlive};
  std::vector<Case> cases;
  for (const bool read : {true, false})
    for (int count : counts) cases.emplace_back(count, read);

  // Four members and one that never answers, against the four alone (read mode).
  std::vector<int> withDead = FirstMembers(4);
  withDead.push_back(kDead);
  std::vector<double> deadMs, aliveMs;
  bool deadLeftOut = true;  // every connect with the silent member left it off-line and connected the four

  for (int r = -1; r < rounds; ++r)
    for (Case& c : cases) RunCase(rig, c, r < 0 || r % 2 == 0, r >= 0);
  for (int r = 0; r < rounds; ++r) {
    aliveMs.push_back(rig.Connect(FirstMembers(4), true));
    deadMs.push_back(rig.Connect(withDead, true));
    deadLeftOut = deadLeftOut && rig.app.list.DeviceList[kDead].Connected != kTrue;
    for (int dev = 1; dev <= 4; ++dev)
      deadLeftOut = deadLeftOut && rig.app.list.DeviceList[static_cast<std::size_t>(dev)].Connected == kTrue;
  }

  for (const bool read : {true, false}) {
    std::vector<double> perMember;
    for (const Case& c : cases) {
      if (c.read != read) continue;
      std::printf("%s, %d member(s)\n", read ? "Read current settings from Device" : "Load current settings to Device",
                  c.count);
      std::printf("  transactions:             %d (%d failed members over the rounds, %d replays unlike their run)\n",
                  c.transactions, c.failures, c.unlike);
      c.series.Print("group connect");
      c.series.PrintGoal(1.2);
      perMember.push_back(Median(c.series.subjectMs) / c.count);
    }
    bench::PrintGrowth("member", counts, perMember);
  }
  const double extra = Median(deadMs) - Median(aliveMs);
  std::printf("A member that never answers beside four that do (read mode)\n");
  std::printf("  the four, median:         %8.2f ms\n", Median(aliveMs));
  std::printf("  the four and a silent one:%8.2f ms\n", Median(deadMs));
  std::printf("  the silent one adds:      %8.2f ms (%.2f identify time-outs of %d ms)\n", extra,
              extra / kIdentifyTcpTimeoutMs, kIdentifyTcpTimeoutMs);
  bool ok = bench::Check(deadLeftOut, "the silent member stayed off-line and the four others connected");
  for (const Case& c : cases) {
    ok = bench::Check(c.failures == 0, "every member of every group connect came on-line") && ok;
    ok = bench::Check(c.unlike == 0, "every replay sent the frames of its run") && ok;
    ok = bench::Check(c.transactions > 0, "the members received the connect's frames") && ok;
  }
  return ok ? 0 : 1;
}
