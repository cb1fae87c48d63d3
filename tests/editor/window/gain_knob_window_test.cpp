// The device editor in a real X window (run under xvfb): the level page drawn by the Qt renderer inside
// the main frame, a gain knob dragged with the mouse through the window system, and the emulated device's
// gain following; a screenshot is saved next to the test.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "editor/frm_device_editor.h"
#include "editor_in_window.h"
#include "engine/engine_level.h"
#include "link_app.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

constexpr int kDev = EditorInRealWindow::kDev;
constexpr int kOutput2Gain = 96 + 397;

TEST(GainKnobRealWindow, DraggingOutput2sKnobChangesTheDevicesGain) {
  EditorInRealWindow w;
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  testsupport::LinkTestApp& t = w.t;
  testsupport::EmulatedTcpDevice& emulated = w.emulated;
  qtview::Renderer& renderer = w.renderer;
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
  testsupport::DragVertically(knob, -60);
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

  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "gain_knob_window.png"));
}

// Outputs 1 and 2 made a stereo pair with the mouse, then output 2's high-pass slope stepped with the
// keyboard and the channel page's gain knob dragged: output 1 follows on the device. The output page is
// saved as a screenshot.
TEST(GainKnobRealWindow, AStereoPairOfOutputsFollowsCrossoverAndGain) {
  EditorInRealWindow w(true);
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  testsupport::LinkTestApp& t = w.t;
  emu::Device& device = w.emulated.device();
  qtview::Renderer& renderer = w.renderer;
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
  EXPECT_NE(device.Memory(0, 47), 0);

  auto* slope = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboHpLpS[0]));
  ASSERT_NE(slope, nullptr);
  ASSERT_TRUE(slope->isVisible());
  t.app.editor.RefreshInProgress = kTrue;  // as the page's fill leaves it: "-12dB/oct LR"
  editor.ComboHpLpS[0].SetListIndex(3);
  t.app.editor.RefreshInProgress = kFalse;
  QApplication::processEvents();
  QTest::keyClick(slope, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(editor.ComboHpLpS[0].ListIndex(), 4);
  EXPECT_EQ(device.Memory(0, 608 + 1), 4);
  EXPECT_EQ(device.Memory(0, 608 + 0), 4) << "output 1's high-pass slope follows";

  QWidget* knob = renderer.WidgetOf(editor.GainSl[10]);  // the channel page's knob acts on output 2
  ASSERT_NE(knob, nullptr);
  ASSERT_TRUE(knob->isVisible());
  const int before = device.Memory(0, kOutput2Gain);
  testsupport::DragVertically(knob, 40);
  const int gain = device.Memory(0, kOutput2Gain);
  EXPECT_NE(gain, before);
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputGain[1], gain);
  EXPECT_EQ(device.Memory(0, kOutput2Gain - 1), gain) << "output 1's gain follows";

  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "stereo_outputs_window.png"));
}

// Both slope lists of an output page show each of their thirteen names whole, in the closed list and in
// the open one; a screenshot of the open high-pass list is saved.
TEST(GainKnobRealWindow, TheSlopeListsShowEveryNameWhole) {
  EditorInRealWindow w;
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  qtview::Renderer& renderer = w.renderer;
  editor.ImgNameTab[4].UserClick();  // output 1's page
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();
  for (int e = 0; e < 2; ++e) {
    auto* list = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboHpLpS[e]));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 13);
    // The text area of the closed list: the frame, the margins and the arrow button taken off.
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect text = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), text.width())
          << "edge " << e << ": \"" << list->itemText(i).toStdString() << "\" is cut";
    }
  }
  auto* highPass = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboHpLpS[0]));
  highPass->showPopup();
  QApplication::processEvents();
  ASSERT_TRUE(highPass->view()->isVisible());
  for (int i = 0; i < highPass->count(); ++i) {
    const QRect row = highPass->view()->visualRect(highPass->model()->index(i, 0));
    EXPECT_LE(highPass->fontMetrics().horizontalAdvance(highPass->itemText(i)), row.width()) << i;
  }
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "slope_list_open.png"));
  highPass->hidePopup();
}

// The editing keys pass the filters of the knob value boxes and the delay box, with real key events:
// "-3.5", Ctrl+A, "-6", Enter is -6 dB; in the delay box Ctrl+A then "9" is 9 ms, and the clipboard keys
// copy, cut and paste there instead of typing blanks.
TEST(GainKnobRealWindow, SelectAllAndTheClipboardKeysPassTheBoxesKeyFilters) {
  EditorInRealWindow w;
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  emu::Device& device = w.emulated.device();
  qtview::Renderer& renderer = w.renderer;
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  QApplication::processEvents();

  QWidget* master = renderer.WidgetOf(editor.GainText[8]);
  ASSERT_NE(master, nullptr);
  ASSERT_TRUE(master->isVisible());
  testsupport::TypeInto(master, "-3.5");
  EXPECT_EQ(device.Memory(0, 96 + 28), 85);
  testsupport::SelectAllAndType(master, "-6");
  EXPECT_EQ(editor.GainText[8].Text(), "-6");
  EXPECT_EQ(device.Memory(0, 96 + 28), 60);

  editor.ImgNameTab[0].UserClick();  // input A's page
  QApplication::processEvents();
  QWidget* gain = renderer.WidgetOf(editor.GainText[10]);
  ASSERT_NE(gain, nullptr);
  ASSERT_TRUE(gain->isVisible());
  testsupport::TypeInto(gain, "-3.5");
  testsupport::SelectAllAndType(gain, "-6");
  EXPECT_EQ(editor.GainText[10].Text(), "-6");
  EXPECT_EQ(device.Memory(0, 96 + 30), 60);

  auto* delay = qobject_cast<QLineEdit*>(renderer.WidgetOf(editor.TextDly));
  ASSERT_NE(delay, nullptr);
  ASSERT_TRUE(delay->isVisible());
  testsupport::TypeInto(delay, "5.884");
  EXPECT_EQ(device.Memory(0, 96 + 38), 5);
  testsupport::SelectAllAndType(delay, "9");
  EXPECT_EQ(editor.TextDly.Text(), "9");
  EXPECT_EQ(delay->text(), QStringLiteral("9"));
  EXPECT_EQ(device.Memory(0, 96 + 38), 9);
  EXPECT_EQ(device.Memory(0, 96 + 42), 0);
  // Copied, then cut and pasted back: the box holds the text again, and Enter takes it.
  QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(delay, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("9"));
  QApplication::clipboard()->setText(QStringLiteral("12.5"));
  QTest::keyClick(delay, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(delay, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor.TextDly.Text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("9"));
  QApplication::clipboard()->setText(QStringLiteral("12.5"));
  QTest::keyClick(delay, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(delay, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(editor.TextDly.Text(), "12.499");
  EXPECT_EQ(device.Memory(0, 96 + 38), 12);
  EXPECT_EQ(device.Memory(0, 96 + 42), 48);
  EXPECT_TRUE(w.t.services.messages.Transcript().empty());
}

}  // namespace
