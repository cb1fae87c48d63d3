// A preset load that fails part-way, in a real X window (run under xvfb): the editor open on a playing
// device from the device list, a preset saved with output 2 muted and input A at another gain, the PC's
// copy back to output 2 playing, then the load from the toolbar with the device closing its connection
// part-way through the taps. The editor shows the PC's records, which the failure left as they were, and
// the device off-line; the device is muted, and the user was told once. A screenshot of the editor is saved next to
// the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "editor_desk.h"
#include "editor_records_check.h"
#include "link/device_memory.h"
#include "qtview/dialogs.h"
#include "screen_grab.h"

namespace {

constexpr int kDev = 1;

TEST(PresetLoadWindow, AFailedLoadLeavesTheEditorShowingThePcsRecords) {
  testsupport::EditorDesk desk(0, "Preset", kDev);
  ASSERT_TRUE(desk.added);
  App& app = desk.t.app;
  emu::Device& device = desk.device.device();
  FrmDeviceEditor& editor = desk.editor;
  // The device playing, and the PC's records read from it.
  device.SetMemory(0, 48, {0, 0, 0});
  DeviceMemory memory(app);
  ASSERT_TRUE(memory.ReadHeaderAndProgramNames(kDev));
  ASSERT_TRUE(memory.ReadProgramBlock(kDev));
  app.list.DeviceList[kDev].Standby = 0;
  desk.list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(editor.Loaded());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  editor.ImgNameTab[kEditorPageLevel].UserClick();

  ProgramBlock& pb = app.devices.ProgramBlocks[kDev];
  const std::uint8_t gain = pb.InputGain[0];
  pb.OutputMutes = 0x02;
  pb.InputGain[0] = static_cast<std::uint8_t>(gain - 40);
  const std::string path = desk.t.base.File("Preset/muted.q41");
  desk.t.services.files.QueueResult(path);
  editor.ImageBtn[1].UserClick();  // save
  pb.OutputMutes = 0;
  pb.InputGain[0] = gain;

  device.InjectFault({emu::Fault::Close, -1, -1, 0, 5, 60});
  desk.t.services.files.QueueResult(path);
  editor.ImageBtn[0].UserClick();  // load
  // The editor's poll runs on: its status tick shows the device off-line.
  desk.t.services.clock.Advance(3000);
  QApplication::processEvents();
  EXPECT_TRUE(editor.FrameConnected[1].Enabled()) << "Off-line shown";

  EXPECT_EQ(desk.t.services.messages.Count(), 1);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kFalse);
  EXPECT_EQ(device.Memory(0, 48), 1) << "left muted";
  EXPECT_EQ(pb.OutputMutes, 0);
  EXPECT_EQ(pb.InputGain[0], gain);
  testsupport::ExpectEditorShowsRecords(app);
  EXPECT_EQ(editor.ImgMuteG[5].Picture(), editor.ImgMuteOFF.Picture());
  EXPECT_EQ(editor.Caption().find("file loaded"), std::string::npos);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR, "preset_failed.png"));

  // The one message as the user sees it: it names the device and says what the load left.
  const ui::MessageRecord told = desk.t.services.messages.Transcript()[0];
  EXPECT_EQ(told.text.rfind(" The system closed the communication with the device " + app.list.DeviceList[kDev].Address +
                                "\n\nThe preset load stopped part-way: the device " + app.list.DeviceList[kDev].Address +
                                " is off-line and muted, and may hold part of the change.",
                            0),
            0u)
      << told.text;
  qtview::QtMessageBoxService qtMessages;
  QTimer::singleShot(300, [] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    box->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/preset_failed_message.png"), "PNG");
    std::printf("screenshot: %s\n", TALVEX_SCREENSHOT_DIR "/preset_failed_message.png");
    box->close();
  });
  qtMessages.Show(told.text, told.title, told.buttons, told.icon);
}

}  // namespace
