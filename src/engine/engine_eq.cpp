// EQ bands, EQ bypass, flat EQ, band bypass and band markers: store, show, send.

#include "engine/engine_eq.h"

#include <algorithm>
#include <cmath>

#include "common/app.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "ui/format.h"
#include "ui/text.h"

namespace {

// Red is the low byte, green the next and blue the third, so 255 alone is pure red.
constexpr int kOrange = 255 + 128 * 256;
constexpr int kSilver = 192 + 192 * 256 + 192 * 65536;
constexpr int kRed = 255;

bool IsChannel(int ch) { return ch >= 0 && ch <= 7; }
// Inputs have 13 bands and outputs 4. A channel is judged only by being below 4 or not, so callers
// check it with IsChannel first.
int BandCount(int ch) { return ch < 4 ? 13 : 4; }
int FirstControl(int ch) { return ch < 4 ? 0 : kFirstOutputBandControl; }

bool GainEnabled(int type) { return ModEq::TypeHasGain(type); }
bool QEnabled(int type) { return ModEq::TypeHasQ(type); }
double QValue(int q, int type) { return ModEq::QValueOf(q, type); }

// Takes the result of Find directly: a control that does not exist is skipped.
template <typename T>
void Enable(T* c, bool on) {
  if (c) c->SetEnabled(on);
}

}  // namespace

// Turns a control index into the band's number across the whole device, which indexes the
// DeviceSettings band arrays. One control array serves both sides, so on channel 1 control 3 is
// band ChannelFirstBand[1] + 3, while a control of the output set gives -1 there. Callers use the
// -1 as their test for a wrong channel or index.
int ModEq::BandOfSet(int channel, int index) {
  if (!IsChannel(channel) || index < FirstControl(channel) || index >= FirstControl(channel) + BandCount(channel))
    return -1;
  return ChannelFirstBand[static_cast<std::size_t>(channel)] + index - FirstControl(channel);
}

// Picks one of three Q scales: type 0 has its own, types 1 to 12 share one and the rest share
// another. An out-of-range type counts as the nearest end of the list.
int ModEq::QKindOf(int type) {
  type = std::clamp(type, 0, kEqTypeCount - 1);
  return type == 0 ? 0 : (type <= 12 ? 1 : 2);
}

bool ModEq::TypeHasQ(int type) {
  // One entry per type code. Up to type 12 every third type has a Q (0, 3, 6, 9, 12), then 13, 14
  // and 16.
  static constexpr bool kQ[kEqTypeCount] = {true,  false, false, true,  false, false, true,  false, false,
                                            true,  false, false, true,  true,  true,  false, true};
  return kQ[static_cast<std::size_t>(std::clamp(type, 0, kEqTypeCount - 1))];
}

// The same Q position means different values by type: position 10 is 0.1 + 0.05 * 10 = 0.6 for
// types 1 to 12 and 14 from type 13 up, while type 0 looks it up in a table. The clamp keeps that
// lookup within positions 0 to 100.
double ModEq::QValueOf(int q, int type) {
  q = std::clamp(q, 0, 100);
  switch (QKindOf(type)) {
    case 0: return EqQValues[static_cast<std::size_t>(q)];
    case 1: return 0.1 + 0.05 * q;
    default: return q + 4;
  }
}

std::optional<double> ModEq::TypedQ(const std::string& text, bool decimalComma) {
  std::string t = ui::Trim(text);
  if (decimalComma) {
    std::replace(t.begin(), t.end(), '.', ',');
  } else if (t.size() > 4) {
    // Only a point locale cuts the text to four characters, so "0.707" is read as 0.70; a comma
    // locale reads the full text.
    t.resize(4);
  }
  return ui::ParseNumber(t, decimalComma ? ',' : '.');
}

bool ModEq::TypeHasGain(int type) {
  type = std::clamp(type, 0, kEqTypeCount - 1);
  return type <= 6 || type == 13;
}

// Takes one band from its controls, brings every value into range, and writes it back to the
// controls, the device settings used for the curve and the program block before sending it. The
// type and the bypass flag come from the device settings instead, so a caller changes them there
// first. CurrentDevice must be a valid index.
void ModEq::SendEqBand(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || BandOfSet(ch, index) < 0) return;
  const int b = index - FirstControl(ch);
  const int k = ChannelFirstBand[static_cast<std::size_t>(ch)] + b;
  const int side = ch < 4 ? ch : ch - 4;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  DeviceSettingsRecord& ds = app_.devices.DeviceSettings[dev];
  const bool input = ch < 4;
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';

  ui::TextBox* freqBox = ed->TxtEqFreq.Find(index);
  ui::Slider* slider = ed->Slider2.Find(index);
  ui::UpDown* upDown = ed->UDEqQ.Find(index);
  // Tested before the first write, so a missing control leaves both records untouched.
  if (!freqBox || !slider || !upDown) return;

  // A stored type or Q code from a loaded program may lie outside its table.
  const int type = std::clamp<int>(ds.BandType[static_cast<std::size_t>(k)], 0, kEqTypeCount - 1);
  ds.BandType[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(type);  // the curve shows what is sent
  const int q = std::clamp(upDown->Value(), 0, 100);
  const int s = std::clamp(slider->Value(), 0, kEqGainSteps);
  const bool bypassed = ds.BandBypass[static_cast<std::size_t>(k)] != 0;

  // These return references into the block, so the same pair reads the old frequency as a fallback
  // and later takes the new one.
  auto freqHi = [&]() -> std::uint8_t& { return input ? pb.InputBandFreqHi(side, b) : pb.OutputBandFreqHi(side, b); };
  auto freqLo = [&]() -> std::uint8_t& { return input ? pb.InputBandFreqLo(side, b) : pb.OutputBandFreqLo(side, b); };

  std::optional<double> f = ui::ParseNumber(freqBox->Text(), sep);
  // Text that is not a number brings back the stored frequency: bytes 3 and 232 give 3 * 256 + 232
  // = 1000 Hz.
  if (!f) f = freqHi() * 256.0 + freqLo();
  // The limits also cover a stored frequency of 0, which becomes 20 Hz. They keep the logarithm
  // for the marker at 0 or above and let the whole hertz fit two bytes. Fractions are dropped, so
  // 1000.7 becomes 1000.
  double hz = std::clamp(*f, 20.0, 20000.0);
  hz = std::floor(hz);

  const std::string qText = ui::FormatNumber(QValue(q, type), sep);
  ShowEqQ(index);
  if (ui::Label* lbl = ed->LblEQType.Find(index)) lbl->SetCaption(std::string(EqTypeShortNames[static_cast<std::size_t>(type)]));
  // The slider runs downwards, so its top gives the highest gain. With code = kEqGainSteps - s,
  // each code is half a dB from -15 up: code 30 is 0 dB and code 37 is 3.5 dB.
  const double gain = (kEqGainSteps - s) / 2.0 - 15;
  if (ui::TextBox* box = ed->TxtEqGain.Find(index)) {
    box->SetText(ui::FormatNumber(gain, sep));
    box->Refresh();
  }
  freqBox->SetText(ui::FormatNumber(hz, sep));
  freqBox->Refresh();

  ds.BandFreq[static_cast<std::size_t>(k)] = hz;
  // A bypassed band counts as 0 dB in the settings, but its real gain code still goes into the
  // program block and the command, so the gain is not lost when the bypass ends.
  ds.BandGain[static_cast<std::size_t>(k)] = bypassed ? 0.0 : gain;
  // Parsed back from the formatted text, so the settings hold the Q as it is displayed; the
  // computed value stands in if that text cannot be read.
  ds.BandQ[static_cast<std::size_t>(k)] = ui::ParseNumber(qText, sep).value_or(QValue(q, type));

  const GraphScale& sc = app_.curves.Scale;
  if (ui::Label* marker = ed->Label5.Find(index)) {
    // Each dB moves the marker 60 units up. The true gain is used, so the marker of a bypassed
    // band stays at its set height. Sideways, each factor of ten in frequency adds one
    // GraphMarkerLogScale: none at 20 Hz, one at 200 Hz, three at 20000 Hz.
    const double top = sc.GraphMidY - 60.0 * (gain + 0.1) + sc.GraphMarkerDbScale;
    const double left = sc.GraphMarkerLogScale * std::log10(hz / 20.0) - sc.GraphMarkerDbScale;
    marker->Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), marker->Width(),
                 marker->Height());
  }
  if (ui::Image* knob = ed->ImgEQGain.Find(index)) knob->SetTop(kEqKnobTop + kEqKnobSpan * s / kEqGainSteps);

  const int first = ChannelFirstBand[static_cast<std::size_t>(ch)];
  // Rebuilt from the flags of all the channel's bands, not just this one. An input's 13 bits need
  // two bytes: band index 9 is bit 9, which is value 2 in the second byte.
  int mask = 0;
  for (int i = 0; i < BandCount(ch); ++i)
    if (ds.BandBypass[static_cast<std::size_t>(first + i)] != 0) mask |= 1 << i;
  const auto code = static_cast<std::uint8_t>(kEqGainSteps - s);
  const auto hzWhole = static_cast<int>(hz);
  if (input) {
    pb.InputBandBypass(side, 0) = static_cast<std::uint8_t>(mask & 0xFF);
    pb.InputBandBypass(side, 1) = static_cast<std::uint8_t>(mask >> 8);
    pb.InputBandType(side, b) = static_cast<std::uint8_t>(type);
    pb.InputBandQ(side, b) = static_cast<std::uint8_t>(q);
    pb.InputBandGain(side, b) = code;
  } else {
    pb.OutputBandBypass[static_cast<std::size_t>(side)] = static_cast<std::uint8_t>(mask);
    pb.OutputBandType(side, b) = static_cast<std::uint8_t>(type);
    pb.OutputBandQ(side, b) = static_cast<std::uint8_t>(q);
    pb.OutputBandGain(side, b) = code;
  }
  freqHi() = static_cast<std::uint8_t>(hzWhole >> 8);
  freqLo() = static_cast<std::uint8_t>(hzWhole & 0xFF);

  // The bypass label is left out of the enabling below. The frequency depends on the bypass alone,
  // while the gain and Q controls also need a type that uses them.
  if (ui::Label* lbl = ed->LblEQsByp.Find(index)) lbl->SetForeColor(bypassed ? kOrange : kSilver);
  const bool on = !bypassed;
  Enable(ed->LblEQType.Find(index), on);
  Enable(ed->Label5.Find(index), on);
  Enable(ed->TxtEqGain.Find(index), on && GainEnabled(type));
  Enable(slider, on && GainEnabled(type));
  Enable(ed->ImgEQGain.Find(index), on && GainEnabled(type));
  Enable(freqBox, on);
  Enable(ed->TxtEqQ.Find(index), on && QEnabled(type));
  Enable(upDown, on && QEnabled(type));

  // The command itself tells the side, so the channel is sent as its number within that side. Both
  // frequency bytes are read back from the block just written.
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, input ? CmdSetInputEqBand : CmdSetOutputEqBand,
                            static_cast<std::uint8_t>(side), static_cast<std::uint8_t>(b),
                            static_cast<std::uint8_t>(bypassed ? 1 : 0), static_cast<std::uint8_t>(type),
                            freqHi(), freqLo(), static_cast<std::uint8_t>(q), code);
}

// Changes only the box, no record, so the text can follow the up-down or a new type without a
// send. The type comes from the device settings and must be stored there before the call.
void ModEq::ShowEqQ(int index) {
  EditorControls* ed = app_.views.Editor;
  const int k = BandOfSet(app_.editor.CurrentChannel, index);
  if (!ed || k < 0) return;
  ui::UpDown* upDown = ed->UDEqQ.Find(index);
  ui::TextBox* box = ed->TxtEqQ.Find(index);
  if (!upDown || !box) return;
  const int type = std::clamp<int>(
      app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)].BandType[static_cast<std::size_t>(k)],
      0, kEqTypeCount - 1);
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';
  box->SetText(ui::FormatNumber(QValue(std::clamp(upDown->Value(), 0, 100), type), sep));
  box->Refresh();
}

std::int16_t ModEq::SendEqBypass(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return -1;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  // Box 0 belongs to the inputs and box 1 to the outputs; the last test turns away the box of the
  // side that is not being edited. Each early return gives -1, otherwise the result is that of
  // SendCommand.
  if (!ed || !IsChannel(ch) || index < 0 || index > 1 || (index == 0) != (ch < 4)) return -1;
  ui::CheckBox* box = ed->CheckEqByp.Find(index);
  if (!box) return -1;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  DeviceSettingsRecord& ds = app_.devices.DeviceSettings[dev];
  const std::int16_t flag = box->Value() == 1 ? 1 : 0;
  // Stored before ShowEqBypassState runs, since that reads the flag from here and not from the
  // check box.
  ds.ChannelEqBypass[static_cast<std::size_t>(ch)] = flag;
  const int side = index == 0 ? ch : ch - 4;
  std::uint8_t& bits = index == 0 ? pb.InputEqBypass : pb.OutputEqBypass;
  // Clearing first and then setting on demand leaves the side's other channels alone: channel 6
  // touches only the bit of output 2.
  bits = static_cast<std::uint8_t>(bits & ~BitMasks[static_cast<std::size_t>(side)]);
  if (flag != 0) bits = static_cast<std::uint8_t>(bits | BitMasks[static_cast<std::size_t>(side)]);
  ShowEqBypassState();
  return ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetEqBypass, static_cast<std::uint8_t>(side),
                                   static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(flag));
}

void ModEq::ShowEqBypassState() {
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsChannel(ch)) return;
  const int i = ch < 4 ? 0 : 1;
  const bool active = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]
                          .ChannelEqBypass[static_cast<std::size_t>(ch)] != 1;
  Enable(ed->FrameEq.Find(i), active);
  Enable(ed->LblFlatEQ.Find(i), active);
  Enable(ed->BtnFlatEQ.Find(i), active);
  // The markers depend on the channel's bypass as well as on their own switch, so they are worked
  // out again here.
  ApplyBandMarkerVisibility();
  if (ui::CheckBox* box = ed->CheckEqByp.Find(i)) box->SetForeColor(active ? kSilver : kOrange);
}

void ModEq::UpdateEqCurves() {
  const int ch = app_.editor.CurrentChannel;
  if (!IsChannel(ch)) return;
  const auto first = ChannelFirstBand[static_cast<std::size_t>(ch)];
  ModGraph graph(app_);
  // With the channel's EQ bypassed the band curves are not recomputed, but the one UpdateBandCurve
  // call below still runs.
  if (app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]
          .ChannelEqBypass[static_cast<std::size_t>(ch)] == 0) {
    for (int b = 0; b < BandCount(ch); ++b) graph.ComputeBandCurve(static_cast<std::int16_t>(first + b));
  }
  graph.UpdateBandCurve(first);
}

void ModEq::FlatEq() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsChannel(ch)) return;
  const auto first = ChannelFirstBand[static_cast<std::size_t>(ch)];
  ModGraph graph(app_);
  for (int b = 0; b < BandCount(ch); ++b) {
    const int index = FirstControl(ch) + b;
    // Only the gain moves; type, frequency, Q and bypass keep their values. Position 30 is 0 dB
    // when the slider has 60 steps: (60 - 30) / 2 - 15.
    if (ui::Slider* s = ed->Slider2.Find(index)) s->SetValue(30);
    // Has to precede the curve update, because it is what puts the new gain into the settings. It
    // also sends one command per band, so 13 for an input and 4 for an output.
    SendEqBand(index);
    graph.UpdateBandCurve(static_cast<std::int16_t>(first + b));
  }
}

void ModEq::ToggleEqBandBypass(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int k = BandOfSet(app_.editor.CurrentChannel, index);
  if (k < 0) return;
  auto& flag = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]
                   .BandBypass[static_cast<std::size_t>(k)];
  // Only the settings flag and the label's back colour change here. The mask in the program block,
  // the enabling of the controls and the device follow when SendEqBand runs for the same index.
  flag = flag != 0 ? 0 : 1;
  ShowEqBandBypass(index);
}

void ModEq::ShowEqBandBypass(int index) {
  EditorControls* ed = app_.views.Editor;
  const int k = BandOfSet(app_.editor.CurrentChannel, index);
  if (!ed || k < 0) return;
  if (ui::Label* lbl = ed->LblEQsByp.Find(index)) {
    const bool bypassed = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]
                              .BandBypass[static_cast<std::size_t>(k)] != 0;
    lbl->SetBackColor(bypassed ? kRed : kSilver);
    lbl->Refresh();
  }
}

// Needs no edit lock: the flag is a matter of display, and neither the program block nor the
// device is touched.
void ModEq::ToggleBandMarkers() {
  const int ch = app_.editor.CurrentChannel;
  if (!IsChannel(ch)) return;
  auto& flag = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]
                   .ShowBandMarkers[static_cast<std::size_t>(ch)];
  flag = flag != 0 ? 0 : 1;
  ShowBandMarkerState();
}

void ModEq::ShowBandMarkerState() {
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsChannel(ch)) return;
  const bool on = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)]
                      .ShowBandMarkers[static_cast<std::size_t>(ch)] != 0;
  ed->LblShowCursor.SetForeColor(on ? kOrange : kSilver);
  ApplyBandMarkerVisibility();
}

void ModEq::ApplyBandMarkerVisibility() {
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (!ed || !IsChannel(ch)) return;
  const DeviceSettingsRecord& ds = app_.devices.DeviceSettings[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // Two conditions must hold: the channel's markers are switched on and its EQ is not bypassed.
  const bool shown = ds.ShowBandMarkers[static_cast<std::size_t>(ch)] != 0 &&
                     ds.ChannelEqBypass[static_cast<std::size_t>(ch)] != 1;
  const int firstShown = FirstControl(ch);
  const int lastShown = firstShown + BandCount(ch) - 1;
  for (int i = 0; i < kEqBandControls; ++i) {
    // The loop hides the markers of the other side whatever the flags say, since both sides share
    // the one control array.
    if (i >= firstShown && i <= lastShown) continue;
    if (ui::Label* m = ed->Label5.Find(i)) m->SetVisible(false);
  }
  // Runs backwards because ZOrder(0) brings a marker to the front: the last one raised is the
  // first band, so lower bands lie on top where markers overlap.
  for (int i = lastShown; i >= firstShown; --i) {
    ui::Label* m = ed->Label5.Find(i);
    if (!m) continue;
    m->SetVisible(shown);
    if (shown) m->ZOrder(0);
  }
}
