#pragma once
// What the graph benchmarks stand on: the Qt application, the renderer that paints the forms, headless
// services for everything else, and an App with the frequency grid shipped with the program.

#include <cstdint>
#include <string>
#include <vector>

#include <QApplication>

#include "common/app.h"
#include "interleaved_rounds.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "ui/headless.h"

namespace bench {

struct GraphRig {
  GraphRig(int& argc, char** argv, const std::string& sourceDir) : qt(argc, argv), app(FormServices()) {
    const std::vector<float> grid = LoadGrid(sourceDir);
    app.shell.GraphFrequencies = grid;
    app.shell.GraphPointLast = static_cast<std::int16_t>(grid.size() - 1);
  }
  ui::Services FormServices() {
    ui::Services s = services.Services();
    s.forms = &renderer;
    return s;
  }

  QApplication qt;
  ui::HeadlessServices services;
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  App app;
};

}  // namespace bench
