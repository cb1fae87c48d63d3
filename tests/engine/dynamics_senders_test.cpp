// The noise gate, limiter and compressor senders against an emulated device: the value texts, the
// frames and the device memory for codes at both ends of every range; the check boxes with their
// colours, enabling and flag bits; sending suspended; and the fill from stored codes, including codes
// above a table's end.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_dynamics.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 3;
constexpr int kBlock = 96;  // device address of the program block

// Drives the gate, limiter and compressor senders of ModDynamics from the controls in ed. A test
// chooses the channel first, since it decides which stored entry and flag bit a sender uses, then
// sets sliders and box, sends, and compares texts, frame, device memory and the app's own program
// block.
class DynamicsSenders : public ::testing::Test {
 protected:
  DynamicsSenders() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 5;
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = &ed;
    emulated.device().ClearLog();
  }
  // The app must not keep a pointer to ed, which is destroyed before t.
  ~DynamicsSenders() override { t.app.views.Editor = nullptr; }
  std::vector<std::uint8_t> Last() {
    const auto log = emulated.device().FrameLog();
    return log.empty() ? std::vector<std::uint8_t>{} : log.back().bytes;
  }
  // a1..a8 of the last frame.
  std::vector<int> LastArgs() {
    const auto f = Last();
    // A frame of 13 bytes carries eight arguments in bytes 4 to 11. Another length, or no frame,
    // gives an empty list, which fails a comparison instead of reading past the end.
    if (f.size() != 13) return {};
    return std::vector<int>(f.begin() + 4, f.begin() + 12);
  }
  // Takes an offset within the program block, not a device address.
  int Mem(int offset) { return emulated.device().Memory(0, kBlock + offset); }
  // The app's copy of the block, which the senders update besides the device's memory.
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  template <typename Array>
  std::vector<std::string> Texts(Array& boxes, int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) out.push_back(boxes[k].Text());
    return out;
  }

  EmulatedTcpDevice emulated{emu::Identity{5, 0}, "127.0.0.1"};
  LinkTestApp t;
  EditorControls ed{t.app.svc};
};

TEST_F(DynamicsSenders, NoiseGateAtBothEndsOfEveryRange) {
  struct Case {
    int ch, box;
    std::array<int, 3> sliders;
    std::vector<std::string> texts;
    // Sliders run against the codes: a code is the range's maximum (6, 12, 28) minus the slider,
    // so sliders 3, 4 and 19 give 3, 8 and 9, and slider 0 is the highest code.
    std::array<int, 3> codes;  // threshold, release, attack
  } cases[] = {
      {0, 0, {6, 12, 28}, {"-80", "10", "1"}, {0, 0, 0}},
      {3, 1, {0, 0, 0}, {"-50", "1000", "1000"}, {6, 12, 28}},
      {1, 0, {3, 4, 19}, {"-65", "600", "10"}, {3, 8, 9}},
  };
  for (const Case& c : cases) {
    t.app.editor.CurrentChannel = static_cast<std::int16_t>(c.ch);
    ed.CheckNGByp.SetValue(c.box);
    for (int k = 0; k < 3; ++k) ed.SliderNG[k].SetValue(c.sliders[k]);
    ModDynamics(t.app).SendNoiseGate();
    EXPECT_EQ(Texts(ed.NGText, 3), c.texts) << c.ch;
    EXPECT_EQ(LastArgs(), (std::vector<int>{c.ch, c.box, c.codes[0], c.codes[1], c.codes[2], 0, 0, 0})) << c.ch;
    EXPECT_EQ(Last()[3], 0x14);
    // The frame carries release before attack, but the block keeps attack at 52 and release at 56,
    // with one byte per input in each field.
    EXPECT_EQ(Mem(48 + c.ch), c.codes[0]);
    EXPECT_EQ(Mem(56 + c.ch), c.codes[1]);
    EXPECT_EQ(Mem(52 + c.ch), c.codes[2]);
    EXPECT_EQ((Mem(47) >> c.ch) & 1, c.box);
    EXPECT_EQ(pb().GateRelease[static_cast<std::size_t>(c.ch)], c.codes[1]);
    // Top grows with the slider, from 480 at 0 to 2500 at 6. The three threshold cases divide
    // evenly (slider 3 gives 1490), so they need no rounding.
    EXPECT_EQ(ed.NGSl[0].Top(), 480 + 2020 * c.sliders[0] / 6);
  }
  // Knobs between two whole twips sit on the lower one, so that a drag reads the same step back.
  EXPECT_EQ(ed.NGSl[1].Top(), 1154);  // release slider 4 of 12: 1153.3
  EXPECT_EQ(ed.NGSl[2].Top(), 1851);  // attack slider 19 of 28: 1850.7
}

TEST_F(DynamicsSenders, LimiterSendsAttackReleaseThreshold) {
  struct Case {
    int ch, box;
    std::array<int, 3> sliders;
    std::vector<std::string> texts;
    // Again maximum minus slider, with maxima 150, 49 and 40. A threshold code is a step of 0.2 up
    // from -16, so code 80 reads 0 and code 79 reads -0.2, the first value below zero.
    std::array<int, 3> codes;  // threshold, release, attack
  } cases[] = {
      {4, 0, {150, 49, 40}, {"-16", "0.1", "1"}, {0, 0, 0}},
      {7, 1, {0, 0, 0}, {"14", "5.0", "900"}, {150, 49, 40}},
      {5, 0, {70, 40, 34}, {"0", "1.0", "7"}, {80, 9, 6}},
      {6, 1, {71, 48, 20}, {"-0.2", "0.2", "25"}, {79, 1, 20}},
  };
  for (const Case& c : cases) {
    t.app.editor.CurrentChannel = static_cast<std::int16_t>(c.ch);
    ed.CheckLimByp.SetValue(c.box);
    for (int k = 0; k < 3; ++k) ed.SliderLim[k].SetValue(c.sliders[k]);
    ModDynamics(t.app).SendLimiter();
    const int oc = c.ch - 4;
    EXPECT_EQ(Texts(ed.LimText, 3), c.texts) << c.ch;
    EXPECT_EQ(Last()[3], 0x13);
    // The limiter's frame has attack first and threshold last, the reverse of the slider order.
    // The first case cannot show a swap, as its codes are all 0; the others can.
    EXPECT_EQ(LastArgs(), (std::vector<int>{oc, c.box, c.codes[2], c.codes[1], c.codes[0], 0, 0, 0})) << c.ch;
    EXPECT_EQ(Mem(414 + oc), c.codes[0]);
    EXPECT_EQ(Mem(422 + oc), c.codes[1]);
    EXPECT_EQ(Mem(418 + oc), c.codes[2]);
    EXPECT_EQ((Mem(413) >> oc) & 1, c.box);
  }
}

TEST_F(DynamicsSenders, CompressorAtBothEndsOfEveryRange) {
  struct Case {
    std::array<int, 6> sliders;
    std::vector<std::string> texts;
    // The maxima are 150, 30, 100, 29, 29 and 240, so sliders 71 and 28 give codes 79 and 2. Ratio
    // code 2 reads 4:1, and make-up code 120, the middle of its range, reads 0.
    std::array<int, 6> codes;  // threshold, ratio, knee, release, attack, make-up
  } cases[] = {
      {{150, 30, 100, 29, 29, 240}, {"-16", "2:1", "0", "0.1", "5", "-12"}, {0, 0, 0, 0, 0, 0}},
      {{0, 0, 0, 0, 0, 0}, {"14", "32:1", "100", "3", "200", "12"}, {150, 30, 100, 29, 29, 240}},
      {{71, 28, 50, 20, 17, 120}, {"-0.2", "4:1", "50", "1", "17", "0"}, {79, 2, 50, 9, 12, 120}},
  };
  t.app.editor.CurrentChannel = 2;
  for (const Case& c : cases) {
    for (int k = 0; k < 6; ++k) ed.SliderCmp[k].SetValue(c.sliders[k]);
    ModDynamics(t.app).SendCompressor();
    EXPECT_EQ(Texts(ed.CmpText, 6), c.texts);
    EXPECT_EQ(Last()[3], 0x0E);
    EXPECT_EQ(LastArgs(), (std::vector<int>{2, 0, c.codes[0], c.codes[1], c.codes[2], c.codes[3], c.codes[4],
                                            c.codes[5]}));
    // Offsets for input A in the order of the codes; the 2 added below moves to channel 2. They do
    // not ascend because the block keeps attack and release before ratio and knee.
    const int fields[] = {330, 342, 346, 338, 334, 350};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Mem(fields[k] + 2), c.codes[k]) << k;
  }
}

TEST_F(DynamicsSenders, DecimalCommaReachesComputedTextsButNotTheLimiterLists) {
  t.app.shell.DecimalComma = kTrue;
  t.app.editor.CurrentChannel = 0;
  // Slider 149 is threshold code 1, slider 25 is release code 4, and slider 115 is make-up code
  // 125, which is 12.5 dB up from -12 and so reads 0.5.
  const int cmp[] = {149, 30, 100, 25, 29, 115};  // -15.8 dBu, release 0.5 s, make-up -0.5 dB
  for (int k = 0; k < 6; ++k) ed.SliderCmp[k].SetValue(cmp[k]);
  ModDynamics(t.app).SendCompressor();
  EXPECT_EQ(ed.CmpText[0].Text(), "-15,8");
  EXPECT_EQ(ed.CmpText[3].Text(), "0,5");
  EXPECT_EQ(ed.CmpText[5].Text(), "0,5");
  t.app.editor.CurrentChannel = 4;
  ed.SliderLim[0].SetValue(149);
  ed.SliderLim[1].SetValue(40);
  ModDynamics(t.app).SendLimiter();
  EXPECT_EQ(ed.LimText[0].Text(), "-15,8");
  // This text comes from a list and keeps its point and trailing zero, while the threshold above
  // is computed and takes the comma.
  EXPECT_EQ(ed.LimText[1].Text(), "1.0");
}

TEST_F(DynamicsSenders, TickedBoxSetsOnlyItsBitColoursItAndDisablesTheStrips) {
  // 0xA5 has bits 0, 2, 5 and 7 set. Channel 1 adds bit 1, giving 0xA7, and unticking must bring
  // back exactly 0xA5, so a sender may not rebuild the byte from its own box.
  pb().GateBypass = 0xA5;  // inputs A and C bypassed, and bits the gate does not own
  t.app.editor.CurrentChannel = 1;
  ed.CheckNGByp.SetValue(1);
  ModDynamics(t.app).SendNoiseGate();
  EXPECT_EQ(pb().GateBypass, 0xA7);
  EXPECT_EQ(ed.CheckNGByp.ForeColor(), editor_colors::kOn);
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(ed.NGFrame[k].Enabled());
    EXPECT_FALSE(ed.NGText[k].Enabled());
    EXPECT_TRUE(ed.SliderNG[k].Enabled());
  }
  ed.CheckNGByp.SetValue(0);
  ModDynamics(t.app).SendNoiseGate();
  EXPECT_EQ(pb().GateBypass, 0xA5);
  EXPECT_EQ(LastArgs()[1], 0);
  EXPECT_EQ(ed.CheckNGByp.ForeColor(), editor_colors::kOff);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(ed.NGFrame[k].Enabled() && ed.NGText[k].Enabled());

  // The limiter's "Enable" box works the same way: ticked sets the output's bit and sends 1.
  pb().LimiterFlags = 0x00;
  t.app.editor.CurrentChannel = 6;
  ed.CheckLimByp.SetValue(1);
  ModDynamics(t.app).SendLimiter();
  // Channel 6 is output index 2, so its bit is 1 << 2.
  EXPECT_EQ(pb().LimiterFlags, 0x04);
  EXPECT_EQ(Mem(413) & 0x04, 0x04);
  EXPECT_EQ(LastArgs()[1], 1);
  EXPECT_FALSE(ed.FrameLimPar[2].Enabled());

  pb().CompBypass = 0x0F;
  t.app.editor.CurrentChannel = 3;
  ed.CheckCmpByp.SetValue(0);
  ModDynamics(t.app).SendCompressor();
  // Clearing bit 3 of 0x0F leaves the other three inputs bypassed.
  EXPECT_EQ(pb().CompBypass, 0x07);
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(ed.FrameCmpPar[k].Enabled());
}

TEST_F(DynamicsSenders, SuspendedSenderStoresAndShowsButSendsNothing) {
  // Suspension stops the frames only: slider 0 must still store threshold code 6 and show -50.
  t.app.link.SendSuspended = kTrue;
  t.app.editor.CurrentChannel = 0;
  ed.SliderNG[0].SetValue(0);
  ModDynamics(t.app).SendNoiseGate();
  ModDynamics(t.app).SendCompressor();
  t.app.editor.CurrentChannel = 5;
  ModDynamics(t.app).SendLimiter();
  t.app.link.SendSuspended = kFalse;
  EXPECT_TRUE(emulated.device().FrameLog().empty());
  EXPECT_EQ(pb().GateThreshold[0], 6);
  EXPECT_EQ(ed.NGText[0].Text(), "-50");
  // A sender for the other side does nothing at all.
  t.app.editor.CurrentChannel = 5;
  // Sending is allowed again here, so the empty log is due to the channel alone. The marker text
  // would be overwritten if the gate's sender ran for an output.
  ed.NGText[0].SetText("x");
  ModDynamics(t.app).SendNoiseGate();
  EXPECT_EQ(ed.NGText[0].Text(), "x");
  EXPECT_TRUE(emulated.device().FrameLog().empty());
}

// Codes past a table's end (a damaged program block, a device of another firmware) show and re-store the
// table's last entry; nothing reads past a table.
TEST_F(DynamicsSenders, LoadClampsStoredCodesAboveATablesEnd) {
  t.app.link.SendSuspended = kTrue;
  t.app.editor.CurrentChannel = 1;
  pb().GateBypass = 0x02;
  // The codes lie one past the end (7 after 6, 30 after 29, 241 after 240) or far past it (200,
  // 255), so both an off-by-one and a missing limit would show.
  pb().GateThreshold[1] = 7;
  pb().GateRelease[1] = 200;
  pb().GateAttack[1] = 255;
  pb().CompRatio[1] = 255;
  pb().CompRelease[1] = 30;
  pb().CompAttack[1] = 99;
  pb().CompMakeUp[1] = 241;
  ModDynamics(t.app).LoadNoiseGate();
  ModDynamics(t.app).LoadCompressor();
  EXPECT_EQ(ed.CheckNGByp.Value(), 1);
  EXPECT_EQ(Texts(ed.NGText, 3), (std::vector<std::string>{"-50", "1000", "1000"}));
  EXPECT_EQ(pb().GateRelease[1], 12);
  EXPECT_EQ(pb().GateAttack[1], 28);
  EXPECT_EQ(ed.CmpText[1].Text(), "32:1");
  EXPECT_EQ(ed.CmpText[3].Text(), "3");
  EXPECT_EQ(ed.CmpText[4].Text(), "200");
  EXPECT_EQ(ed.CmpText[5].Text(), "12");
  EXPECT_EQ(pb().CompMakeUp[1], 240);

  t.app.editor.CurrentChannel = 7;
  pb().LimiterFlags = 0x08;
  // Entry 3 is channel 7, and each code is one above its maximum of 150, 49 or 40.
  pb().LimiterThreshold[3] = 151;
  pb().LimiterRelease[3] = 50;
  pb().LimiterAttack[3] = 41;
  ModDynamics(t.app).LoadLimiter();
  EXPECT_EQ(ed.CheckLimByp.Value(), 1);
  EXPECT_EQ(Texts(ed.LimText, 3), (std::vector<std::string>{"14", "5.0", "900"}));
  EXPECT_EQ(pb().LimiterAttack[3], 40);
  EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
  t.app.link.SendSuspended = kFalse;
  EXPECT_TRUE(emulated.device().FrameLog().empty());
}

}  // namespace
