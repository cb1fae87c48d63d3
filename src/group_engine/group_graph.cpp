#include "group_engine/group_graph.h"

#include <cmath>
#include <vector>

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "curves/curve_cache.h"
#include "curves/graph_grid.h"
#include "curves/mod_graph.h"
#include "curves/phase.h"
#include "group_engine/group_response.h"
#include "ui/picture_box.h"

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }
bool ValidGroup(int g) { return g >= 0 && g < kGroupCount; }
bool ValidChannel(int ch) { return ch >= 0 && ch < kCurveChannels; }

// The records of the group curves in file order: each band's magnitude and phase, then each channel
// total's magnitude and phase.
template <class Curve, class Families>
std::vector<Curve*> CacheRecords(Families& c) {
  std::vector<Curve*> records;
  records.reserve(kGroupCacheRecordCount);
  for (int n = 0; n < kCurveBands; ++n) {
    records.push_back(&c.GroupBandMagnitude[U(n)]);
    records.push_back(&c.GroupBandPhase[U(n)]);
  }
  for (int ch = 0; ch < kCurveChannels; ++ch) {
    records.push_back(&c.GroupTotalMagnitude[U(ch)]);
    records.push_back(&c.GroupTotalPhase[U(ch)]);
  }
  return records;
}

static_assert(kGroupCacheFileBytes == kGroupCacheRecordCount * curves::kCacheRecordBytes);
static_assert(kGroupCacheRecordCount == 2 * (kCurveBands + kCurveChannels));

}  // namespace

std::string ModGroupGraph::GroupCacheName(int g) { return "\\tmp\\yfg" + std::to_string(g); }

int ModGroupGraph::EditorGroup() const {
  const int g = app_.groupEditor.GroupEditorGroup;
  return ValidGroup(g) ? g : 0;
}

GroupParams& ModGroupGraph::Params(int g) const { return app_.groups.Groups[U(g)].Params; }

int ModGroupGraph::PointLast() const { return CurvePointLast(app_.shell); }

bool ModGroupGraph::PhaseView() const { return app_.groupEditor.GroupGraphViewMode != 0; }

ui::PictureBox* ModGroupGraph::Graph() const { return nullptr; }

// ---- Curve cache

void ModGroupGraph::LoadGroupCurveCache(int g) {
  if (!ValidGroup(g)) return;
  ShellState& shell = app_.shell;
  curves::CacheRead result = curves::CacheRead::Failed;
  if (curves::EnsurePrivateFolder(DataPath(shell, "\\tmp"))) {
    result = curves::ReadCurveRecords(DataPath(shell, GroupCacheName(g)),
                                      CacheRecords<ResponseCurve>(app_.groupEditor.EnsureCurves()));
  }
  if (result != curves::CacheRead::Failed) shell.GroupCurveCacheSaved[U(g)] = kTrue;
  if (result != curves::CacheRead::Complete) app_.groups.GroupCurvesComputed[U(g)] = kFalse;
}

void ModGroupGraph::SaveGroupCurveCache(int g) {
  if (!ValidGroup(g)) return;
  ShellState& shell = app_.shell;
  const GroupCurveFamilies& curves = app_.groupEditor.EnsureCurves();
  const bool ok = curves::EnsurePrivateFolder(DataPath(shell, "\\tmp")) &&
                  curves::WriteCurveRecords(DataPath(shell, GroupCacheName(g)),
                                            CacheRecords<const ResponseCurve>(curves));
  if (ok) {
    shell.GroupCurveCacheSaved[U(g)] = kTrue;
  } else {
    app_.groups.GroupCurvesComputed[U(g)] = kFalse;  // the next opening computes instead of loading
  }
}

void ModGroupGraph::LoadOrComputeGroupCurves(int g) {
  if (!ValidGroup(g)) return;
  LoadGroupCurveCache(g);
  if (app_.groups.GroupCurvesComputed[U(g)] != kTrue) {
    ComputeGroupAllBandCurves(g);
    app_.groups.GroupCurvesComputed[U(g)] = kTrue;
  }
}

// ---- Band curves

void ModGroupGraph::ComputeGroupAllBandCurves(int g) {
  if (!ValidGroup(g)) return;
  for (int ch = 0; ch < kCurveChannels; ++ch) {
    for (int b = 0; b < group_curves::ChannelBandCount(ch); ++b) ComputeGroupBandCurve(g, ch, b);
  }
}

void ModGroupGraph::ComputeGroupBandCurve(int g, int ch, int band) {
  if (!ValidGroup(g) || !ValidChannel(ch) || band < 0 || band >= group_curves::ChannelBandCount(ch)) return;
  const int n = ChannelFirstBand[U(ch)] + band;
  GroupCurveFamilies& c = app_.groupEditor.EnsureCurves();
  group_curves::SweepGroupBand(app_.curves.Turns, group_curves::GroupBandParams(Params(g), ch, band),
                               app_.shell.GraphFrequencies.data(), PointLast(), c.GroupBandMagnitude[U(n)].data(),
                               c.GroupBandPhase[U(n)].data());
}

void ModGroupGraph::CalcfiltriGrp(int curve) {
  const int ch = ModGraph::BandChannel(curve);
  if (ch < 0) return;
  const int g = EditorGroup();
  ComputeGroupBandCurve(g, ch, curve - ChannelFirstBand[U(ch)]);
  group_curves::SumChannelTotals(app_.groupEditor.EnsureCurves(), Params(g), ch, PointLast());
}

void ModGroupGraph::Grafica_filtro_Grp(int curve) {
  const int ch = ModGraph::BandChannel(curve);
  if (ch < 0) return;
  BeginRedraw();
  CalcfiltriGrp(curve);
  DrawTotals(ch);
}

void ModGroupGraph::GroupRecalcChannelCurves() {
  const int ch = app_.groupEditor.GroupEditorChannel;
  if (!ValidChannel(ch)) return;
  const int first = ChannelFirstBand[U(ch)];
  if (!group_curves::ChannelEqBypassed(Params(EditorGroup()), ch)) {
    for (int k = 0; k < group_curves::ChannelBandCount(ch); ++k) CalcfiltriGrp(first + k);
  }
  Grafica_filtro_Grp(first);
}

// ---- Channel totals and drawing

void ModGroupGraph::BeginRedraw() {
  if (ui::PictureBox* graph = Graph()) {
    curves::ClearGraph(*graph);
    InitGrigliaGraph(app_.groupEditor.GroupGraphViewMode);
  }
}

// Channel ch's totals as they stand, corrected for the phase view, then drawn point by point.
void ModGroupGraph::DrawTotals(int ch) {
  const bool phaseView = PhaseView();
  const int last = PointLast();
  if (phaseView) group_curves::PolarityAndWrap(app_.groupEditor.EnsureCurves(), Params(EditorGroup()), ch, last);
  for (int i = 0; i <= last; ++i) DrawSegment(i, ch, phaseView);
}

void ModGroupGraph::PlotFilterGrp(int ch) {
  if (!ValidChannel(ch)) return;
  BeginRedraw();
  group_curves::SumChannelTotals(app_.groupEditor.EnsureCurves(), Params(EditorGroup()), ch, PointLast());
  DrawTotals(ch);
}

void ModGroupGraph::GraficaVolGrp(int ch) {
  if (!ValidChannel(ch)) return;
  BeginRedraw();
  const bool phaseView = PhaseView();
  const int last = PointLast();
  for (int i = 0; i <= last; ++i) DrawSegment(i, ch, phaseView);
}

void ModGroupGraph::GraficaDelayLinkGrp(int band) {
  const int ch = ModGraph::BandChannel(band);
  if (ch < 0) return;
  const GroupParams& p = Params(EditorGroup());
  GroupCurveFamilies& c = app_.groupEditor.EnsureCurves();
  group_curves::SumChannelTotals(c, p, ch, PointLast());
  if (PhaseView()) group_curves::PolarityAndWrap(c, p, ch, PointLast());
}

void ModGroupGraph::InitGrigliaGraph(int /*view*/) {}

void ModGroupGraph::DrawGroupMagnitudeSegment(int point, int ch) { DrawSegment(point, ch, false); }

void ModGroupGraph::DrawGroupPhaseSegment(int point, int ch) { DrawSegment(point, ch, true); }

void ModGroupGraph::DrawSegment(int /*point*/, int /*ch*/, bool /*phaseView*/) {}
