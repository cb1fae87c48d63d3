#pragma once
// Where a benchmark that times real windows draws them: on the display when there is one (an X server,
// xvfb-run's included), else on Qt's offscreen platform given a 1280 x 1024 screen, which the editor fits
// on (the platform's own is 800 x 800, smaller than the editor, so the program's size warning would come
// first). Make one before the Qt application; it removes its screen description when it goes.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

class WindowPlatform {
 public:
  WindowPlatform() {
    if (OnDisplay() || std::getenv("QT_QPA_PLATFORM") != nullptr) return;
    config_ = std::filesystem::temp_directory_path() / ("talvex_bench_screen_" + std::to_string(::getpid()) + ".json");
    std::ofstream(config_) << R"({ "screens": [ { "name": "bench", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config_.string()).c_str(), 1);
  }
  ~WindowPlatform() {
    std::error_code ec;
    if (!config_.empty()) std::filesystem::remove(config_, ec);
  }
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  static bool OnDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
  }
  // What the windows are drawn on, for the benchmark's heading.
  static std::string Describe() {
    if (OnDisplay()) return std::string("X server ") + std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform != nullptr ? std::string("Qt platform ") + platform : "Qt's offscreen platform, 1280 x 1024";
  }

 private:
  std::filesystem::path config_;
};

// The machine's load average over 1, 5 and 15 minutes.
inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace bench
