// The device editor's handlers of the noise gate, the limiter and the compressor.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireDynamicsHandlers() {}
