// The EQ senders against an emulated device over loopback TCP: the band frame, the device's memory, the
// program block, the editor's boxes, marker, knob and enabled states; EQ bypass, flat EQ and band bypass.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_eq.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

// Sets the editor's boxes and sliders as a user would leave them, calls a ModEq method and follows
// the result outwards. The frame logged by the emulated device, its memory, the program block and
// the controls must all agree. CurrentChannel selects the side: channels 0 to 3 are inputs with
// thirteen bands, 4 to 7 outputs with four, shown at control indexes 13 to 16. It must be set
// before Band() or a sender runs, because both derive their band positions from it.
constexpr int kDev = 4;
// Colours carry red in the lowest byte: 33023 is 0x0080FF, that is red 255, green 128, blue 0.
constexpr int kOrange = 33023;
constexpr int kSilver = 12632256;

class EqSenders : public ::testing::Test {
 protected:
  EqSenders() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 9;
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = &ed;
    // The expected marker positions in BandTable are computed from these three values; change them
    // together.
    t.app.curves.Scale.GraphMidY = 2000;
    t.app.curves.Scale.GraphMarkerDbScale = 60;
    t.app.curves.Scale.GraphMarkerLogScale = 3000;
    emulated.device().ClearLog();
  }
  // This body runs before the members are destroyed, so the application drops its pointer while
  // the editor still exists.
  ~EqSenders() override { t.app.views.Editor = nullptr; }

  emu::Device& device() { return emulated.device(); }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  DeviceSettingsRecord& ds() { return t.app.devices.DeviceSettings[kDev]; }
  // Byte 3 of a frame is the command and bytes 4 to 11 are its eight arguments. With nothing
  // logged the result is empty and cmd keeps its old value.
  std::vector<int> LastArgs(int* cmd = nullptr) {
    const auto log = device().FrameLog();
    if (log.empty()) return {};
    const auto& f = log.back().bytes;
    if (cmd) *cmd = f[3];
    return std::vector<int>(f.begin() + 4, f.begin() + 12);
  }
  int Mem(int address) { return device().Memory(0, address); }
  // Prepares a band without calling a sender. Type and bypass go into a flat array over all
  // channels, so the control index has to be converted: on channel 5, index 13 becomes the first
  // band of that channel. The index must belong to the current side, 0 to 12 or 13 to 16.
  void Band(int index, const std::string& freq, int s, int q, int type, int bypass = 0) {
    const int ch = t.app.editor.CurrentChannel;
    const int k = ChannelFirstBand[static_cast<std::size_t>(ch)] + (ch < 4 ? index : index - 13);
    ds().BandType[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(type);
    ds().BandBypass[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(bypass);
    ed.TxtEqFreq[index].SetText(freq);
    ed.Slider2[index].SetValue(s);
    ed.UDEqQ[index].SetValue(q);
  }

  // Declared before the application so that it is destroyed after it; the editor needs t.app.svc
  // and therefore comes last.
  EmulatedTcpDevice emulated{emu::Identity{9, 0}, "127.0.0.1"};
  LinkTestApp t;
  EditorControls ed{t.app.svc};
};

TEST_F(EqSenders, BandTable) {
  struct Case {
    int channel, index;
    std::string freq;
    int s, q, type, bypass;
    int cmd;
    // In order: channel within its side, band, bypass, type, frequency high byte, frequency low
    // byte, Q step, gain code. 1000 Hz is sent as 3 and 232, since 3 * 256 + 232 = 1000.
    std::vector<int> args;
    std::string freqText, gainText, qText, typeText;
    double bandGain;
    int knobTop;
    bool gainOn, qOn;
  };
  // The rows cover both frequency limits (25000 becomes 20000, 15 becomes 20), a dropped fraction,
  // both gain ends, a bypassed band, types that disable the gain or Q box, and an output. The gain
  // code is 60 minus the slider: 31 gives 29, or -0.5 dB. The bypassed row keeps "5" in its box
  // while its BandGain is 0.
  const Case cases[] = {
      {0, 0, "25000", 30, 16, 0, 0, 0x0C, {0, 0, 0, 0, 0x4E, 0x20, 16, 30}, "20000", "0", "1", "Bell", 0, 1320, true, true},
      {0, 1, "15", 0, 12, 2, 0, 0x0C, {0, 1, 0, 2, 0, 20, 12, 60}, "20", "15", "0.7", "HiSh2", 15, 720, true, false},
      {1, 2, "1000.9", 60, 10, 14, 0, 0x0C, {1, 2, 0, 14, 3, 232, 10, 0}, "1000", "-15", "14", "Notch", -15, 1920, false, true},
      {2, 3, "1000", 20, 0, 0, 1, 0x0C, {2, 3, 1, 0, 3, 232, 0, 40}, "1000", "5", "0.4", "Bell", 0, 1120, false, false},
      {0, 4, "500", 31, 5, 7, 0, 0x0C, {0, 4, 0, 7, 1, 244, 5, 29}, "500", "-0.5", "0.35", "LP-1", -0.5, 1340, false, false},
      {5, 13, "20000", 30, 100, 16, 0, 0x0D, {1, 0, 0, 16, 0x4E, 0x20, 100, 30}, "20000", "0", "104", "AP-2", 0, 1320, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("band " + std::to_string(c.index) + " " + c.freq);
    t.app.editor.CurrentChannel = static_cast<std::int16_t>(c.channel);
    Band(c.index, c.freq, c.s, c.q, c.type, c.bypass);
    ModEq(t.app).SendEqBand(c.index);
    int cmd = 0;
    EXPECT_EQ(LastArgs(&cmd), c.args);
    EXPECT_EQ(cmd, c.cmd);
    EXPECT_EQ(ed.TxtEqFreq[c.index].Text(), c.freqText);
    EXPECT_EQ(ed.TxtEqGain[c.index].Text(), c.gainText);
    EXPECT_EQ(ed.TxtEqQ[c.index].Text(), c.qText);
    EXPECT_EQ(ed.LblEQType[c.index].Caption(), c.typeText);
    const int b = c.channel < 4 ? c.index : c.index - 13;
    const int k = ChannelFirstBand[static_cast<std::size_t>(c.channel)] + b;
    EXPECT_EQ(ds().BandGain[static_cast<std::size_t>(k)], c.bandGain);
    EXPECT_EQ(ed.ImgEQGain[c.index].Top(), c.knobTop);
    EXPECT_EQ(ed.TxtEqGain[c.index].Enabled(), c.gainOn);
    EXPECT_EQ(ed.TxtEqQ[c.index].Enabled(), c.qOn);
    EXPECT_EQ(ed.TxtEqFreq[c.index].Enabled(), c.bypass == 0);
    EXPECT_EQ(ed.LblEQsByp[c.index].ForeColor(), c.bypass ? kOrange : kSilver);
    // marker: 60 per dB around GraphMidY, 3000 per decade from 20 Hz, both offset by 60
    const double g = (60 - c.s) / 2.0 - 15;
    // Uses the corrected text, not the typed one, since the marker sits at the frequency that was
    // sent.
    const double f = std::stod(c.freqText);
    // For the bypassed band at +5 dB this gives 2000 - 60 * 5.1 + 60 = 1754, so the marker stays
    // at the set gain although BandGain is 0.
    EXPECT_EQ(ed.Label5[c.index].Top(), static_cast<int>(std::lround(2000 - 60 * (g + 0.1) + 60)));
    EXPECT_EQ(ed.Label5[c.index].Left(), static_cast<int>(std::lround(3000 * std::log10(f / 20) - 60)));
    const int side = c.channel < 4 ? c.channel : c.channel - 4;
    if (c.channel < 4) {
      // Input values lie thirteen bytes apart per channel: the type of input 2, band 3 is at 165 +
      // 26 + 3 = 194. Outputs use a stride of four.
      EXPECT_EQ(Mem(165 + 13 * side + b), c.args[3]);
      EXPECT_EQ(Mem(373 + 13 * side + b), c.args[7]);
      EXPECT_EQ(pb().InputBandGain(side, b), c.args[7]);
      EXPECT_EQ(pb().InputBandFreqHi(side, b), c.args[4]);
    } else {
      EXPECT_EQ(Mem(575 + 4 * side + b), c.args[6]);
      EXPECT_EQ(pb().OutputBandQ(side, b), c.args[6]);
    }
  }
}

TEST_F(EqSenders, NoNumberFallsBackToTheStoredFrequencyAndStoredBytesAreClamped) {
  t.app.editor.CurrentChannel = 0;
  // The stored frequency is 3 * 256 + 232 = 1000, which must replace "abc" in both the box and the
  // frame.
  pb().InputBandFreqHi(0, 5) = 3;
  pb().InputBandFreqLo(0, 5) = 232;
  Band(5, "abc", 30, 100, 99);  // type out of the table
  ModEq(t.app).SendEqBand(5);
  EXPECT_EQ(ed.TxtEqFreq[5].Text(), "1000");
  // Type 99 goes out as 16, and the caption below follows the clamped value.
  EXPECT_EQ(LastArgs(), (std::vector<int>{0, 5, 0, 16, 3, 232, 100, 30}));
  EXPECT_EQ(ed.LblEQType[5].Caption(), "AP-2");
}

TEST_F(EqSenders, BandBypassTwiceAndHighBandMask) {
  t.app.editor.CurrentChannel = 1;
  Band(12, "1000", 30, 10, 0);
  pb().InputBandBypass(1, 0) = 0x05;
  ModEq eq(t.app);
  // The toggle flips the band's state, and the send that follows carries it to the device, so the
  // pair is repeated to switch back.
  eq.ToggleEqBandBypass(12);
  eq.SendEqBand(12);
  EXPECT_EQ(ed.LblEQsByp[12].BackColor(), 255);
  // Bands from 8 up are kept in the second mask byte: band 12 is bit 12 - 8 = 4, hence 0x10.
  EXPECT_EQ(pb().InputBandBypass(1, 1), 0x10);
  EXPECT_EQ(LastArgs()[2], 1);
  EXPECT_EQ(Mem(157 + 2 * 1 + 1) & 0x10, 0x10);
  eq.ToggleEqBandBypass(12);
  eq.SendEqBand(12);
  EXPECT_EQ(ed.LblEQsByp[12].BackColor(), kSilver);
  EXPECT_EQ(pb().InputBandBypass(1, 1), 0);
  EXPECT_EQ(LastArgs()[2], 0);
  EXPECT_EQ(Mem(157 + 2 * 1 + 1) & 0x10, 0);
}

TEST_F(EqSenders, OutputEqBypassHidesMarkersAndUntickingBringsThemBack) {
  t.app.editor.CurrentChannel = 6;
  ds().ShowBandMarkers[6] = 1;
  // Output 0 is already bypassed. Channel 6 is output 2, bit 0x04, so the byte must become 0x05
  // and later return to 0x01, not to 0.
  pb().OutputEqBypass = 0x01;
  ModEq eq(t.app);
  ed.CheckEqByp[1].SetValue(1);
  eq.SendEqBypass(1);
  EXPECT_EQ(pb().OutputEqBypass, 0x05);
  EXPECT_EQ(LastArgs(), (std::vector<int>{2, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Mem(522) & 0x04, 0x04);
  EXPECT_FALSE(ed.FrameEq[1].Enabled());
  EXPECT_FALSE(ed.BtnFlatEQ[1].Enabled());
  EXPECT_EQ(ed.CheckEqByp[1].ForeColor(), kOrange);
  for (int i = 0; i < 17; ++i) EXPECT_FALSE(ed.Label5[i].Visible()) << i;
  ed.CheckEqByp[1].SetValue(0);
  eq.SendEqBypass(1);
  EXPECT_EQ(pb().OutputEqBypass, 0x01);
  EXPECT_EQ(LastArgs()[2], 0);
  EXPECT_TRUE(ed.FrameEq[1].Enabled());
  // Only the four output markers return, and they do because ShowBandMarkers[6] was set above.
  for (int i = 0; i < 17; ++i) EXPECT_EQ(ed.Label5[i].Visible(), i >= 13) << i;
}

TEST_F(EqSenders, FlatEqSendsEveryInputBandAtZeroDb) {
  t.app.editor.CurrentChannel = 0;
  // Slider 10 is +10 dB, so each band has a gain to lose, and differing frequencies and Q steps
  // reveal a mixed-up band.
  for (int i = 0; i < 13; ++i) Band(i, std::to_string(100 * (i + 1)), 10, i, 0);
  device().ClearLog();
  ModEq(t.app).FlatEq();
  const auto log = device().FrameLog();
  // Stops the test on a wrong count, because the loop below indexes the log up to 12.
  ASSERT_EQ(log.size(), 13u);
  for (int i = 0; i < 13; ++i) {
    const auto& f = log[static_cast<std::size_t>(i)].bytes;
    EXPECT_EQ(f[3], 0x0C);
    EXPECT_EQ(f[5], i);
    EXPECT_EQ(f[8] * 256 + f[9], 100 * (i + 1));
    EXPECT_EQ(f[10], i);
    // Code 30 is 0 dB; frequency and Q have to come through unchanged.
    EXPECT_EQ(f[11], 30);
    EXPECT_EQ(Mem(373 + i), 30);
  }
}

TEST_F(EqSenders, MarkerSwitchShowsTheCurrentSideOnly) {
  t.app.editor.CurrentChannel = 0;
  ModEq eq(t.app);
  eq.ToggleBandMarkers();
  EXPECT_EQ(ed.LblShowCursor.ForeColor(), kOrange);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(ed.Label5[i].Visible(), i < 13) << i;
  t.app.editor.CurrentChannel = 4;
  // The marker switch is held per channel, so turning it on for channel 0 must not light the label
  // for channel 4.
  ds().ShowBandMarkers[4] = 0;
  eq.ShowBandMarkerState();
  EXPECT_EQ(ed.LblShowCursor.ForeColor(), kSilver);
  for (int i = 0; i < 17; ++i) EXPECT_FALSE(ed.Label5[i].Visible()) << i;
}

}  // namespace
