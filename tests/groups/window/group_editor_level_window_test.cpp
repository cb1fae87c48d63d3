// The group editor in a real X window (run under xvfb), drawn by the Qt renderer inside the main frame,
// over a group of three emulated members on loopback TCP: the group synchronised to its members, then the
// master gain knob dragged, a delay typed, both boxes typed over after Ctrl+A, and the channel muted
// through the window system, each member's memory following every step; a screenshot is saved next to
// the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "common/app.h"
#include "group_engine/group_level.h"
#include "group_engine/group_senders.h"
#include "group_members.h"
#include "groups/frm_edit_group.h"
#include "link/strict_failures.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

using grouptest::GroupMembers;
using grouptest::kBlock;

TEST(GroupEditorRealWindow, ASynchronisedGroupFollowsTheKnobTheDelayAndTheMute) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  GroupMembers g({{3, 0}, {8, 1}, {12, 2}});
  ASSERT_TRUE(g.ok);
  App& app = g.app();
  app.svc.forms = &renderer;
  ui::Form frame{"MDIFrmMain", app.svc};
  FrmEditGroup editor{app};
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1120 * 15, 760 * 15);
  renderer.Attach(frame);
  renderer.Attach(editor);
  app.groupEditor.GroupEditorGroup = 0;
  app.groupEditor.GroupEditorChannel = 0;

  // The group's values synchronised to every member, as the group window's synchronise does.
  g.params() = grouptest::DistinctParams();
  {
    StrictFailureReport report(app);
    ModGroupSenders senders(app);
    for (int dev : {3, 8, 12}) senders.SyncGroupToDevice(0, dev);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.DeviceProgramBlock(i), g.PcProgramBlock(i)) << g.dev(i);

  // The editor opened on the group shows it: input A's page, master gain and mutes.
  frame.Show();
  editor.Show();
  ASSERT_EQ(app.views.GroupEditor, &editor);
  EXPECT_EQ(editor.GainText[8].Text(), "-2");
  EXPECT_EQ(editor.TextDly.Text(), "30.052");
  EXPECT_EQ(editor.ImageMuteMaster.Picture(), editor.ImgMuteON.Picture());
  EXPECT_EQ(editor.ImgMuteG.Picture(), editor.ImgMuteON.Picture());

  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();

  // The master gain knob dragged 30 pixels up: every member holds the group's new gain.
  QWidget* knob = renderer.WidgetOf(editor.GainSl[8]);
  ASSERT_NE(knob, nullptr);
  ASSERT_TRUE(knob->isVisible());
  testsupport::DragVertically(knob, -30);
  const int gain = g.params().MasterGain();
  EXPECT_GT(gain, 100);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 28), gain) << g.dev(i);
  EXPECT_EQ(editor.GainText[8].Text(), TenthsText(gain - 120, false));

  // Input A's delay typed: 25.5 ms on every member.
  QWidget* delay = renderer.WidgetOf(editor.TextDly);
  ASSERT_NE(delay, nullptr);
  testsupport::TypeInto(delay, "25.5");
  EXPECT_EQ(editor.TextDly.Text(), "25.499");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.device(i).Memory(0, kBlock + 38), 25) << g.dev(i);
    EXPECT_EQ(g.device(i).Memory(0, kBlock + 42), 48) << g.dev(i);
  }

  // Select all passes the boxes' key filters: what is typed over it replaces the whole text.
  testsupport::SelectAllAndType(delay, "9");
  EXPECT_EQ(editor.TextDly.Text(), "9");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 38), 9) << g.dev(i);
  QWidget* gainBox = renderer.WidgetOf(editor.GainText[8]);
  ASSERT_NE(gainBox, nullptr);
  testsupport::TypeInto(gainBox, "-3.5");
  testsupport::SelectAllAndType(gainBox, "-6");
  EXPECT_EQ(editor.GainText[8].Text(), "-6");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 28), 60) << g.dev(i);

  // Input A's mute button: the group had A muted, so it is played again on every member.
  QWidget* mute = renderer.WidgetOf(editor.ImgMuteG);
  ASSERT_NE(mute, nullptr);
  QTest::mouseClick(mute, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(g.params().Channel(GroupParams::kInputMute, 0), 0);
  EXPECT_EQ(editor.ImgMuteG.Picture(), editor.ImgMuteOFF.Picture());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g.device(i).Memory(0, kBlock + 29) & 1, 0) << g.dev(i);
  EXPECT_TRUE(g.Messages().empty());

  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_level_window.png"));
  app.views.GroupEditor = nullptr;
  renderer.Detach(editor);
  renderer.Detach(frame);
}

}  // namespace
