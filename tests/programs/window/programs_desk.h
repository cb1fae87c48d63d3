#pragma once
// The Qt renderer over emulated devices for the program dialogs' real-window tests, and their screenshots.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <string>

#include "programs_fixture.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

namespace progtest {

// Saves the form's window as a screenshot beside the test (TALVEX_SCREENSHOT_DIR).
inline void Shoot(qtview::Renderer& renderer, ui::Form& form, const char* file) {
  qtview::FormView* view = renderer.ViewOf(form);
  ASSERT_NE(view, nullptr);
  QWidget* window = view->Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::processEvents();
  QTest::qWait(50);
  const QPixmap shot = window->grab();
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/") + QString::fromLatin1(file);
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
}

// The renderer over emulated devices whose editor device holds the programs "Show 1" .. "Show 12" in its
// first twelve positions.
struct ShowsDesk {
  explicit ShowsDesk(int devices) : b(devices) {
    App& app = b.app();
    app.shell.ExtendedPrograms = kTrue;
    for (int s = 0; s < 12; ++s) {
      app.devices.DeviceSettings[b.dev()].ProgramNames[s] =
          "Show " + std::to_string(s + 1) + std::string(s < 9 ? 10 : 9, ' ');
    }
  }
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  ProgramsBench b;
};

}  // namespace progtest
