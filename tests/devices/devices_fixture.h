#pragma once
// A ready App for the device list tests: headless services with a thread-safe event poster (the scan
// posts from its own thread), the real link components reaching emulated devices on their own ports, and
// the device list window.

#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "devices/frm_id_list.h"
#include "emulated_devices.h"
#include "link/link_components.h"
#include "link_app.h"
#include "platform/tcp_link.h"
#include "ui/headless.h"
#include "wait.h"

class MDIFrmMain;

namespace devtest {

// Every device command of the list window that the lock-all state refuses, as the user clicks it. The row
// commands act on device 1 (on-line) and device 3 (off-line).
struct RefusedCommand {
  const char* what;
  ui::Control* control;
};
inline std::vector<RefusedCommand> CommandsRefusedWhileLocked(FrmIdList& w) {
  return {{"disconnect of an on-line device", &w.LabelStatus[1]},
          {"connect of an off-line device", &w.LabelStatus[3]},
          {"standby of one device", &w.ImgStandby[1]},
          {"all standby on", &w.LabelAllStandbyON},
          {"all standby off", &w.LabelAllStandbyOFF},
          {"connect all", &w.LabelConnect},
          {"disconnect all", &w.LabelDisconnect},
          {"add device", &w.LabelAddDevice},
          {"remove device", &w.LabelRemove},
          {"search", &w.LabelSearchDev}};
}

class DevicesTest {
 public:
  DevicesTest() {
    t.app.svc.events = &poster;
    t.app.views.CreateSearchTcpLink = [this] {
      return std::make_unique<TcpLinkComponent>(options, &poster, t.app.svc.network);
    };
  }

  // The link components, reaching every emulated device registered so far on its own port.
  void Links(const SerialLinkOptions& serial = {}) { CreateLinkComponents(t.app, options, serial); }

  // An emulated device on `address`, known to the links (call Links() afterwards).
  testsupport::EmulatedTcpDevice& Emulate(const std::string& address, emu::Identity identity = {}) {
    devices.push_back(std::make_unique<testsupport::EmulatedTcpDevice>(identity, address, 0));
    options.portByAddress[address] = devices.back()->Port();
    return *devices.back();
  }

  // Lists dev off-line as a TCP device at address, with the default image.
  void ListTcp(int dev, const std::string& address);
  void ListUsb(int dev);

  // Sets the administrator password (an empty one clears it) as `talvex --set-admin-password` does beside
  // the running program: in the base directory's settings file, with quick hashes.
  void StoreAdminPassword(const std::string& password);

  // The main window's toolbar commands on a project file (the window need not be shown): Save writes the
  // list as it stands to `name` in the base directory's Project folder and returns the file's path; Open
  // reads it back.
  std::string SaveProject(MDIFrmMain& main, const std::string& name);
  void OpenProject(MDIFrmMain& main, const std::string& path);

  // The device list window, loaded.
  FrmIdList& Window() {
    if (!window) {
      window = std::make_unique<FrmIdList>(t.app);
      window->Load();
    }
    return *window;
  }

  ui::HeadlessMessageBox& Messages() { return t.services.messages; }
  ui::HeadlessFormRunner& Forms() { return t.services.forms; }

  testsupport::LinkTestApp t;
  testsupport::EventQueue poster;
  TcpLinkOptions options;
  std::vector<std::unique_ptr<testsupport::EmulatedTcpDevice>> devices;
  std::unique_ptr<FrmIdList> window;
};

}  // namespace devtest
