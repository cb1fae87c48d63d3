// The delay sender against an emulated device: frame, device memory, program block and text; the delay
// text in both units and decimal separators; typed values split into whole ms and fine steps.

#include <gtest/gtest.h>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/engine_delay.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 4;
constexpr int kBlock = 96;  // device address of the program block

TEST(DelayText, MillisecondsAndMetres) {
  // The texts fit one rule: a fine step is 0.0104 ms on an input and 0.0208 ms on an output, and
  // the sum is cut, not rounded, to three decimals and loses trailing zeros. So 12 ms and 48 input
  // steps make 12.4992 and read 12.499. Metres are the cut value times 0.34: 1 ms and one step
  // read 1.01, hence 0.3434. Values past 500 and 96, or 340 and 48 on an output, are held there.
  struct Case {
    int ms, fine;
    bool output, metres, comma;
    const char* text;
  } cases[] = {
      {0, 0, false, false, false, "0"},          {500, 96, false, false, false, "500.998"},
      {500, 96, false, true, false, "170.33932"}, {340, 48, true, false, false, "340.998"},
      {340, 48, true, true, false, "115.93932"},  {0, 1, false, false, false, "0.01"},
      {0, 1, true, false, false, "0.02"},        {12, 48, false, false, false, "12.499"},
      {1, 1, false, true, false, "0.3434"},       {0, 65, false, false, false, "0.676"},
      {0, 65, false, false, true, "0,676"},       {1, 1, false, true, true, "0,3434"},
      {600, 200, false, false, false, "500.998"}, {400, 90, true, false, false, "340.998"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DelayText(c.ms, c.fine, c.output, c.metres, c.comma), c.text) << c.ms << " " << c.fine;
  }
}

TEST(DelayBytes, TypedValues) {
  // The way back: metres are divided by 0.34, the whole part is the ms and the rest is counted in
  // fine steps. 100 m on an input is 294.1176 ms, and 0.1176 / 0.0104 is 11.3, so 11 steps. A
  // negative value becomes zero, and one too large becomes the maximum of its side.
  struct Case {
    double v;
    bool output, metres;
    int ms, fine;
  } cases[] = {
      {600, false, false, 500, 96}, {12.5, true, false, 12, 24}, {100, false, true, 294, 11},
      {0, false, false, 0, 0},      {-3, true, false, 0, 0},     {1000, true, true, 340, 48},
      {3.4, false, true, 10, 0},    {1.7, true, true, 5, 0},  // whole ms in metres, whatever the binary rounding
  };
  for (const Case& c : cases) {
    const DelayParts p = DelayBytes(c.v, c.output, c.metres);
    EXPECT_EQ(p.ms, c.ms) << c.v;
    EXPECT_EQ(p.fine, c.fine) << c.v;
  }
}

// Runs the sender between the controls in ed and the emulated device: a test sets controls or
// stored bytes, calls ModDelay, then reads back the text, the last frame and the device memory.
class DelaySenders : public ::testing::Test {
 protected:
  DelaySenders() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 9;
    t.app.shell.CurrentDevice = kDev;
    t.app.views.Editor = &ed;
    ed.UpDownDlyA.SetMax(500);
    ed.UpDownDlyF.SetMax(96);
    // Drops what was logged while connecting, so that an empty log later shows that the tested
    // call sent nothing.
    emulated.device().ClearLog();
  }
  // ed is destroyed before t, so the app's pointer to it is cleared while both still exist.
  ~DelaySenders() override { t.app.views.Editor = nullptr; }
  std::vector<std::uint8_t> Last() {
    const auto log = emulated.device().FrameLog();
    return log.empty() ? std::vector<std::uint8_t>{} : log.back().bytes;
  }
  int Mem(int address) { return emulated.device().Memory(0, address); }

  // The order of these members matters: ed is built from t.app.svc and must follow t, and the
  // device outlives the app connected to it.
  EmulatedTcpDevice emulated{emu::Identity{9, 0}, "127.0.0.1"};
  LinkTestApp t;
  EditorControls ed{t.app.svc};
};

TEST_F(DelaySenders, SendDelayStoresShowsAndSends) {
  struct Case {
    int ch, ms, fine;
    // The whole ms as two bytes: 500 is 1 * 256 + 244.
    int hi, lo;
    const char* text;
    int field;  // program block offset of the high byte
  } cases[] = {
      {0, 0, 0, 0, 0, "0", 34},       {3, 500, 96, 1, 244, "500.998", 37},
      {4, 340, 48, 1, 84, "340.998", 400}, {7, 256, 0, 1, 0, "256", 403},
  };
  for (const Case& c : cases) {
    t.app.editor.CurrentChannel = c.ch;
    ed.UpDownDlyA.SetValue(c.ms);
    ed.UpDownDlyF.SetValue(c.fine);
    ModDelay(t.app).SendDelay();
    EXPECT_EQ(ed.TextDly.Text(), c.text);
    const auto f = Last();
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(f[3], 0x09);
    // A channel goes out as its index within its side, then the side: channel 7 is 3 and 1.
    EXPECT_EQ(f[4], c.ch % 4);
    EXPECT_EQ(f[5], c.ch < 4 ? 0 : 1);
    EXPECT_EQ(f[6], c.hi);
    EXPECT_EQ(f[7], c.lo);
    EXPECT_EQ(f[8], c.fine);
    // High, low and fine bytes lie in three runs of four, one byte per channel of the side: input
    // channel 3 has them at 37, 41 and 45.
    EXPECT_EQ(Mem(kBlock + c.field), c.hi);
    EXPECT_EQ(Mem(kBlock + c.field + 4), c.lo);
    EXPECT_EQ(Mem(kBlock + c.field + 8), c.fine);
  }
}

TEST_F(DelaySenders, SetDelayUnitShowsMetresAndSendsNothing) {
  t.app.editor.CurrentChannel = 0;
  ed.UpDownDlyA.SetValue(1);
  ed.UpDownDlyF.SetValue(1);
  ModDelay(t.app).SetDelayUnit(1);
  EXPECT_EQ(t.app.devices.DeviceHeaders[kDev].DelayUnit, 1);
  EXPECT_EQ(ed.TextDly.Text(), "0.3434");
  EXPECT_EQ(ed.FrameDly.Caption(), "Delay [ m ]");
  EXPECT_TRUE(emulated.device().FrameLog().empty());
  ModDelay(t.app).SetDelayUnit(0);
  EXPECT_EQ(ed.FrameDly.Caption(), "Delay [ ms ]");
  EXPECT_EQ(ed.TextDly.Text(), "1.01");
}

// The fill for the channel page: an output's stored 341 ms and 49 fine steps are shown and re-stored as
// 340 and 48, an input's 500 ms and 96 steps as they are; the stored unit chooses and colours its option.
TEST_F(DelaySenders, LoadDelayCutsAnOutputsStoredValuesAndShowsTheUnit) {
  ProgramBlock& pb = t.app.devices.ProgramBlocks[kDev];
  // Output arrays start at channel 4, so entry 1 belongs to channel 5.
  pb.OutputDelayHi[1] = 1;
  pb.OutputDelayLo[1] = 85;  // 341
  pb.OutputDelayFine[1] = 49;
  pb.InputDelayHi[2] = 1;
  pb.InputDelayLo[2] = 244;  // 500
  pb.InputDelayFine[2] = 96;
  t.app.devices.DeviceHeaders[kDev].DelayUnit = 1;
  // The fill sets controls and rewrites stored bytes; with sending suspended none of this may
  // reach the log checked at the end.
  t.app.link.SendSuspended = kTrue;
  t.app.editor.CurrentChannel = 5;
  ModDelay(t.app).LoadDelay();
  EXPECT_EQ(ed.UpDownDlyA.Value(), 340);
  EXPECT_EQ(ed.UpDownDlyF.Value(), 48);
  EXPECT_EQ(pb.OutputDelayLo[1], 84);
  EXPECT_EQ(pb.OutputDelayFine[1], 48);
  EXPECT_EQ(ed.TextDly.Text(), "115.93932");
  EXPECT_TRUE(ed.OptionDly[1].Value());
  EXPECT_EQ(ed.OptionDly[1].ForeColor(), editor_colors::kOn);
  EXPECT_EQ(ed.OptionDly[0].ForeColor(), editor_colors::kOff);
  EXPECT_EQ(ed.FrameDly.Caption(), "Delay [ m ]");

  t.app.devices.DeviceHeaders[kDev].DelayUnit = 7;  // no such unit: milliseconds
  t.app.editor.CurrentChannel = 2;
  ModDelay(t.app).LoadDelay();
  EXPECT_EQ(ed.UpDownDlyA.Value(), 500);
  EXPECT_EQ(ed.UpDownDlyF.Value(), 96);
  EXPECT_EQ(ed.TextDly.Text(), "500.998");
  EXPECT_EQ(ed.FrameDly.Caption(), "Delay [ ms ]");
  EXPECT_EQ(ed.OptionDly[0].ForeColor(), editor_colors::kOn);
  EXPECT_EQ(t.app.editor.RefreshInProgress, kFalse);
  t.app.link.SendSuspended = kFalse;
  EXPECT_TRUE(emulated.device().FrameLog().empty());
}

}  // namespace
