#pragma once
// Tab through a real window as a user does, and what a user sees of each stop: the control that has the
// focus, and whether what stands for it on screen (its face, for a value holder out of sight; else the
// control itself) is enabled, shown and not clipped away. Keys and the wheel played at a stop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegion>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "emulator/device.h"
#include "qtview/renderer.h"
#include "ui/form.h"

namespace testsupport {

// The form's control whose widget `w` is, or nullptr (a widget of another window).
inline const ui::Control* ControlOfWidget(const qtview::Renderer& renderer, const ui::Form& form, const QWidget* w) {
  for (const ui::Control* c : form.Controls()) {
    if (renderer.WidgetOf(*c) == w) return c;
  }
  return nullptr;
}

// Empty when the stop looks enabled and is on screen, as Qt draws it; else why not.
inline std::string WhyNotOnScreenAndEnabled(const qtview::Renderer& renderer, const ui::Control& stop) {
  const ui::Control& face = stop.Face() != nullptr ? *stop.Face() : stop;
  const QWidget* w = renderer.WidgetOf(face);
  if (w == nullptr) return "its face has no widget";
  if (!w->isVisible()) return "its face " + face.FullName() + " is hidden";
  if (!w->isEnabled()) return "its face " + face.FullName() + " looks disabled";
  if (w->visibleRegion().isEmpty()) return "its face " + face.FullName() + " is not on screen";
  if (!stop.Usable()) return "the toolkit blocks it";
  return "";
}

// The first address at which two copies of a device's memory differ, or -1.
inline int FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return static_cast<int>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<int>(n);
}

// Gives `start` the focus, then presses Tab until the focus comes back to a widget already passed, or has
// no widget, or after `limit` presses; `at` sees each widget the focus stops on, once.
inline int WalkTab(QWidget* start, int limit, const std::function<void(QWidget*)>& at) {
  QWidget* top = start->window();
  if (!top->isActiveWindow()) {
    top->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(top));
  }
  start->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  std::set<QWidget*> seen;
  int stops = 0;
  for (int n = 0; n < limit; ++n) {
    QWidget* from = QApplication::focusWidget();
    if (from == nullptr) break;
    QTest::keyClick(from, Qt::Key_Tab);
    QApplication::processEvents();
    QWidget* now = QApplication::focusWidget();
    if (now == nullptr || !seen.insert(now).second) break;
    ++stops;
    at(now);
  }
  return stops;
}

// The wheel turned one notch over the widget (up: away from the user).
inline void TurnWheel(QWidget* w, bool up) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
  QApplication::processEvents();
}

// Up, PageUp, Down, End, and the wheel both ways, at the widget with the focus; `after` runs after each.
inline void PlayValueKeys(QWidget* w, const std::function<void()>& after) {
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_End}) {
    QTest::keyClick(w, key);
    QApplication::processEvents();
    after();
  }
  for (bool up : {true, false}) {
    TurnWheel(w, up);
    after();
  }
}

// What a walk through one page found: every stop of the form, and the stops that look disabled or are not
// on screen, with why.
struct TabWalk {
  std::vector<const ui::Control*> stops;
  std::vector<std::string> wrong;
  bool Has(const ui::Control& c) const { return std::find(stops.begin(), stops.end(), &c) != stops.end(); }
};

// Tabs from `start` through the form's window (`page` names it in the findings). At a stop that looks
// disabled or is not on screen the value keys and the wheel are played: the device must be sent nothing and
// keep its first `bytes` bytes of bank 0.
inline TabWalk TabThroughPage(const qtview::Renderer& renderer, const ui::Form& form, QWidget* start,
                              const std::string& page, emu::Device& device, int bytes) {
  TabWalk walk;
  WalkTab(start, 400, [&](QWidget* w) {
    const ui::Control* c = ControlOfWidget(renderer, form, w);
    if (c == nullptr) return;  // another window's
    walk.stops.push_back(c);
    const std::string why = WhyNotOnScreenAndEnabled(renderer, *c);
    if (why.empty()) return;
    walk.wrong.push_back(page + ": " + c->FullName() + ": " + why);
    const std::vector<std::uint8_t> before = device.MemoryRange(0, 0, bytes);
    device.ClearLog();
    PlayValueKeys(w, [] {});
    EXPECT_TRUE(device.FrameLog().empty()) << c->FullName();
    EXPECT_EQ(FirstDifference(device.MemoryRange(0, 0, bytes), before), -1) << c->FullName();
  });
  return walk;
}

}  // namespace testsupport
