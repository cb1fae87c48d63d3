#pragma once
// The frequency grid shipped with the program, read into an App as the main window's load reads it, so a
// real-window test's graphs show their curves as in the program.

#include <utility>

#include "common/app.h"
#include "common/frequency_grid.h"

namespace testsupport {

inline void LoadShippedGrid(App& app) {
#ifdef TALVEX_DATA_DIR
  FrequencyGrid grid = ReadFrequencyGrid(TALVEX_DATA_DIR "/GraphFxy.ini");
  if (grid.error == GridError::None) {
    app.shell.GraphPointLast = grid.lastPoint;
    app.shell.GraphFrequencies = std::move(grid.frequencies);
  }
#else
  (void)app;
#endif
}

}  // namespace testsupport
