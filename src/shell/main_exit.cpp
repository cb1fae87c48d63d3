// The exit sequence of the main window: confirmation, logout of every connected device, the links
// closed, the curve cache files of this run deleted, the workspace written, the end.

#include <cstdio>

#include "common/app.h"
#include "curves/mod_graph.h"
#include "group_engine/group_graph.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"
#include "programs/project_files.h"
#include "shell/mdi_frm_main.h"

void MDIFrmMain::Form_QueryUnload(int& Cancel, int /*UnloadMode*/) {
  if (loadFailed_) return;  // a start-up failure ends the program without the exit sequence
  MDIForm_QueryUnload(Cancel);
}

void MDIFrmMain::LogoutDevice(int dev) {
  ModRxTx(app_).SendCommand(static_cast<std::int16_t>(dev), CmdLogout, args::None());
}

void MDIFrmMain::CloseAllLinks() {
  if (app_.SerialLink && app_.SerialLink->IsOpen()) app_.SerialLink->Close();
  if (!app_.TcpLink) return;
  for (int slot = 1; slot <= kMaxDevice; ++slot) {
    if (app_.TcpLink->IsConnected(slot)) app_.TcpLink->Disconnect(slot);
  }
}

void MDIFrmMain::DeleteCurveCaches() {
  ShellState& shell = app_.shell;
  // Curves of an editor's last device or group that still wait to be saved go with their files.
  ModGraph(app_).DropHeldCurves();
  ModGroupGraph(app_).DropHeldCurves();
  for (int n = 0; n < kDeviceCount; ++n) {
    if (shell.CurveCacheSaved[static_cast<std::size_t>(n)] == kFalse) continue;
    std::remove(DataPath(shell, "\\tmp\\yf" + std::to_string(n)).c_str());
    shell.CurveCacheSaved[static_cast<std::size_t>(n)] = kFalse;
  }
  for (int g = 0; g < kGroupCount; ++g) {
    if (shell.GroupCurveCacheSaved[static_cast<std::size_t>(g)] == kFalse) continue;
    std::remove(DataPath(shell, "\\tmp\\yfg" + std::to_string(g)).c_str());
    shell.GroupCurveCacheSaved[static_cast<std::size_t>(g)] = kFalse;
  }
}

void MDIFrmMain::MDIForm_QueryUnload(int& Cancel) {
  const ui::MsgResult answer =
      Svc().messages ? Svc().messages->Show("               Are you sure ? ", "Exit", ui::MsgButtons::YesNo,
                                            ui::MsgIcon::None)
                     : ui::MsgResult::Yes;
  if (answer != ui::MsgResult::Yes) {
    Cancel = 1;
    return;
  }
  // From here no timer ticks, not even inside the box of a logout that failed.
  StopEveryTimer();
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected != kFalse) LogoutDevice(dev);
  }
  CloseAllLinks();
  DeleteCurveCaches();
  ProjectFiles(app_).SaveTempProject();
  app_.shell.EndRequested = kTrue;
  if (app_.views.EndProgram) app_.views.EndProgram();
}
