// The device editor's handlers of the IIR crossover, the IIR/FIR choice and the link boxes.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireCrossoverLinkHandlers() {}
