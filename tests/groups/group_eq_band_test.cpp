// One EQ band edited in the group editor: the band shown and stored in the group's parameter set, mirrored
// to the link targets, and sent to every emulated member in device order (the channel on show, then each
// target), with each member's records and memory afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "controls/group_controls.h"
#include "group_engine/group_eq.h"
#include "group_members.h"

namespace {

using grouptest::GroupMembers;
using grouptest::CommandFrames;

class GroupEqBandTest : public ::testing::Test {
 protected:
  GroupEqBandTest() : g({{2, 0}, {5, 2}, {9, 0}}) {
    App& a = g.app();
    a.views.GroupEditor = &controls;
    a.groupEditor.GroupEditorGroup = static_cast<std::int16_t>(g.group());
  }
  ~GroupEqBandTest() override { g.app().views.GroupEditor = nullptr; }

  // Sets the band's working values, as the band handlers do, then runs the three steps of a band edit.
  void Edit(int ch, int b, const std::string& hz, int qCode, int slider) {
    App& a = g.app();
    a.groupEditor.GroupEditorChannel = static_cast<std::int16_t>(ch);
    controls.TxtEqFreq.Find(b)->SetText(hz);
    controls.UDEqQ.Find(b)->SetValue(qCode);
    controls.Slider2.Find(b)->SetValue(slider);
    ModGroupEq eq(a);
    eq.GroupShowEqBandAndRedraw(b);
    eq.GroupCopyEqBandToLinkedChannels(b);
    eq.GroupApplyEqBand(b);
  }

  GroupMembers g;
  GroupEditorControls controls{g.app().svc};
};

TEST_F(GroupEqBandTest, AnInputBandReachesTheLinkedInputsOfEveryMemberInOrder) {
  ASSERT_TRUE(g.ok);
  GroupParams& p = g.params();
  p.LinkOut(0) = 1;  // inputs A, C and D linked out; A shown
  p.LinkOut(2) = 1;
  p.LinkOut(3) = 1;
  p.Band(GroupParams::kInputBandType, 0, 3) = 0;  // bell
  g.ClearLogs();

  Edit(0, 3, "1000.7", 16, 20);  // 1000 Hz, bell Q code 16, +5 dB

  for (int c : {0, 2, 3}) {
    EXPECT_EQ(p.Band(GroupParams::kInputBandFreqHi, c, 3), 1000 >> 8) << c;
    EXPECT_EQ(p.Band(GroupParams::kInputBandFreqLo, c, 3), 1000 & 0xFF) << c;
    EXPECT_EQ(p.Band(GroupParams::kInputBandQ, c, 3), 16) << c;
    EXPECT_EQ(p.Band(GroupParams::kInputBandGain, c, 3), 40) << c;
  }
  EXPECT_NE(p.Band(GroupParams::kInputBandGain, 1, 3), 40);  // B is not linked
  EXPECT_EQ(controls.TxtEqFreq.Find(3)->Text(), "1000");
  EXPECT_EQ(controls.TxtEqGain.Find(3)->Text(), "5");
  EXPECT_EQ(controls.ImgEQGain.Find(3)->Top(), 720 + 1200 * 20 / 60);

  // Models 0 get A, C, D; model 2 (inputs A and B only) gets A alone.
  const std::vector<std::string> four = {"0C 0 3", "0C 2 3", "0C 3 3"};
  EXPECT_EQ(CommandFrames(g.device(0)), four);
  EXPECT_EQ(CommandFrames(g.device(1)), std::vector<std::string>{"0C 0 3"});
  EXPECT_EQ(CommandFrames(g.device(2)), four);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.block(i).InputBandGain(0, 3), 40) << i;
    EXPECT_EQ(g.PcProgramBlock(i), g.DeviceProgramBlock(i)) << i;
  }
  EXPECT_TRUE(g.Messages().empty());
}

TEST_F(GroupEqBandTest, AStereoLinkedOutputSendsThePartnerOnlyAfterTheChannelOnShow) {
  ASSERT_TRUE(g.ok);
  GroupParams& p = g.params();
  p.StereoLink(2) = 1;  // outputs 1 & 2
  p.LinkOut(4) = 1;     // link-out bytes are ignored while the pair is stereo-linked
  p.LinkOut(5) = 1;
  p.LinkOut(7) = 1;
  p.Band(GroupParams::kOutputBandType, 1, 2) = 8;  // LP-2: no gain, no Q
  g.ClearLogs();

  Edit(5, 13 + 2, "25000", 9, 30);

  EXPECT_EQ(controls.TxtEqFreq.Find(15)->Text(), "20000");
  EXPECT_EQ(controls.TxtEqQ.Find(15)->Text(), "0.55");
  EXPECT_FALSE(controls.TxtEqQ.Find(15)->Enabled());
  EXPECT_FALSE(controls.TxtEqGain.Find(15)->Enabled());
  for (int c : {0, 1}) {
    EXPECT_EQ(p.Band(GroupParams::kOutputBandFreqHi, c, 2), 78) << c;
    EXPECT_EQ(p.Band(GroupParams::kOutputBandFreqLo, c, 2), 32) << c;
    EXPECT_EQ(p.Band(GroupParams::kOutputBandType, c, 2), 8) << c;
  }
  EXPECT_NE(p.Band(GroupParams::kOutputBandFreqHi, 3, 2), 78);  // output 4 is not a target
  const std::vector<std::string> pair = {"0D 1 2", "0D 0 2"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CommandFrames(g.device(i)), pair) << i;
    EXPECT_EQ(g.PcProgramBlock(i), g.DeviceProgramBlock(i)) << i;
  }
}

TEST_F(GroupEqBandTest, ABandEditLeavesEveryMembersCopyEqualToItsMemoryWhateverTheOtherBandsBypass) {
  ASSERT_TRUE(g.ok);
  GroupParams& p = g.params();
  p.LinkOut(0) = 1;  // inputs A and B linked out, A shown
  p.LinkOut(1) = 1;
  p.StereoLink(2) = 1;  // outputs 1 & 2
  // Each member bypasses bands of its own that the group leaves active, and the group bypasses bands the
  // members play: a band edit must leave both as the device holds them.
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 2; ++c) {
      g.block(i).InputBandBypass(c, 0) = 0b00010001;  // bands 0 and 4
      g.block(i).InputBandBypass(c, 1) = 0b00010;     // band 9
      g.block(i).OutputBandBypass[static_cast<std::size_t>(c)] = 0b1000;
    }
    // In device order: input A's two mask bytes, then input B's; outputs 1 and 2.
    g.device(i).SetMemory(0, grouptest::kBlock + 61, {0b00010001, 0b00010, 0b00010001, 0b00010});
    g.device(i).SetMemory(0, grouptest::kBlock + 427, {0b1000, 0b1000});
  }
  for (int c = 0; c < 2; ++c) p.Band(GroupParams::kInputBandBypass, c, 11) = 1;
  p.Band(GroupParams::kOutputBandBypass, 0, 0) = 1;
  p.Band(GroupParams::kOutputBandBypass, 1, 0) = 1;
  g.ClearLogs();

  p.Band(GroupParams::kInputBandBypass, 0, 4) = 0;  // input A's band 4 played, and input B's with it
  Edit(0, 4, "700", 20, 26);
  p.Band(GroupParams::kOutputBandBypass, 0, 1) = 1;  // output 1's band 1 bypassed, and output 2's with it
  Edit(4, 13 + 1, "1500", 9, 30);

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g.PcProgramBlock(i), g.DeviceProgramBlock(i));
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(g.block(i).InputBandBypass(c, 0), 0b00000001) << "band 4 went out active, band 0 stays";
      EXPECT_EQ(g.block(i).InputBandBypass(c, 1), 0b00010) << "band 9 stays, band 11 did not go out";
      EXPECT_EQ(g.block(i).OutputBandBypass[static_cast<std::size_t>(c)], 0b1010) << "band 1 went out bypassed";
    }
  }
  EXPECT_TRUE(g.Messages().empty());
}

struct ShowCase {
  const char* name;
  int type, qCode, slider;
  const char* freqIn;
  const char* freqShown;
  const char* qShown;
  const char* gainShown;
  bool gainOn, qOn;
};

TEST_F(GroupEqBandTest, TheBandShowsItsTextsAndEnablesByType) {
  const ShowCase cases[] = {
      {"bell, 440.9 Hz floored", 0, 16, 31, "440.9", "440", nullptr, "-0.5", true, true},
      {"band pass Q code 0 shows 4", 13, 0, 29, "19.5", "20", "4", "0.5", true, true},
      {"LP-1 Q code 9, disabled Q", 7, 9, 60, "100", "100", "0.55", "-15", false, false},
      {"high shelf 1: gain, no Q", 1, 5, 0, "5000", "5000", "0.35", "15", true, false},
      {"notch: Q, no gain", 14, 3, 30, "", "1000", "7", "0", false, true},
  };
  App& a = g.app();
  GroupParams& p = g.params();
  a.groupEditor.GroupEditorChannel = 1;
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    p.Band(GroupParams::kInputBandType, 1, 4) = static_cast<std::uint8_t>(c.type);
    p.Band(GroupParams::kInputBandFreqHi, 1, 4) = 1000 >> 8;
    p.Band(GroupParams::kInputBandFreqLo, 1, 4) = 1000 & 0xFF;
    controls.TxtEqFreq.Find(4)->SetText(c.freqIn);
    controls.UDEqQ.Find(4)->SetValue(c.qCode);
    controls.Slider2.Find(4)->SetValue(c.slider);
    ModGroupEq(a).GroupShowEqBand(4);
    EXPECT_EQ(controls.TxtEqFreq.Find(4)->Text(), c.freqShown);
    if (c.qShown) {
      EXPECT_EQ(controls.TxtEqQ.Find(4)->Text(), c.qShown);
    }
    EXPECT_EQ(controls.TxtEqGain.Find(4)->Text(), c.gainShown);
    EXPECT_EQ(controls.TxtEqGain.Find(4)->Enabled(), c.gainOn);
    EXPECT_EQ(controls.UDEqQ.Find(4)->Enabled(), c.qOn);
    EXPECT_EQ(p.Band(GroupParams::kInputBandGain, 1, 4), 60 - c.slider);
    EXPECT_EQ(p.Band(GroupParams::kInputBandQ, 1, 4), c.qCode);
  }
  EXPECT_TRUE(g.device(0).FrameLog().empty());  // showing a band sends nothing
}

TEST_F(GroupEqBandTest, ABypassedBandStoresItsValuesWithItsControlsDisabled) {
  App& a = g.app();
  GroupParams& p = g.params();
  a.groupEditor.GroupEditorChannel = 0;
  p.Band(GroupParams::kInputBandBypass, 0, 0) = 1;
  controls.TxtEqFreq.Find(0)->SetText("250");
  controls.Slider2.Find(0)->SetValue(10);
  ModGroupEq(a).GroupShowEqBand(0);
  EXPECT_EQ(p.Band(GroupParams::kInputBandFreqLo, 0, 0), 250);
  EXPECT_EQ(p.Band(GroupParams::kInputBandGain, 0, 0), 50);
  EXPECT_EQ(controls.LblEQsByp.Find(0)->ForeColor(), 0x80FF);
  for (ui::Control* c : std::vector<ui::Control*>{controls.LblEQType.Find(0), controls.TxtEqGain.Find(0),
                                                  controls.Label5.Find(0), controls.TxtEqFreq.Find(0),
                                                  controls.TxtEqQ.Find(0), controls.UDEqQ.Find(0)}) {
    EXPECT_FALSE(c->Enabled()) << c->Name();
  }
}

}  // namespace
