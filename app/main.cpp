// The program `talvex`. `talvex --set-admin-password` reads a new administrator password (six characters;
// an empty line clears it) from standard input and stores its hash in the settings file of the working
// directory instead of starting the program. `talvex --quit-when-started` runs the start-up up to the main
// window with the device list, and ends once both have been painted: 0 then, 1 when the start-up failed or
// they were not painted within a minute (for checks of a fresh build).

#include <filesystem>
#include <iostream>
#include <string>

#include "common/settings.h"
#include "qtview/program.h"
#include "talvex_program.h"

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--set-admin-password") {
    std::error_code ec;
    return RunSetAdminPassword(std::cin, std::cout, std::filesystem::current_path(ec).string());
  }
  if (first == "--quit-when-started") {
    int qtArgc = 1;  // Qt sees the program's name only
    return qtview::RunProgram(qtArgc, argv, [](qtview::Program& program) {
      return RunTalvexUntilStarted(program, 60000);
    });
  }
  return qtview::RunProgram(argc, argv, [](qtview::Program& program) { return RunTalvex(program); });
}
