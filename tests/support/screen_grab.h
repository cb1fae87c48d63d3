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

}  // namespace testsupport
