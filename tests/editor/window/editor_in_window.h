#pragma once
// The device editor of the real-window tests: the Qt renderer, an emulated device listed as device 1 on
// loopback TCP, the main frame and the editor attached to the renderer, shown and set up on the device.

#include <utility>

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "link_app.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "shipped_grid.h"
#include "ui/form.h"

struct EditorInRealWindow {
  static constexpr int kDev = 1;

  // withGrid: the frequency grid shipped with the program is read first, so the graphs show their curves
  // as in the program (the other tests keep the set-up quick without it).
  explicit EditorInRealWindow(bool withGrid = false) {
    if (withGrid) testsupport::LoadShippedGrid(t.app);
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1100 * 15, 760 * 15);
    renderer.Attach(frame);
    renderer.Attach(editor);
    frame.Show();
    t.app.shell.EditorDevice = kDev;
    editor.Show();
  }
  ~EditorInRealWindow() {
    renderer.Detach(editor);
    renderer.Detach(frame);
  }
  EditorInRealWindow(const EditorInRealWindow&) = delete;
  EditorInRealWindow& operator=(const EditorInRealWindow&) = delete;

  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  testsupport::EmulatedTcpDevice emulated{emu::Identity{1, 0}, "127.0.0.1"};
  testsupport::LinkTestApp t;
  bool connected = Connect();  // false: the device could not be listed and connected
  ui::Form frame{"MDIFrmMain", t.app.svc};
  FrmDeviceEditor editor{t.app};

 private:
  // Runs before the forms are made: they copy the services, the renderer among them.
  bool Connect() {
    t.app.svc.forms = &renderer;
    if (!t.AddTcpDevice(kDev, emulated)) return false;
    t.app.link.DeviceIds[kDev] = 1;
    return true;
  }
};
