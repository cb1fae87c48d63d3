#include "qt_app.h"


namespace qtview_test {

QApplication& EnsureApplication() {
  static int argc = 1;
  static char name[] = "qtview_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own statics are gone by the time exit handlers run.
  static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *application;
}

}  // namespace qtview_test
