// The device editor in a real X window (run under xvfb): for each model, a listed on-line emulated device
// is double-clicked in the device list, the editor opens laid out for the model, and a screenshot of the
// main frame is saved next to the test; the level and channel pages are shot for the first model too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>

#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "editor/frm_device_editor.h"
#include "link_app.h"
#include "screen_grab.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

namespace {

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name)); }

class EditorRealWindow : public ::testing::TestWithParam<int> {};

TEST_P(EditorRealWindow, DoubleClickOpensTheEditorForTheModel) {
  const int model = GetParam();
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  testsupport::LinkTestApp t;
  t.app.svc.forms = &renderer;
  testsupport::EmulatedTcpDevice device(emu::Identity{5, static_cast<std::uint8_t>(model)});
  constexpr int kDev = 1;

  ui::Form frame("MDIFrmMain", t.app.svc);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1100 * 15, 800 * 15);
  FrmIdList list(t.app);
  FrmDeviceEditor editor(t.app);
  renderer.Attach(frame);
  renderer.Attach(list);
  renderer.Attach(editor);
  frame.Show();
  list.Show();
  // Listed and on-line once the list is up (its load shows every device off-line).
  ASSERT_TRUE(t.AddTcpDevice(kDev, device));
  t.app.link.DeviceIds[kDev] = 5;
  t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(model);
  t.app.list.DeviceList[kDev].DisplayName = "Stage " + std::to_string(model);
  t.app.list.DisplayNames[kDev] = "Stage " + std::to_string(model);
  t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
  ModIdList(t.app).ShowDeviceRow(kDev);
  device.device().ClearLog();

  list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(editor.Loaded());
  EXPECT_TRUE(editor.Visible());
  EXPECT_EQ(t.app.shell.CurrentDevice, kDev);
  EXPECT_EQ(t.app.list.DeviceList[kDev].EditorOpen, kTrue);
  EXPECT_TRUE(device.device().FrameLog().empty());  // the set-up sends nothing
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QWidget* tabC = renderer.WidgetOf(editor.ImgNameTab[2]);
  ASSERT_NE(tabC, nullptr);
  EXPECT_EQ(tabC->isVisible(), model != 1 && model != 2);
  QWidget* online = renderer.WidgetOf(editor.FrameConnected[0]);
  ASSERT_NE(online, nullptr);
  EXPECT_TRUE(online->isEnabled());
  EXPECT_EQ(editor.Caption(), "IP:" + device.Address() + " Stage " + std::to_string(model) + " - program loaded: ");

  Shoot("editor_model" + std::to_string(model) + "_routing");
  editor.ImgNameTab[12].UserClick();
  Shoot("editor_model" + std::to_string(model) + "_level");
  if (model == 0 || model == 2) {
    editor.ImgNameTab[0].UserClick();
    Shoot("editor_model" + std::to_string(model) + "_input");
    editor.ImgNameTab[4].UserClick();
    Shoot("editor_model" + std::to_string(model) + "_output");
  }
  editor.UserClose();
  EXPECT_EQ(t.app.list.DeviceList[kDev].EditorOpen, kFalse);
  renderer.Detach(editor);
  renderer.Detach(list);
  renderer.Detach(frame);
}

INSTANTIATE_TEST_SUITE_P(Models, EditorRealWindow, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
