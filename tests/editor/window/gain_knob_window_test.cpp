// The device editor in a real X window (run under xvfb): the level page drawn by the Qt renderer inside
// the main frame, a gain knob dragged with the mouse through the window system, and the emulated device's
// gain following; a screenshot is saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "editor/frm_device_editor.h"
#include "engine/engine_level.h"
#include "link_app.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

namespace {

constexpr int kDev = 1;
constexpr int kOutput2Gain = 96 + 397;

TEST(GainKnobRealWindow, DraggingOutput2sKnobChangesTheDevicesGain) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  testsupport::EmulatedTcpDevice emulated(emu::Identity{1, 0}, "127.0.0.1");
  testsupport::LinkTestApp t;
  t.app.svc.forms = &renderer;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  t.app.link.DeviceIds[kDev] = 1;
  t.app.link.MaxReplyWaitMs = 500;

  ui::Form frame("MDIFrmMain", t.app.svc);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1100 * 15, 760 * 15);
  FrmDeviceEditor editor(t.app);
  renderer.Attach(frame);
  renderer.Attach(editor);
  frame.Show();
  t.app.shell.EditorDevice = kDev;
  editor.Show();
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  // A program block at 0 dB (volume 5), as the editor's load leaves it.
  for (int i = 0; i <= 10; ++i) {
    editor.Slider1[i].SetValue(i == 9 ? 50 : 120);
    ModLevel(t.app).SendGain(i);
  }
  emulated.device().ClearLog();

  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();
  QWidget* knob = renderer.WidgetOf(editor.GainSl[5]);
  ASSERT_NE(knob, nullptr);
  ASSERT_TRUE(knob->isVisible());
  EXPECT_EQ(emulated.device().Memory(0, kOutput2Gain), 120);

  // Press in the middle of the knob and drag it 60 pixels (900 twips) up in small moves.
  // The knob moves under the pointer, so each move's position in the knob comes from a fixed point on
  // the screen, as a real pointer's does.
  const QPoint grab(knob->width() / 2, knob->height() / 2);
  const QPoint start = knob->mapToGlobal(grab);
  QTest::mousePress(knob, Qt::LeftButton, Qt::NoModifier, grab);
  for (int dy = 5; dy <= 60; dy += 5) {
    const QPoint global = start - QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, QPointF(knob->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &move);
    QApplication::processEvents();
  }
  QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, knob->mapFromGlobal(start - QPoint(0, 60)));
  QApplication::processEvents();
  EXPECT_EQ(t.app.editor.DragActive, kFalse);

  // 900 twips at 13.25 twips a step is 67.9 steps; the knob's widget stands on whole pixels, which moves
  // the grabbed point by up to half a pixel: 67 to 69 steps up. The device holds what the box shows.
  const int code = emulated.device().Memory(0, kOutput2Gain);
  EXPECT_GE(code, 187);
  EXPECT_LE(code, 189);
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputGain[1], code);
  EXPECT_EQ(editor.GainText[5].Text(), TenthsText(code - 120, false));
  EXPECT_GE(emulated.device().CountOf(0x07), 12);
  EXPECT_EQ(editor.GainSl[5].Picture(), editor.Image12[1].Picture());  // lit while its slider has the focus

  QTest::qWait(100);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/gain_knob_window.png");
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());

  renderer.Detach(editor);
  renderer.Detach(frame);
}

// Outputs 1 and 2 made a stereo pair with the mouse, then output 2's high-pass slope stepped with the
// keyboard and its gain knob dragged: output 1 follows on the device. The output page is saved as a
// screenshot.
TEST(GainKnobRealWindow, AStereoPairOfOutputsFollowsCrossoverAndGain) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  testsupport::EmulatedTcpDevice emulated(emu::Identity{1, 0}, "127.0.0.1");
  testsupport::LinkTestApp t;
  t.app.svc.forms = &renderer;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  t.app.link.DeviceIds[kDev] = 1;
  t.app.link.MaxReplyWaitMs = 500;

  ui::Form frame("MDIFrmMain", t.app.svc);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1100 * 15, 760 * 15);
  FrmDeviceEditor editor(t.app);
  renderer.Attach(frame);
  renderer.Attach(editor);
  frame.Show();
  t.app.shell.EditorDevice = kDev;
  editor.Show();
  editor.ImgNameTab[5].UserClick();  // output 2's page
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();

  QWidget* stereo = renderer.WidgetOf(editor.CheckLinkStereo[2]);
  ASSERT_NE(stereo, nullptr);
  ASSERT_TRUE(stereo->isVisible());
  QTest::mouseClick(stereo, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(editor.CheckLinkStereo[2].Value(), 1);
  EXPECT_NE(emulated.device().Memory(0, 47), 0);

  auto* slope = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboHpLpS[0]));
  ASSERT_NE(slope, nullptr);
  ASSERT_TRUE(slope->isVisible());
  t.app.editor.RefreshInProgress = kTrue;  // as the page's fill leaves it: "-12dB/oct LR"
  editor.ComboHpLpS[0].SetListIndex(3);
  t.app.editor.RefreshInProgress = kFalse;
  QApplication::processEvents();
  const int before = editor.ComboHpLpS[0].ListIndex();
  QTest::keyClick(slope, Qt::Key_Down);
  QApplication::processEvents();
  const int code = editor.ComboHpLpS[0].ListIndex();
  ASSERT_EQ(code, before + 1);
  EXPECT_EQ(emulated.device().Memory(0, 608 + 1), code);
  EXPECT_EQ(emulated.device().Memory(0, 608 + 0), code) << "output 1's high-pass slope follows";

  QWidget* knob = renderer.WidgetOf(editor.GainSl[10]);  // the channel page's knob acts on output 2
  ASSERT_NE(knob, nullptr);
  ASSERT_TRUE(knob->isVisible());
  const QPoint grab(knob->width() / 2, knob->height() / 2);
  const QPoint start = knob->mapToGlobal(grab);
  QTest::mousePress(knob, Qt::LeftButton, Qt::NoModifier, grab);
  for (int dy = 4; dy <= 40; dy += 4) {
    const QPoint global = start + QPoint(0, dy);
    QMouseEvent move(QEvent::MouseMove, QPointF(knob->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &move);
    QApplication::processEvents();
  }
  QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, knob->mapFromGlobal(start + QPoint(0, 40)));
  QApplication::processEvents();
  const int gain = emulated.device().Memory(0, kOutput2Gain);
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputGain[1], gain);
  EXPECT_EQ(emulated.device().Memory(0, kOutput2Gain - 1), gain) << "output 1's gain follows";

  QTest::qWait(100);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/stereo_outputs_window.png");
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());

  renderer.Detach(editor);
  renderer.Detach(frame);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
