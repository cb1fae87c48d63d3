#include "group_engine/group_eq.h"

#include "common/app.h"

// Entry points only until the group EQ lands.
void ModGroupEq::GroupEnableEqControls() {}
void ModGroupEq::GroupShowEqBandBypass(int) {}
void ModGroupEq::GroupShowEqBand(int) {}
void ModGroupEq::GroupShowBandMarkerState() {}
