// The device editor minimized inside the main frame, in a real X window (run under xvfb): its title bar's
// minimize button clicked through the X server, then the editor opened again from the device list on
// another device, on the same device and after it was closed minimized, each shows it restored with its
// pages where it stood; set up again by code while minimized (a connect's reload), it stays a bar until the
// user restores it, and then shows the new device. Screenshots before and after are saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <string>

#include "editor_desk.h"
#include "mdi_title_bar.h"
#include "qtview/conversions.h"
#include "qtview/form_view.h"
#include "screen_grab.h"
#include "shell/editor_opening.h"
#include "x_input.h"

namespace {

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name + ".png")); }

enum class Reopen { OtherDevice, SameDevice, AfterClosing, ReloadByCode };

struct Case {
  const char* name;
  Reopen how;
};

class EditorMinimizedRealWindow : public ::testing::TestWithParam<Case> {};

TEST_P(EditorMinimizedRealWindow, OpeningAgainShowsItRestoredWithItsPages) {
  const Case& c = GetParam();
  testsupport::EditorDesk desk(0, "Stage A", 1);
  ASSERT_TRUE(desk.added);
  testsupport::EmulatedTcpDevice other(emu::Identity{6, 0});
  ASSERT_TRUE(desk.List(2, other, 0, "Stage B", 6));
  testsupport::XInput input;
  ASSERT_TRUE(input.Ok());
  FrmDeviceEditor& editor = desk.editor;
  qtview::Renderer& renderer = desk.renderer;
  App& app = desk.t.app;

  desk.list.LabelDev[1].UserDblClick();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(renderer.MainFrame()));
  auto* sub = qobject_cast<QMdiSubWindow*>(renderer.ViewOf(editor)->Window());
  ASSERT_NE(sub, nullptr);
  QWidget* surface = renderer.ViewOf(editor)->Surface();
  QWidget* routing = renderer.WidgetOf(editor.FramePage[2]);
  ASSERT_NE(routing, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
  // The user drags it away from where it opened first: the restored window stands where the user left it.
  const QPoint grip(sub->width() / 3, testsupport::MdiTitleButton(*sub, QStyle::SC_TitleBarMinButton).y());
  ASSERT_TRUE(testsupport::PointerSeenAt(input, *sub, grip));
  ASSERT_TRUE(input.Press());
  input.MoveTo(sub, grip + QPoint(30, 20));
  input.MoveTo(sub, grip + QPoint(60, 40));
  ASSERT_TRUE(input.Release());
  ASSERT_TRUE(QTest::qWaitFor([&] { return sub->pos() == QPoint(60, 40); }, 10000)) << sub->x() << "," << sub->y();
  const QRect opened = sub->geometry();
  // The editor's own background, where no control lies (the blank window showed the bare widget's grey).
  const QPoint bare(4, 4);
  const QColor background = qtview::ToQColor(editor.BackColor(), surface->palette());
  QPixmap shot;
  ASSERT_EQ(testsupport::GrabUntilPixel(surface, bare, background, shot), background);
  Shoot(std::string("editor_minimized_") + c.name + "_1_open");

  ASSERT_TRUE(testsupport::ClickMdiTitleButton(input, *sub, QStyle::SC_TitleBarMinButton));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isMinimized(); }, 10000));
  EXPECT_EQ(editor.GetWindowState(), ui::WindowState::Minimized);
  const QRect bar = sub->geometry();
  EXPECT_LT(bar.height(), opened.height() / 4);
  Shoot(std::string("editor_minimized_") + c.name + "_2_minimized");

  std::int16_t reopened = 1;
  switch (c.how) {
    case Reopen::OtherDevice:
      desk.list.LabelDev[2].UserDblClick();
      reopened = 2;
      break;
    case Reopen::SameDevice:
      desk.list.LabelDev[1].UserDblClick();
      break;
    case Reopen::AfterClosing:
      ASSERT_TRUE(testsupport::ClickMdiTitleButton(input, *sub, QStyle::SC_TitleBarCloseButton));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.Loaded(); }, 10000));
      EXPECT_FALSE(sub->isVisible());
      desk.list.LabelDev[1].UserDblClick();
      break;
    case Reopen::ReloadByCode: {
      // The connect dialog's reload of the device open in the editor: set up for device 2, the window left
      // as the user left it.
      reopened = 2;
      std::int16_t reload = kTrue;
      EditorOpening(app).OpenDeviceEditor(reopened, reload);
      QApplication::processEvents();
      EXPECT_TRUE(sub->isMinimized());
      EXPECT_EQ(editor.GetWindowState(), ui::WindowState::Minimized);
      EXPECT_EQ(sub->geometry(), bar) << "the bar stays a bar, no blank window of the editor's size";
      Shoot(std::string("editor_minimized_") + c.name + "_3_reloaded");
      ASSERT_TRUE(testsupport::ClickMdiTitleButton(input, *sub, QStyle::SC_TitleBarNormalButton));
      break;
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sub->isMinimized(); }, 10000));
  EXPECT_EQ(editor.GetWindowState(), ui::WindowState::Normal);
  EXPECT_EQ(app.shell.CurrentDevice, reopened);
  EXPECT_EQ(editor.Caption().find("IP:" + (reopened == 1 ? desk.device : other).Address() + " Stage " +
                                  (reopened == 1 ? "A" : "B")),
            0u)
      << editor.Caption();
  EXPECT_EQ(sub->windowTitle().toStdString(), editor.Caption());
  EXPECT_EQ(sub->geometry(), opened) << "restored where and as large as it was";
  EXPECT_TRUE(surface->isVisible());
  EXPECT_TRUE(routing->isVisible());
  EXPECT_EQ(testsupport::GrabUntilPixel(surface, bare, background, shot), background) << "the pages painted";
  Shoot(std::string("editor_minimized_") + c.name + "_4_restored");
  editor.UserClose();
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorMinimizedRealWindow,
                         ::testing::Values(Case{"other_device", Reopen::OtherDevice},
                                           Case{"same_device", Reopen::SameDevice},
                                           Case{"after_closing", Reopen::AfterClosing},
                                           Case{"reload_by_code", Reopen::ReloadByCode}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
