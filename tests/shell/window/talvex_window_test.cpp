// The program in a real X window (run under xvfb): started in a prepared base directory, it shows the
// start-up window and then the main window, which is saved as a screenshot and closed through the exit
// question, after which the workspace file exists.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <filesystem>
#include <string>

#include "common/app.h"
#include "qtview/main_frame_window.h"
#include "qtview/program.h"
#include "shell/mdi_frm_main.h"
#include "talvex_program.h"

namespace {

TEST(TalvexWindow, StartsShowsTheMainWindowAndExitsThroughTheQuestion) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("talvex_window_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  std::filesystem::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini", base / "GraphFxy.ini");
  const std::filesystem::path oldCwd = std::filesystem::current_path();
  std::filesystem::current_path(base);
  const std::string screenshot = std::string(TALVEX_SCREENSHOT_DIR) + "/talvex_main_window.png";
  std::filesystem::remove(screenshot);

  const std::string splashShot = std::string(TALVEX_SCREENSHOT_DIR) + "/talvex_splash.png";
  std::filesystem::remove(splashShot);
  std::string question;
  bool mainShown = false;
  bool splashSeen = false;
  bool logoOnTop = false;
  bool versionOnTop = false;
  std::string versionText;
  int argc = 1;
  char name[] = "talvex";
  char* argv[] = {name, nullptr};
  const int code = qtview::RunProgram(argc, argv, [&](qtview::Program& program) {
    return RunTalvex(program, [&](App&, MDIFrmMain& mainFrame) {
      // The start-up window: its picture, the logo and the version are what the user sees.
      QTimer::singleShot(600, QApplication::instance(), [&] {
        QWidget* surface = nullptr;
        for (QWidget* w : QApplication::allWidgets()) {
          if (w->objectName() == QStringLiteral("frmSplash") && w->isVisible()) surface = w;
        }
        if (surface == nullptr) return;
        splashSeen = true;
        surface->window()->grab().save(QString::fromStdString(splashShot));
        const auto onTop = [surface](const char* name) {
          QWidget* control = surface->findChild<QWidget*>(QString::fromLatin1(name));
          if (control == nullptr || !control->isVisible()) return false;
          const QPoint centre = control->mapTo(surface, control->rect().center());
          QWidget* hit = surface->childAt(centre);
          return hit == control || (hit != nullptr && control->isAncestorOf(hit));
        };
        logoOnTop = onTop("ImageTorvelIFir");
        versionOnTop = onTop("LblVersion");
        if (auto* label = surface->findChild<QLabel*>(QStringLiteral("LblVersion"))) {
          versionText = label->text().toStdString();
        }
      });
      auto* poll = new QTimer(QApplication::instance());
      QObject::connect(poll, &QTimer::timeout, [&, poll] {
        // Answer the exit question once it is open.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text().toStdString();
          if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
          return;
        }
        qtview::MainFrameWindow* window = program.Forms().MainFrame();
        if (mainShown || !mainFrame.Loaded() || window == nullptr || !window->isVisible()) return;
        mainShown = true;
        QTimer::singleShot(500, window, [window, &screenshot] {
          window->grab().save(QString::fromStdString(screenshot));
          window->close();
        });
      });
      poll->start(100);
      // A hard stop, so a broken start cannot hang the suite.
      QTimer::singleShot(30000, QApplication::instance(), [&program] { program.Quit(99); });
    });
  });

  std::filesystem::current_path(oldCwd);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(splashSeen);
  EXPECT_TRUE(logoOnTop) << "the logo lies on the start-up picture";
  EXPECT_TRUE(versionOnTop) << "the version lies on the start-up picture";
  EXPECT_EQ(versionText, "Version 3.4.2");
  EXPECT_TRUE(mainShown);
  EXPECT_EQ(question, "               Are you sure ? ");
  EXPECT_TRUE(std::filesystem::exists(screenshot));
  EXPECT_TRUE(std::filesystem::exists(base / "tmpPrj.pgm"));
  EXPECT_TRUE(std::filesystem::exists(base / "pconfig.def"));
  std::filesystem::remove_all(base);
}

}  // namespace
