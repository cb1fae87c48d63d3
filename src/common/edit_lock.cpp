/*
 * Answers from the present lock state whether a change may go ahead; RefuseIfLocked puts the
 * caller's rule to Allows and, on a refusal, has the message shown.
 */
#include "common/edit_lock.h"

#include "common/app.h"

bool ListLocked(const App& app) { return app.shell.PcConfig.LockAllActive == kTrue; }

bool EditorDeviceEditable(const App& app) {
  const int dev = app.shell.CurrentDevice;
  // Checked first, as the number indexes DeviceHeaders below; a number off the list is refused
  // even while sending is suspended.
  if (!ValidDevice(dev)) return false;
  if (app.link.SendSuspended != kFalse) return true;
  return !DeviceLocked(app.devices.DeviceHeaders[static_cast<std::size_t>(dev)]);
}

bool GroupEditorEditable(const App& app) {
  if (app.link.SendSuspended == kTrue) return true;  // exactly while the senders send nothing
  return !ListLocked(app);
}

namespace {

void TellLocked(App& app) {
  if (app.svc.messages == nullptr) return;
  // The list's state picks the text, not the rule: an EditorDevice refusal under a locked list
  // names the list.
  app.svc.messages->Show(ListLocked(app) ? kListLockedText : kDeviceLockedText, kLockedTitle, ui::MsgButtons::OK,
                         ui::MsgIcon::Exclamation);
}

bool Allows(const App& app, LockRule rule) {
  switch (rule) {
    case LockRule::List: return !ListLocked(app);
    case LockRule::EditorDevice: return EditorDeviceEditable(app);
    case LockRule::GroupEditor: return GroupEditorEditable(app);
  }
  return false;
}

}  // namespace

bool RefuseIfLocked(App& app, LockRule rule) {
  if (Allows(app, rule)) return false;
  TellLocked(app);
  return true;
}
