// The device editor's handlers of the input sources and source priority.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireSourceHandlers() {}
