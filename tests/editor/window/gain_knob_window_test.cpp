// The device editor in a real X window (run under xvfb): the level page drawn by the Qt renderer inside
// the main frame, a gain knob dragged with the mouse through the window system, and the emulated device's
// gain following; a screenshot is saved next to the test.

#include "editor_window_rig.h"
#include "engine/engine_level.h"

namespace {

constexpr int kDev = 1;
constexpr int kOutput2Gain = 96 + 397;

TEST(GainKnobRealWindow, DraggingOutput2sKnobChangesTheDevicesGain) {
  editorwindow::Rig rig(kDev);
  ASSERT_TRUE(rig.connected);
  FrmDeviceEditor& editor = rig.editor;
  App& app = rig.t.app;
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  // A program block at 0 dB (volume 5), as the editor's load leaves it.
  for (int i = 0; i <= 10; ++i) {
    editor.Slider1[i].SetValue(i == 9 ? 50 : 120);
    ModLevel(app).SendGain(i);
  }
  rig.device().ClearLog();

  ASSERT_TRUE(rig.Exposed());
  QWidget* knob = rig.renderer.WidgetOf(editor.GainSl[5]);
  ASSERT_NE(knob, nullptr);
  ASSERT_TRUE(knob->isVisible());
  EXPECT_EQ(rig.device().Memory(0, kOutput2Gain), 120);

  // Press in the middle of the knob and drag it 60 pixels (900 twips) up in small moves.
  const QPoint end = editorwindow::PressAndDrag(knob, QPoint(0, -60), 12);
  QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, knob->mapFromGlobal(end));
  QApplication::processEvents();
  EXPECT_EQ(app.editor.DragActive, kFalse);

  // 900 twips at 13.25 twips a step is 67.9 steps; the knob's widget stands on whole pixels, which moves
  // the grabbed point by up to half a pixel: 67 to 69 steps up. The device holds what the box shows.
  const int code = rig.device().Memory(0, kOutput2Gain);
  EXPECT_GE(code, 187);
  EXPECT_LE(code, 189);
  EXPECT_EQ(app.devices.ProgramBlocks[kDev].OutputGain[1], code);
  EXPECT_EQ(editor.GainText[5].Text(), TenthsText(code - 120, false));
  EXPECT_GE(rig.device().CountOf(0x07), 12);
  EXPECT_EQ(editor.GainSl[5].Picture(), editor.Image12[1].Picture());  // lit while its slider has the focus

  editorwindow::SaveScreenshot("gain_knob_window.png");
}

}  // namespace

int main(int argc, char** argv) { return editorwindow::RunWindowTests(argc, argv); }
