// Master mute and standby bytes off their lists (C7 and 2, as a read takes them from a device) in a real X
// window (run under xvfb): the editor opened on a device whose master mute is C7 shows it muted, the device
// list's lamp of a device whose standby is 2 shows it in standby, and one real mouse click on each sends
// the other state, 0, which the devices' memory and the PC then hold and the windows show. Screenshots of
// the editor and of the list, each before and after its click, are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>

#include "common/editor_state.h"
#include "editor_desk.h"
#include "link/commands.h"
#include "screen_grab.h"

namespace {

constexpr int kEdited = 1;  // open in the editor, master mute C7
constexpr int kAsleep = 2;  // in the list only, standby 2
constexpr int kMasterMuteAddress = 48;
constexpr int kStandbyAddress = 49;

void ClickOn(qtview::Renderer& renderer, ui::Control& control) {
  QWidget* widget = renderer.WidgetOf(control);
  ASSERT_NE(widget, nullptr) << control.FullName();
  ASSERT_TRUE(widget->isVisible()) << control.FullName();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  QApplication::processEvents();
}

TEST(OffListSwitchBytes, ShownAsTheyReadAndOneClickSendsTheOtherState) {
  testsupport::EditorDesk desk(0, "Stage left", kEdited);
  ASSERT_TRUE(desk.added);
  testsupport::EmulatedTcpDevice asleep(emu::Identity{6, 0});
  ASSERT_TRUE(desk.List(kAsleep, asleep, 0, "Stage right", 6));
  App& app = desk.t.app;
  FrmDeviceEditor& e = desk.editor;
  FrmIdList& list = desk.list;
  emu::Device& edited = desk.device.device();

  // As a read leaves them: the devices and the PC's records hold the same bytes.
  edited.SetMemory(0, kMasterMuteAddress, {0xC7, 0});
  app.devices.DeviceHeaders[kEdited].MasterMute = 0xC7;
  app.devices.DeviceHeaders[kEdited].Standby = 0;
  app.list.DeviceList[kEdited].Standby = 0;
  asleep.device().SetMemory(0, kStandbyAddress, {2});
  app.devices.DeviceHeaders[kAsleep].Standby = 2;
  app.list.DeviceList[kAsleep].Standby = 2;
  ModIdList(app).ShowStandbyState(kAsleep);

  list.LabelDev[kEdited].UserDblClick();
  ASSERT_TRUE(e.Loaded());
  e.ImgNameTab[kEditorPageLevel].UserClick();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  QApplication::processEvents();
  EXPECT_EQ(e.ImageMuteMaster.Picture(), e.ImgMuteON.Picture()) << "C7 shows muted";
  EXPECT_EQ(list.ImgStandby[kAsleep].Picture(), list.ImageStandByON.Picture()) << "2 shows in standby";
  EXPECT_EQ(list.ImgStandby[kAsleep].ToolTipText(), "Standby=ON");
  EXPECT_EQ(list.ImgStandby[kEdited].ToolTipText(), "Standby=OFF");
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "off_list_master_mute_opened.png"));

  // One click on the editor's master mute: unmuted, as the picture offered.
  edited.ClearLog();
  ClickOn(desk.renderer, e.ImageMuteMaster);
  ASSERT_EQ(edited.CountOf(CmdSetMasterMute), 1);
  EXPECT_EQ(edited.FrameLog().back().bytes[4], 0);
  EXPECT_EQ(edited.Memory(0, kMasterMuteAddress), 0);
  EXPECT_EQ(app.devices.DeviceHeaders[kEdited].MasterMute, 0);
  EXPECT_EQ(e.ImageMuteMaster.Picture(), e.ImgMuteOFF.Picture());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "off_list_master_mute_clicked.png"));

  // The editor closed, the list shows: one click on the lamp of the device in standby wakes it.
  e.UserClose();
  QApplication::processEvents();
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "off_list_standby_listed.png"));
  asleep.device().ClearLog();
  ClickOn(desk.renderer, list.ImgStandby[kAsleep]);
  ASSERT_EQ(asleep.device().CountOf(CmdSetStandby), 1);
  EXPECT_EQ(asleep.device().FrameLog().back().bytes[4], 0);
  EXPECT_EQ(asleep.device().Memory(0, kStandbyAddress), 0);
  EXPECT_EQ(app.devices.DeviceHeaders[kAsleep].Standby, 0);
  EXPECT_EQ(app.list.DeviceList[kAsleep].Standby, 0);
  EXPECT_EQ(list.ImgStandby[kAsleep].Picture(), list.ImageStandByOFF.Picture());
  EXPECT_EQ(list.ImgStandby[kAsleep].ToolTipText(), "Standby=OFF");
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "off_list_standby_clicked.png"));
}

}  // namespace
