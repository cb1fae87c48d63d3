/*
 * Carries an edit from the group editor's controls to the devices: a control's value becomes bytes
 * in the open group's parameter set, and a loop over the members has the senders copy those bytes
 * into each member's records and transmit them. The senders read the parameter set and not the
 * controls, so a store has to come before its loop. Toggles change the stored byte and hand over
 * to the matching apply procedure. Link copies write a target channel's bytes and run the same
 * loop for it.
 */
#include "group_engine/group_level.h"

#include <initializer_list>
#include <string>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/group_records.h"
#include "common/tables.h"
#include "controls/group_controls.h"
#include "engine/engine_delay.h"
#include "engine/engine_standby.h"
#include "engine/knob_strip.h"
#include "group_engine/group_graph.h"
#include "group_engine/group_senders.h"
#include "link/strict_failures.h"

namespace {

constexpr int kMasterKnob = 8;
constexpr int kGainMax = 240;
constexpr int kGainKnobTop = 380;
constexpr int kGainKnobSpan = 3180;
constexpr int kFirstOutput = 4;

bool ValidChannel(int ch) { return ch >= 0 && ch < 8; }

// The per-channel field of channel ch (0..7): the input field for 0..3, the output field for 4..7.
int Field(int ch, int inputBase, int outputBase) { return ch < kFirstOutput ? inputBase + ch : outputBase + ch - kFirstOutput; }
// Channel 2 gives kInputMute + 2 and channel 5 gives kOutputMute + 1. These are plain functions of
// one int so that CopyToLinkTargets can take them as a list and ask each for both source and
// target.
int MuteField(int ch) { return Field(ch, GroupParams::kInputMute, GroupParams::kOutputMute); }
int PolarityField(int ch) { return Field(ch, GroupParams::kInputPolarity, GroupParams::kOutputPolarity); }
int DelayHiField(int ch) { return Field(ch, GroupParams::kInputDelayHi, GroupParams::kOutputDelayHi); }
int DelayLoField(int ch) { return Field(ch, GroupParams::kInputDelayLo, GroupParams::kOutputDelayLo); }
int DelayFineField(int ch) { return Field(ch, GroupParams::kInputDelayFine, GroupParams::kOutputDelayFine); }

}  // namespace

// An index outside the groups falls back to group 0, which keeps the array access in range.
// ForEachMember passes on the raw index instead, and the senders' IsMember refuses it, so the
// fallback sends group 0's values to no device.
GroupParams& ModGroupLevel::Params() {
  int g = app_.groupEditor.GroupEditorGroup;
  if (g < 0 || g >= kGroupCount) g = 0;
  return app_.groups.Groups[static_cast<std::size_t>(g)].Params;
}

bool ModGroupLevel::EditAllowed() const { return GroupEditorEditable(app_); }

template <class Send>
void ModGroupLevel::ForEachMember(Send send) {
  const int g = app_.groupEditor.GroupEditorGroup;
  ModGroupSenders senders(app_);
  StrictFailureReport report(app_);
  senders.ForEachMember(g, [&](int dev) { send(senders, g, dev); });
}

void ModGroupLevel::GroupApplyMasterGain(int index) {
  if (index != kMasterKnob || !EditAllowed()) return;
  GroupParams& p = Params();
  if (GroupEditorControls* ed = app_.views.GroupEditor) {
    const int v = ed->Slider1[kMasterKnob].Value();
    ed->GainText[kMasterKnob].SetText(TenthsText(120 - v, app_.shell.DecimalComma != 0));
    ed->GainText[kMasterKnob].Refresh();
    // The slider runs against the gain code: v = 100 stores 140 and hands 20 to TenthsText, while
    // v = 120 is the zero point with code 120.
    p.MasterGain() = static_cast<std::uint8_t>(kGainMax - v);
    ed->GainSl[kMasterKnob].SetTop(static_cast<float>(KnobTop(v, kGainMax, kGainKnobTop, kGainKnobSpan)));
  }
  ForEachMember([](ModGroupSenders& s, int g, int dev) { s.SendGroupMasterGainToDevice(g, dev); });
}

void ModGroupLevel::GroupApplyMasterMute() {
  if (!EditAllowed()) return;
  if (GroupEditorControls* ed = app_.views.GroupEditor) {
    ed->ImageMuteMaster.SetPicture(SwitchOn(Params().MasterMute()) ? ed->ImgMuteON.Picture()
                                                                   : ed->ImgMuteOFF.Picture());
  }
  // The sender normalises the byte with SwitchByte, and a member in standby gets it as a memory
  // write in place of the mute command.
  ForEachMember([](ModGroupSenders& s, int g, int dev) { s.SendGroupMasterMuteToDevice(g, dev); });
}

void ModGroupLevel::GroupApplyStandby() {
  if (!EditAllowed()) return;
  if (GroupEditorControls* ed = app_.views.GroupEditor) {
    ed->ImageStandBy.SetPicture(SwitchOn(Params().Standby()) ? ed->ImgStandbyOn.Picture()
                                                             : ed->ImgStandbyOff.Picture());
  }
  ForEachMember([](ModGroupSenders& s, int g, int dev) { s.SendGroupStandbyToDevice(g, dev); });
}

void ModGroupLevel::GroupToggleMasterMute() {
  if (!EditAllowed()) return;
  StrictFailureReport report(app_);
  Params().MasterMute() = ToggledSwitch(Params().MasterMute());
  GroupApplyMasterMute();
}

void ModGroupLevel::GroupToggleStandby() {
  if (!EditAllowed()) return;
  StrictFailureReport report(app_);
  Params().Standby() = ToggledSwitch(Params().Standby());
  GroupApplyStandby();
}

void ModGroupLevel::GroupToggleChannelMute() {
  const int ch = app_.groupEditor.GroupEditorChannel;
  if (!ValidChannel(ch) || !EditAllowed()) return;
  std::uint8_t& mute = Params().At(MuteField(ch));
  mute = ToggledSwitch(mute);
  StrictFailureReport report(app_);  // the channel and its link targets: failures told once
  GroupApplyChannelMute(ch);
  // Linked channels receive the new state rather than a toggle of their own: if the channel goes
  // to muted, a target that was already muted stays muted.
  GroupCopyMuteToLinkedChannels();
}

// ImgMuteG is one picture for whichever channel is on show, so ch should be that channel. Link
// targets are sent by CopyToLinkTargets without passing through here, which keeps their state off
// the picture.
void ModGroupLevel::GroupApplyChannelMute(int ch) {
  if (!ValidChannel(ch) || !EditAllowed()) return;
  if (GroupEditorControls* ed = app_.views.GroupEditor) {
    ed->ImgMuteG.SetPicture(Params().At(MuteField(ch)) != 0 ? ed->ImgMuteON.Picture() : ed->ImgMuteOFF.Picture());
  }
  ForEachMember([ch](ModGroupSenders& s, int g, int dev) { s.SendGroupChannelMuteToDevice(g, dev, ch); });
}

// The value to store comes from Check2, so a ch other than the channel on show would be given the
// shown channel's tick.
void ModGroupLevel::GroupApplyPolarity(int ch) {
  if (!ValidChannel(ch) || !EditAllowed()) return;
  if (GroupEditorControls* ed = app_.views.GroupEditor) {
    const int ticked = ed->Check2.Value();
    ed->Check2.SetForeColor(ticked != 0 ? editor_colors::kOn : editor_colors::kOff);
    Params().At(PolarityField(ch)) = static_cast<std::uint8_t>(ticked != 0 ? 1 : 0);
  }
  ForEachMember([ch](ModGroupSenders& s, int g, int dev) { s.SendGroupPolarityToDevice(g, dev, ch); });
}

void ModGroupLevel::ShowDelayText(GroupEditorControls& ed) {
  const bool output = app_.groupEditor.GroupEditorChannel >= kFirstOutput;
  ed.TextDly.SetText(DelayText(ed.UpDownDlyA.Value(), ed.UpDownDlyF.Value(), output,
                               app_.groupEditor.GroupDelayUnit == 1, app_.shell.DecimalComma != 0));
  ed.TextDly.Refresh();
}

void ModGroupLevel::GroupApplyDelay() {
  const int ch = app_.groupEditor.GroupEditorChannel;
  if (!ValidChannel(ch) || !EditAllowed()) return;
  if (GroupEditorControls* ed = app_.views.GroupEditor) {
    const int a = ed->UpDownDlyA.Value();
    const int f = ed->UpDownDlyF.Value();
    if (a < 0 || a > 0xFFFF || f < 0 || f > 0xFF) return;  // does not fit its bytes: nothing stored or sent
    ShowDelayText(*ed);
    GroupParams& p = Params();
    // The up-down value is split over two bytes: 1000 is stored as 3 and 232, since 3 * 256 + 232
    // = 1000. The range check above ensures that the casts lose no bits.
    p.At(DelayHiField(ch)) = static_cast<std::uint8_t>(a >> 8);
    p.At(DelayLoField(ch)) = static_cast<std::uint8_t>(a & 0xFF);
    p.At(DelayFineField(ch)) = static_cast<std::uint8_t>(f);
  }
  ForEachMember([ch](ModGroupSenders& s, int g, int dev) { s.SendGroupDelayToDevice(g, dev, ch); });
}

void ModGroupLevel::GroupChangeDelayUnit(int index) {
  if (index != 0 && index != 1) return;
  // Set before the window is looked for, so the choice holds without one, and before
  // ShowDelayText, which reads the unit from here.
  app_.groupEditor.GroupDelayUnit = static_cast<std::int16_t>(index);
  GroupEditorControls* ed = app_.views.GroupEditor;
  if (ed == nullptr) return;
  for (int i = 0; i < 2; ++i) ed->OptionDly[i].SetForeColor(i == index ? editor_colors::kOn : editor_colors::kOff);
  ShowDelayText(*ed);
  ed->FrameDly.SetCaption("Delay [" + std::string(DelayUnitNames[static_cast<std::size_t>(index)]) + " ]");
  ed->FrameDly.Refresh();
}

template <class Send>
void ModGroupLevel::CopyToLinkTargets(std::initializer_list<int (*)(int)> fields, bool polarity, Send send) {
  const int ch = app_.groupEditor.GroupEditorChannel;
  if (!ValidChannel(ch) || !EditAllowed()) return;
  GroupParams& p = Params();
  for (int t : GroupLinkTargets(p, ch)) {
    // All fields are copied before the member loop below, so a delay does not go out with some
    // bytes old and some new. Each function works out the side by itself, separately for source
    // and target.
    for (int (*field)(int) : fields) p.At(field(t)) = p.At(field(ch));
    // The phase view's totals carry the polarity: the target's are rebuilt (not drawn).
    if (polarity) ModGroupGraph(app_).GraficaDelayLinkGrp(ChannelFirstBand[static_cast<std::size_t>(t)]);
    ForEachMember([&send, t](ModGroupSenders& s, int g, int dev) { send(s, g, dev, t); });
  }
}

void ModGroupLevel::GroupCopyMuteToLinkedChannels() {
  CopyToLinkTargets({MuteField}, false,
                    [](ModGroupSenders& s, int g, int dev, int t) { s.SendGroupChannelMuteToDevice(g, dev, t); });
}

void ModGroupLevel::GroupCopyPolarityToLinkedChannels() {
  CopyToLinkTargets({PolarityField}, true,
                    [](ModGroupSenders& s, int g, int dev, int t) { s.SendGroupPolarityToDevice(g, dev, t); });
}

// A delay is spread over three bytes and each must be listed: without the low byte, a target would
// take the source's high byte and keep its own low one.
void ModGroupLevel::GroupCopyDelayToLinkedChannels() {
  CopyToLinkTargets({DelayHiField, DelayLoField, DelayFineField}, false,
                    [](ModGroupSenders& s, int g, int dev, int t) { s.SendGroupDelayToDevice(g, dev, t); });
}

void ModGroupLevel::LoadLinkSingle(int i) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  if (ed == nullptr || i < 0 || i >= 8 || !EditAllowed()) return;
  GroupParams& p = Params();
  const int ticked = ed->CheckLinkOut[i].Value();
  p.LinkOut(i) = static_cast<std::uint8_t>(ticked);
  // Two link-out boxes share one stereo box: i = 5 gives pair 2, boxes 4 and 5. Both are read,
  // because clearing box 5 while box 4 is still ticked must leave the stereo box disabled.
  const int pair = i / 2;
  const bool pairFree = ed->CheckLinkOut[2 * pair].Value() == 0 && ed->CheckLinkOut[2 * pair + 1].Value() == 0;
  ed->CheckLinkStereo[pair].SetEnabled(pairFree);
  ed->LblLinkStereo[pair].SetEnabled(pairFree);
  if (!pairFree) p.StereoLink(pair) = 0;  // the stereo box keeps its tick
  ed->LblLinkOut[i].SetForeColor(ticked != 0 ? editor_colors::kOn : editor_colors::kOff);
}

// The counterpart of LoadLinkSingle: ticking a stereo box clears the stored link-out bytes of its
// pair, as ticking a link-out box clears the stored stereo byte, so the latest tick decides. k = 3
// covers boxes 6 and 7.
void ModGroupLevel::LoadLinkStereo(int k) {
  GroupEditorControls* ed = app_.views.GroupEditor;
  if (ed == nullptr || k < 0 || k >= 4 || !EditAllowed()) return;
  GroupParams& p = Params();
  const int ticked = ed->CheckLinkStereo[k].Value();
  p.StereoLink(k) = static_cast<std::uint8_t>(ticked);
  for (int i : {2 * k, 2 * k + 1}) {
    ed->CheckLinkOut[i].SetEnabled(ticked == 0);
    ed->LblLinkOut[i].SetEnabled(ticked == 0);
    if (ticked != 0) p.LinkOut(i) = 0;  // the link-out boxes keep their ticks
  }
  ed->LblLinkStereo[k].SetForeColor(ticked != 0 ? editor_colors::kOn : editor_colors::kOff);
}
