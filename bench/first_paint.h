#pragma once
// What the two programs timed by `startup --windows` share: the program itself run up to its first window
// painted (bench/startup.cpp) and the bare Qt window of the same size it is measured against
// (bench/startup_bare_window.cpp, a program of its own with nothing of ours linked in). Each prints the
// steady clock and the window's size at its first paint and ends there.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace bench {

// The size of the window both paint first: the start-up window's, 752 x 406 pixels at every DPI.
inline constexpr int kStartupWindowWidth = 752;
inline constexpr int kStartupWindowHeight = 406;

// The steady clock in ms: the same clock in every process of the machine (CLOCK_MONOTONIC).
inline double SteadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Without a display (and no platform named), Qt's offscreen platform with a screen the editor fits on (its
// own is 800 x 800). Returns the screen description's file, to be removed at the end; empty when none.
inline std::filesystem::path UseOffscreenScreenWithoutDisplay() {
  const char* display = std::getenv("DISPLAY");
  if ((display != nullptr && *display != '\0') || std::getenv("QT_QPA_PLATFORM") != nullptr) return {};
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("talvex_startup_screen_" + std::to_string(::getpid()) + ".json");
  std::ofstream(config) << R"({ "screens": [ { "name": "bench", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                           R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
  return config;
}

// Prints the steady clock and a window's size at the first paint of any window, runs `cleanUp`, then ends
// the process at once. The size is that of the first window shown that is not of the start-up window's
// size, if one was (the program's warning on a small screen), else the painted window's.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> cleanUp) : cleanUp_(std::move(cleanUp)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) return false;
    const QWidget* window = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && otherWidth_ == 0 &&
        (window->width() != kStartupWindowWidth || window->height() != kStartupWindowHeight)) {
      otherWidth_ = window->width();
      otherHeight_ = window->height();
    }
    if (event->type() == QEvent::Paint) {
      const bool other = otherWidth_ != 0;
      std::printf("%.3f %d %d\n", SteadyMs(), other ? otherWidth_ : window->width(),
                  other ? otherHeight_ : window->height());
      std::fflush(stdout);
      if (cleanUp_) cleanUp_();
      std::_Exit(0);
    }
    return false;
  }

 private:
  std::function<void()> cleanUp_;
  int otherWidth_ = 0;
  int otherHeight_ = 0;
};

// Removes a file or folder, quietly.
inline void RemoveQuietly(const std::filesystem::path& path) {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

}  // namespace bench
