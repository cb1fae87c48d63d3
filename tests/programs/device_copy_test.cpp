// Copying settings between emulated devices: the whole device (frames in order, each destination's memory
// afterwards, the header bytes it keeps), single channels by the pair of models and in the destination's
// ranges, and destinations that stop answering half-way or are off-line. Last, the quiet rule at every
// frame of a load, a whole-device copy and a channel copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/frm_connect.h"
#include "editor/frm_device_editor.h"
#include "editor_records_check.h"
#include "engine/engine_refresh.h"
#include "failure_points.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "pc_records.h"
#include "programs/device_copy.h"
#include "programs/device_load.h"
#include "programs/preset_files.h"
#include "programs/program_store.h"
#include "programs_fixture.h"
#include "quiet_change_check.h"

namespace {

using progtest::ProgramsBench;

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// The 24-bit address of a memory frame (read or write).
int FrameAddress(const emu::LoggedFrame& f) { return f.bytes[5] << 16 | f.bytes[6] << 8 | f.bytes[7]; }

std::vector<std::uint8_t> Commands(emu::Device& d) {
  std::vector<std::uint8_t> out;
  for (auto& f : d.FrameLog()) out.push_back(f.command);
  return out;
}

// The argument bytes a1..a8 of a short frame.
std::vector<std::uint8_t> Args(const emu::LoggedFrame& f) { return {f.bytes.begin() + 4, f.bytes.begin() + 12}; }

// The frames of a channel copy to a device that is muted already: the read of its master mute, standby and
// noise generator bytes, then the channel's own frames; no final command, since the copy leaves the
// device's own bytes, which it holds. Returns the channel's own frames.
std::vector<emu::LoggedFrame> ChannelFrames(emu::Device& d) {
  const auto log = d.FrameLog();
  if (log.size() < 2) {
    ADD_FAILURE() << "only " << log.size() << " frames";
    return {};
  }
  EXPECT_EQ(log.front().command, CmdReadMemory);
  EXPECT_EQ(FrameAddress(log.front()), 48);
  return {log.begin() + 1, log.end()};
}

// Gives the source device's records settings that differ from every factory-fresh destination, in the
// block, the operating header bytes, the identity bytes (which must not travel) and the taps.
void MakeSourceDistinct(App& app, int src) {
  ProgramBlock& b = app.devices.ProgramBlocks[src];
  std::uint8_t* raw = reinterpret_cast<std::uint8_t*>(&b);
  for (int i = 0; i < kProgramBlockSize; ++i) raw[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
  BringProgramBlockIntoRange(b, true);  // as an editor keeps them, so the copy sends them as they are
  SetFieldText(b.ProgramName, "Stage left      ");
  b.InputName.SetText(0, "Kick  ");
  b.FirType[2] = 4;
  b.FirName.SetText(2, "Horn            ");
  DeviceHeader& h = app.devices.DeviceHeaders[src];
  h.AdcHeadroom = 1; h.NoiseGenOn = 1; h.NoiseGenType = 1; h.NoiseGenLevel = 33; h.InputLinks = 5;
  h.MasterMute = 0; h.OutputLinks = 3; h.SpeakerDrive = 1; h.Standby = 1; h.SourceAutoSwitch = 1;
  // For each own source s, the two other sources second and third, as the priority lists offer them.
  for (int i = 0; i < 4; ++i)
    for (int s = 0; s < 3; ++s) h.SourcePriority(i, s) = static_cast<std::uint8_t>((s + 1) % 3 + 4 * ((s + 2) % 3));
  SetFieldText(h.DeviceName, "Source amp      ");
  SetFieldText(h.DevicePassword, "123456");
  h.IpAddress = {10, 0, 0, 9};
  h.Locked = 1; h.DelayUnit = 1; h.BridgeCh12 = 1; h.CurrentProgram = 7;
  for (int o = 0; o < kOutputCount; ++o)
    for (int t = 0; t < kTapCount; ++t) app.devices.FirTaps[src][o][t] = (o + 1) * 1000 - t * 37;
  // Outputs 0, 1 and 3 play designed band passes; output 2 an imported FIR, whose taps only the PC holds.
  for (int o = 0; o < kOutputCount; ++o) {
    const std::int16_t type = o == 2 ? kFirTypeExtFir : kFirTypeBandPass;
    app.fir.FirSettingsApplied[src][o] = FirSettings{static_cast<std::int16_t>(o), type, 300, 5000, 1, 40, "Fir" + std::to_string(o)};
    app.fir.FirSettingsEdit[src][o] = FirSettings{8, 0, 999, 999, 0, 0, "pending"};
    app.fir.ExternalFirResponse[src][o] = std::vector<double>(8, -1.0 - o);
    b.FirType[static_cast<std::size_t>(o)] = static_cast<std::uint8_t>(type);
  }
  app.fir.FirGraphCurve[src] = std::vector<double>(8, -9.0);
}

// Runs `check` on the bench's device 1, which offers the "Network" input, then on device 2, identified
// again as a device without one.
void ForEachNetworkOffer(ProgramsBench& b, const std::function<void(int dst, emu::Device& d, bool network)>& check) {
  b.device(2).SetIdentity(emu::Identity{static_cast<std::uint8_t>(b.dev(2)), 0, 0, 1});
  ASSERT_EQ(ModRxTx(b.app()).IdentifyDevice(static_cast<std::int16_t>(b.dev(2))), kTrue);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i == 1 ? "with a Network input" : "without a Network input");
    check(b.dev(i), b.device(i), i == 1);
  }
}

// The taps output `out` of dev plays by its applied settings (the PC's taps of dev stay as they are).
OutputTaps DesignedTaps(App& app, int dev, int out) {
  const OutputTaps held = app.devices.FirTaps[dev][out];
  EXPECT_TRUE(ModFir(app).DesignFirTaps(dev, out));
  const OutputTaps designed = app.devices.FirTaps[dev][out];
  app.devices.FirTaps[dev][out] = held;
  EXPECT_NE(designed, held) << "a planted tap set is never the design";
  return designed;
}

std::vector<std::uint8_t> ImageOf(App& app, int dev) {
  DeviceImagePacking p(app);
  p.PackDeviceHeader(static_cast<std::int16_t>(dev));
  p.PackProgramBlock(static_cast<std::int16_t>(dev));
  return {app.devices.ImageBuffer.begin(), app.devices.ImageBuffer.begin() + kImageSize};
}

// Header offsets (device order) that a whole-device copy takes from the source.
bool CopiedHeaderByte(int a) {
  return a == 46 || a == 47 || a == 48 || a == 49 || a == 50 || a == 51 || a == 52 || a == 59 || a == 61 ||
         (a >= 63 && a <= 75);
}

TEST(WholeDeviceCopy, TwoDestinationsTakeTheSourceAndKeepTheirIdentity) {
  ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0);
  MakeSourceDistinct(app, src);
  const std::vector<std::uint8_t> source = ImageOf(app, src);
  // The second destination was renamed and given a password since it was read: the PC's bytes are stale.
  b.device(2).SetMemory(0, 22, Bytes("Renamed meantime"));
  b.device(2).SetMemory(0, 38, Bytes("654321"));
  std::vector<std::vector<std::uint8_t>> ownHeader;
  for (int i = 1; i <= 2; ++i) {
    ownHeader.push_back(b.device(i).MemoryRange(0, 0, kHeaderSize));
    b.device(i).ClearLog();
  }

  for (int i = 1; i <= 2; ++i) EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(src, b.dev(i)), CopyResult::Done);

  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    emu::Device& d = b.device(i);
    const int dst = b.dev(i);
    // Two header reads, 2 + 14 header and block writes, 4 x 32 tap writes (a factory-fresh device is
    // muted and in standby already), then apply, noise generator and master mute: the standby it holds is
    // the source's, and no command sends it.
    std::vector<std::uint8_t> expected(2, CmdReadMemory);
    expected.insert(expected.end(), 16 + 128, CmdWriteMemory);
    expected.insert(expected.end(), {CmdApplyImage, CmdSetNoiseGenerator, CmdSetMasterMute});
    EXPECT_EQ(Commands(d), expected);
    const auto log = d.FrameLog();
    ASSERT_EQ(log.size(), expected.size());
    for (int k = 0; k < 16; ++k) EXPECT_EQ(FrameAddress(log[2 + k]), 48 * k);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(FrameAddress(log[18 + k]), 768 + 48 * k);
    EXPECT_EQ(Args(log[147]), (std::vector<std::uint8_t>{1, 1, 33, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Args(log[148])[0], 0);  // the copied master mute, last

    const auto memory = d.MemoryRange(0, 0, kImageSize);
    for (int a = 0; a < kHeaderSize; ++a) {
      SCOPED_TRACE(a);
      EXPECT_EQ(memory[a], CopiedHeaderByte(a) ? source[a] : ownHeader[i - 1][a]);
    }
    EXPECT_TRUE(std::equal(source.begin() + kHeaderSize, source.end(), memory.begin() + kHeaderSize));
    // The designed outputs take the design of their settings, the imported one the source's taps.
    for (int o = 0; o < kOutputCount; ++o) {
      const auto taps = EncodeTaps(app.devices.FirTaps[dst][o]);
      EXPECT_EQ(d.MemoryRange(0, 768 + kTapBytes * o, kTapBytes), std::vector<std::uint8_t>(taps.begin(), taps.end()));
    }
    EXPECT_EQ(app.devices.FirTaps[dst][2], app.devices.FirTaps[src][2]);
    EXPECT_EQ(app.devices.FirTaps[dst][3], DesignedTaps(app, src, 3));

    // The PC's records follow the device: its own identity, the source's settings.
    const DeviceHeader& h = app.devices.DeviceHeaders[dst];
    EXPECT_EQ(FieldText(h.DeviceName), std::string(ownHeader[i - 1].begin() + 22, ownHeader[i - 1].begin() + 38));
    EXPECT_EQ(FieldText(h.DevicePassword), std::string(ownHeader[i - 1].begin() + 38, ownHeader[i - 1].begin() + 44));
    EXPECT_EQ(h.Locked, 0);
    EXPECT_EQ(h.Standby, 1);
    EXPECT_EQ(app.list.DeviceList[dst].Standby, 1);
    EXPECT_EQ(FieldText(app.devices.ProgramBlocks[dst].ProgramName), "Stage left      ");
    for (int o = 0; o < kOutputCount; ++o) {
      EXPECT_EQ(app.fir.FirSettingsEdit[dst][o], app.fir.FirSettingsApplied[src][o]);
      EXPECT_EQ(app.fir.FirSettingsApplied[dst][o], app.fir.FirSettingsApplied[src][o]);
      EXPECT_EQ(app.fir.ExternalFirResponse[dst][o], app.fir.ExternalFirResponse[src][o]);
    }
    EXPECT_EQ(app.fir.FirGraphCurve[dst], app.fir.FirGraphCurve[src]);
  }
  EXPECT_EQ(b.device(2).MemoryRange(0, 22, 16), Bytes("Renamed meantime"));
  EXPECT_EQ(b.device(2).MemoryRange(0, 38, 6), Bytes("654321"));
  EXPECT_TRUE(b.Messages().empty());
}

// A source whose records came from a junk reply: operating header bytes and block fields out of range,
// "Network" sources and priorities. Each destination, with and without a "Network" input, gets the values
// its editor shows, in its memory, in the live commands and in its records.
TEST(WholeDeviceCopy, ASourceOutOfRangeReachesEachDestinationInItsRanges) {
  ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0);
  ProgramBlock& block = app.devices.ProgramBlocks[src];
  const std::vector<std::uint8_t> junk(kProgramBlockSize, 0xFF);
  ProgramBlockFromBytes(block, junk.data(), FieldOrder::Record);
  block.InputSource = {2, 0xFF, 1, 0};
  DeviceHeader& h = app.devices.DeviceHeaders[src];
  h.Standby = 9; h.MasterMute = 7; h.NoiseGenOn = 5; h.NoiseGenType = 7; h.NoiseGenLevel = 99;
  h.SpeakerDrive = 0xFF; h.AdcHeadroom = 9; h.SourceAutoSwitch = 6;
  h.SourcePriority.raw.fill(0xFF);
  h.SourcePriority(0, 0) = 0x09;  // second Digital, third Network
  ForEachNetworkOffer(b, [&](int dst, emu::Device& d, bool network) {
    d.ClearLog();
    EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(src, dst), CopyResult::Done);

    EXPECT_EQ(d.MemoryRange(0, 48, 5), (std::vector<std::uint8_t>{1, 1, 0, 0, 0}))
        << "muted, in standby, the noise generator off, white, -40 dBu";
    EXPECT_EQ(d.Memory(0, 59), 0) << "no list offers a field of 3";
    EXPECT_EQ(d.Memory(0, 61), 1);
    EXPECT_EQ(d.Memory(0, 63), 1);
    EXPECT_EQ(d.Memory(0, 64), network ? 0x09 : 1 + 4 * 3);
    EXPECT_EQ(d.Memory(0, 64 + 2), 15) << "input A's priorities for its Network source, both None";
    EXPECT_EQ(d.MemoryRange(0, kProgramBlockAddress, 4), (std::vector<std::uint8_t>{
                                                             std::uint8_t(network ? 2 : 0), std::uint8_t(network ? 2 : 0), 1, 0}));
    EXPECT_EQ(d.Memory(0, kProgramBlockAddress + 28), 240) << "the master gain";
    const auto log = d.FrameLog();
    // The destination holds standby and master mute on already (a factory-fresh device, then the quiet
    // header image), and the image's noise generator is off: no command follows the apply.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back().command, CmdApplyImage);

    // Every byte of the image is one the ranges keep as it is, and the records hold what was sent.
    const std::vector<std::uint8_t> memory = d.MemoryRange(0, 0, kImageSize);
    DeviceHeader held{};
    ProgramBlock heldBlock{};
    HeaderFromBytes(held, memory.data(), FieldOrder::Device);
    ProgramBlockFromBytes(heldBlock, memory.data() + kHeaderSize, FieldOrder::Device);
    DeviceHeader ranged = held;
    BringDeviceHeaderIntoRange(ranged, OfferOf(app, dst, held));
    ProgramBlock rangedBlock = heldBlock;
    BringProgramBlockIntoRange(rangedBlock, network);
    EXPECT_EQ(std::memcmp(&ranged, &held, sizeof held), 0);
    EXPECT_EQ(std::memcmp(&rangedBlock, &heldBlock, sizeof heldBlock), 0);
    EXPECT_EQ(ImageOf(app, dst), memory);
    EXPECT_EQ(app.list.DeviceList[dst].Standby, 1);
  });
  EXPECT_TRUE(b.Messages().empty());
}

TEST(WholeDeviceCopy, DestinationThatStopsAnsweringGetsNoApplyAndTheOthersAreDone) {
  for (const bool editorSetUp : {true, false}) {
    SCOPED_TRACE(editorSetUp);
    ProgramsBench b(4);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    app.link.ShowCommError = editorSetUp ? kTrue : kFalse;
    MakeSourceDistinct(app, b.dev(0));
    for (int i = 1; i <= 3; ++i) b.device(i).ClearLog();
    // Half-way through the taps, the second destination falls silent.
    b.device(2).InjectFault({emu::Fault::Silent, CmdWriteMemory, -1, 0, 5, 80});
    const testsupport::PcRecords before = testsupport::HeldRecords(app, b.dev(2));

    std::vector<CopyResult> results;
    for (int i = 1; i <= 3; ++i) {
      std::optional<testsupport::SilentDeviceWaits> silentWaits;
      if (i == 2) silentWaits.emplace(app);
      results.push_back(DeviceCopy(app).CopyDeviceToDevice(b.dev(0), b.dev(i)));
    }

    EXPECT_EQ(results, (std::vector<CopyResult>{CopyResult::Done, CopyResult::Failed, CopyResult::Done}));
    const auto failed = Commands(b.device(2));
    EXPECT_EQ(failed.size(), 2u + 81u);  // the reads, 80 answered writes and the one that was not
    EXPECT_EQ(std::count(failed.begin(), failed.end(), CmdApplyImage), 0);
    EXPECT_EQ(app.list.DeviceList[b.dev(2)].Connected, kFalse);
    for (int i : {1, 3}) EXPECT_EQ(Commands(b.device(i)).back(), CmdSetMasterMute);
    ASSERT_EQ(b.Messages().size(), 1u);
    EXPECT_EQ(b.Messages()[0].rfind(" The system closed the communication with the device 127.0.0.4\n\nThe copy stopped "
                                    "part-way: the device 127.0.0.4 is off-line and muted",
                                    0),
              0u)
        << b.Messages()[0];
    // The failed destination's records are as they were; the others hold the copy.
    const testsupport::PcRecords after = testsupport::HeldRecords(app, b.dev(2));
    EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
    for (int i : {1, 3}) EXPECT_EQ(FieldText(app.devices.ProgramBlocks[b.dev(i)].ProgramName), "Stage left      ");
  }
}

TEST(WholeDeviceCopy, OfflineDestinationTakesTheRecordsAndNoFrame) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  MakeSourceDistinct(app, b.dev(0));
  app.list.DeviceList[b.dev(1)].Connected = kFalse;
  b.device(1).ClearLog();
  EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(b.dev(0), b.dev(1)), CopyResult::Offline);
  EXPECT_TRUE(b.device(1).FrameLog().empty());
  EXPECT_EQ(ImageOf(app, b.dev(1)).at(600), ImageOf(app, b.dev(0)).at(600));
  EXPECT_EQ(app.devices.FirTaps[b.dev(1)][2], app.devices.FirTaps[b.dev(0)][2]);
  EXPECT_EQ(app.devices.FirTaps[b.dev(1)][0], DesignedTaps(app, b.dev(0), 0));
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev(1)].Locked, 0);
}

TEST(WholeDeviceCopy, FailedApplyEndsTheCopyBeforeTheLiveSettings) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  MakeSourceDistinct(app, b.dev(0));
  app.list.DeviceList[b.dev(1)].Standby = 0;
  b.device(1).ClearLog();
  b.device(1).InjectFault({emu::Fault::Silent, CmdApplyImage});
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(b.dev(0), b.dev(1)), CopyResult::Failed);
  }
  EXPECT_EQ(Commands(b.device(1)).back(), CmdApplyImage);
  EXPECT_EQ(app.list.DeviceList[b.dev(1)].Standby, 0);
}

// Whatever the destination and the source hold, the destination stays muted, asleep or awake as it was and
// without a noise generator it did not have, after every frame of the copy until the final commands, which
// leave it with the source's values; its records hold them too.
TEST(WholeDeviceCopy, TheDestinationStaysQuietUntilTheFinalCommands) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0), dst = b.dev(1);
  emu::Device& d = b.device(1);
  testsupport::ForEachQuietCase([&](const testsupport::QuietBytes& own, const testsupport::QuietBytes& meant) {
    d.SetMemory(0, testsupport::kQuietBytesAddress, {own.begin(), own.end()});
    testsupport::SetQuietBytes(app.devices.DeviceHeaders[src], meant);
    d.ClearLog();

    testsupport::FrameMemoryLog log(d, testsupport::kQuietBytesAddress, 5);
    ASSERT_EQ(DeviceCopy(app).CopyDeviceToDevice(src, dst), CopyResult::Done);
    ExpectQuietUntilTheFinalCommands(log.Entries(), own, meant);
    EXPECT_EQ(d.CountOf(CmdWriteMemory), (own[0] == 1 ? 0 : 1) + 144) << "muted first unless it is";
    EXPECT_EQ(d.MemoryRange(0, testsupport::kQuietBytesAddress, 5), std::vector<std::uint8_t>(meant.begin(), meant.end()));
    EXPECT_EQ(testsupport::QuietBytesOf(app.devices.DeviceHeaders[dst]), meant) << "the records hold what was sent";
    EXPECT_EQ(app.list.DeviceList[dst].Standby, meant[1]);
  });
  EXPECT_TRUE(b.Messages().empty());
}

// A destination that stops answering at any frame of the copy is left muted, and its records are as they
// were before the copy.
TEST(WholeDeviceCopy, ADestinationFailingAtAnyFrameIsLeftMuted) {
  const struct {
    const char* step;
    std::uint8_t command;
    int after;
  } steps[] = {{"first mute", CmdWriteMemory, 0},     {"second header write", CmdWriteMemory, 2},
               {"program block write", CmdWriteMemory, 9}, {"tap write", CmdWriteMemory, 17 + 50},
               {"apply", CmdApplyImage, 0},            {"noise generator", CmdSetNoiseGenerator, 0},
               {"standby", CmdSetStandby, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    ProgramsBench b(2);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    MakeSourceDistinct(app, b.dev(0));  // not muted, in standby, noise generator on
    b.device(1).SetMemory(0, testsupport::kQuietBytesAddress, {0, 0, 0, 0, 30});  // playing, awake
    emu::FaultPlan plan;
    plan.kind = emu::Fault::Silent;
    plan.onlyCommand = step.command;
    plan.after = step.after;
    b.device(1).InjectFault(plan);
    const testsupport::PcRecords before = testsupport::HeldRecords(app, b.dev(1));
    {
      testsupport::SilentDeviceWaits silentWaits(app);
      EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(b.dev(0), b.dev(1)), CopyResult::Failed);
    }
    EXPECT_EQ(b.device(1).Memory(0, 48), 1) << "left muted";
    const testsupport::PcRecords after = testsupport::HeldRecords(app, b.dev(1));
    EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
    EXPECT_EQ(b.Messages().size(), 1u);
  }
}

// The channels a destination takes, by the models of source and destination (inputs A..D = 0..3,
// outputs 1..4 = 4..7).
struct ModelCase {
  int srcModel, dstModel;
  std::vector<int> taken;
};

TEST(ChannelCopy, ChannelsTakenByTheModelsOfSourceAndDestination) {
  const std::vector<ModelCase> cases = {
      {0, 0, {0, 1, 2, 3, 4, 5, 6, 7}}, {3, 4, {0, 1, 2, 3, 4, 5, 6, 7}}, {4, 2, {0, 1, 4, 5, 6}},
      {0, 1, {0, 1, 4, 5}},             {2, 3, {0, 1, 2, 3, 4, 5, 6, 7}}, {2, 1, {0, 1, 2, 3, 4, 5}},
      {1, 2, {0, 1, 2, 3, 4, 5, 6, 7}}, {5, 0, {}},                       {0, 7, {}},
  };
  for (const ModelCase& c : cases) {
    std::vector<int> taken;
    for (int ch = 0; ch < 8; ++ch)
      if (DeviceCopy::ChannelCopyAllowed(c.srcModel, c.dstModel, ch)) taken.push_back(ch);
    EXPECT_EQ(taken, c.taken) << c.srcModel << " -> " << c.dstModel;
  }
}

TEST(ChannelCopy, ChannelsCopiedAndSentToDestinationsOfOtherModels) {
  struct Case {
    int srcModel, dstModel, ch;
    bool copied;
  };
  const std::vector<Case> cases = {
      {0, 0, 1, true}, {0, 2, 2, false}, {3, 2, 7, false}, {4, 2, 6, true}, {0, 1, 6, false}, {2, 0, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.srcModel) + " -> " + std::to_string(c.dstModel) + " ch " + std::to_string(c.ch));
    ProgramsBench b(2);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    app.list.DeviceList[b.dev(0)].ModelCode = static_cast<std::uint8_t>(c.srcModel);
    app.list.DeviceList[b.dev(1)].ModelCode = static_cast<std::uint8_t>(c.dstModel);
    MakeSourceDistinct(app, b.dev(0));
    const ProgramBlock before = app.devices.ProgramBlocks[b.dev(1)];
    b.device(1).ClearLog();
    const CopyResult r = DeviceCopy(app).CopyChannelToDevice(b.dev(0), b.dev(1), c.ch);
    if (!c.copied) {
      EXPECT_EQ(r, CopyResult::Skipped);
      EXPECT_TRUE(b.device(1).FrameLog().empty());
      EXPECT_EQ(app.devices.ProgramBlocks[b.dev(1)].InputGain, before.InputGain);
      EXPECT_EQ(app.devices.ProgramBlocks[b.dev(1)].FirType, before.FirType);
      continue;
    }
    EXPECT_EQ(r, CopyResult::Done);
    EXPECT_EQ(ChannelFrames(b.device(1)).size(), c.ch < 4 ? 21u : 17u + 34u + 1u);
  }
}

// Several channels to one destination take the outputs its editor shows: on models 3 and 4 not the second
// output of a pair the destination bridges (its own header's bridge bytes), on the other models every one.
// What it takes goes up in one operation, in channel order; a destination that takes none gets no frame.
TEST(ChannelCopy, ADestinationsBridgedPairTakesNoSecondOutput) {
  struct Case {
    int dstModel, bridge12, bridge34;
    std::vector<int> chosen, taken;  // outputs 4..7
  };
  const Case cases[] = {
      {3, 1, 0, {4, 5, 6, 7}, {4, 6, 7}}, {4, 0, 1, {5, 7}, {5}},    {4, 1, 1, {5, 6, 7}, {6}},
      {3, 2, 2, {5, 7}, {}},              {0, 1, 1, {5, 7}, {5, 7}}, {3, 0, 0, {7, 5}, {5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.dstModel) + " bridges " + std::to_string(c.bridge12) + "/" +
                 std::to_string(c.bridge34));
    ProgramsBench b(2);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    const int src = b.dev(0), dst = b.dev(1);
    app.list.DeviceList[dst].ModelCode = static_cast<std::uint8_t>(c.dstModel);
    app.devices.DeviceHeaders[dst].BridgeCh12 = static_cast<std::uint8_t>(c.bridge12);
    app.devices.DeviceHeaders[dst].BridgeCh34 = static_cast<std::uint8_t>(c.bridge34);
    for (int o = 0; o < 4; ++o) app.devices.ProgramBlocks[src].OutputGain[o] = static_cast<std::uint8_t>(70 + o);
    const ProgramBlock before = app.devices.ProgramBlocks[dst];
    b.device(1).ClearLog();

    const CopyResult r = DeviceCopy(app).CopyChannelsToDevice(src, dst, c.chosen);
    EXPECT_EQ(r, c.taken.empty() ? CopyResult::Skipped : CopyResult::Done);
    std::vector<int> applied;
    for (const auto& f : b.device(1).FrameLog())
      if (f.command == CmdApplyFir) applied.push_back(4 + Args(f)[0]);
    EXPECT_EQ(applied, c.taken);
    for (int ch = 4; ch < 8; ++ch) {
      const bool taken = std::find(c.taken.begin(), c.taken.end(), ch) != c.taken.end();
      EXPECT_EQ(app.devices.ProgramBlocks[dst].OutputGain[ch - 4], taken ? 70 + ch - 4 : before.OutputGain[ch - 4])
          << ch;
    }
    if (c.taken.empty()) {
      EXPECT_TRUE(b.device(1).FrameLog().empty());
    } else {
      EXPECT_EQ(ChannelFrames(b.device(1)).size(), 52u * c.taken.size()) << "one read, one set of final commands";
    }
    EXPECT_TRUE(b.Messages().empty());
  }
}

TEST(ChannelCopy, InputFieldsAndCommandsFollowTheSource) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0), dst = b.dev(1);
  ProgramBlock& s = app.devices.ProgramBlocks[src];
  ProgramBlock& d = app.devices.ProgramBlocks[dst];
  s.InputMutes = 0x02;  // input B muted at the source
  d.InputMutes = 0x0D;  // A, C and D muted at the destination
  b.device(1).SetMemory(0, 96 + 29, {0x0D});
  s.InputSource[1] = 2;
  s.InputGain[1] = 200;
  s.InputBandBypass(1, 0) = 0x05;  // bands 0 and 2
  s.InputBandBypass(1, 1) = 0x10;  // band 12
  s.InputBandGain(1, 12) = 44;
  s.CompBypass = 0x02;
  s.CompThreshold[1] = 17;
  s.InputGain[0] = 9;  // another channel's value stays where it is
  b.device(1).ClearLog();

  EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(src, dst, 1), CopyResult::Done);

  EXPECT_EQ(d.InputMutes, 0x0F);
  EXPECT_EQ(d.InputGain[1], 200);
  EXPECT_NE(d.InputGain[0], 9);
  const auto log = ChannelFrames(b.device(1));
  ASSERT_EQ(log.size(), 21u);
  EXPECT_EQ(log[0].command, CmdSetInputSource);
  EXPECT_EQ(Args(log[0]), (std::vector<std::uint8_t>{1, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(log[1].command, CmdSetCompressor);
  EXPECT_EQ(Args(log[1])[1], 1);
  EXPECT_EQ(Args(log[1])[2], 17);
  EXPECT_EQ(log[3].command, CmdSetChannelGain);
  EXPECT_EQ(Args(log[3]), (std::vector<std::uint8_t>{1, 0, 200, 0, 0, 0, 0, 0}));
  EXPECT_EQ(log[4].command, CmdSetChannelMute);
  EXPECT_EQ(Args(log[4]), (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0, 0, 0}));
  std::vector<int> bands, bypassed;
  for (int k = 0; k < 13; ++k) {
    const auto& f = log[8 + k];
    EXPECT_EQ(f.command, CmdSetInputEqBand);
    bands.push_back(Args(f)[1]);
    if (Args(f)[2] == 1) bypassed.push_back(k);
  }
  std::vector<int> all(13);
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(bands, all);
  EXPECT_EQ(bypassed, (std::vector<int>{0, 2, 12}));
  EXPECT_EQ(Args(log[20])[7], 44);
  // The device holds it live.
  EXPECT_EQ(b.device(1).Memory(0, 96 + 30 + 1), 200);
  EXPECT_EQ(b.device(1).Memory(0, 96 + 29), 0x0F);
}

TEST(ChannelCopy, OutputWithAnImportedFirTakesTheTapsAndItsOwnResponse) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0), dst = b.dev(1);
  MakeSourceDistinct(app, src);
  b.device(1).ClearLog();

  EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(src, dst, 6), CopyResult::Done);

  const ProgramBlock& d = app.devices.ProgramBlocks[dst];
  EXPECT_EQ(d.FirType[2], 4);
  EXPECT_EQ(d.FirName.Text(2), "Horn            ");
  EXPECT_EQ(d.Routing(2, 3), app.devices.ProgramBlocks[src].Routing(2, 3));
  const auto log = ChannelFrames(b.device(1));
  ASSERT_EQ(log.size(), 17u + 34u + 1u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Args(log[i]), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(i), 2,
                                                                               d.Routing(2, i), 0, 0, 0, 0, 0}));
  EXPECT_EQ(FrameAddress(log[17]), 632);
  EXPECT_EQ(FrameAddress(log[18]), 680);
  EXPECT_EQ(FrameAddress(log[19]), 3840);
  EXPECT_EQ(log.back().command, CmdApplyFir);
  EXPECT_EQ(Args(log.back())[0], 2);
  // Device memory: the FIR type byte of output 3 (device order 632 + 2), its name and its taps.
  EXPECT_EQ(b.device(1).Memory(0, 634), 4);
  EXPECT_EQ(b.device(1).MemoryRange(0, 632 + 32 + 32, 16), Bytes("Horn            "));
  const auto taps = EncodeTaps(app.devices.FirTaps[src][2]);
  EXPECT_EQ(b.device(1).MemoryRange(0, 3840, kTapBytes), std::vector<std::uint8_t>(taps.begin(), taps.end()));
  EXPECT_EQ(app.fir.FirSettingsEdit[dst][2], app.fir.FirSettingsApplied[src][2]);
  EXPECT_EQ(app.fir.ExternalFirResponse[dst][2], app.fir.ExternalFirResponse[src][2]);
  EXPECT_NE(app.fir.ExternalFirResponse[dst][2], app.fir.ExternalFirResponse[src][0]);
  // Outputs not copied keep theirs.
  EXPECT_TRUE(app.fir.ExternalFirResponse[dst][1].empty());
}

// A source whose records came from a device holding 255 in every byte of its block (its FIR settings
// rebuilt from it): a copy of an input and of an output gives each destination, with and without a
// "Network" input, the values its editor shows, in its memory and in its records alike, with the taps
// designed from the ranged settings; the channels not copied keep theirs.
TEST(ChannelCopy, ASourceOutOfRangeReachesTheDestinationInItsRanges) {
  ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0);
  const std::vector<std::uint8_t> junk(kProgramBlockSize, 0xFF);
  ProgramBlockFromBytes(app.devices.ProgramBlocks[src], junk.data(), FieldOrder::Record);
  RebuildFirSettings(app, static_cast<std::int16_t>(src));
  ForEachNetworkOffer(b, [&](int dst, emu::Device& d, bool network) {
    const ProgramBlock before = app.devices.ProgramBlocks[dst];
    const OutputTaps otherTaps = app.devices.FirTaps[dst][0];
    EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(src, dst, 1), CopyResult::Done);
    EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(src, dst, 6), CopyResult::Done);

    const ProgramBlock& held = app.devices.ProgramBlocks[dst];
    ProgramBlock ranged = held;
    BringProgramBlockIntoRange(ranged, network);
    EXPECT_EQ(std::memcmp(&ranged, &held, sizeof held), 0) << "the records in range";
    std::vector<std::uint8_t> block(kProgramBlockSize);
    ProgramBlockToBytes(held, block.data(), FieldOrder::Device);
    EXPECT_EQ(d.MemoryRange(0, kProgramBlockAddress, kProgramBlockSize), block) << "the device holds the records";
    EXPECT_EQ(held.InputSource[1], network ? 2 : 0);
    EXPECT_EQ(held.FirType[2], kFirTypeDefault);

    // Output 3's FIR settings records are the ranged fields, and its taps their design (a bypass).
    for (const FirSettings* s : {&app.fir.FirSettingsApplied[dst][2], &app.fir.FirSettingsEdit[dst][2]})
      EXPECT_EQ(*s, FirSettingsFromProgramBlock(held, 2));
    OutputTaps bypass{};
    bypass[0] = kTapUnity;
    EXPECT_EQ(app.devices.FirTaps[dst][2], bypass);
    const auto taps = EncodeTaps(app.devices.FirTaps[dst][2]);
    EXPECT_EQ(d.MemoryRange(0, FirTapAddresses[2], kTapBytes), std::vector<std::uint8_t>(taps.begin(), taps.end()));

    // The channels not copied keep their values.
    for (int c : {0, 2, 3}) EXPECT_EQ(held.InputGain[c], before.InputGain[c]) << "input " << c;
    for (int o : {0, 1, 3}) {
      EXPECT_EQ(held.OutputGain[o], before.OutputGain[o]) << "output " << o;
      EXPECT_EQ(held.FirType[o], before.FirType[o]) << "output " << o;
    }
    EXPECT_EQ(held.MasterGain, before.MasterGain);
    EXPECT_EQ(app.devices.FirTaps[dst][0], otherTaps);
  });
  EXPECT_TRUE(b.Messages().empty());
}

// The settings block an output's copy sends carries every output's FIR fields: one the destination holds
// off its lists (as read from a device holding 255) goes up on them, and its records say what was sent.
TEST(ChannelCopy, TheSettingsBlockGoesUpWithEveryOutputsFirFieldsOnTheirLists) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int dst = b.dev(1);
  ProgramBlock& held = app.devices.ProgramBlocks[dst];
  held.FirType[3] = 255;
  held.FirTapsIndex[3] = 255;
  held.FirWindowIndex[3] = 255;
  held.FirAttenuationIndex[3] = 255;
  RebuildFirSettings(app, static_cast<std::int16_t>(dst));
  const OutputTaps taps3 = app.devices.FirTaps[dst][3];
  ASSERT_EQ(DeviceCopy(app).CopyChannelToDevice(b.dev(0), dst, 5), CopyResult::Done);

  EXPECT_EQ(held.FirType[3], kFirTypeDefault);
  EXPECT_EQ(held.FirTapsIndex[3], kFirTapsIndexDefault);
  for (const FirSettings* s : {&app.fir.FirSettingsApplied[dst][3], &app.fir.FirSettingsEdit[dst][3]})
    EXPECT_EQ(*s, FirSettingsFromProgramBlock(held, 3));
  std::vector<std::uint8_t> block(kProgramBlockSize);
  ProgramBlockToBytes(held, block.data(), FieldOrder::Device);
  EXPECT_EQ(b.device(1).MemoryRange(0, kFirSettingsBlockAddress, kFirSettingsBlockSize),
            std::vector<std::uint8_t>(block.begin() + 536, block.begin() + 536 + kFirSettingsBlockSize));
  EXPECT_EQ(app.devices.FirTaps[dst][3], taps3) << "output 4's taps neither designed again nor sent";
  EXPECT_TRUE(b.Messages().empty());
}

TEST(ChannelCopy, SilentDestinationEndsTheChannelAtTheFirstUnansweredCommand) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.link.ShowCommError = kFalse;  // the strict rules hold before the editor was set up too
  b.device(1).ClearLog();
  b.device(1).InjectFault({emu::Fault::Silent, CmdSetChannelGain});
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(b.dev(0), b.dev(1), 0), CopyResult::Failed);
  }
  EXPECT_EQ(Commands(b.device(1)).back(), CmdSetChannelGain);
  EXPECT_EQ(b.device(1).FrameLog().size(), 1u + 4u) << "the read of its quiet bytes and the input's first four";
  EXPECT_EQ(app.list.DeviceList[b.dev(1)].Connected, kFalse);
  EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(b.dev(0), b.dev(1), 5), CopyResult::Offline);
  EXPECT_EQ(b.device(1).FrameLog().size(), 1u + 4u);
}

// The program designs and uploads FIRs to the source device; then the PC's records of it come from the
// device again (a fresh connect read, or a store, another upload and a recall of the stored program),
// which hold the FIR settings but not the taps of a designed FIR. Every copy still gives the destination
// device the taps the source device plays.
// The quiet rule refreshes an editor open on the device it changed: after a channel copy to the editor's
// device (which refreshes nothing itself) the editor shows the copied gain, as the records hold it.
TEST(ChannelCopy, TheEditorOpenOnTheDestinationShowsTheCopiedRecords) {
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int dst = b.dev(0), src = b.dev(1);
  app.devices.ProgramBlocks[dst].InputGain[1] = 120;
  app.devices.ProgramBlocks[src].InputGain[1] = 77;
  FrmDeviceEditor editor(app);
  app.shell.EditorDevice = static_cast<std::int16_t>(dst);
  editor.Show();
  app.list.DeviceList[dst].EditorOpen = kTrue;
  ASSERT_EQ(editor.Slider1[1].Value(), kGainMax - 120);
  ASSERT_EQ(DeviceCopy(app).CopyChannelToDevice(src, dst, 1), CopyResult::Done);
  EXPECT_EQ(app.devices.ProgramBlocks[dst].InputGain[1], 77);
  EXPECT_EQ(editor.Slider1[1].Value(), kGainMax - 77);
  testsupport::ExpectEditorShowsRecords(app);
}

// The editor's refresh from the records sends nothing, and leaves sending suspended or not as it found it.
TEST(ChannelCopy, TheEditorsRefreshKeepsTheSuspensionItFound) {
  ProgramsBench b(1);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  FrmDeviceEditor editor(app);
  app.shell.EditorDevice = static_cast<std::int16_t>(b.dev(0));
  editor.Show();
  app.list.DeviceList[b.dev(0)].EditorOpen = kTrue;
  for (const Bool16 suspended : {kTrue, kFalse}) {
    SCOPED_TRACE(suspended);
    app.link.SendSuspended = suspended;
    b.device(0).ClearLog();
    RefreshEditorFromRecords(app, true);
    EXPECT_EQ(app.link.SendSuspended, suspended);
    EXPECT_TRUE(b.device(0).FrameLog().empty());
  }
}

TEST(CopiesOfDesignedFirs, DestinationPlaysTheTapsTheSourcePlays) {
  for (const bool recall : {false, true}) {
    SCOPED_TRACE(recall ? "after a store and recall" : "after a fresh connect read");
    ProgramsBench b(3);
    ASSERT_TRUE(b.ok);
    App& app = b.app();
    const int src = b.dev(0);
    app.shell.GraphPointLast = 100;
    auto upload = [&](int ch, const FirSettings& s) {
      app.editor.CurrentChannel = static_cast<std::int16_t>(ch);
      app.fir.FirSettingsEdit[src][ch - 4] = s;
      ASSERT_TRUE(ModFir(app).DesignEditedFir(ch - 4));
      ASSERT_TRUE(ModFir(app).UploadFir(ch));
    };
    auto deviceTaps = [](emu::Device& d, int out) { return d.MemoryRange(0, 768 + kTapBytes * out, kTapBytes); };
    upload(4, FirSettings{8, kFirTypeHighPass, 1000, 0, 1, 59, "High"});
    upload(5, FirSettings{4, kFirTypeLowPass, 0, 2000, 3, 59, "Low"});
    const auto played = deviceTaps(b.device(0), 0);

    if (!recall) {
      // A new run: the PC holds the taps of a device listed without being read.
      for (OutputTaps& taps : app.devices.FirTaps[src]) {
        taps.fill(0);
        taps[0] = kTapUnity;
      }
      app.list.DeviceList[src].Connected = kFalse;
      FrmConnect connect(app);
      connect.Load();
      ASSERT_EQ(connect.SendConnectDevice(static_cast<std::int16_t>(src)).connected, kTrue);
    } else {
      std::string name = "Designed";
      ASSERT_EQ(ProgramStore(app).StoreProgram(3, name), ProgramResult::Done);
      upload(4, FirSettings{0, kFirTypeLowPass, 0, 500, 1, 59, "Other"});
      ASSERT_NE(deviceTaps(b.device(0), 0), played);
      ASSERT_EQ(ProgramStore(app).RecallProgram(3), ProgramResult::Done);
    }
    ASSERT_EQ(deviceTaps(b.device(0), 0), played);

    EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(src, b.dev(1)), CopyResult::Done);
    for (int ch : {4, 5}) EXPECT_EQ(DeviceCopy(app).CopyChannelToDevice(src, b.dev(2), ch), CopyResult::Done);
    for (int o = 0; o < kOutputCount; ++o) {
      SCOPED_TRACE(o);
      EXPECT_EQ(deviceTaps(b.device(1), o), deviceTaps(b.device(0), o));
      if (o < 2) {
        EXPECT_EQ(deviceTaps(b.device(2), o), deviceTaps(b.device(0), o));
      }
      // The PC's taps of the source are what it plays, so the workspace and later copies hold them too.
      const auto held = EncodeTaps(app.devices.FirTaps[src][o]);
      EXPECT_EQ(std::vector<std::uint8_t>(held.begin(), held.end()), deviceTaps(b.device(0), o));
    }
    EXPECT_TRUE(b.Messages().empty());
  }
}

// The quiet rule at every frame of a load, a whole-device copy and a channel copy (an input, an output),
// for a device that plays, one that is muted and one in standby. The connection closes after N answered
// frames, for every N from 0 until the operation goes through; the device falls silent at a spread of
// those frames (each costs a reply wait). Every failure leaves the device untouched (before the first
// write) or muted after every frame it took, every PC record of it and of the source as before, and the
// user told once; the run that goes through ends with the values meant and the device's memory (header,
// block, taps) equal to the PC's copy.
enum class QuietOperation { Load, WholeDevice, Input, Output };

struct OwnQuietState {
  const char* name;
  testsupport::QuietBytes own;  // master mute, standby, noise generator on, type and level
};
constexpr OwnQuietState kOwnQuietStates[] = {
    {"playing", {0, 0, 0, 1, 30}}, {"muted", {1, 0, 0, 1, 30}}, {"in standby", {0, 1, 0, 1, 30}}};

class QuietTable {
 public:
  QuietTable(QuietOperation op, const testsupport::QuietBytes& own) : op_(op), own_(own) {
    App& app = b_.app();
    if (!b_.ok) return;
    // The destination and its records agree, as after a load, and it holds its own quiet bytes.
    testsupport::SetQuietBytes(app.devices.DeviceHeaders[dst_], own);
    app.list.DeviceList[dst_].Standby = own[1];
    if (!DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(dst_))) return;
    base_ = device().MemoryRange(0, 0, kMemoryWithTaps);
    // A load and a whole-device copy mean to wake it, unmuted, with its noise generator on; a channel copy
    // ends with the destination's own bytes, as its records hold them.
    const int from = op == QuietOperation::Load ? dst_ : src_;
    MakeSourceDistinct(app, from);
    meant_ = own;
    if (op == QuietOperation::Load || op == QuietOperation::WholeDevice) {
      meant_ = {0, 0, 1, 1, 33};
      testsupport::SetQuietBytes(app.devices.DeviceHeaders[from], meant_);
    }
    meantBlock_ = app.devices.ProgramBlocks[from];
    before_ = testsupport::HeldRecords(app, dst_);
    sourceBefore_ = testsupport::HeldRecords(app, src_);
    ready = true;
  }

  // The frames the operation sends when nothing fails (the table's records then hold what went through).
  int FramesWhenThrough() {
    const auto log = RunWith(emu::Fault::None, 0);
    return done_ ? static_cast<int>(log.size()) : 0;
  }

  // The connection closed after every count of answered frames until the operation goes through (with
  // `spreadOver`, the frames of an operation that goes through: a spread of the counts before it), then the
  // device silent at a spread of those frames.
  void Check(int spreadOver = 0) {
    // A fault that shows at one count is told once: the table stops there.
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int partsBefore = result->total_part_count();
    int frames = 0, firstWrite = 0;
    for (int answered = 0; answered < 1000 && result->total_part_count() == partsBefore; ++answered) {
      if (answered < spreadOver && !testsupport::CloseTriedAt(answered, spreadOver)) continue;
      SCOPED_TRACE("closed after " + std::to_string(answered) + " answered frames");
      const auto log = RunWith(emu::Fault::Close, answered);
      if (done_) {
        ExpectWentThrough(log);
        frames = static_cast<int>(log.size());
        while (firstWrite < frames && !testsupport::ChangesDevice(log[static_cast<std::size_t>(firstWrite)]))
          ++firstWrite;
        EXPECT_EQ(answered, frames) << "every frame before it failed alone";
        break;
      }
      ExpectFailed(log);
    }
    ASSERT_GT(frames, firstWrite + 3);
    // The records now hold what went through: the silent runs must leave them so.
    before_ = testsupport::HeldRecords(b_.app(), dst_);
    sourceBefore_ = testsupport::HeldRecords(b_.app(), src_);
    for (const int answered : {0, firstWrite, (firstWrite + frames) / 2, frames - 4, frames - 1}) {
      SCOPED_TRACE("silent after " + std::to_string(answered) + " answered frames");
      const auto log = RunWith(emu::Fault::Silent, answered);
      EXPECT_FALSE(done_);
      ExpectFailed(log);
    }
    // A reply of the right length that is no sane answer, to the first read (the header's), the last read,
    // the first write and the last command: each fails as no reply does, and nothing goes out after it.
    for (const int answered : {0, firstWrite - 1, firstWrite, frames - 1}) {
      for (const testsupport::ReplySpoil& spoil : testsupport::kReplySpoils) {
        SCOPED_TRACE(std::string(spoil.what) + " after " + std::to_string(answered) + " answered frames");
        const auto log = RunWith(testsupport::SpoilPlan(spoil, -1, answered));
        EXPECT_FALSE(done_);
        EXPECT_EQ(static_cast<int>(log.size()), answered + 1) << "frames sent after the bad reply";
        ExpectFailed(log);
      }
    }
  }

  bool ready = false;

 private:
  static constexpr int kMemoryWithTaps = kImageSize + kOutputCount * kTapBytes;

  emu::Device& device() { return b_.device(1); }

  std::vector<testsupport::FrameMemoryLog::Entry> RunWith(emu::Fault fault, int answered) {
    return RunWith({fault, -1, -1, 0, 5, answered});
  }

  std::vector<testsupport::FrameMemoryLog::Entry> RunWith(const emu::FaultPlan& plan) {
    const emu::Fault fault = plan.kind;
    App& app = b_.app();
    emu::Device& d = device();
    d.ClearFault();
    d.SetMemory(0, 0, base_);
    app.TcpLink->Disconnect(dst_);
    EXPECT_EQ(app.TcpLink->Connect(dst_, app.list.DeviceList[dst_].Address, 1001, 200), 0);
    app.list.DeviceList[dst_].Connected = kTrue;
    b_.t.services.messages.ClearTranscript();
    d.InjectFault(plan);
    testsupport::FrameMemoryLog log(d, testsupport::kQuietBytesAddress, 5);
    {
      std::optional<testsupport::SilentDeviceWaits> silentWaits;
      if (fault == emu::Fault::Silent) silentWaits.emplace(app);
      switch (op_) {
        case QuietOperation::Load:
          done_ = DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(dst_));
          break;
        case QuietOperation::WholeDevice:
          done_ = DeviceCopy(app).CopyDeviceToDevice(src_, dst_) == CopyResult::Done;
          break;
        case QuietOperation::Input:
          done_ = DeviceCopy(app).CopyChannelToDevice(src_, dst_, 1) == CopyResult::Done;
          break;
        case QuietOperation::Output:
          done_ = DeviceCopy(app).CopyChannelToDevice(src_, dst_, 6) == CopyResult::Done;
          break;
      }
    }
    d.ClearFault();
    return log.Entries();
  }

  void ExpectFailed(const std::vector<testsupport::FrameMemoryLog::Entry>& log) {
    App& app = b_.app();
    EXPECT_FALSE(done_);
    EXPECT_EQ(app.list.DeviceList[dst_].Connected, kFalse);
    testsupport::ExpectFailureLeftItQuiet(log, own_, meant_);
    if (std::none_of(log.begin(), log.end(), testsupport::ChangesDevice)) {
      EXPECT_EQ(device().MemoryRange(0, 0, kMemoryWithTaps), base_) << "untouched";
    }
    for (const auto& [dev, before] : {std::pair{dst_, &before_}, std::pair{src_, &sourceBefore_}}) {
      const testsupport::PcRecords after = testsupport::HeldRecords(app, dev);
      EXPECT_TRUE(after == *before) << "device " << dev
                                    << " changed: " << testsupport::RecordsThatDiffer(*before, after);
    }
    testsupport::ExpectToldWhatWasLeft(b_.Messages(), app.list.DeviceList[dst_].Address,
                                       op_ == QuietOperation::Load ? "The load" : "The copy", log);
  }

  void ExpectWentThrough(const std::vector<testsupport::FrameMemoryLog::Entry>& log) {
    App& app = b_.app();
    emu::Device& d = device();
    testsupport::ExpectQuietOperation(log, own_, meant_);
    EXPECT_EQ(d.MemoryRange(0, testsupport::kQuietBytesAddress, 5),
              std::vector<std::uint8_t>(meant_.begin(), meant_.end()));
    EXPECT_EQ(testsupport::QuietBytesOf(app.devices.DeviceHeaders[dst_]), meant_);
    EXPECT_EQ(testsupport::DeviceUnlikeThePc(app, dst_, d), "") << "the device holds the PC's copy";
    const ProgramBlock& held = app.devices.ProgramBlocks[dst_];
    switch (op_) {
      case QuietOperation::Load:
      case QuietOperation::WholeDevice:
        EXPECT_EQ(std::memcmp(&held, &meantBlock_, sizeof held), 0) << "the block meant";
        break;
      case QuietOperation::Input:
        EXPECT_EQ(held.InputGain[1], meantBlock_.InputGain[1]);
        break;
      case QuietOperation::Output:
        EXPECT_EQ(held.OutputGain[2], meantBlock_.OutputGain[2]);
        break;
    }
    EXPECT_TRUE(b_.Messages().empty());
  }

  ProgramsBench b_{2};
  const int src_ = b_.dev(0), dst_ = b_.dev(1);
  QuietOperation op_;
  testsupport::QuietBytes own_, meant_{};
  std::vector<std::uint8_t> base_;
  ProgramBlock meantBlock_{};
  testsupport::PcRecords before_, sourceBefore_;
  bool done_ = false;
};

void CheckEveryFrame(QuietOperation op) {
  for (const OwnQuietState& state : kOwnQuietStates) {
    SCOPED_TRACE(std::string("a device ") + state.name);
    // Under the sanitizers the connection closes at a spread of counts, which needs the operation's length
    // first: a table of its own learns it.
    int spreadOver = 0;
    if (!testsupport::kEveryFaultFrame) {
      QuietTable probe(op, state.own);
      ASSERT_TRUE(probe.ready);
      spreadOver = probe.FramesWhenThrough();
      ASSERT_GT(spreadOver, 0);
    }
    QuietTable table(op, state.own);
    ASSERT_TRUE(table.ready);
    table.Check(spreadOver);
  }
}

TEST(QuietRule, ALoadFailingAtAnyFrame) { CheckEveryFrame(QuietOperation::Load); }
TEST(QuietRule, AWholeDeviceCopyFailingAtAnyFrame) { CheckEveryFrame(QuietOperation::WholeDevice); }
TEST(QuietRule, AnInputCopyFailingAtAnyFrame) { CheckEveryFrame(QuietOperation::Input); }
TEST(QuietRule, AnOutputCopyFailingAtAnyFrame) { CheckEveryFrame(QuietOperation::Output); }

// The operations that change no header value (a preset load, a channel copy, a FIR upload) end with the
// device's master mute, standby and noise generator as it held them when they began, ranged, whatever the
// PC holds, and the PC's header takes them; only the final commands whose value the device does not hold
// go out. A device that holds junk there (as the PC read it) is left muted and in standby with its noise
// generator off, the noise type and level on their lists; one muted at the device after the PC read it
// stays muted and gets no command.
TEST(QuietRule, AnOperationThatChangesNoHeaderValueEndsWithTheDevicesOwnBytesRanged) {
  const struct {
    const char* what;
    testsupport::QuietBytes pc, device, end;
  } cases[] = {
      {"junk as read", {0x5b, 0xc7, 0xd1, 0x09, 0xc8}, {0x5b, 0xc7, 0xd1, 0x09, 0xc8}, {1, 1, 0, 0, 0}},
      {"muted at the device after the read", {0, 0, 0, 1, 20}, {1, 0, 0, 1, 20}, {1, 0, 0, 1, 20}},
  };
  const std::pair<const char*, std::function<bool(App&, int src, int dst)>> operations[] = {
      {"preset load",
       [](App& app, int, int dst) {
         PresetContent content{app.devices.ProgramBlocks[dst], app.devices.FirTaps[dst]};
         app.shell.CurrentDevice = static_cast<std::int16_t>(dst);
         return PresetFiles(app).UploadPreset(content, "p.q41");
       }},
      {"input copy", [](App& app, int src, int dst) { return DeviceCopy(app).CopyChannelToDevice(src, dst, 1) == CopyResult::Done; }},
      {"FIR upload",
       [](App& app, int, int dst) {
         fir::FirUpload upload;
         upload.out = 2;
         upload.takeRecords = [] {};
         return fir::UploadFirs(app, dst, EncodeTaps(app.devices.FirTaps[dst][2]), upload);
       }},
  };
  ProgramsBench b(2);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0), dst = b.dev(1);
  emu::Device& d = b.device(1);
  for (const auto& [name, run] : operations) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      testsupport::SetQuietBytes(app.devices.DeviceHeaders[dst], c.pc);
      d.SetMemory(0, testsupport::kQuietBytesAddress, {c.device.begin(), c.device.end()});
      testsupport::FrameMemoryLog log(d, testsupport::kQuietBytesAddress, 5);
      ASSERT_TRUE(run(app, src, dst));
      testsupport::ExpectQuietOperation(log.Entries(), c.device, c.end);
      EXPECT_EQ(d.MemoryRange(0, testsupport::kQuietBytesAddress, 5), std::vector<std::uint8_t>(c.end.begin(), c.end.end()));
      EXPECT_EQ(testsupport::QuietBytesOf(app.devices.DeviceHeaders[dst]), c.end) << "the PC's header takes them";
      EXPECT_EQ(app.list.DeviceList[dst].Standby, c.end[1]);
    }
  }
  EXPECT_TRUE(b.Messages().empty());
}

}  // namespace
