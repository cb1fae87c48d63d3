// The device editor's handlers of the delay and its unit.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireDelayHandlers() {}
