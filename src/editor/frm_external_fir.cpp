/*
 * Loads a coefficient file, draws the response of its taps as magnitude, phase or group delay, and
 * writes them to the open output on request. After a load, PrepareExternalFIRCoe copies the
 * settings, computes the curves through TakeResponse and redraws. Drawing depends on ViewIndex and
 * on the scales in app_.curves.Scale: DrawGrid sets them and DrawCurve reads them, so the grid has
 * to come first. ImportPending links the rest: it makes the timer blink the store button and makes
 * closing ask a question, and a successful store clears it.
 */
#include "editor/frm_external_fir.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/numeric.h"
#include "curves/curve_pen.h"
#include "curves/graph_grid.h"
#include "curves/phase.h"
#include "editor/graph_readout.h"
#include "controls/editor_controls.h"
#include "engine/linking.h"
#include "engine/phase_threshold.h"
#include "fir/fir_import.h"
#include "fir/mod_fir.h"
#include "link/strict_failures.h"
#include "ui/form_runner.h"
#include "ui/format.h"

namespace col = editor_colors;
namespace pic = editor_pictures;

namespace {

constexpr int kWindowBack = 0x202020;
constexpr int kCurveColor = 255;  // red
constexpr int kGraphWidth = 12600;
constexpr int kGraphHeight = 5760;
constexpr int kGraphLeft = 480;  // in Frame10, between the two level columns
constexpr int kGraphTop = 120;
// One step is one dB: position 0 stands for -40 and position 40 for -80, so a higher slider value
// means a lower threshold.
constexpr int kThresholdSteps = 40;
constexpr const char* kStoreFailed = "FIR not updated";
constexpr const char* kStoreTitle = "Store FIR to Device";
constexpr const char* kCloseQuestion = "               Are you sure ? ";
constexpr const char* kCloseTitle = "Exit - FIR not imported";
constexpr const char* kIncorrectValue = "  Incorrect value";

// What sets one view's grid apart: its span, the value at the top edge, its lowest level line and its
// level captions (top to bottom).
struct GraphView {
  double span;
  double top;
  double lowestLine;  // above the bottom edge, in the view's unit
  std::array<const char*, 7> captions;
};
// Indexed by ViewIndex. The bottom edge is top minus span, and seven captions divide the span into
// six: magnitude runs from 20 to 20 - 120 = -100 in steps of 20. A change to span or top needs
// matching captions here and matching offsets in DrawCurve.
constexpr std::array<GraphView, 3> kViews = {{
    {120, 20, 0.2, {"+20", "  0", "-20", "-40", "-60", "-80", "-100"}},
    {360, 180, 1, {"+180", "+120", "+60", " 0", "-60", "-120", "-180"}},
    {12, 10, 0.02, {"+10", "+8", "+6", "+4", "+2", " 0", "-2"}},
}};
constexpr std::array<const char*, 3> kUnitTexts = {"dB; ", "Deg; ", "ms; "};

double Single(double v) { return static_cast<double>(static_cast<float>(v)); }

void SetLeftIf(ui::Label& l, int v) {
  if (l.Left() != v) l.SetLeft(v);
}
void SetTopIf(ui::Label& l, int v) {
  if (l.Top() != v) l.SetTop(v);
}
void SetCaptionIf(ui::Label& l, const std::string& v) {
  if (l.Caption() != v) l.SetCaption(v);
}

void PlaceCaption(ui::Label& l, ui::Control* in, int left, int top, int width, int height, const char* text, int color,
             int align = ui::vbLeftJustify) {
  l.Place(in, left, top, width, height);
  l.SetCaption(text);
  l.SetForeColor(color);
  l.SetBackStyle(0);
  l.SetAlignment(align);
}

}  // namespace

FormExternalFir::FormExternalFir(App& app) : ui::Form("FormExternalFir", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption("Import FIR");
  SetBackColor(kWindowBack);
  SetClientSize(13800, 7560);

  // Buttons and pictures along the top.
  ImageBtn.Place(nullptr, 240, 240, 1215, 435);
  ImageBtn.SetPicture(pic::kButtonDark);
  ImageBtn.SetStretch(true);
  ImageBtn.SetToolTipText("Load FIR from PC");
  PlaceCaption(LblBtn, nullptr, 240, 330, 1215, 255, "Load", col::kOff, ui::vbCenter);
  LblBtn.SetToolTipText("Load FIR from PC");
  LblBtn.SetActsAsButton(true);
  ImageBtnStore.Place(nullptr, 1635, 240, 1215, 435);
  ImageBtnStore.SetPicture(pic::kStoreOff);
  ImageBtnStore.SetStretch(true);
  ImageBtnStore.SetToolTipText("Update FIR to Device");
  ImageBtnStore.SetMousePointer(ui::vbCustom);
  PlaceCaption(LabelBtnStore, nullptr, 1635, 330, 1215, 255, "Store", col::kText, ui::vbCenter);
  LabelBtnStore.SetToolTipText("Update FIR to Device");
  LabelBtnStore.SetActsAsButton(true);
  for (ui::Image* holder : {&ImgStoreOFF, &ImgStoreON}) {
    holder->Place(nullptr, 0, 0, 1215, 435);
    holder->SetVisible(false);
  }
  ImgStoreOFF.SetPicture(pic::kStoreOff);
  ImgStoreON.SetPicture(pic::kStoreOn);
  PlaceCaption(LabelNameFir, nullptr, 3000, 120, 1800, 255, "Name FIR", col::kText);
  PlaceCaption(LabelTaps, nullptr, 3000, 420, 1800, 255, "nTaps", col::kText);
  LabelNameFir.SetVisible(false);
  LabelTaps.SetVisible(false);

  FrameModeView.Place(nullptr, 3120, 120, 4560, 660);
  FrameModeView.SetBackColor(kWindowBack);
  FrameModeView.SetBorderStyle(0);
  const char* options[] = {"Mag", "Phase", "Group Delay"};
  const char* units[] = {"dB/Hz", "Deg/Hz", "ms/Hz"};
  const int widths[] = {1095, 1215, 1695};
  for (int v = 0, left = 60; v < 3; left += widths[v] + 120, ++v) {
    ui::OptionButton& o = OptionGraph.Add(v);
    o.Place(&FrameModeView, left, 60, widths[v], 285);
    o.SetCaption(options[v]);
    o.SetBackColor(kWindowBack);
    PlaceCaption(LabelUnit.Add(v), &FrameModeView, left + 240, 360, widths[v] - 240, 255, units[v], col::kOff);
  }
  OptionGraph[0].SetValue(true);
  FrameModeView.SetVisible(false);

  FrameThrPhase.Place(nullptr, 7920, 60, 2895, 780);
  FrameThrPhase.SetBackColor(kWindowBack);
  FrameThrPhase.SetBorderStyle(0);
  PlaceCaption(Label1, &FrameThrPhase, 60, 270, 1020, 255, "Thr [dBfs]", col::kOff);
  TextThrPhase.Place(&FrameThrPhase, 1140, 225, 720, 315);
  TextThrPhase.SetForeColor(col::kOff);
  TextThrPhase.SetBackColor(col::kBlack);
  TextThrPhase.SetAlignment(ui::vbCenter);
  TextThrPhase.SetMousePointer(ui::vbSizeNS);
  SliderThrPhase.Place(&FrameThrPhase, 2040, 0, 420, 780);
  SliderThrPhase.SetOrientation(ui::sldVertical);
  SliderThrPhase.SetMin(0);
  SliderThrPhase.SetMax(kThresholdSteps);
  SliderThrPhase.SetSmallChange(1);
  SliderThrPhase.SetLargeChange(5);
  SliderThrPhase.SetTickFrequency(1);
  FrameThrPhase.SetVisible(false);

  Image2.Place(nullptr, 11400, 180, 2160, 540);
  Image2.SetPicture("logo");
  Image2.SetStretch(true);

  // The graph and its captions.
  Frame10.Place(nullptr, 120, 960, 13560, 6480);
  Frame10.SetBackColor(kWindowBack);
  Frame10.SetBorderStyle(0);
  Picture1.Place(&Frame10, kGraphLeft, kGraphTop, kGraphWidth, kGraphHeight);
  Picture1.SetBackColor(col::kBlack);
  PlaceCaption(LblFreqGain, &Picture1, 120, 120, 2400, 255, "", col::kOn);
  LblFreqGain.SetBackStyle(1);
  LblFreqGain.SetBackColor(col::kBlack);
  LblFreqGain.SetVisible(false);
  const char* freqs[] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
  for (int k = 0; k < 5; ++k)
    PlaceCaption(LblFreqGraph.Add(k), &Frame10, 240, kGraphTop + kGraphHeight + 180, 720, 255, freqs[k], col::kOff);
  for (int k = 0; k < 7; ++k) {
    PlaceCaption(LblAmpGraph.Add(k), &Frame10, 0, 160, 420, 255, kViews[0].captions[static_cast<std::size_t>(k)], col::kOff,
            ui::vbRightJustify);
    // The right-hand column uses indexes 10 to 16, so DrawGrid can reach both labels of level k as
    // k and k + 10.
    PlaceCaption(LblAmpGraph.Add(k + 10), &Frame10, kGraphLeft + kGraphWidth + 60, 160, 480, 255,
            kViews[0].captions[static_cast<std::size_t>(k)], col::kOff);
  }

  // Setting an option raises its click: the options are wired once they are set.
  OptionGraph.Wire([this](ui::OptionButton& o) { o.Click = [this](int Index) { OptionGraph_Click(Index); }; });
  ImageBtn.Click = [this](int) { ImageBtn_Click(); };
  LblBtn.Click = [this](int) { ImageBtn_Click(); };
  ImageBtnStore.Click = [this](int) { ImageBtnStore_Click(); };
  LabelBtnStore.Click = [this](int) { ImageBtnStore_Click(); };
  SliderThrPhase.Change = [this](int) { SliderThrPhase_Change(); };
  TextThrPhase.MouseDown = [this](int, int, int, float, float Y) { TextThrPhase_MouseDown(Y); };
  TextThrPhase.MouseMove = [this](int, int, int, float, float Y) { TextThrPhase_MouseMove(Y); };
  TextThrPhase.MouseUp = [this](int, int, int, float, float) { TextThrPhase_MouseUp(); };
  TextThrPhase.KeyPress = [this](int, int& KeyAscii) { TextThrPhase_KeyPress(KeyAscii); };
  Picture1.MouseDown = [this](int, int, int, float X, float Y) { Picture1_MouseDown(X, Y); };
  Picture1.MouseMove = [this](int, int, int, float X, float Y) { Picture1_MouseMove(X, Y); };
  Picture1.MouseUp = [this](int, int, int, float, float) { Picture1_MouseUp(); };
  Timer1.Tick = [this](int) { Timer1_Timer(); };
}

void FormExternalFir::Form_Load() {
  ImportPending = false;
  StoreBlinkOn = false;
  CursorActive = false;
  // Cleared at opening so that a window closed without a store leaves kFalse for the caller.
  app_.fir.ExternalFirStored = kFalse;
  // Setting the option below may raise its click; while this flag is set OptionGraph_Click returns
  // at once, so no view is drawn before there are curves.
  app_.editor.RefreshInProgress = kTrue;
  ViewIndex = 0;
  for (int v = 0; v < 3; ++v) {
    OptionGraph[v].SetForeColor(col::kOff);
    LabelUnit[v].SetForeColor(col::kOff);
  }
  OptionGraph[0].SetForeColor(col::kOn);
  LabelUnit[0].SetForeColor(col::kOn);
  OptionGraph[0].SetValue(true);
  FrameThrPhase.SetVisible(false);
  app_.editor.RefreshInProgress = kFalse;

  Picture1.SetBackColor(col::kBlack);
  LblFreqGain.SetVisible(false);
  curves::ClearGraph(Picture1);
  DrawGrid();
  LabelBtnStore.SetVisible(false);
  ImageBtnStore.SetVisible(false);
  LabelTaps.SetVisible(false);
  LabelNameFir.SetVisible(false);

  PhaseThreshold = -80;
  SliderThrPhase.SetValue(kThresholdSteps);
  UpdateThrPhase();

  // The response of the taps the output holds now.
  const int dev = app_.shell.CurrentDevice;
  // Channel 4 is output 0. A channel or device out of range leaves the coefficients at zero, and
  // the window still opens with the response of those.
  const int out = app_.editor.CurrentChannel - 4;
  std::vector<double> coefs(kTapCount, 0.0);
  if (ValidDevice(dev) && out >= 0 && out < kOutputCount) {
    const auto& taps = app_.devices.FirTaps[static_cast<std::size_t>(dev)][static_cast<std::size_t>(out)];
    for (int t = 0; t < kTapCount; ++t) coefs[static_cast<std::size_t>(t)] = fir::DecodeFirTap(taps[static_cast<std::size_t>(t)]);
  }
  TakeResponse(coefs);
  DrawCurve();

  Timer1.SetInterval(1000);
  Timer1.SetEnabled(true);
  FilterIndex = 0;
}

// Replaces all three curves together, so that they belong to the same taps. The phase must be in
// place before CalcGroupDelay, which works from it. Form_Load calls this too, so merely opening
// the window replaces app_.fir.Import.MagnitudeDb.
void FormExternalFir::TakeResponse(const std::vector<double>& coefficients) {
  fir::FirResponse r = fir::ComputeImportResponse(app_, coefficients, app_.shell.GraphPointLast);
  app_.fir.Import.MagnitudeDb = std::move(r.MagnitudeDb);
  PhaseDeg = std::move(r.PhaseDeg);
  CalcGroupDelay();
}

void FormExternalFir::CalcGroupDelay() {
  fir::CalcGroupDelay(PhaseDeg, app_.shell.GraphPointLast, PhaseRad, GroupDelayMs);
}

// Asks only while an import waits to be stored. Any answer but Yes sets Cancel; with nothing
// pending Cancel is left as it came.
void FormExternalFir::Form_QueryUnload(int& Cancel, int) {
  if (!ImportPending) return;
  if (app_.svc.messages->Show(kCloseQuestion, kCloseTitle, ui::MsgButtons::YesNo, ui::MsgIcon::None) !=
      ui::MsgResult::Yes)
    Cancel = 1;
}

void FormExternalFir::ImageBtn_Click() {
  if (!ModFir(app_).LoadExternalFir(FilterIndex)) return;
  ImportPending = false;
  const std::string name = fir::ImportedFirName(app_.fir.ExternalFirFileTitle);
  FirDesign& file = app_.fir.FirFileDesign;
  // TapsIndex counts steps of 32 above 256: index 0 is 256 taps, 3 is 352 and 8 is 512.
  const int taps = 256 + 32 * file.Settings.TapsIndex;
  LabelTaps.SetCaption("Filter FIR with " + std::to_string(taps) + " taps.");
  LabelNameFir.SetCaption(name);
  SetCaption("Imported FIR - " + name + " - Taps = " + std::to_string(taps));
  // Has to be written before the call below, which copies this name into the output's edit
  // settings.
  file.Settings.Name = name;
  PrepareExternalFIRCoe(app_.editor.CurrentChannel);
  ImportPending = true;
}

// Both tests come before the first write, so a refused channel, device or taps index returns false
// with the edit settings, the import and the graph unchanged. An accepted file is copied to the
// edit settings of output ch - 4, then computed and drawn in the view now chosen.
bool FormExternalFir::PrepareExternalFIRCoe(int ch) {
  const int dev = app_.shell.CurrentDevice;
  if (ch < 4 || ch > 7 || !ValidDevice(dev)) return false;
  const FirDesign& file = app_.fir.FirFileDesign;
  if (file.Settings.TapsIndex < 0 || file.Settings.TapsIndex > 8) return false;
  const int taps = 256 + 32 * file.Settings.TapsIndex;
  app_.fir.Import.TapBytes = fir::ImportTapBytes(file.Coefs, taps);
  FirSettings& edit = app_.fir.FirSettingsEdit[dev][ch - 4];
  edit.TapsIndex = file.Settings.TapsIndex;
  edit.FirType = kFirTypeExtFir;
  edit.Name = file.Settings.Name;
  ImportCoefs.assign(file.Coefs.begin(), file.Coefs.begin() + taps);
  TakeResponse(ImportCoefs);
  RedrawGraph();
  LabelBtnStore.SetVisible(true);
  ImageBtnStore.SetVisible(true);
  FrameModeView.SetVisible(true);
  return true;
}

void FormExternalFir::ImageBtnStore_Click() {
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) return;  // the device may have locked while the window stood open
  ImageBtnStore.SetMousePointer(ui::vbArrowHourglass);
  bool ok = false;
  bool told = false;
  {
    // The output and the outputs linked to it in one store, whole or not at all. A store that fails at the
    // device is told by the upload, in these words and with what it left.
    StrictFailureReport failures(app_);
    const int ch = app_.editor.CurrentChannel;
    ok = ModFir(app_).UpdateFIRExt(ch, ModLinking(app_).FirTargets(ch));
    told = failures.Failed(app_.shell.CurrentDevice);
  }
  ImageBtnStore.SetMousePointer(ui::vbCustom);
  if (!ok) {
    if (!told) app_.svc.messages->Show(kStoreFailed, kStoreTitle, ui::MsgButtons::OK, ui::MsgIcon::Critical);
    return;
  }
  FirState& fir = app_.fir;
  fir.ExternalFirStored = kTrue;
  // Must be cleared before Unload, or Form_QueryUnload would ask about an import that has just
  // been stored.
  ImportPending = false;
  fir.ExternalFirTapsIndex = fir.FirFileDesign.Settings.TapsIndex;
  fir.ExternalFirName = LabelNameFir.Caption();
  Unload();
}

// ---- The graph ----

void FormExternalFir::DrawGrid() {
  const int view = ViewIndex >= 0 && ViewIndex < 3 ? ViewIndex : 0;
  const GraphView& g = kViews[static_cast<std::size_t>(view)];
  const double w = Picture1.Width();
  const double h = Picture1.Height();
  const double half = g.span / 2;
  // Picture units for one unit of the view. At the placed height of 5760 that is 48 per dB, 16 per
  // degree and 480 per millisecond.
  const float u = static_cast<float>(h / g.span);
  GraphScale& scale = app_.curves.Scale;
  // Half the height, 2880, whichever view is chosen. It marks the middle value of the axis: -40
  // dB, 0 degrees or 4 ms.
  scale.GraphZeroY = static_cast<float>(static_cast<float>(half) * u);
  // Width of one decade: 20 Hz to 20 kHz spans three, so a width of 12600 gives 4200, and 200 Hz
  // lies at x = 4200.
  scale.GraphLogScale = w / (Log10(20000.0) - Log10(20.0));
  scale.GraphMarkerLogScale = scale.GraphLogScale;
  scale.GraphMarkerDbScale = 60;
  scale.GraphMidY = h / 2;
  scale.GraphWidth = w;
  scale.GraphHeight = h;
  // Only the scale of the view in use is renewed, so DrawCurve needs a DrawGrid since the last
  // change of ViewIndex.
  if (view == 0) scale.GraphDbScale = u;
  if (view == 1) scale.GraphPhaseScale = u;
  if (view == 2) GroupDelayScale = u;

  const double zero = scale.GraphZeroY;
  auto levelLine = [&](double above) {  // in units above the graph's middle
    const double y = Single(zero - above * u);
    Picture1.Line(Single(w), y, 0, y);
  };
  // Lies just inside the bottom edge: for magnitude, 59.8 below the middle gives 2880 + 59.8 * 48
  // = 5750.4, against an edge at 5760.
  levelLine(-(half - g.lowestLine));
  // Twelve steps up to the top edge: for magnitude k = 1 is 50 below the middle, or -90 dB, and k
  // = 12 reaches 20 dB at y = 0. Lines are 10 dB apart, captions 20.
  for (int k = 1; k <= 12; ++k) levelLine(k / 12.0 * g.span - half);
  const double yBottom = Single(zero + half * u);
  const double yTop = Single(zero - half * u);
  for (double f : curves::GridLineFrequencies) {
    const double x = Single(scale.GraphLogScale * Log10(f / 20));
    Picture1.Line(x, yBottom, x, yTop);
  }

  const double s = w / curves::kGridLabelReferenceWidth;
  const double lefts[] = {3160, 7300, 11500, 12700};
  SetLeftIf(LblFreqGraph[0], 240);
  // The tabled positions hold for the reference width and are scaled to the actual one; label 0
  // stays at 240.
  for (int k = 1; k < 5; ++k) SetLeftIf(LblFreqGraph[k], static_cast<int>(std::nearbyint(static_cast<float>(s * lefts[k - 1]))));
  for (int k = 0; k < 7; ++k) {
    const int top = static_cast<int>(std::nearbyint(static_cast<float>(s * curves::ViewGraphLevelLabelTops[static_cast<std::size_t>(k)])));
    for (ui::Label* l : {&LblAmpGraph[k], &LblAmpGraph[k + 10]}) {
      SetCaptionIf(*l, g.captions[static_cast<std::size_t>(k)]);
      SetTopIf(*l, top);
    }
  }
}

void FormExternalFir::DrawCurve() {
  const auto& freqs = app_.shell.GraphFrequencies;
  Picture1.SetForeColor(kCurveColor);
  const GraphScale& scale = app_.curves.Scale;
  const auto& mag = app_.fir.Import.MagnitudeDb;
  auto x = [&](int j) { return std::nearbyint(scale.GraphLogScale * Log10(freqs[static_cast<std::size_t>(j)] / 20.0)); };
  auto y = [&](int j, bool wrap) {
    switch (ViewIndex) {
      case 1: {
        double deg = CurvePoint(PhaseDeg, j);
        if (wrap) curves::WrapPhase(deg);
        return scale.GraphZeroY - scale.GraphPhaseScale * deg;
      }
      case 2:
        // 4 ms is the middle of an axis from 10 down to -2, so 0 ms lands at 2880 + 4 * 480 =
        // 4800.
        return scale.GraphZeroY + 4 * GroupDelayScale - GroupDelayScale * CurvePoint(GroupDelayMs, j);
      default:
        // Adding 40 makes -40 dB the middle: 0 dB lands at 2880 - 48 * 40 = 960, a sixth of the
        // height below the top.
        return scale.GraphZeroY - scale.GraphDbScale * (CurvePoint(mag, j) + 40);
    }
  };
  curves::CurvePen pen(Picture1);
  // Stays within both the point limit and the frequency table; an empty table gives -1 and the
  // loop does not run.
  const int last = std::min<int>(app_.shell.GraphPointLast, static_cast<int>(freqs.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const double fi = freqs[static_cast<std::size_t>(i)];
    // Written as a negation, the test skips NaN too, along with zero and negative values that have
    // no logarithm.
    if (!(fi > 0)) {
      pen.Lift();  // nothing to join from
      continue;
    }
    // Each point below 20 Hz starts the curve anew, so in a rising table only the last of them is
    // joined to the first point on the graph. Point 0 ends here or in the skip above, which keeps
    // the i - 1 below from becoming -1.
    if (fi < 20 || i == 0) {
      // A dot where the curve comes from.
      pen.Lift();
      double level = y(i, false);
      if (curves::LimitedLevel(Picture1, level)) Picture1.PSet(x(i), level);
      pen.To(x(i), y(i, true));
      continue;
    }
    if (ViewIndex != 0) {
      // Phase and group delay only where the magnitude reaches the threshold; the first point above it is
      // joined level from the point before.
      if (CurvePoint(mag, i) < PhaseThreshold) {
        pen.Lift();
        continue;
      }
      // With the threshold at -60 and magnitudes of -65 then -55, the pen starts at the earlier x
      // with the later point's y, and the line that follows is horizontal.
      if (CurvePoint(mag, i - 1) < PhaseThreshold) {
        pen.Lift();
        pen.To(x(i - 1), y(i, true));
      }
    }
    pen.To(x(i), y(i, true));
  }
}

void FormExternalFir::RedrawGraph() {
  curves::ClearGraph(Picture1);
  DrawGrid();
  DrawCurve();
}

// Takes the slider as the source: position 15 gives -55 for both the box and PhaseThreshold. It
// does not redraw, so callers that change the threshold call RedrawGraph afterwards.
void FormExternalFir::UpdateThrPhase() {
  const int t = -40 - SliderThrPhase.Value();
  TextThrPhase.SetText(std::to_string(t));
  TextThrPhase.Refresh();
  PhaseThreshold = t;
}

// Index must be 0..2, since it goes unchecked into the control arrays; OptionGraph_Click tests it.
// ViewIndex is set before the redraw because grid and curve both choose their axis by it.
void FormExternalFir::ShowView(int Index) {
  ViewIndex = Index;
  for (int v = 0; v < 3; ++v) {
    OptionGraph[v].SetForeColor(col::kOff);
    LabelUnit[v].SetForeColor(col::kOff);
  }
  OptionGraph[Index].SetForeColor(col::kOn);
  LabelUnit[Index].SetForeColor(col::kOn);
  FrameThrPhase.SetVisible(Index != 0);
  SetMousePointer(ui::vbArrowHourglass);
  RedrawGraph();
  SetMousePointer(ui::vbDefault);
}

void FormExternalFir::OptionGraph_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse || Index < 0 || Index > 2) return;
  ShowView(Index);
}

void FormExternalFir::SliderThrPhase_Change() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  UpdateThrPhase();
  RedrawGraph();
}

void FormExternalFir::TextThrPhase_MouseDown(float Y) {
  app_.editor.DragActive = kTrue;
  app_.editor.DragStartY = Y;
}

void FormExternalFir::TextThrPhase_MouseMove(float Y) {
  EditorState& ed = app_.editor;
  if (ed.DragActive == kFalse) return;
  // Measured from the previous move, not from the press. Each event moves the slider one step at
  // most, however far the mouse went: upward from -80 takes it from 40 to 39, which is -79.
  // Pushing past either end redraws nothing.
  const float d = ed.DragStartY - Y;
  const int v = SliderThrPhase.Value();
  bool changed = false;
  if (d > 0 && v > 0) {
    SliderThrPhase.SetValue(v - 1);
    changed = true;
  } else if (d < 0 && v < kThresholdSteps) {
    SliderThrPhase.SetValue(v + 1);
    changed = true;
  }
  if (changed) {
    UpdateThrPhase();
    RedrawGraph();
  }
  // Renewed even when no step was taken, so that turning back at an end of the range works from
  // the next move.
  ed.DragStartY = Y;
}

void FormExternalFir::TextThrPhase_MouseUp() { app_.editor.DragActive = kFalse; }

void FormExternalFir::TextThrPhase_KeyPress(int& KeyAscii) {
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  auto refuse = [&] {
    app_.svc.messages->Show(kIncorrectValue, "Warning", ui::MsgButtons::OK, ui::MsgIcon::None);
    KeyAscii = '?';
  };
  const int k = KeyAscii;
  if ((k >= '0' && k <= '9') || k == 8 || k == '-' || k == '+' || k == 3 || k == 22 || k == 24 || k == 26) return;
  if (k == ',' || k == '.') {
    KeyAscii = sep;
    return;
  }
  if (k != 13) {
    refuse();
    return;
  }
  std::optional<double> typed = ui::ParseNumber(TextThrPhase.Text(), sep);
  if (!typed) {
    refuse();
    return;
  }
  // The limits are applied to the text itself, which is then read again: -30 or 55 becomes -40,
  // and -95 becomes -80.
  if (*typed > -40) TextThrPhase.SetText("-40");
  typed = ui::ParseNumber(TextThrPhase.Text(), sep);
  if (typed && *typed < -80) TextThrPhase.SetText("-80");
  typed = ui::ParseNumber(TextThrPhase.Text(), sep);
  if (!typed) return;
  // The index runs opposite to the slider: 0 becomes position 40, which is -80. UpdateThrPhase
  // then rewrites the box from the slider, so it ends up with a whole number.
  SliderThrPhase.SetValue(kThresholdSteps - NearestPhaseThresholdIndex(*typed));
  UpdateThrPhase();
  RedrawGraph();
}

std::string FormExternalFir::FreqGainText(float& X, float& Y) {
  const int view = ViewIndex >= 0 && ViewIndex < 3 ? ViewIndex : 0;
  const GraphView& g = kViews[static_cast<std::size_t>(view)];
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  return graph_readout::Text(X, Y, static_cast<float>(Picture1.Width()), static_cast<float>(Picture1.Height()), g.span,
                             g.top, kUnitTexts[static_cast<std::size_t>(view)], sep);
}

void FormExternalFir::Picture1_MouseDown(float X, float Y) {
  graph_readout::Begin(LblFreqGain, Picture1, FreqGainText(X, Y));
  CursorActive = true;
}

void FormExternalFir::Picture1_MouseMove(float X, float Y) {
  if (CursorActive) LblFreqGain.SetCaption(FreqGainText(X, Y));
}

void FormExternalFir::Picture1_MouseUp() {
  CursorActive = false;
  graph_readout::End(LblFreqGain, Picture1);
}

void FormExternalFir::Timer1_Timer() {
  if (!ImportPending) {
    if (ImageBtnStore.Picture() == ImgStoreON.Picture()) ImageBtnStore.SetPicture(ImgStoreOFF.Picture());
  } else if (StoreBlinkOn) {
    StoreBlinkOn = false;
    ImageBtnStore.SetPicture(ImgStoreOFF.Picture());
  } else {
    ImageBtnStore.SetPicture(ImgStoreON.Picture());
    StoreBlinkOn = true;
  }
  Timer1.SetInterval(1000);
}

// The form lives only for this call, so results must be read from app.fir afterwards, where
// ExternalFirStored tells whether a store took place.
void ShowExternalFirWindow(App& app) {
  FormExternalFir window(app);
  app.svc.forms->ShowModal(window);
}
