#pragma once
// The device editor open on the emulated device 1 of an EmulatedRig, as after a connect and a double click
// on the device: what the editor benchmarks share.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/frm_device_editor.h"
#include "emulated_rig.h"
#include "small_run.h"

namespace bench {

struct EditorRig : EmulatedRig {
  EditorRig() = default;
  explicit EditorRig(ui::FormRunner& forms) : EmulatedRig(forms) {}

  // Starts the device and shows the editor on it, `beforeShow` run just before (a renderer attached, say);
  // false when the device cannot be reached.
  bool Open(const std::function<void()>& beforeShow = {}) {
    if (!Start(1)) return false;
    app.shell.AppPath = folder.path;  // the editor's curve cache goes there, not into the working folder
    app.shell.EditorDevice = 1;
    if (beforeShow) beforeShow();
    editor.Show();
    app.link.SendSuspended = kFalse;
    app.list.DeviceList[1].Connected = kTrue;
    return true;
  }
  emu::Device& Device() { return *devices.front(); }

  // What the user does before a control of the editor's page `tab` takes input: wakes the device when it
  // is in standby (whose cover hides every page), then clicks the page's tab. False when the page is not
  // shown then.
  bool ShowPage(int tab) {
    if (editor.FrameStandByON.Visible()) editor.ImageStandby.UserClick();
    editor.ImgNameTab[tab].UserClick();
    return Check(!editor.FrameStandByON.Visible(), "the device woke from standby") &&
           Check(app.editor.EditorPage == tab, "the page's tab shows its page");
  }

  // A folder of the rig's own, removed with it (after the editor, which may still write its cache).
  struct ScratchFolder {
    ScratchFolder() {
      char pattern[] = "/tmp/talvex_editor_rig_XXXXXX";
      if (::mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~ScratchFolder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
  } folder;
  FrmDeviceEditor editor{app};
};

}  // namespace bench
