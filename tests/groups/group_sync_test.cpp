// The group senders and the synchronisation of a member, against emulated members over loopback TCP: the
// frames each member receives, in order, the member's memory and the PC's records afterwards, locked
// members, members in standby, models without some channels, a member that stops answering at any frame
// (left quiet, its records as before), the curves of the device editor and the members' cache files, and
// the device editor open on a member while the senders change its records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/frm_device_editor.h"
#include "engine/engine_level.h"
#include "failure_points.h"
#include "group_engine/group_senders.h"
#include "group_members.h"
#include "link/strict_failures.h"
#include "pc_records.h"
#include "quiet_change_check.h"
#include "shell/mdi_frm_main.h"

namespace {

using grouptest::DistinctParams;
using grouptest::GroupMembers;
using grouptest::kBlock;

constexpr int kMasterMuteByte = 48;
constexpr int kStandbyByte = grouptest::kStandbyAddress;

// One frame as a short text: the command in hex, then for the channel commands their channel and side
// (or band), for a memory write its address and first data byte.
std::string Describe(const std::vector<std::uint8_t>& f) {
  char buf[64];
  const int cmd = f[3];
  switch (cmd) {
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
      std::snprintf(buf, sizeof buf, "%02X %d %d", cmd, f[4], f[5]);
      break;
    case 0x20:
      std::snprintf(buf, sizeof buf, "W%d=%d", f[5] << 16 | f[6] << 8 | f[7], f[9]);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%02X", cmd);
  }
  return buf;
}

std::vector<std::string> Received(emu::Device& d) {
  std::vector<std::string> out;
  for (const auto& f : d.FrameLog()) out.push_back(Describe(f.bytes));
  return out;
}

// What a synchronisation sends to one member, in order: the read of its quiet bytes, the mute unless the
// member is muted already, master gain; each input's 13 bands, EQ bypass, delay, mute, polarity; each
// output's 4 bands and the same; then the final commands the member needs (`finals`: its standby and master
// mute when it does not hold the group's; its own noise generator it keeps). `inputs` and `outputs` are
// the channels the model has (none for a locked member). Nothing is written around a channel of a member
// in standby: the whole member is muted.
std::vector<std::string> ExpectedSync(int inputs, int outputs, bool muted, std::vector<std::string> finals) {
  std::vector<std::string> s = {"1F"};
  if (!muted) s.push_back("W48=1");
  s.push_back("04");
  for (int side = 0; side < 2; ++side) {
    for (int c = 0; c < (side == 0 ? inputs : outputs); ++c) {
      const std::string cs = " " + std::to_string(c) + " ";
      for (int b = 0; b < (side == 0 ? 13 : 4); ++b) s.push_back((side == 0 ? "0C" : "0D") + cs + std::to_string(b));
      for (const char* cmd : {"0B", "09", "08", "0A"}) s.push_back(cmd + cs + std::to_string(side));
    }
  }
  s.insert(s.end(), finals.begin(), finals.end());
  return s;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GroupSync, EveryModelLockedAndStandbyMembersGetTheirFramesInOrderAndHoldTheGroupsValues) {
  // Members: models 0, 1 and 2, a locked model 0 and a model 0 in standby.
  GroupMembers g({{3, 0}, {7, 1}, {12, 2}, {20, 0}, {41, 0}});
  ASSERT_TRUE(g.ok);
  g.SetHeaderByte(3, 62, 1);             // locked
  g.SetHeaderByte(4, kStandbyByte, 1);   // in standby
  g.params() = DistinctParams();
  const ProgramBlock lockedBefore = g.block(3);
  const ProgramBlock model1Before = g.block(1);

  ModGroupSenders senders(g.app());
  for (int i = 0; i < 5; ++i) senders.SyncGroupToDevice(g.group(), g.dev(i));

  struct Expect {
    int inputs, outputs;
    std::size_t frames;
  };
  // Every member starts muted (as a fresh device is), as the group means it: only the one in standby takes a
  // final command, the group's standby.
  const Expect expect[] = {{4, 4, 102}, {2, 2, 52}, {2, 3, 60}, {0, 0, 2}, {4, 4, 103}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("member " + std::to_string(g.dev(i)));
    const auto got = Received(g.device(i));
    EXPECT_EQ(got.size(), expect[i].frames);
    EXPECT_EQ(got, ExpectedSync(expect[i].inputs, expect[i].outputs, true,
                                i == 4 ? std::vector<std::string>{"01"} : std::vector<std::string>{}));
    // Every frame carries the member's id.
    for (const auto& f : g.device(i).FrameLog()) EXPECT_EQ(f.bytes[2], 20 + g.dev(i));
    // The device holds what the PC holds for it, and both hold the group's master values.
    EXPECT_EQ(g.DeviceProgramBlock(i), g.PcProgramBlock(i));
    EXPECT_EQ(g.device(i).Memory(0, kBlock + 28), 100);
    EXPECT_EQ(g.device(i).Memory(0, kMasterMuteByte), 1);
    EXPECT_EQ(g.device(i).Memory(0, kStandbyByte), 0);
    EXPECT_EQ(g.header(i).MasterMute, 1);
    EXPECT_EQ(g.header(i).Standby, 0);
    EXPECT_EQ(g.app().list.DeviceList[static_cast<std::size_t>(g.dev(i))].Standby, 0);
    EXPECT_EQ(g.app().devices.CurvesComputed[static_cast<std::size_t>(g.dev(i))], kFalse);
  }

  // The model 0 member holds every channel's values of the group.
  const ProgramBlock& pb = g.block(0);
  const GroupParams& p = g.params();
  EXPECT_EQ(pb.InputBandType(2, 11), p.Band(GroupParams::kInputBandType, 2, 11));
  EXPECT_EQ(pb.InputBandFreqLo(3, 12), p.Band(GroupParams::kInputBandFreqLo, 3, 12));
  EXPECT_EQ(pb.OutputBandGain(3, 3), p.Band(GroupParams::kOutputBandGain, 3, 3));
  EXPECT_EQ(pb.OutputDelayFine[2], p.Channel(GroupParams::kOutputDelayFine, 2));
  EXPECT_EQ(pb.InputMutes & 0x0F, 0b0101);
  EXPECT_EQ(pb.OutputPolarity & 0x0F, 0b1100);
  EXPECT_EQ(pb.InputEqBypass & 0x0F, 0b0010);
  // Odd-numbered bands bypassed: input A's bands 1, 3, .. 11; output 1's bands 0 and 2 (n = 13, 15).
  EXPECT_EQ(pb.InputBandBypass(0, 0), 0b10101010);
  EXPECT_EQ(pb.InputBandBypass(0, 1), 0b01010);
  EXPECT_EQ(pb.OutputBandBypass[0], 0b0101);

  // The locked member keeps every channel record; only its master gain changed.
  ProgramBlock expectedLocked = lockedBefore;
  expectedLocked.MasterGain = 100;
  EXPECT_EQ(std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&g.block(3)),
                                      reinterpret_cast<const std::uint8_t*>(&g.block(3)) + sizeof(ProgramBlock)),
            std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&expectedLocked),
                                      reinterpret_cast<const std::uint8_t*>(&expectedLocked) + sizeof(ProgramBlock)));
  // The model 1 member keeps inputs C, D and outputs 3, 4 as they were.
  EXPECT_EQ(g.block(1).InputDelayLo[2], model1Before.InputDelayLo[2]);
  EXPECT_EQ(g.block(1).OutputBandFreqLo(3, 1), model1Before.OutputBandFreqLo(3, 1));
  EXPECT_EQ(g.block(1).OutputMutes & 0x0C, model1Before.OutputMutes & 0x0C);
  EXPECT_TRUE(g.Messages().empty());
}

TEST(GroupSync, TheSyncTakesAMemberIntoStandbyAtItsEndAndAMemberInStandbyHasItsOutputMutesMutedAround) {
  // The group puts the playing member into standby, with its master mute off: the standby and the mute
  // are the last two frames.
  GroupMembers g({{5, 1}});
  ASSERT_TRUE(g.ok);
  g.SetHeaderByte(0, kMasterMuteByte, 0);
  g.params() = DistinctParams();
  g.params().Standby() = 1;
  g.params().MasterMute() = 0;
  ModGroupSenders(g.app()).SyncGroupToDevice(g.group(), 5);
  EXPECT_EQ(Received(g.device(0)), ExpectedSync(2, 2, false, {"01", "03"}));
  EXPECT_EQ(g.device(0).Memory(0, kStandbyByte), 1);
  EXPECT_EQ(g.device(0).Memory(0, kMasterMuteByte), 0);
  EXPECT_EQ(g.app().list.DeviceList[5].Standby, 1);

  // Now in standby, a mute of output 2 holds the master-mute byte at 1 around the command; an input's
  // mute gets no writes.
  g.ClearLogs();
  ModGroupSenders senders(g.app());
  g.params().Channel(GroupParams::kOutputMute, 1) = 1;
  g.params().Channel(GroupParams::kInputMute, 0) = 0;
  senders.SendGroupChannelMuteToDevice(g.group(), 5, 5);
  senders.SendGroupChannelMuteToDevice(g.group(), 5, 0);
  senders.SendGroupMasterMuteToDevice(g.group(), 5);
  EXPECT_EQ(Received(g.device(0)), (std::vector<std::string>{"W48=1", "08 1 1", "W48=0", "08 0 0", "W48=0"}));
  EXPECT_EQ(g.device(0).Memory(0, kMasterMuteByte), 0);
}

// A member whose standby and master mute bytes are off their lists (2, C7, as a read takes them from the
// device) is in standby and muted, as the editor and the device list show it: an output's mute holds its
// master mute at 1 around the command and gives the byte back as it reads, 1, which the PC's copy then holds
// too; the group's master mute reaches it as the memory write of a member in standby, and the group's
// standby wakes it with 0.
TEST(GroupSync, AMemberWhoseStandbyAndMuteBytesAreOffTheirListsIsInStandbyAndMuted) {
  for (const std::uint8_t standby : {2, 0xC7}) {
    for (const std::uint8_t mute : {2, 0xC7}) {
      SCOPED_TRACE(testing::Message() << "standby " << int{standby} << ", master mute " << int{mute});
      GroupMembers g({{5, 1}});
      ASSERT_TRUE(g.ok);
      g.SetHeaderByte(0, kStandbyByte, standby);
      g.SetHeaderByte(0, kMasterMuteByte, mute);
      g.ClearLogs();
      ModGroupSenders senders(g.app());
      g.params().Channel(GroupParams::kOutputMute, 1) = 1;
      senders.SendGroupChannelMuteToDevice(g.group(), 5, 5);
      EXPECT_EQ(Received(g.device(0)), (std::vector<std::string>{"W48=1", "08 1 1", "W48=1"}));
      EXPECT_EQ(g.device(0).Memory(0, kMasterMuteByte), 1);
      EXPECT_EQ(g.header(0).MasterMute, 1);

      for (const std::uint8_t groupMute : {0, 1}) {
        g.ClearLogs();
        g.params().MasterMute() = groupMute;
        senders.SendGroupMasterMuteToDevice(g.group(), 5);
        EXPECT_EQ(Received(g.device(0)), (std::vector<std::string>{"W48=" + std::to_string(groupMute)}));
        EXPECT_EQ(g.device(0).Memory(0, kMasterMuteByte), groupMute);
        EXPECT_EQ(g.header(0).MasterMute, groupMute);
      }

      g.ClearLogs();
      g.params().Standby() = 0;
      senders.SendGroupStandbyToDevice(g.group(), 5);
      EXPECT_EQ(Received(g.device(0)), (std::vector<std::string>{"01"}));
      EXPECT_EQ(g.device(0).Memory(0, kStandbyByte), 0);
      EXPECT_EQ(g.header(0).Standby, 0);
      EXPECT_EQ(g.app().list.DeviceList[5].Standby, 0);
    }
  }
}

TEST(GroupSync, NonMembersAndMissingChannelsAreLeftAlone) {
  GroupMembers g({{2, 1}, {9, 0}});
  ASSERT_TRUE(g.ok);
  g.app().groups.Groups[0].Member[9] = kFalse;  // listed and connected, but not in the group
  g.params() = DistinctParams();
  const std::vector<std::uint8_t> before = g.PcProgramBlock(1);
  const DeviceHeader headerBefore = g.header(1);
  g.app().devices.CurvesComputed[9] = kTrue;
  g.app().devices.CurvesComputed[2] = kTrue;

  ModGroupSenders senders(g.app());
  senders.SyncGroupToDevice(0, 9);
  senders.SendGroupMasterGainToDevice(0, 9);
  senders.SendGroupEqBandToDevice(0, 9, 0, 0);
  senders.SendGroupStandbyToDevice(0, 9);
  EXPECT_TRUE(g.device(1).FrameLog().empty());
  EXPECT_EQ(g.PcProgramBlock(1), before);
  EXPECT_EQ(g.header(1).MasterMute, headerBefore.MasterMute);
  EXPECT_EQ(g.app().devices.CurvesComputed[9], kTrue);

  // Output 3's band on a two-output model: nothing sent, no record changed, its curves still valid.
  const std::vector<std::uint8_t> model1 = g.PcProgramBlock(0);
  senders.SendGroupEqBandToDevice(0, 2, 6, 1);
  senders.SendGroupDelayToDevice(0, 2, 7);
  senders.SendGroupEqBandToDevice(0, 2, 4, 4);   // no band 4 on an output
  senders.SendGroupEqBandToDevice(0, 2, 8, 0);   // no channel 8
  senders.SendGroupMasterGainToDevice(8, 2);     // no group 8
  senders.SendGroupMasterGainToDevice(0, 0);     // device 0 is never a member
  EXPECT_TRUE(g.device(0).FrameLog().empty());
  EXPECT_EQ(g.PcProgramBlock(0), model1);
  EXPECT_EQ(g.app().devices.CurvesComputed[2], kTrue);

  EXPECT_FALSE(senders.MemberInputAvailable(2, 2));
  EXPECT_TRUE(senders.MemberInputAvailable(2, 1));
  EXPECT_FALSE(senders.MemberOutputAvailable(2, 1));  // outputs are 4..7
  EXPECT_TRUE(senders.MemberOutputAvailable(2, 5));
  g.app().list.DeviceList[2].ModelCode = 7;  // a model the program does not know has no channels
  EXPECT_FALSE(senders.MemberInputAvailable(2, 0));
  EXPECT_FALSE(senders.MemberOutputAvailable(2, 4));
}

TEST(GroupSync, ABandSendsTheGroupsByteAndTheMemberTakesThatBandsBitAlone) {
  GroupMembers g({{4, 0}});
  ASSERT_TRUE(g.ok);
  // The member bypasses band 5 of input B, which the group plays.
  g.block(0).InputBandBypass(1, 0) = 0b100000;
  g.device(0).SetMemory(0, kBlock + 61 + 2, {0b100000});
  GroupParams& p = g.params();
  p.Band(GroupParams::kInputBandBypass, 1, 9) = 1;
  p.Band(GroupParams::kInputBandBypass, 1, 2) = 1;
  p.Band(GroupParams::kInputBandType, 1, 2) = 3;
  p.Band(GroupParams::kInputBandFreqHi, 1, 2) = 0x12;
  p.Band(GroupParams::kInputBandFreqLo, 1, 2) = 0x34;
  p.Band(GroupParams::kInputBandQ, 1, 2) = 44;
  p.Band(GroupParams::kInputBandGain, 1, 2) = 50;
  g.app().devices.CurvesComputed[4] = kTrue;
  ModGroupSenders(g.app()).SendGroupEqBandToDevice(0, 4, 1, 2);

  const auto log = g.device(0).FrameLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(std::vector<std::uint8_t>(log[0].bytes.begin() + 3, log[0].bytes.end()),
            (std::vector<std::uint8_t>{0x0C, 1, 2, 1, 3, 0x12, 0x34, 44, 50, 0xF7}));
  // The PC's record changed as the device did: band 2's bit set, band 5's kept, band 9's not taken.
  EXPECT_EQ(g.block(0).InputBandBypass(1, 0), 0b100100);
  EXPECT_EQ(g.block(0).InputBandBypass(1, 1), 0);
  EXPECT_EQ(g.PcProgramBlock(0), g.DeviceProgramBlock(0));
  EXPECT_EQ(g.block(0).InputBandFreqHi(1, 2), 0x12);
  EXPECT_EQ(g.app().devices.CurvesComputed[4], kFalse);
}

TEST(GroupSync, AMemberThatStopsAnsweringCostsOneTimeOutAndTheOthersAreSynchronised) {
  GroupMembers g({{1, 0}, {2, 0}, {3, 0}});
  ASSERT_TRUE(g.ok);
  g.params() = DistinctParams();
  emu::FaultPlan silent;
  silent.kind = emu::Fault::Silent;
  silent.after = 20;  // answers 20 frames, then nothing
  g.device(1).InjectFault(silent);
  const testsupport::PcRecords before = testsupport::HeldRecords(g.app(), 2);

  {
    StrictFailureReport report(g.app());  // the group window's synchronise runs its loop under one report
    ModGroupSenders senders(g.app());
    for (int dev = 1; dev <= 3; ++dev) senders.SyncGroupToDevice(0, dev);
    EXPECT_TRUE(report.Failed(2));
    EXPECT_TRUE(g.Messages().empty());  // told at the end of the run, not in its middle
  }
  // One unanswered frame, then nothing more goes to that member: one wait, not one per command.
  EXPECT_EQ(g.device(1).FrameLog().size(), 21u);
  EXPECT_EQ(g.app().list.DeviceList[2].Connected, kFalse);
  EXPECT_EQ(g.t.StatusCaption(2), "Off-line");
  EXPECT_EQ(g.onlineRefreshes, 1);
  // The silent member's records are as they were.
  EXPECT_TRUE(testsupport::HeldRecords(g.app(), 2) == before)
      << "changed: " << testsupport::RecordsThatDiffer(before, testsupport::HeldRecords(g.app(), 2));
  for (int i : {0, 2}) {
    EXPECT_EQ(g.device(i).FrameLog().size(), 102u);
    EXPECT_EQ(g.DeviceProgramBlock(i), g.PcProgramBlock(i));
  }
  ASSERT_EQ(g.Messages().size(), 1u);
  EXPECT_EQ(g.Messages()[0].rfind(" The system closed the communication with the device 127.0.0.3\n\nSynchronize "
                                  "stopped part-way: the device 127.0.0.3 is off-line and muted",
                                  0),
            0u)
      << g.Messages()[0];
}

// A member's own master mute and standby before a synchronisation.
struct OwnState {
  const char* name;
  std::uint8_t mute, standby;
};
constexpr OwnState kOwnStates[] = {{"playing", 0, 0}, {"muted", 1, 0}, {"in standby", 0, 1}};

// Two members of model 1 (two inputs, two outputs) in one own state, the group's parameter set with its
// own values and playing (master mute and standby off, so that the end unmutes and wakes the members),
// and each member's quiet bytes after every frame it takes.
struct SyncCase {
  explicit SyncCase(const OwnState& state) {
    for (int i : {0, 1}) {
      g.SetHeaderByte(i, kMasterMuteByte, state.mute);
      g.SetHeaderByte(i, kStandbyByte, state.standby);
      logs.push_back(std::make_unique<testsupport::FrameMemoryLog>(g.device(i), kMasterMuteByte, 5));
    }
    own = testsupport::QuietBytesOf(g.header(0));
    g.params() = DistinctParams();
    g.params().MasterMute() = 0;
    g.params().Standby() = 0;
    meant = {0, 0, own[2], own[3], own[4]};
  }

  // Synchronize as the group window runs it: every member in turn under one report.
  void Synchronize() {
    StrictFailureReport report(g.app());
    ModGroupSenders senders(g.app());
    for (int dev = 1; dev <= kMaxDevice; ++dev) senders.SyncGroupToDevice(g.group(), dev);
  }

  // Member i went through quietly and holds the group's values, on the device as in the PC's records.
  void ExpectSynchronised(int i) {
    SCOPED_TRACE("member " + std::to_string(g.dev(i)));
    testsupport::ExpectQuietOperation(logs[static_cast<std::size_t>(i)]->Entries(), own, meant);
    EXPECT_EQ(g.app().list.DeviceList[static_cast<std::size_t>(g.dev(i))].Connected, kTrue);
    EXPECT_EQ(testsupport::QuietBytesOf(g.header(i)), meant);
    EXPECT_EQ(g.device(i).MemoryRange(0, kMasterMuteByte, 5), std::vector<std::uint8_t>(meant.begin(), meant.end()));
    EXPECT_EQ(g.DeviceProgramBlock(i), g.PcProgramBlock(i));
    GroupParams& p = g.params();
    const ProgramBlock& pb = g.block(i);
    EXPECT_EQ(pb.MasterGain, p.MasterGain());
    EXPECT_EQ(pb.InputBandGain(1, 12), p.Band(GroupParams::kInputBandGain, 1, 12));
    EXPECT_EQ(pb.OutputBandFreqLo(1, 3), p.Band(GroupParams::kOutputBandFreqLo, 1, 3));
    EXPECT_EQ(pb.OutputDelayFine[1], p.Channel(GroupParams::kOutputDelayFine, 1));
    EXPECT_EQ(pb.InputMutes & 3, 0b01);
    EXPECT_EQ(pb.OutputEqBypass & 3, 0b10);
  }

  GroupMembers g{{{1, 1}, {2, 1}}};
  std::vector<std::unique_ptr<testsupport::FrameMemoryLog>> logs;
  testsupport::QuietBytes own{}, meant{};
};

// The frames of a sync at which a silent member is tried (each costs a reply wait): the first read, the
// first two that change the member, one in the middle, the final three.
bool SilentTriedAt(int n, int frames) { return n <= 2 || n == frames / 2 || n >= frames - 3; }

// Synchronize with the first of two members failing at each frame of its sync in turn (the connection
// closed at every frame, or a spread of them under the sanitizers; silence at a spread of them), for a
// member playing, muted and in standby: it is muted before anything else changes and never wakes or plays
// until the final commands; it is off-line with every PC record as before; the second member is
// synchronised; the user is told once.
TEST(GroupSync, AMemberFailingAtAnyFrameIsLeftQuietWithItsRecordsAsBeforeAndTheOtherIsSynchronised) {
  for (const OwnState& state : kOwnStates) {
    SCOPED_TRACE(state.name);
    int frames = 0;
    {
      SyncCase c(state);
      ASSERT_TRUE(c.g.ok);
      c.Synchronize();
      for (int i : {0, 1}) c.ExpectSynchronised(i);
      EXPECT_TRUE(c.g.Messages().empty());
      frames = static_cast<int>(c.logs[0]->Entries().size());
      // The read, the mute unless it is muted, 51 frames of settings, then the standby when it was in
      // standby and the master mute; its own noise generator it holds.
      EXPECT_EQ(frames, (state.mute == 1 ? 53 : 54) + state.standby);
    }
    for (int n = 0; n < frames; ++n) {
      for (const emu::Fault fault : {emu::Fault::Close, emu::Fault::Silent}) {
        if (fault == emu::Fault::Close && !testsupport::CloseTriedAt(n, frames)) continue;
        if (fault == emu::Fault::Silent && !SilentTriedAt(n, frames)) continue;
        SCOPED_TRACE(std::string(fault == emu::Fault::Close ? "closed" : "silent") + " after " + std::to_string(n) +
                     " frames");
        SyncCase c(state);
        ASSERT_TRUE(c.g.ok);
        const testsupport::PcRecords before = testsupport::HeldRecords(c.g.app(), 1);
        emu::FaultPlan plan;
        plan.kind = fault;
        plan.after = n;
        c.g.device(0).InjectFault(plan);
        if (fault == emu::Fault::Silent) {
          testsupport::SilentDeviceWaits silentWaits(c.g.app());
          c.Synchronize();
        } else {
          c.Synchronize();  // the replies' own waits: a machine under load never fails the healthy member
        }
        const auto log = c.logs[0]->Entries();
        EXPECT_EQ(log.size(), static_cast<std::size_t>(n + 1)) << "nothing more after the failed frame";
        testsupport::ExpectFailureLeftItQuiet(log, c.own, c.meant);
        const testsupport::PcRecords after = testsupport::HeldRecords(c.g.app(), 1);
        EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
        EXPECT_EQ(c.g.app().list.DeviceList[1].Connected, kFalse);
        c.ExpectSynchronised(1);
        testsupport::ExpectToldWhatWasLeft(c.g.Messages(), "127.0.0.2", "Synchronize", log);
      }
    }
  }
}

// One message for a Synchronize over several members, in device order: the sender's text with every
// address, then what the sync left on each (one was written to, one was not), the PC's settings and how
// to go on.
TEST(GroupSync, FailuresOfSeveralMembersAreToldOnceInDeviceOrder) {
  GroupMembers g({{30, 0}, {6, 0}, {15, 0}});
  ASSERT_TRUE(g.ok);
  emu::FaultPlan silent;
  silent.kind = emu::Fault::Silent;
  g.device(0).InjectFault(silent);
  emu::FaultPlan silentAfterTwo = silent;
  silentAfterTwo.after = 2;  // the read of its quiet bytes and its first write answered
  g.device(1).InjectFault(silentAfterTwo);
  {
    StrictFailureReport outer(g.app());
    ModGroupSenders senders(g.app());
    {
      testsupport::SilentDeviceWaits silentWaits(g.app());
      for (int dev : {30, 6}) senders.SyncGroupToDevice(0, dev);  // each sync joins the outer report
    }
    senders.SyncGroupToDevice(0, 15);
  }
  ASSERT_EQ(g.Messages().size(), 1u);
  EXPECT_EQ(g.Messages()[0],
            " The system closed the communication with the device 127.0.0.3, 127.0.0.2\n\n"
            "Synchronize stopped part-way: the device 127.0.0.3 is off-line and muted, and may hold part of the "
            "change.\n\n"
            "Synchronize stopped before it changed anything: the device 127.0.0.2 is off-line and untouched.\n\n"
            "The PC keeps its settings of each device from before Synchronize. To go on, connect each device with "
            "\"Load current settings to Device\" to give it those settings again, or with \"Read current settings "
            "from Device\" to take what it holds, then repeat Synchronize.");
  EXPECT_EQ(g.device(2).FrameLog().size(), 103u);

  // A synchronisation on its own tells at its end.
  GroupMembers h({{8, 0}});
  ASSERT_TRUE(h.ok);
  h.device(0).InjectFault(silent);
  {
    testsupport::SilentDeviceWaits silentWaits(h.app());
    ModGroupSenders(h.app()).SyncGroupToDevice(0, 8);
  }
  ASSERT_EQ(h.Messages().size(), 1u);
  EXPECT_EQ(h.Messages()[0].rfind(" The system closed the communication with the device 127.0.0.2\n\nSynchronize stopped "
                                  "before it changed anything: the device 127.0.0.2 is off-line and untouched.",
                                  0),
            0u)
      << h.Messages()[0];
  EXPECT_EQ(h.device(0).FrameLog().size(), 1u);

  // A failure a run finds itself is told with the others; telling early tells once.
  {
    StrictFailureReport report(h.app());
    report.Add(8);
    report.Add(8);
    report.Tell();
  }
  EXPECT_EQ(h.Messages().size(), 2u);
  EXPECT_EQ(h.Messages()[1], " The system closed the communication with the device 127.0.0.2");
}

TEST(GroupSync, TheDeviceEditorOnAnotherDeviceKeepsItsCurvesAndEveryCacheFileStays) {
  GroupMembers g({{5, 0}, {6, 0}});
  ASSERT_TRUE(g.ok);
  App& app = g.app();
  app.shell.GraphPointLast = 6826;
  // The editor shows device 6, which is not a member; its curves and both cache files hold marks.
  app.groups.Groups[0].Member[6] = kFalse;
  app.list.DeviceList[6].EditorOpen = kTrue;
  app.shell.CurrentDevice = 6;
  app.devices.CurvesComputed[6] = kTrue;
  app.devices.CurvesComputed[5] = kTrue;
  CurveFamilies& shown = app.curves.Families();
  for (int b = 0; b < kCurveBands; ++b) shown.BandMagnitude[static_cast<std::size_t>(b)].fill(b * 0.25);
  shown.TotalPhase[3].fill(-17.5);
  const auto before = std::make_unique<CurveFamilies>(shown);
  const std::filesystem::path tmp = std::filesystem::path(app.shell.AppPath) / "tmp";
  std::filesystem::create_directories(tmp);
  for (const char* name : {"yf5", "yf6"}) std::ofstream(tmp / name, std::ios::binary) << "cache of " << name;

  int reloads = 0;
  app.views.OpenDeviceEditor = [&](std::int16_t&, std::int16_t&) { ++reloads; };
  g.params() = DistinctParams();
  ModGroupSenders(app).SyncGroupToDevice(0, 5);

  EXPECT_EQ(g.device(0).FrameLog().size(), 102u);
  EXPECT_TRUE(app.curves.Families().BandMagnitude == before->BandMagnitude);
  EXPECT_TRUE(app.curves.Families().TotalPhase == before->TotalPhase);
  EXPECT_EQ(ReadFile(tmp / "yf5"), "cache of yf5");
  EXPECT_EQ(ReadFile(tmp / "yf6"), "cache of yf6");
  EXPECT_EQ(app.devices.CurvesComputed[5], kFalse);  // recomputed when the editor next loads it
  EXPECT_EQ(app.devices.CurvesComputed[6], kTrue);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(app.shell.CurrentDevice, 6);
}

// What the device editor shows of the device's records: the level, mute and polarity controls, the
// standby switch, the current channel's EQ page and every curve.
struct Shown {
  std::vector<int> sliders, polarity;
  std::vector<std::string> pictures, eqFrequencies;
  std::vector<ResponseCurve> bands, totals;  // on the heap: every curve of the editor is large
  bool operator==(const Shown&) const = default;
};

Shown ShownIn(FrmDeviceEditor& e, App& app) {
  Shown s;
  for (int i = 0; i < 10; ++i) s.sliders.push_back(e.Slider1[i].Value());
  for (int i = 0; i < 8; ++i) {
    s.polarity.push_back(e.Check2[i].Value());
    s.pictures.push_back(e.ImgMute[i].Picture());
  }
  s.pictures.push_back(e.ImageMuteMaster.Picture());
  s.pictures.push_back(e.ImageStandby.Picture());
  for (int k = 0; k < 13; ++k) s.eqFrequencies.push_back(e.TxtEqFreq[k].Text());
  const CurveFamilies& curves = app.curves.Families();
  s.bands.assign(curves.BandMagnitude.begin(), curves.BandMagnitude.end());
  s.totals.assign(curves.TotalMagnitude.begin(), curves.TotalMagnitude.end());
  return s;
}

// Members of group 0 (device 5 among them) and the device editor open on member 5.
struct EditorOnMember {
  explicit EditorOnMember(std::vector<grouptest::MemberSpec> members) : g(std::move(members)) {
    g.app().shell.EditorDevice = 5;
    g.app().list.DeviceList[5].EditorOpen = kTrue;
    editor.Show();
  }
  GroupMembers g;
  MDIFrmMain main{g.app()};  // the hooks the editor's set-up uses
  FrmDeviceEditor editor{g.app()};
};

TEST(GroupSync, TheMemberOpenInTheDeviceEditorIsShownAsAFreshSetUpShowsItsNewRecords) {
  EditorOnMember f({{5, 0}});
  GroupMembers& g = f.g;
  ASSERT_TRUE(g.ok);
  App& app = g.app();
  FrmDeviceEditor& editor = f.editor;
  editor.ImgNameTab[1].UserClick();  // input B's page
  const Shown before = ShownIn(editor, app);
  g.params() = DistinctParams();
  ModGroupSenders(app).SyncGroupToDevice(0, 5);
  const Shown afterSync = ShownIn(editor, app);
  EXPECT_FALSE(afterSync == before);
  EXPECT_EQ(app.devices.CurvesComputed[5], kTrue) << "computed from the new records";
  editor.InitGUI();
  EXPECT_TRUE(ShownIn(editor, app) == afterSync);
  EXPECT_EQ(g.device(0).FrameLog().size(), 102u);
}

// An editor open on a member shows what the group's standby, master mute and channel mute senders put in
// the member's records, so that a click on its switch does what the switch shows: one showing unmuted
// mutes. Each switch is turned by the group twice, each time to the other value.
TEST(GroupSync, AnEditorOpenOnAMemberFollowsTheGroupSendersAndItsSwitchesDoWhatTheyShow) {
  EditorOnMember f({{5, 0}, {6, 0}});
  GroupMembers& g = f.g;
  ASSERT_TRUE(g.ok);
  App& app = g.app();
  FrmDeviceEditor& editor = f.editor;
  ASSERT_EQ(app.shell.CurrentDevice, 5);
  GroupParams& p = g.params();
  DeviceHeader& header = g.header(0);
  ProgramBlock& block = g.block(0);
  ModGroupSenders senders(app);
  auto toAll = [&](const std::function<void(int dev)>& send) { senders.ForEachMember(0, send); };
  const std::string muted = editor.ImgMuteON.Picture();

  struct Switch {
    const char* name;
    int page;  // the editor page on which its image is clicked
    std::function<std::uint8_t&()> group;
    std::function<void()> send;
    std::function<int()> record, shown, device;
    ui::Image& image;
  };
  const Switch switches[] = {
      {"master mute", kEditorPageLevel, [&]() -> std::uint8_t& { return p.MasterMute(); },
       [&] { toAll([&](int dev) { senders.SendGroupMasterMuteToDevice(0, dev); }); },
       [&] { return int{header.MasterMute}; }, [&] { return editor.ImageMuteMaster.Picture() == muted ? 1 : 0; },
       [&] { return int{g.device(0).Memory(0, kMasterMuteByte)}; }, editor.ImageMuteMaster},
      {"output 1's mute", kEditorPageRouting, [&]() -> std::uint8_t& { return p.Channel(GroupParams::kOutputMute, 0); },
       [&] { toAll([&](int dev) { senders.SendGroupChannelMuteToDevice(0, dev, 4); }); },
       [&] { return block.OutputMutes & 1; }, [&] { return editor.ImgMute[4].Picture() == muted ? 1 : 0; },
       [&] { return g.DeviceProgramBlock(0) == g.PcProgramBlock(0) ? block.OutputMutes & 1 : -1; }, editor.ImgMute[4]},
      {"standby", kEditorPageRouting, [&]() -> std::uint8_t& { return p.Standby(); },
       [&] { toAll([&](int dev) { senders.SendGroupStandbyToDevice(0, dev); }); }, [&] { return int{header.Standby}; },
       [&] { return editor.ImageStandby.Picture() == editor.ImgStandbyOn.Picture() ? 1 : 0; },
       [&] { return int{g.device(0).Memory(0, kStandbyByte)}; }, editor.ImageStandby},
  };
  for (const Switch& s : switches) {
    for (int turn = 0; turn < 2; ++turn) {
      SCOPED_TRACE(std::string(s.name) + ", turn " + std::to_string(turn));
      editor.ImgNameTab[s.page].UserClick();
      const int wanted = 1 - s.record();
      s.group() = static_cast<std::uint8_t>(wanted);
      s.send();
      ASSERT_EQ(s.record(), wanted);
      EXPECT_EQ(s.shown(), wanted) << "the editor shows the record";
      EXPECT_EQ(s.device(), wanted);
      const int showing = s.shown();
      s.image.UserClick();
      EXPECT_EQ(s.record(), 1 - showing) << "the click turns what it showed";
      EXPECT_EQ(s.shown(), 1 - wanted);
      EXPECT_EQ(s.device(), 1 - wanted);
    }
  }
  EXPECT_TRUE(g.Messages().empty());
}

TEST(GroupSync, AnOfflineMemberTakesTheRecordsAndNoFrame) {
  GroupMembers g({{11, 2}});
  ASSERT_TRUE(g.ok);
  g.app().list.DeviceList[11].Connected = kFalse;
  g.params() = DistinctParams();
  ModGroupSenders(g.app()).SyncGroupToDevice(0, 11);
  EXPECT_TRUE(g.device(0).FrameLog().empty());
  EXPECT_EQ(g.block(0).MasterGain, 100);
  EXPECT_EQ(g.block(0).OutputDelayLo[2], 32);  // output 3 exists on this model
  EXPECT_TRUE(g.Messages().empty());
}

}  // namespace
