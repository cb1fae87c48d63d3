// The level and routing senders against an emulated device over loopback TCP: the frame each sends, the
// device's memory afterwards, the PC's program block and the editor's texts, knobs, pictures and colours;
// an off-line device keeps the edit on the PC and receives nothing.

#include <gtest/gtest.h>

#include <string>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_level.h"
#include "engine/engine_routing.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

// Index of the device in the PC's tables; frames carry the separate device id 9 instead.
constexpr int kDev = 4;
constexpr int kBlock = 96;  // device address of the program block

// Points the app's editor view and current device at one emulated device. The members depend on
// their order: `ed` is built from `t.app.svc`, so it comes after `t` and is destroyed before it.
class LevelSenders : public ::testing::Test {
 protected:
  LevelSenders() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    // Must equal the id in the emulator's Identity below, and is the byte ExpectFrame looks for at
    // position 2.
    t.app.link.DeviceIds[kDev] = 9;
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = &ed;
    emulated.device().ClearLog();
  }
  // `ed` is destroyed before `t`, so without this the app would hold a dangling editor pointer
  // while it is torn down.
  ~LevelSenders() override { t.app.views.Editor = nullptr; }

  emu::Device& device() { return emulated.device(); }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  // The last frame the device received: F0 55 id cmd a1..a8 F7.
  std::vector<std::uint8_t> Last() {
    const auto log = device().FrameLog();
    return log.empty() ? std::vector<std::uint8_t>{} : log.back().bytes;
  }
  // Checks the last frame only. The ASSERT on the size guards the indexing below, but it leaves
  // just this helper; the calling test carries on with its other checks.
  void ExpectFrame(int cmd, std::vector<int> a) {
    const auto f = Last();
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(f[0], 0xF0);
    EXPECT_EQ(f[2], 9);  // the device id
    EXPECT_EQ(f[3], cmd);
    // Arguments a case leaves out must go out as 0, so a stray value in an unused byte fails too.
    a.resize(8, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f[4 + i], a[i]) << "a" << i + 1;
    EXPECT_EQ(f[12], 0xF7);
  }
  int Mem(int address) { return device().Memory(0, address); }

  EmulatedTcpDevice emulated{emu::Identity{9, 0}, "127.0.0.1"};
  LinkTestApp t;
  EditorControls ed{t.app.svc};
};

TEST_F(LevelSenders, GainKnobs) {
  struct Case {
    int index, s, channel;  // channel: CurrentChannel for knob 10
    int code, cmd;
    std::vector<int> args;
    int address;
    std::string text;
    int top;
  };
  // The gain code is 240 - s in tenths of a dB above -12: s 113 gives 127, shown as 0.7. Volume is
  // 100 - s, shown divided by ten. Arguments are channel, side (1 for outputs) and code. Knob tops
  // run from 380 to 3560, with fractions going up: 113 x 13.25 = 1497.25 gives 1498. Knob 10 has
  // its own travel, 480 to 2500.
  const Case cases[] = {
      {0, 113, 0, 127, 0x07, {0, 0, 127}, kBlock + 30, "0.7", 380 + 1498},
      {3, 0, 0, 240, 0x07, {3, 0, 240}, kBlock + 33, "12", 380},
      {5, 240, 0, 0, 0x07, {1, 1, 0}, kBlock + 397, "-12", 3560},
      {7, 89, 0, 151, 0x07, {3, 1, 151}, kBlock + 399, "3.1", 380 + 1180},
      {8, 120, 0, 120, 0x04, {120}, kBlock + 28, "0", 1970},
      {9, 0, 0, 100, 0x05, {100}, kBlock + 394, "10", 380},
      {9, 100, 0, 0, 0x05, {0}, kBlock + 394, "0", 3560},
      {9, 75, 0, 25, 0x05, {25}, kBlock + 394, "2.5", 380 + 2385},
      {10, 100, 5, 140, 0x07, {1, 1, 140}, kBlock + 397, "2", 480 + 842},
      {10, 240, 2, 0, 0x07, {2, 0, 0}, kBlock + 32, "-12", 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("knob " + std::to_string(c.index) + " s " + std::to_string(c.s));
    t.app.editor.CurrentChannel = static_cast<std::int16_t>(c.channel);
    ed.Slider1[c.index].SetValue(c.s);
    ModLevel(t.app).SendGain(c.index);
    ExpectFrame(c.cmd, c.args);
    EXPECT_EQ(Mem(c.address), c.code);
    EXPECT_EQ(ed.GainText[c.index].Text(), c.text);
    EXPECT_EQ(ed.GainSl[c.index].Top(), c.top);
  }
  // Rows share the program block, so the last write to each field counts: output 1 was set to 0 by
  // knob 5 and then to 140 by knob 10.
  EXPECT_EQ(pb().InputGain[0], 127);
  EXPECT_EQ(pb().OutputGain[1], 140);
  EXPECT_EQ(pb().MasterGain, 120);
  EXPECT_EQ(pb().MasterVolume, 25);
}

TEST_F(LevelSenders, ChannelPageGainShowsOnTheLevelPageAndKeepsItsSliderInStep) {
  t.app.editor.CurrentChannel = 5;
  // Starts away from 100, so the check below can pass only if the send moved this slider.
  ed.Slider1[5].SetValue(200);
  ed.Slider1[10].SetValue(100);
  ModLevel(t.app).SendGain(10);
  EXPECT_EQ(ed.GainText[5].Text(), "2");
  // The same s of 100 lands at 1325 here and at 842 on the channel page, because the level page's
  // knob has the longer travel.
  EXPECT_EQ(ed.GainSl[5].Top(), 380 + 1325);
  EXPECT_EQ(ed.Slider1[5].Value(), 100);
  EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
}

TEST_F(LevelSenders, DecimalCommaAndOutOfRangeIndex) {
  t.app.shell.DecimalComma = kTrue;
  ed.Slider1[0].SetValue(115);
  ModLevel(t.app).SendGain(0);
  EXPECT_EQ(ed.GainText[0].Text(), "0,5");
  device().ClearLog();
  // Each index lies just outside its range: gain knobs run 0 to 10, mutes and polarity boxes 0 to
  // 8, cross-points 0 to 15.
  ModLevel(t.app).SendGain(11);
  ModLevel(t.app).SendGain(-1);
  ModLevel(t.app).SendMute(9);
  ModLevel(t.app).SendPolarity(9);
  ModRouting(t.app).SendRouting(16);
  EXPECT_TRUE(device().FrameLog().empty());
}

TEST_F(LevelSenders, Mutes) {
  const std::string on = ed.ImgMuteON.Picture(), off = ed.ImgMuteOFF.Picture();
  // If both pictures were equal, the comparisons below would pass whichever one was shown.
  ASSERT_NE(on, off);
  // SendMute takes the state from this mask and does not toggle it, so the mask has to be set
  // before the call. Bit n is channel n of its side.
  pb().InputMutes = 0x08;  // input D muted
  ModLevel(t.app).SendMute(3);
  ExpectFrame(0x08, {3, 0, 1});
  EXPECT_EQ(ed.ImgMute[3].Picture(), on);
  EXPECT_EQ(ed.ImgMuteG[3].Picture(), on);
  EXPECT_EQ(pb().InputMutes, 0x08);  // only read
  EXPECT_EQ(Mem(kBlock + 29) & 0x08, 0x08);

  pb().OutputMutes = 0x00;
  ModLevel(t.app).SendMute(6);
  ExpectFrame(0x08, {2, 1, 0});
  EXPECT_EQ(ed.ImgMuteG[6].Picture(), off);

  // The channel page's image acts on the current channel and mirrors the level page's after the send.
  t.app.editor.CurrentChannel = 2;
  pb().InputMutes = 0x04;
  ModLevel(t.app).SendMute(8);
  ExpectFrame(0x08, {2, 0, 1});
  EXPECT_EQ(ed.ImgMute[2].Picture(), on);
  EXPECT_EQ(ed.ImgMuteG[8].Picture(), on);
  // Nothing has unmuted input D on the device since the first send, so only input C's bit is
  // tested.
  EXPECT_EQ(Mem(kBlock + 29) & 0x04, 0x04);
}

// The stored byte as the quiet rule reads it: any byte but 0 shows muted and goes out as 1.
TEST_F(LevelSenders, MasterMuteShowsAndSendsTheStoredByteAsItReads) {
  const std::string on = ed.ImgMuteON.Picture(), off = ed.ImgMuteOFF.Picture();
  for (const std::uint8_t stored : {1, 0, 2, 0xC7}) {
    SCOPED_TRACE(int{stored});
    const int sent = stored != 0 ? 1 : 0;
    t.app.devices.DeviceHeaders[kDev].MasterMute = stored;
    ModLevel(t.app).SendMasterMute();
    ExpectFrame(0x03, {sent});
    EXPECT_EQ(ed.ImageMuteMaster.Picture(), sent == 1 ? on : off);
    // This address lies below the program block at 96, so it is used without kBlock.
    EXPECT_EQ(Mem(48), sent);
  }
}

// Unlike a mute, polarity is read from the box, and the sender itself writes the mask bit: box 1
// gives 1 << 1 = 0x02.
TEST_F(LevelSenders, Polarity) {
  ed.Check2[1].SetValue(1);
  ModLevel(t.app).SendPolarity(1);
  ExpectFrame(0x0A, {1, 0, 1});
  EXPECT_EQ(ed.Check2[1].ForeColor(), 33023);
  EXPECT_EQ(pb().InputPolarity, 0x02);
  EXPECT_EQ(Mem(kBlock + 46), 0x02);
  ed.Check2[1].SetValue(0);
  ModLevel(t.app).SendPolarity(1);
  ExpectFrame(0x0A, {1, 0, 0});
  EXPECT_EQ(ed.Check2[1].ForeColor(), 12632256);
  EXPECT_EQ(pb().InputPolarity, 0x00);

  // The channel page's box: output 3 inverted, the level page's box follows the successful send without
  // its click handler sending again.
  int clicks = 0;
  // Counts only clicks that arrive outside a refresh; a count of 0 shows the mirrored box was not
  // changed with the flag down.
  ed.Check2[6].Click = [&](int) {
    if (t.app.editor.RefreshInProgress == kFalse) ++clicks;
  };
  t.app.editor.CurrentChannel = 6;
  ed.Check2[8].SetValue(1);
  ModLevel(t.app).SendPolarity(8);
  ExpectFrame(0x0A, {2, 1, 1});
  EXPECT_EQ(pb().OutputPolarity, 0x04);
  EXPECT_EQ(Mem(kBlock + 412), 0x04);
  EXPECT_EQ(ed.Check2[6].Value(), 1);
  EXPECT_EQ(ed.Check2[6].ForeColor(), 33023);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
}

TEST_F(LevelSenders, FailedChannelPageSendsLeaveTheMirrorsAlone) {
  t.app.editor.CurrentChannel = 6;
  device().InjectFault(emu::FaultPlan{emu::Fault::Silent});
  testsupport::SilentDeviceWaits silentWaits(t.app);  // every send below goes unanswered
  ed.Check2[6].SetValue(0);
  // Known starting value and colour, so that a mirror written despite the failure would show.
  ed.Check2[6].SetForeColor(12632256);
  ed.Check2[8].SetValue(1);
  ModLevel(t.app).SendPolarity(8);
  EXPECT_EQ(pb().OutputPolarity, 0x04);  // stored on the PC all the same
  EXPECT_EQ(ed.Check2[8].ForeColor(), 33023);
  EXPECT_EQ(ed.Check2[6].Value(), 0);
  EXPECT_EQ(ed.Check2[6].ForeColor(), 12632256);

  // Makes the mute a real attempt that goes unanswered, instead of one taking the off-line path.
  t.app.list.DeviceList[kDev].Connected = kTrue;
  const std::string before = ed.ImgMuteG[8].Picture();
  pb().OutputMutes = 0x04;
  ModLevel(t.app).SendMute(8);
  // The level page's picture changes even though the send fails; the channel page's waits for
  // success.
  EXPECT_EQ(ed.ImgMuteG[6].Picture(), ed.ImgMuteON.Picture());
  EXPECT_EQ(ed.ImgMuteG[8].Picture(), before);
}

TEST_F(LevelSenders, RoutingCrossPoints) {
  struct Case {
    int index;
    bool routed;
    int s;
    int byte;
    int recordOffset, address;
    std::vector<int> args;  // input, output, byte
    std::string text;
  };
  // The index is output x 4 + input, and the device stores the bytes in that order from 450. The
  // PC record runs by input instead: index 6 (output 1, input 2) is at 354 + 1 + 8 = 363, but at
  // 456 on the device. The byte is 30 - s, plus 128 when routed: s 12 gives 18 + 128 = 146.
  const Case cases[] = {
      {6, false, 0, 30, 363, 456, {2, 1, 30}, "0"},
      {6, true, 30, 128, 363, 456, {2, 1, 128}, "-30"},
      {9, true, 0, 158, 354 + 2 + 4, 459, {1, 2, 158}, "0"},
      {9, true, 12, 146, 354 + 2 + 4, 459, {1, 2, 146}, "-12"},
      {15, false, 5, 25, 354 + 3 + 12, 465, {3, 3, 25}, "-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cross-point " + std::to_string(c.index));
    // Only the routed bit should survive; the level 7 matches no expected result, so a leftover
    // would show.
    pb().Routing(c.index / 4, c.index % 4) = c.routed ? 0x80 | 7 : 7;  // old level bits are replaced
    ed.SliderMix[c.index].SetValue(c.s);
    ModRouting(t.app).SendRouting(c.index);
    ExpectFrame(0x06, c.args);
    EXPECT_EQ(Mem(c.address), c.byte);
    EXPECT_EQ(pb().Routing.raw[static_cast<std::size_t>(c.recordOffset - 354)], c.byte);
    EXPECT_EQ(ed.TextMix[c.index].Text(), c.text);
    EXPECT_EQ(ed.ImgCheckRouting[c.index].Picture(), c.routed ? ed.ImgRoutOn.Picture() : ed.ImgRoutOff.Picture());
    EXPECT_EQ(ed.LineOut1[c.index].Visible(), c.routed);
  }
}

TEST_F(LevelSenders, OfflineDeviceKeepsTheEditOnThePc) {
  t.app.list.DeviceList[kDev].Connected = kFalse;
  const int gainBefore = Mem(kBlock + 30);
  ed.Slider1[0].SetValue(0);
  ModLevel(t.app).SendGain(0);
  pb().InputMutes = 0x01;
  ModLevel(t.app).SendMute(0);
  ed.Check2[0].SetValue(1);
  ModLevel(t.app).SendPolarity(0);
  pb().Routing(0, 0) = 0x80;
  ed.SliderMix[0].SetValue(3);
  ModRouting(t.app).SendRouting(0);
  EXPECT_TRUE(device().FrameLog().empty());
  EXPECT_EQ(Mem(kBlock + 30), gainBefore);
  EXPECT_EQ(pb().InputGain[0], 240);
  EXPECT_EQ(pb().InputPolarity, 0x01);
  // The routed bit stays and the level becomes 30 - 3 = 27.
  EXPECT_EQ(pb().Routing(0, 0), 0x80 + 27);
  EXPECT_EQ(ed.GainText[0].Text(), "12");
  EXPECT_EQ(ed.ImgMuteG[0].Picture(), ed.ImgMuteON.Picture());
  EXPECT_EQ(ed.TextMix[0].Text(), "-3");
}

}  // namespace
