// The device list window in a real X window (run under xvfb): two listed devices, one on-line against an
// emulated device, drawn by the Qt renderer inside the main frame; a screenshot is saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "devices/frm_connect.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "devices_fixture.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"
#include "shell/mdi_frm_main.h"

namespace {

// The device list window in a main frame of 1024 x 768 pixels, both shown by the renderer while it lives.
struct ListInMainFrame {
  ListInMainFrame(qtview::Renderer& r, App& app) : renderer(r), frame("MDIFrmMain", app.svc), list(app) {
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1024 * 15, 768 * 15);
    renderer.Attach(frame);
    renderer.Attach(list);
    frame.Show();
    list.Show();
  }
  ~ListInMainFrame() {
    renderer.Detach(list);
    renderer.Detach(frame);
  }
  qtview::Renderer& renderer;
  ui::Form frame;
  FrmIdList list;
};

TEST(DeviceListRealWindow, TwoDevicesOneOnline) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  devtest::DevicesTest f;
  f.t.app.svc.forms = &renderer;
  auto& emulated = f.Emulate("127.0.0.1", emu::Identity{3, 0});
  emulated.device().SetMemory(0, 22, {'S', 't', 'a', 'g', 'e', ' ', 'l', 'e', 'f', 't'});
  f.Links();
  f.ListTcp(1, emulated.Address());
  f.ListTcp(2, "10.0.0.2");

  ListInMainFrame shown(renderer, f.t.app);
  FrmIdList& list = shown.list;

  // Device 1 comes on-line with its own settings.
  {
    f.t.app.listFlags.ConnectOneMode = kTrue;
    FrmConnect connect(f.t.app);
    connect.Load();
    ASSERT_EQ(connect.SendConnectDevice(1).connected, kTrue);
    ModIdList(f.t.app).ShowDeviceOnlineState(1);
  }

  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  auto* status1 = qobject_cast<QLabel*>(renderer.WidgetOf(list.LabelStatus[1]));
  auto* status2 = qobject_cast<QLabel*>(renderer.WidgetOf(list.LabelStatus[2]));
  auto* name1 = qobject_cast<QLabel*>(renderer.WidgetOf(list.LabelType[1]));
  ASSERT_NE(status1, nullptr);
  ASSERT_NE(status2, nullptr);
  ASSERT_NE(name1, nullptr);
  EXPECT_EQ(status1->text(), QStringLiteral("On-line"));
  EXPECT_EQ(status2->text(), QStringLiteral("Off-line"));
  EXPECT_EQ(name1->text(), QStringLiteral("Stage left"));
  EXPECT_TRUE(status1->isVisible());

  // The window's dark grey background is really drawn below the last listed row.
  QPixmap shot;
  const QColor belowRows =
      testsupport::GrabUntilPixel(renderer.ViewOf(list)->Surface(), QPoint(200, 400), QColor(64, 64, 64), shot);
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/device_list_window.png");
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
  EXPECT_EQ(belowRows, QColor(64, 64, 64));
}

// A project of one device opened over a list of three, the third locked: rows 2 and 3 are drawn empty,
// without temperatures, status, standby or lock pictures; a screenshot is saved.
TEST(DeviceListRealWindow, OpeningAProjectOfFewerDevicesDrawsNothingPastThem) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  devtest::DevicesTest f;
  f.t.app.svc.forms = &renderer;
  MDIFrmMain main(f.t.app);
  f.ListTcp(1, "10.0.0.1");
  const std::string project = f.SaveProject(main, "one.prj");
  f.ListTcp(2, "10.0.0.2");
  f.ListTcp(3, "10.0.0.3");
  f.t.app.devices.DeviceHeaders[3].Locked = 1;

  ListInMainFrame shown(renderer, f.t.app);
  FrmIdList& list = shown.list;
  qtview::MainFrameWindow* window = renderer.MainFrame();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::processEvents();
  QWidget* lock3 = renderer.WidgetOf(list.ImageStatusLock[3]);
  ASSERT_NE(lock3, nullptr);
  ASSERT_TRUE(lock3->isVisible());

  f.OpenProject(main, project);
  QApplication::processEvents();
  const auto text = [&](ui::Label& label) {
    auto* shown = qobject_cast<QLabel*>(renderer.WidgetOf(label));
    return shown != nullptr ? shown->text() : QStringLiteral("(no widget)");
  };
  EXPECT_EQ(text(list.LabelIp[1]), QStringLiteral("10.0.0.1"));
  EXPECT_EQ(text(list.LabelTemp1[1]), QStringLiteral("25"));
  for (int dev : {2, 3}) {
    for (ui::Label* label : {&list.LabelIp[dev], &list.LabelType[dev], &list.LabelTemp1[dev], &list.LabelTemp2[dev],
                             &list.LabelTemp3[dev], &list.LabelTemp4[dev]})
      EXPECT_EQ(text(*label), QString()) << label->Name() << "(" << dev << ")";
    for (ui::Control* hidden : {static_cast<ui::Control*>(&list.LabelStatus[dev]),
                                static_cast<ui::Control*>(&list.ImgStandby[dev]),
                                static_cast<ui::Control*>(&list.ImageStatusLock[dev])}) {
      QWidget* widget = renderer.WidgetOf(*hidden);
      EXPECT_TRUE(widget == nullptr || !widget->isVisible()) << hidden->Name() << "(" << dev << ")";
    }
  }
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "device_list_after_smaller_project.png"));
}

}  // namespace
