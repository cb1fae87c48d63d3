// The all-channel graph window in a real X window (run under xvfb), opened with the editor's "View All"
// button over an emulated device: a shaped EQ on two inputs and a four-way IIR crossover on the outputs,
// drawn by the Qt renderer in both views, output 2 summed with input A, the cursor readout held with the
// mouse. Screenshots are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/numeric.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "editor/frm_external_fir.h"
#include "editor/frm_view_graph.h"
#include "editor_in_window.h"
#include "qtview/main_frame_window.h"
#include "band_pass_csv.h"
#include "curve_lines.h"
#include "screen_grab.h"

namespace {

constexpr int kDev = EditorInRealWindow::kDev;

// Hands every modal form to the renderer and, once it runs, to a check of the test.
class ModalSpy : public ui::FormRunner {
 public:
  ModalSpy(qtview::Renderer& renderer, std::function<void(ui::Form&)> inside)
      : renderer_(renderer), inside_(std::move(inside)) {}
  void ShowModal(ui::Form& form) override {
    ++shown;
    QTimer::singleShot(200, [this, &form] { inside_(form); });
    renderer_.ShowModal(form);
  }
  void PopupMenu(ui::Form& form, ui::Menu& menu, float x, float y) override { renderer_.PopupMenu(form, menu, x, y); }
  int shown = 0;

 private:
  qtview::Renderer& renderer_;
  std::function<void(ui::Form&)> inside_;
};

void Click(qtview::Renderer& renderer, const ui::Control& control) {
  QWidget* widget = renderer.WidgetOf(control);
  ASSERT_NE(widget, nullptr) << control.FullName();
  QTest::mouseClick(widget, Qt::LeftButton);
  QApplication::processEvents();
}

TEST(ViewGraphRealWindow, OpenedFromTheEditorShowsEveryChannelInBothViews) {
  EditorInRealWindow rig(true);
  ASSERT_TRUE(rig.connected);
  App& app = rig.t.app;
  ASSERT_GT(app.shell.GraphPointLast, 6000);
  FrmDeviceEditor& editor = rig.editor;
  DeviceSettingsRecord& ds = app.devices.DeviceSettings[kDev];
  auto band = [&](int b, int type, double hz, double gain, double q) {
    ds.BandType[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(type);
    ds.BandFreq[static_cast<std::size_t>(b)] = hz;
    ds.BandGain[static_cast<std::size_t>(b)] = gain;
    ds.BandQ[static_cast<std::size_t>(b)] = q;
  };
  for (int b = 0; b < 68; ++b) band(b, 0, 1000, 0, 1);  // flat bells
  band(0, 0, 1000, 6, 2);     // input A: a bell at 1 kHz
  band(1, 5, 80, 4, 0.7);     // and a low shelf
  band(13, 0, 3000, -8, 1.5); // input B: a dip at 3 kHz
  // A four-way crossover: sub below 100 Hz, low 100..800 Hz, mid 800 Hz..5 kHz, high above 5 kHz.
  const double edges[8] = {20, 100, 100, 800, 800, 5000, 5000, 20000};
  for (int k = 0; k < 8; ++k) {
    ds.CrossoverFreq[static_cast<std::size_t>(k)] = edges[k];
    ds.CrossoverSlope[static_cast<std::size_t>(k)] = (k == 0 || k == 7) ? 0 : 6;
  }
  const char* names[] = {"Vocals", "Guitar", "Keys", "Playback", "Sub", "Low", "Mid", "High"};
  for (int ch = 0; ch < 8; ++ch) app.devices.ChannelNames[kDev][static_cast<std::size_t>(ch)] = names[ch];
  ModGraph graph(app);
  for (int ch = 0; ch < 8; ++ch) graph.ComputeBandCurveAndTotal(static_cast<std::int16_t>(ch));
  for (int k = 0; k < 8; ++k) graph.ComputeCrossoverCurve(static_cast<std::int16_t>(k));

  qtview::MainFrameWindow* main = rig.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  FrmViewGraph* seen = nullptr;
  ModalSpy spy(rig.renderer, [&](ui::Form& form) {
    auto* w = dynamic_cast<FrmViewGraph*>(&form);
    seen = w;
    if (w == nullptr) {
      form.Unload();
      return;
    }
    EXPECT_EQ(w->Caption(), "View All Graph");
    for (int ch = 0; ch < 8; ++ch) EXPECT_EQ(w->CheckView[ch].Value(), 1) << ch;
    Click(rig.renderer, w->Option1[5 + 1]);  // output 2 + input A
    EXPECT_TRUE(w->Option1[6].Value());
    EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "view_graph_magnitude.png"));

    // The readout while the button is held in the middle of the picture: 0 dB at 632.5 Hz, give or take
    // the pixel the middle falls on.
    QWidget* picture = rig.renderer.WidgetOf(w->Picture1[0]);
    EXPECT_NE(picture, nullptr);
    if (picture != nullptr) {
      QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, QPoint(picture->width() / 2, picture->height() / 4));
      QApplication::processEvents();
      EXPECT_TRUE(w->LblFreqGain.Visible());
      EXPECT_EQ(w->LblFreqGain.Caption().substr(0, 4), "15dB");
      EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "view_graph_readout.png"));
      QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, QPoint(picture->width() / 2, picture->height() / 4));
      QApplication::processEvents();
      EXPECT_FALSE(w->LblFreqGain.Visible());
    }

    Click(rig.renderer, w->OptionGraph[1]);
    EXPECT_EQ(w->ViewIndex, 1);
    EXPECT_EQ(w->LblAmpGraph[0].Caption(), "+180");
    EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "view_graph_phase.png"));
    w->UserClose();
  });
  app.svc.forms = &spy;
  editor.ImgNameTab[0].UserClick();  // the graph's button is on the channel page
  Click(rig.renderer, editor.ImgViewAll);
  app.svc.forms = &rig.renderer;
  EXPECT_EQ(spy.shown, 1);
  EXPECT_NE(seen, nullptr);
  // Closed, the editor's graph is drawn again on its own scale.
  EXPECT_EQ(app.curves.Scale.GraphWidth, editor.Picture1[0].Width());
}

// A FIR of the user's own, imported and stored on output 1 from its FIR panel: the panel lights the
// imported kind and shows its frame, the editor's graph and View All draw the output through it (a band
// pass, so far down a decade below its pass band, and near 0 dB within it).
TEST(ViewGraphRealWindow, AnImportedFirIsShownByThePanelAndDrawnInViewAll) {
  EditorInRealWindow rig(true);
  ASSERT_TRUE(rig.connected);
  App& app = rig.t.app;
  FrmDeviceEditor& editor = rig.editor;
  qtview::MainFrameWindow* main = rig.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  const char* names[] = {"Vocals", "Guitar", "Keys", "Playback", "Mid", "Low", "Sub", "High"};
  for (int ch = 0; ch < 8; ++ch) app.devices.ChannelNames[kDev][static_cast<std::size_t>(ch)] = names[ch];
  // Output 1's page with its FIR crossover chosen.
  Click(rig.renderer, editor.ImgNameTab[4]);
  ASSERT_EQ(app.editor.CurrentChannel, 4);
  editor.ComboSelIirFir.UserChoose(1);
  ASSERT_TRUE(editor.FrameFIR.Visible());

  // A windowed-sinc band pass of 512 taps, 300 Hz .. 3 kHz, in the FIR folder.
  const std::string folder = rig.t.base.File("FIR");
  std::filesystem::create_directories(folder);
  testsupport::WriteBandPassCsv(folder + "/Midrange.csv");
  rig.t.services.files.QueueResult(folder + "/Midrange.csv");

  bool stored = false;
  auto viewAll = [&](FrmViewGraph& w) {
    // Output 1's curve where it passes the grid point nearest each frequency, against the 0 dB line.
    const GraphScale& s = app.curves.Scale;
    const auto& f = app.shell.GraphFrequencies;
    auto levelAt = [&](double hz) {
      int p = 1;
      while (p < app.shell.GraphPointLast && f[static_cast<std::size_t>(p)] < hz) ++p;
      const double x = std::nearbyint(Log10(static_cast<double>(f[static_cast<std::size_t>(p)]) / 20) * s.GraphLogScale);
      std::vector<ui::DrawOp> curve;
      for (const ui::DrawOp& op : w.Picture1[0].DisplayList())
        if (op.color == kChannelCurveColors[4]) curve.push_back(op);
      auto levels = testsupport::LevelsAt(curve, x);
      if (levels.first > levels.second) {
        // Nothing drawn there: the curve lies beyond the band the lines are cut at; the nearest cut tells where.
        double nearest = 1e300;
        for (const ui::DrawOp& op : curve)
          for (auto [px, py] : {std::make_pair(op.x1, op.y1), std::make_pair(op.x2, op.y2)})
            if (std::abs(px - x) < nearest) nearest = std::abs(px - x), levels = {py, py};
      }
      return levels.first > levels.second ? 999.0 : (s.GraphZeroY - (levels.first + levels.second) / 2) / s.GraphDbScale;
    };
    EXPECT_NEAR(levelAt(1000), 0.0, 1.0);
    EXPECT_LT(levelAt(60), -20.0);
    EXPECT_LT(levelAt(15000), -20.0);
    for (int ch : {0, 1, 2, 3, 5, 6, 7}) Click(rig.renderer, w.CheckView[ch]);  // output 1 alone
    EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "view_graph_imported_fir.png"));
    w.UserClose();
  };
  ModalSpy spy(rig.renderer, [&](ui::Form& form) {
    if (auto* w = dynamic_cast<FormExternalFir*>(&form)) {
      w->ImageBtn_Click();
      EXPECT_TRUE(w->ImportPending);
      w->ImageBtnStore_Click();  // stores and closes
      stored = app.fir.ExternalFirStored == kTrue;
      return;
    }
    if (auto* w = dynamic_cast<FrmViewGraph*>(&form)) {
      viewAll(*w);
      return;
    }
    form.Unload();
  });
  app.svc.forms = &spy;
  Click(rig.renderer, editor.ImgFirType[4]);
  EXPECT_TRUE(stored) << (rig.t.services.messages.Count() ? rig.t.services.messages.Texts().back() : "");
  EXPECT_EQ(app.fir.FirSettingsApplied[kDev][0].FirType, kFirTypeExtFir);

  // The imported kind lit, the other four unlit; its frame names the FIR at the next blink tick.
  const ui::Image* off[4] = {&editor.ImgFirLPOFF, &editor.ImgFirHPOFF, &editor.ImgFirBPOFF, &editor.ImgFirBypOFF};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(editor.ImgFirType[k].Picture(), off[k]->Picture()) << k;
  EXPECT_EQ(editor.ImgFirType[4].Picture(), editor.ImgFirExtON.Picture());
  rig.t.services.clock.Advance(2000);
  QApplication::processEvents();
  EXPECT_TRUE(editor.FrameExtFir.Visible());
  EXPECT_EQ(editor.LabelExtName.Caption(), "Midrange");
  EXPECT_EQ(editor.LabelExtTaps.Caption(), "Taps = 512");
  EXPECT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "fir_panel_imported.png"));

  Click(rig.renderer, editor.ImgViewAll);
  app.svc.forms = &rig.renderer;
  EXPECT_EQ(spy.shown, 2);
}

}  // namespace
