#pragma once
// Takes the real screen (under xvfb) until a pixel of a window shows the colour a check expects, for a
// few seconds at most: a window is painted some time after it is shown, later on a loaded machine.

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>

namespace testsupport {

// The colour last seen at `at` (in `surface` pixels); `shot` holds the last picture of the screen.
inline QColor GrabUntilPixel(QWidget* surface, QPoint at, const QColor& want, QPixmap& shot) {
  QColor seen;
  for (int attempt = 0; attempt < 100 && seen != want; ++attempt) {
    if (attempt > 0) QTest::qWait(50);
    QApplication::processEvents();
    shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull()) continue;
    seen = shot.toImage().pixelColor(surface->mapToGlobal(at) * shot.devicePixelRatio());
  }
  return seen;
}

// Lets pending paints finish, then saves the whole screen as <folder>/<name>.png and prints the path.
inline bool SaveScreenshot(const std::string& folder, const std::string& name) {
  QApplication::processEvents();
  QTest::qWait(150);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  if (shot.isNull()) return false;
  const QString path = QString::fromStdString(folder + "/" + name + ".png");
  if (!shot.save(path, "PNG")) return false;
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
  return true;
}

}  // namespace testsupport
