#pragma once
// The program's run: the Qt application, the services, the pictures, the renderer and the event loop.
//
//   int main(int argc, char** argv) {
//     return qtview::RunProgram(argc, argv, [](qtview::Program& program) {
//       App app(program.Services());          // the state, with the Qt services, before any form
//       MDIFrmMain mainFrame(app);             // the forms (app/talvex_program.cpp has the full list)
//       frmSplash splash(app, mainFrame);
//       program.Attach(mainFrame);             // each form once, before it is first shown
//       program.Attach(splash);
//       splash.Show();
//       return program.Exec();                 // until the main frame unloads
//     });
//   }

#include <functional>

#include "qtview/pictures.h"
#include "qtview/qt_services.h"
#include "qtview/renderer.h"
#include "ui/services.h"

class QApplication;

namespace qtview {

class FormView;

class Program {
 public:
  explicit Program(QApplication& application);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The services for the App, the form runner and the clock included; they live as long as the program.
  ui::Services Services();
  PictureRegistry& Pictures() { return pictures_; }
  Renderer& Forms() { return renderer_; }
  // Renders a form from now on; every form of the program is attached once, before it is first shown.
  FormView& Attach(ui::Form& form) { return renderer_.Attach(form); }

  // Runs `then` from the event loop once the shown form's window has been painted for the first time (or
  // after 500 ms at the latest, should the platform never paint it), so that work done there does not hold
  // up that first window.
  void AfterFirstPaint(ui::Form& form, std::function<void()> then);
  // Whether the attached form's window has really been painted (no time counts as a paint here).
  bool Painted(const ui::Form& form) const;

  // Runs the event loop until the main frame unloads, the last window closes, or Quit is called.
  int Exec();
  // Ends the event loop with code once the current handler has returned.
  void Quit(int code);

 private:
  QApplication& application_;
  QtServices services_;
  PictureRegistry pictures_;
  Renderer renderer_;
};

// Creates the Qt application and the program, then calls run, which builds the App and its forms, shows
// the first one and returns program.Exec(). Returns run's result as the process exit code.
int RunProgram(int argc, char** argv, const std::function<int(Program&)>& run);

}  // namespace qtview
