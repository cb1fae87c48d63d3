// Opening the group editor on a group of 10 in-process emulated members over loopback TCP, as a group
// window's title double click does it: the window made and set up (the group's master gain sent to every
// member, the curve cache read, output 1's page built and input A's shown), then closed (the cache
// written). Each round times the opening and then replays the very frames the members received as bare
// exchanges on the same connections, so the machine's noise falls on both alike; printed are the medians,
// the ratio with its spread, and the opening's own time beyond its round trips (goal: under 50 ms). The
// first opening of the run, which computes the group's curves, is timed apart.
// Usage: group_editor_open [rounds]   (default 15, 3 in the small mode)

#include <cstdio>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/group_records.h"
#include "group_rig.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "interleaved_rounds.h"
#include "small_run.h"

namespace {

constexpr int kMembers = 10;

using bench::Clock;
using bench::Median;
using bench::MsSince;

struct Rig : bench::GroupRig {
  bool Start() {
    if (!StartGroup(kMembers, "group_editor_open", TALVEX_SOURCE_DIR)) return false;
    Params().MasterGain() = 100;
    return true;
  }
  double OpenMs() {
    const auto start = Clock::now();
    OpenGroupEditor(app, 0);
    return MsSince(start);
  }
  void Close() {
    CloseGroupEditorIfOpen(app);
    services.events.RunPending();
  }

  GroupEditorWindow window{app};
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::RoundsArgument(argc, argv, 15);
  Rig rig;
  if (!rig.Start()) return bench::CannotStart(kMembers);
  rig.ClearLogs();
  const double firstMs = rig.OpenMs();
  int transactions = 0;
  const double firstBare = rig.Bare(kMembers, transactions);
  rig.Close();

  bench::AgainstBare series;
  std::vector<double> own;
  bool everyMemberSent = true;  // every opening sent the master gain to every member
  for (int r = 0; r < rounds; ++r) {
    rig.ClearLogs();
    const double openMs = rig.OpenMs();
    if (rig.window.Window() == nullptr || !rig.window.Window()->Loaded()) {
      std::fprintf(stderr, "the group editor did not open\n");
      return 1;
    }
    const double bare = rig.Bare(kMembers, transactions);
    for (int dev = 1; dev <= kMembers; ++dev)
      everyMemberSent = everyMemberSent && rig.devices[static_cast<std::size_t>(dev - 1)]->CountOf(0x04) > 0;
    rig.Close();
    series.Add(openMs, bare);
    own.push_back(openMs - bare);
  }
  std::printf("Group editor opened on %d members\n", kMembers);
  std::printf("  first opening of the run (curves computed): %.2f ms, its round trips %.2f ms\n", firstMs, firstBare);
  std::printf("  transactions per opening:  %d\n", transactions);
  if (transactions > 0) series.Print("opening");
  std::printf("  beyond its round trips:    %8.2f ms median (%.2f .. %.2f; goal under 50 ms)\n", Median(own),
              bench::Quantile(own, 0.0), bench::Quantile(own, 1.0));
  return bench::Check(everyMemberSent, "every opening sent the master gain to every member") ? 0 : 1;
}
