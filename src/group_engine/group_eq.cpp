/*
 * Edits the equaliser of the group editor's selected channel and carries band and bypass edits to
 * the group's member devices. A band edit runs in a fixed order: its controls are read, put in
 * range and stored in the group's parameter set, the graph is redrawn, the band is copied to the
 * linked channels, and each member is then sent the channel and its links. The copy and the
 * senders are given indexes, not values, so the parameter set must be up to date before they run.
 * Controls are numbered across inputs and outputs together, records by band within a channel.
 */
#include "group_engine/group_eq.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/group_records.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "controls/group_controls.h"
#include "engine/engine_eq.h"
#include "group_engine/group_graph.h"
#include "group_engine/group_senders.h"
#include "link/strict_failures.h"
#include "ui/format.h"

namespace {

// The colours hold red in the lowest byte, so 0x80FF is red 255, green 128, blue 0.
constexpr int kOrange = 0x80FF;
constexpr int kSilver = 0xC0C0C0;
constexpr int kRed = 0xFF;
constexpr int kMinHz = 20;
constexpr int kMaxHz = 20000;

// The six band fields of a side, in the order a band is copied.
struct BandFields {
  // Each number is a base that GroupParams::Band takes together with the channel's index on its
  // side and the band, so one piece of code serves inputs and outputs.
  int bypass, type, freqHi, freqLo, q, gain;
};
constexpr BandFields kInputBand = {GroupParams::kInputBandBypass, GroupParams::kInputBandType,
                                   GroupParams::kInputBandFreqHi, GroupParams::kInputBandFreqLo,
                                   GroupParams::kInputBandQ,      GroupParams::kInputBandGain};
constexpr BandFields kOutputBand = {GroupParams::kOutputBandBypass, GroupParams::kOutputBandType,
                                    GroupParams::kOutputBandFreqHi, GroupParams::kOutputBandFreqLo,
                                    GroupParams::kOutputBandQ,      GroupParams::kOutputBandGain};

// Neither this nor SideIndex checks its range: a channel above 7 would pass as an output, so
// callers test the channel or go through BandOfSet first.
const BandFields& FieldsOf(int ch) { return ch < 4 ? kInputBand : kOutputBand; }
// Channel 6 is output 2; channels 0..3 are their own index.
int SideIndex(int ch) { return ch < 4 ? ch : ch - 4; }

// A control the window does not have (a null from Find) is passed over, so callers need not test
// each one.
template <typename T>
void Enable(T* c, bool on) {
  if (c) c->SetEnabled(on);
}

}  // namespace

// Turns a control index into the band within channel ch, or -1 when ch is not 0..7 or the control
// belongs to the other side. For an output, control kFirstOutputBandControl + 2 gives band 2. The
// other methods use a negative result as their one test of both channel and control, before they
// index ChannelFirstBand or the record.
int ModGroupEq::BandOfSet(int ch, int b) {
  if (ch < 0 || ch > 7) return -1;
  if (ch < 4) return b >= 0 && b < kFirstOutputBandControl ? b : -1;
  return b >= kFirstOutputBandControl && b < kEqBandControls ? b - kFirstOutputBandControl : -1;
}

// Clamped, so Params always indexes an existing group. Channel below returns the stored value
// untouched, and its callers have to check it.
int ModGroupEq::Group() const { return std::clamp<int>(app_.groupEditor.GroupEditorGroup, 0, kGroupCount - 1); }
int ModGroupEq::Channel() const { return app_.groupEditor.GroupEditorChannel; }
GroupParams& ModGroupEq::Params() { return app_.groups.Groups[static_cast<std::size_t>(Group())].Params; }

bool ModGroupEq::EditAllowed() const { return GroupEditorEditable(app_); }

// Works in both directions: frequency, Q and gain are taken from the controls and stored, while
// type and bypass are taken from the parameter set and shown. The controls must therefore already
// hold the band's values when this is called; stale controls would overwrite the stored band.
void ModGroupEq::GroupShowEqBand(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (!ed || k < 0 || !EditAllowed()) return;
  ui::TextBox* freqBox = ed->TxtEqFreq.Find(b);
  ui::UpDown* upDown = ed->UDEqQ.Find(b);
  ui::Slider* slider = ed->Slider2.Find(b);
  // These three controls are the source of what gets stored, so without any one of them nothing is
  // shown or written. The other controls are optional.
  if (!freqBox || !upDown || !slider) return;
  GroupParams& p = Params();
  const BandFields& f = FieldsOf(ch);
  const int c = SideIndex(ch);
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';

  // 1. An unreadable frequency box takes the stored frequency (from its two bytes, in 32 bits).
  std::optional<double> hz = ui::ParseNumber(freqBox->Text(), sep);
  if (!hz) {
    const int stored = static_cast<int>(p.Band(f.freqHi, c, k)) * 256 + p.Band(f.freqLo, c, k);
    hz = stored;
    freqBox->SetText(ui::FormatNumber(stored, sep));
  }
  const int type = p.Band(f.type, c, k);
  const bool bypassed = p.Band(f.bypass, c, k) != 0;
  // 2. The frequency range.
  if (*hz > kMaxHz) {
    hz = kMaxHz;
    freqBox->SetText(ui::FormatNumber(kMaxHz, sep));
  } else if (*hz < kMinHz) {
    // This also catches a stored frequency taken over in step 1: a stored 0 becomes 20.
    hz = kMinHz;
    freqBox->SetText(ui::FormatNumber(kMinHz, sep));
  }
  // 3. The Q text by type; 4. the type's short name (a stored type beyond the table reads as the last).
  const int q = std::clamp(upDown->Value(), 0, 100);
  if (ui::TextBox* qBox = ed->TxtEqQ.Find(b)) {
    qBox->SetText(ui::FormatNumber(ModEq::QValueOf(q, type), sep));
    qBox->Refresh();
  }
  if (ui::Label* lbl = ed->LblEQType.Find(b)) {
    lbl->SetCaption(std::string(EqTypeShortNames[static_cast<std::size_t>(std::clamp(type, 0, kEqTypeCount - 1))]));
  }
  // 5. The gain text from the slider.
  const int s = std::clamp(slider->Value(), 0, kEqGainSteps);
  // The slider runs downwards in half-dB steps: with 60 steps, position 0 is 15 dB, 30 is 0 dB and
  // 60 is -15 dB. GroupMarkerMove sets the slider by 30 - 2 x gain, which is the inverse of this
  // only with 60 steps.
  const double gain = (kEqGainSteps - s) / 2.0 - 15;
  if (ui::TextBox* gainBox = ed->TxtEqGain.Find(b)) {
    gainBox->SetText(ui::FormatNumber(gain, sep));
    gainBox->Refresh();
  }
  // 6. The frequency box holds a whole number.
  const double whole = std::floor(*hz);
  // The fraction is cut, not rounded: 1000.7 becomes 1000. The box, the marker and the stored
  // bytes all use this same number.
  freqBox->SetText(ui::FormatNumber(whole, sep));
  freqBox->Refresh();
  // 7. Marker and knob (the marker's fixed 60 twips per dB, as its drag uses).
  const GraphScale& sc = app_.curves.Scale;
  if (ui::Label* marker = ed->Label5.Find(b)) {
    // The 0.1 dB shift is taken off again in GroupMarkerMove when it turns a height back into a
    // gain, so the two formulas have to change together.
    const double top = sc.GraphMidY - (gain + 0.1) * 60 + sc.GraphMarkerDbScale;
    // Logarithmic axis: 20 Hz gives a logarithm of 0, 200 Hz lies one GraphMarkerLogScale further
    // right and 2000 Hz two.
    const double left = std::log10(whole / 20.0) * sc.GraphMarkerLogScale - sc.GraphMarkerDbScale;
    marker->Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), marker->Width(),
                 marker->Height());
  }
  // The multiplication has to come before the division: both s and the step count are integers,
  // and s / kEqGainSteps alone would be 0 for every position short of the last.
  if (ui::Image* knob = ed->ImgEQGain.Find(b)) knob->SetTop(kEqKnobTop + kEqKnobSpan * s / kEqGainSteps);
  // 8. Frequency, Q and gain into the parameter set (type and bypass stay as stored).
  const auto hzWhole = static_cast<std::uint32_t>(whole);
  // High byte first: 1000 Hz is stored as 3 and 232 (3 x 256 + 232). The upper limit of 20000
  // keeps the value within two bytes.
  p.Band(f.freqHi, c, k) = static_cast<std::uint8_t>((hzWhole >> 8) & 0xFF);
  p.Band(f.freqLo, c, k) = static_cast<std::uint8_t>(hzWhole & 0xFF);
  p.Band(f.q, c, k) = static_cast<std::uint8_t>(q);
  // The stored gain counts the opposite way to the slider: 0 is the lowest gain and kEqGainSteps
  // the highest.
  p.Band(f.gain, c, k) = static_cast<std::uint8_t>(kEqGainSteps - s);
  // 9. Enabled states by bypass and type.
  ui::Label* bypassLabel = ed->LblEQsByp.Find(b);
  // A bypassed band has its editing controls disabled whatever its type. The bypass label itself
  // is only recoloured, so this leaves it usable for switching the band on again.
  if (bypassed) {
    if (bypassLabel) bypassLabel->SetForeColor(kOrange);
    Enable(ed->LblEQType.Find(b), false);
    Enable(ed->TxtEqGain.Find(b), false);
    Enable(ed->Label5.Find(b), false);
    Enable(slider, false);
    Enable(ed->ImgEQGain.Find(b), false);
    Enable(freqBox, false);
    Enable(ed->TxtEqQ.Find(b), false);
    Enable(upDown, false);
    return;
  }
  if (bypassLabel) bypassLabel->SetForeColor(kSilver);
  Enable(ed->LblEQType.Find(b), true);
  Enable(ed->Label5.Find(b), true);
  if (type < 0 || type >= kEqTypeCount) return;  // a type no editor writes leaves the states as they are
  const bool gainOn = ModEq::TypeHasGain(type);
  const bool qOn = ModEq::TypeHasQ(type);
  // Gain and Q controls come back only where the type has that parameter; the frequency box comes
  // back for each type in the table.
  Enable(ed->TxtEqGain.Find(b), gainOn);
  Enable(slider, gainOn);
  Enable(ed->ImgEQGain.Find(b), gainOn);
  Enable(freqBox, true);
  Enable(ed->TxtEqQ.Find(b), qOn);
  Enable(upDown, qOn);
}

// The band is shown first because that step stores the values the graph is then drawn for. The
// graph counts bands across all channels, hence the channel's first band plus k.
void ModGroupEq::GroupShowEqBandAndRedraw(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (!app_.views.GroupEditor || k < 0 || !EditAllowed()) return;
  GroupShowEqBand(b);
  ModGroupGraph(app_).Grafica_filtro_Grp(ChannelFirstBand[static_cast<std::size_t>(ch)] + k);
}

// Copies from the parameter set, not from the controls, so GroupShowEqBand must have stored the
// edit first. The field bases of ch are used for the targets too, which holds only while link
// targets lie on the same side as ch.
void ModGroupEq::GroupCopyEqBandToLinkedChannels(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0 || !EditAllowed()) return;
  GroupParams& p = Params();
  const BandFields& f = FieldsOf(ch);
  const int c = SideIndex(ch);
  ModGroupGraph graph(app_);
  for (const int t : GroupLinkTargets(p, ch)) {
    const int tc = SideIndex(t);
    // For channel 4 linked to 6, band k of output 0 is written over band k of output 2, all six
    // fields, type and bypass included.
    for (const int base : {f.bypass, f.type, f.freqHi, f.freqLo, f.q, f.gain}) p.Band(base, tc, k) = p.Band(base, c, k);
    graph.CalcfiltriGrp(ChannelFirstBand[static_cast<std::size_t>(t)] + k);
  }
}

// Goes member by member: each device gets the edited channel's band and then the linked channels'
// before the next device is started. The failure report is declared ahead of the loop so that it
// lives through all the sends.
void ModGroupEq::GroupApplyEqBand(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0 || !EditAllowed()) return;
  const int g = Group();
  StrictFailureReport failures(app_);
  ModGroupSenders senders(app_);
  senders.ForEachMember(g, [&](int dev) {
    senders.SendGroupEqBandToDevice(g, dev, ch, k);
    GroupSendEqBandToLinkedChannels(b, dev);
  });
}

// Sends each target's own stored band to one device, so the copy to the linked channels must
// already have been made. It opens no failure report itself; GroupApplyEqBand holds one around it.
void ModGroupEq::GroupSendEqBandToLinkedChannels(int b, int dev) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0 || !EditAllowed()) return;
  const int g = Group();
  ModGroupSenders senders(app_);
  for (const int t : GroupLinkTargets(Params(), ch)) senders.SendGroupEqBandToDevice(g, dev, t, k);
}

// The order matters: showing stores the controls' values, copying takes them from the store to the
// linked channels, and applying sends both. Sending before the copy would give the members the
// linked channels' old bands.
void ModGroupEq::GroupBandEdited(int b) {
  if (!EditAllowed()) return;
  GroupShowEqBandAndRedraw(b);
  GroupCopyEqBandToLinkedChannels(b);
  GroupApplyEqBand(b);
}

// A slider already at the value ends the call with nothing stored or sent, so callers that need
// the band stored or sent regardless do that themselves afterwards. While RefreshInProgress is
// set, the slider moves but the band is not applied.
void ModGroupEq::GroupSetBandSlider(int b, int value) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  ui::Slider* slider = ed ? ed->Slider2.Find(b) : nullptr;
  if (!slider || slider->Value() == value || !EditAllowed()) return;
  slider->SetValue(value);
  if (app_.editor.RefreshInProgress == kFalse) GroupBandEdited(b);
}

// Returns a reference into the parameter set: assigning to the result changes the stored flag. The
// channel must be 0..7.
std::uint8_t& ModGroupEq::EqBypass(int ch) {
  return ch < 4 ? Params().Channel(GroupParams::kInputEqBypass, ch)
                : Params().Channel(GroupParams::kOutputEqBypass, ch - 4);
}

// The last argument is the band within the channel, not the control index; pass it through
// BandOfSet first.
std::uint8_t& ModGroupEq::BandField(int base, int ch, int k) { return Params().Band(base, SideIndex(ch), k); }

// Replaces only text that does not read as a number. A readable number stays as typed, even out of
// range, because the caller deals with the limits.
void ModGroupEq::RefillFrequencyBox(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  ui::TextBox* box = ed && k >= 0 ? ed->TxtEqFreq.Find(b) : nullptr;
  if (!box) return;
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';
  if (ui::ParseNumber(box->Text(), sep)) return;
  const BandFields& f = FieldsOf(ch);
  box->SetText(ui::FormatNumber(static_cast<int>(BandField(f.freqHi, ch, k)) * 256 + BandField(f.freqLo, ch, k), sep));
}

// ---- Markers and view ---------------------------------------------------------------------------------

void ModGroupEq::GroupToggleBandMarkers() {
  const int ch = Channel();
  if (ch < 0 || ch > 7) return;
  // The flag is kept per channel, so switching channels does not lose each one's choice. No edit
  // permission is asked, since only the view changes.
  std::int16_t& shown = app_.groupEditor.GroupMarkersShown[static_cast<std::size_t>(ch)];
  shown = shown == 0 ? 1 : 0;
  GroupShowBandMarkerState();
}

void ModGroupEq::GroupShowBandMarkerState() {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  if (!ed || ch < 0 || ch > 7) return;
  ed->LblShowCursor.SetForeColor(app_.groupEditor.GroupMarkersShown[static_cast<std::size_t>(ch)] != 0 ? kOrange
                                                                                                       : kSilver);
  GroupUpdateBandMarkers();
}

void ModGroupEq::GroupUpdateBandMarkers() { ModGroupGraph(app_).GroupUpdateBandMarkers(); }

// The mode is stored before the redraw and even without a window. With two views, 1 - view is the
// button to dim: choosing 1 lights 1 and dims 0.
void ModGroupEq::GroupSelectGraphView(int view) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  if (view != 0 && view != 1) return;
  app_.groupEditor.GroupGraphViewMode = static_cast<std::int16_t>(view);
  if (ed) {
    if (ui::OptionButton* o = ed->OptionGraph.Find(view)) o->SetForeColor(kOrange);
    if (ui::OptionButton* o = ed->OptionGraph.Find(1 - view)) o->SetForeColor(kSilver);
  }
  if (ch >= 0 && ch <= 7) ModGroupGraph(app_).Grafica_filtro_Grp(ChannelFirstBand[static_cast<std::size_t>(ch)]);
}

// ---- Channel EQ bypass --------------------------------------------------------------------------------

void ModGroupEq::GroupEnableEqControls() {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  if (!ed || ch < 0 || ch > 7) return;
  const int s = ch < 4 ? 0 : 1;
  // Only the value 1 counts as bypass here, whereas a band's own bypass flag counts with any
  // non-zero value.
  const bool bypassed = EqBypass(ch) == 1;
  const bool unlocked = app_.shell.PcConfig.LockAllActive != kTrue;
  // Sets a control's state only when it differs, so repeated calls leave unchanged controls alone.
  auto set = [](ui::Control* c, bool on) {
    if (c && c->Enabled() != on) c->SetEnabled(on);
  };
  // The side's switch frame (its "Bypass" box and "EQ Flat") follows the lock alone, so that a page shown
  // after an unlock has both of its frames back, and a bypassed EQ can be switched on again.
  set(ed->FrameEqBtn.Find(s), unlocked);
  set(ed->FrameEq.Find(s), unlocked && !bypassed);
  set(ed->LblFlatEQ.Find(s), unlocked && !bypassed);
  set(ed->BtnFlatEQ.Find(s), unlocked && !bypassed);
  GroupUpdateBandMarkers();
  if (ui::CheckBox* box = ed->CheckEqByp.Find(s)) box->SetForeColor(bypassed ? kOrange : kSilver);
}

// s names the side of the box that changed (0 input, 1 output); a change from the side not being
// edited is ignored. The box is taken into the parameter set before GroupEnableEqControls reads it
// and before it is sent. Linked channels are left to GroupCopyEqBypassToLinkedChannels.
void ModGroupEq::GroupApplyEqBypass(int s) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  if (ch < 0 || ch > 7 || s != (ch < 4 ? 0 : 1) || !EditAllowed()) return;
  if (ed) {
    if (ui::CheckBox* box = ed->CheckEqByp.Find(s)) EqBypass(ch) = box->Value() != 0 ? 1 : 0;
  }
  GroupEnableEqControls();
  const int g = Group();
  StrictFailureReport failures(app_);
  ModGroupSenders senders(app_);
  senders.ForEachMember(g, [&](int dev) { senders.SendGroupEqBypassToDevice(g, dev, ch); });
}

void ModGroupEq::GroupCopyEqBypassToLinkedChannels() {
  const int ch = Channel();
  if (ch < 0 || ch > 7 || !EditAllowed()) return;
  const int g = Group();
  const int bands = ch < 4 ? kGroupInputBands : kGroupOutputBands;
  ModGroupGraph graph(app_);
  ModGroupSenders senders(app_);
  StrictFailureReport failures(app_);
  for (const int t : GroupLinkTargets(Params(), ch)) {
    // The flag is set first because the steps below depend on it: a target whose EQ is now on has
    // its bands calculated before it is drawn, and a bypassed one skips that.
    EqBypass(t) = EqBypass(ch);
    const int first = ChannelFirstBand[static_cast<std::size_t>(t)];
    if (EqBypass(t) == 0) {
      for (int k = 0; k < bands; ++k) graph.CalcfiltriGrp(first + k);
    }
    graph.Grafica_filtro_Grp(first);
    senders.ForEachMember(g, [&](int dev) { senders.SendGroupEqBypassToDevice(g, dev, t); });
  }
}

// ---- Flat EQ ------------------------------------------------------------------------------------------

void ModGroupEq::GroupFlatEqConfirmed() {
  const int ch = Channel();
  if (ch < 0 || ch > 7 || !EditAllowed()) return;
  StrictFailureReport failures(app_);
  // This has to come first: it centres the sliders and stores the edited channel's gains, which
  // GroupFlatEq then copies to the linked channels and GroupSendAllEqBands sends.
  GroupRefreshEqBandsAfterFlat();
  GroupFlatEq();
  GroupSendAllEqBands();
  ModGroupGraph(app_).GraficaVolGrp(ch);
}

// Centres each gain slider on the channel's side; frequency and Q stay as their controls hold
// them.
void ModGroupEq::GroupRefreshEqBandsAfterFlat() {
  const int ch = Channel();
  if (ch < 0 || ch > 7 || !EditAllowed()) return;
  const int first = ch < 4 ? 0 : kFirstOutputBandControl;
  const int bands = ch < 4 ? kGroupInputBands : kGroupOutputBands;
  ModGroupGraph graph(app_);
  for (int b = first; b < first + bands; ++b) {
    GroupSetBandSlider(b, kEqGainSteps / 2);
    // Needed besides the slider call, which stores nothing when the slider was already centred or
    // a refresh is in progress.
    GroupShowEqBand(b);
    graph.CalcfiltriGrp(ChannelFirstBand[static_cast<std::size_t>(ch)] + (b - first));
  }
}

// Writes no flat value itself: it copies whatever gains the edited channel has stored, so it is
// right only after GroupRefreshEqBandsAfterFlat. Of the band's six fields only the gain is copied
// here.
void ModGroupEq::GroupFlatEq() {
  const int ch = Channel();
  if (ch < 0 || ch > 7 || !EditAllowed()) return;
  const int bands = ch < 4 ? kGroupInputBands : kGroupOutputBands;
  const int gainBase = FieldsOf(ch).gain;
  ModGroupGraph graph(app_);
  for (const int t : GroupLinkTargets(Params(), ch)) {
    for (int k = 0; k < bands; ++k) {
      BandField(gainBase, t, k) = BandField(gainBase, ch, k);
      graph.CalcfiltriGrp(ChannelFirstBand[static_cast<std::size_t>(t)] + k);
    }
  }
}

void ModGroupEq::GroupSendAllEqBands() {
  const int ch = Channel();
  if (ch < 0 || ch > 7 || !EditAllowed()) return;
  const int first = ch < 4 ? 0 : kFirstOutputBandControl;
  const int bands = ch < 4 ? kGroupInputBands : kGroupOutputBands;
  StrictFailureReport failures(app_);
  // b is a control index, as GroupApplyEqBand expects; for outputs the loop therefore starts at
  // kFirstOutputBandControl and not at 0.
  for (int b = first; b < first + bands; ++b) GroupApplyEqBand(b);
}

// ---- Band bypass and type -----------------------------------------------------------------------------

void ModGroupEq::GroupToggleBandBypass(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0 || !EditAllowed()) return;
  std::uint8_t& bypass = BandField(FieldsOf(ch).bypass, ch, k);
  // Any non-zero flag turns to 0. Only the stored flag and the label change here; linked channels
  // and devices get it when the band is next copied and applied, as GroupBandEdited does.
  bypass = bypass != 0 ? 0 : 1;
  GroupShowEqBandBypass(b);
}

void ModGroupEq::GroupShowEqBandBypass(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  ui::Label* label = ed && k >= 0 ? ed->LblEQsByp.Find(b) : nullptr;
  if (!label) return;
  // The background tells the band's bypass; the text colour of the same label is set by
  // GroupShowEqBand.
  label->SetBackColor(BandField(FieldsOf(ch).bypass, ch, k) != 0 ? kRed : kSilver);
  label->Refresh();
}

// Places the menu 600 further right per band and starts again for the outputs: input control 1
// gives 3460, the first output control 2800.
float ModGroupEq::TypeMenuX(int b) {
  return b < kFirstOutputBandControl ? 2860.0f + 600.0f * b : 2800.0f + 600.0f * (b - kFirstOutputBandControl);
}

// Applies to the band in SelectedEqBand, which must have been set before the menu choice arrives.
void ModGroupEq::GroupApplyEqType(int t) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int b = app_.editor.SelectedEqBand;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  // The list may have locked while the menu stood open.
  if (!ed || k < 0 || t < 0 || t >= kEqTypeCount || RefuseIfLocked(app_, LockRule::GroupEditor)) return;
  RefillFrequencyBox(b);
  std::uint8_t& type = BandField(FieldsOf(ch).type, ch, k);
  // Choosing the type in use sends nothing and keeps the gain; only an unreadable frequency box
  // has been refilled by then.
  if (type == t) return;
  type = static_cast<std::uint8_t>(t);
  if (ui::Label* lbl = ed->LblEQType.Find(b)) {
    lbl->SetCaption(std::string(EqTypeShortNames[static_cast<std::size_t>(t)]));
    lbl->Refresh();
  }
  StrictFailureReport failures(app_);
  // A new type starts from the middle of the gain range. The type is stored before this call
  // because a moving slider can apply the band at once, and that must already carry the new type.
  GroupSetBandSlider(b, kEqGainSteps / 2);
  if (ui::TextBox* box = ed->TxtEqFreq.Find(b)) {
    const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';
    if (const std::optional<double> hz = ui::ParseNumber(box->Text(), sep)) {
      if (*hz > kMaxHz) box->SetText(ui::FormatNumber(kMaxHz, sep));
      else if (*hz < kMinHz) box->SetText(ui::FormatNumber(kMinHz, sep));
    }
  }
  // Called even though the slider call may have applied the band: with the slider already in the
  // middle that call does nothing, and the new type would not reach the linked channels or the
  // members.
  GroupBandEdited(b);
}

// ---- Band editing ---------------------------------------------------------------------------------------

bool ModGroupEq::MarkerMovesVertically(int type) { return (type >= 0 && type <= 6) || type == 13; }

void ModGroupEq::ShowMarkerReadout(const std::string& freq, const std::string& gain) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  if (!ed) return;
  ed->LblFreqGain.SetCaption("Freq=" + freq + "Hz; Gain=" + gain + "dB");
  ed->LblFreqGain.Refresh();
}

void ModGroupEq::GroupMarkerDown(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (!ed || k < 0 || !EditAllowed()) return;
  const int first = ch < 4 ? 0 : kFirstOutputBandControl;
  const int bands = ch < 4 ? kGroupInputBands : kGroupOutputBands;
  const ui::Image* normal = ed->Image12.Find(0);
  for (int i = first; i < first + bands; ++i) {
    if (ui::Image* knob = ed->ImgEQGain.Find(i); knob && normal) knob->SetPicture(normal->Picture());
  }
  // GroupMarkerMove does nothing until this is set; GroupMarkerUp clears it.
  app_.editor.DragActive = kTrue;
  ed->LblFreqGain.SetVisible(true);
  const BandFields& f = FieldsOf(ch);
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';
  const int hz = static_cast<int>(BandField(f.freqHi, ch, k)) * 256 + BandField(f.freqLo, ch, k);
  // The cap keeps a stored byte above the range from showing an impossible gain: 255 would
  // otherwise read as 112.5 dB.
  const double gain = std::min<int>(BandField(f.gain, ch, k), kEqGainSteps) / 2.0 - 15;
  ShowMarkerReadout(ui::FormatNumber(hz, sep), ui::FormatNumber(gain, sep));
}

void ModGroupEq::GroupMarkerMove(int b, float x, float y) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (!ed || k < 0 || app_.editor.DragActive != kTrue || !EditAllowed()) return;
  ui::Label* marker = ed->Label5.Find(b);
  ui::TextBox* gainBox = ed->TxtEqGain.Find(b);
  ui::TextBox* freqBox = ed->TxtEqFreq.Find(b);
  ui::Slider* slider = ed->Slider2.Find(b);
  if (!marker || !gainBox || !freqBox || !slider) return;
  app_.editor.BandMarkerMoved = kTrue;
  const GraphScale& sc = app_.curves.Scale;
  const BandFields& f = FieldsOf(ch);
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';
  // x and y are added to the marker's own position, so they are measured from the marker and not
  // from the graph.
  double left = marker->Left() + x - sc.GraphMarkerDbScale;
  double top = marker->Top();
  // For the other types the height stays as it is, and a drag changes the frequency only.
  if (MarkerMovesVertically(BandField(f.type, ch, k))) top = top + y - sc.GraphMarkerDbScale;
  left = std::max(left, -60.0);
  top = std::max(top, -60.0);
  left = std::min(left, sc.GraphWidth - 60);
  top = std::min(top, sc.GraphHeight - 60);
  // The gain the marker stands for, the marker put back onto it, and its tenths as the box shows them.
  double g = (sc.GraphMidY - (top - sc.GraphMarkerDbScale)) / 60 - 0.1;
  // Limited before the height is worked out again, so a marker dragged beyond 15 dB either way
  // stops at the limit.
  g = std::clamp(g, -15.0, 15.0);
  top = sc.GraphMidY - (g + 0.1) * 60 + sc.GraphMarkerDbScale;
  marker->Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), marker->Width(),
               marker->Height());
  // Cut downwards to a tenth, also below zero: 3.27 becomes 3.2 and -3.27 becomes -3.3.
  const double g1 = std::floor(g * 10) / 10;
  gainBox->SetText(ui::FormatNumber(g1, sep));
  // The frequency the marker stands for, 20 Hz at the graph's left edge to 20000 Hz at its right edge.
  const double hz = sc.GraphMarkerLogScale > 0
                        ? 20 * std::pow(10.0, (marker->Left() + sc.GraphMarkerDbScale) / sc.GraphMarkerLogScale)
                        : kMinHz;
  // (The whole part of a frequency the float sum lands a hair below, as at the right edge, is that number.)
  const double whole = std::clamp(std::floor(hz + 1e-6), static_cast<double>(kMinHz), static_cast<double>(kMaxHz));
  freqBox->SetText(ui::FormatNumber(whole, sep));
  // Frequency and gain step together make the band: whenever either moved, the band is stored, drawn,
  // mirrored and sent, so every member follows the marker; the boxes and the readout show what was sent.
  const int stepBefore = slider->Value();
  // Read from the parameter set, which still holds the last applied frequency; the box already
  // shows the new one.
  const int hzBefore = static_cast<int>(BandField(f.freqHi, ch, k)) * 256 + BandField(f.freqLo, ch, k);
  // The gain lands on a half-dB step: 3.2 dB gives 23.6, so slider 24, which stands for 3 dB. The
  // slider is set directly and not through GroupSetBandSlider, so that frequency and gain go out
  // in one edit.
  slider->SetValue(std::clamp(static_cast<int>(std::nearbyint(30 - 2 * g1)), 0, kEqGainSteps));
  if (slider->Value() != stepBefore || static_cast<int>(whole) != hzBefore) GroupBandEdited(b);
  // Read after the edit, so the text shows the stored frequency and the stepped gain, not the
  // pointer's raw position.
  ShowMarkerReadout(freqBox->Text(), ui::FormatNumber((kEqGainSteps - slider->Value()) / 2.0 - 15, sep));
}

void ModGroupEq::GroupMarkerUp(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  // Cleared without any check, so the drag ends even if editing was locked meanwhile or the window
  // is gone.
  app_.editor.DragActive = kFalse;
  app_.editor.BandMarkerMoved = kFalse;  // every move has sent what it changed
  if (ed && BandOfSet(Channel(), b) >= 0) ed->LblFreqGain.SetVisible(false);
}

// False means only that the text is not a number, and nothing has changed then. A missing control
// or a refused edit returns true. A number out of range is accepted at the limit: 25000 becomes
// 20000.
bool ModGroupEq::GroupTypedFrequency(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  ui::TextBox* box = ed ? ed->TxtEqFreq.Find(b) : nullptr;
  if (!box || BandOfSet(Channel(), b) < 0 || !EditAllowed()) return true;
  const char sep = app_.shell.DecimalComma != 0 ? ',' : '.';
  const std::optional<double> hz = ui::ParseNumber(box->Text(), sep);
  if (!hz) return false;
  if (*hz > kMaxHz) box->SetText(ui::FormatNumber(kMaxHz, sep));
  else if (*hz < kMinHz) box->SetText(ui::FormatNumber(kMinHz, sep));
  GroupBandEdited(b);
  return true;
}

// Returns false only for text that gives no Q, like GroupTypedFrequency for its box.
bool ModGroupEq::GroupTypedQ(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  ui::TextBox* box = ed && k >= 0 ? ed->TxtEqQ.Find(b) : nullptr;
  ui::UpDown* upDown = ed && k >= 0 ? ed->UDEqQ.Find(b) : nullptr;
  if (!box || !upDown || !EditAllowed()) return true;
  const std::optional<double> q = ModEq::TypedQ(box->Text(), app_.shell.DecimalComma != 0);
  if (!q) return false;
  // The same typed Q can have a different code for another kind of type, so the band's stored type
  // picks the scale that is searched.
  const int code = NearestQIndex(*q, static_cast<std::int16_t>(ModEq::QKindOf(BandField(FieldsOf(ch).type, ch, k))));
  if (code == upDown->Value()) {
    // The code in use: nothing to send; the box shows the Q in use again.
    GroupShowEqBand(b);
    return true;
  }
  upDown->SetValue(code);  // its change applies the band
  return true;
}
