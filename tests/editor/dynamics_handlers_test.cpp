// The editor's gate, limiter, compressor and delay panels against an emulated device over loopback TCP:
// knobs dragged, values typed with each box's rule, the check boxes, the delay's up-downs, typed delay and
// unit, the edits reaching a stereo partner, and a change of channel that leaves a linked channel's
// stored values alone.

#include <gtest/gtest.h>

#include <string>

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 2;
constexpr int kBlock = 96;

class DynamicsHandlers : public ::testing::Test {
 protected:
  DynamicsHandlers() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 1;
    t.app.shell.EditorDevice = kDev;
    // FIR settings that design (the set-up computes every output's FIR curve).
    for (FirSettings& s : t.app.fir.FirSettingsEdit[kDev]) s.FirType = kFirTypeBypass;
    editor.Show();
    device().ClearLog();
  }
  emu::Device& device() { return emulated.device(); }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  int Mem(int offset) { return device().Memory(0, kBlock + offset); }
  int Frames(int cmd) { return device().CountOf(static_cast<std::uint8_t>(cmd)); }
  std::vector<int> LastArgs() {
    const auto log = device().FrameLog();
    if (log.empty() || log.back().bytes.size() != 13) return {};
    return std::vector<int>(log.back().bytes.begin() + 4, log.back().bytes.begin() + 12);
  }
  void Tab(int k) { editor.ImgNameTab[k].UserClick(); }
  void Type(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.SetText("");
    box.UserType(text);
    box.UserKeyPress(13);
  }
  // Text put into the box as a paste does (the key filter lets no ":" or blank through), then Enter.
  void Enter(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.SetText(text);
    box.SetSelStart(static_cast<int>(text.size()));
    box.UserKeyPress(13);
  }
  int Warnings() { return static_cast<int>(t.services.messages.Count()); }

  EmulatedTcpDevice emulated{emu::Identity{1, 0}, "127.0.0.1"};
  LinkTestApp t;
  FrmDeviceEditor editor{t.app};
};

TEST_F(DynamicsHandlers, GateKnobDragStepsOnlyAfterAWholeStepAndSendsEveryMove) {
  Tab(0);
  editor.SliderNG[0].SetValue(0);  // -50 dBu, knob at the top
  editor.EditNoiseGate();
  device().ClearLog();
  ui::Image& knob = editor.NGSl[0];
  ASSERT_EQ(knob.Top(), 480);
  const float x = static_cast<float>(knob.FormLeft()) + 100;
  const float y = static_cast<float>(knob.FormTop()) + 100;
  ASSERT_EQ(editor.ControlAt(x, y), &knob);
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  EXPECT_EQ(knob.Picture(), editor.Image12[1].Picture());
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 336);
  EXPECT_EQ(Mem(48), 6);
  EXPECT_EQ(editor.NGText[0].Text(), "-50");
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 337);
  EXPECT_EQ(Mem(48), 5);
  EXPECT_EQ(editor.NGText[0].Text(), "-55");
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y - 500);  // above the track: the top
  EXPECT_EQ(knob.Top(), 480);
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 5000);  // below it: code 0
  EXPECT_EQ(knob.Top(), 2500);
  EXPECT_EQ(Mem(48), 0);
  editor.UserMouseUpAt(ui::vbLeftButton, 0, x, y);
  EXPECT_EQ(Frames(0x14), 4);
  // With the lit knob's slider focused, Up raises the code by one and Page Down lowers it by five.
  editor.UserKeyDown(ui::vbKeyUp);
  EXPECT_EQ(Mem(48), 1);
  editor.SliderNG[2].UserFocus();
  editor.SliderNG[2].SetValue(0);
  editor.UserKeyDown(ui::vbKeyPageDown);
  EXPECT_EQ(Mem(52), 23);
  EXPECT_EQ(editor.NGText[2].Text(), "500");
}

TEST_F(DynamicsHandlers, TypedGateValues) {
  Tab(1);
  struct Case {
    int k;
    const char* typed;
    int slider;
    const char* shown;
  } cases[] = {
      {0, "-45", 0, "-50"},   {0, "-62.5", 3, "-65"},  {0, "-50.1", 0, "-50"}, {0, "-99", 6, "-80"},
      {1, "17", 12, "10"},    {1, "17.5", 12, "10"},   {1, "950", 1, "900"},  {2, "2000", 0, "1000"},
      {2, "3", 26, "3"},
  };
  for (const Case& c : cases) {
    Type(editor.NGText[c.k], c.typed);
    EXPECT_EQ(editor.SliderNG[c.k].Value(), c.slider) << c.typed;
    EXPECT_EQ(editor.NGText[c.k].Text(), c.shown) << c.typed;
  }
  EXPECT_EQ(Mem(56 + 1), 11);  // release "900"
  EXPECT_EQ(Mem(52 + 1), 2);   // attack "3"
  EXPECT_EQ(Frames(0x14), 9);
  // A letter typed is dropped; one pasted in gives the warning and a "?", and nothing is sent.
  editor.NGText[0].UserFocus();
  editor.NGText[0].SetText("-6");
  editor.NGText[0].UserType("x");
  EXPECT_EQ(editor.NGText[0].Text(), "-6");
  editor.NGText[0].SetText("-6x");
  editor.NGText[0].SetSelStart(3);
  editor.NGText[0].UserKeyPress(13);
  editor.NGText[0].UserKeyPress(13);
  EXPECT_EQ(Warnings(), 2);
  EXPECT_EQ(t.services.messages.Transcript()[0].text, "  Incorrect value");
  EXPECT_EQ(editor.NGText[0].Text(), "-6x??");
  EXPECT_EQ(Frames(0x14), 9);
}

TEST_F(DynamicsHandlers, BypassReachesTheStereoPartnerAndDisablesTheStrips) {
  pb().GateBypass = 0;
  Tab(0);
  t.app.links.StereoLinkInAB(kDev) = 1;
  editor.CheckNGByp.UserClick();
  EXPECT_EQ(editor.CheckNGByp.Value(), 1);
  EXPECT_EQ(editor.CheckNGByp.ForeColor(), editor_colors::kOn);
  EXPECT_EQ(Mem(47) & 0x03, 0x03);  // A and B bypassed on the device
  EXPECT_EQ(Frames(0x14), 2);
  EXPECT_EQ(LastArgs()[0], 1);
  EXPECT_FALSE(editor.NGFrame[1].Enabled());
  // The strips refuse the mouse and the boxes their keys while bypassed.
  device().ClearLog();
  ui::Image& knob = editor.NGSl[1];
  const float x = static_cast<float>(knob.FormLeft()) + 100, y = static_cast<float>(knob.FormTop()) + 100;
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 600);
  editor.UserMouseUpAt(ui::vbLeftButton, 0, x, y + 600);
  Type(editor.NGText[1], "500");
  EXPECT_EQ(Frames(0x14), 0);

  // The compressor's bypass, unticked, reaches B too; the limiter's "Enable" on output 3 sends 1.
  editor.CheckCmpByp.SetValue(1);
  device().ClearLog();
  editor.CheckCmpByp.UserClick();
  EXPECT_EQ(Mem(329) & 0x03, 0x00);
  EXPECT_EQ(Frames(0x0E), 2);
  Tab(6);
  editor.CheckLimByp.SetValue(0);
  editor.CheckLimByp.UserClick();
  EXPECT_EQ(LastArgs()[0], 2);
  EXPECT_EQ(LastArgs()[1], 1);
  EXPECT_EQ(Mem(413) & 0x04, 0x04);
  EXPECT_FALSE(editor.FrameLimPar[0].Enabled());
  editor.CheckLimByp.UserClick();
  EXPECT_EQ(LastArgs()[1], 0);
  EXPECT_EQ(Mem(413) & 0x04, 0x00);
  EXPECT_TRUE(editor.LimText[0].Enabled());
}

TEST_F(DynamicsHandlers, TypedLimiterValues) {
  Tab(4);
  struct Case {
    int k;
    const char* typed;
    int slider;
  } cases[] = {{0, "13.85", 1}, {0, "20", 0}, {0, "-30", 150}, {1, "0.24", 48}, {2, "1000", 0}, {2, "22", 21}};
  for (const Case& c : cases) {
    Type(editor.LimText[c.k], c.typed);
    EXPECT_EQ(editor.SliderLim[c.k].Value(), c.slider) << c.typed;
  }
  EXPECT_EQ(editor.LimText[0].Text(), "-16");
  EXPECT_EQ(editor.LimText[1].Text(), "0.2");
  EXPECT_EQ(editor.LimText[2].Text(), "20");
  EXPECT_EQ(LastArgs(), (std::vector<int>{0, editor.CheckLimByp.Value(), 19, 1, 0, 0, 0, 0}));
}

TEST_F(DynamicsHandlers, TypedCompressorValues) {
  Tab(2);
  struct Case {
    int k;
    const char* typed;
    int slider;
    const char* shown;
  } cases[] = {
      {1, "4:1", 28, "4:1"},   {1, "4", 28, "4:1"},     {1, " 4 :1", 28, "4:1"}, {1, "2.5", 30, "2:1"},
      {1, "100:1", 0, "32:1"}, {2, "50.5", 50, "50"},   {2, "51.5", 48, "52"},   {2, "49.5", 50, "50"},
      {2, "150", 0, "100"},    {2, "-3", 100, "0"},     {5, "11.96", 0, "12"},   {5, "20", 0, "12"},
      {5, "-0.25", 123, "-0.3"}, {3, "0.16", 28, "0.2"}, {3, "10", 0, "3"},      {4, "22", 14, "20"},
      {4, "22.5", 14, "20"},   {0, "-15.9", 150, "-16"},
  };
  for (const Case& c : cases) {
    Enter(editor.CmpText[c.k], c.typed);
    EXPECT_EQ(editor.SliderCmp[c.k].Value(), c.slider) << c.typed;
    EXPECT_EQ(editor.CmpText[c.k].Text(), c.shown) << c.typed;
  }
  EXPECT_EQ(Frames(0x0E), 18);
  EXPECT_EQ(Mem(342 + 2), 30);  // the last ratio typed, 32:1
  // An empty ratio, blanks only, or a ":" with no number before it: the warning, nothing sent.
  for (const char* bad : {"", "   ", ":1"}) Enter(editor.CmpText[1], bad);
  EXPECT_EQ(Warnings(), 3);
  EXPECT_EQ(Frames(0x0E), 18);
}

// The compressor's slider change does nothing while a refresh writes it; the gate's and limiter's run
// their sender (the refresh's own writes raise no change, so this only matters for a user's step).
TEST_F(DynamicsHandlers, SliderChangeRulesUnderRefresh) {
  Tab(0);
  device().ClearLog();
  editor.SliderCmp[0].SetValue(3);
  editor.SliderNG[0].SetValue(3);
  t.app.editor.RefreshInProgress = kTrue;
  editor.SliderCmp[0].UserFocus();
  editor.UserKeyDown(ui::vbKeyDown);
  EXPECT_EQ(Frames(0x0E), 0);
  editor.SliderNG[0].UserFocus();
  editor.UserKeyDown(ui::vbKeyDown);
  EXPECT_EQ(Frames(0x14), 1);
  t.app.editor.RefreshInProgress = kFalse;
}

// Showing another channel re-stores only that channel's values: the stereo partner keeps its own gate
// and limiter (no link routine runs from the fill).
TEST_F(DynamicsHandlers, ViewingAnotherChannelLeavesLinkedChannelsAlone) {
  t.app.links.StereoLinkInAB(kDev) = 1;
  t.app.links.StereoLinkOut12(kDev) = 1;
  pb().GateThreshold[0] = 1;
  pb().GateRelease[0] = 2;
  pb().GateAttack[0] = 3;
  pb().GateThreshold[1] = 5;
  pb().GateRelease[1] = 10;
  pb().GateAttack[1] = 20;
  pb().LimiterThreshold[0] = 100;
  pb().LimiterRelease[0] = 9;
  pb().LimiterThreshold[1] = 40;
  pb().LimiterRelease[1] = 30;
  pb().CompKnee[0] = 7;
  pb().CompKnee[1] = 70;
  for (int k : {0, 1, 0, 4, 5, 4, 1}) Tab(k);
  EXPECT_EQ(pb().GateThreshold[0], 1);
  EXPECT_EQ(pb().GateRelease[0], 2);
  EXPECT_EQ(pb().GateAttack[0], 3);
  EXPECT_EQ(pb().LimiterThreshold[0], 100);
  EXPECT_EQ(pb().LimiterRelease[0], 9);
  EXPECT_EQ(pb().LimiterThreshold[1], 40);
  EXPECT_EQ(pb().CompKnee[0], 7);
  EXPECT_EQ(editor.NGText[0].Text(), "-55");  // input B shown
  EXPECT_EQ(editor.NGText[1].Text(), "800");
  EXPECT_EQ(Frames(0x14) + Frames(0x13) + Frames(0x0E) + Frames(0x09), 0);
}

TEST_F(DynamicsHandlers, TypedDelay) {
  struct Case {
    int ch;
    int unit;
    const char* typed;
    int ms, fine;
    const char* shown;
  } cases[] = {
      {0, 0, "12.5", 12, 48, "12.499"},     {4, 0, "12.5", 12, 24, "12.499"},  {1, 0, "600", 500, 96, "500.998"},
      {5, 0, "600", 340, 48, "340.998"},    {2, 1, "10", 29, 40, "10.00144"},  {6, 1, "200", 340, 48, "115.93932"},
      {3, 0, "12 abc", 12, 0, "12"},        {7, 0, "0.0208", 0, 1, "0.02"},
  };
  for (const Case& c : cases) {
    Tab(c.ch);
    t.app.devices.DeviceHeaders[kDev].DelayUnit = static_cast<std::uint8_t>(c.unit);
    Type(editor.TextDly, c.typed);
    EXPECT_EQ(editor.UpDownDlyA.Value(), c.ms) << c.typed;
    EXPECT_EQ(editor.UpDownDlyF.Value(), c.fine) << c.typed;
    EXPECT_EQ(editor.TextDly.Text(), c.shown) << c.typed;
    const int field = c.ch < 4 ? 34 + c.ch : 400 + c.ch - 4;
    EXPECT_EQ(Mem(field) * 256 + Mem(field + 4), c.ms) << c.typed;
    EXPECT_EQ(Mem(field + 8), c.fine) << c.typed;
  }
  EXPECT_EQ(Frames(0x09), 8);  // one per edit: the up-downs written by the box sent nothing more

  // Keys: a letter or minus becomes a blank; blanks only give the warning.
  Tab(0);
  editor.TextDly.UserFocus();
  editor.TextDly.SetText("");
  editor.TextDly.UserType("1-a");
  EXPECT_EQ(editor.TextDly.Text(), "1  ");
  editor.TextDly.SetText("   ");
  editor.TextDly.UserKeyPress(13);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(Frames(0x09), 8);

  // Select all is not one of the keys the box turns into a blank: the 9 typed next is the delay.
  Type(editor.TextDly, "5.884");
  editor.TextDly.UserKeyPress(1);
  editor.TextDly.UserType("9");
  EXPECT_EQ(editor.TextDly.Text(), "9");
  editor.TextDly.UserKeyPress(13);
  EXPECT_EQ(editor.UpDownDlyA.Value(), 9);
  EXPECT_EQ(Mem(38), 9);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(DynamicsHandlers, DelayUpDownsUnitAndStereoPartner) {
  Tab(5);  // output 2
  t.app.links.StereoLinkOut12(kDev) = 1;
  editor.UpDownDlyF.SetValue(48);
  device().ClearLog();
  editor.UpDownDlyF.UserUp();  // 49 on an output: back to 48, the same delay sent again
  EXPECT_EQ(editor.UpDownDlyF.Value(), 48);
  EXPECT_EQ(Frames(0x09), 2);  // output 2 and its partner, output 1
  EXPECT_EQ(LastArgs(), (std::vector<int>{0, 1, 0, 0, 48, 0, 0, 0}));
  EXPECT_EQ(Mem(408), 48);  // output 1's fine steps on the device

  Tab(0);
  editor.UpDownDlyA.SetValue(100);
  editor.UpDownDlyF.SetValue(0);
  device().ClearLog();
  editor.OptionDly[1].UserClick();
  EXPECT_EQ(editor.TextDly.Text(), "34");
  EXPECT_EQ(editor.FrameDly.Caption(), "Delay [ m ]");
  EXPECT_EQ(editor.OptionDly[1].ForeColor(), editor_colors::kOn);
  EXPECT_EQ(t.app.devices.DeviceHeaders[kDev].DelayUnit, 1);
  EXPECT_TRUE(device().FrameLog().empty());
  editor.OptionDly[0].UserClick();
  EXPECT_EQ(editor.TextDly.Text(), "100");
}

}  // namespace
