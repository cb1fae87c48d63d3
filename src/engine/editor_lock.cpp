/*
 * Decides whether the open device may be edited and mirrors its lock in the device list and the
 * editor, whose pages, links and standby image are disabled while it is locked.
 */
#include "engine/editor_lock.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "link/rxtx.h"
#include "ui/text.h"

bool ModEditorLock::EditAllowed() const { return EditorDeviceEditable(app_); }

void ModEditorLock::ShowEditorLockState(std::int16_t& /*dev*/) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  const bool locked = DeviceLocked(app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)]);
  // This comes before the editor test, so the list row is updated even with no editor open.
  if (app_.views.ShowListLockPicture) app_.views.ShowListLockPicture(dev, locked);
  EditorControls* ed = app_.views.Editor;
  if (!ed) return;
  for (int p = 0; p < 3; ++p) ed->FramePage[p].SetEnabled(!locked);
  ed->FrameBtnIcon.SetEnabled(!locked);
  ed->FrameInLink.SetEnabled(!locked);
  ed->FrameOutLink.SetEnabled(!locked);
  ed->ImageStandby.SetEnabled(!locked);
}
