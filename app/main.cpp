// The program `talvex`. `talvex --set-admin-password` reads a new administrator password (six characters;
// an empty line clears it) from standard input and stores its hash in the settings file of the working
// directory instead of starting the program.

#include <filesystem>
#include <iostream>
#include <string>

#include "common/settings.h"
#include "qtview/program.h"
#include "talvex_program.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--set-admin-password") {
    std::error_code ec;
    return RunSetAdminPassword(std::cin, std::cout, std::filesystem::current_path(ec).string());
  }
  return qtview::RunProgram(argc, argv, [](qtview::Program& program) { return RunTalvex(program); });
}
