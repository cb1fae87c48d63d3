// One band-marker move in the group editor on a group of 10 in-process emulated members over loopback TCP,
// input A stereo-linked to input B (one link target): the press, one move and the release on input A's
// marker 1, the graph painted after the move. The move stores the band into the group's parameter set,
// mirrors it to input B, recomputes and redraws the curves and sends the band to every member, input A's
// and then input B's: 20 round trips.
//
// Each round runs the moves with every member on-line, replays the very frames the members received as
// bare exchanges on the same connections in the order they went out (BareInTurn), and runs the moves again
// with every member off-line (nothing sent). Printed per move, as medians with their spread over the
// rounds: the part off the wire (the moves minus their bare round trips; goal under 5 ms), and the wire
// part (on-line minus nothing sent) against the bare round trips (goal within 1.2 x).
// Usage: group_eq_drag [rounds] [moves per round]   (defaults 15 and 20); runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "common/app.h"
#include "common/group_records.h"
#include "group_rig.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "interleaved_rounds.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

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
    if (!editor->Label5[0].Visible()) editor->LblShowCursor.UserClick();
    graph = renderer.WidgetOf(editor->Picture1[0]);
    return graph != nullptr && editor->Label5[0].Visible();
  }

  void Online(bool on) {
    for (int dev = 1; dev <= kMembers; ++dev)
      app.list.DeviceList[static_cast<std::size_t>(dev)].Connected = on ? kTrue : kFalse;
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
  const int moves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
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

  std::vector<double> online, offline, bare, offWire, wireRatio;
  int sent = 0, transactions = 0;
  for (int r = 0; r < rounds; ++r) {
    rig.Online(true);
    rig.ClearLogs();
    const double on = rig.Moves(moves);
    const double b = rig.BareInTurn(kMembers, transactions) / moves;
    sent += transactions;
    rig.Online(false);
    const double off = rig.Moves(moves);
    online.push_back(on);
    bare.push_back(b);
    offline.push_back(off);
    offWire.push_back(on - b);
    wireRatio.push_back((on - off) / b);
  }
  rig.Online(true);
  const bool quiet = rig.services.messages.Texts().empty();

  std::printf("One marker move on a group of %d members, one link target (%d moves a round, %d rounds)\n", kMembers,
              moves, rounds);
  std::printf("  round trips per move:              %d (goal %d)\n", sent / (moves * rounds), kSendsPerMove);
  PrintSeries("marker move, on-line:", online, "ms", "");
  PrintSeries("the same with nothing sent:", offline, "ms", "");
  PrintSeries("its bare round trips:", bare, "ms", "");
  PrintSeries("part off the wire (move - bare):", offWire, "ms", " (goal: under 5)");
  PrintSeries("wire part / bare round trips:", wireRatio, "x ", " (goal: within 1.2)");
  if (!quiet) std::fprintf(stderr, "a member failure was reported during the run\n");
  return sent == kSendsPerMove * moves * rounds && quiet ? 0 : 1;
}
