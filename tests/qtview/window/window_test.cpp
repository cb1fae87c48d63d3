// The renderer in a real X window (run under xvfb): the main frame with the sample form as an MDI child,
// placement in pixels at 96 DPI, a click through the window system, and a screenshot.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "event_count.h"
#include "qtview/form_view.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "ui/headless.h"
#include "ui/sample_form.h"
#include "screen_grab.h"
#include "window_manager.h"

namespace {

// The renderer over headless services, and a main frame of 1024 x 768 pixels attached to it.
struct FrameRig {
  FrameRig() {
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1024 * 15, 768 * 15);
  }
  ui::HeadlessServices headless;
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  ui::Services services = [this] {
    ui::Services s = headless.Services();
    s.forms = &renderer;
    return s;
  }();
  ui::Form frame{"MDIFrmMain", services};
};

TEST(RealWindow, SampleFormIsPlacedClickedAndDrawn) {
  FrameRig rig;
  qtview::Renderer& renderer = rig.renderer;
  ui::Form& frame = rig.frame;
  ui::SampleForm sample(rig.services);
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

// The main frame as the program's main window asks for it: 1024 x 768 pixels and maximized. It opens
// maximized on a larger screen; a busy pointer leaves it so; the window manager's restore, a size the
// user drags it to and its maximize button all reach the form, and no pointer change undoes them.
TEST(RealWindow, TheMainFrameOpensMaximizedAndKeepsTheStateAndSizeTheUserGivesIt) {
  FrameRig rig;
  qtview::Renderer& renderer = rig.renderer;
  ui::Form& frame = rig.frame;
  frame.SetWindowState(ui::WindowState::Maximized);
  renderer.Attach(frame);
  frame.Show();
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_GT(screen.width(), 1024);
  EXPECT_TRUE(main->isMaximized()) << "the window manager is asked for a maximized window at the start";
  const auto pointer = [&](int busy) {
    frame.SetMousePointer(busy);
    QApplication::processEvents();
  };
  pointer(ui::vbArrowHourglass);
  EXPECT_TRUE(main->isMaximized());
  pointer(ui::vbDefault);

  // Restored, then sized by its border: the form takes both, and pointer changes keep the size.
  ASSERT_TRUE(testsupport::WmSetMaximized(main, false, QRect(0, 0, 1024, 768)));
  EXPECT_EQ(frame.GetWindowState(), ui::WindowState::Normal);
  ASSERT_TRUE(testsupport::WmResize(main, QSize(1200, 900)));
  EXPECT_EQ(frame.Width(), 1200 * 15);
  EXPECT_EQ(frame.Height(), 900 * 15);
  pointer(ui::vbArrowHourglass);
  pointer(ui::vbDefault);
  EXPECT_EQ(main->size(), QSize(1200, 900));
  EXPECT_FALSE(main->isMaximized());

  // The maximize button: maximized it stays, through pointer changes too.
  ASSERT_TRUE(testsupport::WmSetMaximized(main, true, screen));
  EXPECT_EQ(frame.GetWindowState(), ui::WindowState::Maximized);
  pointer(ui::vbArrowHourglass);
  EXPECT_TRUE(main->isMaximized());
  EXPECT_EQ(main->size(), screen.size());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "qtview_main_frame_maximized.png"));
  pointer(ui::vbDefault);
  EXPECT_TRUE(main->isMaximized());
  EXPECT_EQ(main->size(), screen.size());
  EXPECT_EQ(frame.Width(), 1200 * 15) << "the normal size stays the one the user gave";

  renderer.Detach(frame);
}

// A panel of hidden labels, a text box on it and one beside it: a window that a rewrite shows much of.
class PanelForm : public ui::Form {
 public:
  explicit PanelForm(ui::Services s) : ui::Form("PanelForm", s) {
    SetClientSize(9000, 6000);
    Panel.Place(nullptr, 300, 300, 6000, 4200);
    for (int i = 0; i < kLabels; ++i) {
      ui::Label& l = labels.Add(i, &Panel, 120 + 1150 * (i % 5), 240 + 450 * (i / 5), 1000, 400);
      l.SetCaption("L" + std::to_string(i));
      l.SetVisible(false);
    }
    Inside.Place(&Panel, 120, 3840, 1500, 300);
    Outside.Place(nullptr, 6600, 300, 1500, 300);
  }
  static constexpr int kLabels = 40;
  ui::Frame Panel{*this, "Panel"};
  ui::ControlArray<ui::Label> labels{*this, "L"};
  ui::TextBox Inside{*this, "Inside"};
  ui::TextBox Outside{*this, "Outside"};
};

// A rewrite that shows forty controls of one panel at once, on a real X server: every widget ends up shown,
// the focus stays where it was (in the panel or beside it), the label that appears under the resting
// pointer gets its enter event, as a label shown on its own does, and no mouse grab is left behind; a grab
// held meanwhile (a drag) is still held afterwards.
TEST(RealWindow, ControlsShownTogetherInARewriteKeepTheFocusAndMeetThePointer) {
  FrameRig rig;
  qtview::Renderer& renderer = rig.renderer;
  PanelForm form(rig.services);
  form.SetMdiChild(true);
  renderer.Attach(rig.frame);
  renderer.Attach(form);
  rig.frame.Show();
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(renderer.MainFrame()));
  renderer.MainFrame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(renderer.MainFrame()));
  QWidget* target = renderer.WidgetOf(form.labels[7]);
  ASSERT_NE(target, nullptr);
  qtview_test::EventCount count(QEvent::Enter);
  target->installEventFilter(&count);
  for (ui::TextBox* focus : {&form.Outside, &form.Inside}) {
    SCOPED_TRACE(focus->Name());
    QWidget* box = renderer.WidgetOf(*focus);
    focus->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 2000));
    // The pointer rests where label 7 is to appear.
    QCursor::setPos(target->mapToGlobal(target->rect().center()));
    QTest::qWait(100);
    const int entersBefore = count.counts[target];
    {
      ui::Form::RefreshDeferral rewrite(form);
      for (int i = 0; i < PanelForm::kLabels; ++i) form.labels[i].SetVisible(true);
    }
    for (int i = 0; i < PanelForm::kLabels; ++i) EXPECT_TRUE(renderer.WidgetOf(form.labels[i])->isVisible()) << i;
    EXPECT_TRUE(renderer.WidgetOf(form.Panel)->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return count.counts[target] > entersBefore; }, 2000));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    for (int i = 0; i < PanelForm::kLabels; ++i) form.labels[i].SetVisible(false);
    QApplication::processEvents();
  }
  QWidget* dragged = renderer.WidgetOf(form.Outside);
  dragged->grabMouse();
  {
    ui::Form::RefreshDeferral rewrite(form);
    for (int i = 0; i < PanelForm::kLabels; ++i) form.labels[i].SetVisible(true);
  }
  for (int i = 0; i < PanelForm::kLabels; ++i) EXPECT_TRUE(renderer.WidgetOf(form.labels[i])->isVisible()) << i;
  EXPECT_EQ(QWidget::mouseGrabber(), dragged);
  dragged->releaseMouse();
  renderer.Detach(form);
  renderer.Detach(rig.frame);
}

}  // namespace
