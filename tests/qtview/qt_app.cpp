/*
 * Gives widget tests one shared offscreen application and runs queued checks inside a modal
 * window's own event loop.
 */
#include "qt_app.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace qtview_test {

QApplication& EnsureApplication() {
  // Static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "qtview_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics are gone by the time exit handlers run.
  static QApplication* application = [] {
    // Must precede the constructor, which picks the platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *application;
}

void CloseWhatIsLeftOpen() {
  // Bounded, since a popup may refuse to close.
  for (int i = 0; i < 10 && QApplication::activePopupWidget() != nullptr; ++i) {
    QApplication::activePopupWidget()->close();
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->reject();
    } else {
      w->close();
    }
  }
}

void InsideNextModal(std::function<void()> check) {
  // Call before opening the modal: the timer fires in its nested loop, and the closing afterwards
  // lets the blocked call return.
  QTimer::singleShot(0, [check = std::move(check)] {
    check();
    CloseWhatIsLeftOpen();
  });
}

void OnNextModal(std::function<void(QWidget*)> check) {
  InsideNextModal([check = std::move(check)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      ADD_FAILURE() << "no modal window was open";
      // Leaves only this check; the cleanup still follows.
      return;
    }
    check(modal);
  });
}

}  // namespace qtview_test
