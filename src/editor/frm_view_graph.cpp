/*
 * Draws the current device's channel curves in one picture, as magnitude or as wrapped phase, from
 * data already held in app_.curves. The constructor builds the controls and wires the clicks last;
 * Form_Load fits captions, boxes and options to the device with RefreshInProgress raised and then
 * draws once. Afterwards the clicks lead to RedrawGraph, which clears the picture, draws the grid
 * and then the curves. That order matters because the grid is handed the shared app_.curves.Scale,
 * which the curves then read. The mouse handlers show a readout in magnitude view only.
 */
#include "editor/frm_view_graph.h"

#include <array>
#include <cmath>

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "curves/curve_pen.h"
#include "curves/graph_grid.h"
#include "curves/mod_graph.h"
#include "curves/phase.h"
#include "editor/graph_readout.h"
#include "controls/editor_controls.h"
#include "engine/flag_scope.h"
#include "ui/text.h"

namespace col = editor_colors;

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

constexpr int kWindowBack = 0x202020;
constexpr int kClientWidth = 13695;
constexpr int kClientHeight = 8655;
constexpr int kGraphLeft = 360;  // in Frame10
constexpr int kGraphTop = 240;
constexpr int kGraphWidth = 12600;
constexpr int kGraphHeight = 5760;
constexpr int kLabelHeight = 195;
constexpr int kCheckTop = 6960;
constexpr int kCheckHeight = 255;
constexpr int kSourceTop = 7320;
constexpr int kSourceRow = 240;
constexpr int kInputBoxWidth = 1095;
constexpr int kOutputBoxWidth = 1335;
// Indexed by channel: 0 to 3 are the inputs, 4 to 7 the outputs, whose option groups in Frame1
// reuse the last four values.
constexpr std::array<int, 8> kCheckLefts = {540, 1800, 3060, 4320, 7260, 8760, 10260, 11760};
// All groups share one array: option kOptionsPerOutput * k + m, with m = 0 for no input and m = 1
// + i for input i. Input 1 on the third output (k = 2) is 5 * 2 + 1 + 1 = 12.
constexpr int kOptionsPerOutput = 5;  // "No Input", then inputs A..D

// Label positions the grid does not set: the level labels' Left and widths, and the frequency labels'
// width (their text starts at the Left the grid gives, so the width only has to hold the widest caption).
constexpr int kFreqLabelWidth = 720;
constexpr std::array<int, 7> kLevelLabelLefts = {-60, -60, -60, 0, 0, 0, 0};
constexpr std::array<int, 7> kLevelLabelWidths = {390, 390, 390, 375, 345, 345, 345};
constexpr int kRightLevelLeft = 12960;
constexpr int kRightLevelWidth = 480;  // to the frame's right edge: "+180" whole
// The level captions of the phase view ("+180") must fit the 24 pixels left of the picture.
constexpr float kLevelFontSize = 7;

void PlaceLabel(ui::Label& l, ui::Control* in, int left, int top, int width, const char* text, int align) {
  l.Place(in, left, top, width, kLabelHeight);
  l.SetCaption(text);
  l.SetForeColor(col::kOff);
  l.SetBackStyle(0);
  l.SetAlignment(align);
}

void Darken(ui::Control& c, int foreColor) {
  c.SetBackColor(kWindowBack);
  c.SetForeColor(foreColor);
}

// Which channels a model leaves out, and whether its outputs offer only inputs A and B.
struct ModelLayout {
  std::array<bool, kCurveChannels> shown{};
  bool twoInputs = false;
};

ModelLayout LayoutOf(int model, int bridge12, int bridge34) {
  // The channels the editor shows: the model's, less the second output of a bridged pair.
  ModelLayout m;
  for (int ch = 0; ch < kCurveChannels; ++ch) m.shown[U(ch)] = EditorShowsChannel(model, bridge12, bridge34, ch);
  // For models 1 and 2 Form_Load hides the options for inputs 2 and 3; the channel check boxes
  // follow shown instead.
  m.twoInputs = model == 1 || model == 2;
  return m;
}

}  // namespace

FrmViewGraph::FrmViewGraph(App& app) : ui::Form("FrmViewGraph", app.svc), app_(app) {
  SetBorderStyle(3);
  SetCaption("View All Graph");
  SetBackColor(kWindowBack);
  SetClientSize(kClientWidth, kClientHeight);

  Frame10.Place(nullptr, 120, 300, 13455, 6495);
  Frame10.SetBorderStyle(0);
  Frame10.SetBackColor(kWindowBack);
  ui::PictureBox& picture = Picture1.Add(0, &Frame10, kGraphLeft, kGraphTop, kGraphWidth, kGraphHeight);
  picture.SetBackColor(col::kBlack);
  LblFreqGain.Place(&picture, 120, 120, 1500, 255);  // holds the longest readout, "-30dB; 20000Hz"
  LblFreqGain.SetBackStyle(1);
  LblFreqGain.SetBackColor(col::kBlack);
  LblFreqGain.SetForeColor(col::kOn);
  LblFreqGain.SetVisible(false);
  const char* freqs[] = {"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
  for (int j = 0; j < 5; ++j)
    PlaceLabel(LblFreqGraph.Add(j), &Frame10, 240, 6120, kFreqLabelWidth, freqs[j], ui::vbLeftJustify);
  for (int k = 0; k < 7; ++k) {
    const int top = static_cast<int>(curves::ViewGraphLevelLabelTops[U(k)]);
    // Left labels take indexes 0 to 6 and right ones 10 to 16. Their captions start empty because
    // they depend on the view; DrawGraphGrid finds the labels by the same indexes and hands them
    // to the grid.
    PlaceLabel(LblAmpGraph.Add(k), &Frame10, kLevelLabelLefts[U(k)], top, kLevelLabelWidths[U(k)], "", ui::vbRightJustify);
    PlaceLabel(LblAmpGraph.Add(k + 10), &Frame10, kRightLevelLeft, top, kRightLevelWidth, "", ui::vbLeftJustify);
    for (ui::Label* l : {&LblAmpGraph[k], &LblAmpGraph[k + 10]}) {
      ui::FontInfo font = l->Font();
      font.size = kLevelFontSize;
      l->SetFont(font);
    }
  }

  // In front of Frame10, whose top margin it overlaps.
  Frame6.Place(nullptr, 11340, 120, 1755, 315);
  Frame6.ZOrder(0);
  Frame6.SetBorderStyle(0);
  Frame6.SetBackColor(kWindowBack);
  const char* views[] = {"Mag", "Phase"};
  for (int v = 0; v < 2; ++v) {
    ui::OptionButton& o = OptionGraph.Add(v, &Frame6, v == 0 ? 60 : 900, 0, 795, 315);
    o.SetCaption(views[v]);
    Darken(o, col::kOff);
  }
  OptionGraph[0].SetValue(true);

  for (int ch = 0; ch < kCurveChannels; ++ch) {
    const int width = ch < 4 ? kInputBoxWidth : kOutputBoxWidth;
    ui::CheckBox& box = CheckView.Add(ch, nullptr, kCheckLefts[U(ch)], kCheckTop, width, kCheckHeight);
    Darken(box, kChannelCurveColors[ch]);
    box.SetValue(1);
  }
  for (int k = 0; k < 4; ++k) {
    ui::Frame& frame = Frame1.Add(k, nullptr, kCheckLefts[U(4 + k)], kSourceTop, kOutputBoxWidth, 1215);
    frame.SetBorderStyle(0);
    frame.SetBackColor(kWindowBack);
    for (int m = 0; m < kOptionsPerOutput; ++m) {
      ui::OptionButton& o = Option1.Add(kOptionsPerOutput * k + m, &frame, 0, kSourceRow * m, kOutputBoxWidth, kSourceRow);
      Darken(o, col::kOff);
      if (m == 0) o.SetCaption("No Input");
    }
    Option1[kOptionsPerOutput * k].SetValue(true);
  }

  // Setting a value raises a click: the handlers are wired once the design values are set.
  OptionGraph.Wire([this](ui::OptionButton& o) { o.Click = [this](int Index) { OptionGraph_Click(Index); }; });
  CheckView.Wire([this](ui::CheckBox& b) { b.Click = [this](int Index) { CheckView_Click(Index); }; });
  Option1.Wire([this](ui::OptionButton& o) { o.Click = [this](int Index) { Option1_Click(Index); }; });
  picture.MouseDown = [this](int, int, int, float X, float Y) { Picture1_MouseDown(X, Y); };
  picture.MouseMove = [this](int, int, int, float X, float Y) { Picture1_MouseMove(X, Y); };
  picture.MouseUp = [this](int, int, int, float, float) { Picture1_MouseUp(); };
}

void FrmViewGraph::Form_Load() {
  std::int16_t& refreshing = app_.editor.RefreshInProgress;
  {
    FlagScope quiet(refreshing, kTrue);
    ViewIndex = 0;
    OptionGraph[0].SetForeColor(col::kOn);
    OptionGraph[1].SetForeColor(col::kOff);
  }
  Picture1[0].SetBackColor(col::kBlack);
  LblFreqGain.SetVisible(false);

  const int dev = app_.shell.CurrentDevice;
  {
    // With the flag raised, a click caused by setting a box stops at the top of CheckView_Click,
    // so the window is drawn once, by the call after this block.
    FlagScope quiet(refreshing, kTrue);
    if (ValidDevice(dev)) {
      const auto& names = app_.devices.ChannelNames[U(dev)];
      for (int ch = 0; ch < kCurveChannels; ++ch) CheckView[ch].SetCaption(ui::Trim(names[U(ch)]));
      for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) Option1[kOptionsPerOutput * k + 1 + i].SetCaption("+ " + ui::Trim(names[U(i)]));
    }
    const DeviceHeader* header = ValidDevice(dev) ? &app_.devices.DeviceHeaders[U(dev)] : nullptr;
    const int model = ValidDevice(dev) ? app_.devices.DeviceSettings[U(dev)].ModelCode : 0;
    // Without a valid device the model and both bridge settings count as 0; DrawChannelCurve then
    // returns early and only the grid appears.
    const ModelLayout layout = LayoutOf(model, header ? header->BridgeCh12 : 0, header ? header->BridgeCh34 : 0);
    for (int ch = 0; ch < kCurveChannels; ++ch) {
      ui::CheckBox& box = CheckView[ch];
      const bool shown = layout.shown[U(ch)];
      // Hiding the box would not be enough: RedrawGraph looks at the value alone, so a hidden but
      // ticked channel would still be drawn.
      box.SetValue(shown ? 1 : 0);
      box.SetEnabled(shown);
      box.SetVisible(shown);
    }
    for (int k = 0; k < 4; ++k) {
      Frame1[k].SetVisible(layout.shown[U(4 + k)]);
      for (int i = 2; i < 4; ++i) Option1[kOptionsPerOutput * k + 1 + i].SetVisible(!layout.twoInputs);
    }
  }
  RedrawGraph();
}

// Scans the four input options of group k and skips option 0. The result is also a channel index,
// since the inputs are channels 0 to 3, so DrawChannelCurve can use it directly in the totals.
int FrmViewGraph::AddedInput(int k) const {
  for (int i = 0; i < 4; ++i)
    if (Option1[kOptionsPerOutput * k + 1 + i].Value()) return i;
  return -1;
}

void FrmViewGraph::UserRedraw() {
  SetMousePointer(ui::vbArrowHourglass);
  RedrawGraph();
  SetMousePointer(ui::vbDefault);
}

void FrmViewGraph::OptionGraph_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse || Index < 0 || Index > 1) return;
  ViewIndex = static_cast<std::int16_t>(Index);
  OptionGraph[Index].SetForeColor(col::kOn);
  OptionGraph[1 - Index].SetForeColor(col::kOff);
  UserRedraw();
}

void FrmViewGraph::CheckView_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse || Index < 0 || Index >= kCurveChannels) return;
  // An output's options can be changed only while its curve is drawn. Just their enabled state is
  // touched here, so the chosen input is not reset.
  if (Index >= 4) {
    const bool on = CheckView[Index].Value() == 1;
    for (int m = 0; m < kOptionsPerOutput; ++m) Option1[kOptionsPerOutput * (Index - 4) + m].SetEnabled(on);
  }
  UserRedraw();
}

void FrmViewGraph::Option1_Click(int /*Index*/) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  UserRedraw();
}

void FrmViewGraph::RedrawGraph() {
  curves::ClearGraph(Picture1[0]);
  DrawGraphGrid();
  const auto& freqs = app_.shell.GraphFrequencies;
  int last = app_.shell.GraphPointLast;
  // The last point must lie inside the frequency table and not beyond kGraphPointLastMax. An empty
  // table gives -1, at which DrawChannelCurve returns without drawing.
  if (last > static_cast<int>(freqs.size()) - 1) last = static_cast<int>(freqs.size()) - 1;
  if (last > kGraphPointLastMax) last = kGraphPointLastMax;
  for (int ch = 0; ch < kCurveChannels; ++ch) {
    if (CheckView[ch].Value() == 1) DrawChannelCurve(ch, last);
  }
}

void FrmViewGraph::DrawGraphGrid() {
  curves::GridLabels labels;
  for (int j = 0; j < 5; ++j) labels.Freq[U(j)] = LblFreqGraph.Find(j);
  for (int k = 0; k < 7; ++k) {
    labels.LevelLeft[U(k)] = LblAmpGraph.Find(k);
    labels.LevelRight[U(k)] = LblAmpGraph.Find(k + 10);
  }
  curves::DrawGrid(Picture1[0], labels, ViewIndex != 0, curves::ViewGraphLevelLabelTops, app_.curves.Scale);
}

void FrmViewGraph::DrawChannelCurve(int ch, int last) {
  ui::PictureBox& picture = Picture1[0];
  picture.SetDrawWidth(2);
  const auto& freqs = app_.shell.GraphFrequencies;
  const int dev = app_.shell.CurrentDevice;
  if (ch < 0 || ch >= kCurveChannels || last < 0 || U(last) >= freqs.size() || last > kGraphPointLastMax ||
      !ValidDevice(dev))
    return;
  const bool phase = ViewIndex != 0;
  const CurveFamilies& c = app_.curves.Families();
  const auto& totals = phase ? c.TotalPhase : c.TotalMagnitude;
  const auto& crossovers = phase ? c.CrossoverPhase : c.CrossoverMagnitude;
  // Negative for an input channel, which therefore gets no added input, crossover or FIR.
  const int k = ch - 4;
  const int input = k >= 0 ? AddedInput(k) : -1;
  // What an output adds beyond its total (and the input's): both crossover edges in IIR mode, the FIR's
  // magnitude in FIR mode as the editor's graph adds it, an imported FIR's too (a bypass and the phase view
  // add nothing).
  const FirCurveSet* fir = nullptr;
  bool iir = false;
  if (k >= 0) {
    // Mode 0 selects the IIR edges. Any other mode takes the FIR path, which adds nothing in the
    // phase view or when FirCurveCounts says no; y tests the pointer, so a null result adds
    // nothing either.
    if (app_.devices.DeviceSettings[U(dev)].CrossoverMode[U(ch)] == 0) {
      iir = true;
    } else if (!phase && ModGraph::FirCurveCounts(app_, dev, k)) {
      fir = app_.curves.FindFirCurves(dev);
    }
  }
  const GraphScale& s = app_.curves.Scale;
  // Levels in dB and phases both add along a path, so the input's total is simply summed with the
  // output's: -6 dB on the input and +2 dB on the output give -4 dB.
  auto base = [&](int j) { return totals[U(ch)][U(j)] + (input >= 0 ? totals[U(input)][U(j)] : 0.0); };
  // 20 Hz falls at x = 0 because log10(1) is 0, and each decade adds GraphLogScale: 200 Hz lies at
  // 1 times the scale, 2000 Hz at 2 times.
  auto x = [&](int j) { return std::nearbyint(Log10(static_cast<double>(freqs[U(j)]) / 20) * s.GraphLogScale); };
  auto y = [&](int j) {
    if (phase) {
      const double turn = iir ? crossovers[U(2 * k)][U(j)] + crossovers[U(2 * k + 1)][U(j)] : 0.0;
      // The parts are summed first and wrapped afterwards, because parts that are each in range
      // can leave it together: 170 + 40 = 210 lies beyond the grid's +180.
      return std::nearbyint(s.GraphZeroY - s.GraphPhaseScale * curves::WrappedPhase(base(j) + turn));
    }
    // Picture y grows downwards, hence the subtraction. Each part is rounded before the next is
    // taken off, which can differ from rounding the sum once: with the zero at 100, a scale of 10
    // and three parts of 0.04 dB, the steps give 100, 100, 100, while 100 - 1.2 would round to 99.
    double v = std::nearbyint(s.GraphZeroY - s.GraphDbScale * base(j));
    if (iir) {
      // Output k owns crossover curves 2 * k and 2 * k + 1, so k = 1 uses 2 and 3.
      v = std::nearbyint(v - s.GraphDbScale * crossovers[U(2 * k)][U(j)]);
      v = std::nearbyint(v - s.GraphDbScale * crossovers[U(2 * k + 1)][U(j)]);
    } else if (fir != nullptr) {
      v = std::nearbyint(v - s.GraphDbScale * (*fir)[U(k)][U(j)]);
    }
    return v;
  };
  curves::CurvePen pen(picture);
  bool coloured = false;
  for (int p = 0; p <= last; ++p) {
    const float f = freqs[U(p)];
    // The negated test also catches a NaN; a frequency of zero or less has no logarithm to place
    // it by.
    if (!(f > 0)) {
      pen.Lift();  // nothing to join from
      continue;
    }
    if (f < 20) {
      // Left of the picture, at the totals alone, in the pen as it is.
      pen.Lift();
      const double scale = phase ? s.GraphPhaseScale : s.GraphDbScale;
      double level = std::nearbyint(s.GraphZeroY - scale * base(p));
      if (curves::LimitedLevel(picture, level)) picture.Line(0, level, x(p), level);
      // x(p) is negative here. Putting the pen at the full level gives the next point something to
      // join from, so the curve enters across the picture's left edge.
      pen.To(x(p), y(p));
      continue;
    }
    if (!coloured) {
      picture.SetForeColor(kChannelCurveColors[ch]);
      coloured = true;
    }
    pen.To(x(p), y(p));
  }
}

std::string FrmViewGraph::FreqGainText(float& X, float& Y) {
  const ui::PictureBox& picture = Picture1[0];
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  return graph_readout::Text(X, Y, static_cast<float>(picture.Width()), static_cast<float>(picture.Height()), 60, 30,
                             "dB; ", sep);
}

void FrmViewGraph::Picture1_MouseDown(float X, float Y) {
  if (ViewIndex != 0) return;
  graph_readout::Begin(LblFreqGain, Picture1[0], FreqGainText(X, Y));
  CursorActive = true;
}

void FrmViewGraph::Picture1_MouseMove(float X, float Y) {
  if (ViewIndex != 0) return;
  // Moves without a press are ignored: Picture1_MouseDown sets CursorActive and Picture1_MouseUp
  // clears it.
  if (CursorActive) LblFreqGain.SetCaption(FreqGainText(X, Y));
}

void FrmViewGraph::Picture1_MouseUp() {
  if (ViewIndex != 0) return;
  CursorActive = false;
  graph_readout::End(LblFreqGain, Picture1[0]);
}
