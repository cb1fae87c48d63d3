// The program in a real X window (run under xvfb): started in a prepared base directory, it shows the
// start-up window and then the main window, which is saved as a screenshot and closed through the exit
// question, after which the workspace file exists.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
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

  std::string question;
  bool mainShown = false;
  int argc = 1;
  char name[] = "talvex";
  char* argv[] = {name, nullptr};
  const int code = qtview::RunProgram(argc, argv, [&](qtview::Program& program) {
    return RunTalvex(program, [&](App&, MDIFrmMain& mainFrame) {
      auto* poll = new QTimer(QApplication::instance());
      QObject::connect(poll, &QTimer::timeout, [&, poll, &program] {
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
  EXPECT_TRUE(mainShown);
  EXPECT_EQ(question, "               Are you sure ? ");
  EXPECT_TRUE(std::filesystem::exists(screenshot));
  EXPECT_TRUE(std::filesystem::exists(base / "tmpPrj.pgm"));
  EXPECT_TRUE(std::filesystem::exists(base / "pconfig.def"));
  std::filesystem::remove_all(base);
}

}  // namespace
