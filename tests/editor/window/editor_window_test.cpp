// The device editor in a real X window (run under xvfb): for each model, a listed on-line emulated device
// is double-clicked in the device list, the editor opens laid out for the model, and a screenshot of the
// main frame is saved next to the test; the level and channel pages are shot for the first model too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor_desk.h"
#include "qtview/conversions.h"
#include "screen_grab.h"

namespace {

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name + ".png")); }

class EditorRealWindow : public ::testing::TestWithParam<int> {};

TEST_P(EditorRealWindow, DoubleClickOpensTheEditorForTheModel) {
  const int model = GetParam();
  constexpr int kDev = 1;
  testsupport::EditorDesk desk(model, "Stage " + std::to_string(model), kDev);
  ASSERT_TRUE(desk.added);
  testsupport::LinkTestApp& t = desk.t;
  testsupport::EmulatedTcpDevice& device = desk.device;
  FrmDeviceEditor& editor = desk.editor;
  qtview::Renderer& renderer = desk.renderer;
  device.device().ClearLog();

  desk.list.LabelDev[kDev].UserDblClick();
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
}

INSTANTIATE_TEST_SUITE_P(Models, EditorRealWindow, ::testing::Values(0, 1, 2, 3, 4));

// A locked device's editor: its pages are disabled, and every channel's coloured texts fade but stay
// readable, the blue ones (InB, Out3, Ch.B) too, at 3:1 or more against their background. The pages are
// shot to be looked at.
TEST(EditorRealWindowLocked, FadedChannelTextsStayReadable) {
  constexpr int kDev = 1;
  testsupport::EditorDesk desk(0, "Locked", kDev);
  ASSERT_TRUE(desk.added);
  FrmDeviceEditor& editor = desk.editor;
  desk.t.app.devices.DeviceHeaders[kDev].Locked = 1;
  desk.list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(editor.Loaded());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  const auto readable = [&](ui::Control& c) {
    QWidget* w = desk.renderer.WidgetOf(c);
    if (w == nullptr || !w->isVisible()) return;
    SCOPED_TRACE(c.FullName());
    EXPECT_FALSE(w->isEnabled()) << "faded in the locked editor";
    const QPalette& pal = w->palette();
    EXPECT_GE(qtview::ContrastRatio(pal.color(QPalette::Disabled, QPalette::WindowText),
                                    pal.color(QPalette::Disabled, QPalette::Window)),
              qtview::kMinFadedContrast);
  };
  Shoot("editor_locked_routing");
  for (int ch = 0; ch < 8; ++ch) readable(editor.Label300[ch]);
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  Shoot("editor_locked_level");
  editor.ImgNameTab[1].UserClick();  // input B's page
  Shoot("editor_locked_input_b");
  editor.ImgNameTab[6].UserClick();  // output 3's page
  Shoot("editor_locked_output_3");
  editor.UserClose();
}

// A switch from a two-channel model to a four-channel one shows a hundred and more controls at once, with
// the pointer resting on the editor: afterwards every control's widget is shown or hidden as the control
// is, in both directions, and a screenshot of the routing page is saved (to be seen beside the one of a
// first opening on the four-channel model).
TEST(EditorRealWindowSwitch, EveryWidgetFollowsItsControlAfterASwitchToAnotherLayout) {
  testsupport::EditorDesk desk(1, "Stage 1", 1);
  ASSERT_TRUE(desk.added);
  testsupport::EmulatedTcpDevice other(emu::Identity{6, 0});
  testsupport::LinkTestApp& t = desk.t;
  ASSERT_TRUE(desk.List(2, other, 0, "Stage 0", 6));
  FrmDeviceEditor& editor = desk.editor;
  qtview::Renderer& renderer = desk.renderer;

  desk.list.LabelDev[1].UserDblClick();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(renderer.MainFrame()));
  QWidget* graph = renderer.WidgetOf(editor.FramePage[2]);
  ASSERT_NE(graph, nullptr);
  QCursor::setPos(graph->mapToGlobal(graph->rect().center()));
  QTest::qWait(50);
  desk.list.LabelDev[2].UserDblClick();
  ASSERT_EQ(t.app.shell.CurrentDevice, 2);
  QApplication::processEvents();
  int checked = 0;
  for (const ui::Control* c : editor.Controls()) {
    if (c->Kind() == ui::ControlKind::Menu || c->Kind() == ui::ControlKind::Timer) continue;
    const QWidget* w = renderer.WidgetOf(*c);
    if (w == nullptr) continue;
    EXPECT_EQ(w->isHidden(), !c->Visible()) << c->FullName();
    ++checked;
  }
  EXPECT_GT(checked, 500);
  EXPECT_TRUE(renderer.WidgetOf(editor.ImgNameTab[2])->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  Shoot("editor_switch_model1_to_model0_routing");
  editor.UserClose();
}

}  // namespace
