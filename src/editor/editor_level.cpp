// The device editor's handlers of gains, mutes, polarity and master.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireLevelHandlers() {}
