// Start-up figures: the time from process start to the main window's load having returned (the start-up
// window's 2000 ms hand-over wait excluded: it runs on a virtual clock here), and the resident memory
// after the load with its 808 per-channel filter design instances.
//
// startup --windows [ROUNDS] (default 15, 3 in the small mode): the real-window mode. Each round starts two
// fresh processes in turn: this program, running the program itself up to its first window painted, and
// the small program startup_bare_window beside it, which shows a bare Qt window of the same size
// (752 x 406) and links nothing else; it prints the medians from the launch to the first paint with the
// ratio's median and spread. Run it on a display of at least 1024 x 768 (xvfb-run -a startup --windows:
// xvfb-run's screen is 1280 x 1024); without one it runs on Qt's offscreen platform with a screen of that
// size. On a screen smaller than the editor the program's size warning comes first; a run where any window
// of another size shows before the first paint ends with a message.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/app.h"
#include "shell/frm_splash.h"
#include "shell/mdi_frm_main.h"
#include "small_run.h"
#include "ui/headless.h"

#ifdef TALVEX_STARTUP_WINDOWS
#include <QApplication>

#include "first_paint.h"
#include "interleaved_rounds.h"
#include "qtview/program.h"
#include "talvex_program.h"
#endif

namespace {

// Milliseconds since the process started, from its start time in /proc (clock-tick resolution).
double MsSinceProcessStart() {
  std::ifstream statFile("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) startTicks = std::stoull(field);
  }
  std::ifstream uptimeFile("/proc/uptime");
  double uptimeSeconds = 0;
  uptimeFile >> uptimeSeconds;
  const double ticksPerSecond = static_cast<double>(::sysconf(_SC_CLK_TCK));
  return (uptimeSeconds - static_cast<double>(startTicks) / ticksPerSecond) * 1000.0;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

#ifdef TALVEX_STARTUP_WINDOWS

namespace {

// The program's child run: the program in a fresh base directory up to its first paint.
int WindowChild(int argc, char** argv) {
  const std::filesystem::path screenConfig = bench::UseOffscreenScreenWithoutDisplay();
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("talvex_startup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base);
  std::filesystem::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini", base / "GraphFxy.ini");
  std::filesystem::current_path(base);
  return qtview::RunProgram(argc, argv, [base, screenConfig](qtview::Program& p) {
    static bench::FirstPaint watch([base, screenConfig] {
      bench::RemoveQuietly(base);
      bench::RemoveQuietly(screenConfig);
    });
    qApp->installEventFilter(&watch);
    return RunTalvex(p);
  });
}

// The bare window's program, beside this one.
std::string BareWindowProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path(".") : self.parent_path()) / "startup_bare_window";
}

// Runs `command`, named `mode`, and reads the child's figure; negative when it failed or when the first
// window painted was not of the start-up window's size.
double RunChild(const std::string& command, const char* mode) {
  const double launched = bench::SteadyMs();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  double painted = -1;
  int width = 0, height = 0;
  if (std::fscanf(pipe, "%lf %d %d", &painted, &width, &height) != 3) painted = -1;
  ::pclose(pipe);
  if (painted >= 0 && (width != bench::kStartupWindowWidth || height != bench::kStartupWindowHeight)) {
    std::fprintf(stderr,
                 "%s: a window of %d x %d came before the start-up window (a screen under 1024 x 768 shows "
                 "the size warning first)\n",
                 mode, width, height);
    return -1;
  }
  return painted < 0 ? -1 : painted - launched;
}

int WindowRounds(const char* self, int rounds) {
  std::vector<double> program, bare, ratios;
  const std::string bareProgram = BareWindowProgram();
  for (int r = 0; r < rounds; ++r) {
    const double b = RunChild(bareProgram, "bare");
    const double p = RunChild(std::string(self) + " --window-child", "talvex");
    if (b <= 0 || p <= 0) {
      std::fprintf(stderr, "a window run failed\n");
      return 1;
    }
    bare.push_back(b);
    program.push_back(p);
    ratios.push_back(p / b);
  }
  std::printf("first window painted, from the launch, %d rounds in turn:\n", rounds);
  std::printf("  bare Qt window 752 x 406:   %7.1f ms (p10 %.1f, p90 %.1f)\n", bench::Percentile(bare, 0.5),
              bench::Percentile(bare, 0.1), bench::Percentile(bare, 0.9));
  std::printf("  talvex's start-up window:   %7.1f ms (p10 %.1f, p90 %.1f; goal under 300 ms)\n",
              bench::Percentile(program, 0.5), bench::Percentile(program, 0.1), bench::Percentile(program, 0.9));
  std::printf("  ratio talvex / bare:        x%.2f (p10 %.2f, p90 %.2f; goal within x1.3)\n",
              bench::Percentile(ratios, 0.5), bench::Percentile(ratios, 0.1), bench::Percentile(ratios, 0.9));
  return 0;
}

}  // namespace

#endif

int main(int argc, char** argv) {
#ifdef TALVEX_STARTUP_WINDOWS
  if (argc > 1 && std::string(argv[1]) == "--window-child") {
    int childArgc = 1;
    return WindowChild(childArgc, argv);
  }
  if (argc > 1 && std::string(argv[1]) == "--windows")
    return WindowRounds(argv[0], argc > 2 ? std::max(3, std::atoi(argv[2])) : bench::Sized(15, 3));
#else
  (void)argc;
  (void)argv;
#endif
  const auto mainEntered = std::chrono::steady_clock::now();
  const double msBeforeMain = MsSinceProcessStart();

  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("talvex_startup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(base);
  std::filesystem::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini", base / "GraphFxy.ini");
  std::filesystem::current_path(base);

  ui::HeadlessServices services;
  double loadMs = 0;
  double processToLoadedMs = 0;
  long rssKb = 0;
  std::size_t designs = 0;
  {
    App app(services.Services());
    MDIFrmMain mainFrame(app);
    frmSplash splash(app, mainFrame);
    const auto before = std::chrono::steady_clock::now();
    splash.Show();
    services.clock.Advance(kHandOverMs);  // the hand-over: the main window's load runs here
    const auto after = std::chrono::steady_clock::now();
    if (mainFrame.LoadFailed() || !mainFrame.Loaded()) {
      std::printf("the main window's load failed\n");
      return 1;
    }
    loadMs = std::chrono::duration<double, std::milli>(after - before).count();
    processToLoadedMs = msBeforeMain + std::chrono::duration<double, std::milli>(after - mainEntered).count();
    rssKb = ResidentKb();
    designs = app.FilterDesigns.size() + (app.SharedFilterDesign ? 1 : 0);
  }
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(base);

  std::printf("start-up window load and main window load: %.1f ms\n", loadMs);
  std::printf("process start to main window loaded:       %.1f ms (goal < 300 ms; %.1f ms before main)\n",
              processToLoadedMs, msBeforeMain);
  std::printf("resident memory after the load:            %.1f MB (goal < 150 MB) with %zu filter designs\n",
              static_cast<double>(rssKb) / 1024.0, designs);
  return 0;
}
