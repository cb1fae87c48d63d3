// Group synchronisation against in-process emulated members over loopback TCP: a group of 1, 10 and 50
// members synchronised member by member in device-number order, as the group window's synchronise runs
// it. Each round runs the synchronisation and then replays the very frames the members received as bare
// exchanges on the same connections (same bytes out, same reply lengths back), so the machine's noise
// falls on both alike; prints the median ratio with its spread, the time per member as the group grows,
// and the file bytes the process read and wrote per member (rchar and wchar of /proc/self/io).
// Then one master-gain step of the group editor's knob (a key on its value holder, as a drag step does)
// on a group of 10 members, against its 10 bare round trips, the same way (replayed in the order they
// went out: each step one frame to every member in turn), the knob given the focus as a click gives it.
// Usage: group_sync [rounds] [--all-cpus]   (default 7 rounds, 3 in the small mode, which also takes fewer
// knob steps; every thread on one CPU)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/group_records.h"
#include "emulated_rig.h"
#include "group_engine/group_senders.h"
#include "groups/frm_edit_group.h"
#include "link/strict_failures.h"
#include "small_run.h"

namespace {

constexpr int kMaxMembers = 50;
// The frames of one member's synchronisation: the read of its master mute, standby and noise generator
// bytes, its mute, master gain, 4 x 17 + 4 x 8 channel frames, then its master mute given back (its noise
// generator and standby are what it holds already, and a final command goes only where the value differs).
constexpr int kSyncFrames = 1 + 1 + 1 + 100 + 1;

using bench::Clock;
using bench::Median;
using bench::MsSince;

// rchar + wchar of this process: the bytes its read and write calls moved.
long long IoBytes() {
  std::ifstream in("/proc/self/io");
  std::string key;
  long long value = 0, total = 0;
  while (in >> key >> value)
    if (key == "rchar:" || key == "wchar:") total += value;
  return total;
}

struct Rig : bench::EmulatedRig {
  bool Start() {
    if (!EmulatedRig::Start(kMaxMembers)) return false;
    GroupRecord& group = app.groups.Groups[0];
    group.InUse = kTrue;
    group.Params = BuildDefaultGroupParams();
    group.Params.MasterGain() = 100;
    // Members playing (not in standby, not muted) and unlocked, as the PC's records say and the devices
    // hold it; the group leaves them so after every round.
    for (int dev = 1; dev <= kMaxMembers; ++dev) {
      app.devices.DeviceHeaders[static_cast<std::size_t>(dev)] = {};
      devices[static_cast<std::size_t>(dev - 1)]->SetMemory(0, kMasterMuteAddress, {0, 0});
    }
    return true;
  }
  void Members(int count) {
    for (int dev = 1; dev <= kMaxMembers; ++dev)
      app.groups.Groups[0].Member[static_cast<std::size_t>(dev)] = dev <= count ? kTrue : kFalse;
  }
  void Sync(int count) {
    StrictFailureReport report(app);
    ModGroupSenders senders(app);
    for (int dev = 1; dev <= count; ++dev) senders.SyncGroupToDevice(0, dev);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::ReplayRoundsArgument(argc, argv, 7);
  bench::PinToOneCpu(argc, argv);
  Rig rig;
  if (!rig.Start()) return bench::CannotStart(kMaxMembers);
  const std::vector<int> counts = {1, 10, kMaxMembers};
  std::vector<double> perMember;
  for (int count : counts) {
    rig.Members(count);
    bench::AgainstBare series;
    int transactions = 0;
    long long ioPerMember = 0;
    for (int r = 0; r < rounds; ++r) {
      rig.ClearLogs();
      const long long ioBefore = IoBytes();
      const auto start = Clock::now();
      rig.Sync(count);
      const double syncMs = MsSince(start);
      ioPerMember = (IoBytes() - ioBefore) / count;
      series.Add(syncMs, rig.Bare(count, transactions));
    }
    std::printf("Synchronisation of %d member(s)\n", count);
    std::printf("  transactions:             %d (%d per member; goal %d)\n", transactions, transactions / count,
                kSyncFrames);
    std::printf("  file bytes read, written: %lld per member (goal: at most 1 MB)\n",
                ioPerMember);
    series.Print("synchronisation");
    series.PrintGoal(1.2);
    perMember.push_back(Median(series.subjectMs) / count);
    if (!bench::Check(transactions == kSyncFrames * count, "every member received the whole synchronisation")) return 1;
  }
  bench::PrintGrowth("member", counts, perMember);

  // The knob: 200 steps a round, alternating down and up so that the gain stays inside its range.
  constexpr int kKnobMembers = 10;
  const int kSteps = bench::Sized(200, 10);
  rig.Members(kKnobMembers);
  // The editor's opening reads the group's curve cache below the base directory: a scratch one.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("talvex_group_sync_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base);
  rig.app.shell.AppPath = base.string();
  FrmEditGroup editor(rig.app);
  rig.app.views.GroupEditor = &editor;
  rig.app.groupEditor.GroupEditorGroup = 0;
  editor.Show();
  editor.Slider1[8].SetValue(120);
  if (!bench::Check(editor.Slider1[8].UserFocus(), "the master-gain knob takes the focus")) return 1;
  bench::AgainstBare knob;
  int transactions = 0;
  for (int r = 0; r < rounds; ++r) {
    rig.ClearLogs();
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) editor.Slider1[8].UserKeyDown(i % 2 == 0 ? ui::vbKeyDown : ui::vbKeyUp);
    const double knobMs = MsSince(start);
    knob.Add(knobMs / kSteps, rig.BareInTurn(kKnobMembers, transactions) / kSteps);
  }
  rig.app.views.GroupEditor = nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
  std::printf("One master-gain knob step on %d members (%d steps a round; goal: within 1.2 x)\n", kKnobMembers, kSteps);
  std::printf("  transactions per step:    %d (goal %d)\n", transactions / kSteps, kKnobMembers);
  knob.Print("knob step");
  knob.PrintGoal(1.2);
  return bench::Check(transactions == kSteps * kKnobMembers, "every knob step reached every member") ? 0 : 1;
}
