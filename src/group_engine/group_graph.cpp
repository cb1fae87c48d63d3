#include "group_engine/group_graph.h"

#include "common/app.h"

// Entry points only until the group graph lands.
void ModGroupGraph::PlotFilterGrp(int) {}
void ModGroupGraph::ComputeGroupAllBandCurves(int) {}
void ModGroupGraph::LoadGroupCurveCache(int) {}
void ModGroupGraph::SaveGroupCurveCache(int) {}
