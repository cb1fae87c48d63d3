// The copy dialogs, headless: the lists of networked devices with their scrolling, the source's model
// hiding channels, the three selection messages, the question for destinations of another model, the
// copy by channel, and the one message of what the copy did not do: the destinations it did not reach and
// the ticked channels a destination did not take. The copy input/output dialog's lists, the channels of the
// device's model alone, and its copy within the editor's device; a bridged pair's second output offered by
// neither dialog. Last, the channel copy as one quiet operation per destination, failing at every frame,
// and both kinds of copy to the device the editor shows with a FIR edit pending there, which the editor
// shows once, failed or good.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/frm_copy.h"
#include "editor/frm_copy_out.h"
#include "editor/frm_device_editor.h"
#include "controls/editor_controls.h"
#include "failure_points.h"
#include "fir_edit_pending.h"
#include "link/commands.h"
#include "pc_records.h"
#include "programs/device_load.h"
#include "programs_fixture.h"
#include "quiet_change_check.h"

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

// The app's editor, for as long as it lives, with channel name labels carrying `names` (channels 0..7).
struct NamedEditor {
  NamedEditor(App& app, const char* const (&names)[8]) : app_(app), editor(app.svc) {
    app.views.Editor = &editor;
    for (int ch = 0; ch < 8; ++ch) editor.Label300[ch].SetCaption(names[ch]);
  }
  ~NamedEditor() { app_.views.Editor = nullptr; }
  NamedEditor(const NamedEditor&) = delete;
  NamedEditor& operator=(const NamedEditor&) = delete;
  App& app_;
  EditorControls editor;
};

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
  // The copy's own operation has shown the records: the editor is not set up again.
  EXPECT_TRUE(rebuilt.empty());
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
  // One message, naming the destination that failed once, and what the copy left there.
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{
                              " The system closed the communication with the device 127.0.0.5\n\n"
                              "The copy stopped part-way: the device 127.0.0.5 is off-line and muted, and may hold "
                              "part of the change.\n\n"
                              "The PC keeps its settings of the device from before the copy. To go on, connect the "
                              "device with \"Load current settings to Device\" to give it those settings again, or "
                              "with \"Read current settings from Device\" to take what it holds, then repeat the "
                              "copy."}));
}

// Whatever the copy did not reach, the user is told once: the destinations that failed on the way in the
// sender's words, and after them, in the same message, those off-line from the start (never a destination
// named twice). Off-line destinations alone get the dialog's own message.
TEST(CopyDialog, EveryDestinationTheCopyMissedIsToldInOneMessage) {
  struct Case {
    const char* what;
    bool channels, failed, offline;
  };
  const Case cases[] = {{"whole, failed", false, true, false},  {"whole, off-line", false, false, true},
                        {"whole, both", false, true, true},     {"channels, failed", true, true, false},
                        {"channels, off-line", true, false, true}, {"channels, both", true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramsBench b(4);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    // Destinations: device 1 answers, device 2 falls silent at its first write, device 3 is off-line.
    if (c.failed) b.device(2).InjectFault({emu::Fault::Silent, CmdWriteMemory});
    if (c.offline) app.list.DeviceList[b.dev(3)].Connected = kFalse;
    FrmCopy dialog(app);
    dialog.Show(ui::ShowMode::Modeless);
    dialog.Option1[b.dev(0)].SetValue(true);
    dialog.Option2[c.channels ? 1 : 0].SetValue(true);
    dialog.Check2[4].SetValue(1);
    for (int i : {1, 2, 3}) dialog.Check1[b.dev(i)].SetValue(1);
    {
      testsupport::SilentDeviceWaits silentWaits(app);
      dialog.LabelButton_Click(0);
    }
    const auto& told = b.t.services.messages.Transcript();
    ASSERT_EQ(told.size(), 1u);
    const std::string& text = told[0].text;
    const std::string missed =
        "The copy did not reach the following device(s):\n127.0.0.5 Talvex\n\nIt was off-line: the PC's records "
        "of it took the copy. Connecting it with \"Load current settings to Device\" gives it the copy.";
    EXPECT_EQ(text.find("127.0.0.4") != std::string::npos, c.failed) << text;
    EXPECT_EQ(text.find("127.0.0.3"), std::string::npos) << text;
    if (c.offline) {
      ASSERT_GE(text.size(), missed.size());
      EXPECT_EQ(text.substr(text.size() - missed.size()), missed) << "after the failures";
    } else {
      EXPECT_EQ(text.find("The copy did not reach"), std::string::npos) << text;
    }
    if (!c.failed) {
      EXPECT_EQ(text, missed);
      EXPECT_EQ(told[0].title, "Copy");
    }
    EXPECT_EQ(app.list.DeviceList[b.dev(1)].Connected, kTrue);
    EXPECT_EQ(app.list.DeviceList[b.dev(2)].Connected, c.failed ? kFalse : kTrue);
  }
}

// "Current Channels" with input C and output 4 ticked, from a source that has both: a destination of model
// 1 takes neither and gets no frame, one of model 3 bridging outputs 3 and 4 takes input C alone, one of
// the source's model takes both. The dialog's one message names the first two with the channels they did
// not take, alone or after the failure of another destination; a destination off-line from the start is
// named as not reached, its records holding the copy for its next load.
TEST(CopyDialog, DestinationsThatTakeNoneOrSomeOfTheTickedChannelsAreNamed) {
  const std::string leftOut =
      "The following device(s) do not take every chosen channel (a channel their model lacks, or the second "
      "output of a pair they bridge), and the copy left those out:\n"
      "127.0.0.3 Talvex: Input C, Output 4 (nothing was copied to it)\n"
      "127.0.0.4 Talvex: Output 4";
  const std::string offline =
      "The copy did not reach the following device(s):\n127.0.0.5 Talvex\n\n"
      "It was off-line: the PC's records of it took the copy. Connecting it with \"Load current settings to "
      "Device\" gives it the copy.";
  enum class Third { TakesBoth, Fails, Offline };
  for (const Third third : {Third::TakesBoth, Third::Fails, Third::Offline}) {
    SCOPED_TRACE(static_cast<int>(third));
    ProgramsBench b(4);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    const int src = b.dev(0), none = b.dev(1), some = b.dev(2), all = b.dev(3);
    app.list.DeviceList[none].ModelCode = 1;
    app.list.DeviceList[some].ModelCode = 3;
    app.devices.DeviceSettings[some].ModelCode = 3;
    app.devices.DeviceHeaders[some].BridgeCh34 = 1;
    app.devices.ProgramBlocks[src].InputGain[2] = 150;
    app.devices.ProgramBlocks[src].OutputGain[3] = 60;
    const std::vector<std::uint8_t> memory = b.device(3).MemoryRange(0, 0, kImageSize);
    if (third == Third::Fails) b.device(3).InjectFault({emu::Fault::Silent, CmdSetChannelGain});
    if (third == Third::Offline) app.list.DeviceList[all].Connected = kFalse;
    ClearLogs(b);

    FrmCopy dialog(app);
    dialog.Show(ui::ShowMode::Modeless);
    dialog.Option1[src].SetValue(true);
    dialog.Option2[1].SetValue(true);
    for (int ch : {2, 7}) dialog.Check2[ch].SetValue(1);
    for (int dev : {none, some, all}) dialog.Check1[dev].SetValue(1);
    {
      testsupport::SilentDeviceWaits silentWaits(app);
      dialog.LabelButton_Click(0);
    }

    EXPECT_TRUE(b.device(1).FrameLog().empty()) << "no frame to the destination that takes none";
    EXPECT_EQ(b.device(2).Memory(0, 96 + 30 + 2), 150);
    EXPECT_NE(b.device(2).Memory(0, 96 + 396 + 3), 60);
    EXPECT_EQ(CountOf(b.device(2), CmdApplyFir), 0);
    const auto& told = b.t.services.messages.Transcript();
    ASSERT_EQ(told.size(), 1u);
    switch (third) {
      case Third::TakesBoth:
        EXPECT_EQ(b.device(3).Memory(0, 96 + 30 + 2), 150);
        EXPECT_EQ(b.device(3).Memory(0, 96 + 396 + 3), 60);
        EXPECT_EQ(told[0].text, leftOut);
        EXPECT_EQ(told[0].title, "Copy");
        break;
      case Third::Fails:
        EXPECT_EQ(told[0].text.rfind(" The system closed the communication with the device 127.0.0.5\n\n", 0), 0u)
            << told[0].text;
        EXPECT_EQ(told[0].text.substr(told[0].text.size() - leftOut.size() - 2), "\n\n" + leftOut);
        break;
      case Third::Offline:
        EXPECT_TRUE(b.device(3).FrameLog().empty());
        EXPECT_EQ(b.device(3).MemoryRange(0, 0, kImageSize), memory);
        EXPECT_EQ(app.devices.ProgramBlocks[all].InputGain[2], 150) << "the records took the copy";
        EXPECT_EQ(app.devices.ProgramBlocks[all].OutputGain[3], 60);
        EXPECT_EQ(told[0].text, offline + "\n\n" + leftOut);
        EXPECT_EQ(told[0].title, "Copy");
        break;
    }
  }
}

// On models 3 and 4 a bridged pair plays as one output, and the editor shows no tab for its second: neither
// dialog offers it. Copy Output lists the outputs the editor shows and copies the one picked onto the one
// picked; the copy dialog shows the source's boxes so, and a destination that bridges a ticked output's pair
// does not take that output (the others do), and the dialog names the outputs it left out.
TEST(CopyDialogs, ABridgedPairsSecondOutputIsNeverOffered) {
  struct Case {
    int model, bridge12, bridge34;
    std::vector<int> outputs;  // the editor's channels 4..7 shown
  };
  const Case cases[] = {{3, 0, 0, {4, 5, 6, 7}}, {3, 1, 0, {4, 6, 7}}, {3, 0, 1, {4, 5, 6}}, {3, 1, 1, {4, 6}},
                        {4, 1, 0, {4, 6, 7}},    {4, 0, 1, {4, 5, 6}}, {4, 1, 1, {4, 6}},    {4, 2, 0, {4, 6, 7}},
                        {0, 1, 1, {4, 5, 6, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + " bridges " + std::to_string(c.bridge12) + "/" +
                 std::to_string(c.bridge34));
    ProgramsBench b(3);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    const char* names[] = {"A", "B", "C", "D", "Out1", "Out2", "Out3", "Out4"};
    std::optional<NamedEditor> editor(std::in_place, app, names);
    const int dev = b.dev(0);
    app.list.DeviceList[dev].ModelCode = static_cast<std::uint8_t>(c.model);
    app.devices.DeviceSettings[dev].ModelCode = static_cast<std::int16_t>(c.model);
    app.devices.DeviceHeaders[dev].BridgeCh12 = static_cast<std::uint8_t>(c.bridge12);
    app.devices.DeviceHeaders[dev].BridgeCh34 = static_cast<std::uint8_t>(c.bridge34);

    // Copy Output: the last output offered takes the first one's gain.
    app.shell.DialogTarget = 1;
    app.devices.ProgramBlocks[dev].OutputGain[0] = 66;
    {
      FrmCopyOut dialog(app);
      dialog.Show(ui::ShowMode::Modeless);
      std::vector<std::string> expected, offered;
      for (int ch : c.outputs) expected.push_back(names[ch]);
      for (int k = 0; k < dialog.Combo1[1].ListCount(); ++k) offered.push_back(dialog.Combo1[1].List(k));
      EXPECT_EQ(offered, expected);
      EXPECT_EQ(dialog.Combo1[0].ListCount(), dialog.Combo1[1].ListCount());
      dialog.Combo1[1].SetListIndex(dialog.Combo1[1].ListCount() - 1);
      dialog.LblShowCursor_Click(0);
    }
    const int last = c.outputs.back() - 4;
    EXPECT_EQ(app.devices.ProgramBlocks[dev].OutputGain[last], 66);
    EXPECT_EQ(b.device(0).Memory(0, 96 + 396 + last), 66);
    // Copy Input is not touched by a bridge.
    app.shell.DialogTarget = 0;
    {
      FrmCopyOut dialog(app);
      dialog.Show(ui::ShowMode::Modeless);
      EXPECT_EQ(dialog.Combo1[0].ListCount(), 4);
      dialog.LblShowCursor_Click(1);
    }
    editor.reset();

    // The copy dialog: the source's boxes, then the same device as a destination of an unbridged source,
    // with every output ticked beside a destination that bridges nothing.
    FrmCopy dialog(app);
    dialog.Show(ui::ShowMode::Modeless);
    dialog.Option1[dev].SetValue(true);
    std::vector<int> shown;
    for (int ch = 4; ch < 8; ++ch)
      if (dialog.Check2[ch].Visible()) shown.push_back(ch);
    EXPECT_EQ(shown, c.outputs) << "the source's boxes";
    app.list.DeviceList[b.dev(1)].ModelCode = static_cast<std::uint8_t>(c.model);
    for (int o = 0; o < 4; ++o) app.devices.ProgramBlocks[b.dev(1)].OutputGain[o] = static_cast<std::uint8_t>(40 + o);
    dialog.Option1[b.dev(1)].SetValue(true);
    dialog.Option2[1].SetValue(true);
    for (int ch = 4; ch < 8; ++ch) dialog.Check2[ch].SetValue(1);
    for (int i : {0, 2}) dialog.Check1[b.dev(i)].SetValue(1);
    ClearLogs(b);
    b.t.services.messages.ClearTranscript();
    dialog.LabelButton_Click(0);
    for (int ch = 4; ch < 8; ++ch) {
      const bool taken = std::find(c.outputs.begin(), c.outputs.end(), ch) != c.outputs.end();
      EXPECT_EQ(b.device(0).Memory(0, 96 + 396 + ch - 4) == 40 + ch - 4, taken) << "the bridged destination, " << ch;
      EXPECT_EQ(b.device(2).Memory(0, 96 + 396 + ch - 4), 40 + ch - 4) << "the other destination, " << ch;
    }
    EXPECT_EQ(CountOf(b.device(0), CmdApplyFir), static_cast<int>(c.outputs.size()));
    // The outputs the bridged destination did not take are named, once.
    std::string hidden;
    for (int ch = 4; ch < 8; ++ch)
      if (std::find(c.outputs.begin(), c.outputs.end(), ch) == c.outputs.end())
        hidden += (hidden.empty() ? "" : ", ") + std::string("Output ") + std::to_string(ch - 3);
    if (hidden.empty()) {
      EXPECT_TRUE(b.Messages().empty());
    } else {
      ASSERT_EQ(b.Messages().size(), 1u);
      EXPECT_EQ(b.Messages()[0].substr(b.Messages()[0].find('\n') + 1), "127.0.0.2 Talvex: " + hidden);
    }
  }
}

// The copy dialog's channel copy as the user starts it: input A, output 1 and output 3 ticked, to one
// destination and to two, each destination playing, muted or in standby. The first destination's connection
// closes after N answered frames, for every N until the copy goes through, and falls silent at a few of
// them. Each destination takes the three channels in one operation: muted from its first write to its last
// command, one read of its quiet bytes before, one set of final commands after. A failure leaves every PC
// record of that destination as before the click and is told in one message, while a second destination
// still takes the copy; a destination the copy went through holds the PC's copy of it.
struct ChannelsCase {
  int destinations;
  testsupport::DeviceQuietState state;
};

void PrintTo(const ChannelsCase& c, std::ostream* os) { *os << c.destinations << "_" << c.state.what; }

class CopyDialogChannelsQuiet : public ::testing::TestWithParam<ChannelsCase> {
 protected:
  static constexpr int kChannels[] = {0, 4, 6};
  // Input A (21 frames) and outputs 1 and 3 (52 each).
  static constexpr int kChannelFrames = 21 + 2 * 52;

  void SetUp() override {
    ASSERT_TRUE(b_.ok);
    App& app = b_.app();
    for (int i = 1; i <= GetParam().destinations; ++i) {
      const int dst = b_.dev(i);
      testsupport::GiveQuietState(app, dst, b_.device(i), GetParam().state);
      // The destination and its records agree, as after a load.
      ASSERT_TRUE(DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(dst)));
      ASSERT_EQ(testsupport::DeviceUnlikeThePc(app, dst, b_.device(i)), "");
      base_.push_back(b_.device(i).MemoryRange(0, 0, kMemoryWithTaps));
    }
    ProgramBlock& s = app.devices.ProgramBlocks[src_];
    s.InputGain[0] = 150;
    s.OutputGain[0] = 77;
    s.OutputGain[2] = 60;
    s.OutputGain[1] = 11;  // not ticked: stays on the destinations
    before_ = Held();
    source_ = testsupport::HeldRecords(app, src_);
  }

  std::vector<testsupport::PcRecords> Held() {
    std::vector<testsupport::PcRecords> held;
    for (int i = 1; i <= GetParam().destinations; ++i) held.push_back(testsupport::HeldRecords(b_.app(), b_.dev(i)));
    return held;
  }

  // Every destination on-line and as before, the first with the fault; then the click. The memory log of
  // each destination.
  std::vector<std::vector<testsupport::FrameMemoryLog::Entry>> Click(emu::Fault fault, int answered) {
    App& app = b_.app();
    std::vector<std::unique_ptr<testsupport::FrameMemoryLog>> logs;
    for (int i = 1; i <= GetParam().destinations; ++i) {
      const int dst = b_.dev(i);
      emu::Device& d = b_.device(i);
      d.ClearFault();
      d.SetMemory(0, 0, base_[static_cast<std::size_t>(i - 1)]);
      app.TcpLink->Disconnect(dst);
      EXPECT_EQ(app.TcpLink->Connect(dst, app.list.DeviceList[dst].Address, 1001, 200), 0);
      app.list.DeviceList[dst].Connected = kTrue;
      logs.push_back(std::make_unique<testsupport::FrameMemoryLog>(d, testsupport::kQuietBytesAddress, 5));
    }
    b_.t.services.messages.ClearTranscript();
    b_.device(1).InjectFault({fault, -1, -1, 0, 5, answered});
    {
      std::optional<testsupport::SilentDeviceWaits> silentWaits;
      if (fault == emu::Fault::Silent) silentWaits.emplace(app);
      FrmCopy dialog(app);
      dialog.Show(ui::ShowMode::Modeless);
      dialog.Option1[src_].SetValue(true);
      dialog.Option2[1].SetValue(true);
      for (int ch : kChannels) dialog.Check2[ch].SetValue(1);
      for (int i = 1; i <= GetParam().destinations; ++i) dialog.Check1[b_.dev(i)].SetValue(1);
      dialog.LabelButton_Click(0);
      EXPECT_FALSE(dialog.Visible());
    }
    b_.device(1).ClearFault();
    std::vector<std::vector<testsupport::FrameMemoryLog::Entry>> out;
    for (const auto& log : logs) out.push_back(log->Entries());
    return out;
  }

  // Destination i (1, 2) took the copy whole: one quiet operation, the channels in its records and memory.
  void ExpectWentThrough(int i, const std::vector<testsupport::FrameMemoryLog::Entry>& log) {
    SCOPED_TRACE("destination " + std::to_string(i));
    App& app = b_.app();
    const int dst = b_.dev(i);
    const testsupport::QuietBytes own = GetParam().state.bytes;
    EXPECT_EQ(log.size(), static_cast<std::size_t>(testsupport::QuietOperationFrames(GetParam().state, kChannelFrames)))
        << "one operation for the three channels";
    testsupport::ExpectQuietOperation(log, own, own);
    EXPECT_EQ(app.list.DeviceList[dst].Connected, kTrue);
    const ProgramBlock& held = app.devices.ProgramBlocks[dst];
    EXPECT_EQ(held.InputGain[0], 150);
    EXPECT_EQ(held.OutputGain[0], 77);
    EXPECT_EQ(held.OutputGain[2], 60);
    EXPECT_NE(held.OutputGain[1], 11);
    EXPECT_EQ(testsupport::DeviceUnlikeThePc(app, dst, b_.device(i)), "") << "the device holds the PC's copy";
  }

  void ExpectFailed(const std::vector<testsupport::FrameMemoryLog::Entry>& log) {
    App& app = b_.app();
    const int dst = b_.dev(1);
    const testsupport::QuietBytes own = GetParam().state.bytes;
    EXPECT_EQ(app.list.DeviceList[dst].Connected, kFalse);
    testsupport::ExpectFailureLeftItQuiet(log, own, own);
    if (std::none_of(log.begin(), log.end(), testsupport::ChangesDevice)) {
      EXPECT_EQ(b_.device(1).MemoryRange(0, 0, kMemoryWithTaps), base_[0]) << "untouched";
    }
    const testsupport::PcRecords after = testsupport::HeldRecords(app, dst);
    EXPECT_TRUE(after == before_[0]) << "changed: " << testsupport::RecordsThatDiffer(before_[0], after);
    ASSERT_EQ(b_.Messages().size(), 1u) << "told once";
    EXPECT_NE(b_.Messages()[0].find(app.list.DeviceList[dst].Address), std::string::npos);
  }

  static constexpr int kMemoryWithTaps = kImageSize + kOutputCount * kTapBytes;
  ProgramsBench b_{3};
  const int src_ = b_.dev(0);
  std::vector<std::vector<std::uint8_t>> base_;
  std::vector<testsupport::PcRecords> before_;
  testsupport::PcRecords source_;
};

TEST_P(CopyDialogChannelsQuiet, FailingAtAnyFrameOfTheFirstDestination) {
  App& app = b_.app();
  const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
  const int partsBefore = result->total_part_count();
  int frames = 0;
  // The frames the copy takes when it goes through (ExpectWentThrough checks them): every count before it
  // closes the connection in the optimised build, a spread of them under the sanitizers.
  const int meant = testsupport::QuietOperationFrames(GetParam().state, kChannelFrames);
  // A fault that shows at one count is told once: the table stops there.
  for (int answered = 0; answered < 1000 && result->total_part_count() == partsBefore; ++answered) {
    if (answered < meant && !testsupport::CloseTriedAt(answered, meant)) continue;
    SCOPED_TRACE("closed after " + std::to_string(answered) + " answered frames");
    const auto logs = Click(emu::Fault::Close, answered);
    if (GetParam().destinations == 2) ExpectWentThrough(2, logs[1]);
    if (app.list.DeviceList[b_.dev(1)].Connected == kTrue) {
      ExpectWentThrough(1, logs[0]);
      EXPECT_TRUE(b_.Messages().empty());
      frames = static_cast<int>(logs[0].size());
      EXPECT_EQ(answered, frames) << "every frame before it failed alone";
      break;
    }
    ExpectFailed(logs[0]);
  }
  ASSERT_GT(frames, kChannelFrames);
  EXPECT_TRUE(testsupport::HeldRecords(app, src_) == source_) << "the source keeps its records";
  // The records now hold what went through: the silent runs must leave them so.
  before_ = Held();
  for (const int answered : {0, 2, frames / 2, frames - 3, frames - 1}) {
    SCOPED_TRACE("silent after " + std::to_string(answered) + " answered frames");
    const auto logs = Click(emu::Fault::Silent, answered);
    ExpectFailed(logs[0]);
    if (GetParam().destinations == 2) ExpectWentThrough(2, logs[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(, CopyDialogChannelsQuiet,
                         ::testing::Values(ChannelsCase{1, testsupport::kDeviceQuietStates[0]},
                                           ChannelsCase{1, testsupport::kDeviceQuietStates[1]},
                                           ChannelsCase{1, testsupport::kDeviceQuietStates[2]},
                                           ChannelsCase{2, testsupport::kDeviceQuietStates[0]},
                                           ChannelsCase{2, testsupport::kDeviceQuietStates[1]},
                                           ChannelsCase{2, testsupport::kDeviceQuietStates[2]}),
                         [](const ::testing::TestParamInfo<ChannelsCase>& info) {
                           return std::to_string(info.param.destinations) + "_destinations_" + info.param.state.what;
                         });

// The copy dialog to the device the editor shows (the editor set up on it), with a FIR edit pending on
// output 1's page there, for both kinds of copy: the whole settings, and input A with output 2. The
// connection closes after a spread of frame counts up to the one that lets the copy through, and falls
// silent at two of them. A failure leaves every PC record of the device as before the click, the FIR curves
// of what the device plays among them (not curves worked out of the pending edit), and the device untouched
// while no change had gone out. Failed or good, the editor shows the records once, the copy's own refresh,
// and is never set up again.
class CopyDialogToTheEditorsDevice : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(b_.ok);
    App& app = b_.app();
    // The destination playing, every output on a designed FIR, the device holding the PC's copy.
    testsupport::GiveQuietState(app, dst_, b_.device(1), {"playing", {0, 0, 0, 0, 20}});
    progtest::GiveDesignedFirs(app, dst_);
    ASSERT_TRUE(DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(dst_)));
    ASSERT_EQ(testsupport::DeviceUnlikeThePc(app, dst_, b_.device(1)), "");
    base_ = b_.device(1).MemoryRange(0, 0, kMemoryWithTaps);
    app.devices.ProgramBlocks[src_].InputGain[0] = 150;
    app.devices.ProgramBlocks[src_].OutputGain[1] = 77;
    SetFieldText(app.devices.ProgramBlocks[src_].ProgramName, "Festival        ");

    // The editor on the destination, and a band pass chosen on output 1's page, not yet sent.
    ASSERT_TRUE(progtest::PendBandPassOnOutputOne(b_, editor_, dst_));

    // Every showing of the destination's records in the editor, and every set-up of the editor.
    auto show = app.views.ShowRecordsInEditor;
    ASSERT_TRUE(show);
    app.views.ShowRecordsInEditor = [this, show](int dev, bool drawCurve, bool keepFirCurves) {
      if (dev == dst_) ++refreshes_;
      show(dev, drawCurve, keepFirCurves);
    };
    auto setUp = app.views.EditorInitGUI;
    ASSERT_TRUE(setUp);
    app.views.EditorInitGUI = [this, setUp] {
      ++setUps_;
      setUp();
    };
  }

  void TearDown() override { editor_.UserClose(); }

  // The destination on-line on a fresh connection as before, with the fault; then the click.
  void Click(emu::Fault fault, int answered) {
    App& app = b_.app();
    emu::Device& d = b_.device(1);
    d.ClearFault();
    d.SetMemory(0, 0, base_);
    app.TcpLink->Disconnect(dst_);
    ASSERT_EQ(app.TcpLink->Connect(dst_, app.list.DeviceList[dst_].Address, 1001, 200), 0);
    app.list.DeviceList[dst_].Connected = kTrue;
    d.ClearLog();
    b_.t.services.messages.ClearTranscript();
    refreshes_ = setUps_ = 0;
    d.InjectFault({fault, -1, -1, 0, 5, answered});
    std::optional<testsupport::SilentDeviceWaits> silentWaits;
    if (fault == emu::Fault::Silent) silentWaits.emplace(app);
    FrmCopy dialog(app);
    dialog.Show(ui::ShowMode::Modeless);
    dialog.Option1[src_].SetValue(true);
    dialog.Option2[GetParam() ? 0 : 1].SetValue(true);
    for (int ch : {0, 5}) dialog.Check2[ch].SetValue(1);
    dialog.Check1[dst_].SetValue(1);
    dialog.LabelButton_Click(0);
    EXPECT_FALSE(dialog.Visible());
    d.ClearFault();
  }

  // A failed copy: the records as before the click, the device untouched while nothing had changed it.
  void ExpectFailed(const testsupport::PcRecords& before) {
    App& app = b_.app();
    EXPECT_EQ(app.list.DeviceList[dst_].Connected, kFalse);
    const testsupport::PcRecords after = testsupport::HeldRecords(app, dst_);
    EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
    const auto& log = b_.device(1).FrameLog();
    if (std::all_of(log.begin(), log.end(), [](const emu::LoggedFrame& f) { return f.command == CmdReadMemory; })) {
      EXPECT_EQ(b_.device(1).MemoryRange(0, 0, kMemoryWithTaps), base_) << "untouched";
    }
    ASSERT_EQ(b_.Messages().size(), 1u) << "told once";
    EXPECT_NE(b_.Messages()[0].find(app.list.DeviceList[dst_].Address), std::string::npos);
  }

  static constexpr int kMemoryWithTaps = kImageSize + kOutputCount * kTapBytes;
  progtest::ProgramsBench b_{2};
  const int src_ = b_.dev(0);
  const int dst_ = b_.dev(1);
  FrmDeviceEditor editor_{b_.app()};
  std::vector<std::uint8_t> base_;
  int refreshes_ = 0;
  int setUps_ = 0;
};

TEST_P(CopyDialogToTheEditorsDevice, FailedTheRecordsStayAsBeforeAndFailedOrGoodTheEditorShowsThemOnce) {
  App& app = b_.app();
  std::vector<testsupport::FailurePoint> points = {{emu::Fault::Silent, 1}, {emu::Fault::Silent, 20}};
  for (int answered : {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377}) points.push_back({emu::Fault::Close, answered});
  bool through = false;
  for (const testsupport::FailurePoint& p : points) {
    SCOPED_TRACE(p.Describe());
    const testsupport::PcRecords before = testsupport::HeldRecords(app, dst_);
    const std::string caption = editor_.Caption();
    Click(p.kind, p.answered);
    EXPECT_EQ(refreshes_, 1) << "the copy's own refresh alone";
    EXPECT_EQ(setUps_, 0) << "the editor is not set up again";
    if (app.list.DeviceList[dst_].Connected == kTrue) {
      // The copy went through: the device holds the PC's copy, with the source's values.
      through = true;
      EXPECT_TRUE(b_.Messages().empty());
      EXPECT_EQ(testsupport::DeviceUnlikeThePc(app, dst_, b_.device(1)), "");
      EXPECT_EQ(b_.device(1).Memory(0, 96 + 30), 150);
      EXPECT_EQ(b_.device(1).Memory(0, 96 + 396 + 1), 77);
      // The title names the program the destination runs: the source's after the whole settings.
      EXPECT_EQ(editor_.Caption(), GetParam() ? "IP:127.0.0.3 Talvex - program loaded: " +
                                                    FieldText(app.devices.ProgramBlocks[src_].ProgramName)
                                              : caption);
      break;
    }
    ExpectFailed(before);
    EXPECT_EQ(editor_.Caption(), caption);
  }
  EXPECT_TRUE(through);
}

INSTANTIATE_TEST_SUITE_P(, CopyDialogToTheEditorsDevice, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "whole_settings" : "channels");
                         });

// The lists offer the side's channels that the model of the editor's device has, as its editor shows them
// (on model 2 inputs A and B and outputs 1 to 3, never an output 4 that no page shows), under the names of
// the editor's labels.
TEST(CopyOutDialog, ListsTheSideByTheEditorsNamesAndCopiesWithinTheDevice) {
  ProgramsBench b(1);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const char* names[] = {"Kick", "Snare", "Vox", "Keys", "Sub", "Low", "Mid", "High"};
  NamedEditor named(app, names);
  EditorControls& editor = named.editor;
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
}

}  // namespace
