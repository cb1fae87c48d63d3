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
//
// The floor beside them: after each program child a bare child (the same binary, Qt alone at work) builds
// bare Qt windows of the very widgets of the program's device list, device editor and group editor as that
// program child found them on the screen, its first device's editor and its first group's (the models'
// editors differ; bench/bare_window.h: the same kinds, count, geometry, texts, fonts and palettes, nothing
// of ours): the device list as its start-up, then each editor's window timed from its building to the end
// of its first paint (the group window's from closing the device window, as the group editor's first
// opening closes the device editor), then, for each switch of the program child, every value of the
// window changed until idle, with a write of the size of the curve cache file the switch writes where a
// first visit writes one. Printed per editor, as medians with their spread over the rounds (one program
// child and one bare child), are the first opening against the bare window's build and paint (goal within
// 1.3 x), a switch to a device or group not shown before against the bare repaint with every value changed
// plus the write (goal within 3 x) and a switch to one shown before against the bare repaint.
// Usage: editor_open [children]   (default 9, 1 in the small mode)
// To look at one child alone (under a profiler, say): editor_open --workspace FOLDER writes the workspace
// into FOLDER, editor_open --child FOLDER/tmpPrj.pgm 0 FOLDER runs a program child that leaves the
// descriptions there, and editor_open --bare FOLDER DEVICE_BYTES GROUP_BYTES a bare child over them.

#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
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
#include "bare_window.h"
#include "groups/group_editor_opening.h"
#include "interleaved_rounds.h"
#include "small_run.h"
#include "link/device_memory.h"
#include "programs/project_files.h"
#include "qtview/main_frame_window.h"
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

// Makes the main window the active one, as it is when the user double-clicks in it (a window shown on a
// display with no window manager is not: the first opening would then also carry the activation of every
// widget of the program), and waits for the event loop to fall idle.
void Activate(QWidget* main) {
  if (main == nullptr) return;
  main->activateWindow();
  const auto start = Clock::now();
  while (QApplication::activeWindow() != main && MsBetween(start, Clock::now()) < 2000)
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
  RunUntilIdle(2000);
}

struct Step {
  double shown = -1, idle = -1;
};

void Report(const char* what, const Step& s) { std::printf("%s %.3f %.3f\n", what, s.shown, s.idle); }

// Runs `click`, then times until the first paint of `target()` ends (shown) and until the event loop falls
// idle.
Step Timed(PaintWatch& watch, const std::function<void()>& click, const std::function<QWidget*()>& target) {
  Step s;
  const auto start = Clock::now();
  click();
  // A paint the handler let through while it worked shows it unfinished: the one that counts comes after.
  watch.Arm(target());
  while (!watch.Shown() && MsBetween(start, Clock::now()) < 5000)
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
  if (!watch.Shown()) return s;
  s.shown = MsBetween(start, watch.ShownAt());
  RunUntilIdle(5000);
  s.idle = MsBetween(start, Clock::now());
  return s;
}

// The switches of a child: to devices (groups) not shown before, and to ones shown before.
int NewDeviceSwitches() { return DevicesShown() - 1; }
int SeenDeviceSwitches() { return bench::Sized(kSeenSwitches, 4); }

// The size of the largest curve cache file below `folder` whose name starts with `prefix` and goes on with a
// digit ("yf" the devices', "yfg" the groups'); 0 when there is none.
long CacheFileBytes(const fs::path& folder, const std::string& prefix) {
  std::uintmax_t most = 0;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > prefix.size() && name.rfind(prefix, 0) == 0 && std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
      most = std::max(most, e.file_size(ec));
  }
  return static_cast<long>(most);
}

// The descriptions of the bare windows, in the folder the parent gives.
fs::path BareFile(const fs::path& folder, const char* window) { return folder / (std::string(window) + ".bare"); }

class ChildScript {
 public:
  // `describeIn`: where to leave the descriptions of the device list and the editors as shown; empty for none.
  ChildScript(qtview::Program& program, App& app, fs::path describeIn)
      : program_(program), app_(app), describeIn_(std::move(describeIn)) {}

  // Runs once the device list and the editor exist; prints one line a step and ends the process.
  void Run() {
    qApp->installEventFilter(&watch_);
    RunUntilIdle(2000);
    Activate(program_.Forms().MainFrame());
    Describe("list", WindowOf(program_.Forms().WidgetOf(app_.views.DeviceListWindow->LabelDev[1])));
    std::vector<int> order;
    for (int dev = 1; dev <= kListed; ++dev) order.push_back(dev);
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    std::shuffle(order.begin(), order.end(), rng);

    Report("device_first", OpenDevice(order[0]));
    Describe("device", EditorWindow());
    order.resize(static_cast<std::size_t>(DevicesShown()));
    for (std::size_t i = 1; i < order.size(); ++i) Report("device_new", OpenDevice(order[i]));
    for (int i = 0; i < SeenDeviceSwitches(); ++i) {
      const std::size_t k = rng() % order.size();
      int dev = order[k];
      if (app_.list.DeviceList[static_cast<std::size_t>(dev)].EditorOpen == kTrue) dev = order[(k + 1) % order.size()];
      Report("device_seen", OpenDevice(dev));
    }
    std::vector<int> groups;
    for (int g = 0; g < kGroupCount; ++g) groups.push_back(g);
    std::shuffle(groups.begin(), groups.end(), rng);
    Report("group_first", OpenGroup(groups[0]));
    Describe("group", GroupEditorWindow());
    for (std::size_t i = 1; i < groups.size(); ++i) Report("group_new", OpenGroup(groups[i]));
    for (int i = 0; i < kSeenGroupSwitches; ++i) {
      int g = groups[rng() % groups.size()];
      if (app_.groups.Groups[static_cast<std::size_t>(g)].EditorOpen == kTrue) g = (g + 1) % kGroupCount;
      Report("group_seen", OpenGroup(g));
    }
    std::printf("rss %.1f\n", ResidentMb());
    const fs::path tmp = fs::path(app_.shell.AppPath) / "tmp";
    std::printf("cachebytes %ld %ld\n", CacheFileBytes(tmp, "yf"), CacheFileBytes(tmp, "yfg"));
    if (std::getenv("EDITOR_OPEN_CACHE_ROUNDS") != nullptr) CacheRounds();
    std::fflush(stdout);
  }

 private:
  void Describe(const char* name, QWidget* window) {
    if (describeIn_.empty()) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(window);
    if (sub == nullptr || !bench::Save(bench::Describe(*sub), QString::fromStdString(BareFile(describeIn_, name).string())))
      std::printf("undescribed %s\n", name);
  }
  QWidget* EditorWindow() {
    EditorControls* e = app_.views.Editor;
    return e != nullptr ? WindowOf(program_.Forms().WidgetOf(e->Picture1[0])) : nullptr;
  }
  QWidget* GroupEditorWindow() {
    GroupEditorControls* e = app_.views.GroupEditor;
    return e != nullptr ? WindowOf(program_.Forms().WidgetOf(e->Picture1[0])) : nullptr;
  }

  Step OpenDevice(int dev) {
    FrmIdList* list = app_.views.DeviceListWindow;
    if (list == nullptr) return {};
    const Step s = Timed(watch_,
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
        [&] { return EditorWindow(); });
    return app_.shell.EditorDevice == dev ? s : Step{};  // another device shown counts as none
  }

  Step OpenGroup(int g) {
    // What the group window's title double click runs.
    const Step s = Timed(watch_, [&] { OpenGroupEditor(app_, g); }, [&] { return GroupEditorWindow(); });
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
  fs::path describeIn_;
  PaintWatch watch_;
};

int Child(const fs::path& workspace, bool cacheRounds, const fs::path& describeIn) {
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
  qtview::RunProgram(argc, argv, [&describeIn](qtview::Program& p) {
    return RunTalvex(p, [&p, &describeIn](App& app, MDIFrmMain&) {
      // Once the start-up has handed over to the device list, the script runs from the event loop.
      auto* poll = new QTimer(qApp);
      QObject::connect(poll, &QTimer::timeout, [&p, &app, poll, &describeIn] {
        if (app.views.DeviceListWindow == nullptr || !app.views.DeviceListWindow->Visible() ||
            app.views.Editor == nullptr)
          return;
        poll->stop();
        ChildScript(p, app, describeIn).Run();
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

// Writes `bytes` bytes to a new file, in one go, as a curve cache save does.
bool WriteFileOf(const fs::path& path, const std::vector<char>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && ok;
}

// The floor of a program child: the bare windows of `folder`'s descriptions, shown and switched as the
// program child shows and switches the editors; prints one line a step as the program child does, with
// "bare_" before the step's name.
int BareChild(const fs::path& folder, long deviceCacheBytes, long groupCacheBytes) {
  bench::WindowPlatform platform;
  int argc = 1;
  char name[] = "editor_open";
  char* argv[] = {name, nullptr};
  QApplication qt(argc, argv);
  bench::BareWindow list, device, group;
  if (!bench::Load(QString::fromStdString(BareFile(folder, "list").string()), list) ||
      !bench::Load(QString::fromStdString(BareFile(folder, "device").string()), device) ||
      !bench::Load(QString::fromStdString(BareFile(folder, "group").string()), group)) {
    std::fprintf(stderr, "editor_open: cannot read the bare windows' descriptions\n");
    return 1;
  }
  const fs::path scratch = fs::temp_directory_path() / ("talvex_editor_open_bare_" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  // The start-up: the main window and the device list.
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  main.showMaximized();
  bench::Build(list, *area);
  PaintWatch watch;
  qt.installEventFilter(&watch);
  RunUntilIdle(2000);
  Activate(&main);

  bool written = true;
  int files = 0;
  auto switches = [&](const char* step, bench::BuiltBareWindow& built, const std::vector<char>& cache, int count) {
    for (int i = 0; i < count; ++i) {
      Report(step, Timed(
                       watch,
                       [&] {
                         bench::ChangeEveryValue(built, i);
                         if (!cache.empty()) written = WriteFileOf(scratch / std::to_string(++files), cache) && written;
                       },
                       [&] { return built.window; }));
    }
  };
  // The window the next first opening closes: the program's first group opening closes the device editor,
  // so the bare group window's first opening closes the bare device window.
  QWidget* open = nullptr;
  auto editor = [&](const char* first, const char* fresh, const char* seen, const bench::BareWindow& d, long cacheBytes,
                    int freshCount, int seenCount) {
    bench::BuiltBareWindow built;
    Report(first, Timed(
                      watch,
                      [&] {
                        delete open;
                        built = bench::Build(d, *area);
                      },
                      [&] { return built.window; }));
    open = built.window;
    switches(fresh, built, std::vector<char>(static_cast<std::size_t>(cacheBytes), '\x5a'), freshCount);
    switches(seen, built, {}, seenCount);
  };
  editor("bare_device_first", "bare_device_new", "bare_device_seen", device, deviceCacheBytes, NewDeviceSwitches(),
         SeenDeviceSwitches());
  editor("bare_group_first", "bare_group_new", "bare_group_seen", group, groupCacheBytes, kGroupCount - 1,
         kSeenGroupSwitches);
  delete open;
  std::fflush(stdout);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return written ? 0 : 1;
}

struct Series {
  std::vector<double> shown, idle;
};

// What one child printed.
struct ChildLines {
  std::map<std::string, Series> steps;
  std::vector<double> rss, cache;
  long deviceCacheBytes = 0, groupCacheBytes = 0;
  bool everyStepShown = true, described = true;
};

// Runs a child and reads its lines; false when it failed or printed no step.
bool RunChild(const std::string& command, ChildLines& out) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char line[256];
  int steps = 0;
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    if (what == "undescribed") {
      out.described = false;
      continue;
    }
    if (what == "cachebytes") {
      in >> out.deviceCacheBytes >> out.groupCacheBytes;
      continue;
    }
    double a = 0, b = 0;
    in >> a;
    if (what == "rss") {
      out.rss.push_back(a);
    } else if (what == "cache") {
      out.cache.push_back(a);
    } else if (in >> b) {
      if (a < 0) {
        std::fprintf(stderr, "editor_open: a %s step was never shown\n", what.c_str());
        out.everyStepShown = false;
        continue;
      }
      out.steps[what].shown.push_back(a);
      out.steps[what].idle.push_back(b);
      ++steps;
    }
  }
  const int status = ::pclose(pipe);
  return steps > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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

// A step against its floor, one ratio a round (a program child and the bare child after it): the medians of
// the round's `shown` (or `idle`) figures divided.
struct AgainstFloor {
  std::vector<double> ratios, floorMs;
  void Add(const Series& subject, const Series& floor, bool idle) {
    if (subject.shown.empty() || floor.shown.empty()) return;
    const double a = bench::Percentile(idle ? subject.idle : subject.shown, 0.5);
    const double b = bench::Percentile(idle ? floor.idle : floor.shown, 0.5);
    if (b <= 0) return;
    ratios.push_back(a / b);
    floorMs.push_back(b);
  }
  // The median ratio with its spread over the rounds (smallest .. largest); goal 0 for none.
  void Print(const char* label, const char* floor, double goal) const {
    if (ratios.empty()) {
      std::printf("  %-38s no rounds\n", label);
      return;
    }
    const double median = bench::Percentile(ratios, 0.5), largest = bench::Percentile(ratios, 1.0);
    std::printf("  %-38s x%.2f median (%.2f .. %.2f over %zu rounds) of %s (%.2f ms median)", label, median,
                bench::Percentile(ratios, 0.0), largest, ratios.size(), floor, bench::Percentile(floorMs, 0.5));
    if (goal > 0)
      std::printf("; goal within %.1f x in every round -> %s", goal,
                  largest <= goal ? "met" : median <= goal ? "met at the median, not in every round" : "not met");
    std::printf("\n");
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc > 4 && std::string(argv[1]) == "--child")
    return Child(argv[2], std::string(argv[3]) == "1", std::string(argv[4]) == "-" ? fs::path() : fs::path(argv[4]));
  if (argc > 4 && std::string(argv[1]) == "--bare") return BareChild(argv[2], std::atol(argv[3]), std::atol(argv[4]));
  if (argc > 2 && std::string(argv[1]) == "--workspace") return WriteWorkspace(argv[2]) ? 0 : 1;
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
  long deviceCacheBytes = 0, groupCacheBytes = 0;
  std::map<std::string, AgainstFloor> floors;
  const std::pair<const char*, bool> compared[] = {{"device_first", false}, {"device_new", true}, {"device_seen", true},
                                                   {"group_first", false},  {"group_new", true},  {"group_seen", true}};
  for (int c = 0; c < children; ++c) {
    const bool last = c == children - 1;
    // Each program child leaves the descriptions of the windows as it showed them (its first device is one
    // of its own drawing, and the models' editors differ) for the bare child of its round.
    ChildLines program, bare;
    const fs::path described = scratch / ("round" + std::to_string(c + 1));
    fs::create_directories(described);
    const std::string command = std::string(argv[0]) + " --child " + (scratch / "tmpPrj.pgm").string() +
                                (last ? " 1 " : " 0 ") + described.string();
    if (!RunChild(command, program) || !program.described) {
      std::fprintf(stderr, "editor_open: child %d failed\n", c + 1);
      fs::remove_all(scratch);
      return 1;
    }
    if (c == 0) {
      deviceCacheBytes = program.deviceCacheBytes;
      groupCacheBytes = program.groupCacheBytes;
    }
    if (!RunChild(std::string(argv[0]) + " --bare " + described.string() + " " + std::to_string(deviceCacheBytes) + " " +
                      std::to_string(groupCacheBytes),
                  bare)) {
      std::fprintf(stderr, "editor_open: bare child %d failed\n", c + 1);
      fs::remove_all(scratch);
      return 1;
    }
    everyStepShown = everyStepShown && program.everyStepShown && bare.everyStepShown;
    for (auto& [what, s] : program.steps) {
      series[what].shown.insert(series[what].shown.end(), s.shown.begin(), s.shown.end());
      series[what].idle.insert(series[what].idle.end(), s.idle.begin(), s.idle.end());
    }
    for (const auto& [what, idle] : compared) floors[what].Add(program.steps[what], bare.steps[std::string("bare_") + what], idle);
    rss.insert(rss.end(), program.rss.begin(), program.rss.end());
    cache.insert(cache.end(), program.cache.begin(), program.cache.end());
  }
  fs::remove_all(scratch);

  std::printf("editors opened and switched in the program (%s), %d devices and %d groups in the workspace, "
              "%d child processes; load average %s\n",
              bench::WindowPlatform::Describe().c_str(), kListed, kGroupCount, children, bench::LoadAverage().c_str());
  const std::string write = [](long device, long group) {
    char text[96];
    std::snprintf(text, sizeof text, "%.1f MB for a device, %.1f MB for a group", device / 1e6, group / 1e6);
    return std::string(text);
  }(deviceCacheBytes, groupCacheBytes);
  std::printf("against a bare Qt window of the same widgets, built and switched in a process of its own after each "
              "program child; the write of a first visit's curve cache: %s\n",
              write.c_str());
  std::printf("device editor:\n");
  PrintLine("first opening", series["device_first"], 50);
  PrintLine("switch to a device not shown before", series["device_new"], 10);
  PrintLine("switch to a device shown before", series["device_seen"], 0);
  floors["device_first"].Print("first opening", "the bare build and paint", 1.3);
  floors["device_new"].Print("switch to a new device, until idle", "the bare repaint of every value and the write", 3);
  floors["device_seen"].Print("switch to a device seen, until idle", "the bare repaint of every value", 0);
  std::printf("group editor:\n");
  PrintLine("first opening", series["group_first"], 50);
  PrintLine("switch to a group not shown before", series["group_new"], 10);
  PrintLine("switch to a group shown before", series["group_seen"], 0);
  floors["group_first"].Print("first opening", "the bare build and paint", 1.3);
  floors["group_new"].Print("switch to a new group, until idle", "the bare repaint of every value and the write", 3);
  floors["group_seen"].Print("switch to a group seen, until idle", "the bare repaint of every value", 0);
  std::printf("resident memory with %d devices and %d groups shown: %.1f MB median, largest %.1f (goal under 200 MB)\n",
              kListed, kGroupCount, bench::Percentile(rss, 0.5), bench::Percentile(rss, 1.0));
  if (!cache.empty())
    std::printf("curve cache save plus load after a change: %.2f ms median, p90 %.2f (goal under 5 ms)\n",
                bench::Percentile(cache, 0.5), bench::Percentile(cache, 0.9));
  const bool ok = bench::Check(everyStepShown, "every click showed the editor of the device or group clicked") &&
                  bench::Check(series["device_new"].shown.size() ==
                                   static_cast<std::size_t>(children * NewDeviceSwitches()),
                               "every device was shown") &&
                  bench::Check(floors["device_first"].ratios.size() == static_cast<std::size_t>(children) &&
                                   floors["group_first"].ratios.size() == static_cast<std::size_t>(children),
                               "every round timed the bare windows") &&
                  bench::Check(deviceCacheBytes > 0 && groupCacheBytes > 0, "the curve caches were written") &&
                  bench::Check(!cache.empty(), "the curve cache was saved and read");
  return ok ? 0 : 1;
}
