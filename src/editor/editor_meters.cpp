// The device editor's handlers of the meter and status poll and the LED bars.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireMeterHandlers() {}
