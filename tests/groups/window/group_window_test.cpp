// A group in a real X window (run under xvfb), as a user works it: three emulated devices of two models in
// the device list, a group made with Add Group, its members ticked in the add dialog, connected in load
// mode, put into standby and back, disconnected, connected again in read mode with the group's settings,
// dragged by its title and left by one member. The dialogs are real dialogs; screenshots of the window and
// of each dialog are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "groups/frm_connect_grp.h"
#include "groups_fixture.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name + ".png")); }

QString TextOf(qtview::Renderer& renderer, const ui::Control& control) {
  auto* label = qobject_cast<QLabel*>(renderer.WidgetOf(control));
  return label != nullptr ? label->text() : QString();
}

// Clicks `control` with the mouse; `inside` runs once the modal dialog the click opens is on screen.
void ClickOpening(qtview::Renderer& renderer, const ui::Control& control, std::function<void()> inside) {
  bool ran = false;
  QTimer::singleShot(400, [&] {
    ran = true;
    inside();
  });
  QTest::mouseClick(renderer.WidgetOf(control), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(ran) << "the dialog opened";
}

void Click(qtview::Renderer& renderer, const ui::Control& control) {
  QTest::mouseClick(renderer.WidgetOf(control), Qt::LeftButton);
  QApplication::processEvents();
}

TEST(GroupRealWindow, AUserMakesConnectsStandsByAndThinsAGroup) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  grouptest::GroupsTest f;
  App& app = f.t.app;
  const char* names[] = {"Left hang       ", "Sub stack       ", "Right hang      "};
  for (int k = 0; k < 3; ++k) {
    emu::Device& d =
        f.Emulate("127.0.0." + std::to_string(2 + k), emu::Identity{static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(k == 1 ? 1 : 0)})
            .device();
    d.SetMemory(0, 22, std::vector<std::uint8_t>(names[k], names[k] + 16));
  }
  f.Links();
  for (int dev = 1; dev <= 3; ++dev) f.ListTcp(dev, f.devices[static_cast<std::size_t>(dev - 1)]->Address());
  auto memory = [&](int dev, int address) { return f.devices[static_cast<std::size_t>(dev - 1)]->device().Memory(0, address); };

  ui::Form frame("MDIFrmMain", app.svc);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1260 * 15, 700 * 15);
  renderer.Attach(frame);
  frame.Show();
  FrmIdList& list = f.Window();
  renderer.Attach(list);
  list.Show();
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  FrmGroup& w = f.windows.Window(0);  // the window the new group gets, attached before it first shows
  renderer.Attach(w);
  app.svc.forms = &renderer;  // the dialogs are real dialogs from here on

  // Add Group, named "Stage".
  QTimer::singleShot(400, [&] {
    FrmAddGroup& dialog = f.windows.AddGroupDialog();
    dialog.TextNameGroup.SetText("Stage");
    Shoot("group_add_dialog");
    dialog.LabelButton[0].UserClick();
  });
  app.shell.DialogAction = 0;
  app.views.ShowAddGroupDialog();
  QApplication::processEvents();
  ASSERT_TRUE(w.Visible());
  EXPECT_EQ(TextOf(renderer, w.LabelTitleBar), QStringLiteral("Group: Stage"));

  // The three devices ticked in the add dialog.
  ClickOpening(renderer, w.LabelAddToGroup, [&] {
    FrmAddDevtoGroup& dialog = f.windows.AddMembersDialog();
    for (int dev = 1; dev <= 3; ++dev) dialog.LabelDev[dev].UserClick();
    Shoot("group_add_members_dialog");
    dialog.LabelButton[0].UserClick();
  });
  EXPECT_EQ(f.Members(0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(TextOf(renderer, w.LabelStatus[2]), QStringLiteral("Off-line"));
  QPixmap shot;
  // The window's dark grey is drawn below the column titles, left of the first address.
  const QColor background =
      testsupport::GrabUntilPixel(renderer.ViewOf(w)->Surface(), QPoint(2, 70), QColor(64, 64, 64), shot);
  EXPECT_EQ(background, QColor(64, 64, 64));
  Shoot("group_window_members");

  // Connected in load mode: the PC's copy goes into each member.
  for (int dev = 1; dev <= 3; ++dev) app.devices.ProgramBlocks[dev].MasterGain = static_cast<std::uint8_t>(60 + dev);
  ClickOpening(renderer, w.LabelConnect, [&] {
    FrmConnectGrp& dialog = f.windows.ConnectDialog();
    EXPECT_TRUE(dialog.OptionModeConnect[0].Value());
    Shoot("group_connect_dialog");
    dialog.LabelButton[0].UserClick();
  });
  for (int dev = 1; dev <= 3; ++dev) {
    EXPECT_EQ(TextOf(renderer, w.LabelStatus[dev]), QStringLiteral("On-line")) << dev;
    EXPECT_EQ(memory(dev, 96 + 28), 60 + dev) << dev;
  }
  EXPECT_EQ(FieldText(app.devices.DeviceHeaders[2].DeviceName), names[1]) << "the device keeps its own name";
  Shoot("group_window_connected");

  // Standby all on, then off again.
  Click(renderer, w.LabelAllStandbyON);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(memory(dev, 49), 1) << dev;
  EXPECT_EQ(list.ImgStandby[1].ToolTipText(), "Standby=ON");
  Shoot("group_window_standby");
  Click(renderer, w.LabelAllStandbyOFF);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(memory(dev, 49), 0) << dev;

  // Disconnected ("Are you sure?" answered Yes), then connected again reading each member, with the group's
  // settings put on top.
  Click(renderer, w.LabelDisconnect);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(TextOf(renderer, w.LabelStatus[dev]), QStringLiteral("Off-line")) << dev;
  ClickOpening(renderer, w.LabelConnect, [&] {
    FrmConnectGrp& dialog = f.windows.ConnectDialog();
    dialog.OptionModeConnect[1].UserClick();
    EXPECT_EQ(dialog.CheckApply.Value(), 1);
    Shoot("group_connect_dialog_read");
    dialog.LabelButton[0].UserClick();
  });
  for (int dev = 1; dev <= 3; ++dev) {
    EXPECT_EQ(TextOf(renderer, w.LabelStatus[dev]), QStringLiteral("On-line")) << dev;
    EXPECT_EQ(memory(dev, 96 + 28), 120) << "the group's master gain, " << dev;
  }
  EXPECT_EQ(TextOf(renderer, w.LabelType[2]), QStringLiteral("Sub stack")) << "the name read from the device";

  // Dragged by its title.
  QWidget* handle = renderer.WidgetOf(w.LabelMoveFrm);
  QWidget* window = renderer.ViewOf(w)->Window();
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(window, nullptr);
  const int left = w.Left(), top = w.Top();
  const QPoint windowAt = window->pos();
  testsupport::ReleaseAt(handle, testsupport::PressAndMove(handle, QPoint(-120, 60), 12));
  EXPECT_EQ(w.Left(), left - 120 * 15);
  EXPECT_EQ(w.Top(), top + 60 * 15);
  EXPECT_EQ(window->pos(), windowAt + QPoint(-120, 60));

  // The sub leaves the group: off-line first, then the remove dialog.
  Click(renderer, w.LabelDisconnect);
  ClickOpening(renderer, w.LabelRemove, [&] {
    FrmRemoveDeviceGrp& dialog = f.windows.RemoveMembersDialog();
    dialog.LabelDev[2].UserClick();
    Shoot("group_remove_members_dialog");
    dialog.LabelButton[0].UserClick();
  });
  EXPECT_EQ(f.Members(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(w.ScaleHeight(), 900 + 2 * 240);
  EXPECT_EQ(TextOf(renderer, w.LabelIp[2]), QString());
  Shoot("group_window_after_removal");
  // With the two left on-line the dialog shows only its notice, in a window of the dialog's outer size.
  for (int dev : {1, 3}) app.list.DeviceList[dev].Connected = kTrue;
  ClickOpening(renderer, w.LabelRemove, [&] {
    FrmRemoveDeviceGrp& dialog = f.windows.RemoveMembersDialog();
    EXPECT_TRUE(dialog.FrameInfo.Visible());
    QWidget* notice = renderer.WidgetOf(dialog.FrameInfo);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_LE(notice->geometry().bottom(), renderer.ViewOf(dialog)->Surface()->height());
    Shoot("group_remove_members_notice");
    dialog.LabelButton[1].UserClick();
  });
  EXPECT_EQ(f.Members(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(f.Messages().Count(), 2) << "the two disconnect questions, no failure";

  app.svc.forms = &f.Forms();
  renderer.Detach(w);
  renderer.Detach(list);
  renderer.Detach(frame);
}

}  // namespace
