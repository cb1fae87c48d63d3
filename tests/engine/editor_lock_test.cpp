// The editor's lock display and the channel names: centring, what reaches the device's memory, the
// captions, and a failed write part-way.

#include <gtest/gtest.h>

#include "controls/editor_controls.h"
#include "engine/channel_names.h"
#include "engine/crossover.h"
#include "engine/editor_lock.h"
#include "engine/engine_delay.h"
#include "engine/engine_dynamics.h"
#include "engine/engine_level.h"
#include "engine/engine_routing.h"
#include "engine/linking.h"
#include "link/commands.h"
#include "link_app.h"

namespace {

// Runs the lock display, the senders and the channel names on one application whose current device
// is kDev. The lock byte in the device header decides whether the controls are enabled and whether
// a sender may store or send. SendSuspended changes that: values are stored and shown, but no
// frame goes out. Tests that need traffic call Connect() first, or use a fake link that can fail
// part-way, and then compare device memory, program block, name list and captions.
constexpr int kDev = 3;

// Member order matters: the editor and the lock are built from t.app, so t comes first. The
// constructor body runs after all members exist, which lets it store the editor's address and a
// callback that fills listLock.
class EditorLockTest : public ::testing::Test {
 protected:
  EditorLockTest() {
    t.app.views.Editor = &editor;
    t.app.shell.CurrentDevice = kDev;
    t.app.link.ShowCommError = kTrue;
    // Same id as the emulated device's Identity{7, 0}; the two have to be changed together.
    t.app.link.DeviceIds[kDev] = 7;
    t.app.views.ShowListLockPicture = [this](int dev, bool locked) { listLock.emplace_back(dev, locked); };
  }
  bool Connect() { return t.AddTcpDevice(kDev, emulated); }
  std::array<std::string, 8>& Names() { return t.app.devices.ChannelNames[kDev]; }

  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated{emu::Identity{7, 0}};
  EditorControls editor{t.app.svc};
  ModEditorLock lock{t.app};
  std::vector<std::pair<int, bool>> listLock;
};

// The missing spaces are split between both sides, and an odd one goes to the left: "ABC" lacks
// three and gets two before and one after. A name of six or more characters comes back unchanged,
// so cutting to six is not done here.
TEST(CenterChannelName, FitsEveryLengthIntoSixCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "      "},      {"A", "   A  "},      {"AB", "  AB  "},   {"ABC", "  ABC "},
      {"ABCD", " ABCD "}, {"ABCDE", " ABCDE"},  {"ABCDEF", "ABCDEF"}, {"Subwoofer", "Subwoofer"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EditorChannelNames::CenterChannelName(in), out) << in;
}

TEST_F(EditorLockTest, LockStateFollowsOnlyALockByteOfOne) {
  // The order counts: 1 disables the controls first, so the pass with 2 has to enable them again
  // and can't succeed on their initial state.
  for (int byte : {1, 2, 0}) {
    t.app.devices.DeviceHeaders[kDev].Locked = static_cast<std::uint8_t>(byte);
    std::int16_t other = 99;  // the argument is not read
    lock.ShowEditorLockState(other);
    const bool enabled = byte != 1;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(editor.FramePage[p].Enabled(), enabled) << byte;
    EXPECT_EQ(editor.FrameBtnIcon.Enabled(), enabled);
    EXPECT_EQ(editor.FrameInLink.Enabled(), enabled);
    EXPECT_EQ(editor.FrameOutLink.Enabled(), enabled);
    EXPECT_EQ(editor.ImageStandby.Enabled(), enabled);
    // back() on an empty vector is undefined, so the test must stop here if the list was never
    // told.
    ASSERT_FALSE(listLock.empty());
    EXPECT_EQ(listLock.back(), std::make_pair(kDev, !enabled));
  }
  EXPECT_EQ(emulated.device().FrameLog().size(), 0u);
}

TEST_F(EditorLockTest, EditsOfALockedDeviceAreRefusedUnlessTheEditorIsBeingFilled) {
  DeviceHeader& h = t.app.devices.DeviceHeaders[kDev];
  h.Locked = 0;
  EXPECT_TRUE(lock.EditAllowed());
  h.Locked = 1;
  EXPECT_FALSE(lock.EditAllowed());
  // The suspended state outranks the lock, or a locked device's stored values could not be shown
  // in the editor.
  t.app.link.SendSuspended = kTrue;  // a refresh from the stored program block
  EXPECT_TRUE(lock.EditAllowed());
  t.app.link.SendSuspended = kFalse;
  h.Locked = 2;
  EXPECT_TRUE(lock.EditAllowed());
  // An index without a device gives a refusal although no lock byte of 1 is involved.
  t.app.shell.CurrentDevice = 101;  // no such device
  EXPECT_FALSE(lock.EditAllowed());
}

// A locked device is not edited whichever way a sender is reached: nothing is stored or sent. Filling the
// editor from the stored program block still goes through.
TEST_F(EditorLockTest, SendersRefuseALockedDevice) {
  ASSERT_TRUE(Connect());
  // Channels 0 to 3 are inputs and 4 to 7 outputs, so 5 is output 1, the index used in
  // OutputGain[1] below.
  t.app.editor.CurrentChannel = 5;
  t.app.devices.DeviceHeaders[kDev].Locked = 1;
  // A copy taken before the senders run, so that anything they store shows up as a difference.
  const ProgramBlock before = t.app.devices.ProgramBlocks[kDev];
  editor.Slider1[5].SetValue(130);
  editor.Check2[5].SetValue(1);
  // Drops whatever was logged up to here; the empty log below then speaks for the senders alone.
  emulated.device().ClearLog();
  ModLevel(t.app).SendGain(5);
  ModLevel(t.app).SendPolarity(5);
  ModLevel(t.app).SendMute(5);
  ModLevel(t.app).SendMasterMute();
  ModRouting(t.app).SendRouting(0);
  ModDelay(t.app).SendDelay();
  ModDynamics(t.app).SendLimiter();
  ModDynamics(t.app).SendCompressor();
  ModCrossover(t.app).SendIirCrossover(0);
  ModCrossover(t.app).SendCrossoverMode();
  editor.CheckLinkStereo[2].SetValue(1);
  ModLinking(t.app).SendStereoLink(2);
  EXPECT_TRUE(emulated.device().FrameLog().empty());
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputGain[1], before.OutputGain[1]);
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputPolarity, before.OutputPolarity);
  EXPECT_EQ(t.app.links.StereoFlags[kDev][2], 0);

  // The same call with the same slider now stores its value: 240 - 130 = 110, and (110 - 120) / 10
  // is -1 dB. The log still has to stay empty.
  t.app.link.SendSuspended = kTrue;
  ModLevel(t.app).SendGain(5);
  t.app.link.SendSuspended = kFalse;
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputGain[1], 110);  // slider 130: -1 dB
  EXPECT_TRUE(emulated.device().FrameLog().empty());
}

TEST_F(EditorLockTest, NamesReachTheDeviceCentredAndShowTrimmed) {
  ASSERT_TRUE(Connect());
  // Covers short, empty, four- and five-letter names, one already six characters wide with its own
  // leading blanks, and one too long.
  Names() = {"A", "", "Bass", "Vocal", "  Kick", "Sub", "Top123", "LongerName"};
  EditorChannelNames(t.app).SendChannelNames();

  EXPECT_EQ(emulated.device().CountOf(CmdWriteMemory), 8);
  // 0x41 is "A" with three blanks before it and two after. Input names lie six bytes apart from
  // 100, so the empty second name fills 106 to 111 with blanks.
  EXPECT_EQ(emulated.device().MemoryRange(0, 100, 6), (std::vector<std::uint8_t>{0x20, 0x20, 0x20, 0x41, 0x20, 0x20}));
  EXPECT_EQ(emulated.device().MemoryRange(0, 106, 6), std::vector<std::uint8_t>(6, 0x20));
  const auto text = [&](int address) {
    const auto bytes = emulated.device().MemoryRange(0, address, 6);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text(112), " Bass ");
  EXPECT_EQ(text(118), " Vocal");
  // Output names start at 466, again six bytes apart. "  Kick" already has six characters and is
  // written as it stands.
  EXPECT_EQ(text(466), "  Kick");
  EXPECT_EQ(text(478), "Top123");
  EXPECT_EQ(text(484), "Longer");
  // The program block holds the same characters; the list keeps the long name whole.
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].InputName.Text(0), "   A  ");
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputName.Text(3), "Longer");
  EXPECT_EQ(Names()[7], "LongerName");
  // Centring is written back to the list too, so a short name is stored there with its blanks;
  // captions strip them again.
  EXPECT_EQ(Names()[0], "   A  ");

  // Label300 runs over all eight channels: 0 to 3 are the inputs, 4 to 7 the outputs.
  EXPECT_EQ(editor.Label300[0].Caption(), "A");
  EXPECT_EQ(editor.FrameGain[1].Caption(), "");
  EXPECT_EQ(editor.LabelInputSrc[2].Caption(), "Bass");
  EXPECT_EQ(editor.LabelRoutIn[4].Caption(), "Kick");
  EXPECT_EQ(editor.Label300[7].Caption(), "LongerName");
  EXPECT_EQ(editor.LabelRoutIn[7].Caption(), "LongerName");
  EXPECT_EQ(editor.LabelRoutIn[0].Caption(), "Ch.A");  // the rows of the matrix keep their captions
}

TEST_F(EditorLockTest, AFailedWriteStopsTheNamesAndLeavesTheCaptions) {
  emu::Device device{emu::Identity{7, 0}};
  testsupport::FakeTcpLink& fake = t.UseFakeTcp();
  fake.peer.device = &device;
  // Inputs 1 to 4 and output 1 use up the 80 bytes, so the first name that can't arrive is the one
  // at 472.
  fake.peer.acceptBytes = 5 * 16;  // five six-byte memory writes get through; output 2's is the sixth
  t.AddFakeTcpDevice(kDev);
  Names() = {"In1", "In2", "In3", "In4", "Out1", "Out2", "Out3", "Out4"};
  EditorChannelNames(t.app).SendChannelNames();

  EXPECT_EQ(device.CountOf(CmdWriteMemory), 5);
  const auto text = [&](int address) {
    const auto bytes = device.MemoryRange(0, address, 6);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(text(466), " Out1 ");
  EXPECT_NE(text(472), " Out2 ");
  // The records hold all eight new names; no caption changed.
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputName.Text(3), " Out4 ");
  // The list and the program block are filled for all eight names even though the device got five,
  // so after a failure they run ahead of its memory.
  EXPECT_EQ(Names()[7], " Out4 ");
  EXPECT_EQ(editor.Label300[0].Caption(), "In A");
  EXPECT_EQ(editor.Label300[5].Caption(), "Out2");
  // The failed write also marks the device as no longer connected.
  EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
}

TEST_F(EditorLockTest, SuspendedSendingStoresAndShowsWithoutTraffic) {
  ASSERT_TRUE(Connect());
  Names() = {"Kick", "", "", "", "", "", "", ""};
  t.app.link.SendSuspended = kTrue;
  EditorChannelNames(t.app).SendChannelNames();
  t.app.link.SendSuspended = kFalse;
  // The log is not cleared in this test, so it also relies on Connect() leaving no frame behind.
  EXPECT_EQ(emulated.device().FrameLog().size(), 0u);
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].InputName.Text(0), " Kick ");
  EXPECT_EQ(editor.Label300[0].Caption(), "Kick");
}

}  // namespace
