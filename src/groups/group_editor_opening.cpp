#include "groups/group_editor_opening.h"

#include "common/app.h"

// Entry point only until the group editor window lands.
void OpenGroupEditor(App&, int) {}
