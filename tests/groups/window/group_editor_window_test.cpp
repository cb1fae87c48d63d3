// The group editor in a real X window (run under xvfb): opened on a group of two emulated members with a
// shaped EQ, an input and an output page in the magnitude and the phase view, the list locked, and switched
// to a second group; the lock holding on a focused hidden slider's keys, and an input's EQ frames back
// after a lock and an unlock on an output. Screenshots are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "group_members.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "link/commands.h"
#include "mdi_title_bar.h"
#include "qtview/conversions.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"
#include "shipped_grid.h"
#include "x_input.h"

namespace {

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name + ".png")); }

void Click(qtview::Renderer& renderer, const ui::Control& control) {
  QWidget* widget = renderer.WidgetOf(control);
  ASSERT_NE(widget, nullptr) << control.FullName();
  QTest::mouseClick(widget, Qt::LeftButton);
  QApplication::processEvents();
}

// The main frame and the group editor's owner on the Qt renderer, over a group of emulated members.
struct GroupEditorDesk {
  GroupEditorDesk() {
    testsupport::LoadShippedGrid(app);
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1100 * 15, 760 * 15);
    renderer.Attach(frame);
    frame.Show();
  }
  ~GroupEditorDesk() { renderer.Detach(frame); }
  GroupEditorDesk(const GroupEditorDesk&) = delete;
  GroupEditorDesk& operator=(const GroupEditorDesk&) = delete;

  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  grouptest::GroupMembers members{{{1, 0}, {2, 4}}};
  App& app = UseRenderer();
  ui::Form frame{"MDIFrmMain", app.svc};
  GroupEditorWindow holder{app, [this](ui::Form& form) { renderer.Attach(form); }};

 private:
  // Before the forms are made: they copy the services, the renderer among them.
  App& UseRenderer() {
    members.app().svc.forms = &renderer;
    return members.app();
  }
};

// A shaped EQ: on input A a bell, a low shelf and a notch; on output 1 a high-pass and a dip.
void ShapeEq(GroupParams& p) {
  auto band = [&](bool in, int c, int b, int type, int hz, int q, int gainDb2) {
    p.Band(in ? GroupParams::kInputBandType : GroupParams::kOutputBandType, c, b) = static_cast<std::uint8_t>(type);
    p.Band(in ? GroupParams::kInputBandFreqHi : GroupParams::kOutputBandFreqHi, c, b) = static_cast<std::uint8_t>(hz >> 8);
    p.Band(in ? GroupParams::kInputBandFreqLo : GroupParams::kOutputBandFreqLo, c, b) = static_cast<std::uint8_t>(hz & 0xFF);
    p.Band(in ? GroupParams::kInputBandQ : GroupParams::kOutputBandQ, c, b) = static_cast<std::uint8_t>(q);
    p.Band(in ? GroupParams::kInputBandGain : GroupParams::kOutputBandGain, c, b) = static_cast<std::uint8_t>(gainDb2);
    p.Band(in ? GroupParams::kInputBandBypass : GroupParams::kOutputBandBypass, c, b) = 0;
  };
  p.Channel(GroupParams::kInputEqBypass, 0) = 0;
  p.Channel(GroupParams::kOutputEqBypass, 0) = 0;
  band(true, 0, 0, 0, 1000, 40, 30 + 12);  // bell +6 dB
  band(true, 0, 1, 5, 80, 10, 30 + 8);     // low shelf +4 dB
  band(true, 0, 2, 14, 6000, 10, 30);      // notch
  band(false, 0, 0, 11, 60, 10, 30);       // high-pass
  band(false, 0, 1, 0, 3000, 30, 30 - 10); // bell -5 dB
  p.Channel(GroupParams::kOutputDelayLo, 0) = 12;
  p.Channel(GroupParams::kOutputPolarity, 0) = 1;
  p.LinkOut(0) = 1;
  p.LinkOut(1) = 1;
  p.StereoLink(3) = 1;
}

TEST(GroupEditorRealWindow, OpensShowsEveryPageLocksAndSwitches) {
  GroupEditorDesk desk;
  ASSERT_TRUE(desk.members.ok);
  App& app = desk.app;
  ShapeEq(desk.members.params());
  GroupRecord& hall = app.groups.Groups[1];
  hall.InUse = kTrue;
  hall.Name = "Hall";
  hall.Member[1] = kTrue;

  OpenGroupEditor(app, 0);
  ASSERT_NE(desk.holder.Window(), nullptr);
  FrmEditGroup& w = *desk.holder.Window();
  qtview::MainFrameWindow* main = desk.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QWidget* graph = desk.renderer.WidgetOf(w.Picture1[0]);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_EQ(w.Caption(), "Edit Group: Stage");
  Shoot("group_editor_input_magnitude");

  Click(desk.renderer, w.LblImgNameTab[4]);
  EXPECT_EQ(app.groupEditor.GroupEditorChannel, 4);
  QWidget* outputBand = desk.renderer.WidgetOf(w.Frame280[13]);
  ASSERT_NE(outputBand, nullptr);
  EXPECT_TRUE(outputBand->isVisible());
  Shoot("group_editor_output_magnitude");

  // The list locked: every parameter frame greyed.
  app.shell.PcConfig.LockAllActive = kTrue;
  app.views.GroupEditorSetGuiLock();
  QApplication::processEvents();
  EXPECT_FALSE(desk.renderer.WidgetOf(w.FrameGain[8])->isEnabled());
  Shoot("group_editor_locked");
  app.shell.PcConfig.LockAllActive = kFalse;
  app.views.GroupEditorSetGuiLock();

  // Switched to the second group: the same window, the same tab.
  OpenGroupEditor(app, 1);
  EXPECT_EQ(desk.holder.Window(), &w);
  EXPECT_EQ(w.Caption(), "Edit Group: Hall");
  EXPECT_EQ(app.groupEditor.GroupEditorChannel, 4);
  Shoot("group_editor_switched");

  w.UserClose();
  EXPECT_EQ(app.groups.Groups[1].EditorOpen, kFalse);
  desk.members.t.services.events.RunPending();
  EXPECT_EQ(desk.holder.Window(), nullptr);

  // The graph view lives for the run: reopened, the editor draws the phase view and its option shows it.
  app.groupEditor.GroupGraphViewMode = 1;
  OpenGroupEditor(app, 0);
  ASSERT_NE(desk.holder.Window(), nullptr);
  FrmEditGroup& again = *desk.holder.Window();
  EXPECT_TRUE(again.OptionGraph[1].Value());
  EXPECT_EQ(again.LblAmpGraph[0].Caption(), "+180");
  QApplication::processEvents();
  Shoot("group_editor_input_phase");
  again.UserClose();
}

// The group editor minimized by its title bar's button (clicked through the X server): opened again on the
// same group nothing happens and it stays a bar, as it was; opened on another group, the window is set up
// for it and shows restored with its pages, where and as large as it was. Screenshots before and after.
TEST(GroupEditorMinimizedRealWindow, OpenedOnAnotherGroupItShowsRestoredWithItsPages) {
  GroupEditorDesk desk;
  ASSERT_TRUE(desk.members.ok);
  App& app = desk.app;
  GroupRecord& hall = app.groups.Groups[1];
  hall.InUse = kTrue;
  hall.Name = "Hall";
  hall.Member[1] = kTrue;
  testsupport::XInput input;
  ASSERT_TRUE(input.Ok());

  OpenGroupEditor(app, 0);
  ASSERT_NE(desk.holder.Window(), nullptr);
  FrmEditGroup& w = *desk.holder.Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  qtview::FormView* view = desk.renderer.ViewOf(w);
  auto* sub = qobject_cast<QMdiSubWindow*>(view->Window());
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
  QWidget* graph = desk.renderer.WidgetOf(w.Picture1[0]);
  ASSERT_NE(graph, nullptr);
  const QRect opened = sub->geometry();
  // The editor's own background, where no control lies (a blank window shows the bare widget's grey).
  const QPoint bare(4, 4);
  const QColor background = qtview::ToQColor(w.BackColor(), view->Surface()->palette());
  QPixmap shot;
  ASSERT_EQ(testsupport::GrabUntilPixel(view->Surface(), bare, background, shot), background);
  Shoot("group_editor_minimized_1_open");

  ASSERT_TRUE(testsupport::ClickMdiTitleButton(input, *sub, QStyle::SC_TitleBarMinButton));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isMinimized(); }, 10000));
  EXPECT_EQ(w.GetWindowState(), ui::WindowState::Minimized);
  const QRect bar = sub->geometry();
  Shoot("group_editor_minimized_2_minimized");

  OpenGroupEditor(app, 0);
  QApplication::processEvents();
  EXPECT_TRUE(sub->isMinimized());
  EXPECT_EQ(sub->geometry(), bar);
  EXPECT_EQ(w.Caption(), "Edit Group: Stage");

  OpenGroupEditor(app, 1);
  EXPECT_EQ(desk.holder.Window(), &w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sub->isMinimized(); }, 10000));
  EXPECT_EQ(w.GetWindowState(), ui::WindowState::Normal);
  EXPECT_EQ(w.Caption(), "Edit Group: Hall");
  EXPECT_EQ(sub->windowTitle(), QStringLiteral("Edit Group: Hall"));
  EXPECT_EQ(sub->geometry(), opened);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_EQ(testsupport::GrabUntilPixel(view->Surface(), bare, background, shot), background) << "the pages painted";
  Shoot("group_editor_minimized_3_other_group");
  w.UserClose();
}

// The lock in the real window. A press on a band's gain knob leaves the keyboard focus on the band's hidden
// slider, which lies outside the frames the lock disables: Up keys on it after the list was locked change
// nothing and send nothing. And after a lock and an unlock on an output, the input shown next has both of
// its EQ frames back: its "Bypass" box takes a click, and every member follows it.
TEST(GroupEditorRealWindow, TheLockHoldsOnTheKeyboardAndTheNextSideHasItsFramesAfterAnUnlock) {
  GroupEditorDesk desk;
  ASSERT_TRUE(desk.members.ok);
  App& app = desk.app;
  ShapeEq(desk.members.params());
  OpenGroupEditor(app, 0);
  ASSERT_NE(desk.holder.Window(), nullptr);
  FrmEditGroup& w = *desk.holder.Window();
  qtview::MainFrameWindow* main = desk.renderer.MainFrame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));

  QWidget* knob = desk.renderer.WidgetOf(w.ImgEQGain[0]);
  QWidget* slider = desk.renderer.WidgetOf(w.Slider2[0]);
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(slider, nullptr);
  QTest::mousePress(knob, Qt::LeftButton);
  QTest::mouseRelease(knob, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(w.ActiveControl(), &w.Slider2[0]);
  EXPECT_TRUE(slider->hasFocus());

  app.shell.PcConfig.LockAllActive = kTrue;
  app.views.GroupEditorSetGuiLock();
  QApplication::processEvents();
  desk.members.ClearLogs();
  const GroupParams before = desk.members.params();
  const std::vector<std::uint8_t> memberBefore = desk.members.DeviceProgramBlock(0);
  QTest::keyClick(slider, Qt::Key_Up);
  QTest::keyClick(slider, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_TRUE(desk.members.params() == before);
  EXPECT_TRUE(desk.members.device(0).FrameLog().empty());
  EXPECT_TRUE(desk.members.device(1).FrameLog().empty());
  EXPECT_EQ(desk.members.DeviceProgramBlock(0), memberBefore);
  app.shell.PcConfig.LockAllActive = kFalse;
  app.views.GroupEditorSetGuiLock();

  // Output 1 on show, locked and unlocked; then input A.
  Click(desk.renderer, w.LblImgNameTab[4]);
  app.shell.PcConfig.LockAllActive = kTrue;
  app.views.GroupEditorSetGuiLock();
  app.shell.PcConfig.LockAllActive = kFalse;
  app.views.GroupEditorSetGuiLock();
  Click(desk.renderer, w.LblImgNameTab[0]);
  ASSERT_EQ(app.groupEditor.GroupEditorChannel, 0);
  EXPECT_TRUE(desk.renderer.WidgetOf(w.FrameEqBtn[0])->isEnabled());
  EXPECT_TRUE(desk.renderer.WidgetOf(w.FrameEq[0])->isEnabled());
  QWidget* bypass = desk.renderer.WidgetOf(w.CheckEqByp[0]);
  ASSERT_NE(bypass, nullptr);
  EXPECT_TRUE(bypass->isEnabled());
  Shoot("group_editor_input_after_unlock");
  desk.members.ClearLogs();
  Click(desk.renderer, w.CheckEqByp[0]);
  EXPECT_EQ(desk.members.params().Channel(GroupParams::kInputEqBypass, 0), 1);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(desk.members.device(i).CountOf(CmdSetEqBypass), 2) << i;  // A, linked B
  w.UserClose();
}

}  // namespace
