#pragma once
// Start-up values and shell-wide state: the base directory, locale and screen facts, the frequency grid.

#include <string>
#include <vector>

#include "common/types.h"

struct ShellState {
  std::string AppPath;        // base directory of every data file (the process's current directory)
  Bool16 DecimalComma = kFalse;
  double DpiScale = 1.0;      // screen DPI / 96
  std::string ProgramVersion;
  Bool16 TestMode = kFalse;
  Bool16 ExtendedPrograms = kFalse;
  std::int16_t GraphPointLast = 0;          // last index N of the frequency grid, at most 6826
  std::vector<float> GraphFrequencies;      // N + 1 frequencies in Hz
};

// Path of a data file: AppPath plus a name written as "\name" or "\tmp\yf" (backslashes become slashes).
std::string DataPath(const ShellState& shell, const std::string& backslashName);
