// Connecting a group of three emulated devices of two models over loopback TCP, from creating the group
// to the members on-line: the frames each member received, each member's memory after a load, the rows,
// and members that never answer or stop answering half-way.

#include "groups/frm_connect_grp.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "common/tables.h"
#include "failure_points.h"
#include "fir/mod_fir.h"
#include "group_engine/group_senders.h"
#include "group_members.h"
#include "groups_fixture.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"
#include "pc_records.h"
#include "platform/tcp_link.h"
#include "quiet_change_check.h"

namespace {

using grouptest::Commands;
using grouptest::CountOf;
using grouptest::GroupsTest;

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Three devices, 1 and 3 of model 0, 2 of model 1, each with its own name, password and program.
class GroupConnectTest : public ::testing::Test {
 protected:
  GroupConnectTest() {
    const std::uint8_t models[] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) {
      emu::Device& d = f_.Emulate("127.0.0." + std::to_string(2 + k), emu::Identity{static_cast<std::uint8_t>(11 + k), models[k]}).device();
      d.SetMemory(0, 22, Text("Amp " + std::to_string(k + 1) + "           "));
      d.SetMemory(0, 38, Text("pw" + std::to_string(k + 1) + "xyz"));
      d.SetMemory(0, 4, {10, 1, 1, static_cast<std::uint8_t>(20 + k)});  // its IP address
      d.SetMemory(0, 1, {static_cast<std::uint8_t>(k + 2)});              // live program
      d.SetMemory(0, 96 + 632, Text("Show " + std::to_string(k + 1) + "          "));
      d.SetMemory(0, 96 + 28, {static_cast<std::uint8_t>(100 + k)});   // master gain
    }
    f_.Links();
    for (int k = 0; k < 3; ++k) {
      f_.ListTcp(k + 1, f_.devices[static_cast<std::size_t>(k)]->Address());
      f_.t.app.list.DeviceList[k + 1].ModelCode = models[k];
      f_.t.app.devices.DeviceSettings[k + 1].ModelCode = models[k];
    }
    f_.Window();
  }

  emu::Device& device(int dev) { return f_.devices[static_cast<std::size_t>(dev - 1)]->device(); }

  // The group made as a user makes it: Add Group, then its three members ticked in the add dialog.
  FrmGroup& MakeGroup() {
    f_.t.app.shell.DialogAction = 0;
    f_.Forms().QueueModal([](ui::Form& form) {
      auto& dialog = static_cast<FrmAddGroup&>(form);
      dialog.TextNameGroup.SetText("Stage");
      dialog.LabelButton_Click(0);
    });
    f_.t.app.views.ShowAddGroupDialog();
    FrmGroup& w = f_.windows.Window(0);
    f_.Forms().QueueModal([](ui::Form& form) {
      auto& dialog = static_cast<FrmAddDevtoGroup&>(form);
      for (int dev = 1; dev <= 3; ++dev) dialog.LabelDev_Click(dev);
      dialog.LabelButton_Click(0);
    });
    w.LabelAddToGroup.UserClick();
    EXPECT_EQ(f_.Members(0), (std::vector<int>{1, 2, 3}));
    return w;
  }

  // The window's connect command, OK pressed in the chosen mode (read: "Apply Group settings" as `apply`).
  void Connect(FrmGroup& w, bool read, bool apply = false) {
    f_.Forms().QueueModal([read, apply](ui::Form& form) {
      auto& dialog = static_cast<FrmConnectGrp&>(form);
      EXPECT_EQ(dialog.Caption(), "Connect all device(s) in the Group: Stage");
      EXPECT_TRUE(dialog.OptionModeConnect[0].Value()) << "load mode is chosen at the opening";
      EXPECT_FALSE(dialog.CheckApply.Visible());
      if (read) {
        dialog.OptionModeConnect[1].UserClick();
        EXPECT_TRUE(dialog.CheckApply.Visible());
        EXPECT_EQ(dialog.CheckApply.Value(), 1);
        if (!apply) dialog.CheckApply.SetValue(0);
      }
      dialog.LabelButton_Click(0);
      EXPECT_FALSE(dialog.Loaded());
    });
    w.LabelConnect.UserClick();
    EXPECT_EQ(f_.t.app.listFlags.ListBusy, kFalse);
    EXPECT_EQ(f_.t.app.listFlags.EditorBusy, kFalse);
  }

  void ClearLogs() {
    for (int dev = 1; dev <= 3; ++dev) device(dev).ClearLog();
  }

  GroupsTest f_;
};

TEST_F(GroupConnectTest, ReadModeTakesEveryMembersSettings) {
  FrmGroup& w = MakeGroup();
  Connect(w, true);
  App& app = f_.t.app;
  EXPECT_EQ(f_.Messages().Count(), 0);
  for (int dev = 1; dev <= 3; ++dev) {
    SCOPED_TRACE(dev);
    const std::vector<std::uint8_t> frames = Commands(device(dev));
    ASSERT_EQ(frames.size(), 1u + 14 + 2 + 50);
    EXPECT_EQ(frames[0], CmdIdentify);
    EXPECT_EQ(CountOf(frames, CmdReadMemory), 66);
    const std::vector<emu::LoggedFrame> log = device(dev).FrameLog();
    ASSERT_EQ(log.size(), frames.size());
    EXPECT_EQ(log[1].bytes[7], 96) << "the program block first";
    EXPECT_EQ(log[15].bytes[7], 0) << "then the header";
    EXPECT_EQ(app.link.DeviceIds[dev], 10 + dev);
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue);
    EXPECT_EQ(app.devices.ProgramBlocks[dev].MasterGain, 99 + dev);
    EXPECT_EQ(w.LabelStatus[dev].Caption(), "On-line");
    EXPECT_EQ(f_.Window().LabelStatus[dev].Caption(), "On-line");
    EXPECT_EQ(w.LabelType[dev].Caption(), "Amp " + std::to_string(dev));
    EXPECT_EQ(w.LabelPreset[dev].Caption(), "P" + std::to_string(dev + 2) + ":Show " + std::to_string(dev));
    EXPECT_EQ(app.devices.CurvesComputed[dev], kFalse);
  }

  // A second connect finds every member on-line: OK only closes the dialog.
  ClearLogs();
  Connect(w, true);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_TRUE(device(dev).FrameLog().empty()) << dev;
}

TEST_F(GroupConnectTest, LoadModeWritesThePcCopyAndKeepsEachMembersIdentity) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  for (int dev = 1; dev <= 3; ++dev) {
    DeviceHeader& pc = app.devices.DeviceHeaders[dev];
    SetFieldText(pc.DeviceName, "PC name");
    SetFieldText(pc.DevicePassword, "999999");
    pc.IpAddress = {192, 168, 9, 9};
    pc.Locked = 1;
    pc.InputLinks = static_cast<std::uint8_t>(dev);
    pc.Standby = 0;
    pc.MasterMute = 1;
    app.devices.ProgramBlocks[dev].MasterGain = static_cast<std::uint8_t>(30 + dev);
    app.list.DeviceList[dev].Standby = 1;
  }
  ASSERT_EQ(device(1).Memory(0, 49), 1) << "a fresh device starts in standby";
  device(2).SetMemory(0, 48, {0});  // not muted: its load mutes it first
  Connect(w, false);
  EXPECT_EQ(f_.Messages().Count(), 0);
  for (int dev = 1; dev <= 3; ++dev) {
    SCOPED_TRACE(dev);
    emu::Device& d = device(dev);
    // identify, header and names, the mute unless the device is muted already (a fresh one is), 2 + 14 +
    // 128 writes, apply, then the standby meant: the device holds the noise generator meant (the header
    // image's) and the master mute meant (1) already.
    const std::size_t mute = dev == 2 ? 1 : 0;
    const std::vector<std::uint8_t> frames = Commands(d);
    ASSERT_EQ(frames.size(), 1u + 52 + mute + 144 + 2);
    EXPECT_EQ(frames[0], CmdIdentify);
    EXPECT_EQ(CountOf(frames, CmdReadMemory), 52);
    EXPECT_EQ(CountOf(frames, CmdWriteMemory), 144 + mute);
    EXPECT_EQ(std::vector<std::uint8_t>(frames.end() - 2, frames.end()),
              (std::vector<std::uint8_t>{CmdApplyImage, CmdSetStandby}));
    // Its own identity, password and network settings stay; the PC's settings arrived.
    EXPECT_EQ(d.MemoryRange(0, 22, 16), Text("Amp " + std::to_string(dev) + "           "));
    EXPECT_EQ(d.MemoryRange(0, 38, 6), Text("pw" + std::to_string(dev) + "xyz"));
    EXPECT_EQ(d.MemoryRange(0, 4, 4), (std::vector<std::uint8_t>{10, 1, 1, static_cast<std::uint8_t>(19 + dev)}));
    EXPECT_EQ(d.Memory(0, 62), 0) << "the lock byte as the device held it";
    EXPECT_EQ(d.Memory(0, 46), dev);
    EXPECT_EQ(d.Memory(0, 96 + 28), 30 + dev);
    EXPECT_EQ(d.Memory(0, 48), 1);
    EXPECT_EQ(d.Memory(0, 49), 0);
    EXPECT_EQ(d.MemoryRange(0, 768, 3), (std::vector<std::uint8_t>{0x20, 0, 0})) << "designed taps (a unit impulse)";
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue);
    EXPECT_EQ(app.list.DeviceList[dev].Standby, 0);
    EXPECT_EQ(FieldText(app.devices.DeviceHeaders[dev].DeviceName), "Amp " + std::to_string(dev) + "           ");
    EXPECT_EQ(w.LabelStatus[dev].Caption(), "On-line");
    EXPECT_EQ(w.LabelPreset[dev].Caption(), "P" + std::to_string(dev + 2) + ":FACTORY PRESET")
        << "the device's live slot, the PC's program";
  }
}

TEST_F(GroupConnectTest, MembersThatFailAreShownOfflineAndToldOnce) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  device(2).InjectFault({emu::Fault::Silent});  // never answers
  emu::FaultPlan halfWay;
  halfWay.kind = emu::Fault::Silent;
  halfWay.onlyCommand = CmdWriteMemory;
  halfWay.after = 20;  // the header, the program block and a few taps, then nothing
  device(3).InjectFault(halfWay);
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    Connect(w, false);
  }

  EXPECT_EQ(Commands(device(2)), (std::vector<std::uint8_t>{CmdIdentify}));
  const std::vector<std::uint8_t> three = Commands(device(3));
  EXPECT_EQ(CountOf(three, CmdWriteMemory), 21) << "the load ends at the first unanswered write";
  EXPECT_EQ(CountOf(three, CmdApplyImage), 0) << "nothing is applied after a partly written image";
  EXPECT_EQ(CountOf(Commands(device(1)), CmdApplyImage), 1);
  EXPECT_EQ(app.list.DeviceList[1].Connected, kTrue);
  for (int dev : {2, 3}) {
    SCOPED_TRACE(dev);
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kFalse);
    EXPECT_EQ(w.LabelStatus[dev].Caption(), "Off-line");
    EXPECT_EQ(f_.Window().LabelStatus[dev].Caption(), "Off-line");
  }
  EXPECT_EQ(w.LabelStatus[1].Caption(), "On-line");
  ASSERT_EQ(f_.Messages().Count(), 1) << "told once";
  const std::string text = f_.Messages().Transcript()[0].text;
  // The member that never answered is named; the one whose load stopped is told what the load left.
  EXPECT_EQ(text, std::string(kCommClosedStrictMessage) +
                      "127.0.0.3, 127.0.0.4\n\n"
                      "The load stopped part-way: the device 127.0.0.4 is off-line and muted, and may hold part of "
                      "the change.\n\n"
                      "The PC keeps its settings of the device from before the load. To go on, connect the device "
                      "with \"Load current settings to Device\" to give it those settings again, or with \"Read "
                      "current settings from Device\" to take what it holds.");

  // Read mode: a member whose reads stop half-way is a failure too.
  f_.Messages().ClearTranscript();
  device(2).ClearFault();
  emu::FaultPlan reads;
  reads.kind = emu::Fault::Silent;
  reads.onlyCommand = CmdReadMemory;
  reads.after = 5;
  device(3).InjectFault(reads);
  ClearLogs();
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    Connect(w, true);
  }
  EXPECT_EQ(app.list.DeviceList[2].Connected, kTrue);
  EXPECT_EQ(app.list.DeviceList[3].Connected, kFalse);
  EXPECT_EQ(CountOf(Commands(device(3)), CmdReadMemory), 6);
  EXPECT_EQ(w.LabelStatus[3].Caption(), "Off-line");
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, std::string(kCommClosedStrictMessage) + "127.0.0.4");
}

TEST_F(GroupConnectTest, ALoadThatFailsAfterTheHeaderReadKeepsEveryPcRecord) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  // Each member stops answering at another step after its header was read: the header write (after the
  // mute), the apply, the standby (the noise generator went out before it; the master mute meant, 1, the
  // device holds from the header image, so no command would follow).
  const struct {
    std::uint8_t command;
    int after;
  } stops[] = {{CmdWriteMemory, 1}, {CmdApplyImage, 0}, {CmdSetStandby, 0}};
  for (int dev = 1; dev <= 3; ++dev) {
    DeviceHeader& pc = app.devices.DeviceHeaders[dev];
    pc.MasterMute = 1;
    pc.Standby = 0;
    pc.NoiseGenOn = 1;
    pc.NoiseGenType = 1;
    pc.NoiseGenLevel = static_cast<std::uint8_t>(20 + dev);
    device(dev).SetMemory(0, 48, {0, 1, 0, 0, 3});  // the device's own: unmuted, in standby, no noise
    emu::FaultPlan plan;
    plan.kind = emu::Fault::Silent;
    plan.onlyCommand = stops[dev - 1].command;
    plan.after = stops[dev - 1].after;
    device(dev).InjectFault(plan);
  }
  std::vector<testsupport::PcRecords> before;
  for (int dev = 1; dev <= 3; ++dev) before.push_back(testsupport::HeldRecords(app, dev));
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    Connect(w, false);
  }
  for (int dev = 1; dev <= 3; ++dev) {
    SCOPED_TRACE(dev);
    const DeviceHeader& pc = app.devices.DeviceHeaders[dev];
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kFalse);
    EXPECT_EQ(pc.MasterMute, 1);
    EXPECT_EQ(pc.Standby, 0);
    EXPECT_EQ(pc.NoiseGenOn, 1);
    EXPECT_EQ(pc.NoiseGenType, 1);
    EXPECT_EQ(pc.NoiseGenLevel, 20 + dev);
    // Nothing of the device's own header, read before the first write, is kept.
    const testsupport::PcRecords after = testsupport::HeldRecords(app, dev);
    const testsupport::PcRecords kept = testsupport::WithIdentityOf(before[static_cast<std::size_t>(dev - 1)], after);
    EXPECT_TRUE(after == kept) << "changed: " << testsupport::RecordsThatDiffer(kept, after);
  }
  EXPECT_EQ(CountOf(Commands(device(3)), CmdSetNoiseGenerator), 1);
  EXPECT_EQ(CountOf(Commands(device(3)), CmdSetStandby), 1);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(device(dev).Memory(0, 48), 1) << dev << " is left muted";
}

TEST_F(GroupConnectTest, AMemberWithALinkStillOpenIsConnectedAfreshAndLoaded) {
  // A connection left open says nothing of what the PC holds of the member: it gets a fresh one and the
  // load, as every member connected does.
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  ASSERT_EQ(app.TcpLink->Connect(2, app.list.DeviceList[2].Address, kDeviceTcpPort, 200), 0);
  app.devices.ProgramBlocks[2].MasterGain = 61;
  app.list.DeviceList[1].Connected = kTrue;  // on-line already: not touched
  app.list.DeviceList[3].Connected = kTrue;
  Connect(w, false);
  const auto commands = Commands(device(2));
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), CmdIdentify);
  EXPECT_GT(CountOf(commands, CmdWriteMemory), 0);
  EXPECT_EQ(device(2).Memory(0, 96 + 28), 61) << "the PC's copy loaded";
  EXPECT_TRUE(device(1).FrameLog().empty());
  EXPECT_EQ(app.list.DeviceList[2].Connected, kTrue);
  EXPECT_EQ(w.LabelStatus[2].Caption(), "On-line");
}

TEST_F(GroupConnectTest, TheSlotIsTheDeviceNumberWhateverTheEntrySays) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  app.list.DeviceList[2].DeviceNumber = 77;  // as a damaged workspace could give it
  app.list.DeviceList[1].Connected = kTrue;
  app.list.DeviceList[3].Connected = kTrue;
  Connect(w, true);
  EXPECT_EQ(app.list.DeviceList[2].Connected, kTrue);
  EXPECT_TRUE(app.TcpLink->IsConnected(2));
  EXPECT_FALSE(app.TcpLink->IsConnected(77));
}

TEST_F(GroupConnectTest, ReadModeWithTheGroupsSettingsLeavesThemOnTheMembers) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  app.groups.Groups[0].Params.MasterGain() = 42;
  Connect(w, true, true);
  for (int dev = 1; dev <= 3; ++dev) {
    SCOPED_TRACE(dev);
    EXPECT_EQ(device(dev).Memory(0, 96 + 28), 42) << "the group's value, not what was read";
    EXPECT_EQ(app.devices.ProgramBlocks[dev].MasterGain, 42);
    EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue);
    EXPECT_EQ(CountOf(Commands(device(dev)), CmdSetMasterGain), 1);
  }
  EXPECT_EQ(f_.Messages().Count(), 0);
}

// The group read with "Apply Group settings" on members playing, muted and in standby, with member 2
// failing at each frame of the group's settings after its good read (the connection closed at every frame,
// or a spread of them under the sanitizers, and silence at two): until the final commands it is muted and
// in standby as it was; it ends off-line with every PC record as before the connect; the other members are
// read and synchronised; the user is told once. Without a failure every member goes through quietly and
// holds the group's values, on the device as in the PC's records.
TEST_F(GroupConnectTest, AMemberFailingAnywhereInTheGroupsSettingsAfterItsReadIsLeftQuietWithItsRecordsAsBefore) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  constexpr int kFaulty = 2;
  constexpr int kReadFrames = 1 + 14 + 2 + 50;  // identify, block, header, names
  GroupParams& p = app.groups.Groups[0].Params;
  p = grouptest::DistinctParams();
  p.MasterMute() = 0;  // the end unmutes and wakes the members
  p.Standby() = 0;

  // One connect, device 2 failing after `answered` frames (none: -1), every member in the state given.
  // True when it ran as it should.
  auto run = [&](std::uint8_t mute, std::uint8_t standby, emu::Fault fault, int answered) {
    const testsupport::QuietBytes own = {mute, standby, 0, 1, 20};
    const testsupport::QuietBytes meant = {0, 0, 0, 1, 20};
    std::vector<std::unique_ptr<testsupport::FrameMemoryLog>> logs;
    for (int dev = 1; dev <= 3; ++dev) {
      app.TcpLink->Disconnect(static_cast<std::int16_t>(dev));
      app.list.DeviceList[dev].Connected = kFalse;
      device(dev).ClearFault();
      device(dev).ClearLog();
      device(dev).SetMemory(0, 48, std::vector<std::uint8_t>(own.begin(), own.end()));
      logs.push_back(std::make_unique<testsupport::FrameMemoryLog>(device(dev), 48, 5));
    }
    f_.Messages().ClearTranscript();
    const testsupport::PcRecords before = testsupport::HeldRecords(app, kFaulty);
    if (answered >= 0) {
      emu::FaultPlan plan;
      plan.kind = fault;
      plan.after = kReadFrames + answered;
      device(kFaulty).InjectFault(plan);
    }
    if (fault == emu::Fault::Silent) {
      testsupport::SilentDeviceWaits silentWaits(app);
      Connect(w, true, true);
    } else {
      Connect(w, true, true);  // the replies' own waits: a machine under load never fails a healthy member
    }
    for (int dev = 1; dev <= 3; ++dev) {
      SCOPED_TRACE(dev);
      const auto log = logs[static_cast<std::size_t>(dev - 1)]->Entries();
      if (dev == kFaulty && answered >= 0) {
        EXPECT_EQ(log.size(), static_cast<std::size_t>(kReadFrames + answered + 1)) << "nothing after the failed frame";
        testsupport::ExpectFailureLeftItQuiet(log, own, meant);
        const testsupport::PcRecords after = testsupport::HeldRecords(app, kFaulty);
        EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
        EXPECT_EQ(app.list.DeviceList[dev].Connected, kFalse);
        EXPECT_EQ(w.LabelStatus[dev].Caption(), "Off-line");
        continue;
      }
      testsupport::ExpectQuietOperation(log, own, meant);
      EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue);
      EXPECT_EQ(device(dev).MemoryRange(0, 48, 5), std::vector<std::uint8_t>(meant.begin(), meant.end()));
      EXPECT_EQ(testsupport::QuietBytesOf(app.devices.DeviceHeaders[dev]), meant);
      std::vector<std::uint8_t> bytes(kProgramBlockSize);
      ProgramBlockToBytes(app.devices.ProgramBlocks[dev], bytes.data(), FieldOrder::Device);
      EXPECT_EQ(device(dev).MemoryRange(0, kProgramBlockAddress, kProgramBlockSize), bytes);
      EXPECT_EQ(app.devices.ProgramBlocks[dev].MasterGain, p.MasterGain());
      EXPECT_EQ(app.devices.ProgramBlocks[dev].OutputDelayLo[1], p.Channel(GroupParams::kOutputDelayLo, 1));
      EXPECT_EQ(app.devices.ProgramBlocks[dev].InputBandQ(1, 7), p.Band(GroupParams::kInputBandQ, 1, 7));
    }
    const std::vector<std::string> told = f_.Messages().Texts();
    if (answered < 0) {
      EXPECT_TRUE(told.empty());
    } else {
      testsupport::ExpectToldWhatWasLeft(told, "127.0.0.3", "\"Apply Group settings\"",
                                         logs[static_cast<std::size_t>(kFaulty - 1)]->Entries());
    }
    return !::testing::Test::HasFailure();
  };

  // The frames member 2 takes after its read (model 1: two inputs and two outputs): the read of its quiet
  // bytes, the mute when it is not muted, master gain, 2 x 17 + 2 x 8 channel frames, then the final
  // commands it needs: the standby when it is in standby, and the master mute (its own noise generator
  // it holds).
  const struct {
    const char* name;
    std::uint8_t mute, standby;
  } states[] = {{"playing", 0, 0}, {"muted", 1, 0}, {"in standby", 0, 1}};
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    const int frames = (state.mute == 1 ? 0 : 1) + 1 + 1 + 34 + 16 + (state.standby == 1 ? 1 : 0) + 1;
    ASSERT_TRUE(run(state.mute, state.standby, emu::Fault::None, -1)) << "healthy";
    ASSERT_EQ(device(kFaulty).FrameLog().size(), static_cast<std::size_t>(kReadFrames + frames));
    for (int n = 0; n < frames; ++n) {
      if (!testsupport::CloseTriedAt(n, frames)) continue;
      SCOPED_TRACE("closed after " + std::to_string(n) + " frames");
      ASSERT_TRUE(run(state.mute, state.standby, emu::Fault::Close, n));
    }
    for (const int n : {1, frames - 1}) {
      SCOPED_TRACE("silent after " + std::to_string(n) + " frames");
      ASSERT_TRUE(run(state.mute, state.standby, emu::Fault::Silent, n));
    }
  }
}

// A junk reply to the second header read of the group read (bytes 48..95: master mute, standby, noise
// generator and more) is taken, and "Apply Group settings" follows: the member's noise generator is never
// switched on by it. The sync keeps the generator the member holds; the PC's header takes that.
TEST_F(GroupConnectTest, AMemberThatFailedOnAJunkReplyIsReadOrLoadedByTheNextConnect) {
  // Synchronize meets a junk reply to its quiet read on member 2: the member goes off-line with its link
  // closed. The group's connect then reads it (with or without the group's settings) or loads it, as
  // chosen: never only asks who it is, and with the group's settings no member ends with its generator on
  // or less muted than the group says.
  App& app = f_.t.app;
  struct Mode {
    const char* what;
    bool read, apply;
  };
  FrmGroup& w = MakeGroup();
  app.groups.Groups[0].Params.MasterMute() = 1;
  app.groups.Groups[0].Params.Standby() = 0;
  for (const Mode mode : {Mode{"read", true, false}, Mode{"read, group settings", true, true}, Mode{"load", false, false}}) {
    SCOPED_TRACE(mode.what);
    for (int dev = 1; dev <= 3; ++dev) {
      app.TcpLink->Disconnect(dev);
      app.list.DeviceList[dev].Connected = kFalse;
    }
    Connect(w, true);
    for (int dev = 1; dev <= 3; ++dev) ASSERT_EQ(app.list.DeviceList[dev].Connected, kTrue);
    for (int dev = 1; dev <= 3; ++dev) device(dev).SetMemory(0, 48, {0, 0, 0, 1, 20});
    device(2).InjectFault({emu::Fault::Garbage, CmdReadMemory, 1});
    {
      StrictFailureReport report(app);
      ModGroupSenders(app).SyncGroupToDevice(0, 2);
    }
    ASSERT_EQ(app.list.DeviceList[2].Connected, kFalse);
    EXPECT_FALSE(app.TcpLink->IsConnected(2)) << "a failure closes the member's link";
    device(2).ClearFault();
    device(2).SetMemory(0, 96 + 28, {47});
    app.devices.ProgramBlocks[2].MasterGain = 61;
    device(2).ClearLog();
    f_.Messages().ClearTranscript();
    Connect(w, mode.read, mode.apply);
    ASSERT_EQ(app.list.DeviceList[2].Connected, kTrue);
    const auto commands = Commands(device(2));
    if (mode.read) {
      EXPECT_GE(CountOf(commands, CmdReadMemory), 14 + 2 + 50) << "the block, the header and the names read";
      EXPECT_EQ(app.devices.ProgramBlocks[2].MasterGain, mode.apply ? app.groups.Groups[0].Params.MasterGain() : 47);
    } else {
      EXPECT_EQ(device(2).Memory(0, 96 + 28), 61) << "the PC's copy loaded";
    }
    if (mode.apply) {
      const auto quiet = device(2).MemoryRange(0, 48, 5);
      EXPECT_EQ(quiet[0], 1) << "muted as the group is";
      EXPECT_EQ(quiet[2], 0) << "its generator off, as it was";
    }
    EXPECT_EQ(f_.Messages().Count(), 0);
  }
}

// A member whose read fails at any step, in any way, takes nothing: every PC record of it is as it was (and
// no group settings are put on it), the other members are read, the user is told once, and the load that
// follows writes the PC's own block and taps into it.
TEST_F(GroupConnectTest, AMemberWhoseReadFailsAnywhereTakesNothingAndTheNextLoadWritesThePcsOwnCopy) {
  FrmGroup& w = MakeGroup();
  App& app = f_.t.app;
  constexpr int kFaulty = 2;
  // No reply, a short one, a closed connection, and every reply of the right length that is no sane answer.
  std::vector<testsupport::ReplySpoil> faults = {{"silent", emu::Fault::Silent, 0},
                                                 {"short", emu::Fault::ShortReply, 0},
                                                 {"closed", emu::Fault::Close, 0}};
  faults.insert(faults.end(), std::begin(testsupport::kReplySpoils), std::end(testsupport::kReplySpoils));
  int row = 0;
  for (const testsupport::ReadFailurePoint& p : testsupport::kReadFailurePoints) {
    for (const testsupport::ReplySpoil& fault : faults) {
      const bool apply = row++ % 2 == 0;
      SCOPED_TRACE(std::string(p.what) + ", " + fault.what + (apply ? ", with the group's settings" : ""));
      for (int dev = 1; dev <= 3; ++dev) {
        app.TcpLink->Disconnect(dev);
        app.list.DeviceList[dev].Connected = kFalse;
        device(dev).ClearFault();
      }
      f_.Messages().ClearTranscript();
      // The PC's copy: output 2 on an imported FIR with its taps, the others the design of their settings.
      ProgramBlock& block = app.devices.ProgramBlocks[kFaulty];
      block.MasterGain = 55;
      block.FirType = {0, 1, kFirTypeExtFir, 2};
      for (int t = 0; t < kTapCount; ++t) app.devices.FirTaps[kFaulty][2][t] = 5 * t - 900;
      RebuildFirSettings(app, kFaulty);
      ModFir(app).DesignAppliedTaps(kFaulty);
      app.devices.DeviceHeaders[kFaulty].InputLinks = 10;
      testsupport::GivePcHeaderRecordsUnlikeTheDevice(app, kFaulty);
      testsupport::GiveDeviceSettingsUnlikeThePc(device(kFaulty));
      const ProgramBlock pcBlock = block;
      const DeviceTaps pcTaps = app.devices.FirTaps[kFaulty];
      const testsupport::PcRecords before = testsupport::HeldRecords(app, kFaulty);
      emu::FaultPlan plan = testsupport::SpoilPlan(fault, CmdReadMemory, p.answered);
      plan.count = -1;
      device(kFaulty).InjectFault(plan);
      {
        testsupport::SilentDeviceWaits silentWaits(app);
        Connect(w, true, apply);
      }
      const testsupport::PcRecords after = testsupport::HeldRecords(app, kFaulty);
      const testsupport::PcRecords kept = testsupport::WithIdentityOf(before, after);
      EXPECT_TRUE(after == kept) << "changed: " << testsupport::RecordsThatDiffer(kept, after);
      EXPECT_EQ(app.list.DeviceList[kFaulty].Connected, kFalse);
      EXPECT_EQ(w.LabelStatus[kFaulty].Caption(), "Off-line");
      EXPECT_EQ(CountOf(Commands(device(kFaulty)), CmdSetMasterGain), 0) << "no group settings on a failed read";
      EXPECT_EQ(app.list.DeviceList[1].Connected, kTrue);
      EXPECT_EQ(app.list.DeviceList[3].Connected, kTrue);
      ASSERT_EQ(f_.Messages().Count(), 1);
      EXPECT_EQ(f_.Messages().Transcript()[0].text, std::string(kCommClosedStrictMessage) + "127.0.0.3");

      // The next connect loads the member: it takes the PC's own copy.
      device(kFaulty).ClearFault();
      device(kFaulty).ClearLog();
      Connect(w, false);
      ASSERT_EQ(app.list.DeviceList[kFaulty].Connected, kTrue);
      std::vector<std::uint8_t> bytes(kProgramBlockSize);
      ProgramBlockToBytes(pcBlock, bytes.data(), FieldOrder::Device);
      EXPECT_EQ(device(kFaulty).MemoryRange(0, kProgramBlockAddress, kProgramBlockSize), bytes);
      for (int o = 0; o < kOutputCount; ++o) {
        const auto taps = EncodeTaps(pcTaps[o]);
        EXPECT_EQ(device(kFaulty).MemoryRange(0, FirTapAddresses[o], kTapBytes),
                  std::vector<std::uint8_t>(taps.begin(), taps.end()))
            << "output " << o;
      }
      EXPECT_EQ(device(kFaulty).Memory(0, 46), 10);
    }
  }
}

}  // namespace
