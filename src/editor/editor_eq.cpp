// The device editor's handlers of the EQ panel, its band sets and markers.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireEqHandlers() {}
