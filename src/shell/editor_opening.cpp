/*
 * Two ways into the device editor share EditorDevice and the EditorBusy flag: one sets the editor
 * up again on request, the other opens it from a row and first leaves the device shown.
 * EditorDevice is written before the set-up hooks run, because those hooks take no device
 * argument. Where the hook is not installed only CurrentDevice is moved, so the state follows even
 * without a window.
 */
#include "shell/editor_opening.h"

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "curves/mod_graph.h"
#include "ui/services.h"

void EditorOpening::OpenDeviceEditor(std::int16_t& dev, std::int16_t& reload) {
  if (reload == 0) return;
  if (RefuseUnknownModel(dev)) return;
  app_.listFlags.EditorBusy = kTrue;
  app_.shell.EditorDevice = dev;
  if (app_.views.EditorInitGUI) {
    app_.views.EditorInitGUI();
  } else {
    // Without an editor window the set-up only takes the device over.
    app_.shell.CurrentDevice = app_.shell.EditorDevice;
  }
  app_.listFlags.EditorBusy = kFalse;
  if (app_.views.EditorBringToFront) app_.views.EditorBringToFront();
}

// A number outside 0..kMaxDevice is refused silently; the message appears only for a number in
// range whose model code is unknown.
bool EditorOpening::RefuseUnknownModel(std::int16_t dev) {
  if (dev < 0 || dev > kMaxDevice) return true;
  const int code = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)].ModelCode;
  if (IsKnownModel(code)) return false;
  if (app_.svc.messages != nullptr) {
    app_.svc.messages->Show("This device reports a model this program does not know (code " + std::to_string(code) +
                                ").\nIt cannot be opened in the device editor.",
                            "Device Editor", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
  return true;
}

void EditorOpening::OpenFromRow(std::int16_t dev) {
  if (!ValidDevice(dev)) return;
  // The editor opens restored, with its pages, also when the user had minimized it (or closed it so).
  if (app_.views.Editor != nullptr) app_.views.Editor->RestoreIfMinimized();
  auto& list = app_.list.DeviceList;
  if (list[static_cast<std::size_t>(dev)].EditorOpen != kTrue) {
    int shown = 0;
    // The search starts at 1, which leaves 0 free to mean that no device is shown.
    for (int k = 1; k <= kMaxDevice && shown == 0; ++k) {
      if (list[static_cast<std::size_t>(k)].EditorOpen == kTrue) shown = k;
    }
    app_.listFlags.EditorBusy = kTrue;
    if (shown != 0) {
      // The old device is left before its open flag falls and before EditorDevice moves on to dev.
      ModGraph(app_).LeaveDevice(static_cast<std::int16_t>(shown));
      list[static_cast<std::size_t>(shown)].EditorOpen = kFalse;
    }
    app_.shell.EditorDevice = dev;
    if (shown != 0 && app_.views.EditorInitGUI) {
      app_.views.EditorInitGUI();
    } else if (shown == 0 && app_.views.EditorShow) {
      app_.views.EditorShow();
    } else {
      app_.shell.CurrentDevice = app_.shell.EditorDevice;
    }
    list[static_cast<std::size_t>(dev)].EditorOpen = kTrue;
    app_.listFlags.EditorBusy = kFalse;
  }
  if (app_.views.EditorBringToFront) app_.views.EditorBringToFront();
}
