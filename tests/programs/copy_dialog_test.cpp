// The copy dialogs, headless: the lists of networked devices with their scrolling, the source's model
// hiding channels, the three selection messages, the question for destinations of another model, the
// copy by channel, the editor rebuilt for a destination it shows, and the report of destinations the
// copy did not reach. The copy input/output dialog's lists, the channels of the device's model alone, and
// its copy within the editor's device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frm_copy.h"
#include "editor/frm_copy_out.h"
#include "controls/editor_controls.h"
#include "link/commands.h"
#include "programs_fixture.h"

namespace {

using progtest::ProgramsBench;

int CountOf(emu::Device& d, std::uint8_t cmd) {
  int n = 0;
  for (auto& f : d.FrameLog()) n += f.command == cmd;
  return n;
}

void ClearLogs(ProgramsBench& b) {
  for (std::size_t i = 0; i < b.emulated.size(); ++i) b.device(static_cast<int>(i)).ClearLog();
}

TEST(CopyDialog, ListsTheNetworkedDevicesAndScrollsFortyOfThem) {
  ProgramsBench b(0);
  App& app = b.app();
  for (int dev = 1; dev <= 45; ++dev) {
    DeviceListEntry& e = app.list.DeviceList[dev];
    e.Listed = dev <= 41 ? kTrue : kFalse;
    e.LinkKind = dev == 1 ? kLinkUsb : kLinkTcp;  // the USB device is never offered
    e.Address = dev == 1 ? "USB" : "10.0.0." + std::to_string(dev);
    app.list.DisplayNames[dev] = " Amp" + std::to_string(dev) + " ";
  }
  FrmCopy dialog(app);
  dialog.Form_Load();

  EXPECT_FALSE(dialog.Option1[1].Visible());
  EXPECT_FALSE(dialog.Check1[42].Visible());
  EXPECT_EQ(dialog.Check1[42].Top(), 11780);
  EXPECT_TRUE(dialog.Option1[2].Visible());
  EXPECT_EQ(dialog.Option1[2].Caption(), "10.0.0.2 Amp2");
  EXPECT_EQ(dialog.Option1[2].Top(), 0);
  EXPECT_EQ(dialog.Check1[41].Top(), 39 * 240);
  for (ui::ScrollBar* bar : {&dialog.VScrollList, &dialog.VScrollCheck}) EXPECT_EQ(bar->Max(), 8);
  EXPECT_EQ(dialog.FrameOptionFix.Width(), 3075);
  dialog.VScrollList.SetValue(3);
  EXPECT_EQ(dialog.FrameOptionMobile.Top(), -720);
  EXPECT_EQ(dialog.FrameCheckMobile.Top(), 0);
  dialog.VScrollCheck.SetValue(8);
  EXPECT_EQ(dialog.FrameCheckMobile.Top(), -1920);
  // The whole settings are chosen: the channel boxes wait disabled.
  EXPECT_TRUE(dialog.Option2[0].Value());
  EXPECT_EQ(dialog.Option2[0].ForeColor(), 0x80FF);
  EXPECT_FALSE(dialog.Check2[0].Enabled());
}

TEST(CopyDialog, SelectionMessagesKeepTheDialogOpen) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  FrmCopy dialog(app);
  dialog.Show(ui::ShowMode::Modeless);
  dialog.LabelButton_Click(0);
  dialog.Option1[b.dev(0)].SetValue(true);
  dialog.LabelButton_Click(0);
  dialog.Check1[b.dev(1)].SetValue(1);
  dialog.Option2[1].SetValue(true);
  dialog.LabelButton_Click(0);
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{"Please select a Source", "Please select a Destination",
                                                    "Please select channel(s)"}));
  EXPECT_TRUE(dialog.Visible());
  EXPECT_TRUE(b.device(1).FrameLog().empty() || CountOf(b.device(1), CmdWriteMemory) == 0);
}

// Boxes ticked for one source and then hidden by a source of a smaller model are not a choice: the
// copy asks for channels instead of copying nothing without a word.
TEST(CopyDialog, OnlyHiddenChannelBoxesTickedAskForChannels) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.list.DeviceList[b.dev(1)].ModelCode = 1;
  ClearLogs(b);
  FrmCopy dialog(app);
  dialog.Show(ui::ShowMode::Modeless);
  dialog.Option1[b.dev(0)].SetValue(true);  // model 0: every box shown
  dialog.Option2[1].SetValue(true);
  for (int ch : {2, 3, 6, 7}) dialog.Check2[ch].SetValue(1);
  dialog.Option1[b.dev(1)].SetValue(true);  // model 1: all four hidden, still ticked
  dialog.Check1[b.dev(0)].SetValue(1);
  dialog.LabelButton_Click(0);

  EXPECT_EQ(b.Messages(), std::vector<std::string>{"Please select channel(s)"});
  EXPECT_TRUE(dialog.Visible());
  EXPECT_TRUE(b.device(0).FrameLog().empty());
  for (int ch : {2, 3, 6, 7}) EXPECT_EQ(dialog.Check2[ch].Value(), 1) << ch;  // the ticks are kept

  // One shown box besides them is enough, and only it is copied.
  dialog.Check2[1].SetValue(1);
  dialog.LabelButton_Click(0);
  EXPECT_EQ(b.Messages().size(), 1u);
  EXPECT_FALSE(dialog.Visible());
  EXPECT_FALSE(b.device(0).FrameLog().empty());
}

TEST(CopyDialog, SourceModelHidesChannelsAndIsNeverItsOwnDestination) {
  ProgramsBench b(0);
  App& app = b.app();
  for (int dev = 1; dev <= 3; ++dev) {
    app.list.DeviceList[dev].Listed = kTrue;
    app.list.DeviceList[dev].LinkKind = kLinkTcp;
  }
  app.list.DeviceList[1].ModelCode = 1;
  app.list.DeviceList[2].ModelCode = 2;
  FrmCopy dialog(app);
  dialog.Form_Load();
  dialog.Check1[1].SetValue(1);
  dialog.Option1[1].SetValue(true);
  EXPECT_EQ(dialog.Check1[1].Value(), 0);
  EXPECT_FALSE(dialog.Check1[1].Enabled());
  EXPECT_EQ(dialog.Option1[1].ForeColor(), 0x80FF);
  auto shown = [&] {
    std::vector<int> out;
    for (int ch = 0; ch < 8; ++ch)
      if (dialog.Check2[ch].Visible()) out.push_back(ch);
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 4, 5}));
  dialog.Option1[2].SetValue(true);
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 4, 5, 6}));
  EXPECT_TRUE(dialog.Check1[1].Enabled());
  EXPECT_EQ(dialog.Check1[1].Value(), 0);
  EXPECT_EQ(dialog.Option1[1].ForeColor(), 0xC0C0C0);
  dialog.Option1[3].SetValue(true);
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(CopyDialog, WholeSettingsAskAboutAnotherModelAndCopyTheRest) {
  ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.list.DeviceList[b.dev(2)].ModelCode = 1;
  app.list.DeviceList[b.dev(1)].EditorOpen = kTrue;
  SetFieldText(app.devices.ProgramBlocks[b.dev(0)].ProgramName, "Copied          ");
  std::vector<int> rebuilt;
  app.views.EditorInitGUI = [&] { rebuilt.push_back(app.shell.EditorDevice); };
  int groupLabels = 0;
  app.views.RefreshGroupProgramLabels = [&] { ++groupLabels; };
  ClearLogs(b);

  for (const ui::MsgResult answer : {ui::MsgResult::No, ui::MsgResult::Yes}) {
    FrmCopy dialog(app);
    dialog.Show(ui::ShowMode::Modeless);
    dialog.Option1[b.dev(0)].SetValue(true);
    dialog.Check1[b.dev(1)].SetValue(1);
    dialog.Check1[b.dev(2)].SetValue(1);
    b.t.services.messages.QueueAnswer(answer);
    dialog.LabelButton_Click(0);
    EXPECT_EQ(dialog.Check1[b.dev(2)].Value(), 0);
    EXPECT_EQ(dialog.Visible(), answer == ui::MsgResult::No);
    if (answer == ui::MsgResult::No) {
      EXPECT_TRUE(b.device(1).FrameLog().empty());
    }
  }
  EXPECT_EQ(b.Messages().size(), 2u);
  EXPECT_EQ(b.Messages()[0],
            "The system can not do a copy from 127.0.0.2 Talvex to the following device(s):\n"
            "127.0.0.4 Talvex\n\ndo you want to continue?");
  EXPECT_EQ(CountOf(b.device(1), CmdApplyImage), 1);
  EXPECT_TRUE(b.device(2).FrameLog().empty());
  EXPECT_EQ(b.device(1).MemoryRange(0, 728, 7), std::vector<std::uint8_t>({'C', 'o', 'p', 'i', 'e', 'd', ' '}));
  EXPECT_EQ(app.devices.CurvesComputed[b.dev(1)], kFalse);
  EXPECT_EQ(rebuilt, std::vector<int>{b.dev(1)});
  EXPECT_EQ(app.listFlags.EditorNeedsReload, kFalse);
  EXPECT_EQ(groupLabels, 1);
}

TEST(CopyDialog, ChannelsCopyOnlyTheShownTickedBoxesAndReportMissedDevices) {
  ProgramsBench b(4);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.list.DeviceList[b.dev(1)].ModelCode = 1;
  app.devices.ProgramBlocks[b.dev(1)].InputGain[0] = 150;
  ClearLogs(b);
  b.device(3).InjectFault({emu::Fault::Silent, CmdSetChannelGain});

  FrmCopy dialog(app);
  dialog.Show(ui::ShowMode::Modeless);
  dialog.Option1[b.dev(0)].SetValue(true);  // model 0: every box shown
  dialog.Option2[1].SetValue(true);
  dialog.Check2[0].SetValue(1);
  dialog.Check2[7].SetValue(1);
  dialog.Option1[b.dev(1)].SetValue(true);  // model 1: Output 4 hidden, still ticked
  for (int i : {0, 2, 3}) dialog.Check1[b.dev(i)].SetValue(1);
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    dialog.LabelButton_Click(0);
  }

  EXPECT_FALSE(dialog.Visible());
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    // Input A only, after the read of the quiet bytes; the device, muted, holds its own bytes already, so no
    // final command follows.
    EXPECT_EQ(b.device(i).FrameLog().size(), 1u + 21u);
    EXPECT_EQ(b.device(i).Memory(0, 96 + 30), 150);
  }
  EXPECT_EQ(b.device(3).FrameLog().size(), 1u + 4u);
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{
                              " The system closed the communication with the device 127.0.0.5\n\n"
                              "The copy stopped part-way: the device 127.0.0.5 is off-line and muted, and may hold "
                              "part of the change.\n\n"
                              "The PC keeps its settings of the device from before the copy. To go on, connect the "
                              "device with \"Load current settings to Device\" to give it those settings again, or "
                              "with \"Read current settings from Device\" to take what it holds, then repeat the "
                              "copy.",
                              "The copy did not reach the following device(s):\n127.0.0.5 Talvex"}));
}

// The lists offer the side's channels that the model of the editor's device has, as its editor shows them
// (on model 2 inputs A and B and outputs 1 to 3, never an output 4 that no page shows), under the names of
// the editor's labels.
TEST(CopyOutDialog, ListsTheSideByTheEditorsNamesAndCopiesWithinTheDevice) {
  ProgramsBench b(1);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  EditorControls editor(app.svc);
  app.views.Editor = &editor;
  const char* names[] = {"Kick", "Snare", "Vox", "Keys", "Sub", "Low", "Mid", "High"};
  for (int ch = 0; ch < 8; ++ch) editor.Label300[ch].SetCaption(names[ch]);
  b.device().ClearLog();

  const struct { int model, inputs, outputs; } models[] = {{1, 2, 2}, {2, 2, 3}, {3, 4, 4}, {4, 4, 4}, {0, 4, 4}};
  for (const auto& m : models) {
    app.devices.DeviceSettings[b.dev()].ModelCode = static_cast<std::int16_t>(m.model);
    for (int target : {0, 1}) {
      SCOPED_TRACE("model " + std::to_string(m.model) + (target == 0 ? ", inputs" : ", outputs"));
      app.shell.DialogTarget = static_cast<std::int16_t>(target);
      FrmCopyOut dialog(app);
      dialog.Show(ui::ShowMode::Modeless);
      EXPECT_EQ(dialog.Caption(), target == 0 ? "Copy Input" : "Copy Output");
      EXPECT_EQ(dialog.Label1[0].Caption(), target == 0 ? "Input Source" : "Output Source");
      EXPECT_EQ(dialog.Label1[1].Caption(), target == 0 ? "Input Destination" : "Output Destination");
      std::vector<std::string> expected;
      for (int k = 0; k < (target == 0 ? m.inputs : m.outputs); ++k) expected.push_back(names[4 * target + k]);
      for (int list : {0, 1}) {
        std::vector<std::string> offered;
        for (int k = 0; k < dialog.Combo1[list].ListCount(); ++k) offered.push_back(dialog.Combo1[list].List(k));
        EXPECT_EQ(offered, expected) << (list == 0 ? "source" : "destination");
      }
      EXPECT_EQ(dialog.Combo1[0].ListIndex(), 0);
      EXPECT_EQ(dialog.Combo1[1].ListIndex(), 1);
      dialog.LblShowCursor_Click(1);
      EXPECT_FALSE(dialog.Visible());
    }
  }
  EXPECT_TRUE(b.device().FrameLog().empty());

  // A renamed channel shows under its new name; Confirm copies output 1 onto output 3.
  editor.Label300[4].SetCaption("Bass");
  app.devices.ProgramBlocks[b.dev()].OutputGain[0] = 77;
  FrmCopyOut dialog(app);
  dialog.Show(ui::ShowMode::Modeless);
  EXPECT_EQ(dialog.Combo1[0].List(0), "Bass");
  dialog.Combo1[1].SetListIndex(2);
  dialog.LblShowCursor_Click(0);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].OutputGain[2], 77);
  EXPECT_EQ(b.device().Memory(0, 96 + 396 + 2), 77);
  EXPECT_EQ(CountOf(b.device(), CmdApplyFir), 1);
  app.views.Editor = nullptr;
}

}  // namespace
