// FIR import figures: what the import window's Load button does with a 512-value CSV file, in its parts
// and as a whole. The parts: reading and checking the file, the response over the frequency grid with the
// phase unwrap and group delay, and one redraw of the import graph painted into an offscreen window. The
// whole: the Load click (read, taps, response, display list) plus the painting. Each round runs every
// subject once in turn, starting with the bare read of the file's bytes as the reference; the medians and
// the 10..90 % spread over the rounds are printed, with the ratio to the reference.
//
// Usage: fir_import [ROUNDS]   (default 40, 3 in the small mode); runs on Qt's offscreen platform
// unless QT_QPA_PLATFORM names another.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QWidget>

#include "common/app.h"
#include "editor/frm_external_fir.h"
#include "fir/fir_import.h"
#include "fir/mod_fir.h"
#include "graph_rig.h"
#include "interleaved_rounds.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "small_run.h"
#include "ui/headless.h"

namespace {

// A windowed-sinc band pass of 512 taps, 300 Hz .. 3 kHz, on one line with ";" between the values.
std::string BandPassCsv() {
  const double pi = 3.14159265358979;
  std::string text;
  for (int n = 0; n < 512; ++n) {
    const double m = n - 255.5;
    auto sinc = [&](double fc) { return 2 * fc * std::sin(2 * pi * fc * m) / (2 * pi * fc * m); };
    const double window = 0.42 - 0.5 * std::cos(2 * pi * n / 511) + 0.08 * std::cos(4 * pi * n / 511);
    char buf[40];
    std::snprintf(buf, sizeof buf, n ? ";%.9f" : "%.9f", (sinc(3000.0 / 48000) - sinc(300.0 / 48000)) * window);
    text += buf;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : bench::Sized(40, 3);
  bench::GraphRig rig(argc, argv, TALVEX_SOURCE_DIR);
  App& app = rig.app;
  ui::HeadlessServices& services = rig.services;
  qtview::Renderer& renderer = rig.renderer;
  app.shell.CurrentDevice = 1;
  app.editor.CurrentChannel = 5;

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "talvex_bench_fir_import";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "BandPass.csv").string();
  std::ofstream(path, std::ios::binary) << BandPassCsv();

  FormExternalFir window(app);
  renderer.Attach(window);
  window.Show();
  QWidget* graphWidget = renderer.WidgetOf(window.Picture1);
  ModFir fir(app);
  auto readFile = [&] {
    services.files.QueueResult(path);
    std::int16_t index = 0;
    if (!fir.LoadExternalFir(index)) {
      std::fprintf(stderr, "the file was refused: %s\n",
                   services.messages.Count() ? services.messages.Texts().back().c_str() : "");
      std::exit(1);
    }
  };
  readFile();
  const std::vector<double> coefs(app.fir.FirFileDesign.Coefs.begin(), app.fir.FirFileDesign.Coefs.begin() + 512);
  const int last = app.shell.GraphPointLast;
  std::vector<double> phaseRad, groupDelay;

  std::vector<bench::Figure> figures = {
      {"bare read of the file's bytes", [&] {
         std::ifstream in(path, std::ios::binary);
         std::ostringstream bytes;
         bytes << in.rdbuf();
       }, 20, {}},
      {"read and check the CSV (512 values)", readFile, 20, {}},
      {"response, unwrap and group delay", [&] {
         fir::FirResponse r = fir::ComputeImportResponse(app, coefs, last);
         fir::CalcGroupDelay(r.PhaseDeg, last, phaseRad, groupDelay);
       }, 10, {}},
      {"graph redraw painted (magnitude)", [&] {
         window.RedrawGraph();
         if (graphWidget) graphWidget->grab();
       }, 3, {}},
      {"  of which the display list", [&] { window.RedrawGraph(); }, 3, {}},
      {"Load click and painting, in all", [&] {
         services.files.QueueResult(path);
         window.ImageBtn.UserClick();  // the Load button, as the user clicks it
         if (graphWidget) graphWidget->grab();
       }, 3, {}},
  };
  bench::RunInterleaved(figures, rounds);
  if (!window.ImportPending) {
    std::fprintf(stderr, "the Load click did not import the file\n");
    return 1;
  }
  std::printf("%d rounds, the subjects interleaved; median ms (10..90 %%), ratio to the bare read\n", rounds);
  bench::PrintFigures(figures);
  std::printf("goal: read, response and one redraw of the import graph < 5 ms in all\n");
  window.ImportPending = false;
  window.Unload();
  renderer.Detach(window);
  std::filesystem::remove_all(folder);
  return 0;
}
