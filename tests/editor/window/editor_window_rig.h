#pragma once
// The device editor of one emulated device over loopback TCP, drawn by the Qt renderer inside a main frame
// in a real X window (the window tests run under xvfb), a drag played through the window system, and the
// screenshot each test saves next to itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <cstdio>
#include <functional>

#include "editor/frm_device_editor.h"
#include "link_app.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

namespace editorwindow {

class Rig {
 public:
  // `prepare` runs on the App before the editor opens (a frequency grid, say).
  explicit Rig(int dev, const std::function<void(App&)>& prepare = {}) : dev_(dev) {
    t.app.svc.forms = &renderer;
    if (prepare) prepare(t.app);
    connected = t.AddTcpDevice(dev, emulated);
    t.app.link.DeviceIds[dev] = 1;
    t.app.link.MaxReplyWaitMs = 500;
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1100 * 15, 760 * 15);
    renderer.Attach(frame);
    renderer.Attach(editor);
    frame.Show();
    t.app.shell.EditorDevice = dev;
    editor.Show();
  }
  ~Rig() {
    renderer.Detach(editor);
    renderer.Detach(frame);
  }

  // The main frame shown and painted.
  bool Exposed() {
    qtview::MainFrameWindow* main = renderer.MainFrame();
    if (main == nullptr || !QTest::qWaitForWindowExposed(main)) return false;
    QApplication::processEvents();
    return true;
  }
  emu::Device& device() { return emulated.device(); }

  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  testsupport::EmulatedTcpDevice emulated{emu::Identity{1, 0}, "127.0.0.1"};
  testsupport::LinkTestApp t;
  bool connected = false;
  ui::Form frame{"MDIFrmMain", t.app.svc};
  FrmDeviceEditor editor{t.app};

 private:
  int dev_;
};

// Presses the left button in the middle of `widget` and moves the pointer by `by` pixels in `steps` moves.
// The widget moves under the pointer, so each position in it comes from a fixed point on the screen, as a
// real pointer's does. The release is left to the caller.
inline QPoint PressAndDrag(QWidget* widget, QPoint by, int steps) {
  const QPoint grab(widget->width() / 2, widget->height() / 2);
  const QPoint start = widget->mapToGlobal(grab);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, grab);
  for (int k = 1; k <= steps; ++k) {
    const QPoint global = start + by * k / steps;
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QApplication::processEvents();
  }
  return start + by;
}

// The whole screen, saved as `name` next to the test.
inline void SaveScreenshot(const char* name) {
  QTest::qWait(100);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/") + QString::fromUtf8(name);
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
}

// The main of a window test: Qt on the X server, then the tests.
inline int RunWindowTests(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

}  // namespace editorwindow
