// A whole editing session in a real X window (run under xvfb): an emulated device is connected in read
// mode, opened in the editor from the device list, one value is edited in each section through the
// window's own controls, the editor is closed and opened again, and every value is shown as it was left
// and held in the device's memory. Screenshots of every page are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>

#include "devices/frm_connect.h"
#include "editor_desk.h"
#include "screen_grab.h"

namespace {

constexpr int kDev = 1;
constexpr int kBlock = 96;

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name + ".png")); }

void Type(ui::TextBox& box, const std::string& text) {
  box.UserFocus();
  box.SetText("");
  box.UserType(text);
  box.UserKeyPress(13);
}

TEST(EditorSession, EditEverySectionCloseAndReopen) {
  testsupport::EditorDesk desk(0, "Session", kDev);
  ASSERT_TRUE(desk.added);
  testsupport::LinkTestApp& t = desk.t;
  testsupport::EmulatedTcpDevice& device = desk.device;
  FrmIdList& list = desk.list;
  FrmDeviceEditor& editor = desk.editor;

  // Listed, then connected through the connect dialog reading the device's settings.
  DeviceListEntry& entry = t.app.list.DeviceList[kDev];
  entry.Connected = kFalse;
  entry.DeviceNumber = kDev;
  t.app.listFlags.ConnectOneMode = kTrue;
  t.app.listFlags.ConnectTargetDevice = kDev;
  {
    FrmConnect connect(t.app);
    connect.Load();
    connect.OptionModeConnect[1].SetValue(true);
    connect.LabelButton_Click(0);
  }
  ASSERT_EQ(entry.Connected, kTrue);
  ModIdList(t.app).ShowDeviceRow(kDev);

  list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(editor.Loaded());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  // A factory-fresh device stands by: its pages and link boxes are covered until it is switched on.
  if (t.app.devices.DeviceHeaders[kDev].Standby == 1) editor.ImageStandby.UserClick();
  ASSERT_TRUE(editor.FrameOutLink.Visible());
  device.device().ClearLog();

  // Routing page: a cross-point switched and its mix level typed; master mute.
  const bool routedBefore = editor.ImgCheckRouting[5].Picture() == editor.ImgRoutOn.Picture();
  editor.ImgCheckRouting[5].UserClick();
  Type(editor.TextMix[5], "-7");
  Shoot("session_routing");
  // Level page: an output gain typed, an input muted, a polarity inverted, master mute.
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  Type(editor.GainText[4], "3.5");
  editor.ImgMuteG[1].UserClick();
  editor.Check2[2].UserClick();
  const int masterMuteBefore = t.app.devices.DeviceHeaders[kDev].MasterMute;
  editor.ImageMuteMaster.UserClick();
  Shoot("session_level");
  // Input A's page: its gain typed on the page's own knob, its delay stepped, its gate and compressor
  // switched.
  editor.ImgNameTab[0].UserClick();
  Type(editor.GainText[10], "-4");
  editor.UpDownDlyA.UserSetValue(12);
  const int gateBefore = editor.CheckNGByp.Value();
  const int compBefore = editor.CheckCmpByp.Value();
  editor.CheckNGByp.UserClick();
  editor.CheckCmpByp.UserClick();
  Shoot("session_input");
  // Output 1's page: its limiter switched and its high-pass slope chosen; outputs 1 and 2 linked.
  editor.ImgNameTab[4].UserClick();
  const int limiterBefore = editor.CheckLimByp.Value();
  editor.CheckLimByp.UserClick();
  editor.ComboHpLpS[0].UserChoose(3);
  editor.CheckLinkOut[4].UserClick();
  editor.CheckLinkOut[5].UserClick();
  Shoot("session_output");
  EXPECT_GT(device.device().FrameLog().size(), 0u);

  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(editor.ImgCheckRouting[5].Picture() == editor.ImgRoutOn.Picture(), !routedBefore);
    EXPECT_EQ(editor.TextMix[5].Text(), "-7");
    EXPECT_EQ(editor.GainText[4].Text(), "3.5");
    EXPECT_EQ(editor.ImgMuteG[1].Picture(), editor.ImgMuteON.Picture());
    EXPECT_EQ(editor.Check2[2].Value(), 1);
    EXPECT_EQ(editor.ImageMuteMaster.Picture(), masterMuteBefore ? editor.ImgMuteOFF.Picture() : editor.ImgMuteON.Picture());
    EXPECT_EQ(editor.GainText[0].Text(), "-4");
    // The device holds what the editor shows.
    emu::Device& d = device.device();
    EXPECT_EQ(d.Memory(0, kBlock + 354 + 1 * 4 + 1) & 0x7F, 30 - 7);  // output 2, input B
    EXPECT_EQ(d.Memory(0, kBlock + 396), 155);                         // output 1: +3.5 dB
    EXPECT_EQ(d.Memory(0, kBlock + 30), 80);                           // input A: -4 dB
    EXPECT_EQ(d.Memory(0, kBlock + 29) & 0x02, 0x02);                  // input B muted
    EXPECT_EQ(d.Memory(0, kBlock + 46) & 0x04, 0x04);                  // input C inverted
    EXPECT_EQ(d.Memory(0, 48), 1 - masterMuteBefore);                  // master mute
    EXPECT_EQ(d.Memory(0, kBlock + 34) * 256 + d.Memory(0, kBlock + 38), 12);  // input A: 12 ms
    EXPECT_EQ(d.Memory(0, kBlock + 47) & 1, 1 - gateBefore);           // input A's gate bypass
    EXPECT_EQ(d.Memory(0, kBlock + 329) & 1, 1 - compBefore);          // input A's compressor bypass
    EXPECT_EQ(d.Memory(0, kBlock + 413) & 1, 1 - limiterBefore);       // output 1's limiter
    EXPECT_EQ(d.Memory(0, kBlock + 512), 3);                           // output 1's high-pass slope
    EXPECT_EQ(d.Memory(0, 47) & 0x0F, 0x05);                           // outputs 1 and 2 linked
    EXPECT_EQ(editor.CheckLinkOut[4].Value(), 1);
    EXPECT_EQ(editor.CheckLinkOut[5].Value(), 1);
  };
  check("before closing");

  editor.UserClose();
  EXPECT_EQ(entry.EditorOpen, kFalse);
  device.device().ClearLog();
  list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(editor.Loaded());
  EXPECT_TRUE(device.device().FrameLog().empty());  // reopening sends nothing
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  check("after reopening");
  Shoot("session_reopened_level");
  editor.ImgNameTab[0].UserClick();
  EXPECT_EQ(editor.GainText[10].Text(), "-4");
  EXPECT_EQ(editor.UpDownDlyA.Value(), 12);
  EXPECT_EQ(editor.CheckNGByp.Value(), 1 - gateBefore);
  EXPECT_EQ(editor.CheckCmpByp.Value(), 1 - compBefore);
  Shoot("session_reopened_input");
  editor.ImgNameTab[4].UserClick();
  EXPECT_EQ(editor.CheckLimByp.Value(), 1 - limiterBefore);
  EXPECT_EQ(editor.ComboHpLpS[0].ListIndex(), 3);
  Shoot("session_reopened_output");

  editor.UserClose();
}

}  // namespace
