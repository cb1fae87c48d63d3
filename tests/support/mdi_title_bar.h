#pragma once
// The buttons of an MDI subwindow's title bar (minimize, restore, close), for the real-window tests that
// click them as a user does: where the subwindow's style draws each, in the subwindow's pixels, and a
// click on one. A
// minimized subwindow's bar is its whole title bar.

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include "x_input.h"

namespace testsupport {

inline QPoint MdiTitleButton(const QMdiSubWindow& sub, QStyle::SubControl button) {
  QStyleOptionTitleBar option;
  option.initFrom(&sub);
  option.text = sub.windowTitle();
  option.titleBarFlags = sub.windowFlags();
  option.titleBarState = static_cast<int>(sub.windowState());
  option.subControls = QStyle::SC_All;
  if (sub.isActiveWindow()) option.state |= QStyle::State_Active;
  const int border = sub.isMinimized() ? 0 : sub.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &sub);
  const int height = sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub);
  option.rect = QRect(border, border, sub.width() - 2 * border, height - border);
  return sub.style()->subControlRect(QStyle::CC_TitleBar, &option, button, &sub).center();
}

// The pointer moved to `at` in the widget, once Qt has seen it move (false when it did not within the
// time-out). A subwindow takes a press on its title bar only where it has seen the pointer come over, and
// Qt drops a move to where it last saw the pointer, so a press that must not find the pointer stale (it
// may rest there from an earlier click) comes after this.
inline bool PointerSeenAt(XInput& input, const QWidget& widget, QPoint at) {
  struct Moves : QObject {
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::MouseMove && e->spontaneous() && watched->isWindowType()) ++count;
      return false;
    }
    int count = 0;
  } moves;
  qApp->installEventFilter(&moves);
  input.MoveTo(&widget, at);
  const bool seen = QTest::qWaitFor([&] { return moves.count > 0; }, 10000);
  qApp->removeEventFilter(&moves);
  return seen;
}

// Clicks the button through the X server, the pointer coming to it from the middle of the subwindow.
inline bool ClickMdiTitleButton(XInput& input, const QMdiSubWindow& sub, QStyle::SubControl button) {
  if (!PointerSeenAt(input, sub, QPoint(sub.width() / 2, sub.height() / 2))) return false;
  input.MoveTo(&sub, MdiTitleButton(sub, button));
  return input.Click(&sub, MdiTitleButton(sub, button));
}

}  // namespace testsupport
