// The FIR crossover panel in a real X window (run under xvfb): on a device read fresh from the factory, the
// user turns output 1 to its FIR crossover, designs a band pass (kind button, both edges typed, a length
// chosen), sees its response and latency, presses the blinking update button, and the emulated device
// holds the settings block and the taps. Screenshots of the FIR page are saved next to the test. And every
// picture the editor names has artwork.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>

#include <cmath>
#include <vector>

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "editor_in_window.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "pc_records.h"
#include "qtview/main_frame_window.h"
#include "qtview/renderer.h"
#include "screen_grab.h"
#include "ui/controls.h"

namespace {

constexpr int kDev = EditorInRealWindow::kDev;

void Click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());
  QTest::mouseClick(w, Qt::LeftButton);
  QApplication::processEvents();
}

void TypeIntoShown(QWidget* box, const char* text) {
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  testsupport::TypeInto(box, text);
}

// Points of the shown grid nearest to `hz`.
int PointAt(const App& app, double hz) {
  const auto& f = app.shell.GraphFrequencies;
  int best = 0;
  for (int p = 0; p <= app.shell.GraphPointLast; ++p)
    if (std::abs(f[static_cast<std::size_t>(p)] - hz) < std::abs(f[static_cast<std::size_t>(best)] - hz)) best = p;
  return best;
}

// Pixels of `colour` in the widget's part of the screen.
int PixelsOf(QWidget* w, const QColor& colour) {
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  const QImage image = shot.toImage();
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  int n = 0;
  for (int y = 0; y < w->height(); ++y)
    for (int x = 0; x < w->width(); ++x)
      if (image.pixelColor(origin + QPoint(x, y)) == colour) ++n;
  return n;
}

// Connected with "Read current settings from Device", the open editor set up again and shown; the device,
// fresh from the factory, stands by and is switched on first, so that its pages show.
void ReadDeviceAndShowEditor(EditorInRealWindow& w) {
  App& app = w.t.app;
  ASSERT_TRUE(DeviceMemory(app).ReadProgramBlock(kDev));
  ASSERT_TRUE(DeviceMemory(app).ReadHeaderAndProgramNames(kDev));
  w.editor.InitGUI();
  qtview::MainFrameWindow* main = w.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();
  ASSERT_EQ(app.devices.DeviceHeaders[kDev].Standby, 1);
  Click(w.renderer.WidgetOf(w.editor.ImageStandby));
  ASSERT_EQ(w.emulated.device().Memory(0, 49), 0);
}

TEST(FirPanelRealWindow, ABandPassDesignedInThePanelReachesTheDevice) {
  EditorInRealWindow w(true);
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  App& app = w.t.app;
  emu::Device& device = w.emulated.device();
  qtview::Renderer& renderer = w.renderer;
  ASSERT_NO_FATAL_FAILURE(ReadDeviceAndShowEditor(w));

  // Output 1's page, its crossover turned to FIR.
  Click(renderer.WidgetOf(editor.ImgNameTab[4]));
  ASSERT_EQ(app.editor.CurrentChannel, 4);
  auto* mode = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboSelIirFir));
  ASSERT_NE(mode, nullptr);
  QTest::keyClick(mode, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(editor.ComboSelIirFir.ListIndex(), 1);
  EXPECT_EQ(device.Memory(0, 607) & 1, 1);
  ASSERT_TRUE(editor.FrameFIR.Visible());

  // Band pass from 500 Hz to 2000 Hz, 384 taps.
  Click(renderer.WidgetOf(editor.ImgFirType[2]));
  EXPECT_EQ(app.fir.FirSettingsEdit[kDev][0].FirType, kFirTypeBandPass);
  TypeIntoShown(renderer.WidgetOf(editor.TextHpLpFir[0]), "500");
  TypeIntoShown(renderer.WidgetOf(editor.TextHpLpFir[1]), "2000");
  auto* taps = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboNtaps));
  ASSERT_NE(taps, nullptr);
  ASSERT_EQ(taps->currentText(), "512");
  for (int i = 0; i < 4; ++i) QTest::keyClick(taps, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(taps->currentText(), "384");
  const FirSettings& edit = app.fir.FirSettingsEdit[kDev][0];
  EXPECT_EQ(edit.HighPassEdge, 500);
  EXPECT_EQ(edit.LowPassEdge, 2000);
  EXPECT_EQ(edit.TapsIndex, 4);

  // The response: the pass band near 0 dB, a decade below it far down; the latency of 384 taps.
  const auto& curve = app.fir.FirGraphCurve[kDev];
  EXPECT_NEAR(curve[static_cast<std::size_t>(PointAt(app, 1000))], 0.0, 0.5);
  EXPECT_LT(curve[static_cast<std::size_t>(PointAt(app, 50))], -60.0);
  EXPECT_LT(curve[static_cast<std::size_t>(PointAt(app, 12000))], -60.0);
  EXPECT_EQ(editor.LblLatency.Caption(), "Latency = 4 ms");
  QWidget* graph = renderer.WidgetOf(editor.Picture1[1]);
  ASSERT_NE(graph, nullptr);
  QApplication::processEvents();
  QTest::qWait(100);
  EXPECT_GT(PixelsOf(graph, QColor(0x00, 0xC0, 0xC0)), 200) << "output 1's curve on the FIR graph";
  EXPECT_EQ(renderer.WidgetOf(editor.LblLatency)->isVisible(), true);
  EXPECT_EQ(device.Memory(0, 632), 3) << "nothing sent before the update button";

  // The blink offers the update; pressed, it uploads and stops blinking.
  w.t.services.clock.Advance(2000);
  QApplication::processEvents();
  ASSERT_TRUE(editor.ImgUpdateFIR.Visible());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "fir_panel_band_pass.png"));
  device.ClearLog();
  Click(renderer.WidgetOf(editor.ImgUpdateFIR));
  EXPECT_EQ(w.t.services.messages.Texts(), std::vector<std::string>{});

  // Settings block of output 0: band pass, upper edge 2000 (07 D0), lower edge 500 (01 F4), taps index 4,
  // 80 dB (index 59), Kaiser (1), a name of blanks.
  EXPECT_EQ(device.Memory(0, 632), 2);
  EXPECT_EQ(device.MemoryRange(0, 636, 2), (std::vector<std::uint8_t>{0x07, 0xD0}));
  EXPECT_EQ(device.MemoryRange(0, 644, 2), (std::vector<std::uint8_t>{0x01, 0xF4}));
  EXPECT_EQ(device.Memory(0, 652), 4);
  EXPECT_EQ(device.Memory(0, 656), 59);
  EXPECT_EQ(device.Memory(0, 660), 1);
  EXPECT_EQ(device.MemoryRange(0, 664, 16), std::vector<std::uint8_t>(16, ' '));
  EXPECT_EQ(device.Memory(0, 633), 3) << "output 2 keeps its bypass";
  // Taps: a linear-phase band pass of 384 taps, symmetric about its latency of 191 samples, zero after
  // tap 383; the middle tap 2 x (2000 - 500) / 48000 = 0.0625 (131072 as a tap).
  const std::vector<std::uint8_t> bytes = device.MemoryRange(0, 768, 1536);
  auto tap = [&](int t) {
    const int v = bytes[static_cast<std::size_t>(3 * t)] << 16 | bytes[static_cast<std::size_t>(3 * t + 1)] << 8 |
                  bytes[static_cast<std::size_t>(3 * t + 2)];
    return v >= 0x800000 ? v - 0x1000000 : v;
  };
  for (int k = 1; k <= 191; ++k) ASSERT_EQ(tap(191 - k), tap(191 + k)) << k;
  for (int t = 384; t < 512; ++t) ASSERT_EQ(tap(t), 0) << t;
  EXPECT_NEAR(tap(191), 131072, 1);
  EXPECT_EQ(device.CountOf(0x20), 34);
  EXPECT_EQ(device.CountOf(0x12), 1);
  EXPECT_EQ(app.fir.FirSettingsApplied[kDev][0], edit);
  EXPECT_FALSE(editor.ProgressBar1.Visible());
  w.t.services.clock.Advance(1000);
  QApplication::processEvents();
  EXPECT_FALSE(editor.ImgUpdateFIR.Visible());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "fir_panel_uploaded.png"));
}

// Outputs 1 and 2 linked, both on their FIR crossovers: a band pass designed on output 1 and the update
// pressed while the device closes the connection half-way through output 2's taps. Neither output keeps the
// new FIR in the PC's records, the user is told once, the update button still blinks and the panel shows
// output 1's edit still to be updated. A screenshot of the panel after the failure is saved.
TEST(FirPanelRealWindow, AFailedLinkedUpdateLeavesBothOutputsAsTheyWere) {
  EditorInRealWindow w(true);
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  App& app = w.t.app;
  emu::Device& device = w.emulated.device();
  qtview::Renderer& renderer = w.renderer;
  app.list.DeviceList[kDev].EditorOpen = kTrue;
  ASSERT_NO_FATAL_FAILURE(ReadDeviceAndShowEditor(w));

  // Outputs 1 and 2 in the link set; output 1 turned to FIR takes output 2 with it.
  Click(renderer.WidgetOf(editor.ImgNameTab[4]));
  Click(renderer.WidgetOf(editor.CheckLinkOut[4]));
  Click(renderer.WidgetOf(editor.CheckLinkOut[5]));
  ASSERT_EQ(app.links.LinkFlags[kDev][5], 1);
  auto* mode = qobject_cast<QComboBox*>(renderer.WidgetOf(editor.ComboSelIirFir));
  ASSERT_NE(mode, nullptr);
  QTest::keyClick(mode, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(app.devices.DeviceSettings[kDev].CrossoverMode[5], 1);
  Click(renderer.WidgetOf(editor.ImgFirType[2]));
  TypeIntoShown(renderer.WidgetOf(editor.TextHpLpFir[0]), "500");
  TypeIntoShown(renderer.WidgetOf(editor.TextHpLpFir[1]), "2000");
  w.t.services.clock.Advance(2000);
  QApplication::processEvents();
  ASSERT_TRUE(editor.ImgUpdateFIR.Visible());

  const testsupport::PcRecords before = testsupport::HeldRecords(app, kDev);
  const FirSettings edited = app.fir.FirSettingsEdit[kDev][0];
  w.t.services.messages.ClearTranscript();
  device.ClearLog();
  // The read, the mute, the settings block, output 1's taps and apply, 10 of output 2's tap writes.
  device.InjectFault({emu::Fault::Close, -1, -1, 0, 5, 2 + 2 + 33 + 10});
  Click(renderer.WidgetOf(editor.ImgUpdateFIR));
  ASSERT_EQ(w.t.services.messages.Count(), 1);
  EXPECT_EQ(w.t.services.messages.Texts()[0].rfind("FIR not updated\n\n", 0), 0u);
  EXPECT_EQ(device.CountOf(CmdApplyFir), 1) << "output 2's apply never went";
  const testsupport::PcRecords after = testsupport::HeldRecords(app, kDev);
  EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
  EXPECT_NE(app.fir.FirSettingsApplied[kDev][0], edited);
  EXPECT_NE(app.fir.FirSettingsApplied[kDev][1], edited);
  EXPECT_EQ(app.fir.FirSettingsEdit[kDev][0], edited) << "the edit stays, to be tried again";
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kFalse);
  EXPECT_FALSE(editor.ProgressBar1.Visible());
  w.t.services.clock.Advance(1000);
  QApplication::processEvents();
  EXPECT_TRUE(editor.ImgUpdateFIR.Visible());
  EXPECT_EQ(editor.ComboHpLpType.ListIndex(), kFirTypeBandPass);
  EXPECT_EQ(editor.TextHpLpFir[0].Text(), "500");
  QTest::qWait(100);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "fir_panel_linked_update_failed.png"));
}

// Every picture the editor's image controls and holders name has artwork: a name the renderer does not know
// draws an empty button (the FIR kinds once did).
TEST(FirPanelRealWindow, EveryPictureOfTheEditorIsDrawn) {
  EditorInRealWindow w;
  std::vector<std::string> missing;
  for (const ui::Control* c : w.editor.Controls())
    if (const auto* image = dynamic_cast<const ui::Image*>(c))
      if (!image->Picture().empty() && !w.pictures.Has(image->Picture())) missing.push_back(image->Picture());
  EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
