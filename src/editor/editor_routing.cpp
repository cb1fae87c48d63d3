// The device editor's handlers of the routing and mix matrix.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireRoutingHandlers() {}
