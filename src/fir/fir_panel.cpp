// The editor's FIR panel and FIR graph: filling the panel, the edge rules, the design of the edited
// settings with its latency text, and the FIR graph's grid and curve.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/device_records.h"
#include "common/numeric.h"
#include "controls/editor_controls.h"
#include "ui/format.h"
#include "curves/curve_pen.h"
#include "curves/mod_graph.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "platform/filter_design.h"
#include "ui/controls.h"

namespace fir {

void WrongDesign(App& app) {
  if (app.svc.messages) app.svc.messages->Show(kFirWrongDesignMessage, "", ui::MsgButtons::OK, ui::MsgIcon::None);
}

// The pointer leads into the editor's own control, so it must not be kept beyond the editor's
// life.
ui::ProgressBar* EditorProgressBar(App& app) { return app.views.Editor ? &app.views.Editor->ProgressBar1 : nullptr; }

void UploadFailed(App& app, ui::ProgressBar* bar) {
  if (bar) bar->SetVisible(false);
  if (app.svc.messages)
    app.svc.messages->Show("FIR not updated", "Update FIR to Device", ui::MsgButtons::OK, ui::MsgIcon::Critical);
}

void RedrawChannel(App& app, int ch) { ModGraph(app).RedrawChannelGraph(static_cast<std::int16_t>(ch)); }

}  // namespace fir

namespace {

char Separator(const App& app) { return app.shell.DecimalComma != kFalse ? ',' : '.'; }

// The output shown on the editor's page, or -1 on an input page or out of range.
int ShownOutput(const App& app) {
  const int ch = app.editor.CurrentChannel;
  return ch >= 4 && ch <= 7 ? ch - 4 : -1;
}

}  // namespace

namespace fir {

// Output 2, for example, is tested with mask 4. Neither index is checked here, so callers validate
// the device and output first.
bool FirModeOf(const App& app, int dev, int out) {
  return (app.devices.ProgramBlocks[static_cast<std::size_t>(dev)].FirModeBits & (1 << out)) != 0;
}

}  // namespace fir

namespace fir {

void ShowKindPictures(EditorControls& e, int kind) {
  // Both tables are indexed by kind, as are the buttons, so their order must follow the kFirType
  // numbers.
  ui::Image* const off[kFirTypeCount] = {&e.ImgFirLPOFF, &e.ImgFirHPOFF, &e.ImgFirBPOFF, &e.ImgFirBypOFF,
                                         &e.ImgFirExtOFF};
  ui::Image* const on[kFirTypeCount] = {&e.ImgFirLPON, &e.ImgFirHPON, &e.ImgFirBPON, &e.ImgFirBypON,
                                        &e.ImgFirExtON};
  for (int k = 0; k < kFirTypeCount; ++k)
    if (e.ImgFirType.Exists(k)) e.ImgFirType[k].SetPicture(off[k]->Picture());
  if (kind >= 0 && kind < kFirTypeCount && e.ImgFirType.Exists(kind)) e.ImgFirType[kind].SetPicture(on[kind]->Picture());
}

}  // namespace fir

void ModFir::FillFirPanel(const FirSettings& s) {
  EditorControls* e = app_.views.Editor;
  if (!e) return;
  // The flag is up while the record is written into the controls and goes down without regard to
  // its earlier state, so a caller that had raised it finds it lowered.
  app_.editor.RefreshInProgress = kTrue;
  e->TextHpLpFir[0].SetText(std::to_string(s.HighPassEdge));
  e->TextHpLpFir[1].SetText(std::to_string(s.LowPassEdge));
  // A value off a list leaves that list as it was.
  e->ComboHpLpType.SetListIndex(s.FirType);
  e->ComboNtaps.SetListIndex(s.TapsIndex);
  e->ComboWinType.SetListIndex(s.WindowIndex);
  e->ComboAtt.SetListIndex(s.AttenuationIndex);
  app_.editor.RefreshInProgress = kFalse;
}

void ModFir::ShowFirPanel() {
  EditorControls* e = app_.views.Editor;
  const int dev = app_.shell.CurrentDevice;
  const int out = ShownOutput(app_);
  if (!e || !ValidDevice(dev) || out < 0) return;
  if (fir::FirModeOf(app_, dev, out)) {
    const FirSettings& s = app_.fir.FirSettingsEdit[dev][out];
    // The fill has to come before the UpdateFirDesign call at the end, which reads the controls
    // back into this same record. Without it, values left from another output would overwrite this
    // output's edit.
    FillFirPanel(s);
    e->FrameIIR.SetVisible(false);
    e->FrameIIR.SetEnabled(false);
    e->FrameFIR.SetVisible(true);
    e->FrameFIR.SetEnabled(true);
    e->FrameFIR.ZOrder(0);
    const bool external = s.FirType == kFirTypeExtFir;
    e->FrameExtFir.SetVisible(external);
    if (external) e->FrameExtFir.ZOrder(0);
    e->ImgUpdateFIR.SetVisible(!external);
    e->ImageSaveFIR.SetVisible(!external);
  } else {
    e->FrameFIR.SetVisible(false);
    e->FrameFIR.SetEnabled(false);
    e->FrameIIR.SetVisible(true);
    e->FrameIIR.SetEnabled(true);
    e->FrameIIR.ZOrder(0);
  }
  // Needed in both modes: it designs and draws the edited FIR, or draws the IIR crossover when the
  // output is not in FIR mode.
  UpdateFirDesign();
}

// Takes the panel as the source: the controls are read, corrected where needed and stored in the
// edited settings, from which DesignEditedFir then works. The controls must therefore already show
// the current output. In IIR mode the edited settings are not touched and only the graph is
// redrawn.
void ModFir::UpdateFirDesign() {
  EditorControls* e = app_.views.Editor;
  const int dev = app_.shell.CurrentDevice;
  const int out = ShownOutput(app_);
  if (!e || !ValidDevice(dev) || out < 0) return;
  const int last = app_.shell.GraphPointLast;
  if (!fir::FirModeOf(app_, dev, out)) {
    // The IIR crossover's two edges summed.
    auto& graph = CurveWithPoints(app_.fir.FirGraphCurve[static_cast<std::size_t>(dev)], last);
    const CurveFamilies* c = app_.curves.FamiliesAllocated() ? &app_.curves.Families() : nullptr;
    for (int p = 0; p <= last; ++p) {
      const auto i = static_cast<std::size_t>(p);
      // Levels in dB add where gains multiply, so edges at -3 and -1 draw as -4. Output 3 uses
      // families 6 and 7. Without allocated families, or past kGraphPointCount, the curve is flat
      // at 0.
      graph[i] = c && i < kGraphPointCount ? c->CrossoverMagnitude[2 * out][i] + c->CrossoverMagnitude[2 * out + 1][i] : 0.0;
    }
    RedrawFirGraph(out);
    return;
  }
  FirSettings& s = app_.fir.FirSettingsEdit[dev][out];
  const char sep = Separator(app_);
  ui::TextBox& lowerBox = e->TextHpLpFir[0];
  ui::TextBox& upperBox = e->TextHpLpFir[1];
  // 1. Text that is not a number gets the stored edge back.
  std::optional<double> lower = ui::ParseNumber(lowerBox.Text(), sep);
  if (!lower) {
    lowerBox.SetText(std::to_string(s.HighPassEdge));
    lower = s.HighPassEdge;
  }
  std::optional<double> upper = ui::ParseNumber(upperBox.Text(), sep);
  if (!upper) {
    upperBox.SetText(std::to_string(s.LowPassEdge));
    upper = s.LowPassEdge;
  }
  // 2. The edges' ranges.
  auto clamp = [](ui::TextBox& box, double& v, int lo, int hi) {
    // The box is rewritten only when its value was out of range, so an accepted fraction such as
    // 1000.4 stays visible although 1000 is stored.
    if (v < lo || v > hi) {
      v = v < lo ? lo : hi;
      box.SetText(std::to_string(static_cast<int>(v)));
    }
  };
  clamp(lowerBox, *lower, kFirHighPassEdgeMin, kFirHighPassEdgeMax);
  clamp(upperBox, *upper, kFirLowPassEdgeMin, kFirLowPassEdgeMax);
  const int kind = e->ComboHpLpType.ListIndex();
  // 3. A band pass whose lower edge lies above its upper one gets an upper edge 1000 Hz above the lower.
  if (kind == kFirTypeBandPass && *lower > *upper) {
    *upper = std::nearbyint(*lower) + 1000;
    // With a lower edge of 5000.6 and an upper one of 3000 this shows 6001. Equal edges are left
    // alone.
    upperBox.SetText(std::to_string(static_cast<int>(*upper)));
  }
  // 4. to 6.
  if (kind >= 0) s.FirType = static_cast<std::int16_t>(kind);
  fir::ShowKindPictures(*e, s.FirType);
  // In the default rounding mode halves go to the even neighbour: 1000.5 is stored as 1000 and
  // 1001.5 as 1002.
  s.HighPassEdge = static_cast<std::int16_t>(std::nearbyint(*lower));
  s.LowPassEdge = static_cast<std::int16_t>(std::nearbyint(*upper));
  if (e->ComboNtaps.ListIndex() >= 0) s.TapsIndex = static_cast<std::int16_t>(e->ComboNtaps.ListIndex());
  if (e->ComboWinType.ListIndex() >= 0) s.WindowIndex = static_cast<std::int16_t>(e->ComboWinType.ListIndex());
  if (e->ComboAtt.ListIndex() >= 0) s.AttenuationIndex = static_cast<std::int16_t>(e->ComboAtt.ListIndex());
  // 7. The edges the kind uses.
  const bool showLower = s.FirType != kFirTypeLowPass;
  const bool showUpper = s.FirType != kFirTypeHighPass;
  lowerBox.SetVisible(showLower);
  e->LabelXovFreq[0].SetVisible(showLower);
  upperBox.SetVisible(showUpper);
  e->LabelXovFreq[1].SetVisible(showUpper);
  // 8. Designed kinds take edges, taps, window and attenuation.
  const bool designed = s.FirType == kFirTypeLowPass || s.FirType == kFirTypeHighPass || s.FirType == kFirTypeBandPass;
  for (ui::Control* c : {static_cast<ui::Control*>(&lowerBox), static_cast<ui::Control*>(&upperBox),
                         static_cast<ui::Control*>(&e->ComboNtaps), static_cast<ui::Control*>(&e->ComboAtt),
                         static_cast<ui::Control*>(&e->ComboWinType)})
    c->SetEnabled(designed);
  // 9.
  DesignEditedFir(out);
}

// Drops the edits by copying the applied settings over them. The panel is filled before the design
// is updated because UpdateFirDesign reads the controls; in the other order the discarded values
// would return to the record.
void ModFir::RevertFirEdit() {
  const int dev = app_.shell.CurrentDevice;
  const int out = ShownOutput(app_);
  if (!ValidDevice(dev) || out < 0) return;
  app_.fir.FirSettingsEdit[dev][out] = app_.fir.FirSettingsApplied[dev][out];
  FillFirPanel(app_.fir.FirSettingsEdit[dev][out]);
  UpdateFirDesign();
}

// Brings coefficients, latency text and graph in line with the edited settings. When the design
// fails, the user is told and it returns false before any of the three is changed, so they still
// show the previous state.
bool ModFir::DesignEditedFir(int out) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  const FirSettings& s = app_.fir.FirSettingsEdit[dev][out];
  FilterDesignComponent* designer = nullptr;
  switch (s.FirType) {
    case kFirTypeBypass:
      // A lone unit tap passes the signal unchanged and undelayed, which is why the latency text
      // is fixed.
      fir::UnitImpulse(app_.fir.DesignedFirCoefs);
      ShowLatency("Latency = 0 ms");
      break;
    // An imported filter has nothing to design: DesignedFirCoefs and the latency text stay as they
    // were, and only the curve is refreshed from the stored response.
    case kFirTypeExtFir:
      break;
    default:
      // Any type other than bypass and imported is designed. Only this branch sets the designer,
      // and FillCurve takes the magnitude from it when it is not null.
      designer = &Designer(dev, out);
      if (fir::Design(*designer, fir::ArgsFor(s, false)) != 0) {
        fir::WrongDesign(app_);
        return false;
      }
      fir::ScaledTaps(designer->Coefficients(), app_.fir.DesignedFirCoefs);
      ShowLatency(FirLatencyText(designer->LatencySamples(), app_.shell.DecimalComma != kFalse));
      break;
  }
  fir::FillCurve(app_.fir.FirGraphCurve[dev], designer, s.FirType, app_.fir.ExternalFirResponse[dev][out],
                 app_.shell.GraphPointLast);
  RedrawFirGraph(out);
  return true;
}

void ModFir::ShowLatency(const std::string& text) {
  if (!app_.views.Editor) return;
  app_.views.Editor->LblLatency.SetCaption(text);
  app_.views.Editor->LblLatency.Refresh();
}

namespace {

// The frequency lines of the FIR graph (none at 60..90 Hz; the last at 19800 Hz).
constexpr double kFirGridFrequencies[24] = {20,   30,   40,   50,   100,  200,  300,  400,  500,  600,  700,  800,
                                            900,  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 19800};
// Label positions for a picture kFirGraphDesignWidth wide; the grid drawing scales them to the
// actual width.
constexpr double kFirFreqLabelLefts[5] = {240, 1540, 3500, 5300, 6000};
constexpr double kFirLevelLabelTops[7] = {160, 760, 1400, 2000, 2600, 3220, 3800};
constexpr double kFirGraphDesignWidth = 5685;

void PlaceIfMoved(ui::Control& c, bool left, double value) {
  // Rounding comes before the comparison, so a label whose whole-number position is unchanged is
  // not set again on each redraw.
  const int v = static_cast<int>(std::nearbyint(static_cast<float>(value)));
  if (left ? c.Left() != v : c.Top() != v) left ? c.SetLeft(v) : c.SetTop(v);
}

}  // namespace

// Besides drawing the lines it stores the scale that DrawFirCurve reads, so it has to run before
// the curve whenever the picture's size may have changed.
void ModFir::DrawFirGraphGrid() {
  EditorControls* e = app_.views.Editor;
  if (!e || !e->Picture1.Exists(1)) return;
  ui::PictureBox& pic = e->Picture1[1];
  const float w = static_cast<float>(pic.Width());
  const float h = static_cast<float>(pic.Height());
  FirGraphScale& sc = app_.fir.FirGraph;
  // The height spans 120 dB with the zero line in the middle: a height of 2400 gives 20 units per
  // dB and a middle of 1200.
  sc.FirGraphDbScale = h / 120.0;
  sc.FirGraphMidY = sc.FirGraphDbScale * 60;
  // From 20 Hz to 20 kHz are three decades, so a width of 6000 gives 2000 units per decade.
  sc.FirGraphLogScale = w / (Log10(20000) - Log10(20));
  sc.DbScaleSingle = h / 120.0f;
  sc.MidYSingle = h / 2.0f;
  for (int i = 0; i <= 12; ++i) {
    // Lines run from +60 down in steps of 10. The last sits at -59.6 instead of -60 to stay just
    // inside the bottom edge: y = 2392 at a height of 2400.
    const double level = i < 12 ? 60 - 10 * i : -59.6;
    const double y = sc.FirGraphMidY - level * sc.FirGraphDbScale;
    pic.Line(w, y, 0, y);
  }
  for (double f : kFirGridFrequencies) {
    const double x = Log10(f / 20) * sc.FirGraphLogScale;
    pic.Line(x, h, x, 0);
  }
  const double r = w / kFirGraphDesignWidth;
  // The first label keeps its left of 240 at any width; the others move in proportion.
  for (int k = 0; k < 5; ++k)
    if (e->LblFreqGraph1.Exists(k)) PlaceIfMoved(e->LblFreqGraph1[k], true, k == 0 ? 240 : r * kFirFreqLabelLefts[k]);
  // Labels k and k + 10 share one height. Their tops scale with the picture's width ratio, not
  // with its height.
  for (int k = 0; k < 7; ++k)
    for (int i : {k, k + 10})
      if (e->LblAmpGraph1.Exists(i)) PlaceIfMoved(e->LblAmpGraph1[i], false, r * kFirLevelLabelTops[k]);
}

void ModFir::DrawFirCurve(int out) {
  EditorControls* e = app_.views.Editor;
  const int dev = app_.shell.CurrentDevice;
  const auto& freqs = app_.shell.GraphFrequencies;
  if (!e || !e->Picture1.Exists(1) || !ValidDevice(dev)) return;
  ui::PictureBox& pic = e->Picture1[1];
  const FirGraphScale& sc = app_.fir.FirGraph;
  const auto& curve = app_.fir.FirGraphCurve[static_cast<std::size_t>(dev)];
  auto y = [&](int k) {
    // The curve is shifted down by 50 dB against the grid's middle: at a height of 2400, a value
    // of 0 lands at 1200 + 1000 = 2200.
    return sc.MidYSingle - sc.DbScaleSingle * static_cast<float>(CurvePoint(curve, k)) - sc.DbScaleSingle * 50;
  };
  auto x = [&](int k) { return std::nearbyint(Log10(freqs[static_cast<std::size_t>(k)] / 20.0) * sc.FirGraphLogScale); };
  curves::CurvePen pen(pic);
  bool coloured = false;
  // Capped by the grid's size because the loop and the x lambda index freqs without a check.
  const int last = std::min<int>(app_.shell.GraphPointLast, static_cast<int>(freqs.size()) - 1);
  for (int point = 0; point <= last; ++point) {
    const float f = freqs[static_cast<std::size_t>(point)];
    // The logarithm needs a positive frequency; written this way the test also catches a NaN.
    if (!(f > 0)) {
      pen.Lift();  // nothing to join to
      continue;
    }
    // Below 20 Hz the logarithm is negative, so x lies left of the picture. Lifting before each
    // such point leaves them unjoined, while the last one still serves as the start of the line
    // into the visible range.
    if (f < 20) {
      // Only the pen moves there (a dot left of the picture).
      pen.Lift();
      double level = y(point);
      if (curves::LimitedLevel(pic, level)) pic.Line(x(point), level, x(point), level);
      pen.To(x(point), y(point));
      continue;
    }
    // The colour is set once, at the first point from 20 Hz up, so the dots before it keep the
    // grid's colour. Outputs 0..3 use entries 4..7 of the channel colours.
    if (!coloured && out >= 0 && out < kOutputCount) {
      pic.SetForeColor(kChannelCurveColors[4 + out]);
      coloured = true;
    }
    pen.To(x(point), y(point));
  }
}

// The order matters: clearing comes first, the grid then sets the scale and is drawn in grey, and
// the curve goes on top in its own colour.
void ModFir::RedrawFirGraph(int out) {
  EditorControls* e = app_.views.Editor;
  if (!e || !e->Picture1.Exists(1)) return;
  ui::PictureBox& pic = e->Picture1[1];
  pic.Cls();
  pic.SetDrawWidth(1);
  pic.SetForeColor(0x505050);
  DrawFirGraphGrid();
  DrawFirCurve(out);
}
