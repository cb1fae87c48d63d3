#pragma once
// The device editor open on the emulated device 1 of an EmulatedRig, as after a connect and a double click
// on the device: what the editor benchmarks share.

#include <functional>

#include "editor/frm_device_editor.h"
#include "emulated_rig.h"

namespace bench {

struct EditorRig : EmulatedRig {
  EditorRig() = default;
  explicit EditorRig(ui::FormRunner& forms) : EmulatedRig(forms) {}

  // Starts the device and shows the editor on it, `beforeShow` run just before (a renderer attached, say);
  // false when the device cannot be reached.
  bool Open(const std::function<void()>& beforeShow = {}) {
    if (!Start(1)) return false;
    app.shell.EditorDevice = 1;
    if (beforeShow) beforeShow();
    editor.Show();
    app.link.SendSuspended = kFalse;
    app.list.DeviceList[1].Connected = kTrue;
    return true;
  }
  emu::Device& Device() { return *devices.front(); }

  FrmDeviceEditor editor{app};
};

}  // namespace bench
