// The group editor's EQ in a real X window (run under xvfb), drawn by the Qt renderer inside the main
// frame, over a group of three emulated members on loopback TCP with input A stereo-linked to input B: the
// group synchronised, the editor opened on a shaped EQ, a band marker dragged with the mouse through the
// window system; every member's memory follows the drag, on input A and on its partner. Screenshots of the
// magnitude and the phase view are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>

#include "curves/mod_graph.h"
#include "group_engine/group_senders.h"
#include "group_members.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "link/strict_failures.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"
#include "shipped_grid.h"

namespace {

using grouptest::GroupMembers;

struct Band {
  int type, hz, q, gainCode;  // gain code: 30 is 0 dB, one step half a dB
};

void PutBand(GroupParams& p, int c, int k, Band b) {
  p.Band(GroupParams::kInputBandType, c, k) = static_cast<std::uint8_t>(b.type);
  p.Band(GroupParams::kInputBandFreqHi, c, k) = static_cast<std::uint8_t>(b.hz >> 8);
  p.Band(GroupParams::kInputBandFreqLo, c, k) = static_cast<std::uint8_t>(b.hz & 0xFF);
  p.Band(GroupParams::kInputBandQ, c, k) = static_cast<std::uint8_t>(b.q);
  p.Band(GroupParams::kInputBandGain, c, k) = static_cast<std::uint8_t>(b.gainCode);
  p.Band(GroupParams::kInputBandBypass, c, k) = 0;
}

int Hz(GroupParams& p, int c, int k) {
  return p.Band(GroupParams::kInputBandFreqHi, c, k) * 256 + p.Band(GroupParams::kInputBandFreqLo, c, k);
}

// The main frame shown by the Qt renderer, with the shipped frequency grid read, and the group editor's
// window made on the renderer when it opens.
struct GroupEditorDesk {
  explicit GroupEditorDesk(App& a) : app(a) {
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1120 * 15, 760 * 15);
    renderer.Attach(frame);
    frame.Show();
  }
  App& app;
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  bool ready = Prepare();  // before the forms: they copy the services
  ui::Form frame{"MDIFrmMain", app.svc};
  GroupEditorWindow holder{app, [this](ui::Form& form) { renderer.Attach(form); }};

 private:
  bool Prepare() {
    app.svc.forms = &renderer;
    testsupport::LoadShippedGrid(app);
    return true;
  }
};

TEST(GroupEditorEqRealWindow, AMarkerDraggedWithTheMouseIsFollowedByEveryMember) {
  GroupMembers g({{3, 0}, {8, 1}, {12, 2}});
  ASSERT_TRUE(g.ok);
  App& app = g.app();
  GroupEditorDesk desk(app);
  qtview::Renderer& renderer = desk.renderer;
  ui::Form& frame = desk.frame;
  GroupEditorWindow& holder = desk.holder;

  // Input A shaped (a bell of +6 dB at 1 kHz, a low shelf, a dip at 5 kHz) and stereo-linked to input B,
  // the group synchronised to every member.
  GroupParams& p = g.params();
  p.Channel(GroupParams::kInputEqBypass, 0) = 0;
  p.Channel(GroupParams::kInputEqBypass, 1) = 0;
  PutBand(p, 0, 0, {0, 1000, 30, 42});
  PutBand(p, 0, 1, {5, 100, 10, 38});
  PutBand(p, 0, 2, {0, 5000, 20, 22});
  p.StereoLink(0) = 1;
  {
    StrictFailureReport report(app);
    ModGroupSenders senders(app);
    for (int dev : {3, 8, 12}) senders.SyncGroupToDevice(0, dev);
  }
  for (int i = 0; i < 3; ++i) ASSERT_EQ(g.DeviceProgramBlock(i), g.PcProgramBlock(i)) << g.dev(i);

  OpenGroupEditor(app, 0);
  ASSERT_NE(holder.Window(), nullptr);
  FrmEditGroup& w = *holder.Window();
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();
  EXPECT_EQ(app.groupEditor.GroupEditorChannel, 0);
  EXPECT_EQ(w.TxtEqFreq[0].Text(), "1000");
  EXPECT_EQ(w.TxtEqGain[0].Text(), "6");

  // The markers shown (the switch when the editor opened with them hidden).
  if (!w.Label5[0].Visible()) {
    QWidget* toggle = renderer.WidgetOf(w.LblShowCursor);
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QApplication::processEvents();
  }
  QWidget* marker = renderer.WidgetOf(w.Label5[0]);
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->isVisible());
  testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_eq_before_drag.png");

  // The 1 kHz bell dragged 80 pixels right and 30 up, held there for the readout, then released.
  g.ClearLogs();
  const QPoint end = testsupport::PressAndMove(marker, QPoint(80, -30), 16);
  EXPECT_TRUE(w.LblFreqGain.Visible());
  const std::string readout = w.LblFreqGain.Caption();
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_eq_dragging.png"));
  testsupport::ReleaseAt(marker, end);
  EXPECT_FALSE(w.LblFreqGain.Visible());

  const int hz = Hz(p, 0, 0);
  const int gain = p.Band(GroupParams::kInputBandGain, 0, 0);
  EXPECT_GT(hz, 1500);
  EXPECT_GT(gain, 42);
  EXPECT_EQ(w.TxtEqFreq[0].Text(), std::to_string(hz));
  EXPECT_EQ(readout.rfind("Freq=" + std::to_string(hz) + "Hz", 0), 0u) << readout;
  // The partner holds the same band in the group's set.
  EXPECT_EQ(Hz(p, 1, 0), hz);
  EXPECT_EQ(p.Band(GroupParams::kInputBandGain, 1, 0), gain);
  // Every member received the band at the moves of the drag: the PC's record of it holds the group's band
  // on input A and on input B, and the device's memory is that record byte for byte.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(g.dev(i));
    int bandFrames = 0;
    for (const auto& f : g.device(i).FrameLog()) bandFrames += f.bytes[3] == 0x0C ? 1 : 0;
    EXPECT_GE(bandFrames, 2);
    for (int c : {0, 1}) {
      EXPECT_EQ(g.block(i).InputBandFreqHi(c, 0) * 256 + g.block(i).InputBandFreqLo(c, 0), hz) << c;
      EXPECT_EQ(g.block(i).InputBandGain(c, 0), gain) << c;
    }
    EXPECT_EQ(g.DeviceProgramBlock(i), g.PcProgramBlock(i));
  }
  EXPECT_TRUE(g.Messages().empty());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_eq_magnitude.png"));

  QWidget* phase = renderer.WidgetOf(w.OptionGraph[1]);
  ASSERT_NE(phase, nullptr);
  QTest::mouseClick(phase, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(app.groupEditor.GroupGraphViewMode, 1);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_eq_phase.png"));

  w.UserClose();
  renderer.Detach(frame);
}

// Input A's EQ bypassed: its band boxes show disabled, and "-4.5" typed after a click on band 1's gain box
// reaches no box, not the delay box typed into just before, and no member receives anything.
TEST(GroupEditorEqRealWindow, TypingAfterAClickOnABypassedBandReachesNoBoxAndNoMember) {
  GroupMembers g({{3, 0}, {8, 1}});
  ASSERT_TRUE(g.ok);
  App& app = g.app();
  GroupEditorDesk desk(app);
  qtview::Renderer& renderer = desk.renderer;
  ui::Form& frame = desk.frame;
  GroupEditorWindow& holder = desk.holder;
  GroupParams& p = g.params();
  p.Channel(GroupParams::kInputEqBypass, 0) = 1;
  {
    StrictFailureReport report(app);
    ModGroupSenders senders(app);
    for (int dev : {3, 8}) senders.SyncGroupToDevice(0, dev);
  }
  OpenGroupEditor(app, 0);
  ASSERT_NE(holder.Window(), nullptr);
  FrmEditGroup& w = *holder.Window();
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  ASSERT_EQ(app.groupEditor.GroupEditorChannel, 0);
  EXPECT_FALSE(w.FrameEq[0].Enabled());

  // The delay typed first reaches every member.
  testsupport::TypeInto(renderer.WidgetOf(w.TextDly), "25.5");
  EXPECT_EQ(w.TextDly.Text(), "25.499");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(g.device(i).Memory(0, kProgramBlockAddress + 38), 25) << g.dev(i);

  QWidget* band = renderer.WidgetOf(w.TxtEqGain[0]);
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->isVisible());
  EXPECT_FALSE(band->isEnabled());
  EXPECT_TRUE(w.TxtEqGain[0].Enabled());
  const std::string gain = w.TxtEqGain[0].Text(), freq = w.TxtEqFreq[0].Text();
  const std::vector<std::uint8_t> memory[] = {g.device(0).MemoryRange(0, 0, kImageSize),
                                              g.device(1).MemoryRange(0, 0, kImageSize)};
  const GroupParams before = p;
  g.ClearLogs();
  QTest::mouseClick(band, Qt::LeftButton);
  QApplication::processEvents();
  testsupport::TypeAtTheFocus("-4.5");
  EXPECT_EQ(w.TextDly.Text(), "25.499");
  EXPECT_EQ(w.TxtEqGain[0].Text(), gain);
  EXPECT_EQ(w.TxtEqFreq[0].Text(), freq);
  EXPECT_TRUE(p == before);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(g.dev(i));
    EXPECT_TRUE(g.device(i).FrameLog().empty());
    EXPECT_EQ(g.device(i).MemoryRange(0, 0, kImageSize), memory[i]);
  }
  EXPECT_TRUE(g.Messages().empty());
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_bypassed_eq.png"));
  QWidget* eq = renderer.WidgetOf(w.FrameEq[0]);
  ASSERT_NE(eq, nullptr);
  EXPECT_TRUE(eq->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/group_editor_bypassed_eq_frame.png")));

  // Inverted, in the phase view: the flat channel's phase is drawn along the graph's lower edge.
  for (ui::Control* c : {static_cast<ui::Control*>(&w.OptionGraph[1]), static_cast<ui::Control*>(&w.Check2)}) {
    QWidget* clicked = renderer.WidgetOf(*c);
    ASSERT_NE(clicked, nullptr);
    QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(8, clicked->height() / 2));
    QApplication::processEvents();
  }
  ASSERT_EQ(app.groupEditor.GroupGraphViewMode, 1);
  ASSERT_EQ(p.Channel(GroupParams::kInputPolarity, 0), 1);
  QWidget* graph = renderer.WidgetOf(w.Picture1[0]);
  ASSERT_NE(graph, nullptr);
  const QImage image = graph->grab().toImage();
  const int curve = kChannelCurveColors[0];
  int onTheEdge = 0;
  for (int x = 0; x < image.width(); ++x)
    onTheEdge += image.pixel(x, image.height() - 2) == qRgb(curve & 0xFF, (curve >> 8) & 0xFF, curve >> 16) ? 1 : 0;
  EXPECT_GE(onTheEdge, image.width() - 4);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "group_editor_inverted_phase.png"));

  w.UserClose();
  renderer.Detach(frame);
}

}  // namespace
