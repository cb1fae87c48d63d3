// The FIR crossover's two costs the user waits for.
// 1. The work of the scipy reference beside it (bench/fir_design_reference.py, run when python3 with
//    numpy and scipy is there): a 512-tap Kaiser low pass, its 16384-point real transform at 48 kHz and
//    the dB at the 6827 grid points, by the output's own design instance. Our design and the reference's
//    (in a python process of its own, which times its design itself) take turns round by round; printed
//    are both medians with their spread and the median ratio with its spread, against the goal of 3. Taking
//    turns, each side finds its caches as the other left them; so blocks of rounds back to back, each side
//    warm, follow (the reference's batch mode), with the ratio of the medians per pair of blocks.
// 2. The full upload of an edited FIR (UploadFir: two settings writes, 32 tap writes and the apply, with
//    the editor's progress bar and the main graph's redraw) against an in-process emulated device over
//    loopback TCP. Each round runs the upload 16 times on fresh devices and replays the very frames each
//    received on another fresh device in the same state, each on a connection opened just before, untimed,
//    the two taking turns at going first pair by pair (bench/replay_rounds.h), with every thread on one
//    CPU; printed as the median ratio with its spread, and the share of the main graph's redraw.
// Every design must succeed, the reference must answer (in the small mode it must run at all: scripts/test
// installs numpy and scipy for it) and every upload must reach the device.
// Usage: fir_design [upload rounds [design rounds]] [--all-cpus]   (defaults 25 and 1000; 3 and 10 in the
// small mode, which also takes fewer repeats and blocks)

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/frequency_grid.h"
#include "controls/editor_controls.h"
#include "curves/mod_graph.h"
#include "fir/mod_fir.h"
#include "link/link_components.h"
#include "platform/filter_design.h"
#include "python_reference.h"
#include "replay_rounds.h"
#include "small_run.h"
#include "ui/headless.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::MsSince;

constexpr int kDev = 1;
constexpr int kChannel = 4;  // output 1

void InstallGrid(App& app) {
  FrequencyGrid grid = ReadFrequencyGrid(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini");
  if (grid.error == GridError::None) {
    app.shell.GraphPointLast = grid.lastPoint;
    app.shell.GraphFrequencies = std::move(grid.frequencies);
  } else {
    app.shell.GraphPointLast = 6826;
  }
}

// The scipy reference as a python process of its own, asked for one design at a time (it times each itself,
// so the pipe's round trip is not counted).
class ScipyReference {
 public:
  // False when python3 with numpy and scipy is not there.
  bool Start() {
    std::signal(SIGPIPE, SIG_IGN);  // a reference that has ended answers no more, it does not end us
    // The system python has the Debian packages; another one first in PATH may not.
    const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string script = std::string(TALVEX_SOURCE_DIR) + "/bench/fir_design_reference.py";
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return false;
    if (::pipe(fromChild) != 0) {
      ::close(toChild[0]);
      ::close(toChild[1]);
      return false;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toChild[0], STDIN_FILENO);
      ::dup2(fromChild[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, STDERR_FILENO);
      for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
      ::execlp(python, python, script.c_str(), "--serve", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    to_ = ::fdopen(toChild[1], "w");
    from_ = ::fdopen(fromChild[0], "r");
    char line[64];
    return pid_ > 0 && to_ != nullptr && from_ != nullptr && std::fgets(line, sizeof line, from_) != nullptr &&
           std::string(line) == "ready\n";
  }
  // The reference's time of one design in us, or a negative value when it did not answer.
  double Round(int round) {
    std::fprintf(to_, "%d\n", round);
    std::fflush(to_);
    double us = -1;
    return std::fscanf(from_, "%lf", &us) == 1 ? us : -1;
  }
  ~ScipyReference() {
    if (to_ != nullptr) std::fclose(to_);  // the reference ends at the end of its input
    if (from_ != nullptr) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// The reference's batch mode: the median (us) of `rounds` designs back to back, or a negative value when it
// did not run.
double ReferenceBatchMedian(int rounds) {
  return bench::PythonReferenceMedian("fir_design_reference.py", std::to_string(rounds));
}

// The microseconds of one design; clears `designed` when the design failed.
double DesignUs(FilterDesignComponent& designer, int round, bool& designed) {
  const auto t0 = Clock::now();
  designed = designer.DesignFir(512, 0, 1000 + round % 7, 20000, 1, 80.0, false) == 0 && designed;
  return MsSince(t0) * 1000.0;
}

void PrintSpread(const char* what, const std::vector<double>& v, const char* unit) {
  std::printf("  %-34s %7.2f %s (p10 %.2f, p90 %.2f)\n", what, Median(v), unit, bench::Quantile(v, 0.1),
              bench::Quantile(v, 0.9));
}

// The same work as the scipy reference (bench/fir_design_reference.py): a 512-tap Kaiser low pass at
// 80 dB, its 16384-point real transform at 48 kHz and the dB at the 6827 grid points, by an output's own
// design instance. Each round runs our design and then the reference's, so that the machine's noise falls
// on both alike; the ratio is taken round by round. False when a design failed, the reference stopped
// answering, or it did not run in the small mode.
bool DesignBench(int rounds) {
  App app{ui::Services{}};
  app.shell.GraphPointLast = 6826;
  app.shell.CurrentDevice = kDev;
  FilterDesignComponent& designer = ModFir(app).Designer(kDev, 0);
  // Every round designs, as the reference does: the seven edges it takes in turn are not taken from the
  // designs the output's instance keeps.
  designer.KeepDesigns(false);
  bool designed = true;
  for (int r = 0; r < bench::Sized(20, 2); ++r) DesignUs(designer, r, designed);  // plans are measured on first use
  std::printf("fir_design: 512-tap Kaiser low pass + 16384-point transform + dB at the 6827 grid points:\n");
  {
    ScipyReference reference;
    const bool withReference = reference.Start();
    if (withReference)
      for (int r = 0; r < bench::Sized(20, 2); ++r) reference.Round(r);
    std::vector<double> ours, theirs, ratios;
    for (int r = 0; r < rounds; ++r) {
      ours.push_back(DesignUs(designer, r, designed));
      if (!withReference) continue;
      const double us = reference.Round(r);
      if (us <= 0) return bench::Check(false, "the scipy reference answered every round");
      theirs.push_back(us);
      ratios.push_back(us / ours.back());
    }
    std::printf(" taking turns round by round (%d rounds; each side finds its caches as the other left them):\n",
                rounds);
    PrintSpread("ours, median:", ours, "us");
    if (!withReference) {
      std::printf("  scipy.signal reference: not run (needs python3 with numpy and scipy)\n");
      return bench::Check(designed, "every design succeeded") &&
             (!bench::SmallRun() || bench::Check(false, "the scipy reference ran"));
    }
    PrintSpread("scipy.signal, median:", theirs, "us");
    PrintSpread("scipy / ours per round, median:", ratios, "x ");
    std::printf("  goal: at least x3 -> %s at the median, %s at p10\n", Median(ratios) >= 3 ? "met" : "NOT met",
                bench::Quantile(ratios, 0.1) >= 3 ? "met" : "not met");
  }
  // Each side warm as well: blocks of rounds back to back, ours and the reference's (its batch mode) in turn.
  const int kBlocks = bench::Sized(5, 1), kBlockRounds = bench::Sized(200, 10);
  std::vector<double> oursWarm, blockRatios;
  for (int b = 0; b < kBlocks; ++b) {
    std::vector<double> us;
    for (int r = 0; r < kBlockRounds; ++r) us.push_back(DesignUs(designer, r, designed));
    oursWarm.insert(oursWarm.end(), us.begin(), us.end());
    const double reference = ReferenceBatchMedian(kBlockRounds);
    if (reference > 0) blockRatios.push_back(reference / Median(us));
  }
  std::printf(" back to back, in %d blocks of %d rounds a side:\n", kBlocks, kBlockRounds);
  PrintSpread("ours, median:", oursWarm, "us");
  if (!blockRatios.empty())
    std::printf("  %-34s %7.2f x  (%.2f .. %.2f over the blocks)\n",
                "scipy / ours per block, median:", Median(blockRatios), bench::Quantile(blockRatios, 0.0),
                bench::Quantile(blockRatios, 1.0));
  return bench::Check(designed, "every design succeeded") &&
         bench::Check(blockRatios.size() == static_cast<std::size_t>(kBlocks), "the reference's batch mode ran");
}

// The upload of an edited FIR as the editor's update button runs it (UploadFir: the two settings writes, the
// 32 tap writes and the apply, with the editor's progress bar, the curve copies and the main graph's
// redraw), output 1 in FIR mode with an edited band pass designed, as after the user's last edit in the FIR
// panel. The editor's controls are headless; the graph has been drawn once before the first round, as the
// editor draws it when it opens, and draws the output in FIR mode with its FIR magnitude, as the editor
// shows it.
int UploadBench(int rounds) {
  ui::HeadlessServices services;
  App app(services.Services());
  InstallGrid(app);
  CreateLinkComponents(app);
  bench::ReplayRig rig(app, kDev, "127.0.0.1");
  if (!rig.CanServe()) {
    std::fprintf(stderr, "cannot start the emulated device (loopback address 127.0.0.1)\n");
    return 1;
  }
  EditorControls editor{app.svc};
  app.views.Editor = &editor;
  app.list.DeviceList[kDev].Connected = kTrue;
  app.shell.CurrentDevice = kDev;
  app.editor.CurrentChannel = kChannel;
  app.devices.ProgramBlocks[kDev].FirModeBits = 1;
  // The editor's refresh takes the output's crossover mode from the FIR mode bits, so its graph draws the
  // output with its FIR magnitude (without this the redraw drew the IIR edges, a flat line).
  app.devices.DeviceSettings[kDev].CrossoverMode[kChannel] = 1;
  // 512 taps, band pass 500 .. 2000 Hz, Kaiser, 80 dB.
  app.fir.FirSettingsEdit[kDev][0] = FirSettings{.TapsIndex = 8,
                                                 .FirType = kFirTypeBandPass,
                                                 .HighPassEdge = 500,
                                                 .LowPassEdge = 2000,
                                                 .WindowIndex = 1,
                                                 .AttenuationIndex = 59,
                                                 .Name = ""};
  const bool designed = ModFir(app).DesignEditedFir(0);
  ModGraph(app).RedrawChannelGraph(kChannel);

  bench::ReplaySubject upload;
  upload.name = "FIR upload of output 1 (UploadFir: 2 settings writes, 32 tap writes, the apply, the main graph's redraw)";
  upload.repeat = 16;  // a round of some ms, so that one hiccup of the machine weighs little
  upload.turnsWithinRound = true;  // whoever goes first after two fresh devices pays some 60 us more
  upload.run = [&app] { return ModFir(app).UploadFir(kChannel); };
  const bench::ReplayFigures figures = rig.Run(upload, rounds);
  figures.Print();

  // The one step of the upload that sends nothing and costs most: the main graph drawn again.
  std::vector<double> redrawMs;
  for (int r = 0; r < bench::Sized(200, 5); ++r) {
    const auto redraw = Clock::now();
    ModGraph(app).RedrawChannelGraph(kChannel);
    redrawMs.push_back(MsSince(redraw));
  }
  std::printf("  of which the main graph's redraw after the apply, median: %.3f ms (%.1f %% of the upload)\n",
              Median(redrawMs), 100.0 * Median(redrawMs) / Median(figures.series.subjectMs));
  app.views.Editor = nullptr;
  return bench::Check(designed, "the edited FIR was designed") && figures.Sound() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> numbers;  // the arguments that are not flags
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') numbers.push_back(std::atoi(argv[i]));
  const int rounds = numbers.size() > 0 ? std::max(3, numbers[0]) : bench::Sized(25, 3);
  const bool designs = DesignBench(numbers.size() > 1 ? std::max(10, numbers[1]) : bench::Sized(1000, 10));
  // The design's comparison runs on every CPU, as the reference's python does; the upload, a procedure
  // against an emulated device, keeps its threads on one CPU as every such benchmark does.
  bench::PinToOneCpu(argc, argv);
  const int upload = UploadBench(rounds);
  return designs && upload == 0 ? 0 : 1;
}
