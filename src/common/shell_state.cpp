/*
 * Joins a data file's backslash name to AppPath to give a path with forward slashes.
 */
#include "common/shell_state.h"

std::string DataPath(const ShellState& shell, const std::string& backslashName) {
  std::string name = backslashName;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Otherwise an empty AppPath would turn "\tmp\yf" into "/tmp/yf", under the root.
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (shell.AppPath.empty()) return name;
  std::string base = shell.AppPath;
  if (base.back() != '/') base += '/';
  return base + name;
}
