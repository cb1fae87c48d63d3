#include "qtview/program.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"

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

namespace {

// Calls `then` once, at the watched window's first paint or when the fallback timer runs out.
class FirstPaintWatcher : public QObject {
 public:
  FirstPaintWatcher(QWidget* window, std::function<void()> then) : then_(std::move(then)) {
    if (window != nullptr) window->installEventFilter(this);
    QTimer::singleShot(500, this, [this] { Fire(); });
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The paint itself goes first; the work follows from the event loop.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Fire(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  void Fire() {
    if (fired_) return;
    fired_ = true;
    then_();
    deleteLater();
  }
  std::function<void()> then_;
  bool fired_ = false;
};

}  // namespace

void Program::AfterFirstPaint(ui::Form& form, std::function<void()> then) {
  QWidget* window = nullptr;
  if (FormView* view = renderer_.ViewOf(form)) window = view->Window();
  new FirstPaintWatcher(window, std::move(then));  // deletes itself once it has run
}

bool Program::Painted(const ui::Form& form) const {
  const FormView* view = renderer_.ViewOf(form);
  return view != nullptr && view->Painted();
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
