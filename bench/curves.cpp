// Response curve figures: one band sweep, a band with its channel total (what a knob drag recomputes at
// every mouse move), the redraw of one channel's graph painted into an offscreen window, and the curve load
// of a whole program block (68 bands, 8 crossover edges). Each round runs every subject once in turn; the
// medians and the 10..90 % spread over the rounds are printed, with the ratio to the bare band sweep.
//
// Diagnostic sweeps, from the code the editor uses, one line per grid point "frequency magnitude_dB phase_deg":
//   curves --band TYPE F0 GAIN Q         band type 0..16, frequency in Hz, gain in dB, the stored Q
//   curves --crossover CODE F0 lp|hp     slope code 0..12, corner frequency in Hz
//   curves --screenshots DIR             PNGs of the editor's graph for a few bands and slopes
// Usage: curves [ROUNDS]   (default 40, 3 in the small mode); runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "common/app.h"
#include "common/frequency_grid.h"
#include "controls/editor_controls.h"
#include "curves/crossover_response.h"
#include "curves/eq_response.h"
#include "curves/mod_graph.h"
#include "graph_rig.h"
#include "interleaved_rounds.h"
#include "python_reference.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "small_run.h"
#include "ui/headless.h"
#include "ui/picture_box.h"

namespace {

std::vector<float> LoadGrid() { return bench::LoadGrid(TALVEX_SOURCE_DIR); }

// How close the program's bell is to numpy's on the same closed forms (the program's arctangent is a fast
// one, within some millionths of a degree; a sweep gone wrong is off by whole dB and degrees).
constexpr double kSameDb = 1e-4;
constexpr double kSameDegrees = 1e-3;

void PrintSweep(const std::vector<float>& grid, const std::vector<double>& m, const std::vector<double>& p) {
  for (std::size_t i = 0; i < grid.size(); ++i) std::printf("%.4f %.6f %.6f\n", grid[i], m[i], p[i]);
}

int BandSweep(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: curves --band TYPE F0 GAIN Q\n");
    return 2;
  }
  curves::BandParams band;
  band.Type = static_cast<std::int16_t>(std::atoi(argv[2]));
  band.Freq = std::atof(argv[3]);
  band.Gain = std::atof(argv[4]);
  band.Q = std::atof(argv[5]);
  const std::vector<float> grid = LoadGrid();
  std::vector<double> m(grid.size()), p(grid.size());
  PhaseTurnState turns;
  curves::SweepBand(turns, band, grid.data(), static_cast<int>(grid.size()) - 1, m.data(), p.data());
  PrintSweep(grid, m, p);
  return 0;
}

int CrossoverSweep(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[4], "lp") != 0 && std::strcmp(argv[4], "hp") != 0)) {
    std::fprintf(stderr, "usage: curves --crossover CODE F0 lp|hp\n");
    return 2;
  }
  const std::vector<float> grid = LoadGrid();
  std::vector<double> m(grid.size()), p(grid.size());
  PhaseTurnState turns;
  curves::SweepCrossover(turns, curves::SlopeCode(std::atof(argv[2])), std::strcmp(argv[4], "lp") == 0,
                         std::atof(argv[3]), grid.data(), static_cast<int>(grid.size()) - 1, m.data(), p.data());
  PrintSweep(grid, m, p);
  return 0;
}

// A device with every band and crossover edge in use, as a tuned program has them.
void FillProgram(App& app, int dev) {
  DeviceSettingsRecord& s = app.devices.DeviceSettings[static_cast<std::size_t>(dev)];
  for (int b = 0; b < kBandCount; ++b) {
    s.BandType[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(b % 17);
    s.BandFreq[static_cast<std::size_t>(b)] = 40.0 * (1 + b % 13) * (1 + b % 5);
    s.BandGain[static_cast<std::size_t>(b)] = -12 + b % 25;
    s.BandQ[static_cast<std::size_t>(b)] = b % 17 >= 13 ? 8 : b % 17 == 0 ? 1.4 : 0.9;
  }
  for (int k = 0; k < 8; ++k) {
    s.CrossoverFreq[static_cast<std::size_t>(k)] = k % 2 ? 4000 : 80;
    s.CrossoverSlope[static_cast<std::size_t>(k)] = 1 + (3 * k) % 12;
  }
}

// A bell's magnitude and phase over the grid by the program's sweep against numpy evaluating the same
// closed forms vectorised (bench/curves_reference.py). Blocks of our rounds and of the reference's take
// turns, so that the machine's noise falls on both alike; printed are our median with its spread and the
// ratio of the medians per pair of blocks. The reference's values are checked against ours, so that both
// are known to do the same work. False when they differ, or when the reference did not run in the small
// mode (scripts/test installs numpy for it).
bool BellAgainstNumpy(const std::vector<float>& grid) {
  curves::BandParams bell;
  bell.Type = 0;
  bell.Freq = 1000;
  bell.Gain = 9;
  bell.Q = 2;
  const double workingQ = curves::WorkingQ(bell);
  const int last = static_cast<int>(grid.size()) - 1;
  std::vector<double> m(grid.size()), p(grid.size());
  auto sweepUs = [&](int rounds) {
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
      const auto start = std::chrono::steady_clock::now();
      PhaseTurnState turns;
      curves::SweepBand(turns, bell, grid.data(), last, m.data(), p.data());
      us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    return us;
  };
  const std::string stem =
      (std::filesystem::temp_directory_path() / ("talvex_curves_" + std::to_string(::getpid()))).string();
  const std::string gridFile = stem + ".grid", valuesFile = stem + ".values";
  std::ofstream(gridFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(grid.data()), static_cast<std::streamsize>(grid.size() * sizeof(float)));
  const int kBlocks = bench::Sized(5, 1), kRounds = bench::Sized(400, 20);
  char arguments[512];
  std::snprintf(arguments, sizeof arguments, "%s %.17g %.17g %.17g %d %s", gridFile.c_str(), bell.Freq, bell.Gain,
                workingQ, kRounds, valuesFile.c_str());
  sweepUs(bench::Sized(50, 5));
  std::vector<double> all, ratios;
  for (int b = 0; b < kBlocks; ++b) {
    const std::vector<double> us = sweepUs(kRounds);
    all.insert(all.end(), us.begin(), us.end());
    const double reference = bench::PythonReferenceMedian("curves_reference.py", arguments);
    if (reference > 0) ratios.push_back(reference / bench::Percentile(us, 0.5));
  }
  // The reference's magnitudes and phases against ours (the sweep's last, of the same bell).
  std::vector<double> theirs(2 * grid.size());
  std::ifstream values(valuesFile, std::ios::binary);
  values.read(reinterpret_cast<char*>(theirs.data()), static_cast<std::streamsize>(theirs.size() * sizeof(double)));
  const auto wanted = static_cast<std::streamsize>(theirs.size() * sizeof(double));
  const bool compared = !ratios.empty() && values.gcount() == wanted;
  double magnitudeOff = 0, phaseOff = 0;
  for (std::size_t i = 0; compared && i < grid.size(); ++i) {
    magnitudeOff = std::max(magnitudeOff, std::abs(m[i] - theirs[i]));
    phaseOff = std::max(phaseOff, std::abs(p[i] - theirs[grid.size() + i]));
  }
  std::error_code ec;
  std::filesystem::remove(gridFile, ec);
  std::filesystem::remove(valuesFile, ec);
  std::printf("bell magnitude and phase over the %zu points: median %.1f us (p10 %.1f, p90 %.1f)\n", grid.size(),
              bench::Percentile(all, 0.5), bench::Percentile(all, 0.1), bench::Percentile(all, 0.9));
  if (!compared) {
    std::printf("  numpy reference: not run (needs python3 with numpy)\n");
    return !bench::SmallRun() || bench::Check(false, "the numpy reference ran");
  }
  std::printf(
      "  numpy on the same closed forms / ours: median x%.2f (%.2f .. %.2f over %zu blocks; goal at least x1)\n",
      bench::Percentile(ratios, 0.5), bench::Percentile(ratios, 0.0), bench::Percentile(ratios, 1.0), ratios.size());
  std::printf("  largest difference to numpy's values: %.3g dB, %.3g degrees\n", magnitudeOff, phaseOff);
  return bench::Check(magnitudeOff < kSameDb && phaseOff < kSameDegrees, "the bell's values are numpy's");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--band") == 0) return BandSweep(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--crossover") == 0) return CrossoverSweep(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : bench::Sized(40, 3);

  bench::GraphRig rig(argc, argv, TALVEX_SOURCE_DIR);
  App& app = rig.app;
  qtview::Renderer& renderer = rig.renderer;
  const ui::Services s = rig.FormServices();
  app.shell.CurrentDevice = 1;
  FillProgram(app, 1);
  EditorControls editor(s);
  app.views.Editor = &editor;
  renderer.Attach(editor);
  editor.Show();
  QWidget* graphWidget = renderer.WidgetOf(editor.Picture1[0]);
  ModGraph graph(app);
  graph.ComputeBandCurveAndTotal(1);
  for (std::int16_t k = 0; k < 8; ++k) graph.ComputeCrossoverCurve(k);

  if (argc > 2 && std::strcmp(argv[1], "--screenshots") == 0) {
    QWidget* frame = renderer.WidgetOf(editor.Frame6[0]);
    DeviceSettingsRecord& set = app.devices.DeviceSettings[1];
    struct Shot {
      const char* name;
      std::function<void()> draw;
    };
    auto bandShot = [&](int type, double f0, double gain, double q, bool phase) {
      return [&, type, f0, gain, q, phase] {
        for (int b = 0; b < 13; ++b) set.BandBypass[static_cast<std::size_t>(b)] = b == 0 ? 0 : 1;
        set.BandType[0] = static_cast<std::int16_t>(type);
        set.BandFreq[0] = f0;
        set.BandGain[0] = gain;
        set.BandQ[0] = q;
        app.editor.GraphViewMode[1] = phase ? 1 : 0;
        graph.UpdateBandCurve(0);
      };
    };
    const std::vector<Shot> shots = {
        {"bell_magnitude", bandShot(0, 1000, 9, 2, false)},
        {"bell_phase", bandShot(0, 1000, 9, 2, true)},
        {"high_shelf_magnitude", bandShot(1, 2000, -10, 1, false)},
        {"band_pass_phase", bandShot(13, 500, 6, 8, true)},
        {"all_pass_2nd_phase", bandShot(16, 300, 0, 4, true)},
        {"output_crossover_magnitude",
         [&] {
           app.editor.GraphViewMode[1] = 0;
           set.CrossoverFreq[2] = 80, set.CrossoverSlope[2] = 7, set.CrossoverFreq[3] = 5000,
           set.CrossoverSlope[3] = 11;
           graph.ComputeCrossoverCurve(2);
           graph.UpdateCrossoverCurve(3);
         }},
        {"output_crossover_phase",
         [&] {
           app.editor.GraphViewMode[1] = 1;
           graph.UpdateCrossoverCurve(3);
         }},
    };
    for (const Shot& shot : shots) {
      shot.draw();
      const QString path = QString::fromLocal8Bit(argv[2]) + "/" + shot.name + ".png";
      frame->grab().save(path, "PNG");
      std::printf("%s\n", path.toLocal8Bit().constData());
    }
    app.views.Editor = nullptr;
    return 0;
  }

  const std::int16_t band = 13 + 4;  // a band of input B, which sums 13 bands
  // Every run sweeps for real: the program keeps a filter's rows while its parameters stay the same, so a
  // band's gain moves by a step at each run (as at a knob drag's moves), and the block load starts from a
  // new block, every filter's rows to be swept.
  DeviceSettingsRecord& edited = app.devices.DeviceSettings[1];
  const double gain = edited.BandGain[static_cast<std::size_t>(band)];
  bool stepped = false;
  const auto moveBand = [&] {
    stepped = !stepped;
    edited.BandGain[static_cast<std::size_t>(band)] = stepped ? gain + 0.5 : gain;
  };
  const auto newBlock = [&] {
    app.curves.Families().BandSwept = {};
    app.curves.Families().CrossoverSwept = {};
  };
  std::vector<bench::Figure> figures = {
      {"one band sweep (6827 points)",
       [&] {
         moveBand();
         graph.ComputeBandCurve(band);
       },
       20,
       {}},
      {"band plus channel total",
       [&] {
         moveBand();
         app.curves.SuppressDrawing = 1;
         graph.UpdateBandCurve(band);
         app.curves.SuppressDrawing = 0;
       },
       20,
       {}},
      {"band, total and redraw painted",
       [&] {
         moveBand();
         graph.UpdateBandCurve(band);
         if (graphWidget) graphWidget->grab();
       },
       3,
       {}},
      {"channel redraw painted (output, IIR)",
       [&] {
         graph.RedrawChannelGraph(5);
         if (graphWidget) graphWidget->grab();
       },
       3,
       {}},
      {"  of which the display list", [&] { graph.RedrawChannelGraph(5); }, 3, {}},
      {"  of which the painting",
       [&] {
         if (graphWidget) graphWidget->grab();
       },
       3,
       {}},
      {"program-block curve load",
       [&] {
         newBlock();
         app.curves.SuppressDrawing = 1;
         for (std::int16_t ch = 0; ch < 8; ++ch) graph.ComputeBandCurveAndTotal(ch);
         for (std::int16_t k = 0; k < 8; ++k) graph.ComputeCrossoverCurve(k);
         app.curves.SuppressDrawing = 0;
       },
       2,
       {}},
  };
  bench::RunInterleaved(figures, rounds);
  std::printf("%d rounds, the subjects interleaved; median ms (10..90 %%), ratio to one band sweep\n", rounds);
  bench::PrintFigures(figures);
  std::printf("goals: band plus total < 0.1 ms, redraw < 4 ms, program-block load < 10 ms at the 90th percentile\n");
  const bool same = BellAgainstNumpy(LoadGrid());
  app.views.Editor = nullptr;
  return same ? 0 : 1;
}
