// The emulated device: every set command lands at its address in memory, stored programs, and the
// stream handling of frames.

#include <gtest/gtest.h>

#include "common/default_image.h"

#include "link/rxtx.h"
#include "link_app.h"

namespace {

using testsupport::LinkTestApp;

// Exercises an emulated device along two paths and checks its memory, replies and frame log. The
// fixture tests send commands through the application's ModRxTx and a fake TCP link, so building a
// frame, carrying it and decoding it are tested together, and replies are read back from the
// application's RxBuffer. The stream tests leave the application out and pass raw bytes to a
// Session or whole frames to Device::Handle, which allows split, refused or incomplete input.
// Addresses and frame bytes are mostly literals, so a change in the memory layout must be made
// here as well.
constexpr int kDev = 2;

// GoogleTest builds a new fixture for each TEST_F, so memory, frame log and stored programs do not
// carry over from one test to the next.
class EmulatedDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link_ = &t_.UseFakeTcp();
    // The fake link's peer answers from device_, so a test can send a command through the
    // application and inspect the same object's memory directly afterwards.
    link_->peer.device = &device_;
    t_.AddFakeTcpDevice(kDev);
  }
  // Returns the result of SendCommand, which the tests expect to be 0 even when the device reports
  // an empty program slot. What the device answered has to be read from RxBuffer before the next
  // command replaces it.
  std::int16_t Send(DeviceCommand cmd, const CommandArgs& a) { return ModRxTx(t_.app).SendCommand(kDev, cmd, a); }

  LinkTestApp t_;
  emu::Device device_;
  // Points at the link returned by UseFakeTcp and is null until SetUp has run.
  testsupport::FakeTcpLink* link_ = nullptr;
};

TEST_F(EmulatedDeviceTest, StartsAsAFactoryFreshDevice) {
  // The default image of its model and a unit impulse on every output.
  const DeviceImage image = DefaultDeviceImage("000000");
  // The count 672 is 768 - 96, so this covers the image from address 96 to its end at 768, where
  // the output taps begin.
  EXPECT_EQ(device_.MemoryRange(0, 96, 672), std::vector<std::uint8_t>(image.begin() + 96, image.end()));
  // Its device name is its model's name, so that demo devices of different models tell apart.
  auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // Names fill a fixed field of 16 bytes padded with spaces, so the padding in the literal is part
  // of the comparison.
  EXPECT_EQ(device_.MemoryRange(0, 22, 16), text("Talvex          "));
  for (int o = 0; o < 4; ++o) {
    // Each output owns 1536 bytes from 768 on, so output index 3 starts at 768 + 4608 = 5376. 2^21
    // is 0x200000, stored high byte first as 20 00 00, which is why only the first byte is
    // non-zero.
    std::vector<std::uint8_t> impulse(1536, 0);
    impulse[0] = 0x20;  // 1.0 = 2^21
    EXPECT_EQ(device_.MemoryRange(0, 768 + 1536 * o, 1536), impulse) << "output " << o;
  }
  emu::Device model2({1, 2});
  // The second constructor value selects the model: with 2 both routing bytes read 158, while the
  // default device keeps the image's own value at 458.
  EXPECT_EQ(model2.Memory(0, 458), 158);
  EXPECT_EQ(model2.Memory(0, 459), 158);
  EXPECT_EQ(model2.MemoryRange(0, 22, 16), text("QVR3-1200N      "));
  EXPECT_EQ(emu::Device({1, 4}).MemoryRange(0, 22, 16), text("QVR4-700HS      "));
  EXPECT_EQ(device_.Memory(0, 458), image[458]);
}

TEST_F(EmulatedDeviceTest, SetCommandsChangeTheirFieldsAddresses) {
  // One row checks one byte. A command that fills several fields appears in several rows with the
  // same arguments, and sending it again writes the same values.
  struct Case {
    const char* what;
    DeviceCommand cmd;
    CommandArgs a;
    int address;
    std::uint8_t value;
  };
  // Single-byte fields sit at a base plus the channel index, while flags share a byte with one bit
  // per channel. Input bands use 13 entries per channel: B9 has its type at 165 + 13 + 9 = 187.
  // Output bands use 4 per channel: band 4/3 lies 3 * 4 + 3 = 15 past its base. Frequencies are
  // split into a high and a low byte, so 1000 gives 3 and 232, and 20000 (0x4E20) gives 0x4E.
  // Input band bypass flags take two bytes per channel, so B9 is bit 1 of byte 160.
  const Case cases[] = {
      {"standby", CmdSetStandby, args::Standby(1), 49, 1},
      {"input source C", CmdSetInputSource, args::InputSource(2, 1), 98, 1},
      {"master mute", CmdSetMasterMute, args::MasterMute(1), 48, 1},
      {"master gain", CmdSetMasterGain, args::MasterGain(77), 124, 77},
      {"master volume", CmdSetMasterVolume, args::MasterVolume(55), 490, 55},
      {"routing input B to output 3", CmdSetRouting, args::Routing(1, 2, 0x9E), 459, 0x9E},
      {"input gain D", CmdSetChannelGain, args::ChannelGain(3, kSideInput, 200), 129, 200},
      {"output gain 1", CmdSetChannelGain, args::ChannelGain(0, kSideOutput, 10), 492, 10},
      {"input mute B", CmdSetChannelMute, args::ChannelMute(1, kSideInput, 1), 125, 0x02},
      {"output mute 4", CmdSetChannelMute, args::ChannelMute(3, kSideOutput, 1), 491, 0x08},
      {"input delay C high", CmdSetChannelDelay, args::ChannelDelay(2, kSideInput, 1, 2, 3), 132, 1},
      {"input delay C low", CmdSetChannelDelay, args::ChannelDelay(2, kSideInput, 1, 2, 3), 136, 2},
      {"input delay C fine", CmdSetChannelDelay, args::ChannelDelay(2, kSideInput, 1, 2, 3), 140, 3},
      {"output delay 2 fine", CmdSetChannelDelay, args::ChannelDelay(1, kSideOutput, 0, 5, 48), 505, 48},
      {"input polarity A", CmdSetChannelPolarity, args::ChannelPolarity(0, kSideInput, 1), 142, 0x01},
      {"output polarity 3", CmdSetChannelPolarity, args::ChannelPolarity(2, kSideOutput, 1), 508, 0x04},
      {"input EQ bypass D", CmdSetEqBypass, args::EqBypass(3, kSideInput, 1), 156, 0x08},
      {"output EQ bypass 2", CmdSetEqBypass, args::EqBypass(1, kSideOutput, 1), 522, 0x02},
      {"input band B9 bypass", CmdSetInputEqBand, args::EqBand(1, 9, 1, 5, 1000, 40, 33), 160, 0x02},
      {"input band B9 type", CmdSetInputEqBand, args::EqBand(1, 9, 1, 5, 1000, 40, 33), 165 + 13 + 9, 5},
      {"input band B9 freq hi", CmdSetInputEqBand, args::EqBand(1, 9, 1, 5, 1000, 40, 33), 217 + 13 + 9, 3},
      {"input band B9 freq lo", CmdSetInputEqBand, args::EqBand(1, 9, 1, 5, 1000, 40, 33), 269 + 13 + 9, 232},
      {"input band B9 Q", CmdSetInputEqBand, args::EqBand(1, 9, 1, 5, 1000, 40, 33), 321 + 13 + 9, 40},
      {"input band B9 gain", CmdSetInputEqBand, args::EqBand(1, 9, 1, 5, 1000, 40, 33), 373 + 13 + 9, 33},
      {"input band A2 bypass", CmdSetInputEqBand, args::EqBand(0, 2, 1, 0, 100, 0, 30), 157, 0x04},
      {"output band 4/3 bypass", CmdSetOutputEqBand, args::EqBand(3, 3, 1, 14, 50, 7, 8), 526, 0x08},
      {"output band 4/3 type", CmdSetOutputEqBand, args::EqBand(3, 3, 1, 14, 50, 7, 8), 527 + 15, 14},
      {"output band 4/3 freq lo", CmdSetOutputEqBand, args::EqBand(3, 3, 1, 14, 50, 7, 8), 559 + 15, 50},
      {"output band 4/3 gain", CmdSetOutputEqBand, args::EqBand(3, 3, 1, 14, 50, 7, 8), 591 + 15, 8},
      {"compressor B bypass", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 425, 0x02},
      {"compressor B threshold", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 427, 2},
      {"compressor B ratio", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 439, 3},
      {"compressor B knee", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 443, 4},
      {"compressor B release", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 435, 5},
      {"compressor B attack", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 431, 6},
      {"compressor B make-up", CmdSetCompressor, args::Compressor(1, 1, 2, 3, 4, 5, 6, 7), 447, 7},
      {"crossover mode 3 FIR", CmdSetCrossoverMode, args::CrossoverMode(2, 1), 607, 0x04},
      {"high-pass 2 slope", CmdSetIirCrossover, args::IirCrossover(1, 0, 80, 7), 609, 7},
      {"high-pass 2 freq lo", CmdSetIirCrossover, args::IirCrossover(1, 0, 80, 7), 617, 80},
      {"low-pass 4 slope", CmdSetIirCrossover, args::IirCrossover(3, 1, 20000, 12), 623, 12},
      {"low-pass 4 freq hi", CmdSetIirCrossover, args::IirCrossover(3, 1, 20000, 12), 627, 0x4E},
      {"limiter 1 flag", CmdSetLimiter, args::Limiter(0, 1, 10, 20, 30), 509, 0x01},
      {"limiter 1 attack", CmdSetLimiter, args::Limiter(0, 1, 10, 20, 30), 514, 10},
      {"limiter 1 release", CmdSetLimiter, args::Limiter(0, 1, 10, 20, 30), 518, 20},
      {"limiter 1 threshold", CmdSetLimiter, args::Limiter(0, 1, 10, 20, 30), 510, 30},
      {"gate D bypass", CmdSetNoiseGate, args::NoiseGate(3, 1, 4, 5, 6), 143, 0x08},
      {"gate D threshold", CmdSetNoiseGate, args::NoiseGate(3, 1, 4, 5, 6), 147, 4},
      {"gate D release", CmdSetNoiseGate, args::NoiseGate(3, 1, 4, 5, 6), 155, 5},
      {"gate D attack", CmdSetNoiseGate, args::NoiseGate(3, 1, 4, 5, 6), 151, 6},
      {"noise level", CmdSetNoiseGenerator, args::NoiseGenerator(1, 1, 25), 52, 25},
      {"IP last octet", CmdSetIpAddress, args::IpAddress({10, 1, 2, 3}, 1), 7, 3},
      {"IP mode", CmdSetIpAddress, args::IpAddress({10, 1, 2, 3}, 1), 60, 1},
      {"subnet mask", CmdSetSubnetMask, args::FourOctets({255, 255, 0, 0}), 10, 0},
      {"gateway", CmdSetGateway, args::FourOctets({10, 1, 0, 254}), 15, 254},
      {"bridge 3-4", CmdSetBridgeMode, args::BridgeMode(0, 1), 45, 1},
      {"speaker drive", CmdSetSpeakerDrive, args::OneByte(0x24), 59, 0x24},
      {"ADC headroom", CmdSetAdcHeadroom, args::OneByte(1), 61, 1},
  };
  // From a cleared image, so that each flag byte shows the one bit its command sets.
  device_.SetMemory(0, 0, std::vector<std::uint8_t>(768, 0));
  // The rows share one device and memory is not cleared between them, so a new row for a flag byte
  // that is already listed would also see the earlier bit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Send(c.cmd, c.a), 0);
    EXPECT_EQ(device_.Memory(0, c.address), c.value);
  }
  // A cleared bit leaves its neighbours.
  ASSERT_EQ(Send(CmdSetChannelMute, args::ChannelMute(3, kSideInput, 1)), 0);
  // Byte 125 still holds 0x02 from the table's mute of input B. Muting D makes it 0x0A, and
  // unmuting B must leave 0x08.
  ASSERT_EQ(Send(CmdSetChannelMute, args::ChannelMute(1, kSideInput, 0)), 0);
  EXPECT_EQ(device_.Memory(0, 125), 0x08);
  // Shows that the device recognised all the commands sent above.
  EXPECT_TRUE(device_.UnknownFrames().empty());
}

TEST_F(EmulatedDeviceTest, ReportsMetersTemperaturesAndSources) {
  // The values differ by position, so a swapped or shifted channel would show in the reply.
  device_.SetLevels({1, 2, 3, 4, 0x45, 6, 7, 0x88});
  device_.SetTemperatures({30, 31, 0x80 | 90, 33});
  device_.SetActiveSources({0, 1, 2, 3});
  const auto& rx = t_.app.link.RxBuffer;
  ASSERT_EQ(Send(CmdGetLevels, args::None()), 0);
  // Reply data starts at index 4, after the frame's leading bytes. Levels fill indexes 4 to 11.
  EXPECT_EQ(std::vector<std::uint8_t>(rx.begin() + 4, rx.begin() + 12),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 0x45, 6, 7, 0x88}));
  ASSERT_EQ(Send(CmdGetStatus, args::None()), 0);
  // Temperatures start at index 8 of the status reply. The third is sent with its top bit set,
  // 0x80 | 90 = 0xDA, and must arrive with that bit intact.
  EXPECT_EQ(std::vector<std::uint8_t>(rx.begin() + 8, rx.begin() + 12), (std::vector<std::uint8_t>{30, 31, 0xDA, 33}));
  ASSERT_EQ(Send(CmdGetActiveSources, args::None()), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(rx.begin() + 4, rx.begin() + 8), (std::vector<std::uint8_t>{0, 1, 2, 3}));
}

TEST_F(EmulatedDeviceTest, StoreAndRecallProgramsWithEmptySlots) {
  const auto& rx = t_.app.link.RxBuffer;
  // Nothing has been stored in slot 4 yet. The exchange itself still succeeds, and only the
  // reply's data byte tells that the slot is empty.
  ASSERT_EQ(Send(CmdRecallProgram, args::ProgramSlot(4)), 0);
  EXPECT_EQ(rx[4], 0xFF);  // empty slot

  // Store: the name goes to 728 first, then the program and taps are kept in bank 1.
  const char name[] = "Evening         ";
  // The memory arguments carry just bank, address and count, so the 16 data bytes must be in
  // TxData before the write is sent. The terminating zero of the literal is not copied.
  for (int i = 0; i < 16; ++i) t_.app.link.TxData[i] = static_cast<std::uint8_t>(name[i]);
  ASSERT_EQ(Send(CmdWriteMemory, args::Memory(0, 728, 16)), 0);
  ASSERT_EQ(Send(CmdSetMasterGain, args::MasterGain(33)), 0);
  // Marks the first tap of the third output, at 768 + 3072 = 3840, to show that storing keeps the
  // taps as well as the parameters.
  device_.SetMemory(0, 768 + 1536 * 2, {0x20, 0, 0});
  ASSERT_EQ(Send(CmdStoreProgram, args::ProgramSlot(4)), 0);
  // Storing also makes slot 4 the current program number, held at address 1.
  EXPECT_EQ(device_.Memory(0, 1), 4);
  // Slots are 8192 bytes apart, so slot 4 begins at 32768. The name written at live address 728 is
  // found at offset 632, which is 96 lower.
  ASSERT_EQ(Send(CmdReadMemory, args::Memory(kBankPrograms, 8192 * 4 + 632, 16)), 0);
  EXPECT_EQ(std::string(rx.begin() + 4, rx.begin() + 20), name);

  // Change the live program, then recall the stored one.
  ASSERT_EQ(Send(CmdSetMasterGain, args::MasterGain(200)), 0);
  device_.SetMemory(0, 768 + 1536 * 2, {0, 0, 0});
  // Resets the program number left by the store, so that the 4 expected at the end can only come
  // from the recall.
  device_.SetMemory(0, 1, {0});
  ASSERT_EQ(Send(CmdRecallProgram, args::ProgramSlot(4)), 0);
  EXPECT_NE(rx[4], 0xFF);
  EXPECT_EQ(device_.Memory(0, 124), 33);
  EXPECT_EQ(device_.Memory(0, 768 + 1536 * 2), 0x20);
  EXPECT_EQ(device_.Memory(0, 1), 4);
}

TEST_F(EmulatedDeviceTest, RecordsApplyLogoutAndCoefficientFramesWithoutChangingMemory) {
  // The snapshot spans the whole of bank 0, taps included, so a stray write anywhere in it would
  // fail the comparison.
  const auto before = device_.MemoryRange(0, 0, emu::kBank0Size);
  ASSERT_EQ(Send(CmdApplyFir, args::ApplyFir(2)), 0);
  ASSERT_EQ(Send(CmdApplyImage, args::None()), 0);
  ASSERT_EQ(Send(CmdWriteDspCoefficient, args::DspCoefficient(1, 2, 3)), 0);
  ASSERT_EQ(Send(CmdLogout, args::None()), 0);
  EXPECT_EQ(device_.MemoryRange(0, 0, emu::kBank0Size), before);
  EXPECT_EQ(device_.CountOf(CmdApplyImage), 1);
  // Must stop the test here, because calling back() on an empty log is undefined behaviour.
  ASSERT_FALSE(device_.FrameLog().empty());
  EXPECT_EQ(device_.FrameLog().back().command, CmdLogout);
}

TEST(EmulatedDeviceStream, FramesSplitAcrossReadsAndJunkBetweenThem) {
  emu::Device device({7, 1});
  emu::Device::Session session(device);
  // Two junk bytes come first, then a 13-byte frame, then a memory write of one byte. The write is
  // only 11 bytes long, so its end has to be found from the count in its ninth byte, not from a
  // fixed length.
  const std::vector<std::uint8_t> stream = {0x00, 0x13, 0xF0, 0x55, 0,    0, 0, 0, 0,  0, 0,    0,    0,   0,
                                            0xF7, 0xF0, 0x55, 7,    0x20, 0, 0, 0, 48, 1, 0xAB, 0xF7};
  std::vector<emu::Action> actions;
  for (std::uint8_t byte : stream) {
    // Feeding one byte per call forces the session to keep a partial frame between calls. An
    // action appears only once a frame is complete.
    for (auto& a : session.Feed(&byte, 1)) actions.push_back(a);
  }
  ASSERT_EQ(actions.size(), 2u);
  // The request carried 0 in its third byte, yet the reply carries 7, the first value given to the
  // device's constructor.
  EXPECT_EQ(actions[0].reply[2], 7);
  EXPECT_EQ(actions[0].reply[4], 0x55);
  EXPECT_EQ(actions[0].reply[7], 1);
  EXPECT_EQ(device.DroppedBytes(), 2);
  EXPECT_EQ(device.Memory(0, 48), 0xAB);
  EXPECT_EQ(actions[1].reply.size(), 13u);
}

TEST(EmulatedDeviceStream, LogLimitKeepsTheLatestFramesAndCountsThemAll) {
  // Frames up to the bound are all kept; past it the log is always an unbroken run of the latest frames,
  // never longer than the bound and never shorter than half of it.
  for (int sent : {3, 10, 11, 16, 25}) {
    SCOPED_TRACE(sent);
    emu::Device device;
    device.SetLogLimit(10);
    for (int i = 0; i < sent; ++i) {
      // The loop index travels as the fifth byte and so serves as a serial number in the log. The
      // same byte lands at address 124, which therefore ends up as sent - 1.
      device.Handle({0xF0, 0x55, 1, 0x04, static_cast<std::uint8_t>(i), 0, 0, 0, 0, 0, 0, 0, 0xF7});
    }
    const auto log = device.FrameLog();
    ASSERT_LE(log.size(), 10u);
    if (sent <= 10) {
      EXPECT_EQ(log.size(), static_cast<std::size_t>(sent));
    } else {
      EXPECT_GE(log.size(), 5u);
    }
    // Works out which serial number the oldest kept frame must have. With 25 sent and 7 kept, the
    // log has to run from 18 to 24 without a gap.
    const int first = sent - static_cast<int>(log.size());
    for (std::size_t k = 0; k < log.size(); ++k) EXPECT_EQ(log[k].bytes[4], first + static_cast<int>(k)) << k;
    // The count covers frames already dropped from the log, so it cannot be taken from the log's
    // size.
    EXPECT_EQ(device.CountOf(0x04), sent);
    EXPECT_EQ(device.Memory(0, 124), sent - 1);
  }
  emu::Device device;
  device.SetLogLimit(10);
  // One frame is handled first, so that the zero count below proves that ClearLog resets the
  // totals along with the log.
  device.Handle({0xF0, 0x55, 1, 0x04, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7});
  device.ClearLog();
  EXPECT_EQ(device.CountOf(0x04), 0);
  EXPECT_TRUE(device.FrameLog().empty());
}

TEST(EmulatedDeviceStream, FramesOutsideTheCommandSetGetNoReplyAndChangeNothing) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> frame;
  };
  // The ninth byte is the count and the data follows it, so this frame is complete and well formed
  // at 9 + 7 + 1 = 17 bytes. Its count of 7 is the only reason to refuse it.
  std::vector<std::uint8_t> write7 = {0xF0, 0x55, 1, 0x20, 0, 0, 0, 22, 7};
  write7.insert(write7.end(), {'A', 'B', 'C', 'D', 'E', 'F', 'G', 0xF7});
  const Case cases[] = {
      {"unknown command 0x1E", {0xF0, 0x55, 1, 0x1E, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7}},
      {"unknown command 0x25", {0xF0, 0x55, 1, 0x25, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7}},
      {"unknown command 0x41", {0xF0, 0x55, 1, 0x41, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7}},
      {"memory read of 5 bytes", {0xF0, 0x55, 1, 0x1F, 0, 0, 0, 48, 5, 0, 0, 0, 0xF7}},
      {"memory read of 64 bytes", {0xF0, 0x55, 1, 0x1F, 0, 0, 0, 0, 64, 0, 0, 0, 0xF7}},
      {"memory write of 7 bytes", write7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new device per case keeps the log sizes and the memory comparison independent of the other
    // cases.
    emu::Device device;
    emu::Device::Session session(device);
    const auto before = device.MemoryRange(0, 0, emu::kBank0Size);
    const auto actions = session.Feed(c.frame.data(), c.frame.size());
    // A refused frame still produces one action, with an empty reply and the connection left open.
    // It is recorded both in UnknownFrames and in the ordinary frame log.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_TRUE(actions[0].reply.empty());
    EXPECT_FALSE(actions[0].close);
    EXPECT_EQ(device.MemoryRange(0, 0, emu::kBank0Size), before);
    const auto refused = device.UnknownFrames();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].bytes, c.frame);
    EXPECT_EQ(device.FrameLog().size(), 1u);
  }
  // The counts the device takes are answered: reads of 16 and 48, writes of 1, 6, 12, 16 and 48.
  emu::Device device;
  for (const int n : {16, 48}) {
    const auto reply = device.Handle({0xF0, 0x55, 1, 0x1F, 0, 0, 0, 48, static_cast<std::uint8_t>(n), 0, 0, 0, 0xF7});
    // A read reply is the data plus five framing bytes, so 16 bytes come back as 21 and 48 as 53.
    EXPECT_EQ(reply.reply.size(), static_cast<std::size_t>(n) + 5) << n;
  }
  // The counts rise, so the last byte of each write lies beyond what the earlier writes filled.
  // The address bytes 2 and 0 give 512, and a write of 48 ends at 559.
  for (const int n : {1, 6, 12, 16, 48}) {
    std::vector<std::uint8_t> f = {0xF0, 0x55, 1, 0x20, 0, 0, 2, 0, static_cast<std::uint8_t>(n)};
    f.insert(f.end(), static_cast<std::size_t>(n), 0x5A);
    f.push_back(0xF7);
    EXPECT_EQ(device.Handle(f).reply.size(), 13u) << n;
    EXPECT_EQ(device.Memory(0, 512 + n - 1), 0x5A) << n;
  }
  EXPECT_TRUE(device.UnknownFrames().empty());
}

TEST(EmulatedDeviceStream, FirmwareHookTakesOverTheBytes) {
  emu::Device device;
  emu::Device::Session session(device);
  // The handler is installed after the session was created and must still take effect on its next
  // Feed.
  device.SetRawByteHandler([](const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    out.assign(data, data + size);
    out.push_back(0x06);
  });
  // These two bytes are only the start of a frame, which would normally wait for more input.
  // Getting an action at once, with nothing in the frame log, shows that framing was bypassed.
  const std::uint8_t bytes[] = {0xF0, 0x55};
  const auto actions = session.Feed(bytes, 2);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].reply, (std::vector<std::uint8_t>{0xF0, 0x55, 0x06}));
  EXPECT_TRUE(device.FrameLog().empty());
}

}  // namespace
