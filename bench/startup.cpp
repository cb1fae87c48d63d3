// Start-up figures: the time from process start to the main window's load having returned (the start-up
// window's 2000 ms hand-over wait excluded: it runs on a virtual clock here), and the resident memory
// after the load with its 808 per-channel filter design instances.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/app.h"
#include "shell/frm_splash.h"
#include "shell/mdi_frm_main.h"
#include "ui/headless.h"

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

int main() {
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
