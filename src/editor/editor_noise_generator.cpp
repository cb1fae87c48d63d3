// The device editor's handlers of the noise generator.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireNoiseGeneratorHandlers() {}
