// The device editor and the group editor as the user meets them, in the program itself: the program runs
// on the Qt renderer (on the display when there is one, else on Qt's offscreen platform with a 1280 x 1024
// screen) with a workspace of 100 listed devices (off-line, models 0..4 in turn) and 8 groups of 12. Each
// step is a double click on a device list row, or a group window's title double click, and is timed from
// the click to the end of the first paint that shows the editor for the new device or group ("shown"); the
// time to the event loop falling idle after it, work put off until after the paint included, is printed
// beside it.
//
// A first opening happens once in a process, so every sample is a fresh child process: it waits out the
// start-up, opens the device editor on one device (the first opening), switches it to every other listed
// device (switches to devices not shown before) and then to devices shown before; then opens the group
// editor (its first opening, which closes the device editor) and switches it through the other groups and
// back. The resident memory is read when all 100 devices and 8 groups have been shown. The last child also
// times the curve cache's save plus load of one device after a change of one curve. A step whose editor
// never showed, or showed another device or group than the one clicked, fails the benchmark.
// Usage: editor_open [children]   (default 9, 1 in the small mode)

#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/group_records.h"
#include "controls/editor_controls.h"
#include "controls/group_controls.h"
#include "curves/mod_graph.h"
#include "devices/frm_id_list.h"
#include "groups/group_editor_opening.h"
#include "interleaved_rounds.h"
#include "small_run.h"
#include "link/device_memory.h"
#include "programs/project_files.h"
#include "qtview/program.h"
#include "talvex_program.h"
#include "ui/headless.h"
#include "window_platform.h"

namespace fs = std::filesystem;

namespace {

constexpr int kListed = 100;
constexpr int kGroupMembers = 12;
constexpr int kSeenSwitches = 24;       // device switches to devices shown before, per child
// The devices a child shows: every listed one, or the first few of its order in the small mode.
int DevicesShown() { return bench::Sized(kListed, 10); }
constexpr int kSeenGroupSwitches = 8;   // group switches to groups shown before, per child
constexpr int kCacheRounds = 15;

using Clock = std::chrono::steady_clock;
double MsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The workspace "tmpPrj.pgm" of the children, written once by a headless program into `base`.
bool WriteWorkspace(const fs::path& base) {
  ui::HeadlessServices services;
  App app(services.Services());
  app.shell.AppPath = base.string();
  for (int dev = 1; dev <= kListed; ++dev) {
    const auto d = static_cast<std::size_t>(dev);
    DeviceListEntry& e = app.list.DeviceList[d];
    e.Listed = kTrue;
    e.LinkKind = kLinkTcp;
    e.Address = "10.0." + std::to_string(dev / 200) + "." + std::to_string(dev % 200 + 1);
    e.ModelCode = static_cast<std::uint8_t>(dev % 5);
    e.DisplayName = "Amp " + std::to_string(dev);
    app.devices.DeviceSettings[d].ModelCode = e.ModelCode;
    DeviceMemory(app).LoadDefaultImage(static_cast<std::int16_t>(dev));
    // Some shaped bands, so that the curves are not all flat.
    ProgramBlock& p = app.devices.ProgramBlocks[d];
    p.InputBandGain(0, dev % 13) = static_cast<std::uint8_t>(10 + dev % 40);
    p.OutputBandGain(dev % 4, dev % 4) = static_cast<std::uint8_t>(50 - dev % 30);
  }
  for (int g = 0; g < kGroupCount; ++g) {
    GroupRecord& group = app.groups.Groups[static_cast<std::size_t>(g)];
    group.InUse = kTrue;
    group.Name = "Group " + std::to_string(g + 1);
    group.Params = BuildDefaultGroupParams();
    group.Params.MasterGain() = static_cast<std::uint8_t>(100 + g);
    for (int k = 0; k < kGroupMembers; ++k) group.Member[static_cast<std::size_t>(1 + g * kGroupMembers + k)] = kTrue;
    group.MemberCount = kGroupMembers;
    app.groups.GroupWindowTops[static_cast<std::size_t>(g)] = static_cast<float>(300 * g);
    app.groups.GroupWindowLefts[static_cast<std::size_t>(g)] = static_cast<float>(7000 + 400 * g);
  }
  return ProjectFiles(app).SaveTempProject();
}

// Times from a click to the end of the first paint of the target window after it: every update of a
// top-level window is delivered through this filter, which notes the end of the first one in which the
// target or a widget inside it was painted.
class PaintWatch : public QObject {
 public:
  void Arm(QWidget* target) {
    target_ = target;
    painted_ = false;
    shown_ = false;
  }
  bool Shown() const { return shown_; }
  Clock::time_point ShownAt() const { return shownAt_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && target_ != nullptr && (widget == target_ || target_->isAncestorOf(widget)))
      painted_ = true;
    if (event->type() == QEvent::UpdateRequest && widget->isWindow() && !inside_) {
      inside_ = true;
      QCoreApplication::sendEvent(watched, event);
      inside_ = false;
      if (painted_ && !shown_) {
        shown_ = true;
        shownAt_ = Clock::now();
      }
      return true;
    }
    return false;
  }

 private:
  QWidget* target_ = nullptr;
  bool painted_ = false;
  bool shown_ = false;
  bool inside_ = false;
  Clock::time_point shownAt_;
};

// The MDI window a control's widget lies in (or its top-level window).
QWidget* WindowOf(QWidget* w) {
  for (QWidget* p = w; p != nullptr; p = p->parentWidget())
    if (qobject_cast<QMdiSubWindow*>(p) != nullptr || p->isWindow()) return p;
  return nullptr;
}

// Processes events until nothing is left to do; false after `limitMs`.
bool RunUntilIdle(double limitMs) {
  const auto start = Clock::now();
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  while (MsBetween(start, Clock::now()) < limitMs) {
    if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
      // Nothing more now; a paint may still be due on Qt's update timer.
      QCoreApplication::sendPostedEvents();
      if (!dispatcher->processEvents(QEventLoop::AllEvents)) return true;
    }
  }
  return false;
}

struct Step {
  double shown = -1, idle = -1;
};

class ChildScript {
 public:
  ChildScript(qtview::Program& program, App& app) : program_(program), app_(app) {}

  // Runs once the device list and the editor exist; prints one line a step and ends the process.
  void Run() {
    qApp->installEventFilter(&watch_);
    RunUntilIdle(2000);
    std::vector<int> order;
    for (int dev = 1; dev <= kListed; ++dev) order.push_back(dev);
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    std::shuffle(order.begin(), order.end(), rng);

    Report("device_first", OpenDevice(order[0]));
    order.resize(static_cast<std::size_t>(DevicesShown()));
    for (std::size_t i = 1; i < order.size(); ++i) Report("device_new", OpenDevice(order[i]));
    for (int i = 0; i < bench::Sized(kSeenSwitches, 4); ++i) {
      const std::size_t k = rng() % order.size();
      int dev = order[k];
      if (app_.list.DeviceList[static_cast<std::size_t>(dev)].EditorOpen == kTrue) dev = order[(k + 1) % order.size()];
      Report("device_seen", OpenDevice(dev));
    }
    std::vector<int> groups;
    for (int g = 0; g < kGroupCount; ++g) groups.push_back(g);
    std::shuffle(groups.begin(), groups.end(), rng);
    Report("group_first", OpenGroup(groups[0]));
    for (std::size_t i = 1; i < groups.size(); ++i) Report("group_new", OpenGroup(groups[i]));
    for (int i = 0; i < kSeenGroupSwitches; ++i) {
      int g = groups[rng() % groups.size()];
      if (app_.groups.Groups[static_cast<std::size_t>(g)].EditorOpen == kTrue) g = (g + 1) % kGroupCount;
      Report("group_seen", OpenGroup(g));
    }
    std::printf("rss %.1f\n", ResidentMb());
    if (std::getenv("EDITOR_OPEN_CACHE_ROUNDS") != nullptr) CacheRounds();
    std::fflush(stdout);
  }

 private:
  void Report(const char* what, const Step& s) { std::printf("%s %.3f %.3f\n", what, s.shown, s.idle); }

  Step Timed(const std::function<void()>& click, const std::function<QWidget*()>& target) {
    Step s;
    const auto start = Clock::now();
    click();
    // A paint the handler let through while it worked shows it unfinished: the one that counts comes after.
    watch_.Arm(target());
    while (!watch_.Shown() && MsBetween(start, Clock::now()) < 5000)
      QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    if (!watch_.Shown()) return s;
    s.shown = MsBetween(start, watch_.ShownAt());
    RunUntilIdle(5000);
    s.idle = MsBetween(start, Clock::now());
    return s;
  }

  Step OpenDevice(int dev) {
    FrmIdList* list = app_.views.DeviceListWindow;
    if (list == nullptr) return {};
    const Step s = Timed(
        [&] {
          QWidget* row = program_.Forms().WidgetOf(list->LabelDev[dev]);
          if (row == nullptr) {
            list->LabelDev[dev].UserDblClick();
            return;
          }
          const QPointF at(row->width() / 2.0, row->height() / 2.0);
          QMouseEvent dbl(QEvent::MouseButtonDblClick, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
          QCoreApplication::sendEvent(row, &dbl);
        },
        [&]() -> QWidget* {
          EditorControls* e = app_.views.Editor;
          return e != nullptr ? WindowOf(program_.Forms().WidgetOf(e->Picture1[0])) : nullptr;
        });
    return app_.shell.EditorDevice == dev ? s : Step{};  // another device shown counts as none
  }

  Step OpenGroup(int g) {
    // What the group window's title double click runs.
    const Step s = Timed([&] { OpenGroupEditor(app_, g); },
                 [&]() -> QWidget* {
                   GroupEditorControls* e = app_.views.GroupEditor;
                   return e != nullptr ? WindowOf(program_.Forms().WidgetOf(e->Picture1[0])) : nullptr;
                 });
    return app_.groupEditor.GroupEditorGroup == g ? s : Step{};
  }

  // The curve cache of the device last shown, one curve changed, saved and read back.
  void CacheRounds() {
    const std::int16_t dev = 1;
    ModGraph graph(app_);
    CurveFamilies& curves = app_.curves.Families();
    for (int r = 0; r < kCacheRounds; ++r) {
      curves.TotalMagnitude[0][100] += 0.5;
      const auto start = Clock::now();
      graph.SaveCurveCache(dev);
      graph.LoadCurveCache(dev);
      std::printf("cache %.3f\n", MsBetween(start, Clock::now()));
    }
  }

  qtview::Program& program_;
  App& app_;
  PaintWatch watch_;
};

int Child(const fs::path& workspace, bool cacheRounds) {
  const fs::path base = fs::temp_directory_path() / ("talvex_editor_open_" + std::to_string(::getpid()));
  fs::create_directories(base);
  fs::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini", base / "GraphFxy.ini");
  fs::copy_file(workspace, base / "tmpPrj.pgm");
  fs::current_path(base);
  if (cacheRounds) setenv("EDITOR_OPEN_CACHE_ROUNDS", "1", 1);
  bench::WindowPlatform platform;
  int argc = 1;
  char name[] = "editor_open";
  char* argv[] = {name, nullptr};
  qtview::RunProgram(argc, argv, [](qtview::Program& p) {
    return RunTalvex(p, [&p](App& app, MDIFrmMain&) {
      // Once the start-up has handed over to the device list, the script runs from the event loop.
      auto* poll = new QTimer(qApp);
      QObject::connect(poll, &QTimer::timeout, [&p, &app, poll] {
        if (app.views.DeviceListWindow == nullptr || !app.views.DeviceListWindow->Visible() ||
            app.views.Editor == nullptr)
          return;
        poll->stop();
        ChildScript(p, app).Run();
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(fs::temp_directory_path() / ("talvex_editor_open_" + std::to_string(::getpid())), ec);
        std::_Exit(0);
      });
      poll->start(20);
    });
  });
  return 1;  // the script ends the process; reaching here means the program ended first
}

struct Series {
  std::vector<double> shown, idle;
};

// A line of figures; goalMs 0 for a step without a goal of its own.
void PrintLine(const char* label, const Series& s, double goalMs) {
  if (s.shown.empty()) {
    std::printf("  %-38s no samples\n", label);
    return;
  }
  const double median = bench::Percentile(s.shown, 0.5), p90 = bench::Percentile(s.shown, 0.9);
  std::printf("  %-38s %7.2f ms median, p90 %7.2f (%zu samples)   until idle %.2f, p90 %.2f\n", label, median, p90,
              s.shown.size(), bench::Percentile(s.idle, 0.5), bench::Percentile(s.idle, 0.9));
  if (goalMs > 0)
    std::printf("  %-38s goal: under %.0f ms at the median and p90 -> %s\n", "", goalMs,
                bench::GoalVerdict(median, p90, goalMs));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--child") return Child(argv[2], std::string(argv[3]) == "1");
  const int children = argc > 1 ? std::max(3, std::atoi(argv[1])) : bench::Sized(9, 1);

  const fs::path scratch = fs::temp_directory_path() / ("talvex_editor_open_ws_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  if (!WriteWorkspace(scratch)) {
    std::fprintf(stderr, "editor_open: cannot write the workspace\n");
    return 1;
  }
  std::map<std::string, Series> series;
  std::vector<double> rss, cache;
  bool everyStepShown = true;
  for (int c = 0; c < children; ++c) {
    const bool last = c == children - 1;
    const std::string command =
        std::string(argv[0]) + " --child " + (scratch / "tmpPrj.pgm").string() + (last ? " 1" : " 0");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return 1;
    char line[256];
    int steps = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::istringstream in(line);
      std::string what;
      double a = 0, b = 0;
      in >> what >> a;
      if (what == "rss") {
        rss.push_back(a);
      } else if (what == "cache") {
        cache.push_back(a);
      } else if (in >> b) {
        if (a < 0) {
          std::fprintf(stderr, "editor_open: a %s step was never shown\n", what.c_str());
          everyStepShown = false;
          continue;
        }
        series[what].shown.push_back(a);
        series[what].idle.push_back(b);
        ++steps;
      }
    }
    const int status = ::pclose(pipe);
    if (steps == 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "editor_open: child %d failed\n", c + 1);
      fs::remove_all(scratch);
      return 1;
    }
  }
  fs::remove_all(scratch);

  std::printf("editors opened and switched in the program (%s), %d devices and %d groups in the workspace, "
              "%d child processes; load average %s\n",
              bench::WindowPlatform::Describe().c_str(), kListed, kGroupCount, children, bench::LoadAverage().c_str());
  std::printf("device editor:\n");
  PrintLine("first opening", series["device_first"], 50);
  PrintLine("switch to a device not shown before", series["device_new"], 10);
  PrintLine("switch to a device shown before", series["device_seen"], 0);
  std::printf("group editor:\n");
  PrintLine("first opening", series["group_first"], 50);
  PrintLine("switch to a group not shown before", series["group_new"], 10);
  PrintLine("switch to a group shown before", series["group_seen"], 0);
  std::printf("resident memory with %d devices and %d groups shown: %.1f MB median, largest %.1f (goal under 200 MB)\n",
              kListed, kGroupCount, bench::Percentile(rss, 0.5), bench::Percentile(rss, 1.0));
  if (!cache.empty())
    std::printf("curve cache save plus load after a change: %.2f ms median, p90 %.2f (goal under 5 ms)\n",
                bench::Percentile(cache, 0.5), bench::Percentile(cache, 0.9));
  const bool ok = bench::Check(everyStepShown, "every click showed the editor of the device or group clicked") &&
                  bench::Check(series["device_new"].shown.size() ==
                                   static_cast<std::size_t>(children * (DevicesShown() - 1)),
                               "every device was shown") &&
                  bench::Check(!cache.empty(), "the curve cache was saved and read");
  return ok ? 0 : 1;
}
