// The device editor in a real X window (run under xvfb): the channel page of input A with its response
// graph and EQ bands drawn by the Qt renderer, a band marker dragged with the mouse through the window
// system, and the curve and the emulated device's band following; screenshots during and after the drag
// are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <cmath>

#include "curves/mod_graph.h"
#include "editor_in_window.h"
#include "qtview/main_frame_window.h"
#include "engine/engine_eq.h"
#include "screen_grab.h"
#include "common/tables.h"
#include "ui/format.h"

namespace {

constexpr int kDev = EditorInRealWindow::kDev;
constexpr int kGridLast = 6826;
constexpr int kBand2FreqHi = 96 + 121 + 1;
constexpr int kBand2FreqLo = 96 + 173 + 1;
constexpr int kBand2Gain = 96 + 277 + 1;

std::size_t Point(double hz) { return static_cast<std::size_t>(std::lround(hz * 16384.0 / 48000.0)); }

TEST(EqMarkerRealWindow, DraggingABandMarkerReshapesTheCurveAndTheDevicesBand) {
  EditorInRealWindow rig;
  ASSERT_TRUE(rig.connected);
  FrmDeviceEditor& editor = rig.editor;
  App& app = rig.t.app;
  for (int p = 0; p <= kGridLast; ++p) app.shell.GraphFrequencies.push_back(static_cast<float>(p * 48000.0 / 16384.0));
  app.shell.GraphPointLast = kGridLast;
  editor.ImgNameTab[0].UserClick();
  ModGraph(app).UpdateChannelCurve(0);  // the graph's grid and scale, which place the markers
  // A shaped EQ: a low shelf, a bell at 1 kHz (the one dragged), a cut at 3 kHz, a notch and a high cut.
  struct Band {
    int type;
    const char* hz;
    int s, q;
  };
  const Band bands[] = {{5, "80", 22, 12}, {0, "1000", 30, 30}, {0, "3000", 36, 20}, {14, "6300", 30, 6},
                        {8, "16000", 30, 12}};
  DeviceSettingsRecord& ds = app.devices.DeviceSettings[kDev];
  for (int i = 0; i < 13; ++i) {
    const Band b = i < 5 ? bands[i] : Band{0, "1000", 30, 30};
    ds.BandType[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(b.type);
    editor.TxtEqFreq[i].SetText(b.hz);
    editor.Slider2[i].SetValue(b.s);
    app.editor.RefreshInProgress = kTrue;
    editor.UDEqQ[i].SetValue(b.q);
    app.editor.RefreshInProgress = kFalse;
    ModEq(app).SendEqBand(i);
  }
  ModGraph(app).ComputeBandCurveAndTotal(0);
  ModGraph(app).UpdateChannelCurve(0);
  editor.LblShowCursor.UserClick();
  rig.emulated.device().ClearLog();

  qtview::MainFrameWindow* main = rig.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();
  QWidget* marker = rig.renderer.WidgetOf(editor.Label5[1]);
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->isVisible());
  const double before = app.curves.Families().TotalMagnitude[0][Point(2000)];

  // 49 pixels right (735 twips: the frequency x 2) and 24 up (360 twips: +6 dB).
  const QPoint end = testsupport::PressAndMove(marker, QPoint(49, -24), 12);
  EXPECT_TRUE(editor.LblFreqGain.Visible());
  const int moves = rig.emulated.device().CountOf(0x0C);
  EXPECT_GE(moves, 6);  // the device follows the marker move by move
  // The readout shows the band as the device has it: the gain on its 0.5 dB step.
  {
    const emu::Device& d = rig.emulated.device();
    const double sent = (d.Memory(0, kBand2Gain) - 30) / 2.0;
    const int sentHz = d.Memory(0, kBand2FreqHi) * 256 + d.Memory(0, kBand2FreqLo);
    const std::string readout = "Freq=" + std::to_string(sentHz) + "Hz; Gain=" + ui::FormatNumber(sent, '.') + "dB";
    EXPECT_EQ(editor.LblFreqGain.Caption(), readout);
    EXPECT_EQ(editor.TxtEqGain[1].Text(), ui::FormatNumber(sent, '.'));
    auto* shown = qobject_cast<QLabel*>(rig.renderer.WidgetOf(editor.LblFreqGain));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text().toStdString(), readout);
  }
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "eq_marker_window_drag.png"));
  testsupport::ReleaseAt(marker, end);
  EXPECT_EQ(app.editor.DragActive, kFalse);
  EXPECT_FALSE(editor.LblFreqGain.Visible());

  // Whole pixels are 15 twips: about 2000 Hz and +6 dB, within a pixel either way.
  const int hz = rig.emulated.device().Memory(0, kBand2FreqHi) * 256 + rig.emulated.device().Memory(0, kBand2FreqLo);
  EXPECT_GE(hz, 1960);
  EXPECT_LE(hz, 2040);
  const int code = rig.emulated.device().Memory(0, kBand2Gain);
  EXPECT_GE(code, 41);
  EXPECT_LE(code, 43);
  EXPECT_EQ(rig.emulated.device().CountOf(0x0C), moves) << "the release sends nothing more";
  EXPECT_EQ(ds.BandFreq[1], hz);
  EXPECT_EQ(ds.BandGain[1], (code - 30) / 2.0);
  EXPECT_EQ(editor.TxtEqFreq[1].Text(), std::to_string(hz));
  EXPECT_GT(app.curves.Families().TotalMagnitude[0][Point(2000)] - before, 4.0);

  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "eq_marker_window.png"));

  // The phase view of the same bands: the curve redrawn on the phase grid, its captions in degrees.
  editor.OptionGraph[1].UserClick();
  QApplication::processEvents();
  EXPECT_EQ(editor.LblAmpGraph[0].Caption(), "+180");
  EXPECT_GT(editor.Picture1[0].DisplayList().size(), 37u + 10u);  // the grid and a curve
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "eq_marker_window_phase.png"));
}

// What the band sets show after the editor is set up from a program and its tabs are clicked: each Q box
// enabled by its band's type (shelves and first-order passes have none), and a typed Q that comes to the
// code in use shows that code's Q again.
TEST(EqMarkerRealWindow, QBoxesFollowTheirTypesAndShowTheQInUse) {
  EditorInRealWindow rig;
  ASSERT_TRUE(rig.connected);
  FrmDeviceEditor& editor = rig.editor;
  App& app = rig.t.app;
  ProgramBlock& pb = app.devices.ProgramBlocks[kDev];
  // Input A: every type once over its 13 bands (types 0..12); input B: band pass, notch, all passes and bells.
  for (int b = 0; b < 13; ++b) {
    pb.InputBandType(0, b) = static_cast<std::uint8_t>(b);
    pb.InputBandType(1, b) = static_cast<std::uint8_t>(b < 4 ? 13 + b : 0);
    for (int c = 0; c < 2; ++c) {
      pb.InputBandFreqHi(c, b) = 0x03;
      pb.InputBandFreqLo(c, b) = 0xE8;  // 1000 Hz
      pb.InputBandGain(c, b) = 30;
      pb.InputBandQ(c, b) = 0;
    }
  }
  app.editor.EditorPage = 0;
  editor.InitGUI();
  qtview::MainFrameWindow* main = rig.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  auto click = [&](ui::Control& c) {
    QWidget* w = rig.renderer.WidgetOf(c);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
  };
  auto takesQ = [](int type) { return type == 0 || type == 3 || type == 6 || type == 9 || type == 12 || type == 13 ||
                                      type == 14 || type == 16; };
  for (int ch : {1, 0}) {
    click(editor.ImgNameTab[ch]);
    ASSERT_EQ(app.editor.CurrentChannel, ch);
    for (int b = 0; b < 13; ++b) {
      const int type = pb.InputBandType(ch, b);
      QWidget* box = rig.renderer.WidgetOf(editor.TxtEqQ[b]);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->isEnabled(), takesQ(type)) << "input " << ch << " band " << b << " type " << type;
      EXPECT_EQ(editor.TxtEqQ[b].Enabled(), takesQ(type));
    }
  }
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "eq_q_boxes_by_type.png"));

  // Band 1 of input A is a bell at its first code (Q 0.4): "0.05" comes to that code, nothing is sent and
  // the box shows 0.4 again.
  rig.emulated.device().ClearLog();
  testsupport::TypeInto(rig.renderer.WidgetOf(editor.TxtEqQ[0]), "0.05");
  EXPECT_EQ(rig.emulated.device().CountOf(0x0C), 0);
  EXPECT_EQ(editor.TxtEqQ[0].Text(), "0.4");
  auto* line = qobject_cast<QLineEdit*>(rig.renderer.WidgetOf(editor.TxtEqQ[0]));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "0.4");
  // "2" comes to another code: sent, and shown as that code's Q.
  testsupport::TypeInto(line, "2");
  EXPECT_EQ(rig.emulated.device().CountOf(0x0C), 1);
  EXPECT_EQ(line->text().toStdString(), editor.TxtEqQ[0].Text());
  EXPECT_EQ(ui::ParseNumber(editor.TxtEqQ[0].Text(), '.'), EqQValues[static_cast<std::size_t>(editor.UDEqQ[0].Value())]);
}

// Whether the line edit shows its whole text: the text's width against the room its style leaves inside
// the frame, less the line edit's own margin of 2 pixels a side.
bool ShowsWhole(QLineEdit& line) {
  QStyleOptionFrame opt;
  opt.initFrom(&line);
  opt.rect = line.rect();
  opt.lineWidth = line.hasFrame() ? line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &line) : 0;
  const QRect room = line.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &line);
  return line.fontMetrics().horizontalAdvance(line.text()) <= room.width() - 4;
}

// Five-digit frequencies show whole in the band sets of an input and of an output.
TEST(EqMarkerRealWindow, FiveDigitFrequenciesShowWhole) {
  EditorInRealWindow rig;
  ASSERT_TRUE(rig.connected);
  FrmDeviceEditor& editor = rig.editor;
  App& app = rig.t.app;
  qtview::MainFrameWindow* main = rig.renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  for (int page : {0, 4}) {
    editor.ImgNameTab[page].UserClick();
    const int first = page == 0 ? 0 : 13, count = page == 0 ? 13 : 4;
    for (int i = first; i < first + count; ++i) {
      editor.TxtEqFreq[i].SetText(i % 2 == 0 ? "20000" : "16000");
      ModEq(app).SendEqBand(i);
    }
    QApplication::processEvents();
    for (int i = first; i < first + count; ++i) {
      auto* line = qobject_cast<QLineEdit*>(rig.renderer.WidgetOf(editor.TxtEqFreq[i]));
      ASSERT_NE(line, nullptr) << i;
      EXPECT_EQ(line->text().toStdString(), i % 2 == 0 ? "20000" : "16000");
      EXPECT_TRUE(ShowsWhole(*line)) << "band set " << i;
    }
    ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                            page == 0 ? "eq_frequencies_input.png" : "eq_frequencies_output.png"));
  }
}

}  // namespace
