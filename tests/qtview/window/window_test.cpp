// The renderer in a real X window (run under xvfb): the main frame with the sample form as an MDI child,
// placement in pixels at 96 DPI, a click through the window system, and a screenshot.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "ui/headless.h"
#include "ui/sample_form.h"
#include "screen_grab.h"

namespace {

TEST(RealWindow, SampleFormIsPlacedClickedAndDrawn) {
  ui::HeadlessServices headless;
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  ui::Services services = headless.Services();
  services.forms = &renderer;

  ui::Form frame("MDIFrmMain", services);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1024 * 15, 768 * 15);
  ui::SampleForm sample(services);
  sample.SetMdiChild(true);
  sample.Move(300, 300);
  renderer.Attach(frame);
  renderer.Attach(sample);
  frame.Show();
  sample.Show();

  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  EXPECT_EQ(main->windowTitle(), QStringLiteral("VEK Talvex"));
  QWidget* surface = renderer.ViewOf(sample)->Surface();
  auto* check = qobject_cast<QCheckBox*>(renderer.WidgetOf(sample.Check1));
  ASSERT_NE(check, nullptr);

  // (1500, 300) twips are (100, 20) pixels from the form's client corner, on the real screen too.
  EXPECT_EQ(check->mapToGlobal(QPoint(0, 0)) - surface->mapToGlobal(QPoint(0, 0)), QPoint(100, 20));

  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(sample.checkClicks, 1);
  EXPECT_EQ(sample.Check1.Value(), 1);
  EXPECT_TRUE(check->isChecked());

  // The picture box (black, from (1500, 900) twips) was really drawn: a pixel inside it away from the
  // grid lines is black.
  QPixmap shot;
  const QColor pixel = testsupport::GrabUntilPixel(surface, QPoint(100 + 10, 60 + 10), QColor(0, 0, 0), shot);
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/qtview_window.png");
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
  EXPECT_EQ(pixel, QColor(0, 0, 0)) << pixel.name().toStdString();

  renderer.Detach(sample);
  renderer.Detach(frame);
}

}  // namespace
