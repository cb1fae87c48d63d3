// Handlers of the group editor's master gain, master mute, standby, channel mute, polarity, delay and link
// controls. Each stores the control's value in the group's parameter set and applies it to every member
// (ModGroupLevel); the link boxes only steer the mirroring. The master gain is a knob strip: drag, slider
// keys, double click (0 dB) and the typed value each apply the gain once.

#include "groups/frm_edit_group.h"

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "engine/engine_delay.h"
#include "engine/flag_scope.h"
#include "engine/knob_strip.h"
#include "group_engine/group_graph.h"
#include "group_engine/group_level.h"
#include "link/strict_failures.h"

namespace {

// Index of the master strip in GainSl, GainText and Slider1 alike; the same number is handed to
// GroupApplyMasterGain, so all four uses must change together.
constexpr int kMasterKnob = 8;

}  // namespace

void FrmEditGroup::WireLevelHandlers() {
  KnobSpec spec;
  spec.Max = 240;
  spec.Top = kMasterKnobTop;
  spec.Span = kMasterKnobBottom - kMasterKnobTop;
  spec.ResetValue = 120;  // 0 dB
  // The slider runs downwards, s = 120 - 10 v: +12 dB sits at 0, 0 dB at 120 and -12 dB at 240.
  // Max and ResetValue above follow from this rule and must move with it.
  spec.Rule = EnterRule::Continuous(-12, 12, SnapLevel12, 120, -10);
  if (ui::Image* normal = Image12.Find(0)) spec.NormalPicture = normal->Picture();
  if (ui::Image* focused = Image12.Find(1)) spec.FocusedPicture = focused->Picture();
  // The drag state is the group editor's own pair, whereas the EQ gain strips use the one in
  // app.editor; the refresh flag is shared by both.
  const KnobEnv env{app_.groupEditor.DragActive, &app_.groupEditor.DragStartY, app_.editor.RefreshInProgress,
                    app_.shell.DecimalComma};
  masterGain_.Bind(GainSl[kMasterKnob], GainText[kMasterKnob], Slider1[kMasterKnob], spec, env,
                   [this] { ModGroupLevel(app_).GroupApplyMasterGain(kMasterKnob); });

  ImageMuteMaster.Click = [this](int) { ModGroupLevel(app_).GroupToggleMasterMute(); };
  ImageStandBy.Click = [this](int) { ModGroupLevel(app_).GroupToggleStandby(); };
  ImgMuteG.Click = [this](int) { ModGroupLevel(app_).GroupToggleChannelMute(); };
  Check2.Click = [this](int) {
    const int ch = app_.groupEditor.GroupEditorChannel;
    // A refresh that fills the box must not count as an edit. The range test also protects the
    // ChannelFirstBand lookup below, which takes ch as its index.
    if (app_.editor.RefreshInProgress != kFalse || ch < 0 || ch > 7) return;
    // Declared first so that it spans both the channel's own sends and those of its linked
    // channels.
    StrictFailureReport report(app_);
    ModGroupLevel level(app_);
    level.GroupApplyPolarity(ch);
    level.GroupCopyPolarityToLinkedChannels();
    ModGroupGraph(app_).Grafica_filtro_Grp(ChannelFirstBand[static_cast<std::size_t>(ch)]);
  };

  TextDly.KeyPress = [this](int, int& key) { TextDly_KeyPress(key); };
  UpDownDlyA.Change = [this](int) { DelayUpDownChange(UpDownDlyA, kOutputDelayMaxMs); };
  UpDownDlyF.Change = [this](int) { DelayUpDownChange(UpDownDlyF, kOutputDelayMaxFine); };
  OptionDly.Wire([this](ui::OptionButton& o) {
    o.Click = [this](int i) {
      if (app_.editor.RefreshInProgress == kFalse) ModGroupLevel(app_).GroupChangeDelayUnit(i);
    };
  });

  CheckLinkOut.Wire([this](ui::CheckBox& c) {
    c.Click = [this](int i) {
      if (app_.editor.RefreshInProgress == kFalse) ModGroupLevel(app_).LoadLinkSingle(i);
    };
  });
  CheckLinkStereo.Wire([this](ui::CheckBox& c) {
    c.Click = [this](int k) {
      if (app_.editor.RefreshInProgress == kFalse) ModGroupLevel(app_).LoadLinkStereo(k);
    };
  });
}

// Common end of the up-down and typed edits. The edited channel is applied first, then copied to
// the channels linked to it, under one failure report.
void FrmEditGroup::EditDelay() {
  StrictFailureReport report(app_);
  ModGroupLevel level(app_);
  level.GroupApplyDelay();
  level.GroupCopyDelayToLinkedChannels();
}

void FrmEditGroup::DelayUpDownChange(ui::UpDown& upDown, int outputMax) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  // Only outputs (channels 4 to 7) are held to the ceiling passed in by the wiring, one for each
  // up-down; an input goes straight to EditDelay.
  if (app_.groupEditor.GroupEditorChannel > 3) HoldOutputDelayUpDown(upDown, outputMax, app_.editor.RefreshInProgress);
  EditDelay();
}

void FrmEditGroup::TextDly_KeyPress(int& KeyAscii) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  // The key is passed by reference, so DelayBoxKey can alter it. Unless it returns true the box is
  // not read and nothing is applied.
  if (!DelayBoxKey(KeyAscii, app_.shell.DecimalComma != 0)) return;
  const GroupEditorState& ge = app_.groupEditor;
  // A text that TakeTypedDelay does not accept leaves the group and its members unsent.
  if (TakeTypedDelay(app_, TextDly.Text(), UpDownDlyA, UpDownDlyF, ge.GroupEditorChannel > 3, ge.GroupDelayUnit == 1))
    EditDelay();
}
