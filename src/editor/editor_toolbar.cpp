// The device editor's handlers of the toolbar and the device buttons.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireToolbarHandlers() {}
