// The member commands of a group window against emulated devices: standby all on and off, disconnect all,
// synchronise all's questions, and removing the group with its question and the workspace written after.

#include <gtest/gtest.h>

#include "controls/group_controls.h"
#include "devices/mod_id_list.h"
#include "groups_fixture.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "platform/tcp_link.h"
#include "programs/project_file.h"
#include "programs/project_files.h"
#include "shell/mdi_frm_main.h"

namespace {

using grouptest::Commands;
using grouptest::CountOf;
using grouptest::GroupsTest;

// Three on-line members 1..3 of group 0 ("Stage") on emulated devices, and device 4 on-line outside it.
class GroupCommandsTest : public ::testing::Test {
 protected:
  // Builds the state in the order it depends on: emulators first, then the links, the device list
  // and its window, the connections, and last the group. Emulator k gets address 127.0.0.(2 + k)
  // and identity byte k + 1. The checks in here are EXPECT because Google Test's ASSERT macros
  // return from the function, which a constructor does not allow.
  GroupCommandsTest() {
    for (int k = 0; k < 4; ++k) f_.Emulate("127.0.0." + std::to_string(2 + k), emu::Identity{static_cast<std::uint8_t>(1 + k), 0});
    f_.Links();
    // List numbers start at 1 and the emulator vector at 0, so list device 3 is devices[2] at
    // 127.0.0.4. The addresses in the expected messages below follow from this.
    for (int dev = 1; dev <= 4; ++dev) f_.ListTcp(dev, f_.devices[static_cast<std::size_t>(dev - 1)]->Address());
    f_.Window();
    App& app = f_.t.app;
    for (int dev = 1; dev <= 4; ++dev) {
      DeviceListEntry& entry = app.list.DeviceList[dev];
      // The link is opened directly rather than through a connect dialog, so the Connected flag
      // and the device id have to be set by hand for the commands to find a device on-line.
      EXPECT_EQ(app.TcpLink->Connect(dev, entry.Address, kDeviceTcpPort, 200), 0);
      entry.Connected = kTrue;
      app.link.DeviceIds[dev] = static_cast<std::int16_t>(dev);
    }
    w_ = &f_.Group(0, "Stage", {1, 2, 3});
  }

  // Takes the list number, 1 to 4, and not the vector index; 0 would wrap round to a huge index.
  emu::Device& device(int dev) { return f_.devices[static_cast<std::size_t>(dev - 1)]->device(); }

  GroupsTest f_;
  // Set once the group exists. The tests still ask it for Loaded() after the window has closed, so
  // the window object has to outlive its own unloading.
  FrmGroup* w_ = nullptr;
};

// Each device stands for one case: 1 is sent the command, 2 is locked, 3 is recorded as in standby
// and 4 is no member. An empty frame log proves that a device was passed over, not merely that its
// byte came out right.
TEST_F(GroupCommandsTest, StandbyAllSkipsLockedMembersAndThoseAlreadyThere) {
  App& app = f_.t.app;
  for (int dev = 1; dev <= 4; ++dev) app.list.DeviceList[dev].Standby = 0;
  app.devices.DeviceHeaders[2].Locked = 1;
  // Only the PC's record says so; the emulator's own byte is not set. The silence of device 3
  // therefore shows that the skip is decided from the list, without asking the device.
  app.list.DeviceList[3].Standby = 1;  // in standby already

  w_->LabelAllStandbyON.UserClick();
  EXPECT_EQ(Commands(device(1)), (std::vector<std::uint8_t>{CmdSetStandby}));
  // Byte 49 is where the emulated device keeps its standby state: 1 in standby, 0 switched on.
  EXPECT_EQ(device(1).Memory(0, 49), 1);
  EXPECT_TRUE(device(2).FrameLog().empty()) << "locked";
  EXPECT_TRUE(device(3).FrameLog().empty()) << "in standby already";
  EXPECT_TRUE(device(4).FrameLog().empty()) << "not a member";
  EXPECT_EQ(app.list.DeviceList[1].Standby, 1);
  EXPECT_EQ(app.devices.DeviceHeaders[1].Standby, 1);
  EXPECT_EQ(app.list.DeviceList[2].Standby, 0);
  EXPECT_EQ(app.groups.Groups[0].Params.Standby(), 1) << "the group's byte follows whoever was skipped";
  EXPECT_EQ(f_.Window().ImgStandby[1].ToolTipText(), "Standby=ON");
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);

  // Without this the frames of the first command would still be in the logs and be counted with
  // those of the second.
  for (int dev = 1; dev <= 3; ++dev) device(dev).ClearLog();
  w_->LabelAllStandbyOFF.UserClick();
  EXPECT_EQ(Commands(device(1)), (std::vector<std::uint8_t>{CmdSetStandby}));
  // Device 3 was passed over on the way into standby, but its record holds 1, which differs from
  // the 0 wanted now, so this time it is sent the command.
  EXPECT_EQ(Commands(device(3)), (std::vector<std::uint8_t>{CmdSetStandby}));
  EXPECT_EQ(device(3).Memory(0, 49), 0);
  EXPECT_TRUE(device(2).FrameLog().empty());
  EXPECT_EQ(app.groups.Groups[0].Params.Standby(), 0);
  EXPECT_EQ(f_.Messages().Count(), 0);
}

// The lock byte reads one way everywhere: 1 is locked, any other byte unlocked. A member whose row shows it
// unlocked (0, 2, C7) is acted on by the group's standby and by its own lamp; one shown locked is left alone.
TEST_F(GroupCommandsTest, ALockByteReadsOneWayInTheRowAndForTheStandbyCommands) {
  App& app = f_.t.app;
  for (const std::uint8_t lock : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{0xC7}}) {
    SCOPED_TRACE(static_cast<int>(lock));
    for (int dev = 1; dev <= 3; ++dev) {
      app.list.DeviceList[dev].Standby = 0;
      // The list and the device's memory go back to 0 together, so every lock byte starts from the
      // same state and a 1 found later was written in this round.
      device(dev).SetMemory(0, 49, {0});
      device(dev).ClearLog();
    }
    app.devices.DeviceHeaders[2].Locked = lock;
    // The lock byte was written straight into the record, so the row is redrawn here before its
    // picture is compared.
    ModIdList(app).ShowLockState(2);
    const bool locked = lock == 1;
    EXPECT_EQ(f_.Window().ImageStatusLock[2].Picture(),
              locked ? f_.Window().ImageLocked.Picture() : f_.Window().ImageUnLocked.Picture());
    w_->LabelAllStandbyON.UserClick();
    EXPECT_EQ(device(2).Memory(0, 49), locked ? 0 : 1) << "the group's standby";
    EXPECT_EQ(app.list.DeviceList[2].Standby, locked ? 0 : 1);
    // Separates the two commands, so that the count below holds the lamp's frame alone.
    device(2).ClearLog();
    // The lamp toggles. With lock C7 the group's command has left a 1, and the click sends one
    // frame that takes it to 0. With lock 1 nothing is sent and the byte is still the 0 it began
    // with, so both cases end at 0.
    f_.Window().ImgStandby[2].UserClick();
    EXPECT_EQ(device(2).CountOf(CmdSetStandby), locked ? 0 : 1) << "the row's lamp";
    EXPECT_EQ(device(2).Memory(0, 49), 0);
  }
  EXPECT_EQ(f_.Messages().Count(), 0);
}

// A member whose standby byte is off its list (2, C7: shown in standby) is sent the command's byte by
// either command, and holds 0 or 1 afterwards; a member holding the byte already gets nothing.
TEST_F(GroupCommandsTest, StandbyAllTakesAMembersByteOffItsListToTheCommandsByte) {
  App& app = f_.t.app;
  const struct {
    bool intoStandby;
    std::uint8_t held[3];  // members 1..3
    // Frames expected for each member, 1 where the held byte differs from the target. Going into
    // standby the target is 1: 2 and C7 differ and get one frame each, while the third member
    // already holds 1 and gets none.
    int sent[3];
  } cases[] = {
      {true, {2, 0xC7, 1}, {1, 1, 0}},
      {false, {0xC7, 2, 0}, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intoStandby ? "Standby" : "Power ON");
    const std::uint8_t to = c.intoStandby ? 1 : 0;
    for (int dev = 1; dev <= 3; ++dev) {
      const std::uint8_t held = c.held[dev - 1];
      // List, header and device memory start with the same odd byte, so all three can be checked
      // for the move to exactly 0 or 1.
      app.list.DeviceList[dev].Standby = app.devices.DeviceHeaders[dev].Standby = held;
      device(dev).SetMemory(0, 49, {held});
      device(dev).ClearLog();
    }
    (c.intoStandby ? w_->LabelAllStandbyON : w_->LabelAllStandbyOFF).UserClick();
    for (int dev = 1; dev <= 3; ++dev) {
      SCOPED_TRACE(dev);
      EXPECT_EQ(device(dev).CountOf(CmdSetStandby), c.sent[dev - 1]);
      EXPECT_EQ(device(dev).Memory(0, 49), to);
      EXPECT_EQ(app.list.DeviceList[dev].Standby, to);
      EXPECT_EQ(app.devices.DeviceHeaders[dev].Standby, to);
    }
    EXPECT_EQ(app.groups.Groups[0].Params.Standby(), to);
  }
  EXPECT_EQ(f_.Messages().Count(), 0);
}

TEST_F(GroupCommandsTest, StandbyAllShowsItInTheGroupEditorOpenOnTheGroup) {
  App& app = f_.t.app;
  GroupEditorControls editor(app.svc);
  // The view pointer and the group's EditorOpen flag are set together, as both describe an editor
  // open on group 0.
  app.views.GroupEditor = &editor;
  app.groups.Groups[0].EditorOpen = kTrue;
  w_->LabelAllStandbyON.UserClick();
  EXPECT_EQ(editor.ImageStandBy.Picture(), editor.ImgStandbyOn.Picture());
  EXPECT_EQ(device(1).Memory(0, 49), 1) << "not refused while the group editor is open";
  w_->LabelAllStandbyOFF.UserClick();
  EXPECT_EQ(editor.ImageStandBy.Picture(), editor.ImgStandbyOff.Picture());
  // The editor is a local of this test while the App belongs to the fixture, which is destroyed
  // later; the pointer would otherwise dangle.
  app.views.GroupEditor = nullptr;
}

TEST_F(GroupCommandsTest, StandbyAllTellsOnceAboutMembersThatDoNotAnswer) {
  App& app = f_.t.app;
  for (int dev = 1; dev <= 3; ++dev) app.list.DeviceList[dev].Standby = 0;
  device(1).InjectFault({emu::Fault::Silent});
  device(3).InjectFault({emu::Fault::Silent});
  {
    // Lives in a block of its own so that it covers the click and nothing after it.
    testsupport::SilentDeviceWaits silentWaits(app);
    w_->LabelAllStandbyON.UserClick();
  }
  // Device 2 comes after a silent member and is still switched: one failure does not end the
  // round.
  EXPECT_EQ(device(2).Memory(0, 49), 1);
  EXPECT_EQ(app.list.DeviceList[1].Connected, kFalse);
  EXPECT_EQ(app.list.DeviceList[3].Connected, kFalse);
  EXPECT_EQ(w_->LabelStatus[1].Caption(), "Off-line");
  EXPECT_EQ(w_->LabelStatus[2].Caption(), "On-line");
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, std::string(kCommClosedStrictMessage) + "127.0.0.2, 127.0.0.4");
}

TEST_F(GroupCommandsTest, DisconnectAllLogsEveryMemberOut) {
  App& app = f_.t.app;
  f_.Messages().QueueAnswer(ui::MsgResult::No);
  // The answer is queued before the click because the question is asked and answered inside it.
  w_->LabelDisconnect.UserClick();
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, "Are you sure?");
  EXPECT_EQ(f_.Messages().Transcript()[0].title, "Disconnect All");
  EXPECT_TRUE(device(1).FrameLog().empty()) << "No changes nothing";
  EXPECT_EQ(app.list.DeviceList[1].Connected, kTrue);

  device(2).InjectFault({emu::Fault::Silent});  // its logout is not answered: it goes off-line all the same
  f_.Messages().QueueAnswer(ui::MsgResult::Yes);
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    w_->LabelDisconnect.UserClick();
  }
  for (int dev = 1; dev <= 3; ++dev) {
    SCOPED_TRACE(dev);
    // Holds for the silent device 2 as well: its emulator logs the logout frame although it does
    // not answer it.
    EXPECT_EQ(Commands(device(dev)), (std::vector<std::uint8_t>{CmdLogout}));
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kFalse);
    EXPECT_FALSE(app.TcpLink->IsConnected(dev));
    EXPECT_EQ(w_->LabelStatus[dev].Caption(), "Off-line");
    EXPECT_EQ(f_.Window().LabelStatus[dev].Caption(), "Off-line");
  }
  EXPECT_TRUE(device(4).FrameLog().empty());
  EXPECT_EQ(app.list.DeviceList[4].Connected, kTrue);
  ASSERT_EQ(f_.Messages().Count(), 3) << "the two questions, then the one silent member told once";
  EXPECT_EQ(f_.Messages().Transcript()[2].text, std::string(kCommClosedStrictMessage) + "127.0.0.3");
  // Both busy flags have to be released even though one member failed on the way.
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);
  EXPECT_EQ(app.listFlags.EditorBusy, kFalse);
}

TEST_F(GroupCommandsTest, SynchroniseAsksFirst) {
  f_.Messages().QueueAnswer(ui::MsgResult::No);
  w_->LabelSyncGrp.UserClick();
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, "Synchronize all devices with the Group's parameters,\nare you sure?");
  EXPECT_EQ(f_.Messages().Transcript()[0].title, "Synchronize all devices");
  EXPECT_EQ(f_.Messages().Transcript()[0].buttons, ui::MsgButtons::YesNo);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_TRUE(device(dev).FrameLog().empty());
  EXPECT_EQ(w_->LabelSyncGrp.MousePointer(), ui::vbCustom);
}

TEST_F(GroupCommandsTest, RemovingTheGroupAsksAndTheWorkspaceForgetsIt) {
  App& app = f_.t.app;
  // A second group shows that removing group 0 leaves the others alone.
  f_.Group(1, "Subs", {4});
  // Set by hand so that the removal has something to clear.
  app.groups.GroupCurvesComputed[0] = kTrue;
  const std::string question = "Remove Group: Stage\nAre you sure ? ";

  // Answered No, or with Enter alone (No is the default), the group stays.
  f_.Messages().QueueAnswer(ui::MsgResult::No);
  w_->LabelCloseFrm.UserClick();
  w_->LabelCloseFrm.UserClick();
  ASSERT_EQ(f_.Messages().Count(), 2);
  for (const ui::MessageRecord& asked : f_.Messages().Transcript()) {
    EXPECT_EQ(asked.text, question);
    EXPECT_EQ(asked.title, "Remove Group");
    EXPECT_EQ(asked.defaultButton, ui::MsgDefault::Second);
  }
  EXPECT_TRUE(w_->Loaded());
  EXPECT_EQ(app.groups.Groups[0].InUse, kTrue);
  EXPECT_EQ(f_.Members(0), (std::vector<int>{1, 2, 3}));

  // A copy and not a reference, because the removal below works on the live record.
  const GroupParams params = app.groups.Groups[0].Params;
  f_.Messages().QueueAnswer(ui::MsgResult::Yes);
  w_->LabelCloseFrm.UserClick();
  EXPECT_FALSE(w_->Loaded());
  const GroupRecord& g = app.groups.Groups[0];
  EXPECT_EQ(g.InUse, kFalse);
  EXPECT_EQ(g.WindowHandle, kNoGroupWindow);
  EXPECT_EQ(g.Name, "");
  EXPECT_TRUE(f_.Members(0).empty());
  EXPECT_EQ(g.Params, params) << "kept until the record is reused";
  EXPECT_EQ(app.groups.GroupCurvesComputed[0], kFalse);

  // Group 1 loses its member (off-line, so removable).
  app.list.DeviceList[4].Connected = kFalse;
  // Queued before the click that opens the dialog, since the handler acts while the dialog is up:
  // it picks device 4, then presses OK. The cast is unchecked, so the next modal form shown must
  // be this dialog.
  f_.Forms().QueueModal([](ui::Form& form) {
    auto& dialog = static_cast<FrmRemoveDeviceGrp&>(form);
    dialog.LabelDev_Click(4);
    dialog.LabelButton_Click(0);
  });
  f_.windows.Window(1).LabelRemove.UserClick();

  ASSERT_TRUE(ProjectFiles(app).SaveTempProject());
  ProjectSnapshot saved;
  bool found = false;
  // Reads the file back into a separate snapshot, so the checks that follow see what was written
  // and not what the App still holds in memory.
  ASSERT_EQ(ProjectFiles::ReadProjectFile(DataPath(app.shell, "\\tmpPrj.pgm"), saved, found), ProjectReadResult::Ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(saved.groups[0].InUse, kFalse);
  EXPECT_EQ(saved.groups[0].Name, "");
  // A group that has lost its last member is still a group: it stays in use and keeps its name and
  // window position.
  EXPECT_EQ(saved.groups[1].InUse, kTrue);
  EXPECT_EQ(saved.groups[1].Name, "Subs");
  for (int dev = 0; dev <= kMaxDevice; ++dev) {
    EXPECT_EQ(saved.groups[0].Member[dev], kFalse) << dev;
    EXPECT_EQ(saved.groups[1].Member[dev], kFalse) << dev;
  }
  EXPECT_EQ(saved.groupLefts[1], static_cast<float>(f_.windows.Window(1).Left()));
}

TEST_F(GroupCommandsTest, AWindowClosedByTheProjectLoaderDoesNotAsk) {
  App& app = f_.t.app;
  // The flag is raised around the call and lowered again by hand, as the code that closes the
  // window is the test itself. The record is released as after a Yes, but no question appears.
  app.groups.GroupWindowsClosingByCode = kTrue;
  app.views.CloseGroupWindowByCode(0);
  app.groups.GroupWindowsClosingByCode = kFalse;
  EXPECT_FALSE(w_->Loaded());
  EXPECT_EQ(f_.Messages().Count(), 0);
  EXPECT_EQ(app.groups.Groups[0].InUse, kFalse);
}

TEST_F(GroupCommandsTest, SynchroniseSendsTheGroupsSettingsToEveryMember) {
  App& app = f_.t.app;
  // MasterGain() gives access to the stored value itself. 77 is a marker to look for in each
  // member's memory, at 96 + 28, and in the PC's program blocks.
  app.groups.Groups[0].Params.MasterGain() = 77;
  f_.Messages().QueueAnswer(ui::MsgResult::Yes);
  w_->LabelSyncGrp.UserClick();
  for (int dev = 1; dev <= 3; ++dev) {
    SCOPED_TRACE(dev);
    EXPECT_EQ(device(dev).Memory(0, 96 + 28), 77);
    EXPECT_EQ(app.devices.ProgramBlocks[dev].MasterGain, 77);
  }
  EXPECT_TRUE(device(4).FrameLog().empty()) << "not a member";
  EXPECT_NE(app.devices.ProgramBlocks[4].MasterGain, 77);
  EXPECT_EQ(f_.Messages().Count(), 1) << "the question only";
}

// The auto-lock keeps ticking inside message boxes. A lock that lands while a command's question stands is
// asked again after the answer: the "Yes" then does nothing, and the members get only the lock's own write.
TEST_F(GroupCommandsTest, AYesAfterTheAutoLockLandedWhileTheQuestionStoodDoesNothing) {
  App& app = f_.t.app;
  // Needed only for its auto-lock timer handler, which the test calls itself instead of waiting
  // for a tick.
  MDIFrmMain main(app);
  app.groups.Groups[0].Params.MasterGain() = 77;
  struct Case {
    const char* name;
    ui::Control* command;
  };
  // The three commands share one window and one set of connections. That works only because each
  // of them must do nothing; one that took effect would also upset the rounds after it.
  for (const Case& c : {Case{"synchronise all", &w_->LabelSyncGrp}, Case{"disconnect all", &w_->LabelDisconnect},
                        Case{"remove the group", &w_->LabelCloseFrm}}) {
    SCOPED_TRACE(c.name);
    PcConfigRecord& config = app.shell.PcConfig;
    // The previous round ended locked, so the lock is lifted before the countdown is armed again.
    config.LockAllActive = kFalse;
    config.AutoLockEnabled = kTrue;
    app.shell.AutoLockCountdown = 1;  // the next tick locks
    for (int dev = 1; dev <= 4; ++dev) device(dev).ClearLog();
    // The callback runs when the question takes its answer, so the lock lands after the command
    // has started and before it sees the Yes.
    f_.Messages().QueueAnswer(ui::MsgResult::Yes, [&main] { main.TimerAutoLock_Timer(); });
    c.command->UserClick();
    ASSERT_EQ(config.LockAllActive, kTrue);
    EXPECT_EQ(f_.Messages().PendingAnswers(), 0) << "the question was asked";
    for (int dev = 1; dev <= 3; ++dev) {
      // The single write is the lock's own. A logout here would mean that disconnect all went
      // ahead, and a 77 in the next check that synchronise all did.
      EXPECT_EQ(Commands(device(dev)), (std::vector<std::uint8_t>{CmdWriteMemory})) << dev;
      EXPECT_NE(device(dev).Memory(0, 96 + 28), 77) << dev;
      EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue) << dev;
    }
    EXPECT_TRUE(w_->Loaded());
    EXPECT_EQ(app.groups.Groups[0].InUse, kTrue);
    EXPECT_EQ(f_.Members(0), (std::vector<int>{1, 2, 3}));
  }
}

}  // namespace
