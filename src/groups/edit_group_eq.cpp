// Handlers of the group editor's EQ section and its band sets: the marker switch, the graph view, the
// channel's EQ bypass, "EQ Flat", the band bypass labels, the type menu, the markers dragged on the graph,
// the gain knobs and the frequency, gain and Q boxes with the Q up-downs. Each band edit ends in the band
// shown and redrawn, mirrored to the link targets and sent to every member (ModGroupEq::GroupBandEdited).

#include <string>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/group_records.h"
#include "engine/engine_eq.h"
#include "group_engine/group_eq.h"
#include "group_engine/group_graph.h"
#include "groups/frm_edit_group.h"
#include "ui/services.h"

namespace {

constexpr const char* kFlatEqQuestion = "               Are you sure ? ";
constexpr const char* kFlatEqTitle = "EQ Flat";
constexpr const char* kIncorrectQMessage = "  Incorrect Q value";
constexpr int kOrange = 0x80FF;
constexpr int kSilver = 0xC0C0C0;

KnobSpec BandGainKnob(const GroupEditorControls& c) {
  KnobSpec spec;
  spec.Max = kEqGainSteps;
  spec.Top = GroupEditorControls::kBandKnobTop;
  spec.Span = GroupEditorControls::kBandKnobBottom - GroupEditorControls::kBandKnobTop;
  spec.ResetValue = kEqGainSteps / 2;                               // 0 dB
  spec.Rule = EnterRule::Continuous(-15, 15, SnapEqGain, 30, -2);  // s := 30 - 2 v
  if (const ui::Image* normal = c.Image12.Find(0)) spec.NormalPicture = normal->Picture();
  if (const ui::Image* focused = c.Image12.Find(1)) spec.FocusedPicture = focused->Picture();
  return spec;
}

}  // namespace

void FrmEditGroup::WireEqHandlers() {
  App& app = app_;
  const KnobEnv env{app.editor.DragActive, &app.editor.DragStartY, app.editor.RefreshInProgress,
                    app.shell.DecimalComma};
  for (int b = 0; b < kEqBandControls; ++b) {
    if (!ImgEQGain.Exists(b) || !TxtEqGain.Exists(b) || !Slider2.Exists(b)) continue;
    eqGainStrips_[static_cast<std::size_t>(b)].Bind(ImgEQGain[b], TxtEqGain[b], Slider2[b], BandGainKnob(*this), env,
                                                    [&app, b] { ModGroupEq(app).GroupBandEdited(b); });
  }
  Label5.Wire([&app](ui::Label& m) {
    m.MouseDown = [&app](int b, int, int, float, float) { ModGroupEq(app).GroupMarkerDown(b); };
    m.MouseMove = [&app](int b, int, int, float x, float y) { ModGroupEq(app).GroupMarkerMove(b, x, y); };
    m.MouseUp = [&app](int b, int, int, float, float) { ModGroupEq(app).GroupMarkerUp(b); };
    // A message box or dialog that opens mid-drag ends the drag as the release does.
    m.LostCapture = [&app](int b) {
      if (app.editor.DragActive == kTrue) ModGroupEq(app).GroupMarkerUp(b);
    };
  });
  UDEqQ.Wire([&app](ui::UpDown& c) {
    c.Change = [&app](int b) {
      if (app.editor.RefreshInProgress == kFalse) ModGroupEq(app).GroupBandEdited(b);
    };
  });
  TxtEqFreq.Wire([&app](ui::TextBox& c) {
    c.KeyPress = [&app](int b, int& key) {
      if (app.editor.RefreshInProgress != kFalse) return;
      if ((key >= '0' && key <= '9') || key == ui::vbKeyBack) return;
      const bool enter = key == ui::vbKeyReturn;
      key = 0;
      if (enter && !ModGroupEq(app).GroupTypedFrequency(b) && app.svc.messages) {
        app.svc.messages->Show(kIncorrectValueMessage, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
      }
    };
  });
  TxtEqQ.Wire([&app](ui::TextBox& c) {
    c.KeyPress = [&app](int b, int& key) {
      if (app.editor.RefreshInProgress != kFalse) return;
      if ((key >= '0' && key <= '9') || key == ui::vbKeyBack) return;
      if (key == '.' || key == ',') {
        key = app.shell.DecimalComma != kFalse ? ',' : '.';
        return;
      }
      if (key != ui::vbKeyReturn) {
        key = 0;
        return;
      }
      key = 0;
      if (!ModGroupEq(app).GroupTypedQ(b)) {
        if (app.svc.messages) {
          app.svc.messages->Show(kIncorrectQMessage, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
        }
        key = ' ';
      }
    };
  });
  LblEQsByp.Wire([&app](ui::Label& c) {
    c.Click = [&app](int b) {
      ModGroupEq eq(app);
      eq.GroupToggleBandBypass(b);
      eq.GroupBandEdited(b);
    };
  });
  LblEQType.Wire([this](ui::Label& c) { c.Click = [this](int b) { OpenEqTypeMenu(b); }; });
  CheckEqByp.Wire([this](ui::CheckBox& c) {
    c.Click = [this](int s) {
      if (app_.editor.RefreshInProgress != kFalse) return;
      if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(true);
      SetMousePointer(ui::vbArrowHourglass);
      ModGroupEq eq(app_);
      eq.GroupApplyEqBypass(s);
      eq.GroupCopyEqBypassToLinkedChannels();
      ModGroupGraph(app_).GroupRecalcChannelCurves();
      SetMousePointer(ui::vbDefault);
      if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(false);
    };
  });
  LblFlatEQ.Wire([this](ui::Label& c) {
    c.Click = [this](int s) {
      if (ui::Image* btn = BtnFlatEQ.Find(s)) btn->SetMousePointer(ui::vbArrowHourglass);
      AskFlatEq(s);
    };
  });
  BtnFlatEQ.Wire([this](ui::Image& c) { c.Click = [this](int s) { AskFlatEq(s); }; });
  // The load selects the option of the view in use with RefreshInProgress set: no redraw on the curves of
  // the group shown before, which InitFrom has not yet replaced.
  OptionGraph.Wire([&app](ui::OptionButton& c) {
    c.Click = [&app](int i) {
      if (app.editor.RefreshInProgress == kFalse) ModGroupEq(app).GroupSelectGraphView(i);
    };
  });
  LblShowCursor.Click = [&app](int) { ModGroupEq(app).GroupToggleBandMarkers(); };
  // The main window's "Filter Type" menu hands the group editor's choice over while the group editor opened
  // it; the hook reaches the window only while it exists.
  app.views.GroupEditorEqTypeMenu = [&app](int type) {
    if (app.views.GroupEditor) ModGroupEq(app).GroupApplyEqType(type);
  };
}

void FrmEditGroup::AskFlatEq(int side) {
  // Nothing is asked while the list is locked; a lock that lands while the question stands (the auto-lock
  // ticks inside message boxes) refuses the "Yes", and the user is told.
  if (GroupEditorEditable(app_)) {
    ui::Label* label = LblFlatEQ.Find(side);
    if (label) label->SetForeColor(kOrange);
    const bool yes = app_.svc.messages && app_.svc.messages->Show(kFlatEqQuestion, kFlatEqTitle,
                                                                  ui::MsgButtons::YesNo,
                                                                  ui::MsgIcon::None) == ui::MsgResult::Yes;
    if (yes && !RefuseIfLocked(app_, LockRule::GroupEditor)) {
      if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(true);
      SetMousePointer(ui::vbArrowHourglass);
      ModGroupEq(app_).GroupFlatEqConfirmed();
      SetMousePointer(ui::vbDefault);
      if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(false);
    }
    if (label) label->SetForeColor(kSilver);
  }
  if (ui::Image* btn = BtnFlatEQ.Find(side)) btn->SetMousePointer(ui::vbCustom);
}

void FrmEditGroup::OpenEqTypeMenu(int b) {
  app_.editor.SelectedEqBand = static_cast<std::int16_t>(b);
  const int ch = app_.groupEditor.GroupEditorChannel;
  const int k = ModGroupEq::BandOfSet(ch, b);
  if (b < 0 || b >= kEqBandControls) return;
  int type = -1;
  if (k >= 0) {
    const GroupParams& p = app_.groups.Groups[static_cast<std::size_t>(app_.groupEditor.GroupEditorGroup & 7)].Params;
    type = ch < 4 ? p.Band(GroupParams::kInputBandType, ch, k) : p.Band(GroupParams::kOutputBandType, ch - 4, k);
  }
  app_.shell.GroupEqMenuActive = kTrue;
  if (app_.views.PopupEqTypeMenu) app_.views.PopupEqTypeMenu(*this, type, ModGroupEq::TypeMenuX(b), ModGroupEq::kTypeMenuY);
  app_.shell.GroupEqMenuActive = kFalse;
}
