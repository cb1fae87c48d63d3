#pragma once
// The desk of the editor's real-window tests: the main frame, the device list and the device editor
// attached to a Qt renderer over a fresh App, with one emulated device of the given model listed and
// on-line in row `dev`, and the program's frequency grid. Double-click its row to open the editor.

#include <string>

#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "editor/frm_device_editor.h"
#include "link_app.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "shipped_grid.h"

namespace testsupport {

struct EditorDesk {
  EditorDesk(int model, const std::string& name, int dev = 1, std::uint8_t id = 5)
      : device(emu::Identity{id, static_cast<std::uint8_t>(model)}), row(dev) {
    LoadShippedGrid(t.app);  // the graphs show their curves, as in the program
    t.app.svc.forms = &renderer;
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1100 * 15, 800 * 15);
    renderer.Attach(frame);
    renderer.Attach(list);
    renderer.Attach(editor);
    frame.Show();
    list.Show();
    // Listed and on-line once the list is up (its load shows every device off-line).
    added = List(dev, device, model, name, id);
  }
  // Lists `on` in row `dev`, on-line, as a device of `model` named `name`; false when it cannot connect.
  bool List(int dev, EmulatedTcpDevice& on, int model, const std::string& name, std::uint8_t id) {
    const bool connected = t.AddTcpDevice(dev, on);
    t.app.link.DeviceIds[dev] = id;
    t.app.list.DeviceList[dev].ModelCode = static_cast<std::uint8_t>(model);
    t.app.list.DeviceList[dev].DisplayName = name;
    t.app.list.DisplayNames[dev] = name;
    t.app.devices.DeviceSettings[dev].ModelCode = static_cast<std::int16_t>(model);
    ModIdList(t.app).ShowDeviceRow(static_cast<std::int16_t>(dev));
    return connected;
  }
  ~EditorDesk() {
    renderer.Detach(editor);
    renderer.Detach(list);
    renderer.Detach(frame);
  }
  EditorDesk(const EditorDesk&) = delete;
  EditorDesk& operator=(const EditorDesk&) = delete;

  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  LinkTestApp t;
  EmulatedTcpDevice device;
  ui::Form frame{"MDIFrmMain", t.app.svc};
  FrmIdList list{t.app};
  FrmDeviceEditor editor{t.app};
  int row;
  bool added = false;
};

}  // namespace testsupport
