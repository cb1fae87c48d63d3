#include "curves/mod_graph.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "curves/crossover_response.h"
#include "curves/curve_cache.h"
#include "curves/curve_pen.h"
#include "curves/eq_response.h"
#include "curves/graph_grid.h"
#include "curves/phase.h"
#include "controls/editor_controls.h"
#include "ui/picture_box.h"

using curves::BandParams;
using curves::ResponsePoint;

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

}  // namespace

// ---- What the curves read of the editor's device and window.

namespace {

struct EditorAccess {
  App& app;
  int device = -1;  // the device whose settings are read; the editor's when not a valid one

  int Device() const {
    if (ValidDevice(device)) return device;
    return ValidDevice(app.shell.CurrentDevice) ? app.shell.CurrentDevice : 0;
  }
  const DeviceSettingsRecord& Settings() const { return app.devices.DeviceSettings[U(Device())]; }
  BandParams Band(int band) const {
    const DeviceSettingsRecord& s = Settings();
    BandParams b;
    b.Gain = s.BandGain[U(band)];
    b.Freq = s.BandFreq[U(band)];
    b.Q = s.BandQ[U(band)];
    b.Type = s.BandType[U(band)];
    b.Bypass = s.BandBypass[U(band)];
    return b;
  }
  std::int16_t ChannelEqBypass(int ch) const { return Settings().ChannelEqBypass[U(ch)]; }
  double CrossoverFreq(int k) const { return Settings().CrossoverFreq[U(k)]; }
  double CrossoverSlope(int k) const { return Settings().CrossoverSlope[U(k)]; }
  std::int16_t CrossoverMode(int ch) const { return Settings().CrossoverMode[U(ch)]; }
  bool PhaseView() const { return app.editor.GraphViewMode[U(Device())] != 0; }
  ui::PictureBox* Graph() const {
    return app.views.Editor != nullptr ? app.views.Editor->Picture1.Find(0) : nullptr;
  }
  curves::GridLabels Labels() const {
    curves::GridLabels l;
    if (app.views.Editor == nullptr) return l;
    EditorControls& e = *app.views.Editor;
    for (int j = 0; j < 5; ++j) l.Freq[U(j)] = e.LblFreqGraph.Find(j);
    for (int k = 0; k < 7; ++k) {
      l.LevelLeft[U(k)] = e.LblAmpGraph.Find(k);
      l.LevelRight[U(k)] = e.LblAmpGraph.Find(k + 10);
    }
    return l;
  }
  // The last grid point the curves are computed for (-1 when there is no grid).
  int PointLast() const { return CurvePointLast(app.shell); }
  const float* Frequencies() const { return app.shell.GraphFrequencies.data(); }
  bool Inverted(int ch) const {
    const ProgramBlock& block = app.devices.ProgramBlocks[U(Device())];
    return ch < 4 ? (block.InputPolarity & BitMasks[U(ch)]) != 0 : (block.OutputPolarity & BitMasks[U(ch - 4)]) != 0;
  }
};

std::string CacheName(int dev) { return "\\tmp\\yf" + std::to_string(dev); }

}  // namespace

int ModGraph::BandChannel(int band) {
  if (band < 0 || band >= kCurveBands) return -1;
  return band < ChannelFirstBand[4] ? band / 13 : 4 + (band - ChannelFirstBand[4]) / 4;
}

// ---- Curve cache

namespace {

// Writes dev's curves from `families`.
void WriteCache(App& app, int dev, const CurveFamilies& families) {
  ShellState& shell = app.shell;
  const bool ok = curves::SaveUntrustedMeanwhile(app.devices.CurvesComputed[U(dev)], [&] {
    return curves::EnsurePrivateFolder(DataPath(shell, "\\tmp")) &&
           curves::WriteCurveFile(DataPath(shell, CacheName(dev)), families);
  });
  if (ok) shell.CurveCacheSaved[U(dev)] = kTrue;
}

auto HeldSaver(App& app) {
  return [&app](int dev, const CurveFamilies& families) { WriteCache(app, dev, families); };
}

}  // namespace

void ModGraph::LoadCurveCache(std::int16_t dev) {
  if (!ValidDevice(dev)) return;
  CurveFamilies& into = app_.curves.Stores().ForFile(dev);
  ShellState& shell = app_.shell;
  curves::CacheRead result = curves::CacheRead::Failed;
  if (curves::EnsurePrivateFolder(DataPath(shell, "\\tmp"))) {
    result = curves::ReadCurveFile(DataPath(shell, CacheName(dev)), into);
  }
  if (result != curves::CacheRead::Failed) shell.CurveCacheSaved[U(dev)] = kTrue;
  if (result != curves::CacheRead::Complete) app_.devices.CurvesComputed[U(dev)] = kFalse;
}

void ModGraph::SaveCurveCache(std::int16_t dev) {
  if (!ValidDevice(dev)) return;
  WriteCache(app_, dev, app_.curves.Stores().ForFile(dev));
}

void ModGraph::LeaveDevice(std::int16_t dev) {
  // A first showing leaves a whole file to fill, which costs far more than the switch itself: it waits
  // until the new device is on the screen.
  if (ValidDevice(dev)) app_.curves.Stores().Leave(dev, app_.svc.events, HeldSaver(app_));
}

void ModGraph::DropHeldCurves() { app_.curves.Stores().DropHeld(); }

// ---- EQ bands

namespace {

// A filter's sweep into its rows, or, when the rows already hold that very sweep, its phase counters alone,
// as the sweep would leave them: a sweep starts its counters afresh, so its curves and the counters it ends
// with depend on the filter's parameters, the grid and the last point only.
template <class Sweep>
void SweepOnce(App& app, CurveFamilies& c, Swept& swept, const SweepKey& key, Sweep&& sweep) {
  if (swept.Valid && swept.Key == key) {
    app.curves.Turns = swept.TurnsAfter;
    return;
  }
  swept.Valid = false;
  sweep();
  swept = {key, app.curves.Turns, true, ++c.SweepsMade};
}

// With `keepReplaced`, the rows a sweep of another filter is about to replace are kept in
// app.curves.ReplacedSweeps, and a filter found there takes its rows from there instead of being swept.
void SweepBandRows(App& app, const EditorAccess& ed, int band, bool keepReplaced = false) {
  CurveFamilies& c = app.curves.Families(ModGraph::BandChannel(band));
  const BandParams b = ed.Band(band);
  const SweepKey key{{b.Gain, b.Freq, b.Q, static_cast<double>(b.Type), static_cast<double>(b.Bypass)},
                     ed.Frequencies(), ed.PointLast()};
  Swept& swept = c.BandSwept[U(band)];
  ResponseCurve& magnitude = c.BandMagnitude[U(band)];
  ResponseCurve& phase = c.BandPhase[U(band)];
  if (keepReplaced && !(swept.Valid && swept.Key == key)) {
    auto& kept = app.curves.ReplacedSweeps;
    const bool found = kept.Find(key) != nullptr;  // now the latest used, so the keep below leaves it
    // A sweep depends on its key alone: rows kept once for a key need not be kept again.
    if (swept.Valid && kept.Find(swept.Key) == nullptr) {
      KeptSweep& replaced = kept.Keep(swept.Key);
      const auto n = static_cast<std::ptrdiff_t>(swept.Key.Last) + 1;
      replaced.Magnitude.assign(magnitude.begin(), magnitude.begin() + n);
      replaced.Phase.assign(phase.begin(), phase.begin() + n);
      replaced.TurnsAfter = swept.TurnsAfter;
    }
    if (const KeptSweep* hit = found ? kept.Find(key) : nullptr) {
      std::copy(hit->Magnitude.begin(), hit->Magnitude.end(), magnitude.begin());
      std::copy(hit->Phase.begin(), hit->Phase.end(), phase.begin());
      app.curves.Turns = hit->TurnsAfter;
      swept = {key, hit->TurnsAfter, true, ++c.SweepsMade};
      return;
    }
  }
  SweepOnce(app, c, swept, key, [&] {
    curves::SweepBand(app.curves.Turns, b, key.Grid, key.Last, c.BandMagnitude[U(band)].data(),
                      c.BandPhase[U(band)].data());
  });
}

void SweepCrossoverRows(App& app, const EditorAccess& ed, int k) {
  CurveFamilies& c = app.curves.CrossoverFamilies();
  const int code = curves::SlopeCode(ed.CrossoverSlope(k));
  const bool lowPass = (k % 2) == 1;
  const double f0 = ed.CrossoverFreq(k);
  const SweepKey key{{static_cast<double>(code), lowPass ? 1.0 : 0.0, f0, 0, 0}, ed.Frequencies(), ed.PointLast()};
  SweepOnce(app, c, c.CrossoverSwept[U(k)], key, [&] {
    curves::SweepCrossover(app.curves.Turns, code, lowPass, f0, key.Grid, key.Last, c.CrossoverMagnitude[U(k)].data(),
                           c.CrossoverPhase[U(k)].data());
  });
}

}  // namespace

void ModGraph::ComputeBandCurve(std::int16_t band) {
  if (band < 0 || band >= kCurveBands) return;
  SweepBandRows(app_, EditorAccess{app_}, band);
}

// ---- Channel totals

namespace {

// The total of channel ch at point i from its band curves (flat when the channel's EQ is bypassed).
void ChannelTotal(CurveFamilies& c, const EditorAccess& ed, int ch, int i) {
  double magnitude = 0, phase = 0;
  if (ed.ChannelEqBypass(ch) == 0) {
    const int first = ChannelFirstBand[U(ch)];
    const int count = ChannelLastBand[U(ch)] + 1;
    for (int b = first; b < first + count; ++b) {
      magnitude += c.BandMagnitude[U(b)][U(i)];
      phase += c.BandPhase[U(b)][U(i)];
    }
  }
  c.TotalMagnitude[U(ch)][U(i)] = magnitude;
  c.TotalPhase[U(ch)][U(i)] = phase;
}

// The phase view's correction of a total: an inverted channel loses 180 degrees, then the phase is wrapped.
void PolarityAndWrap(CurveFamilies& c, const EditorAccess& ed, int ch, int i) {
  double& phase = c.TotalPhase[U(ch)][U(i)];
  if (ed.Inverted(ch)) phase -= 180;
  curves::WrapPhase(phase);
}

// The totals of channel ch at points 0..last, each point's sum taken in the same order as ChannelTotal's,
// in the phase view corrected. Totals already summed from the very same rows, for the same view, stand.
void ChannelTotals(CurveFamilies& c, const EditorAccess& ed, int ch, int last, bool phaseView) {
  const int first = ChannelFirstBand[U(ch)];
  const int count = ChannelLastBand[U(ch)] + 1;
  TotalKey key;
  bool known = true;
  for (int b = 0; b < count; ++b) {
    const Swept& swept = c.BandSwept[U(first + b)];
    key.BandStamps[U(b)] = swept.Valid ? swept.Stamp : 0;
    known = known && swept.Valid;
  }
  key.Grid = ed.Frequencies();
  key.Last = last;
  key.Bypassed = ed.ChannelEqBypass(ch) != 0;
  key.PhaseStep = !phaseView ? 0 : ed.Inverted(ch) ? 2 : 1;
  Summed& summed = c.TotalSummed[U(ch)];
  if (summed.Valid && summed.Key == key) return;  // only rows all known make a valid key
  summed.Valid = false;
  curves::SumBandCurves(&c.BandMagnitude[U(first)], &c.BandPhase[U(first)], count, key.Bypassed, last,
                        c.TotalMagnitude[U(ch)], c.TotalPhase[U(ch)]);
  if (phaseView) {
    for (int i = 0; i <= last; ++i) PolarityAndWrap(c, ed, ch, i);
  }
  summed = {key, known};
}

// Points 0..last of a drawing sweep: the channel's totals, in the phase view corrected, then its curve.
void TotalsAndCurve(ModGraph& graph, CurveFamilies& c, const EditorAccess& ed, int ch, int last, bool phaseView) {
  ChannelTotals(c, ed, ch, last, phaseView);
  graph.DrawChannelCurve(static_cast<std::int16_t>(ch));
}

}  // namespace

// The redraw frame: the graph cleared with its pen reset and the grid of the view drawn.
void ModGraph::BeginRedraw() {
  const EditorAccess ed{app_};
  app_.curves.PrepareDecades(app_.shell.GraphFrequencies);
  if (ui::PictureBox* graph = ed.Graph()) {
    curves::ClearGraph(*graph);
    DrawGraphGrid(ed.PhaseView() ? 1 : 0);
  }
}

void ModGraph::UpdateBandCurve(std::int16_t band) {
  const int ch = BandChannel(band);
  if (ch < 0) return;
  const EditorAccess ed{app_};
  BeginRedraw();
  CurveFamilies& c = app_.curves.Families(ch);
  const int last = ed.PointLast();
  SweepBandRows(app_, ed, band);
  TotalsAndCurve(*this, c, ed, ch, last, ed.PhaseView());
}

void ModGraph::UpdateChannelCurve(std::int16_t ch) {
  if (ch < 0 || ch >= kCurveChannels) return;
  const EditorAccess ed{app_};
  BeginRedraw();
  CurveFamilies& c = app_.curves.Families(ch);
  TotalsAndCurve(*this, c, ed, ch, ed.PointLast(), ed.PhaseView());
}

void ModGraph::ComputeChannelCurve(std::int16_t band) {
  const int ch = BandChannel(band);
  if (ch < 0) return;
  const EditorAccess ed{app_};
  CurveFamilies& c = app_.curves.Families(ch);
  const bool phaseView = ed.PhaseView();
  const int last = ed.PointLast();
  ChannelTotals(c, ed, ch, last, phaseView);
}

namespace {

// Every band of channel ch of the device `ed` reads and the channel's totals, nothing drawn.
void SweepChannel(App& app, const EditorAccess& ed, int ch) {
  const int first = ChannelFirstBand[U(ch)];
  for (int b = first; b <= first + ChannelLastBand[U(ch)]; ++b) SweepBandRows(app, ed, b, true);
  ChannelTotals(app.curves.Families(ch), ed, ch, ed.PointLast(), false);
}

}  // namespace

void ModGraph::ComputeBandCurveAndTotal(std::int16_t ch) {
  if (ch < 0 || ch >= kCurveChannels) return;
  SweepChannel(app_, EditorAccess{app_}, ch);
}

void ModGraph::ComputeAllBandCurves(int shown) {
  ui::EventPoster* events = app_.svc.events;
  if (shown < 0 || shown >= kCurveChannels || events == nullptr) {
    for (int ch = 0; ch < kCurveChannels; ++ch) ComputeBandCurveAndTotal(static_cast<std::int16_t>(ch));
    return;
  }
  // The other channels of this very device, whenever they are reached.
  const int dev = EditorAccess{app_}.Device();
  const auto others = static_cast<std::uint8_t>(0xFFu & ~(1u << shown));
  app_.curves.Defer(others, [&app = app_, dev](int ch) { SweepChannel(app, EditorAccess{app, dev}, ch); }, *events);
  ComputeBandCurveAndTotal(static_cast<std::int16_t>(shown));
}

// ---- IIR crossovers

void ModGraph::UpdateCrossoverCurve(std::int16_t k) {
  if (k < 0 || k >= kCrossoverFilters) return;
  const EditorAccess ed{app_};
  const int ch = 4 + k / 2;
  BeginRedraw();
  CurveFamilies& c = app_.curves.Families(ch);
  const bool phaseView = ed.PhaseView();
  const float* freqs = ed.Frequencies();
  const int last = ed.PointLast();
  SweepCrossoverRows(app_, ed, k);
  c.TotalSummed[U(ch)].Valid = false;  // summed again below, point by point
  for (int i = 0; i <= last; ++i) {
    if (freqs[i] == 0.0f) continue;  // 0 Hz: no total
    ChannelTotal(c, ed, ch, i);
    if (phaseView) PolarityAndWrap(c, ed, ch, i);
  }
  DrawChannelCurve(ch);
}

void ModGraph::ComputeCrossoverCurve(std::int16_t k) {
  if (k < 0 || k >= kCrossoverFilters) return;
  SweepCrossoverRows(app_, EditorAccess{app_}, k);
}

// ---- Painting

namespace {

// What an output adds to its EQ total at point k: both crossover edges in IIR mode, the FIR magnitude in
// FIR mode unless the applied FIR is the bypass type.
enum class OutputShape { EqOnly, Iir, Fir };

OutputShape ShapeOf(const App& app, const EditorAccess& ed, int ch) {
  if (ch < 4) return OutputShape::EqOnly;
  if (ed.CrossoverMode(ch) == 0) return OutputShape::Iir;
  return ModGraph::FirCurveCounts(app, ed.Device(), ch - 4) ? OutputShape::Fir : OutputShape::EqOnly;
}

double Rounded(double v) { return curves::NearestWhole(v); }

// The x places of grid points 0..count - 1 on the log axis, from their decades; kept in `places` for the
// decades and the scale they were made for.
const double* LogAxisPlaces(CurveState::Places& places, std::uint64_t decadesMade, const double* decades, int count,
                            double logScale) {
  if (places.decadesMade != decadesMade || places.logScale != logScale || places.x.size() != U(count)) {
    places.x.resize(U(count));
    for (int k = 0; k < count; ++k) places.x[U(k)] = Rounded(logScale * decades[k]);
    places.decadesMade = decadesMade;
    places.logScale = logScale;
  }
  return places.x.data();
}

// The end of the run of points from 20 Hz up that goes on after point i: the first point after it below
// 20 Hz (or not a number), or last + 1. Eight points at a time where it can.
int RunFrom20HzEnd(const float* freqs, int i, int last) {
  int end = i + 1;
  for (; end + 8 <= last + 1; end += 8) {
    int below = 0;
    for (int j = 0; j < 8; ++j) below += freqs[end + j] >= 20 ? 0 : 1;
    if (below != 0) break;
  }
  while (end <= last && freqs[end] >= 20) ++end;
  return end;
}

// The y places of the magnitude view of grid points from..end - 1, from the total and the two curves
// `added(k)` gives for point k (0 for none), in the order the sum was always taken; a loop of its own, so
// that it runs several points at a time.

template <class Added>
void MagnitudePlaces(const GraphScale& s, const double* total, int from, int end, double* ys, Added added) {
  const double zero = s.GraphZeroY, scale = s.GraphDbScale;
  for (int k = from; k < end; ++k) {
    const auto [a, b] = added(k);
    ys[k - from] = Rounded(zero - scale * total[k] - scale * a - scale * b);
  }
}

}  // namespace

// Channel ch's curve from its totals as they stand: every point from 20 Hz up joined to the point before
// (a point below 20 Hz is where the curve comes from, left of the picture), in the channel's colour; below
// 20 Hz only a stroke left of the picture at the channel total, in the pen as it is.
void ModGraph::DrawChannelCurve(std::int16_t ch) {
  CurveState& cs = app_.curves;
  if (cs.SuppressDrawing == 1) return;
  const EditorAccess ed{app_};
  ui::PictureBox* graph = ed.Graph();
  if (graph == nullptr || ch < 0 || ch >= kCurveChannels) return;
  const bool phaseView = ed.PhaseView();
  if (!phaseView) graph->SetDrawWidth(2);
  const float* freqs = ed.Frequencies();
  const GraphScale& s = cs.Scale;
  const CurveFamilies& c = cs.Families(ch);
  const double* decades = cs.Decades(app_.shell.GraphFrequencies);
  auto x = [&](int k) {
    return Rounded(s.GraphLogScale * (decades ? decades[k] : Log10(static_cast<double>(freqs[k]) / 20)));
  };
  const OutputShape shape = ShapeOf(app_, ed, ch);
  const int o = ch - 4;
  const FirCurveSet* fir = shape == OutputShape::Fir ? cs.FindFirCurves(ed.Device()) : nullptr;
  const ResponseCurve& total = phaseView ? c.TotalPhase[U(ch)] : c.TotalMagnitude[U(ch)];
  auto magnitudeY = [&](int k) {
    double a = 0, b = 0;
    if (shape == OutputShape::Iir) {
      a = c.CrossoverMagnitude[U(2 * o)][U(k)];
      b = c.CrossoverMagnitude[U(2 * o + 1)][U(k)];
    } else if (fir != nullptr) {
      a = (*fir)[U(o)][U(k)];
    }
    return Rounded(s.GraphZeroY - s.GraphDbScale * total[U(k)] - s.GraphDbScale * a - s.GraphDbScale * b);
  };
  auto phaseY = [&](int k) {
    double p = total[U(k)];
    if (shape == OutputShape::Iir) {
      p = curves::WrappedPhase(p + c.CrossoverPhase[U(2 * o)][U(k)] + c.CrossoverPhase[U(2 * o + 1)][U(k)]);
    }
    return s.GraphZeroY - s.GraphPhaseScale * p;
  };
  auto y = [&](int k) { return phaseView ? phaseY(k) : magnitudeY(k); };
  curves::CurvePen pen(*graph);
  bool coloured = false;
  const int last = ed.PointLast();
  int i = 0;
  while (i <= last) {
    const float f = freqs[i];
    if (!(f > 0)) {
      pen.Lift();  // no point to join from
      ++i;
      continue;
    }
    if (f < 20) {
      pen.Lift();
      double level = phaseView ? s.GraphZeroY - s.GraphPhaseScale * total[U(i)]
                               : Rounded(s.GraphZeroY - s.GraphDbScale * total[U(i)]);
      if (curves::LimitedLevel(*graph, level)) graph->Line(0, level, x(i), level);
      pen.To(x(i), y(i));
      ++i;
      continue;
    }
    if (!coloured) {
      graph->SetForeColor(kChannelCurveColors[ch]);
      coloured = true;
    }
    // The points from here up to the next one below 20 Hz: their places first, then the pen through them.
    const int end = RunFrom20HzEnd(freqs, i, last);
    const std::size_t n = U(end - i);
    const double* xs = nullptr;
    if (decades != nullptr) {
      xs = LogAxisPlaces(cs.GraphPlaces, cs.DecadesMade(), decades, last + 1, s.GraphLogScale) + i;
    } else {
      double* computed = curves::SweepScratch(curves::kCurvePlacesSlot, n);
      for (int k = i; k < end; ++k) computed[k - i] = x(k);
      xs = computed;
    }
    double* ys = curves::SweepScratch(curves::kCurvePlacesSlot + 1, n);
    if (phaseView) {
      for (int k = i; k < end; ++k) ys[k - i] = phaseY(k);
    } else if (shape == OutputShape::Iir) {
      const double* lowCut = c.CrossoverMagnitude[U(2 * o)].data();
      const double* highCut = c.CrossoverMagnitude[U(2 * o + 1)].data();
      MagnitudePlaces(s, total.data(), i, end, ys, [&](int k) { return std::pair{lowCut[k], highCut[k]}; });
    } else if (fir != nullptr) {
      const double* response = (*fir)[U(o)].data();
      MagnitudePlaces(s, total.data(), i, end, ys, [&](int k) { return std::pair{response[k], 0.0}; });
    } else {
      MagnitudePlaces(s, total.data(), i, end, ys, [](int) { return std::pair{0.0, 0.0}; });
    }
    pen.Trace(xs, ys, n);
    i = end;
  }
}

bool ModGraph::FirCurveCounts(const App& app, int dev, int output) {
  if (!ValidDevice(dev) || output < 0 || output >= kOutputCount) return false;
  return app.fir.FirSettingsApplied[U(dev)][U(output)].FirType != kFirTypeBypass;
}

void ModGraph::RedrawChannelGraph(std::int16_t ch) {
  if (ch < 0 || ch >= kCurveChannels) return;
  const EditorAccess ed{app_};
  ui::PictureBox* graph = ed.Graph();
  if (graph == nullptr) return;
  curves::ClearGraph(*graph);
  app_.curves.PrepareDecades(app_.shell.GraphFrequencies);
  DrawGraphGrid(ed.PhaseView() ? 1 : 0);
  DrawChannelCurve(ch);
}

void ModGraph::DrawGraphGrid(std::int16_t view) {
  const EditorAccess ed{app_};
  ui::PictureBox* graph = ed.Graph();
  if (graph == nullptr) return;
  curves::DrawGrid(*graph, ed.Labels(), view != 0, EditorControls::GraphLevelLabelTops, app_.curves.Scale);
}
