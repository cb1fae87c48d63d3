/*
 * Computes, caches and draws the response curves of the group open in the group editor. Bands are
 * swept from the group's parameter set into the shared curve store, summed into channel totals,
 * and the totals are drawn over a grid. The order matters: the grid sets the graph scale that the
 * curve drawing then uses, and in the phase view the totals are corrected for polarity and wrapped
 * between summing and drawing. On opening a group, the cache file is read first and the bands are
 * swept only if the group's computed flag is not set afterwards. Without a window the computing
 * still runs and the drawing is skipped.
 */
#include "group_engine/group_graph.h"

#include <cmath>
#include <vector>

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "controls/group_controls.h"
#include "curves/curve_cache.h"
#include "curves/curve_pen.h"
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
  // The order here is the file's layout, so reading and writing both take it from this list. Band
  // n sits at records 2n and 2n + 1; channel ch follows at 2 * kCurveBands + 2 * ch, so with 68
  // bands channel 0 starts at record 136. Reordering would make existing files load into the wrong
  // curves.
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

// Ties the header's figures to the real sizes: 2 * (68 + 8) = 152 records, and 152 * 6827 * 8
// bytes = 8301632.
static_assert(kGroupCacheFileBytes == kGroupCacheRecordCount * curves::kCacheRecordBytes);
static_assert(kGroupCacheRecordCount == 2 * (kCurveBands + kCurveChannels));

}  // namespace

std::string ModGroupGraph::GroupCacheName(int g) { return "\\tmp\\yfg" + std::to_string(g); }

// An out-of-range group falls back to 0 because Params indexes the group array without a check of
// its own.
int ModGroupGraph::EditorGroup() const {
  const int g = app_.groupEditor.GroupEditorGroup;
  return ValidGroup(g) ? g : 0;
}

GroupParams& ModGroupGraph::Params(int g) const { return app_.groups.Groups[U(g)].Params; }

int ModGroupGraph::PointLast() const { return CurvePointLast(app_.shell); }

bool ModGroupGraph::PhaseView() const { return app_.groupEditor.GroupGraphViewMode != 0; }

ui::PictureBox* ModGroupGraph::Graph() const {
  return app_.views.GroupEditor != nullptr ? app_.views.GroupEditor->Picture1.Find(0) : nullptr;
}

// ---- Curve cache

namespace {

// Writes group g's curves from `curves`.
void WriteGroupCache(App& app, int g, const GroupCurveFamilies& curves) {
  ShellState& shell = app.shell;
  // The next opening computes instead of loading unless the file is whole.
  const bool ok = curves::SaveUntrustedMeanwhile(app.groups.GroupCurvesComputed[U(g)], [&] {
    // The folder comes first; if it cannot be had, the write is not attempted and the save counts
    // as failed.
    return curves::EnsurePrivateFolder(DataPath(shell, "\\tmp")) &&
           curves::WriteCurveRecords(DataPath(shell, ModGroupGraph::GroupCacheName(g)),
                                     CacheRecords<const ResponseCurve>(curves));
  });
  if (ok) shell.GroupCurveCacheSaved[U(g)] = kTrue;
}

// The returned saver may run after the editor has moved on, so it writes the group and curves it
// is handed, not the ones then open. It holds the App by reference.
auto HeldSaver(App& app) {
  return [&app](int g, const GroupCurveFamilies& curves) { WriteGroupCache(app, g, curves); };
}

}  // namespace

void ModGroupGraph::LoadGroupCurveCache(int g) {
  if (!ValidGroup(g)) return;
  GroupCurveSets& sets = app_.groupEditor.Curves;
  // Here the computed flag stays as it is: LoadOrComputeGroupCurves set it when it deferred the
  // work, so its check after this call finds the group done and starts no second computation.
  if (sets.PendingOf(g)) {
    // The curves are g's, being computed: the file holds nothing newer.
    sets.Whole();
    return;
  }
  GroupCurveFamilies& into = sets.ToLoad(g);
  ShellState& shell = app_.shell;
  curves::CacheRead result = curves::CacheRead::Failed;
  if (curves::EnsurePrivateFolder(DataPath(shell, "\\tmp"))) {
    result = curves::ReadCurveRecords(DataPath(shell, GroupCacheName(g)), CacheRecords<ResponseCurve>(into));
  }
  // A file that was opened but came up short is still flagged as existing, though its curves do
  // not count. Only a complete read leaves the computed flag alone; it never sets it, so a full
  // file by itself does not prevent a recomputation.
  if (result != curves::CacheRead::Failed) shell.GroupCurveCacheSaved[U(g)] = kTrue;
  if (result != curves::CacheRead::Complete) app_.groups.GroupCurvesComputed[U(g)] = kFalse;
}

void ModGroupGraph::SaveGroupCurveCache(int g) {
  if (!ValidGroup(g)) return;
  WriteGroupCache(app_, g, app_.groupEditor.Curves.ToSave(g));
}

void ModGroupGraph::LeaveGroup(int g) {
  if (!ValidGroup(g)) return;
  app_.groupEditor.Curves.Leave(g, app_.svc.events, HeldSaver(app_));
}

void ModGroupGraph::DropHeldCurves() { app_.groupEditor.Curves.DropHeld(); }

void ModGroupGraph::LoadOrComputeGroupCurves(int g) { LoadOrComputeGroupCurves(g, -1); }

void ModGroupGraph::LoadOrComputeGroupCurves(int g, int shown) {
  if (!ValidGroup(g)) return;
  LoadGroupCurveCache(g);
  if (app_.groups.GroupCurvesComputed[U(g)] == kTrue) return;
  ui::EventPoster* events = app_.svc.events;
  if (!ValidChannel(shown) || events == nullptr) {
    ComputeGroupAllBandCurves(g);
  } else {
    GroupCurveSets& sets = app_.groupEditor.Curves;
    // The deferred work may outlive this object, so it captures the App and the group number and
    // builds a new ModGroupGraph when it runs.
    sets.Defer(0xFF, g, [&app = app_, g](GroupCurveFamilies& c, int ch) { ModGroupGraph(app).SweepChannel(c, g, ch); },
               *events);
    // Called for its effect alone: asking for the channel on show makes its bands be computed now.
    sets.Channel(shown);
  }
  // Set even while other channels are still pending, since access through the curve store computes
  // a channel before handing it out.
  app_.groups.GroupCurvesComputed[U(g)] = kTrue;
}

// ---- Band curves

void ModGroupGraph::ComputeGroupAllBandCurves(int g) {
  if (!ValidGroup(g)) return;
  GroupCurveFamilies& c = app_.groupEditor.Curves.Fresh();  // every band is computed now
  for (int ch = 0; ch < kCurveChannels; ++ch) SweepChannel(c, g, ch);
}

void ModGroupGraph::ComputeGroupBandCurve(int g, int ch, int band) {
  if (!ValidGroup(g) || !ValidChannel(ch) || band < 0 || band >= group_curves::ChannelBandCount(ch)) return;
  SweepBand(app_.groupEditor.Curves.Channel(ch), g, ch, band);
}

// Fills the set it is given instead of fetching one, so the immediate and the deferred computation
// share the same sweep.
void ModGroupGraph::SweepChannel(GroupCurveFamilies& c, int g, int ch) {
  for (int b = 0; b < group_curves::ChannelBandCount(ch); ++b) SweepBand(c, g, ch, b);
}

void ModGroupGraph::SweepBand(GroupCurveFamilies& c, int g, int ch, int band) {
  // The band number is relative to its channel, while the curve arrays run through the bands of
  // all channels; the channel's first band turns one into the other.
  const int n = ChannelFirstBand[U(ch)] + band;
  group_curves::SweepGroupBand(app_.curves.Turns, group_curves::GroupBandParams(Params(g), ch, band),
                               app_.shell.GraphFrequencies.data(), PointLast(), c.GroupBandMagnitude[U(n)].data(),
                               c.GroupBandPhase[U(n)].data());
}

// The band must be swept before the sum, which reads the stored band curves. The sum rebuilds the
// plain totals, without the phase view's polarity and wrap, which DrawTotals adds later.
void ModGroupGraph::CalcfiltriGrp(int curve) {
  const int ch = ModGraph::BandChannel(curve);
  if (ch < 0) return;
  const int g = EditorGroup();
  ComputeGroupBandCurve(g, ch, curve - ChannelFirstBand[U(ch)]);
  group_curves::SumChannelTotals(app_.groupEditor.Curves.Channel(ch), Params(g), ch, PointLast());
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
  // With the EQ bypassed the band sweeps are skipped. The closing call sweeps the first band once
  // more, but its sum and drawing cover the whole channel.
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
  // The correction changes the stored total phase in place, so it expects a plain sum; running it
  // again on a corrected total would apply the polarity twice.
  if (phaseView) group_curves::PolarityAndWrap(app_.groupEditor.Curves.Channel(ch), Params(EditorGroup()), ch, last);
  DrawCurve(ch, phaseView);
}

void ModGroupGraph::PlotFilterGrp(int ch) {
  if (!ValidChannel(ch)) return;
  BeginRedraw();
  group_curves::SumChannelTotals(app_.groupEditor.Curves.Channel(ch), Params(EditorGroup()), ch, PointLast());
  DrawTotals(ch);
}

// Does not sum again, so it relies on CalcfiltriGrp having just left plain totals for the channel.
void ModGroupGraph::GraficaVolGrp(int ch) {
  if (!ValidChannel(ch)) return;
  BeginRedraw();
  DrawTotals(ch);
}

void ModGroupGraph::GraficaDelayLinkGrp(int band) {
  const int ch = ModGraph::BandChannel(band);
  if (ch < 0) return;
  const GroupParams& p = Params(EditorGroup());
  GroupCurveFamilies& c = app_.groupEditor.Curves.Channel(ch);
  group_curves::SumChannelTotals(c, p, ch, PointLast());
  if (PhaseView()) group_curves::PolarityAndWrap(c, p, ch, PointLast());
}

void ModGroupGraph::InitGrigliaGraph(int view) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  ui::PictureBox* graph = Graph();
  if (ed == nullptr || graph == nullptr) return;
  curves::GridLabels labels;
  for (int j = 0; j < 5; ++j) labels.Freq[U(j)] = ed->LblFreqGraph.Find(j);
  for (int k = 0; k < 7; ++k) {
    labels.LevelLeft[U(k)] = ed->LblAmpGraph.Find(k);
    // The right-hand level labels share the control array with the left ones: indices 0 to 6 on
    // the left, 10 to 16 on the right.
    labels.LevelRight[U(k)] = ed->LblAmpGraph.Find(k + 10);
  }
  curves::DrawGrid(*graph, labels, view != 0, curves::EditorLevelLabelTops, app_.curves.Scale);
}

// Channel ch's total as it stands, at the graph's resolution (curves/curve_pen.h): every point from 20 Hz up
// joined to the point before in the channel's colour (a point below 20 Hz is where the curve comes from,
// left of the picture); below 20 Hz only a stroke from the point's place left of the picture to its left
// edge, in the pen as it is.
void ModGroupGraph::DrawCurve(int ch, bool phaseView) {
  // Tested only here, after the totals are up to date, so suppressing the drawing does not leave
  // stale curves.
  if (app_.curves.SuppressDrawing == 1) return;
  ui::PictureBox* graph = Graph();
  if (graph == nullptr || !ValidChannel(ch)) return;
  if (!phaseView) graph->SetDrawWidth(2);
  const float* freqs = app_.shell.GraphFrequencies.data();
  const GraphScale& s = app_.curves.Scale;
  const GroupCurveFamilies& c = app_.groupEditor.Curves.Channel(ch);
  const ResponseCurve& total = phaseView ? c.GroupTotalPhase[U(ch)] : c.GroupTotalMagnitude[U(ch)];
  // 20 Hz falls on x = 0 and each decade adds GraphLogScale: 200 Hz lies at one GraphLogScale, 10
  // Hz at about -0.3 of it, left of the picture.
  auto x = [&](int q) { return std::nearbyint(s.GraphLogScale * Log10(static_cast<double>(freqs[q]) / 20)); };
  auto y = [&](double v) {
    // Picture coordinates grow downwards, so subtracting puts positive values above the zero line.
    // Magnitudes are rounded to whole units, phases are not.
    return phaseView ? s.GraphZeroY - s.GraphPhaseScale * v : std::nearbyint(s.GraphZeroY - s.GraphDbScale * v);
  };
  auto value = [&](int q) { return phaseView ? curves::WrappedPhase(total[U(q)]) : total[U(q)]; };
  curves::CurvePen pen(*graph);
  bool coloured = false;
  const int last = PointLast();
  for (int p = 0; p <= last; ++p) {
    const double f = freqs[p];
    // Written as a negation so that a NaN is caught as well as zero and negative values, none of
    // which has a usable logarithm.
    if (!(f > 0)) {
      pen.Lift();  // no point to join from
      continue;
    }
    if (f < 20) {
      pen.Lift();
      double yp = y(total[U(p)]);  // the stored value, unwrapped
      if (curves::LimitedLevel(*graph, yp)) graph->Line(x(p), yp, 0, yp);
      // After the lift this only places the pen, so the next point, if at 20 Hz or above, is
      // joined from here and the curve enters at the left edge without a gap.
      pen.To(x(p), y(value(p)));
      continue;
    }
    if (!coloured) {
      graph->SetForeColor(kChannelCurveColors[ch]);
      coloured = true;
    }
    pen.To(x(p), y(value(p)));
  }
}

void ModGroupGraph::GroupUpdateBandMarkers() {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = app_.groupEditor.GroupEditorChannel;
  if (ed == nullptr || !ValidChannel(ch)) return;
  const std::uint8_t eqBypass =
      group_curves::ChannelByte(Params(EditorGroup()), GroupParams::kInputEqBypass, GroupParams::kOutputEqBypass, ch);
  const bool shown = app_.groupEditor.GroupMarkersShown[U(ch)] != 0 && eqBypass != 1;
  // Marker sets are numbered inputs first, then outputs: channel 2 uses sets 0 to 12, channel 5
  // uses 13 to 16 (13 + 4 - 1).
  const int firstShown = ch < 4 ? 0 : kGroupInputBands;
  const int lastShown = firstShown + group_curves::ChannelBandCount(ch) - 1;
  // Going downwards while bringing each marker to the front leaves the lowest band on top where
  // markers overlap.
  for (int b = lastShown; b >= firstShown; --b) {
    ui::Label* marker = ed->Label5.Find(b);
    if (marker == nullptr) continue;
    marker->SetVisible(shown);
    if (shown) marker->ZOrder(0);
  }
  for (int b = 0; b < kGroupBandSets; ++b) {
    if (b >= firstShown && b <= lastShown) continue;
    if (ui::Label* marker = ed->Label5.Find(b)) marker->SetVisible(false);
  }
}
