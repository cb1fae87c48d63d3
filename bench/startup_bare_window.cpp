// The reference of `startup --windows`: a bare Qt window of the start-up window's size, shown by a program
// that links Qt alone, so that its launch costs what any small Qt program's does. Prints the steady clock
// and the window's size at its first paint, then ends (bench/first_paint.h).

#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  const std::filesystem::path screenConfig = bench::UseOffscreenScreenWithoutDisplay();
  QApplication qt(argc, argv);
  bench::FirstPaint watch([&] { bench::RemoveQuietly(screenConfig); });
  qt.installEventFilter(&watch);
  QWidget window;
  window.resize(bench::kStartupWindowWidth, bench::kStartupWindowHeight);
  window.show();
  return qt.exec();
}
