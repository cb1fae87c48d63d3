#include "groups/frm_edit_group.h"

// Handlers of the group editor's master gain, master mute, standby, channel mute, polarity, delay and link
// controls.
void FrmEditGroup::WireLevelHandlers() {}
