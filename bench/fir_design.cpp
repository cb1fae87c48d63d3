// The FIR crossover's two costs the user waits for.
// 1. The work of the scipy reference beside it (bench/fir_design_reference.py, run when python3 with
//    numpy and scipy is there): a 512-tap Kaiser low pass, its 16384-point real transform at 48 kHz and
//    the dB at the 6827 grid points, by the output's own design instance; the median and its spread, and
//    the ratio to the reference.
// 2. The full upload of an edited FIR (UploadFir: two settings writes, 32 tap writes and the apply, with
//    the editor's progress bar and the main graph's redraw) against an in-process emulated device over
//    loopback TCP. Each round runs the upload and then replays the very frames the device received as
//    bare exchanges on the same connection, so the machine's noise falls on both alike; printed as the
//    median ratio with its spread, and the share of the main graph's redraw.
// Usage: fir_design [upload rounds]   (default 25)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/frequency_grid.h"
#include "emulated_rig.h"
#include "controls/editor_controls.h"
#include "fir/mod_fir.h"
#include "curves/mod_graph.h"
#include "platform/filter_design.h"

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

// One block of design rounds, in us each.
std::vector<double> DesignRounds(FilterDesignComponent& designer, int rounds) {
  std::vector<double> us;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    designer.DesignFir(512, 0, 1000 + r % 7, 20000, 1, 80.0, false);
    us.push_back(MsSince(t0) * 1000.0);
  }
  return us;
}

// The scipy reference's median (us) over `rounds`, or a negative value when python3 with numpy and scipy
// is not there.
double ReferenceMedian(int rounds) {
  // The system python has the Debian packages; another one first in PATH may not.
  const char* python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3 " : "python3 ";
  const std::string command = python + std::string(TALVEX_SOURCE_DIR) + "/bench/fir_design_reference.py " +
                              std::to_string(rounds) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double median = -1, low = 0, high = 0;
  if (std::fscanf(pipe, "%lf %lf %lf", &median, &low, &high) != 3) median = -1;
  return ::pclose(pipe) == 0 ? median : -1;
}

// The same work as the scipy reference (bench/fir_design_reference.py): a 512-tap Kaiser low pass at
// 80 dB, its 16384-point real transform at 48 kHz and the dB at the 6827 grid points, by an output's own
// design instance. Blocks of our rounds and of the reference's take turns, so that the machine's noise
// falls on both alike; printed are our median with its spread and the ratio of the medians per pair.
void DesignBench() {
  App app{ui::Services{}};
  app.shell.GraphPointLast = 6826;
  app.shell.CurrentDevice = kDev;
  FilterDesignComponent& designer = ModFir(app).Designer(kDev, 0);
  DesignRounds(designer, 20);  // the transform's plan is measured on first use
  constexpr int kBlocks = 5, kRounds = 200;
  std::vector<double> all, ratios;
  for (int b = 0; b < kBlocks; ++b) {
    const std::vector<double> us = DesignRounds(designer, kRounds);
    all.insert(all.end(), us.begin(), us.end());
    const double reference = ReferenceMedian(kRounds);
    if (reference > 0) ratios.push_back(reference / Median(us));
  }
  std::printf("fir_design: 512-tap Kaiser low pass + 16384-point transform + dB at the 6827 grid points:\n");
  std::printf("  median %.1f us (p10 %.1f, p90 %.1f) over %zu rounds\n", Median(all), bench::Quantile(all, 0.1),
              bench::Quantile(all, 0.9), all.size());
  if (ratios.empty()) {
    std::printf("  scipy.signal reference: not run (needs python3 with numpy and scipy)\n");
  } else {
    std::printf("  scipy.signal on the same work / ours: median x%.2f (%.2f .. %.2f over %zu blocks; goal at least x3)\n",
                Median(ratios), bench::Quantile(ratios, 0.0), bench::Quantile(ratios, 1.0), ratios.size());
  }
}

// The editor's controls (headless) over one emulated device, output 1 in FIR mode with an edited band pass
// designed, as after the user's last edit in the FIR panel.
struct UploadRig : bench::EmulatedRig {
  EditorControls editor{app.svc};

  bool Start() {
    if (!EmulatedRig::Start(1)) return false;
    InstallGrid(app);
    app.views.Editor = &editor;
    app.shell.CurrentDevice = kDev;
    app.editor.CurrentChannel = kChannel;
    app.devices.ProgramBlocks[kDev].FirModeBits = 1;
    // 512 taps, band pass 500 .. 2000 Hz, Kaiser, 80 dB.
    app.fir.FirSettingsEdit[kDev][0] = FirSettings{.TapsIndex = 8, .FirType = kFirTypeBandPass, .HighPassEdge = 500,
                                                   .LowPassEdge = 2000, .WindowIndex = 1, .AttenuationIndex = 59, .Name = ""};
    return ModFir(app).DesignEditedFir(0);
  }
  ~UploadRig() { app.views.Editor = nullptr; }
};

int UploadBench(int rounds) {
  UploadRig rig;
  if (!rig.Start()) {
    std::fprintf(stderr, "cannot start the emulated device (loopback address 127.0.0.2)\n");
    return 1;
  }
  bench::AgainstBare series;
  std::vector<double> redrawMs;
  int transactions = 0, failures = 0;
  for (int r = 0; r < rounds; ++r) {
    rig.ClearLogs();
    const auto start = Clock::now();
    if (!ModFir(rig.app).UploadFir(kChannel)) ++failures;
    const double uploadMs = MsSince(start);
    series.Add(uploadMs, rig.Bare(1, transactions));
    // The one step of the upload that sends nothing and costs most: the main graph drawn again.
    const auto redraw = Clock::now();
    ModGraph(rig.app).RedrawChannelGraph(kChannel);
    redrawMs.push_back(MsSince(redraw));
  }
  std::printf("FIR upload of output 1 (UploadFir), %d rounds\n", rounds);
  std::printf("  transactions:             %d (%d failed uploads)\n", transactions, failures);
  series.Print("upload");
  std::printf("  of which the main graph's redraw after the apply, median: %.2f ms\n", Median(redrawMs));
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 25;
  DesignBench();
  return UploadBench(rounds);
}
