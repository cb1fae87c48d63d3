#include "talvex_program.h"

#include <filesystem>
#include <optional>

#include "common/app.h"
#include "common/settings.h"
#include "devices/frm_id_list.h"
#include "editor/frm_device_editor.h"
#include "groups/group_editor_opening.h"
#include "groups/group_window_set.h"
#include "qtview/program.h"
#include "shell/frm_splash.h"
#include "shell/mdi_frm_main.h"

int RunTalvex(qtview::Program& program, const std::function<void(App&, MDIFrmMain&)>& started) {
  std::error_code ec;
  App app(program.Services());
  app.settings = LoadSettings(SettingsPath(std::filesystem::current_path(ec).string()));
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
  if (started) started(app, mainFrame);
  const int code = program.Exec();
  app.views.EndProgram = nullptr;
  if (groups) groups->ForEachWindow([&program](ui::Form& window) { program.Forms().Detach(window); });
  if (editor) program.Forms().Detach(*editor);
  if (deviceList) program.Forms().Detach(*deviceList);
  program.Forms().Detach(splash);
  program.Forms().Detach(mainFrame);
  return code;
}
