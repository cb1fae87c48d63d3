// The program in a real X window (run under xvfb): started in a prepared base directory holding the
// workspace of an earlier run, it shows the start-up window, then the main window with the device list
// showing the listed device off-line; both are saved as screenshots and the program is closed through the
// exit question, after which the workspace is there for the next start. `--quit-when-started` ends 0
// only once the main window and the device list have been painted, and 1 when the platform never paints
// them or a box still waits for an answer when the time allowed runs out.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "common/app.h"
#include "common/settings.h"
#include "programs/project_files.h"
#include "qtview/main_frame_window.h"
#include "qtview/program.h"
#include "shell/mdi_frm_main.h"
#include "talvex_program.h"
#include "temp_folder.h"

namespace {

// The caption of the visible label `name` inside the visible form window `form` ("" when there is none).
std::string LabelText(const char* form, const char* name) {
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() != QLatin1String(form) || !w->isVisible()) continue;
    if (auto* label = w->findChild<QLabel*>(QString::fromLatin1(name))) return label->text().toStdString();
  }
  return "";
}

QWidget* VisibleForm(const char* form) {
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() == QLatin1String(form) && w->isVisible()) return w;
  }
  return nullptr;
}

// A workspace with device 5 listed, as an earlier run leaves it.
void WriteEarlierWorkspace(const std::string& base) {
  App earlier{ui::Services{}};
  earlier.shell.AppPath = base;
  DeviceListEntry& entry = earlier.list.DeviceList[5];
  entry.Listed = kTrue;
  entry.Address = "10.0.0.5";
  entry.LinkKind = kLinkTcp;
  entry.DisplayName = "Hall amp";
  ASSERT_TRUE(ProjectFiles(earlier).SaveTempProject());
}

TEST(TalvexWindow, StartsShowsTheMainWindowAndTheDeviceListAndExitsThroughTheQuestion) {
  testsupport::TempFolder folder;
  const std::filesystem::path base = folder.Path();
  std::filesystem::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini", base / "GraphFxy.ini");
  WriteEarlierWorkspace(folder.Path());
  const std::filesystem::path oldCwd = std::filesystem::current_path();
  std::filesystem::current_path(base);
  const std::string screenshot = std::string(TALVEX_SCREENSHOT_DIR) + "/talvex_main_window.png";
  const std::string splashShot = std::string(TALVEX_SCREENSHOT_DIR) + "/talvex_splash.png";
  std::filesystem::remove(screenshot);
  std::filesystem::remove(splashShot);

  std::string question;
  bool splashSeen = false;
  bool logoOnTop = false;
  bool versionOnTop = false;
  std::string versionText;
  bool mainShown = false;
  std::string mainTitle;
  std::string listTitle, listIp, listName, listStatus;
  bool listInsideMain = false;
  bool mainMaximized = false;
  int pollsAfterMain = 0;
  int argc = 1;
  char name[] = "talvex";
  char* argv[] = {name, nullptr};
  const int code = qtview::RunProgram(argc, argv, [&](qtview::Program& program) {
    return RunTalvex(program, [&](App&, MDIFrmMain& mainFrame) {
      // One poll does it all, each step once its window is up: no step hangs on a fixed delay.
      auto* poll = new QTimer(QApplication::instance());
      QObject::connect(poll, &QTimer::timeout, [&] {
        // Answer the exit question once it is open.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text().toStdString();
          if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
          } else {
            box->reject();
          }
          return;
        }
        // The start-up window: its picture, the logo and the version are what the user sees.
        if (!splashSeen) {
          if (QWidget* surface = VisibleForm("frmSplash")) {
            splashSeen = true;
            surface->window()->grab().save(QString::fromStdString(splashShot));
            const auto onTop = [surface](const char* control) {
              QWidget* w = surface->findChild<QWidget*>(QString::fromLatin1(control));
              if (w == nullptr || !w->isVisible()) return false;
              QWidget* hit = surface->childAt(w->mapTo(surface, w->rect().center()));
              return hit == w || (hit != nullptr && w->isAncestorOf(hit));
            };
            logoOnTop = onTop("ImageTorvelIFir");
            versionOnTop = onTop("LblVersion");
            versionText = LabelText("frmSplash", "LblVersion");
          }
        }
        qtview::MainFrameWindow* window = program.Forms().MainFrame();
        if (!mainFrame.Loaded() || window == nullptr || !window->isVisible()) return;
        QWidget* list = VisibleForm("FrmIdList");
        if (list == nullptr) return;
        if (!mainShown) {
          mainShown = true;
          mainTitle = window->windowTitle().toStdString();
          mainMaximized = window->isMaximized();
          for (QWidget* p = list; p != nullptr; p = p->parentWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) listTitle = sub->windowTitle().toStdString();
          }
          listIp = LabelText("FrmIdList", "LabelIp(5)");
          listName = LabelText("FrmIdList", "LabelType(5)");
          listStatus = LabelText("FrmIdList", "LabelStatus(5)");
          const QRect listArea(list->mapToGlobal(QPoint(0, 0)), list->size());
          const QRect mainArea(window->mapToGlobal(QPoint(0, 0)), window->size());
          listInsideMain = mainArea.intersects(listArea);
        }
        // A few polls later the windows have been painted: take the picture and close.
        if (++pollsAfterMain == 5) {
          window->grab().save(QString::fromStdString(screenshot));
          // Closed from its own event: the exit question it opens must leave this poll free to answer it.
          QTimer::singleShot(0, window, [window] { window->close(); });
        }
      });
      poll->start(50);
      // A hard stop, so a broken start cannot hang the suite.
      QTimer::singleShot(60000, QApplication::instance(), [&program] { program.Quit(99); });
    });
  });

  std::filesystem::current_path(oldCwd);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(splashSeen);
  EXPECT_TRUE(logoOnTop) << "the logo lies on the start-up picture";
  EXPECT_TRUE(versionOnTop) << "the version lies on the start-up picture";
  EXPECT_EQ(versionText, "Version 3.4.2");
  ASSERT_TRUE(mainShown) << "the main window and the device list never showed";
  EXPECT_EQ(mainTitle, "VEK Talvex");
  EXPECT_TRUE(mainMaximized) << "the main window opens maximized, as its form asks";
  EXPECT_EQ(listTitle, "Device List");
  EXPECT_TRUE(listInsideMain);
  EXPECT_EQ(listIp, "10.0.0.5") << "the device list shows the workspace's device";
  EXPECT_EQ(listName, "Hall amp");
  EXPECT_EQ(listStatus, "Off-line");
  EXPECT_EQ(question, "               Are you sure ? ");
  EXPECT_TRUE(std::filesystem::exists(screenshot));
  EXPECT_TRUE(std::filesystem::exists(base / "pconfig.def"));

  // The next start finds the device in the workspace the exit wrote.
  App next{ui::Services{}};
  next.shell.AppPath = folder.Path();
  ASSERT_TRUE(ProjectFiles(next).LoadTempProject());
  EXPECT_EQ(next.list.DeviceList[5].Listed, kTrue);
  EXPECT_EQ(next.list.DeviceList[5].Address, "10.0.0.5");
}

// A base directory the start-up accepts: the frequency grid and nothing else. The working directory is
// the base directory while the object lives.
class StartedInBase {
 public:
  StartedInBase() : oldCwd_(std::filesystem::current_path()) {
    std::filesystem::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini",
                               std::filesystem::path(folder_.Path()) / "GraphFxy.ini");
    std::filesystem::current_path(folder_.Path());
  }
  ~StartedInBase() { std::filesystem::current_path(oldCwd_); }

 private:
  testsupport::TempFolder folder_;
  std::filesystem::path oldCwd_;
};

// Swallows every paint, as a platform that shows the windows and never draws them would; notes the paints
// of the main window and of the device list it swallowed.
class PaintEater : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (dynamic_cast<qtview::MainFrameWindow*>(widget) != nullptr) mainWindow = true;
    QWidget* list = VisibleForm("FrmIdList");
    if (list != nullptr && widget != nullptr && (widget == list || list->isAncestorOf(widget))) deviceList = true;
    return true;
  }
  bool mainWindow = false;
  bool deviceList = false;
};

// The start-up with its exit once started, its code and what it said on standard error.
struct QuitRun {
  int code = -1;
  std::string errors;
};
QuitRun RunQuittingWhenStarted(int limitMs, QObject* filter, const std::function<void()>& polled = {}) {
  std::ostringstream errors;
  std::streambuf* old = std::cerr.rdbuf(errors.rdbuf());
  int argc = 1;
  char name[] = "talvex";
  char* argv[] = {name, nullptr};
  QuitRun run;
  run.code = qtview::RunProgram(argc, argv, [&](qtview::Program& program) {
    if (filter != nullptr) QApplication::instance()->installEventFilter(filter);
    if (polled) {
      auto* poll = new QTimer(QApplication::instance());
      QObject::connect(poll, &QTimer::timeout, polled);
      poll->start(50);
    }
    return RunTalvexUntilStarted(program, limitMs);
  });
  std::cerr.rdbuf(old);
  run.errors = errors.str();
  return run;
}

TEST(TalvexQuitWhenStarted, EndsZeroOnceTheWindowsArePainted) {
  StartedInBase base;
  const QuitRun run = RunQuittingWhenStarted(60000, nullptr);
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
}

TEST(TalvexQuitWhenStarted, EndsOneWhenTheWindowsAreShownButNeverPainted) {
  StartedInBase base;
  PaintEater eater;
  // Long enough for the start-up to show both windows on a loaded machine; the run then waits it out.
  const QuitRun run = RunQuittingWhenStarted(15000, &eater);
  EXPECT_EQ(run.code, 1);
  ASSERT_TRUE(eater.mainWindow && eater.deviceList) << "the start-up showed both windows, and the platform was to paint them";
  EXPECT_EQ(run.errors, "talvex: the main window was not painted within the time allowed\n");
}

// A pipe in the settings file's place (read naively, it would block the start-up for good): the user is
// told before the start-up window, and once the box is answered the start-up goes on to the main window.
TEST(TalvexQuitWhenStarted, ASettingsFileThatCannotBeReadIsToldAndTheStartGoesOn) {
  StartedInBase base;
  ASSERT_EQ(::mkfifo("talvex.settings", 0600), 0);
  const std::string screenshot = std::string(TALVEX_SCREENSHOT_DIR) + "/talvex_settings_unreadable.png";
  std::filesystem::remove(screenshot);
  std::string text, title;
  const QuitRun run = RunQuittingWhenStarted(60000, nullptr, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    text = box->text().toStdString();
    title = box->windowTitle().toStdString();
    box->grab().save(QString::fromStdString(screenshot));
    box->accept();
  });
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(text, SettingsUnreadableMessage((std::filesystem::current_path() / "talvex.settings").string()));
  EXPECT_EQ(title, "Settings");
  EXPECT_TRUE(std::filesystem::exists(screenshot));
}

// The same box left unanswered: the time allowed counts from before the settings are read, so the box is
// closed when it runs out and the run ends with 1, saying which box held the start-up.
TEST(TalvexQuitWhenStarted, ASettingsBoxLeftUnansweredEndsTheRunWithOneWhenTheTimeRunsOut) {
  StartedInBase base;
  ASSERT_EQ(::mkfifo("talvex.settings", 0600), 0);
  bool boxSeen = false;
  const QuitRun run = RunQuittingWhenStarted(3000, nullptr, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr && box->isVisible()) boxSeen = true;
  });
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(boxSeen);
  const std::string message = SettingsUnreadableMessage((std::filesystem::current_path() / "talvex.settings").string());
  EXPECT_EQ(run.errors,
            "talvex: a box still waited for an answer when the time allowed ran out (Settings: " + message + ")\n");
}

}  // namespace
