// The editor's source, noise-generator, channel-mode and speaker-drive panels in a real X window (run
// under xvfb): for each bridging model, a user chooses sources and priorities, switches the noise
// generator, bridges Ch1-2 by clicking its mode caption and answering the mode dialog, and picks a speaker drive on an emulated device; the
// device's memory is checked and the routing and level pages are shot next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor/frm_device_editor.h"
#include "link_app.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

void Shoot(const std::string& name) { ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, name + ".png")); }

class PanelsRealWindow : public ::testing::TestWithParam<int> {};

TEST_P(PanelsRealWindow, UserSetsSourcesNoiseBridgeAndSpeakerDrive) {
  const int model = GetParam();
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  testsupport::LinkTestApp t;
  t.app.svc.forms = &renderer;
  testsupport::EmulatedTcpDevice device(emu::Identity{5, static_cast<std::uint8_t>(model)});
  constexpr int kDev = 1;
  ASSERT_TRUE(t.AddTcpDevice(kDev, device));
  t.app.link.DeviceIds[kDev] = 5;
  t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(model);
  t.app.list.DisplayNames[kDev] = "Stage " + std::to_string(model);
  t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
  t.app.devices.DeviceHeaders[kDev].SourcePriority.raw.fill(15);
  t.app.shell.EditorDevice = kDev;

  ui::Form frame("MDIFrmMain", t.app.svc);
  frame.SetMdiContainer(true);
  frame.SetCaption("VEK Talvex");
  frame.Move(0, 0, 1100 * 15, 760 * 15);
  FrmDeviceEditor editor(t.app);
  renderer.Attach(frame);
  renderer.Attach(editor);
  frame.Show();
  editor.Show();
  t.app.list.DeviceList[kDev].EditorOpen = kTrue;
  qtview::MainFrameWindow* main = renderer.MainFrame();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  emu::Device& dev = device.device();

  // Sources: input C to Digital, its second priority "Network", auto switch on.
  editor.ComboInSource[2].UserChoose(1);
  editor.ComboSourcePriority2[2].UserChoose(1);
  editor.CheckSrcPriority.UserClick();
  EXPECT_EQ(dev.Memory(0, 96 + 2), 1);
  EXPECT_EQ(dev.Memory(0, 64 + 3 * 2 + 1), 2 + 4 * 3);
  EXPECT_EQ(dev.Memory(0, 63), 1);
  // Noise generator: pink at -12 dBu, on.
  editor.OptionNoiseGenType[1].UserClick();
  editor.TextNoiseLev.UserFocus();
  editor.TextNoiseLev.SetText("");
  editor.TextNoiseLev.UserType("-12");
  editor.TextNoiseLev.UserKeyPress(13);
  editor.CheckNoiseGenEnable.UserClick();
  EXPECT_EQ(dev.MemoryRange(0, 50, 3), (std::vector<std::uint8_t>{1, 1, 28}));
  EXPECT_FALSE(editor.FrameSourcePriority.Enabled());
  Shoot("editor_panels_model" + std::to_string(model) + "_sources_noise");
  editor.CheckNoiseGenEnable.UserClick();

  // Bridge Ch1-2: a click on the pair's "Normal" caption opens the mode dialog (run modally by the
  // renderer), where the user picks "Bridge" and OK and answers Yes; then the widest drive on output 1.
  QWidget* caption = renderer.WidgetOf(editor.LabelBtnChMode[0]);
  ASSERT_NE(caption, nullptr);
  bool answered = false;
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    QRadioButton* bridge = nullptr;
    for (QRadioButton* r : modal->findChildren<QRadioButton*>())
      if (r->text() == "Bridge") bridge = r;
    QLabel* ok = nullptr;
    for (QLabel* l : modal->findChildren<QLabel*>())
      if (l->text() == "OK") ok = l;
    if (bridge == nullptr || ok == nullptr) return;
    watch.stop();
    QTest::mouseClick(bridge, Qt::LeftButton, {}, QPoint(8, bridge->height() / 2));
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    answered = true;
  });
  watch.start();
  t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
  EXPECT_TRUE(answered);
  EXPECT_EQ(t.app.admin.BridgePairToEdit, 0);
  EXPECT_EQ(dev.Memory(0, 44), 1);
  EXPECT_EQ(editor.LabelBtnChMode[0].Caption(), "Bridge");
  EXPECT_TRUE(editor.FrameOutputLock[0].Visible());
  const int last = editor.ComboVoltage[0].ListCount() - 1;
  editor.ComboVoltage[0].UserChoose(last);
  EXPECT_EQ(dev.Memory(0, 59) & 3, last);
  Shoot("editor_panels_model" + std::to_string(model) + "_bridged");
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  Shoot("editor_panels_model" + std::to_string(model) + "_level");
  editor.UserClose();
  renderer.Detach(editor);
  renderer.Detach(frame);
}

INSTANTIATE_TEST_SUITE_P(Models, PanelsRealWindow, ::testing::Values(3, 4));

}  // namespace
