// The program `talvex`: builds the App with the Qt renderer's services, the shell's forms and the device
// list window, and starts with the start-up window. `talvex --set-admin-password` instead reads a new
// administrator password from standard input and stores its hash in the settings file of the working
// directory.

#include <filesystem>
#include <iostream>
#include <string>

#include "common/app.h"
#include "common/settings.h"
#include "devices/frm_id_list.h"
#include "qtview/program.h"
#include "shell/frm_splash.h"
#include "shell/mdi_frm_main.h"

namespace {

std::string WorkingDirectory() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--set-admin-password") {
    return RunSetAdminPassword(std::cin, std::cout, WorkingDirectory());
  }
  return qtview::RunProgram(argc, argv, [](qtview::Program& program) {
    App app(program.Services());
    app.settings = LoadSettings(SettingsPath(WorkingDirectory()));
    MDIFrmMain mainFrame(app);
    frmSplash splash(app, mainFrame);
    FrmIdList deviceList(app);
    program.Attach(mainFrame);
    program.Attach(splash);
    program.Attach(deviceList);
    app.views.EndProgram = [&program, &mainFrame] { program.Quit(mainFrame.LoadFailed() ? 1 : 0); };
    splash.Show();
    const int code = program.Exec();
    program.Forms().Detach(deviceList);
    program.Forms().Detach(splash);
    program.Forms().Detach(mainFrame);
    return code;
  });
}
