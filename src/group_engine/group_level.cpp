#include "group_engine/group_level.h"

#include "common/app.h"

// Entry points only until the group level controls land.
void ModGroupLevel::GroupApplyMasterGain(int) {}
void ModGroupLevel::GroupApplyDelay() {}
void ModGroupLevel::LoadLinkStereo(int) {}
void ModGroupLevel::LoadLinkSingle(int) {}
