// The editor's level and routing handlers against an emulated device over loopback TCP: a gain knob
// dragged with the mouse, stepped and reset; the channel page's knob keeping the level page's in step;
// mute and polarity clicks; the drag ending at a "Communication problem" box; routing switches and mix
// levels typed and dragged.

#include <gtest/gtest.h>

#include <string>

#include "editor/frm_device_editor.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 2;
constexpr int kBlock = 96;

class LevelHandlers : public ::testing::Test {
 protected:
  LevelHandlers() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 1;
    t.app.shell.EditorDevice = kDev;
    // FIR settings that design (the set-up computes every output's FIR curve).
    for (FirSettings& s : t.app.fir.FirSettingsEdit[kDev]) s.FirType = kFirTypeBypass;
    editor.Show();
    // Every knob in the middle, as a program block of 0 dB (volume 5) leaves it.
    for (int i = 0; i <= 10; ++i) {
      const int s = i == 9 ? 50 : 120;
      editor.Slider1[i].SetValue(s);
      editor.GainSl[i].SetTop(i == 10 ? KnobTop(s, 240, 480, 2020) : KnobTop(s, i == 9 ? 100 : 240, 380, 3180));
    }
    device().ClearLog();
  }
  emu::Device& device() { return emulated.device(); }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  int Mem(int address) { return device().Memory(0, address); }
  int Frames(int cmd) { return device().CountOf(static_cast<std::uint8_t>(cmd)); }
  // Form coordinates of a point inside a control.
  float X(const ui::Control& c, float dx = 100) { return static_cast<float>(c.FormLeft()) + dx; }
  float Y(const ui::Control& c, float dy = 100) { return static_cast<float>(c.FormTop()) + dy; }
  void Type(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.SetText("");
    box.UserType(text);
    box.UserKeyPress(13);
  }
  // Ctrl+A in the box as it stands, then the text and Enter.
  void SelectAllAndType(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.UserKeyPress(1);
    box.UserType(text);
    box.UserKeyPress(13);
  }

  EmulatedTcpDevice emulated{emu::Identity{1, 0}, "127.0.0.1"};
  LinkTestApp t;
  FrmDeviceEditor editor{t.app};
};

TEST_F(LevelHandlers, DraggingAnOutputGainKnobSendsEveryMove) {
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  ui::Image& knob = editor.GainSl[5];
  const float x = X(knob);
  const float y = Y(knob);
  ASSERT_EQ(editor.ControlAt(x, y), &knob);
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  EXPECT_EQ(t.app.editor.DragActive, kTrue);
  EXPECT_EQ(knob.Picture(), editor.Image12[1].Picture());
  // 132.5 twips down: ten steps, -1 dB.
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + 133);
  EXPECT_EQ(editor.Slider1[5].Value(), 130);
  EXPECT_EQ(Mem(kBlock + 397), 110);
  EXPECT_EQ(editor.GainText[5].Text(), "-1");
  // A move within the step sends again.
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x + 40, Y(knob));
  EXPECT_EQ(Frames(0x07), 2);
  editor.UserMouseUpAt(ui::vbLeftButton, 0, x, Y(knob));
  EXPECT_EQ(t.app.editor.DragActive, kFalse);

  // Keys on the lit knob: Up one step, Page Down five.
  editor.UserKeyDown(ui::vbKeyUp);
  EXPECT_EQ(Mem(kBlock + 397), 111);
  editor.UserKeyDown(ui::vbKeyPageDown);
  EXPECT_EQ(Mem(kBlock + 397), 106);
  EXPECT_EQ(editor.GainText[5].Text(), "-1.4");
  // Double click: 0 dB.
  knob.UserDblClick();
  EXPECT_EQ(Mem(kBlock + 397), 120);
  EXPECT_EQ(editor.GainText[5].Text(), "0");
  EXPECT_EQ(Frames(0x07), 5);
}

TEST_F(LevelHandlers, MasterGainAndVolumeTyped) {
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  Type(editor.GainText[8], "-3.5");
  EXPECT_EQ(Mem(kBlock + 28), 85);
  EXPECT_EQ(editor.GainText[8].Text(), "-3.5");
  // Select all passes the box's key filter: what is typed next replaces the whole text, and a text
  // deleted whole gets the warning and sends nothing.
  SelectAllAndType(editor.GainText[8], "-6");
  EXPECT_EQ(editor.GainText[8].Text(), "-6");
  EXPECT_EQ(Mem(kBlock + 28), 60);
  SelectAllAndType(editor.GainText[8], "\b");
  EXPECT_EQ(editor.GainText[8].Text(), "?") << "the failed Enter's mark in a box left empty";
  ASSERT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(t.services.messages.Transcript()[0].text, "  Incorrect value");
  EXPECT_EQ(Mem(kBlock + 28), 60);
  EXPECT_EQ(Frames(0x04), 2);
  Type(editor.GainText[9], "2.46");
  EXPECT_EQ(Mem(kBlock + 394), 25);
  EXPECT_EQ(editor.GainText[9].Text(), "2.5");
  editor.GainSl[9].UserDblClick();
  EXPECT_EQ(Mem(kBlock + 394), 50);
}

// After an edit on the channel page the level page's holder of that channel holds the new value, so a
// key on the level page steps from there instead of jumping back to the old value.
TEST_F(LevelHandlers, ChannelPageGainKeepsTheLevelPageKnobInStep) {
  editor.ImgNameTab[2].UserClick();  // input C
  Type(editor.GainText[10], "6");
  EXPECT_EQ(Mem(kBlock + 32), 180);
  SelectAllAndType(editor.GainText[10], "-6");
  EXPECT_EQ(Mem(kBlock + 32), 60);
  SelectAllAndType(editor.GainText[10], "6");
  EXPECT_EQ(Mem(kBlock + 32), 180);
  EXPECT_EQ(editor.GainText[2].Text(), "6");
  EXPECT_EQ(editor.Slider1[2].Value(), 60);
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  editor.Slider1[2].UserFocus();
  editor.UserKeyDown(ui::vbKeyUp);
  EXPECT_EQ(Mem(kBlock + 32), 181);
  EXPECT_EQ(editor.GainText[2].Text(), "6.1");
}

TEST_F(LevelHandlers, MuteClicksToggleTheBitAndEveryPicture) {
  editor.ImgNameTab[2].UserClick();  // input C
  const std::string on = editor.ImgMuteON.Picture(), off = editor.ImgMuteOFF.Picture();
  editor.ImgMuteG[8].UserClick();
  EXPECT_EQ(pb().InputMutes & 0x04, 0x04);
  EXPECT_EQ(Mem(kBlock + 29) & 0x04, 0x04);
  for (ui::Image* img : {&editor.ImgMuteG[8], &editor.ImgMuteG[2], &editor.ImgMute[2]}) EXPECT_EQ(img->Picture(), on);
  editor.ImgNameTab[13].UserClick();
  editor.ImgMute[2].UserClick();  // the block diagram's image
  EXPECT_EQ(pb().InputMutes & 0x04, 0);
  EXPECT_EQ(Mem(kBlock + 29) & 0x04, 0);
  EXPECT_EQ(editor.ImgMuteG[2].Picture(), off);
  EXPECT_EQ(Frames(0x08), 2);

  // Master mute: 1 minus the stored byte.
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  editor.ImageMuteMaster.UserClick();
  EXPECT_EQ(Mem(48), 1);
  EXPECT_EQ(editor.ImageMuteMaster.Picture(), on);
  editor.ImageMuteMaster.UserClick();
  EXPECT_EQ(Mem(48), 0);
}

TEST_F(LevelHandlers, PolarityBoxes) {
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  editor.Check2[1].UserClick();
  EXPECT_EQ(Mem(kBlock + 46), 0x02);
  EXPECT_EQ(editor.Check2[1].ForeColor(), editor_colors::kOn);
  editor.ImgNameTab[6].UserClick();  // output 3
  editor.Check2[8].UserClick();
  EXPECT_EQ(Mem(kBlock + 412), 0x04);
  EXPECT_EQ(editor.Check2[6].Value(), 1);
  EXPECT_EQ(Frames(0x0A), 2);  // the mirrored box sent nothing
}

// A send fails during a drag: the "Communication problem" box ends the drag, and a pointer that then
// hovers over the knob without a button sends nothing.
TEST_F(LevelHandlers, MessageBoxDuringADragEndsIt) {
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  ui::Image& knob = editor.GainSl[0];
  const float x = X(knob);
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, Y(knob));
  device().InjectFault(emu::FaultPlan{emu::Fault::Silent});
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);
    editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, Y(knob) + 50);
  }
  ASSERT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(t.services.messages.Transcript()[0].text, " The system will be close the communication with this device");
  EXPECT_EQ(t.app.editor.DragActive, kFalse);
  // The device answers again and is on-line again.
  device().ClearFault();
  t.app.list.DeviceList[kDev].Connected = kTrue;
  device().ClearLog();
  const int top = knob.Top();
  for (int i = 0; i < 5; ++i) editor.UserMouseMoveAt(0, 0, x, Y(knob) + 30 * i);
  EXPECT_EQ(Frames(0x07), 0);
  EXPECT_EQ(knob.Top(), top);
}

TEST_F(LevelHandlers, RoutingSwitchAndMixLevel) {
  pb().Routing(2, 1) = 30 - 12;  // cross-point 9 (input B to output 3): off, -12 dB
  editor.SliderMix[9].SetValue(12);
  editor.ImgCheckRouting[9].UserClick();
  EXPECT_EQ(Mem(459), 0x80 + 18);
  EXPECT_EQ(editor.ImgCheckRouting[9].Picture(), editor.ImgRoutOn.Picture());
  EXPECT_TRUE(editor.LineOut1[9].Visible());
  editor.ImgCheckRouting[9].UserClick();  // off again: the level stays
  EXPECT_EQ(Mem(459), 18);
  EXPECT_FALSE(editor.LineOut1[9].Visible());

  Type(editor.TextMix[9], "-12.5");
  EXPECT_EQ(editor.TextMix[9].Text(), "-13");
  EXPECT_EQ(Mem(459), 17);
  Type(editor.TextMix[9], "5");
  EXPECT_EQ(Mem(459), 30);

  // Dragging the box upwards over -30 steps up one dB per move and stops at 0.
  editor.ImgNameTab[kEditorPageRouting].UserClick();
  editor.SliderMix[3].SetValue(30);
  ui::TextBox& box = editor.TextMix[3];
  const float x = X(box, 50), y = Y(box, 50);
  ASSERT_EQ(editor.ControlAt(x, y), &box);
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  device().ClearLog();
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y - 15);
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y - 30);
  EXPECT_EQ(box.Text(), "-28");
  for (int i = 0; i < 40; ++i) editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y - 45 - i);
  EXPECT_EQ(box.Text(), "0");
  EXPECT_EQ(Frames(0x06), 30);
  editor.UserMouseUpAt(ui::vbLeftButton, 0, x, y);
}

}  // namespace
