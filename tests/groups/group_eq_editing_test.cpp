// The group editor's EQ handlers on a loaded window over two emulated members: markers dragged per type,
// the gain knob's range, typed gain, frequency and Q with bad input, flat EQ with its question, band and
// channel bypass with their mirroring, and the type menu.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "curves/mod_graph.h"
#include "group_engine/group_eq.h"
#include "group_members.h"
#include "groups/frm_edit_group.h"
#include "ui/picture_box.h"

namespace {

using grouptest::GroupMembers;
using grouptest::CommandFrames;

// Holds a loaded group editor form over a group of two emulated members, with input A on show. A
// test works the form's controls as a user would, then compares three places: the group's
// parameter set, the frames that reached each device, and each member's program block against its
// device memory.
class GroupEqEditingTest : public ::testing::Test {
 protected:
  GroupEqEditingTest() : g({{3, 0}, {4, 0}}) {
    App& a = g.app();
    a.groupEditor.GroupEditorGroup = static_cast<std::int16_t>(g.group());
    a.groupEditor.GroupEditorChannel = 0;
    // Done before the form is built and loaded. A bypassed channel has its EQ frame disabled, as
    // the bypass test shows, while most tests here work inside that frame.
    for (int c = 0; c < 4; ++c) P().Channel(GroupParams::kInputEqBypass, c) = 0;  // the EQ in use
    form = std::make_unique<FrmEditGroup>(a);
    a.views.GroupEditor = form.get();
    form->Load();
    // Fixed scales let the tests work out drags in numbers. The width covers three decades, 20 Hz
    // to 20 kHz, and 60 vertical units make 1 dB.
    GraphScale& sc = a.curves.Scale;
    sc.GraphWidth = GroupEditorControls::kGraphWidth;
    sc.GraphHeight = GroupEditorControls::kGraphHeight;
    sc.GraphMidY = sc.GraphHeight / 2;
    sc.GraphMarkerLogScale = sc.GraphWidth / 3;
    sc.GraphMarkerDbScale = 60;
    a.groupEditor.GroupEditorChannel = 0;
    // Frames logged during loading are dropped here, so a test counts what its own actions send.
    g.ClearLogs();
  }
  ~GroupEqEditingTest() override {
    // The application's pointer goes first, so it is not left aimed at a destroyed form. The form
    // goes next, while the application it was built on, owned by g, still exists.
    g.app().views.GroupEditor = nullptr;
    form.reset();
  }

  GroupParams& P() { return g.params(); }
  // Returns a reference into the parameter set, so the same call serves to write a band's byte and
  // to check it.
  std::uint8_t& In(int base, int c, int k) { return P().Band(base, c, k); }
  // Puts band k of input A into the parameter set and shows it.
  void SetBand(int k, int type, int hz, int gainCode, int q = 10) {
    // Type, frequency, gain and bypass are written straight into the set; Q is not. It goes into
    // its up-down control, from which GroupShowEqBand stores it.
    In(GroupParams::kInputBandType, 0, k) = static_cast<std::uint8_t>(type);
    In(GroupParams::kInputBandFreqHi, 0, k) = static_cast<std::uint8_t>(hz >> 8);
    In(GroupParams::kInputBandFreqLo, 0, k) = static_cast<std::uint8_t>(hz & 0xFF);
    In(GroupParams::kInputBandGain, 0, k) = static_cast<std::uint8_t>(gainCode);
    In(GroupParams::kInputBandBypass, 0, k) = 0;
    App& a = g.app();
    a.editor.RefreshInProgress = kTrue;
    form->TxtEqFreq[k].SetText(std::to_string(hz));
    form->UDEqQ[k].SetValue(q);
    // The slider runs opposite to the gain code: 0 is the top, +15 dB, and 60 the bottom, -15 dB.
    // Gain code 44 (+7 dB) becomes slider 16.
    form->Slider2[k].SetValue(60 - gainCode);
    a.editor.RefreshInProgress = kFalse;
    // Reads the boxes and slider back into the set, so they must already hold the new values or
    // the band would get the old ones. Clearing the logs afterwards starts the frame count at
    // zero.
    ModGroupEq(a).GroupShowEqBand(k);
    g.ClearLogs();
  }
  // Joins the two stored bytes, for example 3 * 256 + 232 = 1000 Hz.
  int Hz(int k) { return In(GroupParams::kInputBandFreqHi, 0, k) * 256 + In(GroupParams::kInputBandFreqLo, 0, k); }
  // Counts the first member's frames alone; tests that care about the second look at its device
  // directly.
  int FramesSent() { return static_cast<int>(g.device(0).FrameLog().size()); }

  GroupMembers g;
  std::unique_ptr<FrmEditGroup> form;
};

TEST_F(GroupEqEditingTest, MarkerDragMovesFrequencyAlwaysAndGainByType) {
  struct Case {
    const char* name;
    int type;
    bool gainMoves;
  };
  for (const Case c : {Case{"bell", 0, true}, Case{"low shelf", 4, true}, Case{"band pass", 13, true},
                       Case{"LP-2", 8, false}, Case{"notch", 14, false}, Case{"AP-2", 16, false}}) {
    SCOPED_TRACE(c.name);
    SetBand(2, c.type, 1000, 30);
    ui::Label& marker = form->Label5[2];
    marker.SetVisible(true);
    marker.UserMouseDown(1, 0, 60, 60);
    // The readout appears on the press, before any movement. It reads 0 dB for types without gain
    // too, since gain code 30 was set for each case.
    EXPECT_EQ(form->LblFreqGain.Caption(), "Freq=1000Hz; Gain=0dB");
    EXPECT_TRUE(form->LblFreqGain.Visible());
    // Up is a smaller y. 240 units at 60 per dB make 4 dB, or 8 half-dB steps, so the gain code
    // goes from 30 to 38 where the type has a gain and stays 30 elsewhere.
    marker.UserMouseMove(1, 0, 60 + 600, 60 - 240);  // right and up (4 dB)
    marker.UserMouseUp(1, 0, 60 + 600, 60 - 240);
    EXPECT_GT(Hz(2), 1000);
    EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 2), c.gainMoves ? 38 : 30);
    EXPECT_FALSE(form->LblFreqGain.Visible());
    // The move sent the band as the boxes and the readout show it.
    ASSERT_FALSE(g.device(0).FrameLog().empty());
    // Byte 3 carries the command, 0C for an input band. The check for an empty log has to come
    // first, because back() on an empty log is undefined.
    EXPECT_EQ(g.device(0).FrameLog().back().bytes[3], 0x0C);
    EXPECT_EQ(form->TxtEqFreq[2].Text(), std::to_string(Hz(2)));
    EXPECT_EQ(g.PcProgramBlock(1), g.DeviceProgramBlock(1));
  }
}

TEST_F(GroupEqEditingTest, MarkerLimitsAndAPressWithoutMovementSendsNothing) {
  SetBand(0, 0, 1000, 30);
  ui::Label& marker = form->Label5[0];
  marker.SetVisible(true);
  marker.UserMouseDown(1, 0, 60, 60);
  marker.UserMouseUp(1, 0, 60, 60);
  EXPECT_EQ(FramesSent(), 0);
  marker.UserMouseDown(1, 0, 60, 60);
  // Left is lower frequency and up is higher gain, so this corner must stop at 20 Hz and gain code
  // 60, +15 dB. The opposite corner below must stop at 20000 Hz and code 0, -15 dB.
  marker.UserMouseMove(1, 0, -20000, -20000);  // far beyond the top left corner
  marker.UserMouseUp(1, 0, -20000, -20000);
  EXPECT_EQ(Hz(0), 20);
  EXPECT_EQ(form->TxtEqGain[0].Text(), "15");
  EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 0), 60);
  marker.UserMouseDown(1, 0, 60, 60);
  marker.UserMouseMove(1, 0, 40000, 40000);
  marker.UserMouseUp(1, 0, 40000, 40000);
  EXPECT_EQ(Hz(0), 20000);
  EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 0), 0);
}

TEST_F(GroupEqEditingTest, EveryMoveThatChangesTheBandSendsItAndTheReleaseSendsNothingMore) {
  SetBand(1, 8, 1000, 30);
  ui::Label& marker = form->Label5[1];
  marker.SetVisible(true);
  marker.UserMouseDown(1, 0, 60, 60);
  // The drag is purely horizontal, on a type without gain. With no links set by the test, one move
  // makes one frame: command, channel, band.
  marker.UserMouseMove(1, 0, 300, 60);
  EXPECT_EQ(CommandFrames(g.device(0)), std::vector<std::string>{"0C 0 1"});
  const int first = Hz(1);
  marker.UserMouseMove(1, 0, 400, 60);
  marker.UserMouseUp(1, 0, 400, 60);
  EXPECT_EQ(CommandFrames(g.device(0)), (std::vector<std::string>{"0C 0 1", "0C 0 1"}));
  EXPECT_EQ(CommandFrames(g.device(1)), (std::vector<std::string>{"0C 0 1", "0C 0 1"}));
  EXPECT_GT(Hz(1), first);
  EXPECT_EQ(g.PcProgramBlock(0), g.DeviceProgramBlock(0));
  EXPECT_EQ(g.block(1).InputBandFreqHi(0, 1) * 256 + g.block(1).InputBandFreqLo(0, 1), Hz(1));
}

TEST_F(GroupEqEditingTest, KnobTravelsBetweenItsEnds) {
  SetBand(3, 0, 500, 30);
  ui::Image& knob = form->ImgEQGain[3];
  struct Case {
    int targetTop, slider;
  };
  // The slider value is (top - 720) / 20. Top 1330 gives 30.5, which ends at 30, and 1340 gives
  // 31. Tops 0 and 5000 are held at 720 and 1920, giving 0 and 60.
  for (const Case c : {Case{1330, 30}, Case{1340, 31}, Case{0, 0}, Case{5000, 60}}) {
    knob.UserMouseDown(1, 0, 0, 0);
    // Mouse positions are relative to the knob, which moves with each case, so the distance is
    // worked out afresh from its present top. The release at 0 must not pull the value back.
    knob.UserMouseMove(1, 0, 0, static_cast<float>(c.targetTop - knob.Top()));
    knob.UserMouseUp(1, 0, 0, 0);
    EXPECT_EQ(form->Slider2[3].Value(), c.slider) << c.targetTop;
    EXPECT_GE(knob.Top(), 720);
    EXPECT_LE(knob.Top(), 1920);
    EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 3), 60 - c.slider);
  }
  EXPECT_GT(FramesSent(), 0);
}

TEST_F(GroupEqEditingTest, TypedValuesAreClampedSnappedOrRefused) {
  struct Case {
    const char* name;
    int type;
    char box;  // g gain, f frequency, q Q
    const char* typed;
    const char* shown;      // the box afterwards (nullptr: not checked)
    int gainCode, hz, qCode;  // -1: unchanged
    const char* message;
  };
  // Gain code is 30 + 2 * dB: 7.3 gives 44.6, so 45, and the tie 44.5 goes to the even 44. For the
  // shelf, Q is 0.1 + 0.05 * code, so 1.23 gives 22.6, code 23, shown as 1.25. A notch starts at Q
  // 4, code 0, so 2.5 ends there.
  const Case cases[] = {
      {"gain 7.3 snaps to 7.5", 0, 'g', "7.3", "7.5", 45, -1, -1, nullptr},
      {"gain 7.25 ties to 7", 0, 'g', "7.25", "7", 44, -1, -1, nullptr},
      {"gain -20 is -15", 0, 'g', "-20", nullptr, 0, -1, -1, nullptr},
      {"gain of letters", 0, 'g', "", "?", -1, -1, -1, "  Incorrect value"},
      {"frequency 25000", 0, 'f', "25000", "20000", -1, 20000, -1, nullptr},
      {"frequency 15", 0, 'f', "15", "20", -1, 20, -1, nullptr},
      {"frequency keeps no point", 0, 'f', "12.5", "125", -1, 125, -1, nullptr},
      {"Q 2.5 of a Q shelf", 3, 'q', "2.5", "2.5", -1, -1, 48, nullptr},
      {"Q 1.234 reads 1.23", 3, 'q', "1.234", "1.25", -1, -1, 23, nullptr},
      {"Q 2.5 of a notch", 14, 'q', "2.5", "4", -1, -1, 0, nullptr},
      {"Q of letters", 0, 'q', "", " ", -1, -1, -1, "  Incorrect Q value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetBand(4, c.type, 1000, 30, 10);
    // The cases share one fixture, so a refusal's message would otherwise be counted against the
    // next case.
    g.t.services.messages.ClearTranscript();
    ui::TextBox& box = c.box == 'g' ? form->TxtEqGain[4] : c.box == 'f' ? form->TxtEqFreq[4] : form->TxtEqQ[4];
    box.SetText("");
    box.UserType(c.typed);
    // An empty typed text marks the cases that enter letters instead.
    if (std::string(c.typed).empty()) {
      box.UserType("ab");  // letters are dropped: the box stays empty
      EXPECT_EQ(box.Text(), "");
    }
    // Key 13 is Enter, which commits the box. An empty box is then refused with a message and
    // nothing is sent.
    box.UserKeyPress(13);
    if (c.shown) {
      EXPECT_EQ(box.Text(), c.shown);
    }
    // Code 0 is a real result, -15 dB, so only a negative number skips the check.
    if (c.gainCode >= 0) {
      EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 4), c.gainCode);
    }
    if (c.hz >= 0) {
      EXPECT_EQ(Hz(4), c.hz);
    }
    if (c.qCode >= 0) {
      EXPECT_EQ(In(GroupParams::kInputBandQ, 0, 4), c.qCode);
    }
    if (c.message) {
      EXPECT_EQ(g.Messages(), std::vector<std::string>{c.message});
      EXPECT_EQ(FramesSent(), 0);
    } else {
      EXPECT_TRUE(g.Messages().empty());
      EXPECT_GT(FramesSent(), 0);
    }
  }
}

TEST_F(GroupEqEditingTest, FlatEqAsksFirstAndSendsEveryBandOfTheChannelAndItsPartner) {
  P().StereoLink(0) = 1;  // A & B
  // Band 5 alone is off 0 dB, at +7 dB. The other sliders already stand at 30, so flattening does
  // not change them and they cause no extra frames.
  for (int k = 0; k < 13; ++k) SetBand(k, 0, 100 + 50 * k, k == 5 ? 44 : 30);
  // The question is asked inside the click, so its answer must be queued beforehand.
  g.t.services.messages.QueueAnswer(ui::MsgResult::No);
  form->LblFlatEQ[0].UserClick();
  EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 5), 44);
  EXPECT_EQ(FramesSent(), 0);

  g.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  form->BtnFlatEQ[0].UserClick();
  EXPECT_EQ(g.Messages(), (std::vector<std::string>{"               Are you sure ? ", "               Are you sure ? "}));
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(In(GroupParams::kInputBandGain, 0, k), 30) << k;
    EXPECT_EQ(In(GroupParams::kInputBandGain, 1, k), 30) << k;
  }
  // Band 6 (set 5) was not at 0 dB: its slider's change sends it first; then all 13 bands, each with its
  // partner.
  std::vector<std::string> want = {"0C 0 5", "0C 1 5"};
  // The order is band by band, input A and then B, not one whole channel after the other. With the
  // two frames above that makes 28.
  for (int k = 0; k < 13; ++k) {
    want.push_back("0C 0 " + std::to_string(k));
    want.push_back("0C 1 " + std::to_string(k));
  }
  EXPECT_EQ(CommandFrames(g.device(0)), want);
  EXPECT_EQ(g.PcProgramBlock(1), g.DeviceProgramBlock(1));
}

// The flat EQ's redraw takes the path of every other redraw: in the phase view an inverted channel of flat
// bells shows the polarity's -180 degrees wrapped to -179, not 0.
TEST_F(GroupEqEditingTest, FlatEqInThePhaseViewDrawsAnInvertedChannelAtMinus179) {
  App& a = g.app();
  a.shell.GraphFrequencies = {20, 50, 100, 500, 1000, 5000, 10000, 20000};
  // Index of the last of the eight frequencies, not their count; the two must be changed together.
  a.shell.GraphPointLast = 7;
  // Every band starts at +5 dB, so the flat curve checked below can only come from the click.
  for (int k = 0; k < 13; ++k) SetBand(k, 0, 100 + 500 * k, 40);
  P().Channel(GroupParams::kInputPolarity, 0) = 1;
  ModGroupEq(a).GroupSelectGraphView(1);
  g.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  form->BtnFlatEQ[0].UserClick();
  ASSERT_EQ(In(GroupParams::kInputBandGain, 0, 7), 30);
  const ResponseCurve& phase = a.groupEditor.Curves.Whole().GroupTotalPhase[0];
  for (int p = 0; p <= CurvePointLast(a.shell); ++p) ASSERT_NEAR(phase[static_cast<std::size_t>(p)], -179, 1e-9) << p;
  const GraphScale& sc = a.curves.Scale;
  const ui::DrawOp& last = form->Picture1[0].DisplayList().back();
  EXPECT_EQ(last.color, kChannelCurveColors[0]);
  // Screen y grows downwards, so -179 degrees lies 179 scaled units below the zero line. The
  // colour check ties this last stroke to input A's curve.
  EXPECT_NEAR(last.y2, sc.GraphZeroY + sc.GraphPhaseScale * 179, 1e-6);
}

TEST_F(GroupEqEditingTest, BypassesMirrorToTheLinkTargets) {
  P().LinkOut(0) = 1;  // A and C linked out
  P().LinkOut(2) = 1;
  SetBand(2, 0, 800, 36);
  form->LblEQsByp[2].UserClick();
  EXPECT_EQ(In(GroupParams::kInputBandBypass, 0, 2), 1);
  // SetBand wrote input A only, so this value on input C comes from the mirroring. The frames
  // follow the same order, the channel on show before its target.
  EXPECT_EQ(In(GroupParams::kInputBandBypass, 2, 2), 1);
  EXPECT_EQ(form->LblEQsByp[2].BackColor(), 0xFF);
  EXPECT_EQ(CommandFrames(g.device(0)), (std::vector<std::string>{"0C 0 2", "0C 2 2"}));
  g.ClearLogs();

  form->CheckEqByp[0].UserClick();  // channel EQ bypass on
  EXPECT_EQ(P().Channel(GroupParams::kInputEqBypass, 0), 1);
  EXPECT_EQ(P().Channel(GroupParams::kInputEqBypass, 2), 1);
  EXPECT_EQ(CommandFrames(g.device(0)), (std::vector<std::string>{"0B 0 0", "0B 2 0"}));
  EXPECT_EQ(CommandFrames(g.device(1)), (std::vector<std::string>{"0B 0 0", "0B 2 0"}));
  EXPECT_FALSE(form->FrameEq[0].Enabled());
  EXPECT_EQ(g.PcProgramBlock(0), g.DeviceProgramBlock(0));
}

TEST_F(GroupEqEditingTest, TheTypeMenuChangesTheBandAndWhichControlsAreEnabled) {
  App& a = g.app();
  int choice = 8;
  float menuX = 0;
  // Stands in for the popup and picks at once. Choice is captured by reference, so assigning it
  // later changes what the next click picks. The pick happens only if the click raised the active
  // flag before opening the menu.
  a.views.PopupEqTypeMenu = [&](ui::Form&, int, float x, float) {
    menuX = x;
    if (a.shell.GroupEqMenuActive == kTrue && a.views.GroupEditorEqTypeMenu) a.views.GroupEditorEqTypeMenu(choice);
  };
  SetBand(2, 0, 1000, 42);
  // Left uncommitted, with no Enter: the type change itself must take up the box's text and limit
  // it to 20000.
  form->TxtEqFreq[2].SetText("25000");
  form->LblEQType[2].UserClick();  // LP-2
  EXPECT_EQ(menuX, 4060);
  EXPECT_EQ(In(GroupParams::kInputBandType, 0, 2), 8);
  EXPECT_EQ(In(GroupParams::kInputBandGain, 0, 2), 30);  // a new type starts at 0 dB
  EXPECT_EQ(Hz(2), 20000);
  EXPECT_EQ(form->LblEQType[2].Caption(), "LP-2");
  EXPECT_FALSE(form->TxtEqGain[2].Enabled());
  EXPECT_FALSE(form->TxtEqQ[2].Enabled());
  EXPECT_GT(FramesSent(), 0);
  EXPECT_EQ(a.shell.GroupEqMenuActive, kFalse);

  g.ClearLogs();
  // The logs were cleared just before, so a count of zero shows that choosing the current type
  // sends nothing.
  form->LblEQType[2].UserClick();  // the same type again: nothing
  EXPECT_EQ(FramesSent(), 0);
  choice = 14;  // notch: Q, no gain
  form->LblEQType[2].UserClick();
  EXPECT_FALSE(form->TxtEqGain[2].Enabled());
  // LP-2 had disabled the Q box, so this also shows that a type change enables controls again.
  EXPECT_TRUE(form->TxtEqQ[2].Enabled());
}

}  // namespace
