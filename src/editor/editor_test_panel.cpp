// The device editor's handlers of the hidden test panel.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireTestPanelHandlers() {}
