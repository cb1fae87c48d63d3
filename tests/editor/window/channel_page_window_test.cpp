// Input B's channel page of the device editor in a real X window (run under xvfb). With its EQ bypassed the
// band boxes show disabled, and keys typed after a click on one of them reach no box, neither the band's
// nor the gain box used just before, and nothing is sent to the emulated device. Inverted with its EQ
// bypassed (flat), the channel's phase is drawn along the graph's lower edge. Screenshots of the page, the
// EQ frame and the graph are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "common/device_records.h"
#include "curves/mod_graph.h"
#include "editor_in_window.h"
#include "qtview/main_frame_window.h"
#include "screen_grab.h"

namespace {

constexpr int kDev = EditorInRealWindow::kDev;
constexpr int kInputB = 1;
constexpr int kInputBGain = kProgramBlockAddress + 30 + kInputB;
constexpr int kInputEqBypass = kProgramBlockAddress + 60;

void Click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
  QApplication::processEvents();
}

std::vector<std::string> TextsOf(const ui::ControlArray<ui::TextBox>& boxes) {
  std::vector<std::string> texts;
  for (int i = 0; i < 17; ++i) texts.push_back(boxes[i].Text());
  return texts;
}

// Input B's page, the window active (so that it takes the keys).
void OpenInputB(EditorInRealWindow& w) {
  w.editor.ImgNameTab[kInputB].UserClick();
  qtview::MainFrameWindow* main = w.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
}

TEST(BypassedEqRealWindow, TypingAfterAClickOnABandBoxReachesNoBoxAndSendsNothing) {
  EditorInRealWindow w;
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  emu::Device& device = w.emulated.device();
  OpenInputB(w);
  if (editor.CheckEqByp[0].Value() != 1) Click(w.renderer.WidgetOf(editor.CheckEqByp[0]));
  ASSERT_EQ(editor.CheckEqByp[0].Value(), 1);
  EXPECT_EQ((device.Memory(0, kInputEqBypass) >> kInputB) & 1, 1);
  EXPECT_FALSE(editor.FrameEq[0].Enabled());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "bypassed_eq_page.png"));

  // The gain box used first: its value reaches the device.
  const std::uint8_t gainBefore = device.Memory(0, kInputBGain);
  testsupport::TypeInto(w.renderer.WidgetOf(editor.GainText[10]), "-3");
  EXPECT_EQ(editor.GainText[10].Text(), "-3");
  EXPECT_NE(device.Memory(0, kInputBGain), gainBefore);

  // Every box of the bypassed bands looks disabled and keeps its own Enabled.
  for (const ui::ControlArray<ui::TextBox>* boxes : {&editor.TxtEqGain, &editor.TxtEqFreq, &editor.TxtEqQ}) {
    for (int i = 0; i < 13; ++i) {
      QWidget* box = w.renderer.WidgetOf((*boxes)[i]);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->isVisible());
      EXPECT_FALSE(box->isEnabled()) << (*boxes)[i].FullName();
      EXPECT_TRUE((*boxes)[i].Enabled()) << (*boxes)[i].FullName();
    }
  }

  // A click on band 1's gain box, then "-6" and Enter typed: no box takes them, nothing is sent.
  const std::vector<std::uint8_t> memory = device.MemoryRange(0, 0, kImageSize);
  const std::vector<std::string> gains = TextsOf(editor.TxtEqGain), freqs = TextsOf(editor.TxtEqFreq),
                                 qs = TextsOf(editor.TxtEqQ);
  const std::string delay = editor.TextDly.Text();
  device.ClearLog();
  Click(w.renderer.WidgetOf(editor.TxtEqGain[0]));
  EXPECT_EQ(editor.ActiveControl(), nullptr);
  testsupport::TypeAtTheFocus("-6");
  EXPECT_TRUE(device.FrameLog().empty());
  EXPECT_EQ(device.MemoryRange(0, 0, kImageSize), memory);
  EXPECT_EQ(editor.GainText[10].Text(), "-3");
  EXPECT_EQ(editor.TextDly.Text(), delay);
  EXPECT_EQ(TextsOf(editor.TxtEqGain), gains);
  EXPECT_EQ(TextsOf(editor.TxtEqFreq), freqs);
  EXPECT_EQ(TextsOf(editor.TxtEqQ), qs);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "bypassed_eq_after_typing.png"));
  QWidget* frame = w.renderer.WidgetOf(editor.FrameEq[0]);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/bypassed_eq_frame.png")));

  // The EQ on again: the same click takes the focus, and the typed gain reaches the band.
  Click(w.renderer.WidgetOf(editor.CheckEqByp[0]));
  ASSERT_EQ(editor.CheckEqByp[0].Value(), 0);
  EXPECT_TRUE(w.renderer.WidgetOf(editor.TxtEqGain[0])->isEnabled());
  testsupport::TypeInto(w.renderer.WidgetOf(editor.TxtEqGain[0]), "-6");
  EXPECT_EQ(editor.TxtEqGain[0].Text(), "-6");
  EXPECT_EQ(editor.GainText[10].Text(), "-3");
  EXPECT_EQ(frame->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/eq_frame_on.png")), true);
}

// Rows of the widget's picture in which at least half of the pixels have the colour (0x00BBGGRR).
std::vector<int> RowsMostlyOf(QWidget* w, int bgr) {
  const QImage image = w->grab().toImage();
  const QRgb want = qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == want ? 1 : 0;
    if (2 * n >= image.width()) rows.push_back(y);
  }
  return rows;
}

TEST(InvertedChannelRealWindow, AnInvertedInputWithItsEqBypassedDrawsItsPhaseAlongTheGraphsLowerEdge) {
  EditorInRealWindow w(true);
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  OpenInputB(w);
  QWidget* graph = w.renderer.WidgetOf(editor.Picture1[0]);
  ASSERT_NE(graph, nullptr);
  if (editor.CheckEqByp[0].Value() != 1) Click(w.renderer.WidgetOf(editor.CheckEqByp[0]));  // flat
  ASSERT_EQ(editor.CheckEqByp[0].Value(), 1);
  Click(w.renderer.WidgetOf(editor.OptionGraph[1]));
  ASSERT_EQ(w.t.app.editor.GraphViewMode[kDev], 1);
  const std::vector<int> level = RowsMostlyOf(graph, kChannelCurveColors[kInputB]);  // 0 degrees
  ASSERT_EQ(level.size(), 1u);
  EXPECT_NEAR(level[0], graph->height() / 2, 1);
  Click(w.renderer.WidgetOf(editor.Check2[8]));
  ASSERT_EQ(editor.Check2[8].Value(), 1);
  EXPECT_EQ(RowsMostlyOf(graph, kChannelCurveColors[kInputB]), std::vector<int>{graph->height() - 2});
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "inverted_input_phase.png"));
  EXPECT_TRUE(graph->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/inverted_input_phase_graph.png")));
}

}  // namespace
