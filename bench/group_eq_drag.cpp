// One band-marker move in the group editor on a group of 10 in-process emulated members over loopback TCP,
// input A stereo-linked to input B (one link target): the press, one move and the release on input A's
// marker 1, the graph painted after the move. The move stores the band into the group's parameter set,
// mirrors it to input B, recomputes and redraws the curves and sends the band to every member, input A's
// and then input B's: 20 round trips.
//
// Each round runs the moves, then replays the very frames the members received as bare exchanges on the
// same connections in the order they went out (BareInTurn); then the band's 20 sends alone
// (GroupApplyEqBand) call by call with the bare replay of each. Printed as medians with their spread over
// the rounds: the whole move, round trips included (goal under 5 ms at the 90th percentile), the part off
// the wire (the move minus its bare round trips), and the wire part (the sends against their bare round
// trips; goal within 1.2 x).
// The marker is reached as the user reaches it: input A's tab clicked, the markers shown.
// Usage: group_eq_drag [rounds] [moves per round]   (defaults 15 and 20; 3 and 2 in the small mode); runs on
// Qt's offscreen platform unless QT_QPA_PLATFORM names another.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "common/app.h"
#include "common/group_records.h"
#include "group_rig.h"
#include "group_engine/group_eq.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "interleaved_rounds.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "small_run.h"

namespace {

constexpr int kMembers = 10;
constexpr int kSendsPerMove = 2 * kMembers;

using bench::Clock;
using bench::Median;
using bench::MsSince;
using bench::Quantile;

struct Rig : bench::GroupRig {
  explicit Rig(qtview::Renderer& r) : GroupRig(r), renderer(r) {}
  ~Rig() {
    CloseGroupEditorIfOpen(app);
    services.events.RunPending();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  bool Open() {
    if (!StartGroup(kMembers, "group_eq_drag", TALVEX_SOURCE_DIR)) return false;
    GroupParams& p = Params();
    p.StereoLink(0) = 1;
    for (int c : {0, 1}) {
      p.Channel(GroupParams::kInputEqBypass, c) = 0;
      // Thirteen bells spread over the range, the dragged one at 1 kHz.
      for (int k = 0; k < kGroupInputBands; ++k) {
        const int hz = k == 0 ? 1000 : 40 * (k + 1) * (1 + k % 4);
        p.Band(GroupParams::kInputBandType, c, k) = 0;
        p.Band(GroupParams::kInputBandFreqHi, c, k) = static_cast<std::uint8_t>(hz >> 8);
        p.Band(GroupParams::kInputBandFreqLo, c, k) = static_cast<std::uint8_t>(hz & 0xFF);
        p.Band(GroupParams::kInputBandGain, c, k) = static_cast<std::uint8_t>(34 + k % 5);
        p.Band(GroupParams::kInputBandBypass, c, k) = 0;
      }
    }
    OpenGroupEditor(app, 0);
    editor = window.Window();
    if (editor == nullptr) return false;
    editor->ImgNameTab[0].UserClick();  // input A
    if (!editor->Label5[0].Visible()) editor->LblShowCursor.UserClick();
    graph = renderer.WidgetOf(editor->Picture1[0]);
    return graph != nullptr && editor->Label5[0].Visible();
  }

  // n marker moves, each a press, one move (300 twips sideways and 60 up, or back) and the release, the
  // graph painted after the move; ms per move.
  double Moves(int n) {
    ui::Label& marker = editor->Label5[0];
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      const float dx = i % 2 == 0 ? 300.0f : -300.0f, dy = i % 2 == 0 ? -60.0f : 60.0f;
      marker.UserMouseDown(ui::vbLeftButton, 0, 60, 60);
      marker.UserMouseMove(ui::vbLeftButton, 0, 60 + dx, 60 + dy);
      graph->grab();
      marker.UserMouseUp(ui::vbLeftButton, 0, 60 + dx, 60 + dy);
    }
    return MsSince(start) / n;
  }

  qtview::Renderer& renderer;
  GroupEditorWindow window{app, [this](ui::Form& form) { renderer.Attach(form); }};
  FrmEditGroup* editor = nullptr;
  QWidget* graph = nullptr;
};

void PrintSeries(const char* what, const std::vector<double>& v, const char* unit, const char* goal) {
  std::printf("  %-34s %8.3f %s median (10..90 %% %.3f .. %.3f, range %.3f .. %.3f)%s\n", what, Median(v), unit,
              Quantile(v, 0.1), Quantile(v, 0.9), Quantile(v, 0.0), Quantile(v, 1.0), goal);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::RoundsArgument(argc, argv, 15);
  const int moves = argc > 2 ? std::max(1, std::atoi(argv[2])) : bench::Sized(20, 2);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  Rig rig(renderer);
  if (!rig.Open()) {
    std::fprintf(stderr, "cannot open the group editor on %d emulated members (loopback 127.0.0.2..%d)\n", kMembers,
                 1 + kMembers);
    return 1;
  }
  rig.Moves(moves);  // warm-up
  rig.ClearLogs();

  const int kApplies = bench::Sized(40, 3);
  std::vector<double> online, bare, offWire, applies, applyBare, wireRatio;
  int sent = 0, transactions = 0;
  bool everyApplySent = true;
  ModGroupEq eq(rig.app);
  for (int r = 0; r < rounds; ++r) {
    rig.ClearLogs();
    const double on = rig.Moves(moves);
    const double b = rig.BareInTurn(kMembers, transactions) / moves;
    sent += transactions;
    online.push_back(on);
    bare.push_back(b);
    offWire.push_back(on - b);
    // The wire part: the band's 20 sends alone, call by call with their bare replay.
    double a = 0, ab = 0;
    for (int i = 0; i < kApplies; ++i) {
      rig.ClearLogs();
      const auto start = Clock::now();
      eq.GroupApplyEqBand(0);
      a += MsSince(start);
      ab += rig.BareInTurn(kMembers, transactions);
      everyApplySent = everyApplySent && transactions == kSendsPerMove;
    }
    applies.push_back(a / kApplies);
    applyBare.push_back(ab / kApplies);
    wireRatio.push_back(a / ab);
  }
  const bool quiet = rig.services.messages.Texts().empty();

  std::printf("One marker move on a group of %d members, one link target (%d moves a round, %d rounds)\n", kMembers,
              moves, rounds);
  std::printf("  round trips per move:              %d (goal %d)\n", sent / (moves * rounds), kSendsPerMove);
  PrintSeries("marker move:", online, "ms",
              Quantile(online, 0.9) < 5 ? " (goal: under 5 at p90 -> met)" : " (goal: under 5 at p90 -> not met)");
  PrintSeries("its bare round trips:", bare, "ms", "");
  PrintSeries("part off the wire (move - bare):", offWire, "ms", "");
  std::printf("The band's sends alone (%d calls a round, each against its bare replay)\n", kApplies);
  PrintSeries("sends to every member:", applies, "ms", "");
  PrintSeries("their bare round trips:", applyBare, "ms", "");
  PrintSeries("wire part / bare round trips:", wireRatio, "x ", " (goal: within 1.2)");
  const bool ok = bench::Check(sent == kSendsPerMove * moves * rounds, "every move reached every member") &&
                  bench::Check(everyApplySent, "every send reached every member") &&
                  bench::Check(quiet, "no member failure was reported");
  return ok ? 0 : 1;
}
