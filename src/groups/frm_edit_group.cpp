#include "groups/frm_edit_group.h"

#include <algorithm>
#include <string>

#include "common/app.h"
#include "common/group_records.h"
#include "common/tables.h"
#include "engine/engine_delay.h"
#include "engine/flag_scope.h"
#include "group_engine/group_eq.h"
#include "group_engine/group_graph.h"
#include "group_engine/group_level.h"

namespace {

namespace col = editor_colors;

// The largest stored codes the page's controls take (the delays' are the device editor's); a larger stored
// byte (a damaged file) is shown, and then stored back, at the limit.
constexpr int kQCodeMax = 100;
constexpr int kEqGainCodeMax = 60;
constexpr int kMasterGainCodeMax = 240;

}  // namespace

FrmEditGroup::FrmEditGroup(App& app, Hooks hooks) : GroupEditorControls(app.svc), app_(app) {
  WirePageHandlers();
  WireLevelHandlers();
  WireEqHandlers();
  if (hooks == Hooks::Now) SetHooks();
}

FrmEditGroup::~FrmEditGroup() { ClearHooks(); }

void FrmEditGroup::WirePageHandlers() {
  ImgNameTab.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImgNameTab_Click(i); }; });
  LblImgNameTab.Wire([this](ui::Label& c) { c.Click = [this](int i) { LblImgNameTab_Click(i); }; });
}

void FrmEditGroup::SetHooks() {
  hooksSet_ = true;
  Views& v = app_.views;
  v.GroupEditor = this;
  v.GroupEditorSetGuiLock = [this] { setGuiLockGroup(); };
  v.GroupEditorInitFrom = [this] { InitFrom(); };
  v.CloseGroupEditorByCode = [this] { CloseByCode(); };
}

void FrmEditGroup::ClearHooks() {
  if (!hooksSet_) return;  // never set, or cleared already
  hooksSet_ = false;
  Views& v = app_.views;
  if (v.GroupEditor == this) v.GroupEditor = nullptr;
  v.GroupEditorSetGuiLock = nullptr;
  v.GroupEditorInitFrom = nullptr;
  v.CloseGroupEditorByCode = nullptr;
}

void FrmEditGroup::Form_Load() {
  GroupEditorState& ge = app_.groupEditor;
  // The hooks are set again when a closed window is shown anew.
  SetHooks();
  ge.GroupDelayUnit = 0;
  Picture1[0].SetBackColor(col::kBlack);
  LblFreqGain.SetVisible(false);
  // The graph view lives for the run: the options show the view the graph is drawn in.
  const int view = ge.GroupGraphViewMode != 0 ? 1 : 0;
  {
    FlagScope refresh(app_.editor.RefreshInProgress, kTrue);
    OptionGraph[view].SetValue(true);
  }
  OptionGraph[view].SetForeColor(col::kOn);
  OptionGraph[1 - view].SetForeColor(col::kOff);
  ge.GroupEditorChannel = 4;
  {
    // The set-up passes through output 1's page on its way to input A's: output 1's curve would be drawn
    // only to be cleared by input A's, so it is not drawn (its totals are summed all the same).
    FlagScope passing(app_.curves.SuppressDrawing, 1);
    InitFrom();
  }
  ge.GroupEditorChannel = 0;
  SetChannelTab(0);
  setGuiLockGroup();
}

void FrmEditGroup::Form_Resize() {
  if (GetWindowState() == ui::WindowState::Minimized) return;
  SetClientSize(kClientWidth, kClientHeight);
}

void FrmEditGroup::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {
  const int g = app_.groupEditor.GroupEditorGroup;
  if (g < 0 || g >= kGroupCount) return;
  app_.groups.Groups[static_cast<std::size_t>(g)].EditorOpen = kFalse;
  ModGroupGraph(app_).LeaveGroup(g);
}

void FrmEditGroup::Form_Unload(int& /*Cancel*/) {
  // A closed window is no longer the group editor: the group modules write the records only.
  ClearHooks();
  if (Closed) Closed();
}

void FrmEditGroup::CloseByCode() {
  if (Loaded()) Unload(ui::UnloadMode::FormCode);
}

void FrmEditGroup::InitFrom() {
  App& a = app_;
  GroupEditorState& ge = a.groupEditor;
  const int g = ge.GroupEditorGroup;
  if (g < 0 || g >= kGroupCount) return;
  GroupRecord& group = a.groups.Groups[static_cast<std::size_t>(g)];
  GroupParams& p = group.Params;
  const bool locked = a.shell.PcConfig.LockAllActive == kTrue;
  // The whole window is filled anew and painted once at the end.
  RefreshDeferral paintOnce(*this);
  // While the list is locked the editor changes no device: the opening's master gain is shown and kept in
  // the records, with nothing sent.
  FlagScope quiet(a.link.SendSuspended, locked ? kTrue : a.link.SendSuspended);

  // 1. Master gain: the hidden slider from the stored code, then shown and applied once.
  {
    FlagScope refresh(a.editor.RefreshInProgress, kTrue);
    Slider1[8].SetValue(kMasterGainCodeMax - std::min<int>(p.MasterGain(), kMasterGainCodeMax));
  }
  ModGroupLevel(a).GroupApplyMasterGain(8);

  // 2. Master standby and mute.
  ImageStandBy.SetPicture(SwitchOn(p.Standby()) ? ImgStandbyOn.Picture() : ImgStandbyOff.Picture());
  ImageMuteMaster.SetPicture(SwitchOn(p.MasterMute()) ? ImgMuteON.Picture() : ImgMuteOFF.Picture());

  // 3. Caption.
  SetCaption("Edit Group: " + group.Name);

  // 4. Curves: the cache of the group, computed once per run (the channel on show first, the others
  // after the paint).
  ModGroupGraph(a).LoadOrComputeGroupCurves(g, ge.GroupEditorChannel);

  // 5. The page of the channel shown before.
  SetChannelTab(ge.GroupEditorChannel);

  // 6. Link boxes; 7. stored back, and which of them are enabled.
  {
    FlagScope refresh(a.editor.RefreshInProgress, kTrue);
    for (int i = 0; i < 8; ++i) CheckLinkOut[i].SetValue(p.LinkOut(i) == 1 ? 1 : 0);
    for (int k = 0; k < 4; ++k) CheckLinkStereo[k].SetValue(p.StereoLink(k) == 1 ? 1 : 0);
  }
  ModGroupLevel level(a);
  for (int k = 0; k < 4; ++k) level.LoadLinkStereo(k);
  for (int i = 0; i < 8; ++i) level.LoadLinkSingle(i);

  // 8. Lock.
  setGuiLockGroup();
}

void FrmEditGroup::SetChannelTab(int ch) {
  if (ch < 0 || ch > 7) return;
  App& a = app_;
  // The page is filled anew and painted once at the end.
  RefreshDeferral paintOnce(*this);
  for (int i = 0; i < 8; ++i) {
    ImgNameTab[i].SetPicture(TabOff.Picture());
    LblImgNameTab[i].SetForeColor(col::kOff);
  }
  ImgNameTab[ch].SetPicture(TabOn.Picture());
  LblImgNameTab[ch].SetForeColor(col::kOn);
  {
    FlagScope quiet(a.link.SendSuspended, kTrue);
    a.groupEditor.GroupEditorChannel = static_cast<std::int16_t>(ch);
    UpgChnCursorGUI();
  }
  ModGroupGraph(a).PlotFilterGrp(ch);
}

void FrmEditGroup::ImgNameTab_Click(int Index) {
  if (Index != app_.groupEditor.GroupEditorChannel) SetChannelTab(Index);
}

void FrmEditGroup::LblImgNameTab_Click(int Index) {
  if (Index != app_.groupEditor.GroupEditorChannel) SetChannelTab(Index);
}

void FrmEditGroup::UpgChnCursorGUI() {
  App& a = app_;
  const GroupEditorState& ge = a.groupEditor;
  const int g = ge.GroupEditorGroup;
  const int ch = ge.GroupEditorChannel;
  if (g < 0 || g >= kGroupCount || ch < 0 || ch > 7) return;
  const GroupParams& p = a.groups.Groups[static_cast<std::size_t>(g)].Params;
  const bool output = ch >= 4;
  const int s = output ? 1 : 0;
  const int c = output ? ch - 4 : ch;
  const auto field = [&](int inputBase, int outputBase) { return p.Channel(output ? outputBase : inputBase, c); };
  Bool16& refresh = a.editor.RefreshInProgress;
  ModGroupEq eq(a);

  // 1..3. Delay: whole milliseconds and fine steps, held to the side's range.
  refresh = kTrue;
  OptionDly[ge.GroupDelayUnit != 0 ? 1 : 0].SetValue(true);
  int ms = field(GroupParams::kInputDelayHi, GroupParams::kOutputDelayHi) * 256 +
           field(GroupParams::kInputDelayLo, GroupParams::kOutputDelayLo);
  int fine = field(GroupParams::kInputDelayFine, GroupParams::kOutputDelayFine);
  ms = std::min(ms, output ? kOutputDelayMaxMs : kInputDelayMaxMs);
  fine = std::min(fine, output ? kOutputDelayMaxFine : kInputDelayMaxFine);
  UpDownDlyA.SetValue(ms);
  UpDownDlyF.SetValue(fine);
  // 4. Shown and stored back (nothing is sent: the tab change suspends sending).
  refresh = kFalse;
  ModGroupLevel(a).GroupApplyDelay();
  // 5.
  FrameDly.SetCaption("Delay [" + std::string(DelayUnitNames[ge.GroupDelayUnit != 0 ? 1 : 0]) + " ]");
  FrameDly.Refresh();

  // 6. Channel EQ bypass.
  refresh = kTrue;
  CheckEqByp[s].SetValue(field(GroupParams::kInputEqBypass, GroupParams::kOutputEqBypass) == 1 ? 1 : 0);
  refresh = kFalse;
  eq.GroupEnableEqControls();
  ShowEqSwitches(s);

  // 7. The bands of the channel, each set's controls filled and then shown.
  const int bands = output ? kGroupOutputBands : kGroupInputBands;
  const int first = output ? 13 : 0;
  for (int b = 0; b < bands; ++b) {
    const int k = first + b;
    const auto band = [&](int inputBase, int outputBase) { return p.Band(output ? outputBase : inputBase, c, b); };
    refresh = kTrue;
    const int freq = band(GroupParams::kInputBandFreqHi, GroupParams::kOutputBandFreqHi) * 256 +
                     band(GroupParams::kInputBandFreqLo, GroupParams::kOutputBandFreqLo);
    TxtEqFreq[k].SetText(std::to_string(freq));
    UDEqQ[k].SetValue(std::min<int>(band(GroupParams::kInputBandQ, GroupParams::kOutputBandQ), kQCodeMax));
    Slider2[k].SetValue(kEqGainCodeMax -
                        std::min<int>(band(GroupParams::kInputBandGain, GroupParams::kOutputBandGain), kEqGainCodeMax));
    refresh = kFalse;
    eq.GroupShowEqBandBypass(k);
    eq.GroupShowEqBand(k);
  }

  // 8. Band markers.
  eq.GroupShowBandMarkerState();

  // 9. The side's EQ frame in front of the other one, enabled unless the lock or the channel's EQ bypass
  // keeps it disabled (GroupEnableEqControls sets it so straight away: enabling a frame of 13 band sets
  // only to disable it again costs a change of every control inside it).
  FrameEq[1 - s].SetEnabled(false);
  FrameEq[s].ZOrder(0);
  eq.GroupEnableEqControls();

  // 10. Polarity.
  const int polarity = field(GroupParams::kInputPolarity, GroupParams::kOutputPolarity);
  refresh = kTrue;
  Check2.SetValue(polarity != 0 ? 1 : 0);
  Check2.SetForeColor(polarity != 0 ? col::kOn : col::kOff);
  refresh = kFalse;

  // 11. Channel mute.
  ImgMuteG.SetPicture(field(GroupParams::kInputMute, GroupParams::kOutputMute) != 0 ? ImgMuteON.Picture()
                                                                                     : ImgMuteOFF.Picture());
}

void FrmEditGroup::setGuiLockGroup() {
  ui::Control* const frames[] = {&Frame10[0],   &FrameInLink,   &FrameOutLink,  &FrameEqBtn[0], &FrameEqBtn[1],
                                 &FrameDly,     &FrameEq[0],    &FrameEq[1],    &FrameGain[8],  &FramePhase[0],
                                 &FramePhase[1], &FramePhase[2], &FramePhase[8]};
  if (app_.shell.PcConfig.LockAllActive == kTrue) {
    for (ui::Control* f : frames) f->SetEnabled(false);
    return;
  }
  const int s = app_.groupEditor.GroupEditorChannel >= 4 ? 1 : 0;
  ui::Control* const open[] = {&Frame10[0],   &FrameInLink,   &FrameOutLink,  &FrameEqBtn[s], &FrameDly,
                               &FrameGain[8], &FramePhase[0], &FramePhase[1], &FramePhase[2], &FramePhase[8]};
  for (ui::Control* f : open) {
    if (!f->Enabled()) f->SetEnabled(true);
  }
  // The side's band frame FrameEq(s) is enabled there too, unless the channel's EQ bypass keeps it
  // disabled: set once, not enabled and disabled again, which changes every control of its band sets.
  ModGroupEq(app_).GroupEnableEqControls();
}
