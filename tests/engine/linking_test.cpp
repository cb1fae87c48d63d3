// Channel links of the editor's device: the link boxes and their header bytes, and the field-copy link
// routines, against an emulated device over loopback TCP.

#include <gtest/gtest.h>

#include <vector>

#include "common/app.h"
#include "common/tables.h"
#include "controls/editor_controls.h"
#include "engine/linking.h"
#include "link/commands.h"
#include "link_app.h"

namespace {

constexpr int kDev = 1;
constexpr int kOrange = 33023;
constexpr int kGrey = 12632256;

class LinkingTest : public ::testing::Test {
 protected:
  LinkingTest() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = &editor;
    t.app.link.DeviceIds[kDev] = 1;
    emulated.device().ClearLog();
  }
  ~LinkingTest() override { t.app.views.Editor = nullptr; }

  std::vector<std::vector<std::uint8_t>> Frames() {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& f : emulated.device().FrameLog()) out.push_back(f.bytes);
    return out;
  }
  std::vector<std::uint8_t> Commands() {
    std::vector<std::uint8_t> out;
    for (const auto& f : emulated.device().FrameLog()) out.push_back(f.command);
    return out;
  }
  std::uint8_t DeviceByte(int address) { return emulated.device().Memory(0, address); }
  // Sets a box without running its handler, as the editor's refresh does.
  void Box(ui::CheckBox& box, int value) {
    t.app.editor.RefreshInProgress = kTrue;
    box.SetValue(value);
    t.app.editor.RefreshInProgress = kFalse;
  }
  auto& Flags() { return t.app.links.LinkFlags[kDev]; }
  auto& Stereo() { return t.app.links.StereoFlags[kDev]; }
  ProgramBlock& Block() { return t.app.devices.ProgramBlocks[kDev]; }
  DeviceSettingsRecord& Settings() { return t.app.devices.DeviceSettings[kDev]; }

  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated;
  EditorControls editor{t.services.Services()};
  ModLinking links{t.app};
};

TEST_F(LinkingTest, LinkBoxesWriteBothHeaderBytesToTheDevice) {
  Box(editor.CheckLinkStereo[0], 1);
  links.SendStereoLink(0);
  Box(editor.CheckLinkOut[2], 1);
  links.SendInputLink(2);
  Box(editor.CheckLinkOut[3], 1);
  links.SendInputLink(3);
  EXPECT_EQ(t.app.devices.DeviceHeaders[kDev].InputLinks, 90);
  EXPECT_EQ(DeviceByte(46), 90);
  EXPECT_EQ(DeviceByte(47), 0);
  EXPECT_EQ(editor.LblLinkOut[2].ForeColor(), kOrange);
  EXPECT_EQ(editor.LblLinkStereo[0].ForeColor(), kOrange);
  // A stereo pair's link boxes cannot be clicked; a pair with a member in the set cannot be made stereo.
  EXPECT_FALSE(editor.CheckLinkOut[0].Enabled());
  EXPECT_FALSE(editor.CheckLinkOut[1].Enabled());
  EXPECT_FALSE(editor.CheckLinkStereo[1].Enabled());
  // One one-byte memory write per side, byte 46 first.
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[4], (std::vector<std::uint8_t>{0xF0, 0x55, 1, 0x20, 0, 0, 0, 46, 1, 90, 0xF7}));
  EXPECT_EQ(frames[5], (std::vector<std::uint8_t>{0xF0, 0x55, 1, 0x20, 0, 0, 0, 47, 1, 0, 0xF7}));
}

TEST_F(LinkingTest, StereoBoxEnablingFollowsTheModel) {
  struct Case {
    int model;
    bool stereoEnabledWithMember;
  };
  for (const Case c : {Case{0, false}, Case{3, false}, Case{4, false}, Case{1, true}, Case{2, true}}) {
    t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(c.model);
    Box(editor.CheckLinkOut[6], 1);
    links.SendOutputLink(6);
    EXPECT_EQ(editor.CheckLinkStereo[3].Enabled(), c.stereoEnabledWithMember) << c.model;
    EXPECT_EQ(editor.LblLinkStereo[3].Enabled(), c.stereoEnabledWithMember) << c.model;
    Box(editor.CheckLinkOut[6], 0);
    links.SendOutputLink(6);
    EXPECT_TRUE(editor.CheckLinkStereo[3].Enabled()) << c.model;
    EXPECT_EQ(editor.LblLinkOut[6].ForeColor(), kGrey);
  }
}

TEST_F(LinkingTest, ClearingAStereoLinkWhoseChannelsAreInTheSetDisablesItsBox) {
  t.app.devices.DeviceHeaders[kDev].OutputLinks = 10;  // outputs 1-2 stereo
  links.DecodeLinkSettings();
  EXPECT_EQ(Stereo()[2], 1);
  Flags()[4] = 1;  // as a header from elsewhere might leave it
  Box(editor.CheckLinkStereo[2], 0);
  links.SendStereoLink(2);
  EXPECT_TRUE(editor.CheckLinkOut[4].Enabled());
  EXPECT_TRUE(editor.CheckLinkOut[5].Enabled());
  EXPECT_FALSE(editor.CheckLinkStereo[2].Enabled());
  EXPECT_FALSE(editor.LblLinkStereo[2].Enabled());
  EXPECT_EQ(DeviceByte(47), 1);
}

TEST_F(LinkingTest, AFailedWriteKeepsBothBytesOnThePcAndSendsNoMore) {
  t.app.link.ShowCommError = kTrue;
  emulated.device().InjectFault({emu::Fault::Silent, CmdWriteMemory, 1});
  Box(editor.CheckLinkOut[4], 1);
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);  // the first write is the one unanswered
    links.SendOutputLink(4);
  }
  EXPECT_EQ(t.app.devices.DeviceHeaders[kDev].OutputLinks, 1);  // the edit is kept for the next load
  EXPECT_EQ(Commands().size(), 1u);                                // byte 47 was not sent
  EXPECT_EQ(DeviceByte(47), 0);
}

TEST_F(LinkingTest, EqBandGoesToTheOtherMembersOfTheOutputSet) {
  t.app.editor.CurrentChannel = 5;
  Flags()[5] = 1;
  Flags()[7] = 1;
  Block().OutputBandType(1, 1) = 3;
  Block().OutputBandFreqHi(1, 1) = 0x03;
  Block().OutputBandFreqLo(1, 1) = 0xE8;
  Block().OutputBandQ(1, 1) = 12;
  Block().OutputBandGain(1, 1) = 40;
  Settings().BandFreq[57] = 1000;
  Settings().BandGain[57] = 5;
  Settings().BandType[57] = 3;
  Settings().BandBypass[64] = 1;  // output 4 band 0 stays bypassed after the copy
  links.CopyEqBandToLinkedChannels(14);
  EXPECT_EQ(Settings().BandFreq[65], 1000);
  EXPECT_EQ(Settings().BandGain[65], 5);
  EXPECT_EQ(Block().OutputBandGain(3, 1), 40);
  EXPECT_EQ(Block().OutputBandBypass[3], 1);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0xF0, 0x55, 1, 0x0D, 3, 1, 0, 3, 0x03, 0xE8, 12, 40, 0xF7}));
  // The device holds output 4 band 1 (device order: base + output x 4 + band).
  EXPECT_EQ(DeviceByte(96 + 431 + 3 * 4 + 1), 3);
  EXPECT_EQ(DeviceByte(96 + 495 + 3 * 4 + 1), 40);
  EXPECT_EQ(t.app.curves.SuppressDrawing, 0);
}

TEST_F(LinkingTest, InputBypassMaskIsRebuiltFromEveryBandOfTheTarget) {
  t.app.editor.CurrentChannel = 0;
  Stereo()[0] = 1;
  for (int k : {0, 8}) Settings().BandBypass[13 + k] = 1;
  Settings().BandBypass[12] = 1;  // input A band 12, copied to B's band 12
  links.CopyEqBandToLinkedChannels(12);
  EXPECT_EQ(Block().InputBandBypass(1, 0), 1);
  EXPECT_EQ(Block().InputBandBypass(1, 1), 17);
}

TEST_F(LinkingTest, LinkSetStopsAtTheFirstFailedTarget) {
  t.app.link.ShowCommError = kTrue;
  t.app.editor.CurrentChannel = 2;
  for (int k : {0, 2, 3}) Flags()[static_cast<std::size_t>(k)] = 1;
  Block().GateThreshold[2] = 4;
  Block().GateBypass = 0b0100;
  emulated.device().InjectFault({emu::Fault::Silent, CmdSetNoiseGate, 1});
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);  // the first target's command is the one unanswered
    links.CopyNoiseGateToLinkedChannels();
  }
  EXPECT_EQ(Block().GateThreshold[0], 4);  // the failing target keeps what it was given
  EXPECT_EQ(Block().GateBypass, 0b0101);
  EXPECT_EQ(Block().GateThreshold[3], 0);  // the next one is neither copied nor sent
  EXPECT_EQ(emulated.device().CountOf(CmdSetNoiseGate), 1);
}

TEST_F(LinkingTest, FlatEqOnAStereoPartnerSendsItsOwnBandsWithTheCopiedGains) {
  t.app.editor.CurrentChannel = 0;
  Stereo()[0] = 1;
  for (int k = 0; k < 13; ++k) {
    Block().InputBandGain(0, k) = 30;
    Block().InputBandGain(1, k) = static_cast<std::uint8_t>(10 + k);
    Block().InputBandType(1, k) = static_cast<std::uint8_t>(k % 17);
  }
  Settings().BandBypass[13 + 4] = 1;
  links.CopyFlatEqToLinkedChannels();
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 13u);
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(frames[static_cast<std::size_t>(k)][4], 1) << k;       // input B
    EXPECT_EQ(frames[static_cast<std::size_t>(k)][5], k) << k;       // band
    EXPECT_EQ(frames[static_cast<std::size_t>(k)][6], k == 4 ? 1 : 0) << k;  // B's own bypass flag
    EXPECT_EQ(frames[static_cast<std::size_t>(k)][7], k % 17) << k;  // B's own type
    EXPECT_EQ(frames[static_cast<std::size_t>(k)][11], 30) << k;     // the copied gain
    EXPECT_EQ(Block().InputBandGain(1, k), 30) << k;
  }
}

TEST_F(LinkingTest, CrossoverEdgeCopiesOnlyItsOwnEdge) {
  t.app.editor.CurrentChannel = 4;
  Stereo()[2] = 1;
  Block().LowPassFreqHi[0] = 0x2E;
  Block().LowPassFreqLo[0] = 0xE0;
  Block().LowPassSlope[0] = 7;
  Block().HighPassSlope[1] = 2;
  Settings().CrossoverFreq[1] = 12000;
  Settings().CrossoverSlope[1] = 7;
  links.CopyCrossoverToLinkedChannels(1);
  EXPECT_EQ(Block().LowPassSlope[1], 7);
  EXPECT_EQ(Block().HighPassSlope[1], 2);
  EXPECT_EQ(Settings().CrossoverFreq[3], 12000);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0xF0, 0x55, 1, 0x11, 1, 1, 0x2E, 0xE0, 7, 0, 0, 0, 0xF7}));
}

TEST_F(LinkingTest, AChannelOutsideEveryLinkCopiesNothing) {
  t.app.editor.CurrentChannel = 1;
  Flags()[0] = 1;
  Flags()[2] = 1;
  Block().CompThreshold[1] = 99;
  links.CopyCompressorToLinkedChannels();
  links.CopyDelayToLinkedChannels();
  links.CopyEqBypassToLinkedChannels();
  EXPECT_EQ(Block().CompThreshold[0], 0);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(LinkingTest, GainReachesTheOtherMembersOncePerEdit) {
  for (int k : {4, 5, 7}) Flags()[static_cast<std::size_t>(k)] = 1;
  editor.Slider1[5].SetValue(100);  // 140 = +2 dB
  links.CopyGainToLinkedChannels(5);
  EXPECT_EQ(editor.Slider1[4].Value(), 100);
  EXPECT_EQ(editor.Slider1[7].Value(), 100);
  EXPECT_EQ(editor.Slider1[6].Value(), 0);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0xF0, 0x55, 1, 0x07, 0, 1, 140, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(frames[1], (std::vector<std::uint8_t>{0xF0, 0x55, 1, 0x07, 3, 1, 140, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(DeviceByte(96 + 396 + 3), 140);
  // Master gain and volume are never copied.
  links.CopyGainToLinkedChannels(8);
  links.CopyGainToLinkedChannels(9);
  EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(LinkingTest, MuteOfAStereoChannelSetsAndClearsItsPartner) {
  Stereo()[0] = 1;
  Block().InputMutes = 0b0010;  // input B muted by its handler
  links.CopyMuteToLinkedChannels(1);
  EXPECT_EQ(Block().InputMutes, 0b0011);
  Block().InputMutes = 0b0001;  // B unmuted again, A still set from the copy
  links.CopyMuteToLinkedChannels(1);
  EXPECT_EQ(Block().InputMutes, 0b0000);
  EXPECT_EQ(emulated.device().CountOf(CmdSetChannelMute), 2);
}

TEST_F(LinkingTest, ChannelPagePolarityOfAStereoPairSendsBothChannels) {
  t.app.editor.CurrentChannel = 0;
  Stereo()[0] = 1;
  Box(editor.Check2[8], 1);
  links.CopyPolarityToLinkedChannels(8);
  EXPECT_EQ(editor.Check2[0].Value(), 1);
  EXPECT_EQ(editor.Check2[1].Value(), 1);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0][3], 0x0A);
  EXPECT_EQ(frames[0][4], 0);
  EXPECT_EQ(frames[1][4], 1);
  EXPECT_EQ(Block().InputPolarity & 0b11, 0b11);
}

TEST_F(LinkingTest, ChannelPagePolarityOfALinkSetLeavesTheCurrentChannelToItsSender) {
  t.app.editor.CurrentChannel = 0;
  for (int k : {0, 2, 3}) Flags()[static_cast<std::size_t>(k)] = 1;
  Box(editor.Check2[8], 1);
  links.CopyPolarityToLinkedChannels(8);
  EXPECT_EQ(editor.Check2[0].Value(), 0);
  EXPECT_EQ(editor.Check2[2].Value(), 1);
  EXPECT_EQ(editor.Check2[3].Value(), 1);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0][4], 2);
  EXPECT_EQ(frames[1][4], 3);
}

}  // namespace

// Output 3 switched to FIR with outputs 3 and 4 a stereo pair: output 4 follows, both mode bits are set,
// one mode command goes out and output 4 shows its own saved FIR response again. A failed command stops
// the copy with the mode already taken.
TEST_F(LinkingTest, CrossoverModeReachesTheStereoPartnerAndRestoresItsFirCurve) {
  t.app.shell.GraphPointLast = 9;
  t.app.editor.CurrentChannel = 6;
  Stereo()[3] = 1;
  Settings().CrossoverMode[6] = 1;
  t.app.fir.FirCurvesSaved[kDev][3].assign(10, -6.5);
  links.CopyCrossoverModeToLinkedChannels();
  EXPECT_EQ(Settings().CrossoverMode[7], 1);
  EXPECT_EQ(Block().FirModeBits, 0b1100);
  EXPECT_EQ(Frames(), (std::vector<std::vector<std::uint8_t>>{{0xF0, 0x55, 1, 0x10, 3, 1, 0, 0, 0, 0, 0, 0, 0xF7}}));
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(t.app.curves.FirCurves(kDev)[3][static_cast<std::size_t>(n)], -6.5) << n;

  // Outputs 1, 2 and 3 in the link set, output 3 back to IIR, the first mode command unanswered: output 1
  // has taken the mode and the bits, output 2 is neither changed nor sent.
  Stereo()[3] = 0;
  for (int c : {4, 5, 6}) Flags()[static_cast<std::size_t>(c)] = 1;
  Settings().CrossoverMode[4] = 1;
  Settings().CrossoverMode[5] = 1;
  Settings().CrossoverMode[6] = 0;
  emulated.device().ClearLog();
  emulated.device().InjectFault({emu::Fault::Silent, CmdSetCrossoverMode, 1});
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);
    links.CopyCrossoverModeToLinkedChannels();
  }
  EXPECT_EQ(Settings().CrossoverMode[4], 0);
  EXPECT_EQ(Settings().CrossoverMode[5], 1);
  EXPECT_EQ(Block().FirModeBits, 0b1010);
  EXPECT_EQ(emulated.device().CountOf(CmdSetCrossoverMode), 1);

  // An input page copies no mode.
  emulated.device().ClearFault();
  emulated.device().ClearLog();
  t.app.editor.CurrentChannel = 1;
  Stereo()[0] = 1;
  links.CopyCrossoverModeToLinkedChannels();
  EXPECT_TRUE(Frames().empty());
}
