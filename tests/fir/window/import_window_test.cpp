// The FIR import window in a real X window (run under xvfb), drawn by the Qt renderer: a 512-tap band pass
// read from a CSV file, shown in the magnitude and the group delay views. Screenshots are saved next to the
// test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/frm_external_fir.h"
#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "band_pass_csv.h"
#include "screen_grab.h"

namespace {

void Shoot(qtview::Renderer& renderer, ui::Form& form, const char* file) {
  qtview::FormView* view = renderer.ViewOf(form);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->Window()));
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, file));
}

TEST(ImportWindowRealWindow, ABandPassImportedAndShownInTwoViews) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  firtest::FirDeviceTest f;
  App& app = f.app();
  app.svc.forms = &renderer;
  app.editor.CurrentChannel = 5;
  // A windowed-sinc band pass of 512 taps, 300 Hz .. 3 kHz.
  const std::string folder = f.t.base.File("FIR");
  std::filesystem::create_directories(folder);
  testsupport::WriteBandPassCsv(folder + "/Midrange.csv");
  f.t.services.files.QueueResult(folder + "/Midrange.csv");

  FormExternalFir w(app);
  renderer.Attach(w);
  w.Show();
  w.ImageBtn_Click();
  ASSERT_TRUE(w.ImportPending) << (f.t.services.messages.Count() ? f.t.services.messages.Texts().back() : "");
  EXPECT_EQ(w.Caption(), "Imported FIR - Midrange - Taps = 512");
  Shoot(renderer, w, "import_fir_magnitude.png");
  w.OptionGraph[2].UserClick();
  EXPECT_EQ(w.ViewIndex, 2);
  EXPECT_TRUE(w.FrameThrPhase.Visible());
  Shoot(renderer, w, "import_fir_group_delay.png");
  w.ImportPending = false;
  w.Unload();
  renderer.Detach(w);
}

}  // namespace
