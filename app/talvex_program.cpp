#include "talvex_program.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "common/app.h"
#include "common/settings.h"
#include "devices/frm_id_list.h"
#include "editor/frm_device_editor.h"
#include "groups/group_editor_opening.h"
#include "groups/group_window_set.h"
#include "qtview/program.h"
#include "shell/frm_splash.h"
#include "shell/mdi_frm_main.h"

namespace {

// The device list's form once it is made (nullptr before).
using DeviceListForm = std::function<const ui::Form*()>;
using StartedHook = std::function<void(App&, MDIFrmMain&, const DeviceListForm&)>;

int Run(qtview::Program& program, const StartedHook& started) {
  std::error_code ec;
  App app(program.Services());
  app.settings = LoadStartupSettings(std::filesystem::current_path(ec).string(), app.svc.messages);
  MDIFrmMain mainFrame(app);
  frmSplash splash(app, mainFrame);
  GroupEditorWindow groupEditor(app, [&program](ui::Form& form) { program.Attach(form); });
  program.Attach(mainFrame);
  program.Attach(splash);
  app.views.EndProgram = [&program, &mainFrame] { program.Quit(mainFrame.LoadFailed() ? 1 : 0); };
  // The start-up window comes first; the group dialogs, the device list's and the editor's windows, the
  // largest of the program, the group editor's first window and the memory of the editors' curves are made
  // while it waits out its 2000 ms, once it is on the screen. The
  // hand-over, a tick of the start-up window's timer, cannot come before they are built: both run on this
  // one thread. The group windows are made as their groups are shown; each is attached before it first
  // shows.
  std::optional<GroupWindows> groups;
  std::optional<FrmIdList> deviceList;
  std::optional<FrmDeviceEditor> editor;
  splash.Show();
  program.AfterFirstPaint(splash, [&] {
    groups.emplace(app, [&program](ui::Form& window) { program.Attach(window); });
    deviceList.emplace(app);
    editor.emplace(app);
    app.curves.Stores().Reserve();
    app.groupEditor.Curves.Reserve();
    program.Attach(*deviceList);
    program.Attach(*editor);
    groupEditor.Prepare();
  });
  if (started) started(app, mainFrame, [&deviceList]() -> const ui::Form* { return deviceList ? &*deviceList : nullptr; });
  const int code = program.Exec();
  app.views.EndProgram = nullptr;
  if (groups) groups->ForEachWindow([&program](ui::Form& window) { program.Forms().Detach(window); });
  if (editor) program.Forms().Detach(*editor);
  if (deviceList) program.Forms().Detach(*deviceList);
  program.Forms().Detach(splash);
  program.Forms().Detach(mainFrame);
  return code;
}

using SteadyClock = std::chrono::steady_clock;

// The time `--quit-when-started` allows the whole start-up, from before the settings are read (whose box,
// when the file cannot be read, waits for an answer) to the last paint.
struct StartLimit {
  SteadyClock::time_point deadline;
  bool boxClosed = false;  // a box stood when the time ran out and was closed
};

// Once the time has run out, closes every box that waits for an answer (the settings box shown before the
// start-up window among them), as its Escape would, and says which on standard error: a start-up that a box
// holds up has not started, and the run is to end with 1 rather than wait for an answer that never comes.
// Runs in the box's own event loop too.
void CloseBoxesPastTheLimit(QTimer& watch, StartLimit& limit) {
  constexpr int kWatchMs = 50;
  QObject::connect(&watch, &QTimer::timeout, [&limit] {
    if (SteadyClock::now() < limit.deadline) return;
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    std::string shown = box->windowTitle().toStdString();
    if (auto* message = qobject_cast<QMessageBox*>(box)) shown += ": " + message->text().toStdString();
    std::cerr << "talvex: a box still waited for an answer when the time allowed ran out (" << shown << ")\n";
    limit.boxClosed = true;
    if (auto* dialog = qobject_cast<QDialog*>(box)) {
      dialog->reject();
    } else {
      box->close();
    }
  });
  watch.start(kWatchMs);
}

// Polls until the main frame and the device list have been painted (0), the start-up failed or the time
// allowed has run out (1). Only a paint counts: a window that is shown but never drawn is not started.
void QuitOncePainted(qtview::Program& program, MDIFrmMain& mainFrame, DeviceListForm deviceList,
                     const StartLimit& limit) {
  constexpr int kPollMs = 50;
  auto* poll = new QTimer(QCoreApplication::instance());
  QObject::connect(poll, &QTimer::timeout, [&program, &mainFrame, poll, deviceList = std::move(deviceList), &limit] {
    const ui::Form* list = deviceList();
    const char* missing = nullptr;
    if (!mainFrame.Visible()) {
      missing = "the main window was not shown";
    } else if (list == nullptr || !list->Visible()) {
      missing = "the device list was not shown";
    } else if (!program.Painted(mainFrame)) {
      missing = "the main window was not painted";
    } else if (!program.Painted(*list)) {
      missing = "the device list was not painted";
    }
    const bool failed = mainFrame.LoadFailed() || limit.boxClosed;
    if (missing != nullptr && !failed && SteadyClock::now() < limit.deadline) return;
    poll->stop();
    poll->deleteLater();
    if (failed || missing != nullptr) {
      // A failed load, and a box closed at the limit, have told why already.
      if (!failed) std::cerr << "talvex: " << missing << " within the time allowed\n";
      program.Quit(1);
      return;
    }
    std::cout << "talvex: started; the main window and the device list are painted\n";
    program.Quit(0);
  });
  poll->start(kPollMs);
}

}  // namespace

int RunTalvex(qtview::Program& program, const std::function<void(App&, MDIFrmMain&)>& started) {
  if (!started) return Run(program, {});
  return Run(program, [&started](App& app, MDIFrmMain& mainFrame, const DeviceListForm&) { started(app, mainFrame); });
}

int RunTalvexUntilStarted(qtview::Program& program, int limitMs) {
  StartLimit limit{SteadyClock::now() + std::chrono::milliseconds(limitMs)};
  QTimer boxWatch;
  CloseBoxesPastTheLimit(boxWatch, limit);
  return Run(program, [&program, &limit](App&, MDIFrmMain& mainFrame, const DeviceListForm& deviceList) {
    QuitOncePainted(program, mainFrame, deviceList, limit);
  });
}
