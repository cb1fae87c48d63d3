// The copy dialogs in a real X window (run under xvfb), drawn by the Qt renderer against emulated devices:
// a user picks the source and three destinations with the mouse and copies the whole settings, then two
// channels; each destination holds the copy. Screenshots of both dialogs are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor/frm_copy.h"
#include "editor/frm_copy_out.h"
#include "engine/editor_controls.h"
#include "link/commands.h"
#include "programs_fixture.h"
#include "screen_grab.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"

namespace {

// The whole screen with the form on it, once its window is shown.
void Shoot(qtview::Renderer& renderer, ui::Form& form, const char* file) {
  qtview::FormView* view = renderer.ViewOf(form);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->Window()));
  EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, file));
}

void Click(qtview::Renderer& renderer, ui::Control& control) {
  QWidget* w = renderer.WidgetOf(control);
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
  QApplication::processEvents();
}

TEST(CopyDialogRealWindow, OneDeviceCopiedToThreeWholeAndByChannel) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  progtest::ProgramsBench b(4);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  for (int i = 0; i < 4; ++i) app.list.DisplayNames[b.dev(i)] = "Stage amp " + std::to_string(i + 1);
  const int src = b.dev(0);
  SetFieldText(app.devices.ProgramBlocks[src].ProgramName, "Festival        ");
  app.devices.ProgramBlocks[src].InputGain[0] = 180;

  {
    FrmCopy dialog(app);
    renderer.Attach(dialog);
    dialog.Show();
    Click(renderer, dialog.Option1[src]);
    for (int i = 1; i <= 3; ++i) Click(renderer, dialog.Check1[b.dev(i)]);
    EXPECT_TRUE(dialog.Option1[src].Value());
    EXPECT_EQ(dialog.Check1[b.dev(3)].Value(), 1);
    Shoot(renderer, dialog, "frm_copy.png");
    dialog.LabelButton[0].UserClick();
    renderer.Detach(dialog);
  }
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.device(i).MemoryRange(0, 728, 8), std::vector<std::uint8_t>({'F', 'e', 's', 't', 'i', 'v', 'a', 'l'}));
    EXPECT_EQ(b.device(i).Memory(0, 96 + 30), 180);
  }

  app.devices.ProgramBlocks[src].InputGain[1] = 90;
  app.devices.ProgramBlocks[src].OutputGain[3] = 60;
  {
    FrmCopy dialog(app);
    renderer.Attach(dialog);
    dialog.Show();
    Click(renderer, dialog.Option1[src]);
    for (int i = 1; i <= 3; ++i) Click(renderer, dialog.Check1[b.dev(i)]);
    Click(renderer, dialog.Option2[1]);
    Click(renderer, dialog.Check2[1]);
    Click(renderer, dialog.Check2[7]);
    EXPECT_TRUE(dialog.Check2[7].Enabled());
    Shoot(renderer, dialog, "frm_copy_channels.png");
    dialog.LabelButton[0].UserClick();
    renderer.Detach(dialog);
  }
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.device(i).Memory(0, 96 + 31), 90);
    EXPECT_EQ(b.device(i).Memory(0, 96 + 399), 60);
  }
  EXPECT_TRUE(b.Messages().empty());

  EditorControls editor(app.svc);
  app.views.Editor = &editor;
  const char* names[] = {"Kick", "Snare", "Vox", "Keys", "Sub", "Low", "Mid", "High"};
  for (int ch = 0; ch < 8; ++ch) editor.Label300[ch].SetCaption(names[ch]);
  app.shell.DialogTarget = 1;
  FrmCopyOut out(app);
  renderer.Attach(out);
  out.Show();
  Shoot(renderer, out, "frm_copy_out.png");
  renderer.Detach(out);
  app.views.Editor = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
