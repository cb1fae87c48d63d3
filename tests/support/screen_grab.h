#pragma once
// Helpers of the real-window tests (under xvfb): taking the screen until a pixel of a window shows the
// colour a check expects, for a few seconds at most (a window is painted some time after it is shown,
// later on a loaded machine); saving a screenshot; a mouse drag and typing through the window system.

#include <algorithm>
#include <cstdlib>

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

// Saves the whole screen as dir/name (PNG) after the pending paints, and prints where; false when the
// screen cannot be taken or the file not written.
inline bool SaveScreenshot(const std::string& dir, const std::string& name) {
  QApplication::processEvents();
  QTest::qWait(150);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  if (shot.isNull()) return false;
  const QString path = QString::fromStdString(dir + "/" + name);
  if (!shot.save(path, "PNG")) return false;
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
  return true;
}

// Presses the left button in the middle of `widget` and moves the pointer by `by` pixels in `steps` even
// moves, without releasing it; returns where the pointer ends on the screen. The pointer stays where the
// screen says it is while the widget moves under it, as a real pointer does.
inline QPoint PressAndMove(QWidget* widget, QPoint by, int steps) {
  const QPoint grab(widget->width() / 2, widget->height() / 2);
  const QPoint start = widget->mapToGlobal(grab);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grab);
  for (int k = 1; k <= steps; ++k) {
    const QPoint global = start + by * k / steps;
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QApplication::processEvents();
  }
  return start + by;
}

// Releases the left button over `widget` at the screen point `at`.
inline void ReleaseAt(QWidget* widget, QPoint at) {
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(at));
  QApplication::processEvents();
}

// Presses the left button in the middle of `widget`, moves the pointer `pixels` down (negative: up) in
// moves of 5 pixels and releases it there.
inline void DragVertically(QWidget* widget, int pixels) {
  ReleaseAt(widget, PressAndMove(widget, QPoint(0, pixels), std::max(1, std::abs(pixels) / 5)));
}

// Clicks into a text box, clears what it holds through the keyboard, types `text` and presses Enter.
inline void TypeInto(QWidget* box, const char* text) {
  if (box == nullptr) return;
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_End);
  for (int i = 0; i < 12; ++i) QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, QString::fromLatin1(text));
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
}

// Types `text` and presses Enter where the window system sends keys: to the widget with the focus, or to
// the active window itself when none of its widgets has it.
inline void TypeAtTheFocus(const char* text) {
  QWidget* to = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
  if (to == nullptr) return;
  QTest::keyClicks(to, QString::fromLatin1(text));
  QTest::keyClick(to, Qt::Key_Return);
  QApplication::processEvents();
}

// Clicks into a text box, selects its whole text with Ctrl+A, types `text` over it and presses Enter.
inline void SelectAllAndType(QWidget* box, const char* text) {
  if (box == nullptr) return;
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, QString::fromLatin1(text));
  QTest::keyClick(box, Qt::Key_Return);
  QApplication::processEvents();
}

}  // namespace testsupport
