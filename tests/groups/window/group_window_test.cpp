// A group window in a real X window (run under xvfb): three emulated members beside the device list in the
// main frame; the user drags the window by its title, connects the group and puts it into standby and back.
// Screenshots are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdio>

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

TEST(GroupRealWindow, MembersDragConnectAndStandby) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  grouptest::GroupsTest f;
  App& app = f.t.app;
  for (int k = 0; k < 3; ++k) {
    emu::Device& d = f.Emulate("127.0.0." + std::to_string(2 + k), emu::Identity{static_cast<std::uint8_t>(k + 1), static_cast<std::uint8_t>(k == 1 ? 1 : 0)}).device();
    const std::string name = k == 0 ? "Left hang       " : k == 1 ? "Sub stack       " : "Right hang      ";
    d.SetMemory(0, 22, std::vector<std::uint8_t>(name.begin(), name.end()));
  }
  f.Links();
  for (int dev = 1; dev <= 3; ++dev) f.ListTcp(dev, f.devices[static_cast<std::size_t>(dev - 1)]->Address());

  ui::Form frame("MDIFrmMain", app.svc);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1260 * 15, 700 * 15);
  renderer.Attach(frame);
  frame.Show();
  FrmIdList& list = f.Window();
  renderer.Attach(list);
  list.Show();
  FrmGroup& w = f.windows.Window(0);
  renderer.Attach(w);
  f.Group(0, "Stage", {1, 2, 3});
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QWidget* window = renderer.ViewOf(w)->Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(TextOf(renderer, w.LabelTitleBar), QStringLiteral("Group: Stage"));
  EXPECT_EQ(TextOf(renderer, w.LabelStatus[2]), QStringLiteral("Off-line"));
  QPixmap shot;
  // The window's dark grey is drawn below the column titles, left of the first address.
  const QColor background =
      testsupport::GrabUntilPixel(renderer.ViewOf(w)->Surface(), QPoint(2, 70), QColor(64, 64, 64), shot);
  EXPECT_EQ(background, QColor(64, 64, 64));
  Shoot("group_window_members");

  // Dragged by its title.
  QWidget* handle = renderer.WidgetOf(w.LabelMoveFrm);
  ASSERT_NE(handle, nullptr);
  const int left = w.Left(), top = w.Top();
  const QPoint windowAt = window->pos();
  testsupport::ReleaseAt(handle, testsupport::PressAndMove(handle, QPoint(-120, 60), 12));
  EXPECT_EQ(w.Left(), left - 120 * 15);
  EXPECT_EQ(w.Top(), top + 60 * 15);
  EXPECT_EQ(window->pos(), windowAt + QPoint(-120, 60));

  // Connected, reading every member's settings.
  f.Forms().QueueModal([](ui::Form& form) {
    auto& dialog = static_cast<FrmConnectGrp&>(form);
    dialog.OptionModeConnect[1].UserClick();
    dialog.CheckApply.SetValue(0);
    dialog.LabelButton_Click(0);
  });
  QTest::mouseClick(renderer.WidgetOf(w.LabelConnect), Qt::LeftButton);
  QApplication::processEvents();
  for (int dev = 1; dev <= 3; ++dev) {
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue) << dev;
    EXPECT_EQ(TextOf(renderer, w.LabelStatus[dev]), QStringLiteral("On-line")) << dev;
  }
  EXPECT_EQ(TextOf(renderer, w.LabelType[2]), QStringLiteral("Sub stack"));
  Shoot("group_window_connected");

  // Standby all on, then off again.
  for (int dev = 1; dev <= 3; ++dev) app.list.DeviceList[dev].Standby = 0;
  QTest::mouseClick(renderer.WidgetOf(w.LabelAllStandbyON), Qt::LeftButton);
  QApplication::processEvents();
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(f.devices[static_cast<std::size_t>(dev - 1)]->device().Memory(0, 49), 1) << dev;
  EXPECT_EQ(list.ImgStandby[1].ToolTipText(), "Standby=ON");
  Shoot("group_window_standby");
  QTest::mouseClick(renderer.WidgetOf(w.LabelAllStandbyOFF), Qt::LeftButton);
  QApplication::processEvents();
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(f.devices[static_cast<std::size_t>(dev - 1)]->device().Memory(0, 49), 0) << dev;
  EXPECT_EQ(f.Messages().Count(), 0);

  renderer.Detach(w);
  renderer.Detach(list);
  renderer.Detach(frame);
}

}  // namespace
