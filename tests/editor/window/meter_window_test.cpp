// The editor's meters in a real X window (run under xvfb): a listed, on-line emulated device whose meters,
// temperatures and sources move is opened by a double click in the device list, the level page is shown,
// and the bars are shot at two moments of the animation; a changed LED must show its new colour on screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor_desk.h"
#include "emulator/meter_animation.h"
#include "screen_grab.h"

namespace {

void Save(const QPixmap& shot, const std::string& name) {
  const QString path = QString::fromStdString(std::string(TALVEX_SCREENSHOT_DIR "/") + name + ".png");
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
}

QColor Rgb(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

TEST(MeterRealWindow, MovingMetersReachTheScreen) {
  constexpr int kDev = 1;
  testsupport::EditorDesk desk(0, "Stage", kDev);
  ASSERT_TRUE(desk.added);
  FrmDeviceEditor& editor = desk.editor;
  emu::Device& device = desk.device.device();
  App& app = desk.t.app;
  desk.list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(editor.Loaded());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  editor.ImgNameTab[12].UserClick();  // the level page with its eight bars

  // First moment: a meter tick, then a status tick with a source request.
  app.editor.MeterTickCount = 20;
  app.editor.SourceTickCount = 6;
  emu::ApplyAnimationStep(device, 40);
  desk.t.services.clock.Advance(1000 + 80);
  EXPECT_EQ(device.CountOf(0x1B), 1);
  EXPECT_EQ(device.CountOf(0x1A), 1);
  EXPECT_EQ(device.CountOf(0x24), 1);
  std::array<int, 126> before{};
  for (int i = 0; i < 112; ++i) before[static_cast<std::size_t>(i)] = editor.ShapeLed[i].FillColor();
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "editor_meters_a.png"));

  // A moment later the levels have moved.
  emu::ApplyAnimationStep(device, 75);
  desk.t.services.clock.Advance(80);
  int changed = -1;
  for (int i = 0; i < 112 && changed < 0; ++i)
    if (i % 14 != 0 && editor.ShapeLed[i].FillColor() != before[static_cast<std::size_t>(i)]) changed = i;
  ASSERT_GE(changed, 0) << "no LED moved";
  QWidget* bar = desk.renderer.WidgetOf(editor.FrameLedMeter[changed / 14]);
  ASSERT_NE(bar, nullptr);
  const int k = changed % 14;
  const QPoint centre(255 / 15 / 2, (120 + 120 * k + 135 / 2) / 15);
  QPixmap shot;
  const QColor want = Rgb(editor.ShapeLed[changed].FillColor());
  EXPECT_EQ(testsupport::GrabUntilPixel(bar, centre, want, shot), want) << "LED " << changed;
  Save(shot, "editor_meters_b");

  // The channel page's bar follows the channel shown: output 4, which the animation drives hardest.
  editor.ImgNameTab[7].UserClick();
  emu::ApplyAnimationStep(device, 90);
  desk.t.services.clock.Advance(80);
  for (int k = 0; k < 14; ++k) EXPECT_EQ(editor.ShapeLed[112 + k].FillColor(), editor.ShapeLed[98 + k].FillColor());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "editor_meters_channel.png"));

  editor.UserClose();
}

}  // namespace
