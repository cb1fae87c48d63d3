// The gate, compressor, limiter and delay panels in a real X window (run under xvfb): a gate knob dragged
// with the mouse, a compressor ratio and a delay typed through the keyboard, the limiter's box clicked,
// each reaching the emulated device; screenshots of the input and the output page are saved next to the
// test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "editor_in_window.h"
#include "link_app.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

constexpr int kDev = EditorInRealWindow::kDev;
constexpr int kBlock = 96;

using testsupport::TypeInto;

TEST(DynamicsRealWindow, PanelsEditTheDeviceLive) {
  EditorInRealWindow w;
  ASSERT_TRUE(w.connected);
  FrmDeviceEditor& editor = w.editor;
  testsupport::LinkTestApp& t = w.t;
  testsupport::EmulatedTcpDevice& emulated = w.emulated;
  qtview::Renderer& renderer = w.renderer;
  // Input A with its gate and compressor active, so the strips are enabled.
  ProgramBlock& pb = t.app.devices.ProgramBlocks[kDev];
  pb.GateBypass = 0;
  pb.CompBypass = 0;
  // A program block as a user leaves it: gate release 50 ms and attack 3 ms; compressor +4 dBu, 2:1,
  // knee 50 %, 1 s, 11 ms, +2 dB; output 2's limiter +6 dBu, 1.0 s, 7 ms.
  pb.GateThreshold[0] = 6;
  pb.GateRelease[0] = 2;
  pb.GateAttack[0] = 2;
  const std::uint8_t cmp[] = {100, 0, 50, 9, 6, 140};
  ByteField<4>* fields[] = {&pb.CompThreshold, &pb.CompRatio, &pb.CompKnee, &pb.CompRelease, &pb.CompAttack,
                            &pb.CompMakeUp};
  for (int k = 0; k < 6; ++k) (*fields[k])[0] = cmp[k];
  pb.LimiterThreshold[1] = 110;
  pb.LimiterRelease[1] = 9;
  pb.LimiterAttack[1] = 6;
  pb.OutputDelayLo[1] = 3;
  editor.ImgNameTab[1].UserClick();
  editor.ImgNameTab[0].UserClick();
  emulated.device().ClearLog();

  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  QApplication::processEvents();

  // Drag the gate threshold knob from -50 dBu 50 pixels (750 twips, a step every 336.7) down: -60 dBu.
  QWidget* knob = renderer.WidgetOf(editor.NGSl[0]);
  ASSERT_NE(knob, nullptr);
  ASSERT_TRUE(knob->isVisible());
  testsupport::DragVertically(knob, 50);
  EXPECT_EQ(emulated.device().Memory(0, kBlock + 48), 4);
  EXPECT_EQ(editor.NGText[0].Text(), "-60");
  EXPECT_EQ(emulated.device().CountOf(0x14), 10);

  // A ratio and a delay typed.
  TypeInto(renderer.WidgetOf(editor.CmpText[1]), "4");
  EXPECT_EQ(emulated.device().Memory(0, kBlock + 342), 2);
  EXPECT_EQ(editor.CmpText[1].Text(), "4:1");
  TypeInto(renderer.WidgetOf(editor.TextDly), "12.5");
  EXPECT_EQ(emulated.device().Memory(0, kBlock + 42), 48);
  EXPECT_EQ(editor.TextDly.Text(), "12.499");
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "dynamics_input_page.png"));

  // Output 2: the limiter's box clicked in the window.
  editor.ImgNameTab[5].UserClick();
  QApplication::processEvents();
  const bool before = editor.CheckLimByp.Value() == 1;
  QWidget* box = renderer.WidgetOf(editor.CheckLimByp);
  ASSERT_NE(box, nullptr);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(editor.CheckLimByp.Value() == 1, !before);
  EXPECT_EQ((emulated.device().Memory(0, kBlock + 413) >> 1) & 1, before ? 0 : 1);
  if (editor.CheckLimByp.Value() == 1) {  // leave the strips enabled for the picture
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QApplication::processEvents();
  }
  TypeInto(renderer.WidgetOf(editor.LimText[0]), "-3");
  EXPECT_EQ(emulated.device().Memory(0, kBlock + 415), 65);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "dynamics_output_page.png"));
}

}  // namespace
