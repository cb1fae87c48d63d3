#include "groups/frm_edit_group.h"

// Handlers of the group editor's EQ section: bypass, flat EQ, band markers, graph view, band type menu and
// the band editing controls.
void FrmEditGroup::WireEqHandlers() {}
