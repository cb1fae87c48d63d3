// The device editor's handlers of the FIR crossover panel.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireFirPanelHandlers() {}
