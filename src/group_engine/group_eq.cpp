#include "group_engine/group_eq.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "common/app.h"
#include "common/group_records.h"
#include "common/tables.h"
#include "controls/group_controls.h"
#include "engine/engine_eq.h"
#include "group_engine/group_graph.h"
#include "group_engine/group_senders.h"
#include "group_engine/member_failures.h"
#include "ui/format.h"

namespace {

constexpr int kOrange = 0x80FF;
constexpr int kSilver = 0xC0C0C0;
constexpr int kMinHz = 20;
constexpr int kMaxHz = 20000;

// The six band fields of a side, in the order a band is copied.
struct BandFields {
  int bypass, type, freqHi, freqLo, q, gain;
};
constexpr BandFields kInputBand = {GroupParams::kInputBandBypass, GroupParams::kInputBandType,
                                   GroupParams::kInputBandFreqHi, GroupParams::kInputBandFreqLo,
                                   GroupParams::kInputBandQ,      GroupParams::kInputBandGain};
constexpr BandFields kOutputBand = {GroupParams::kOutputBandBypass, GroupParams::kOutputBandType,
                                    GroupParams::kOutputBandFreqHi, GroupParams::kOutputBandFreqLo,
                                    GroupParams::kOutputBandQ,      GroupParams::kOutputBandGain};

const BandFields& FieldsOf(int ch) { return ch < 4 ? kInputBand : kOutputBand; }
int SideIndex(int ch) { return ch < 4 ? ch : ch - 4; }

template <typename T>
void Enable(T* c, bool on) {
  if (c) c->SetEnabled(on);
}

}  // namespace

int ModGroupEq::BandOfSet(int ch, int b) {
  if (ch < 0 || ch > 7) return -1;
  if (ch < 4) return b >= 0 && b < kFirstOutputBandControl ? b : -1;
  return b >= kFirstOutputBandControl && b < kEqBandControls ? b - kFirstOutputBandControl : -1;
}

int ModGroupEq::Group() const { return std::clamp<int>(app_.groupEditor.GroupEditorGroup, 0, kGroupCount - 1); }
int ModGroupEq::Channel() const { return app_.groupEditor.GroupEditorChannel; }
GroupParams& ModGroupEq::Params() { return app_.groups.Groups[static_cast<std::size_t>(Group())].Params; }

void ModGroupEq::GroupShowEqBand(int b) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (!ed || k < 0) return;
  ui::TextBox* freqBox = ed->TxtEqFreq.Find(b);
  ui::UpDown* upDown = ed->UDEqQ.Find(b);
  ui::Slider* slider = ed->Slider2.Find(b);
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
  const double gain = (kEqGainSteps - s) / 2.0 - 15;
  if (ui::TextBox* gainBox = ed->TxtEqGain.Find(b)) {
    gainBox->SetText(ui::FormatNumber(gain, sep));
    gainBox->Refresh();
  }
  // 6. The frequency box holds a whole number.
  const double whole = std::floor(*hz);
  freqBox->SetText(ui::FormatNumber(whole, sep));
  freqBox->Refresh();
  // 7. Marker and knob (the marker's fixed 60 twips per dB, as its drag uses).
  const GraphScale& sc = app_.curves.Scale;
  if (ui::Label* marker = ed->Label5.Find(b)) {
    const double top = sc.GraphMidY - (gain + 0.1) * 60 + sc.GraphMarkerDbScale;
    const double left = std::log10(whole / 20.0) * sc.GraphMarkerLogScale - sc.GraphMarkerDbScale;
    marker->Move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), marker->Width(),
                 marker->Height());
  }
  if (ui::Image* knob = ed->ImgEQGain.Find(b)) knob->SetTop(kEqKnobTop + kEqKnobSpan * s / kEqGainSteps);
  // 8. Frequency, Q and gain into the parameter set (type and bypass stay as stored).
  const auto hzWhole = static_cast<std::uint32_t>(whole);
  p.Band(f.freqHi, c, k) = static_cast<std::uint8_t>((hzWhole >> 8) & 0xFF);
  p.Band(f.freqLo, c, k) = static_cast<std::uint8_t>(hzWhole & 0xFF);
  p.Band(f.q, c, k) = static_cast<std::uint8_t>(q);
  p.Band(f.gain, c, k) = static_cast<std::uint8_t>(kEqGainSteps - s);
  // 9. Enabled states by bypass and type.
  ui::Label* bypassLabel = ed->LblEQsByp.Find(b);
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
  Enable(ed->TxtEqGain.Find(b), gainOn);
  Enable(slider, gainOn);
  Enable(ed->ImgEQGain.Find(b), gainOn);
  Enable(freqBox, true);
  Enable(ed->TxtEqQ.Find(b), qOn);
  Enable(upDown, qOn);
}

void ModGroupEq::GroupShowEqBandAndRedraw(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (!app_.views.GroupEditor || k < 0) return;
  GroupShowEqBand(b);
  ModGroupGraph(app_).Grafica_filtro_Grp(ChannelFirstBand[static_cast<std::size_t>(ch)] + k);
}

void ModGroupEq::GroupCopyEqBandToLinkedChannels(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0) return;
  GroupParams& p = Params();
  const BandFields& f = FieldsOf(ch);
  const int c = SideIndex(ch);
  ModGroupGraph graph(app_);
  for (const int t : GroupLinkTargets(p, ch)) {
    const int tc = SideIndex(t);
    for (const int base : {f.bypass, f.type, f.freqHi, f.freqLo, f.q, f.gain}) p.Band(base, tc, k) = p.Band(base, c, k);
    graph.CalcfiltriGrp(ChannelFirstBand[static_cast<std::size_t>(t)] + k);
  }
}

void ModGroupEq::GroupApplyEqBand(int b) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0) return;
  const int g = Group();
  const GroupRecord& group = app_.groups.Groups[static_cast<std::size_t>(g)];
  MemberFailureReport failures(app_);
  ModGroupSenders senders(app_);
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (group.Member[static_cast<std::size_t>(dev)] != kTrue) continue;
    senders.SendGroupEqBandToDevice(g, dev, ch, k);
    GroupSendEqBandToLinkedChannels(b, dev);
  }
}

void ModGroupEq::GroupSendEqBandToLinkedChannels(int b, int dev) {
  const int ch = Channel();
  const int k = BandOfSet(ch, b);
  if (k < 0) return;
  const int g = Group();
  ModGroupSenders senders(app_);
  for (const int t : GroupLinkTargets(Params(), ch)) senders.SendGroupEqBandToDevice(g, dev, t, k);
}

// Entry points only until the EQ section lands.
void ModGroupEq::GroupEnableEqControls() {}
void ModGroupEq::GroupShowEqBandBypass(int) {}
void ModGroupEq::GroupShowBandMarkerState() {}
