// The group editor's level, mute, polarity, delay and link controls on a group of three emulated members
// over loopback TCP: the user's gestures on the window's controls, the frames every member receives per
// target channel, in order, the members' memory, the group's parameter set and what the window shows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/app.h"
#include "group_engine/group_level.h"
#include "group_members.h"
#include "groups/frm_edit_group.h"

namespace {

using grouptest::GroupMembers;
using grouptest::kBlock;

constexpr int kOn = 33023;
constexpr int kOff = 12632256;

class GroupLevel : public ::testing::Test {
 protected:
  GroupLevel() {
    EXPECT_TRUE(g.ok);
    app().views.GroupEditor = &form;
    app().groupEditor.GroupEditorGroup = 0;
    app().groupEditor.GroupEditorChannel = 0;
    form.Show();
    g.ClearLogs();
  }
  ~GroupLevel() override { app().views.GroupEditor = nullptr; }

  App& app() { return g.app(); }
  GroupParams& p() { return g.params(); }
  // What member i received since the logs were cleared: command, then a1 .. a5.
  std::vector<std::vector<int>> Frames(int i) {
    std::vector<std::vector<int>> out;
    for (const auto& f : g.device(i).FrameLog()) out.push_back(std::vector<int>(f.bytes.begin() + 3, f.bytes.begin() + 9));
    return out;
  }
  // Every member received exactly `frames`.
  void ExpectEveryMember(const std::vector<std::vector<int>>& frames) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frames(i), frames) << "member " << g.dev(i);
  }
  void Show(int ch) {
    app().groupEditor.GroupEditorChannel = static_cast<std::int16_t>(ch);
  }
  void Type(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.SetText("");
    box.UserType(text);
    box.UserKeyPress(13);
  }
  int Warnings() { return static_cast<int>(g.t.services.messages.Count()); }

  GroupMembers g{{{2, 0}, {5, 0}, {9, 1}}};
  FrmEditGroup form{g.app()};
};

TEST_F(GroupLevel, MasterGainByKeysTypingDoubleClickAndDrag) {
  ui::Slider& slider = form.Slider1[8];
  ui::Image& knob = form.GainSl[8];
  ui::TextBox& box = form.GainText[8];

  struct Typed {
    std::string typed, shown;
    int slider, code;
  };
  const Typed typed[] = {{"3.14", "3.1", 89, 151}, {"15", "12", 0, 240}, {"-20", "-12", 240, 0}, {"-0.26", "-0.3", 123, 117}};
  for (const Typed& c : typed) {
    g.ClearLogs();
    Type(box, c.typed);
    EXPECT_EQ(box.Text(), c.shown) << c.typed;
    EXPECT_EQ(slider.Value(), c.slider) << c.typed;
    EXPECT_EQ(p().MasterGain(), c.code) << c.typed;
    ExpectEveryMember({{0x04, c.code, 0, 0, 0, 0}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 28), c.code);
  }

  // Unreadable text: a warning, nothing applied or sent.
  g.ClearLogs();
  box.UserFocus();
  box.SetText("1e");
  box.SetSelStart(2);
  box.UserKeyPress(13);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(p().MasterGain(), 117);
  ExpectEveryMember({});

  // Double click: 0 dB.
  g.ClearLogs();
  knob.UserDblClick();
  EXPECT_EQ(slider.Value(), 120);
  EXPECT_EQ(knob.Top(), 1970);
  EXPECT_EQ(box.Text(), "0");
  ExpectEveryMember({{0x04, 120, 0, 0, 0, 0}});

  // Slider keys: one step a key, sent once.
  g.ClearLogs();
  slider.UserFocus();
  slider.UserKeyDown(ui::vbKeyDown);
  EXPECT_EQ(p().MasterGain(), 240 - slider.Value());
  EXPECT_EQ(Frames(0).size(), 1u);

  // A drag above the knob's travel ends at the top: +12 dB; below it at the bottom: -12 dB.
  const float x = static_cast<float>(knob.FormLeft()) + 60;
  const float y = static_cast<float>(knob.FormTop()) + 60;
  g.ClearLogs();
  form.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  form.UserMouseMoveAt(ui::vbLeftButton, 0, x, y - 5000);
  EXPECT_EQ(knob.Top(), 380);
  EXPECT_EQ(slider.Value(), 0);
  EXPECT_EQ(box.Text(), "12");
  form.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 5000);
  form.UserMouseUpAt(ui::vbLeftButton, 0, x, y + 5000);
  EXPECT_EQ(knob.Top(), 3560);
  EXPECT_EQ(slider.Value(), 240);
  EXPECT_EQ(box.Text(), "-12");
  ExpectEveryMember({{0x04, 240, 0, 0, 0, 0}, {0x04, 0, 0, 0, 0, 0}});
}

TEST_F(GroupLevel, MasterMuteAndStandbyReachLockedMembersToo) {
  g.SetHeaderByte(1, 62, 1);  // member 5 locked
  form.ImageMuteMaster.UserClick();
  EXPECT_EQ(p().MasterMute(), 1);
  EXPECT_EQ(form.ImageMuteMaster.Picture(), form.ImgMuteON.Picture());
  form.ImageStandBy.UserClick();
  EXPECT_EQ(p().Standby(), 1);
  EXPECT_EQ(form.ImageStandBy.Picture(), form.ImgStandbyOn.Picture());
  // In standby now: master mute goes out as a write of the byte at 48.
  form.ImageMuteMaster.UserClick();
  EXPECT_EQ(form.ImageMuteMaster.Picture(), form.ImgMuteOFF.Picture());
  ExpectEveryMember({{0x03, 1, 0, 0, 0, 0}, {0x01, 1, 0, 0, 0, 0}, {0x20, 0, 0, 0, 48, 1}});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.device(i).Memory(0, 48), 0);
    EXPECT_EQ(g.device(i).Memory(0, 49), 1);
    EXPECT_EQ(app().list.DeviceList[static_cast<std::size_t>(g.dev(i))].Standby, 1);
  }
}

TEST_F(GroupLevel, ChannelMuteMirrorsToTheStereoPartnerAndSkipsLockedMembers) {
  p().StereoLink(0) = 1;  // A and B
  g.SetHeaderByte(2, 62, 1);  // member 9 locked: no channel edits
  form.ImgMuteG.UserClick();
  EXPECT_EQ(p().Channel(GroupParams::kInputMute, 0), 1);
  EXPECT_EQ(p().Channel(GroupParams::kInputMute, 1), 1);  // B takes A's new value
  EXPECT_EQ(form.ImgMuteG.Picture(), form.ImgMuteON.Picture());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Frames(i), (std::vector<std::vector<int>>{{0x08, 0, 0, 1, 0, 0}, {0x08, 1, 0, 1, 0, 0}}));
    EXPECT_EQ(g.device(i).Memory(0, kBlock + 29) & 3, 3);
  }
  EXPECT_TRUE(Frames(2).empty());

  // B already muted: unmuting A gives B A's value, not a toggle of its own.
  p().Channel(GroupParams::kInputMute, 1) = 1;
  form.ImgMuteG.UserClick();
  EXPECT_EQ(p().Channel(GroupParams::kInputMute, 1), 0);
  EXPECT_EQ(form.ImgMuteG.Picture(), form.ImgMuteOFF.Picture());
}

TEST_F(GroupLevel, PolarityOfOutputOneMirrorsToOutputsThreeAndFourInOrder) {
  Show(4);
  for (int i : {4, 6, 7}) p().LinkOut(i) = 1;
  app().shell.GraphPointLast = 10;
  for (int i = 0; i <= 10; ++i) app().shell.GraphFrequencies.push_back(20.0f * static_cast<float>(i + 1));
  app().groupEditor.GroupGraphViewMode = 1;  // the phase view: the totals carry the polarity
  form.Check2.UserClick();
  const GroupCurveFamilies& curves = app().groupEditor.Curves.Whole();
  // Inverted: the shelving bands' few degrees plus half a turn.
  for (int ch : {4, 6, 7}) EXPECT_GT(std::abs(curves.GroupTotalPhase[static_cast<std::size_t>(ch)][5]), 170.0) << ch;
  EXPECT_EQ(curves.GroupTotalPhase[5][5], 0.0);  // output 2 is no target
  EXPECT_EQ(form.Check2.ForeColor(), kOn);
  const GroupParams& q = p();
  EXPECT_EQ(q.Channel(GroupParams::kOutputPolarity, 0), 1);
  EXPECT_EQ(q.Channel(GroupParams::kOutputPolarity, 1), 0);  // output 2 left alone
  EXPECT_EQ(q.Channel(GroupParams::kOutputPolarity, 2), 1);
  EXPECT_EQ(q.Channel(GroupParams::kOutputPolarity, 3), 1);
  const std::vector<std::vector<int>> four = {{0x0A, 0, 1, 1, 0, 0}, {0x0A, 2, 1, 1, 0, 0}, {0x0A, 3, 1, 1, 0, 0}};
  EXPECT_EQ(Frames(0), four);
  EXPECT_EQ(Frames(1), four);
  // The two-output member has no outputs 3 and 4.
  EXPECT_EQ(Frames(2), (std::vector<std::vector<int>>{{0x0A, 0, 1, 1, 0, 0}}));
  EXPECT_EQ(g.device(0).Memory(0, kBlock + 412) & 0x0F, 0b1101);

  // Unticked: the grey caption, and every target takes 0.
  g.ClearLogs();
  form.Check2.UserClick();
  EXPECT_EQ(form.Check2.ForeColor(), kOff);
  EXPECT_EQ(g.device(1).Memory(0, kBlock + 412) & 0x0F, 0);
}

TEST_F(GroupLevel, DelayTypedInBothUnitsAndByUpDownReachesEveryMemberAndTheLinkedChannels) {
  // Inputs A, B and D linked out: a delay of A goes to B and D.
  for (int i : {0, 1, 3}) p().LinkOut(i) = 1;
  struct Case {
    int ch, unit;
    std::string typed, shown;
    int whole, fine;
  };
  const Case cases[] = {
      {0, 0, "600", "500.998", 500, 96},     // held at the input's limit
      {0, 0, "12 34", "12", 12, 0},          // the number ends at the first blank
      {0, 0, "12a5", "12", 12, 0},           // a letter becomes a blank
      {0, 0, "1.5", "1.499", 1, 48},         // 0.5 ms = 48 fine steps of 0.0104, shown cut
      {0, 1, "3.4", "3.4", 10, 0},           // 3.4 m = 10 ms
      {4, 1, "200", "115.93932", 340, 48},   // an output in metres, held at its limits
      {4, 0, "340.5", "340.499", 340, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Show(c.ch);
    form.OptionDly[c.unit].UserClick();
    g.ClearLogs();
    Type(form.TextDly, c.typed);
    EXPECT_EQ(form.TextDly.Text(), c.shown);
    EXPECT_EQ(form.UpDownDlyA.Value(), c.whole);
    EXPECT_EQ(form.UpDownDlyF.Value(), c.fine);
    const int side = c.ch < 4 ? 0 : 1;
    const int c0 = c.ch % 4;
    std::vector<std::vector<int>> expected = {{0x09, c0, side, c.whole >> 8, c.whole & 0xFF, c.fine}};
    if (c.ch == 0)
      for (int t : {1, 3}) expected.push_back({0x09, t, 0, c.whole >> 8, c.whole & 0xFF, c.fine});
    EXPECT_EQ(Frames(0), expected);
    EXPECT_EQ(g.device(1).Memory(0, kBlock + (side ? 404 : 38) + c0), c.whole & 0xFF);
    EXPECT_EQ(g.device(1).Memory(0, kBlock + (side ? 408 : 42) + c0), c.fine);
  }
  // The two-input member took A and B only.
  Show(0);
  form.OptionDly[0].UserClick();
  g.ClearLogs();
  Type(form.TextDly, "7");
  EXPECT_EQ(Frames(2), (std::vector<std::vector<int>>{{0x09, 0, 0, 0, 7, 0}, {0x09, 1, 0, 0, 7, 0}}));
  EXPECT_EQ(p().Channel(GroupParams::kInputDelayLo, 3), 7);
  EXPECT_EQ(p().Channel(GroupParams::kInputDelayLo, 2), 0);

  // Empty or unreadable text: a warning, nothing sent.
  g.ClearLogs();
  Type(form.TextDly, "");
  Type(form.TextDly, ".");
  EXPECT_EQ(Warnings(), 2);
  ExpectEveryMember({});
}

// Ctrl+A passes the boxes' key filters: "-3.5", Ctrl+A, "-6", Enter is -6 dB on every member, and
// Ctrl+A then "9" in the delay box is 9 ms, not "5.884 9".
TEST_F(GroupLevel, SelectAllThenTypingReplacesTheWholeTextOfTheGainAndDelayBoxes) {
  auto retype = [](ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.UserKeyPress(1);
    box.UserType(text);
    box.UserKeyPress(13);
  };
  Type(form.GainText[8], "-3.5");
  retype(form.GainText[8], "-6");
  EXPECT_EQ(form.GainText[8].Text(), "-6");
  EXPECT_EQ(p().MasterGain(), 60);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 28), 60) << g.dev(i);

  Show(0);
  form.OptionDly[0].UserClick();
  Type(form.TextDly, "5.884");
  g.ClearLogs();
  retype(form.TextDly, "9");
  EXPECT_EQ(form.TextDly.Text(), "9");
  EXPECT_EQ(form.UpDownDlyA.Value(), 9);
  EXPECT_EQ(form.UpDownDlyF.Value(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 38), 9) << g.dev(i);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(GroupLevel, DelayUpDownsHoldAnOutputAtItsLimitsAndAUnitChangeSendsNothing) {
  Show(4);
  g.ClearLogs();
  form.UpDownDlyA.SetValue(340);
  g.ClearLogs();
  form.UpDownDlyA.UserUp();  // 341 is beyond an output's delay
  EXPECT_EQ(form.UpDownDlyA.Value(), 340);
  EXPECT_EQ(Frames(0), (std::vector<std::vector<int>>{{0x09, 0, 1, 1, 84, 0}}));
  form.UpDownDlyF.SetValue(48);
  g.ClearLogs();
  form.UpDownDlyF.UserUp();
  EXPECT_EQ(form.UpDownDlyF.Value(), 48);
  EXPECT_EQ(Frames(0), (std::vector<std::vector<int>>{{0x09, 0, 1, 1, 84, 48}}));
  EXPECT_EQ(form.TextDly.Text(), "340.998");

  // An input's up-downs run to their own limits.
  Show(1);
  form.UpDownDlyA.SetValue(499);
  form.UpDownDlyA.UserUp();
  EXPECT_EQ(form.UpDownDlyA.Value(), 500);
  EXPECT_EQ(p().Channel(GroupParams::kInputDelayHi, 1) * 256 + p().Channel(GroupParams::kInputDelayLo, 1), 500);

  g.ClearLogs();
  form.OptionDly[1].UserClick();
  EXPECT_EQ(app().groupEditor.GroupDelayUnit, 1);
  EXPECT_EQ(form.FrameDly.Caption(), "Delay [ m ]");
  EXPECT_EQ(form.OptionDly[1].ForeColor(), kOn);
  EXPECT_EQ(form.OptionDly[0].ForeColor(), kOff);
  EXPECT_EQ(form.TextDly.Text(), "170.16966");  // 500.499 ms x 0.34
  ExpectEveryMember({});
}

TEST_F(GroupLevel, WhileSendingIsSuspendedTheDelayIsShownAndNoMemberRecordChanges) {
  // A channel page refresh fills the up-downs and applies the delay with sending suspended.
  Show(5);
  p().Channel(GroupParams::kOutputDelayLo, 1) = 77;
  const std::vector<std::uint8_t> before = g.PcProgramBlock(0);
  app().link.SendSuspended = kTrue;
  {
    app().editor.RefreshInProgress = kTrue;
    form.UpDownDlyA.SetValue(77);
    form.UpDownDlyF.SetValue(0);
    app().editor.RefreshInProgress = kFalse;
  }
  ModGroupLevel(app()).GroupApplyDelay();
  app().link.SendSuspended = kFalse;
  EXPECT_EQ(form.TextDly.Text(), "77");
  EXPECT_EQ(g.PcProgramBlock(0), before);
  ExpectEveryMember({});
}

TEST_F(GroupLevel, LinkBoxesSteerEachOtherAndSendNothing) {
  // Ticking a link-out box of a pair disables the pair's stereo box and clears its byte.
  p().StereoLink(2) = 1;
  form.CheckLinkOut[5].UserClick();
  EXPECT_EQ(p().LinkOut(5), 1);
  EXPECT_EQ(p().StereoLink(2), 0);
  EXPECT_FALSE(form.CheckLinkStereo[2].Enabled());
  EXPECT_FALSE(form.LblLinkStereo[2].Enabled());
  EXPECT_EQ(form.LblLinkOut[5].ForeColor(), kOn);
  form.CheckLinkOut[5].UserClick();
  EXPECT_TRUE(form.CheckLinkStereo[2].Enabled());
  EXPECT_EQ(form.LblLinkOut[5].ForeColor(), kOff);

  // Ticking a stereo box disables both link-out boxes of the pair and clears their bytes (they keep
  // their ticks).
  form.CheckLinkOut[0].UserClick();
  form.CheckLinkStereo[0].SetEnabled(true);
  form.CheckLinkStereo[0].UserClick();
  EXPECT_EQ(p().StereoLink(0), 1);
  EXPECT_EQ(p().LinkOut(0), 0);
  EXPECT_EQ(form.CheckLinkOut[0].Value(), 1);
  EXPECT_FALSE(form.CheckLinkOut[0].Enabled());
  EXPECT_FALSE(form.CheckLinkOut[1].Enabled());
  EXPECT_EQ(form.LblLinkStereo[0].ForeColor(), kOn);
  ExpectEveryMember({});
}

TEST_F(GroupLevel, AMemberThatStopsAnsweringIsNamedOnceAndTheLoopGoesOn) {
  emu::FaultPlan silent;
  silent.kind = emu::Fault::Silent;
  g.device(0).InjectFault(silent);
  p().LinkOut(0) = 1;
  p().LinkOut(2) = 1;
  {
    testsupport::SilentDeviceWaits silentWaits(g.app());
    form.ImgMuteG.UserClick();  // A, then C: two loops
  }
  EXPECT_EQ(g.device(0).FrameLog().size(), 1u);
  EXPECT_EQ(Frames(1).size(), 2u);
  EXPECT_EQ(g.t.services.messages.Texts(),
            (std::vector<std::string>{" The system closed the communication with the device 127.0.0.2"}));
  EXPECT_EQ(g.block(0).InputMutes & 0b101, 0b101);  // its records took the group's values all the same
}

}  // namespace
