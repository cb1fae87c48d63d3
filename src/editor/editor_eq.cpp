// The device editor's handlers of the EQ panel and its band sets: the marker switch, the graph view, the
// channel's EQ bypass, "EQ Flat", the band bypass labels and the type menu; the band markers dragged on
// the graph, the gain knobs, the frequency, gain and Q boxes and the Q up-downs.
//
// Every edit that reaches the device ends with the band sent, copied to the linked channels and its curve
// redrawn (ApplyEqBand). A marker drag sends the band on every move and the release sends nothing more; a
// drag that a message box or dialog ends in the middle of a move sends the band once more, so the device
// holds what the marker shows.

#include <algorithm>
#include <cmath>
#include <string>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "editor/frm_device_editor.h"
#include "engine/editor_lock.h"
#include "engine/engine_eq.h"
#include "engine/linking.h"
#include "ui/format.h"
#include "ui/text.h"

namespace {

constexpr const char* kIncorrectQMessage = "  Incorrect Q value";
constexpr const char* kFlatEqQuestion = "               Are you sure ? ";
constexpr const char* kFlatEqTitle = "EQ Flat";
constexpr double kMarkerTwipsPerDb = 60.0;
constexpr int kTypeMenuY = 760;

std::size_t U(int v) { return static_cast<std::size_t>(v); }

KnobSpec EqGainKnob() {
  KnobSpec spec;
  spec.Max = kEqGainSteps;
  spec.Top = kEqKnobTop;
  spec.Span = kEqKnobSpan;
  spec.ResetValue = 30;  // 0 dB
  spec.Rule = EnterRule::Continuous(-15, 15, SnapEqGain, 30, -2);  // s := 30 - 2 v
  return spec;
}

}  // namespace

int FrmDeviceEditor::EqBandOf(int index) const { return ModEq::BandOfSet(app_.editor.CurrentChannel, index); }

void FrmDeviceEditor::WireEqHandlers() {
  for (int i = 0; i < kEqBandControls; ++i) {
    if (!ImgEQGain.Exists(i) || !TxtEqGain.Exists(i) || !Slider2.Exists(i)) continue;
    eqGainStrips_[U(i)].Bind(ImgEQGain[i], TxtEqGain[i], Slider2[i], WithKnobPictures(EqGainKnob()),
                             KnobEnvironment(), [this, i] { ApplyEqBand(i); });
  }
  Label5.Wire([this](ui::Label& m) {
    m.MouseDown = [this](int i, int b, int s, float x, float y) { Label5_MouseDown(i, b, s, x, y); };
    m.MouseMove = [this](int i, int b, int s, float x, float y) { Label5_MouseMove(i, b, s, x, y); };
    m.MouseUp = [this](int i, int b, int s, float x, float y) { Label5_MouseUp(i, b, s, x, y); };
    m.LostCapture = [this](int i) { Label5_LostCapture(i); };
  });
  TxtEqFreq.Wire([this](ui::TextBox& c) { c.KeyPress = [this](int i, int& key) { TxtEqFreq_KeyPress(i, key); }; });
  TxtEqQ.Wire([this](ui::TextBox& c) { c.KeyPress = [this](int i, int& key) { TxtEqQ_KeyPress(i, key); }; });
  UDEqQ.Wire([this](ui::UpDown& c) { c.Change = [this](int i) { UDEqQ_Change(i); }; });
  LblEQsByp.Wire([this](ui::Label& c) { c.Click = [this](int i) { LblEQsByp_Click(i); }; });
  LblEQType.Wire([this](ui::Label& c) { c.Click = [this](int i) { LblEQType_Click(i); }; });
  CheckEqByp.Wire([this](ui::CheckBox& c) { c.Click = [this](int i) { CheckEqByp_Click(i); }; });
  BtnFlatEQ.Wire([this](ui::Image& c) { c.Click = [this](int i) { BtnFlatEQ_Click(i); }; });
  LblFlatEQ.Wire([this](ui::Label& c) { c.Click = [this](int i) { LblFlatEQ_Click(i); }; });
  OptionGraph.Wire([this](ui::OptionButton& c) { c.Click = [this](int i) { OptionGraph_Click(i); }; });
  LblShowCursor.Click = [this](int) { LblShowCursor_Click(); };
}

void FrmDeviceEditor::ApplyEqBand(int index) {
  const int band = EqBandOf(index);
  if (band < 0) return;
  ModEq(app_).SendEqBand(index);
  ModLinking(app_).CopyEqBandToLinkedChannels(index);
  ModGraph(app_).UpdateBandCurve(static_cast<std::int16_t>(band));
}

// ---- The panel.

void FrmDeviceEditor::LblShowCursor_Click() { ModEq(app_).ToggleBandMarkers(); }

void FrmDeviceEditor::OptionGraph_Click(int Index) {
  if (Index < 0 || Index > 1 || !OptionGraph.Exists(Index) || !OptionGraph.Exists(1 - Index)) return;
  const int ch = app_.editor.CurrentChannel;
  app_.editor.GraphViewMode[U(app_.shell.CurrentDevice)] = static_cast<std::int16_t>(Index);
  OptionGraph[Index].SetForeColor(editor_colors::kOn);
  OptionGraph[1 - Index].SetForeColor(editor_colors::kOff);
  if (ch >= 0 && ch <= 7) ModGraph(app_).UpdateBandCurve(ChannelFirstBand[U(ch)]);
}

void FrmDeviceEditor::SetEditorBusy(bool busy) {
  if (busy) {
    if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(true);
    SetMousePointer(ui::vbArrowHourglass);
  } else {
    SetMousePointer(ui::vbDefault);
    if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(false);
  }
}

void FrmDeviceEditor::CheckEqByp_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  const int ch = app_.editor.CurrentChannel;
  if (ch < 0 || ch > 7 || Index != (ch < 4 ? 0 : 1)) return;
  SetEditorBusy(true);
  ModEq eq(app_);
  eq.SendEqBypass(Index);
  ModLinking(app_).CopyEqBypassToLinkedChannels();
  eq.UpdateEqCurves();
  SetEditorBusy(false);
}

void FrmDeviceEditor::FlatEqClicked(ui::Control& clicked, int side) {
  const int pointer = clicked.MousePointer();
  clicked.SetMousePointer(ui::vbArrowHourglass);
  ui::Label* caption = LblFlatEQ.Find(side);
  if (caption) caption->SetForeColor(editor_colors::kOn);
  SetFlatEQ();
  if (caption) caption->SetForeColor(editor_colors::kOff);
  clicked.SetMousePointer(pointer);
}

void FrmDeviceEditor::BtnFlatEQ_Click(int Index) {
  if (ui::Image* button = BtnFlatEQ.Find(Index)) FlatEqClicked(*button, Index);
}

void FrmDeviceEditor::LblFlatEQ_Click(int Index) {
  if (ui::Label* label = LblFlatEQ.Find(Index)) FlatEqClicked(*label, Index);
}

void FrmDeviceEditor::SetFlatEQ() {
  ui::MessageBoxService* messages = Svc().messages;
  if (!messages ||
      messages->Show(kFlatEqQuestion, kFlatEqTitle, ui::MsgButtons::YesNo, ui::MsgIcon::Question) != ui::MsgResult::Yes)
    return;
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) return;  // locked while the question stood
  SetEditorBusy(true);
  ModEq(app_).FlatEq();
  ModLinking(app_).CopyFlatEqToLinkedChannels();
  if (app_.editor.EditorPage >= 0 && app_.editor.EditorPage < 8) ModGraph(app_).RedrawChannelGraph(app_.editor.EditorPage);
  SetEditorBusy(false);
}

void FrmDeviceEditor::LblEQsByp_Click(int Index) {
  if (EqBandOf(Index) < 0) return;
  ModEq(app_).ToggleEqBandBypass(Index);
  ApplyEqBand(Index);
}

void FrmDeviceEditor::LblEQType_Click(int Index) {
  app_.editor.SelectedEqBand = static_cast<std::int16_t>(std::clamp(Index, -32768, 32767));
  const int band = EqBandOf(Index);
  if (band < 0) return;
  const int type = app_.devices.DeviceSettings[U(app_.shell.CurrentDevice)].BandType[U(band)];
  const float x = Index < kFirstOutputBandControl ? 340.0f + 480.0f * Index
                                                  : 340.0f + 600.0f * (Index - kFirstOutputBandControl);
  if (app_.views.PopupEqTypeMenu) app_.views.PopupEqTypeMenu(*this, type, x, static_cast<float>(kTypeMenuY));
}

// ---- Band markers on the graph.

void FrmDeviceEditor::ShowMarkerReadout(int band) {
  const DeviceSettingsRecord& ds = app_.devices.DeviceSettings[U(app_.shell.CurrentDevice)];
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  LblFreqGain.SetCaption("Freq=" + ui::FormatNumber(ds.BandFreq[U(band)], sep) + "Hz; Gain=" +
                         ui::FormatNumber(ds.BandGain[U(band)], sep) + "dB");
  LblFreqGain.Refresh();
}

void FrmDeviceEditor::Label5_MouseDown(int Index, int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  const int band = EqBandOf(Index);
  if (band < 0 || !ModEditorLock(app_).EditAllowed()) return;
  const int first = Index < kFirstOutputBandControl ? 0 : kFirstOutputBandControl;
  const int last = Index < kFirstOutputBandControl ? kFirstOutputBandControl - 1 : kEqBandControls - 1;
  const std::string normal = Image12.Exists(0) ? Image12[0].Picture() : std::string();
  for (int i = first; i <= last; ++i) {
    if (ui::Image* knob = ImgEQGain.Find(i); knob && !normal.empty()) knob->SetPicture(normal);
  }
  app_.editor.DragActive = kTrue;
  app_.editor.BandMarkerMoved = kFalse;
  LblFreqGain.SetVisible(true);
  ShowMarkerReadout(band);
}

void FrmDeviceEditor::Label5_MouseMove(int Index, int /*Button*/, int /*Shift*/, float X, float Y) {
  if (app_.editor.DragActive == kFalse) return;
  const int band = EqBandOf(Index);
  ui::Label* marker = Label5.Find(Index);
  const GraphScale& sc = app_.curves.Scale;
  // No graph drawn yet: nothing to map the marker onto.
  if (band < 0 || !marker || !(sc.GraphMarkerLogScale > 0)) return;
  DeviceSettingsRecord& ds = app_.devices.DeviceSettings[U(app_.shell.CurrentDevice)];
  const double m = sc.GraphMarkerDbScale;
  app_.editor.BandMarkerMoved = kTrue;

  double left = marker->Left() + static_cast<double>(X) - m;
  double top = marker->Top();
  if (ModEq::TypeHasGain(ds.BandType[U(band)])) top += static_cast<double>(Y) - m;
  if (left < -m) left = -m;
  if (top < -m) top = -m;
  if (left > sc.GraphWidth - m) left = sc.GraphWidth - m;
  if (top > sc.GraphHeight - m) top = sc.GraphHeight - m;
  left = std::nearbyint(left);

  // Gain from the height, within +-15 dB; the marker stays at the height of the gain it shows.
  double g = (sc.GraphMidY - (top - m)) / kMarkerTwipsPerDb - 0.1;
  g = std::clamp(g, -15.0, 15.0);
  top = std::nearbyint(sc.GraphMidY - kMarkerTwipsPerDb * (g + 0.1) + m);
  marker->Move(static_cast<int>(left), static_cast<int>(top));

  // Cut down to 0.1 dB; the tenths are read from whole twips, so a marker placed at a step reads it back.
  const double tenths = std::floor(10.0 * ((sc.GraphMidY - (top - m)) / kMarkerTwipsPerDb - 0.1) + 1e-6);
  const double g1 = std::clamp(tenths, -150.0, 150.0) / 10.0;
  const bool comma = app_.shell.DecimalComma != kFalse;
  if (ui::TextBox* box = TxtEqGain.Find(Index)) {
    box->SetText(NumberText(g1, comma));
    box->Refresh();
  }
  if (ui::Slider* slider = Slider2.Find(Index)) slider->SetValue(static_cast<int>(std::lround(30 - 2 * g1)));

  const double f = std::clamp(std::floor(20.0 * std::pow(10.0, (left + m) / sc.GraphMarkerLogScale) + 1e-6), 20.0,
                              20000.0);
  if (ui::TextBox* box = TxtEqFreq.Find(Index)) {
    box->SetText(NumberText(f, comma));
    box->Refresh();
  }
  ds.BandGain[U(band)] = g1;
  ds.BandFreq[U(band)] = f;
  // The device follows the marker move by move, as it follows a knob; the sender snaps the gain to the
  // knob's step and puts the marker at it, and the readout shows what was sent.
  ApplyEqBand(Index);
  ShowMarkerReadout(band);
  app_.editor.BandMarkerMoved = kFalse;
}

void FrmDeviceEditor::Label5_MouseUp(int Index, int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {
  EndMarkerDrag(Index);
}

// A message box or dialog took the mouse in the middle of a drag: the drag ends as a release would, so the
// device holds what the marker shows.
void FrmDeviceEditor::Label5_LostCapture(int Index) { EndMarkerDrag(Index); }

void FrmDeviceEditor::EndMarkerDrag(int index) {
  app_.editor.DragActive = kFalse;
  if (app_.editor.BandMarkerMoved != kFalse) {
    app_.editor.BandMarkerMoved = kFalse;
    ApplyEqBand(index);
  }
  LblFreqGain.SetVisible(false);
}

// ---- Typed values.

void FrmDeviceEditor::TxtEqFreq_KeyPress(int Index, int& KeyAscii) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == ui::vbKeyBack) return;
  if (KeyAscii != ui::vbKeyReturn) {
    KeyAscii = 0;
    return;
  }
  // Enter: the key itself goes on to the box, which inserts nothing for it.
  ui::TextBox* box = TxtEqFreq.Find(Index);
  if (!box || EqBandOf(Index) < 0) return;
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  std::optional<double> v = ui::ParseNumber(box->Text(), sep);
  if (!v) {
    if (Svc().messages) Svc().messages->Show(kIncorrectValueMessage, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
    return;
  }
  if (*v > 20000) box->SetText("20000");
  v = ui::ParseNumber(box->Text(), sep);
  if (v && *v < 20) box->SetText("20");
  ApplyEqBand(Index);
}

void FrmDeviceEditor::TxtEqQ_KeyPress(int Index, int& KeyAscii) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  const bool comma = app_.shell.DecimalComma != kFalse;
  if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == ui::vbKeyBack) return;
  if (KeyAscii == '.' || KeyAscii == ',') {
    KeyAscii = comma ? ',' : '.';
    return;
  }
  if (KeyAscii != ui::vbKeyReturn) {
    KeyAscii = 0;
    return;
  }
  KeyAscii = 0;
  ui::TextBox* box = TxtEqQ.Find(Index);
  ui::UpDown* upDown = UDEqQ.Find(Index);
  const int band = EqBandOf(Index);
  if (!box || !upDown || band < 0) return;
  const std::optional<double> q = ModEq::TypedQ(box->Text(), comma);
  if (!q) {
    if (Svc().messages) Svc().messages->Show(kIncorrectQMessage, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
    KeyAscii = ' ';
    return;
  }
  const int type = app_.devices.DeviceSettings[U(app_.shell.CurrentDevice)].BandType[U(band)];
  // The up-down's change sends the band when the code moves; a typed Q that comes to the code in use sends
  // nothing, and the box shows the Q of that code again.
  const int code = NearestQIndex(*q, static_cast<std::int16_t>(ModEq::QKindOf(type)));
  if (code == upDown->Value()) {
    ModEq(app_).ShowEqQ(Index);
    return;
  }
  upDown->SetValue(code);
}

void FrmDeviceEditor::UDEqQ_Change(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ApplyEqBand(Index);
}
