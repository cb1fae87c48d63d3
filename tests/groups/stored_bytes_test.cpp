// Bytes outside the editors' ranges in a workspace and in a project file (group parameters, program
// blocks with their FIR settings, header bytes), then every path that sends stored bytes to emulated
// devices over loopback TCP: the device list's connect and a group connect loading the PC's settings, the
// group window's Synchronize and a group connect reading with "Apply Group settings". Every frame carries
// in-range values, each stored byte arrives as the editors would show it, and each device's memory equals
// the PC's copy afterwards.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/tables.h"
#include "devices/frm_connect.h"
#include "editor/frm_device_editor.h"
#include "groups/frm_connect_grp.h"
#include "groups_fixture.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/rxtx.h"
#include "platform/tcp_link.h"
#include "programs/project_files.h"

namespace {

using grouptest::GroupsTest;

// One stored byte: its offset in the record's file layout, the value the file holds, and the value the
// editors show for it.
struct StoredByte {
  const char* what;
  int offset;
  std::uint8_t stored;
  int shown;
};

// Program block, file layout (a field of four channels by n values holds (c, k) at base + c + 4k).
const std::vector<StoredByte> kBlockBytes = {
    {"master gain", 28, 250, 240},
    {"master volume", 394, 200, 100},
    {"input gain B", 30 + 1, 255, 240},
    {"output gain 4", 396 + 3, 241, 240},
    {"routing of a cross-point, routed bit kept", 354 + 5, 0xFF, 0x80 | 30},
    {"input A band 3 type", 69 + 0 + 4 * 3, 200, 16},
    {"input B band 4 frequency, high byte", 121 + 1 + 4 * 4, 0xFF, 20000 >> 8},
    {"input B band 4 frequency, low byte", 173 + 1 + 4 * 4, 0xFA, 20000 & 0xFF},
    {"output 2 band 1 Q code", 479 + 1 + 4 * 1, 150, 100},
    {"output 3 band 2 gain code", 495 + 2 + 4 * 2, 99, 60},
    {"input A band bypass, bands 8..12", 61 + 0 + 4 * 1, 0xFF, 0x1F},
    {"output 2 band bypass", 427 + 1, 0xF3, 0x03},
    {"input A delay, high byte (1000 ms)", 34, 0x03, 500 >> 8},
    {"input A delay, low byte", 38, 0xE8, 500 & 0xFF},
    {"input A delay, fine steps", 42, 200, 96},
    {"output 3 delay, high byte (512 ms)", 400 + 2, 0x02, 340 >> 8},
    {"output 3 delay, low byte", 404 + 2, 0x00, 340 & 0xFF},
    {"output 3 delay, fine steps", 408 + 2, 60, 48},
    {"gate threshold D", 48 + 3, 255, GateSliderMax[0]},
    {"compressor ratio A", 342, 99, CompSliderMax[1]},
    {"limiter attack B", 418 + 1, 255, LimSliderMax[2]},
    {"high-pass slope 1", 512, 40, 12},
    {"low-pass frequency 2, high byte (5 Hz)", 528 + 1, 0, 0},
    {"low-pass frequency 2, low byte", 532 + 1, 5, 20},
    {"output 1 FIR type", 536 + 0, 255, kFirTypeBypass},
    {"output 2 FIR taps index", 556 + 1, 255, 8},
    {"output 3 FIR attenuation index", 560 + 2, 100, kFirAttenuationDefaultIndex},
    {"output 4 FIR window index", 564 + 3, 11, kFirWindowKaiser},
};
constexpr int kSourceOffset = 0 + 2;  // input C's source

// Header bytes a load writes from the PC's copy. Quiet bytes off their lists are taken as their quiet
// values: muted, in standby, the noise generator off (white, -40 dBu).
const std::vector<StoredByte> kHeaderBytes = {
    {"master mute", 48, 3, 1},      {"standby", 49, 2, 1},       {"noise generator on", 50, 5, 0},
    {"noise type", 51, 7, 0},       {"noise level", 52, 90, 0},  {"ADC headroom", 61, 9, 1},
    {"automatic source switch", 63, 6, 1},
    {"speaker drive: fields 2 and 3 of outputs 3 and 4, which model 0's lists lack", 59, 0xE4, 0x04},
    {"source priority of input C on Analog, Analog second", 64 + 2, 0xF4, 3 + 4 * 1},
};
// Input B's priority byte for its Digital source, with high bits and "Network" third: the third choice
// stays only on a device with that source.
constexpr int kNetworkPriorityOffset = 64 + 1 + 4 * 1;

// A group parameter and what the member's records hold after the group sent it.
struct GroupByte {
  const char* what;
  int offset;
  std::uint8_t stored;
  int shown;
  std::function<int(const DeviceHeader&, const ProgramBlock&)> member;
};

using P = GroupParams;
const std::vector<GroupByte> kGroupBytes = {
    {"master gain", P::kMasterGain, 250, 240, [](auto&, auto& b) { return b.MasterGain; }},
    {"input A band 3 type", P::kInputBandType + 0 + 4 * 3, 200, 16, [](auto&, auto& b) { return b.InputBandType(0, 3); }},
    {"input B band 4 frequency (65480 Hz)", P::kInputBandFreqHi + 1 + 4 * 4, 0xFF, 20000 >> 8,
     [](auto&, auto& b) { return b.InputBandFreqHi(1, 4); }},
    {"output 2 band 1 Q code", P::kOutputBandQ + 1 + 4 * 1, 150, 100, [](auto&, auto& b) { return b.OutputBandQ(1, 1); }},
    {"input D band 12 gain code", P::kInputBandGain + 3 + 4 * 12, 99, 60,
     [](auto&, auto& b) { return b.InputBandGain(3, 12); }},
    {"input A delay (768 ms)", P::kInputDelayHi + 0, 3, 500 >> 8, [](auto&, auto& b) { return b.InputDelayHi[0]; }},
    {"input B delay fine steps", P::kInputDelayFine + 1, 200, 96, [](auto&, auto& b) { return b.InputDelayFine[1]; }},
    {"output 3 delay (512 ms)", P::kOutputDelayHi + 2, 2, 340 >> 8, [](auto&, auto& b) { return b.OutputDelayHi[2]; }},
    {"output 4 delay fine steps", P::kOutputDelayFine + 3, 90, 48, [](auto&, auto& b) { return b.OutputDelayFine[3]; }},
    {"input B mute", P::kInputMute + 1, 7, 1, [](auto&, auto& b) { return (b.InputMutes >> 1) & 1; }},
    {"output 4 polarity", P::kOutputPolarity + 3, 5, 1, [](auto&, auto& b) { return (b.OutputPolarity >> 3) & 1; }},
    {"input C EQ bypass", P::kInputEqBypass + 2, 3, 1, [](auto&, auto& b) { return (b.InputEqBypass >> 2) & 1; }},
    {"input A band 7 bypass", P::kInputBandBypass + 0 + 4 * 7, 9, 1,
     [](auto&, auto& b) { return (b.InputBandBypass(0, 0) >> 7) & 1; }},
    {"output 1 band 2 bypass", P::kOutputBandBypass + 0 + 4 * 2, 4, 1,
     [](auto&, auto& b) { return (b.OutputBandBypass[0] >> 2) & 1; }},
    {"master mute", P::kMasterMute, 4, 1, [](auto& h, auto&) { return h.MasterMute; }},
    {"standby", P::kStandby, 9, 1, [](auto& h, auto&) { return h.Standby; }},
};

// Every value a frame carries lies in its editor's range.
void ExpectFramesInRange(emu::Device& d) {
  for (const emu::LoggedFrame& f : d.FrameLog()) {
    const std::vector<std::uint8_t>& b = f.bytes;
    const int a1 = b[4], a2 = b[5], a3 = b[6];
    SCOPED_TRACE(testing::Message() << "command " << static_cast<int>(f.command));
    switch (f.command) {
      case CmdSetMasterGain: EXPECT_LE(a1, 240); break;
      case CmdSetStandby:
      case CmdSetMasterMute: EXPECT_LE(a1, 1); break;
      case CmdSetChannelMute:
      case CmdSetChannelPolarity:
      case CmdSetEqBypass: EXPECT_LE(a3, 1); break;
      case CmdSetChannelDelay:
        EXPECT_LE(a3 * 256 + b[7], a2 == 1 ? 340 : 500);
        EXPECT_LE(b[8], a2 == 1 ? 48 : 96);
        break;
      case CmdSetInputEqBand:
      case CmdSetOutputEqBand:
        EXPECT_LE(a3, 1);
        EXPECT_LE(b[7], 16);
        EXPECT_GE(b[8] * 256 + b[9], 20);
        EXPECT_LE(b[8] * 256 + b[9], 20000);
        EXPECT_LE(b[10], 100);
        EXPECT_LE(b[11], 60);
        break;
      case CmdSetNoiseGenerator:
        EXPECT_LE(a1, 1);
        EXPECT_LE(a2, 1);
        EXPECT_LE(a3, 40);
        break;
      case CmdWriteMemory:
        if (b[5] == 0 && b[6] == 0 && b[7] == 48 && b[8] == 1) {
          EXPECT_LE(b[9], 1) << "the master-mute byte";
        }
        break;
      default: break;
    }
  }
}

class StoredBytesTest : public ::testing::TestWithParam<bool> {  // true: a project file, false: the workspace
 protected:
  StoredBytesTest() {
    // Device 1 (the list's connect) has no "Network" input; 2 and 3 make group 0.
    for (int k = 0; k < 3; ++k)
      f_.Emulate("127.0.0." + std::to_string(2 + k), emu::Identity{static_cast<std::uint8_t>(11 + k), 0, 0,
                                                                   static_cast<std::uint8_t>(k == 0 ? 1 : 0)});
    f_.Links();
    for (int dev = 1; dev <= 3; ++dev) f_.ListTcp(dev, f_.devices[static_cast<std::size_t>(dev - 1)]->Address());
    f_.Window();
  }

  App& app() { return f_.t.app; }
  emu::Device& device(int dev) { return f_.devices[static_cast<std::size_t>(dev - 1)]->device(); }

  // Writes every stored byte of the tables into the PC's records, saves them to the file and reads it back.
  void StoreAndLoad() {
    App& a = app();
    for (int dev = 1; dev <= 3; ++dev) {
      std::uint8_t hb[kHeaderSize], pb[kProgramBlockSize];
      HeaderToBytes(a.devices.DeviceHeaders[dev], hb, FieldOrder::Record);
      ProgramBlockToBytes(a.devices.ProgramBlocks[dev], pb, FieldOrder::Record);
      for (const StoredByte& s : kHeaderBytes) hb[s.offset] = s.stored;
      for (const StoredByte& s : kBlockBytes) pb[s.offset] = s.stored;
      pb[kSourceOffset] = 9;
      hb[kNetworkPriorityOffset] = 200;
      HeaderFromBytes(a.devices.DeviceHeaders[dev], hb, FieldOrder::Record);
      ProgramBlockFromBytes(a.devices.ProgramBlocks[dev], pb, FieldOrder::Record);
      a.list.DeviceList[dev].Standby = 9;
    }
    GroupRecord& group = a.groups.Groups[0];
    group.Name = "Stage";
    group.InUse = kTrue;
    group.Member[2] = group.Member[3] = kTrue;
    for (const GroupByte& s : kGroupBytes) group.Params.At(s.offset) = s.stored;
    group.Params.LinkOut(1) = 2;  // not a link: only 1 is

    ProjectFiles files(a);
    if (GetParam()) {
      const std::string path = (std::filesystem::path(a.shell.AppPath) / "Project" / "ranges.prj").string();
      f_.t.services.files.QueueResult(path);
      ASSERT_TRUE(files.SaveProject());
      f_.t.services.files.QueueResult(path);
      ASSERT_TRUE(files.LoadProject());
    } else {
      ASSERT_TRUE(files.SaveTempProject());
      ASSERT_TRUE(files.LoadTempProject());
    }
  }

  // The PC's copy of dev shows every stored byte as the editors do, and the device holds that copy.
  void ExpectShownAndHeld(int dev, bool blockToo) {
    SCOPED_TRACE(dev);
    std::uint8_t hb[kHeaderSize], pb[kProgramBlockSize];
    HeaderToBytes(app().devices.DeviceHeaders[dev], hb, FieldOrder::Record);
    ProgramBlockToBytes(app().devices.ProgramBlocks[dev], pb, FieldOrder::Record);
    for (const StoredByte& s : kHeaderBytes) EXPECT_EQ(hb[s.offset], s.shown) << s.what;
    EXPECT_EQ(hb[kNetworkPriorityOffset], dev == 1 ? 0 + 4 * 3 : 0 + 4 * 2) << "Network third where there is one";
    if (blockToo) {
      for (const StoredByte& s : kBlockBytes) EXPECT_EQ(pb[s.offset], s.shown) << s.what;
      EXPECT_EQ(pb[kSourceOffset], dev == 1 ? 0 : 2) << "a source the device offers";
      // The FIR settings follow the block, and each output plays the taps they give it.
      const auto& fir = app().fir.FirSettingsApplied[static_cast<std::size_t>(dev)];
      EXPECT_EQ((std::vector<int>{fir[0].FirType, fir[1].TapsIndex, fir[2].AttenuationIndex, fir[3].WindowIndex}),
                (std::vector<int>{kFirTypeBypass, 8, kFirAttenuationDefaultIndex, kFirWindowKaiser}));
      EXPECT_EQ(app().fir.FirSettingsEdit[static_cast<std::size_t>(dev)], fir);
      for (int o = 0; o < kOutputCount; ++o) {
        const auto taps = EncodeTaps(app().devices.FirTaps[static_cast<std::size_t>(dev)][static_cast<std::size_t>(o)]);
        EXPECT_EQ(device(dev).MemoryRange(0, FirTapAddresses[static_cast<std::size_t>(o)], kTapBytes),
                  std::vector<std::uint8_t>(taps.begin(), taps.end()))
            << "output " << o + 1 << "'s taps";
      }
      EXPECT_EQ(app().devices.FirTaps[static_cast<std::size_t>(dev)][0][0], kTapUnity) << "Bypass: a unit impulse";
    }
    ExpectDeviceEqualsPc(dev);
  }

  void ExpectDeviceEqualsPc(int dev) {
    DeviceImagePacking packing(app());
    packing.PackDeviceHeader(static_cast<std::int16_t>(dev));
    packing.PackProgramBlock(static_cast<std::int16_t>(dev));
    const DeviceImage& image = app().devices.ImageBuffer;
    EXPECT_EQ(device(dev).MemoryRange(0, 0, kImageSize), std::vector<std::uint8_t>(image.begin(), image.end()))
        << "device " << dev << " holds the PC's copy";
  }

  void ExpectGroupValuesHeld() {
    for (int dev : {2, 3}) {
      SCOPED_TRACE(dev);
      ExpectFramesInRange(device(dev));
      for (const GroupByte& s : kGroupBytes)
        EXPECT_EQ(s.member(app().devices.DeviceHeaders[dev], app().devices.ProgramBlocks[dev]), s.shown) << s.what;
      ExpectDeviceEqualsPc(dev);
    }
  }

  void ClearLogs() {
    for (int dev = 1; dev <= 3; ++dev) device(dev).ClearLog();
  }

  // The group window's connect, OK pressed in load or read mode ("Apply Group settings" ticked).
  void GroupConnect(FrmGroup& w, bool read) {
    f_.Forms().QueueModal([read](ui::Form& form) {
      auto& dialog = static_cast<FrmConnectGrp&>(form);
      if (read) dialog.OptionModeConnect[1].UserClick();
      dialog.LabelButton_Click(0);
    });
    w.LabelConnect.UserClick();
  }

  GroupsTest f_;
};

TEST_P(StoredBytesTest, EveryPathSendsTheEditorsValuesAndEachDeviceHoldsThePcsCopy) {
  StoreAndLoad();
  App& a = app();
  ASSERT_EQ(a.groups.Groups[0].InUse, kTrue);
  const GroupParams& p = a.groups.Groups[0].Params;
  for (const GroupByte& s : kGroupBytes) EXPECT_EQ(p.At(s.offset), s.shown) << "the group's " << s.what;
  EXPECT_EQ(p.At(GroupParams::kLinkOut + 1), 0);
  for (int dev = 1; dev <= 3; ++dev) EXPECT_EQ(a.list.DeviceList[dev].Standby, 1) << "the list's standby of " << dev;

  // The device list's connect of device 1, loading the PC's settings.
  a.listFlags.ConnectOneMode = kTrue;
  a.listFlags.ConnectTargetDevice = 1;
  {
    FrmConnect dialog(a);
    dialog.Load();
    dialog.OptionModeConnect[0].SetValue(true);
    dialog.LabelButton_Click(0);
  }
  ASSERT_EQ(a.list.DeviceList[1].Connected, kTrue);
  ExpectFramesInRange(device(1));
  ExpectShownAndHeld(1, true);

  // The group's window: a connect loading the PC's settings into 2 and 3.
  a.shell.OpeningGroup = 0;
  f_.windows.ShowGroupWindow(0);
  FrmGroup& w = f_.windows.Window(0);
  GroupConnect(w, false);
  for (int dev : {2, 3}) {
    ASSERT_EQ(a.list.DeviceList[dev].Connected, kTrue) << dev;
    ExpectFramesInRange(device(dev));
    ExpectShownAndHeld(dev, true);
  }

  // Synchronize.
  ClearLogs();
  f_.Messages().QueueAnswer(ui::MsgResult::Yes);
  w.LabelSyncGrp.UserClick();
  EXPECT_EQ(f_.Messages().Count(), 1) << "only the question";
  ExpectGroupValuesHeld();

  // A connect reading the members, then applying the group's settings.
  for (int dev : {2, 3}) {
    a.TcpLink->Disconnect(static_cast<std::int16_t>(dev));
    a.list.DeviceList[dev].Connected = kFalse;
    device(dev).SetMemory(0, kHeaderSize, std::vector<std::uint8_t>(kProgramBlockSize, 0xFF));  // a block of its own
  }
  ClearLogs();
  GroupConnect(w, true);
  for (int dev : {2, 3}) ASSERT_EQ(a.list.DeviceList[dev].Connected, kTrue) << dev;
  ExpectGroupValuesHeld();
  EXPECT_EQ(f_.Messages().Count(), 1);
}

// Under numbers 1 and 2 devices without a "Network" input last identified themselves; the file then puts
// a "Network" source on input A of both. Number 2 answers now with a device that has the input, number 1
// with one that has not. The editor, opened on each while off-line, keeps the source in the PC's copy
// and offers it; the load decides by the device that identifies itself.
TEST_P(StoredBytesTest, ANetworkSourceIsJudgedByTheDeviceThatAnswersOnly) {
  App& a = app();
  device(2).SetIdentity(emu::Identity{12, 0, 0, 1});
  for (int dev : {1, 2}) {
    const auto n = static_cast<std::int16_t>(dev);
    ASSERT_EQ(a.TcpLink->Connect(n, f_.devices[static_cast<std::size_t>(dev - 1)]->Address(), 1001, 200), 0);
    ASSERT_EQ(ModRxTx(a).IdentifyDevice(n), kTrue);
    ASSERT_EQ(a.devices.DeviceSettings[dev].IdentifyByte6, 1);
    a.TcpLink->Disconnect(n);
    a.devices.ProgramBlocks[dev].InputSource = {2, 0, 0, 0};
  }
  device(2).SetIdentity(emu::Identity{12, 0, 0, 0});
  StoreAndLoad();

  FrmDeviceEditor editor(a);
  for (int dev : {1, 2}) {
    SCOPED_TRACE(dev);
    ASSERT_EQ(a.list.DeviceList[dev].Connected, kFalse);
    a.shell.EditorDevice = static_cast<std::int16_t>(dev);
    if (editor.Loaded()) {
      editor.InitGUI();
    } else {
      editor.Show();
    }
    EXPECT_EQ(editor.ComboInSource[0].Text(), "Network");
    EXPECT_EQ(a.devices.ProgramBlocks[dev].InputSource[0], 2) << "the PC's copy keeps the source";
  }
  editor.Hide();

  for (int dev : {1, 2}) {
    SCOPED_TRACE(dev);
    a.listFlags.ConnectOneMode = kTrue;
    a.listFlags.ConnectTargetDevice = static_cast<std::int16_t>(dev);
    FrmConnect dialog(a);
    dialog.Load();
    dialog.OptionModeConnect[0].SetValue(true);
    dialog.LabelButton_Click(0);
    ASSERT_EQ(a.list.DeviceList[dev].Connected, kTrue);
    const int source = dev == 2 ? 2 : 0;
    EXPECT_EQ(device(dev).Memory(0, kProgramBlockAddress), source);
    EXPECT_EQ(a.devices.ProgramBlocks[dev].InputSource[0], source);
  }
}

INSTANTIATE_TEST_SUITE_P(WorkspaceAndProject, StoredBytesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Project" : "Workspace"; });

}  // namespace
