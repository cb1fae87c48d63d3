// The device editor's handlers of the channel-mode buttons and speaker drive.

#include "editor/frm_device_editor.h"

void FrmDeviceEditor::WireChannelModeHandlers() {}
