#include "qtview/program.h"

#include <QApplication>
#include <QTimer>

namespace qtview {

Program::Program(QApplication& application)
    : application_(application), renderer_(pictures_, services_.screen.Screen().dpi) {
  renderer_.SetQuitWhenClosed(true);
}

Program::~Program() = default;

ui::Services Program::Services() {
  ui::Services s = services_.Bundle();
  s.forms = &renderer_;
  return s;
}

int Program::Exec() { return application_.exec(); }

void Program::Quit(int code) {
  QTimer::singleShot(0, &application_, [this, code] { application_.exit(code); });
}

int RunProgram(int argc, char** argv, const std::function<int(Program&)>& run) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("talvex"));
  // Message boxes shown before any window must not end the program when they close.
  QApplication::setQuitOnLastWindowClosed(false);
  Program program(application);
  return run(program);
}

}  // namespace qtview
