#include "shell/editor_opening.h"

#include "common/app.h"

void EditorOpening::OpenDeviceEditor(std::int16_t& dev, std::int16_t& reload) {
  if (reload == 0) return;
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
