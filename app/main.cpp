// The program `talvex`. `talvex --set-admin-password` reads a new administrator password (six characters;
// an empty line clears it) from standard input and stores its hash in the settings file of the working
// directory instead of starting the program. `talvex --quit-when-started` runs the start-up up to the main
// window with the device list, and ends once that window has been painted: 0 when the start-up succeeded,
// 1 when it failed or did not reach the main window within a minute (for checks of a fresh build).

#include <QTimer>
#include <filesystem>
#include <iostream>
#include <string>

#include "common/app.h"
#include "common/settings.h"
#include "qtview/program.h"
#include "shell/mdi_frm_main.h"
#include "talvex_program.h"

namespace {

// Quits the program once its main frame is shown and painted, or with 1 after `limitMs`.
void QuitOnceStarted(qtview::Program& program, MDIFrmMain& mainFrame, int limitMs) {
  constexpr int kPollMs = 50;
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [&program, &mainFrame, poll, ticksLeft = limitMs / kPollMs]() mutable {
    const bool shown = mainFrame.Visible() && !mainFrame.LoadFailed();
    if (!shown && !mainFrame.LoadFailed() && --ticksLeft > 0) return;
    poll->stop();
    poll->deleteLater();
    if (!shown) {
      if (!mainFrame.LoadFailed()) std::cerr << "talvex: the main window was not shown within the time allowed\n";
      program.Quit(1);
      return;
    }
    program.AfterFirstPaint(mainFrame, [&program] {
      std::cout << "talvex: started; the main window is shown\n";
      program.Quit(0);
    });
  });
  poll->start(kPollMs);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--set-admin-password") {
    std::error_code ec;
    return RunSetAdminPassword(std::cin, std::cout, std::filesystem::current_path(ec).string());
  }
  if (first == "--quit-when-started") {
    int qtArgc = 1;  // Qt sees the program's name only
    return qtview::RunProgram(qtArgc, argv, [](qtview::Program& program) {
      return RunTalvex(program, [&program](App&, MDIFrmMain& mainFrame) { QuitOnceStarted(program, mainFrame, 60000); });
    });
  }
  return qtview::RunProgram(argc, argv, [](qtview::Program& program) { return RunTalvex(program); });
}
