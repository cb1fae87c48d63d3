// Frame bytes, argument layouts, reply lengths and time-outs of the command set.

#include "link/frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/commands.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The eight arguments all differ, so a swapped or dropped one shows up in the comparison.
// CmdWriteMemory is skipped because its frame grows with the data; the next test covers it.
TEST(Frames, EveryShortCommandIsThirteenBytesWithIdCommandAndArguments) {
  const CommandArgs a{1, 2, 3, 4, 5, 6, 7, 8};
  for (DeviceCommand cmd : kDeviceCommands) {
    if (cmd == CmdWriteMemory) continue;
    SCOPED_TRACE(static_cast<int>(cmd));
    EXPECT_EQ(BuildCommandFrame(9, cmd, a), (Bytes{0xF0, 0x55, 9, cmd, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7}));
  }
  // Identification goes out with 0 in the id byte, since the device's id is only learnt from the
  // reply.
  EXPECT_EQ(BuildIdentifyFrame(), (Bytes{0xF0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
}

// Nine bytes come before the data (start, 0x55, id, command and five arguments) and one end byte
// after it: 48 data bytes give 9 + 48 + 1 = 58.
TEST(Frames, MemoryWriteFrameCarriesCountPlusTenBytes) {
  std::vector<std::uint8_t> data(64);
  // The values run from 0xA0 to 0xDF, so no data byte can be mistaken for 0xF0, 0x55 or the
  // closing 0xF7.
  for (int i = 0; i < 64; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
  struct Case {
    int count;
    std::size_t length;
  };
  for (const Case c : {Case{1, 11}, Case{6, 16}, Case{12, 22}, Case{16, 26}, Case{48, 58}, Case{64, 74}}) {
    SCOPED_TRACE(c.count);
    const auto frame = BuildWriteMemoryFrame(3, args::Memory(0, 22, static_cast<std::uint8_t>(c.count)), data.data());
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->size(), c.length);
    // The arguments are the bank, the address as three bytes with the high one first (0, 0, 22),
    // then the count.
    EXPECT_EQ(Bytes(frame->begin(), frame->begin() + 9),
              (Bytes{0xF0, 0x55, 3, 0x20, 0, 0, 0, 22, std::uint8_t(c.count)}));
    EXPECT_EQ(Bytes(frame->begin() + 9, frame->end() - 1), Bytes(data.begin(), data.begin() + c.count));
    EXPECT_EQ(frame->back(), 0xF7);
  }
  // 64 bytes is the most this builder takes. The refusal must come before any copying, as the
  // array behind data holds no 65th byte.
  EXPECT_FALSE(BuildWriteMemoryFrame(3, args::Memory(0, 0, 65), data.data()).has_value());
  // The senders' frame: the counts the command set lists, no other (SendCommand's table has them all).
  EXPECT_EQ(BuildFrameFor(3, CmdWriteMemory, args::Memory(0, 22, 48), data.data())->size(), 58u);
  // The same 64 bytes that BuildWriteMemoryFrame accepts above are refused here, because 64 is not
  // a count of the command set.
  EXPECT_FALSE(BuildFrameFor(3, CmdWriteMemory, args::Memory(0, 22, 64), data.data()).has_value());
}

// The fifth argument matters to the length of a memory read only: 16 bytes asked for come back as
// 4 + 16 + 1 = 21. The rows with 48 for CmdWriteMemory and CmdSetChannelGain check that other
// commands ignore it and stay at 13. The IP settings reply carries 12 bytes, hence 17.
TEST(Frames, ReplyLengthAndTimeoutPerCommand) {
  struct Case {
    DeviceCommand cmd;
    std::uint8_t a5;
    int length;
    int timeoutMs;
  };
  const Case cases[] = {
      {CmdReadMemory, 16, 21, 10000},  {CmdReadMemory, 48, 53, 10000},        {CmdWriteMemory, 48, 13, 10000},
      {CmdApplyFir, 0, 13, 10000},     {CmdStoreProgram, 0, 13, 10000},       {CmdRecallProgram, 0, 13, 10000},
      {CmdApplyImage, 0, 13, 10000},   {CmdGetLevels, 0, 13, 2000},           {CmdLogout, 0, 13, 2000},
      {CmdGetIpSettings, 0, 17, 3000}, {CmdGetStatus, 0, 13, 3000},           {CmdSetChannelGain, 48, 13, 3000},
      {CmdIdentify, 0, 13, 3000},      {CmdWriteDspCoefficient, 0, 13, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cmd));
    EXPECT_EQ(ReplyLengthFor(c.cmd, c.a5), c.length);
    EXPECT_EQ(ReplyTimeoutMsFor(c.cmd), c.timeoutMs);
  }
  // Every command not named above waits 3000 ms for 13 bytes.
  for (DeviceCommand cmd : kDeviceCommands) {
    // The loop walks the whole command list, so a command added with its own length or time-out
    // fails here until it is named in this condition and given a row above.
    const bool special = cmd == CmdReadMemory || cmd == CmdWriteMemory || cmd == CmdApplyFir ||
                         cmd == CmdStoreProgram || cmd == CmdRecallProgram || cmd == CmdApplyImage ||
                         cmd == CmdGetLevels || cmd == CmdLogout || cmd == CmdGetIpSettings;
    if (special) continue;
    EXPECT_EQ(ReplyLengthFor(cmd, 0), 13) << int(cmd);
    EXPECT_EQ(ReplyTimeoutMsFor(cmd), 3000) << int(cmd);
  }
}

// The refused codes are gaps in the numbering: 0x25 and 0x26 lie right below the valid 0x27, so a
// plain range check would not pass.
TEST(Frames, CommandCodesAreTheProtocolsOwn) {
  EXPECT_EQ(kDeviceCommands.size(), 38u);
  EXPECT_TRUE(IsDeviceCommand(0x27));
  EXPECT_TRUE(IsDeviceCommand(0x40));
  EXPECT_FALSE(IsDeviceCommand(0x1E));
  EXPECT_FALSE(IsDeviceCommand(0x25));
  EXPECT_FALSE(IsDeviceCommand(0x26));
}

// Values wider than a byte go high byte first: 1000 Hz is 3 * 256 + 232, and slot 49's name lies
// at 8192 * 49 + 632 = 402040 = 0x062278. A DSP coefficient takes three bytes in two's complement,
// so -1 becomes FF FF FF. Arguments that a row leaves out are expected to be zero.
TEST(Frames, ArgumentBuildersPutValuesWhereTheDeviceReadsThem) {
  struct Case {
    const char* what;
    CommandArgs got;
    CommandArgs want;
  };
  const Case cases[] = {
      {"0 dB on the third output", args::ChannelGain(2, kSideOutput, 120), {2, 1, 120}},
      {"band at 1000 Hz", args::EqBand(1, 4, 0, 0, 1000, 16, 30), {1, 4, 0, 0, 3, 232, 16, 30}},
      {"name of slot 49", args::Memory(kBankPrograms, 8192 * 49 + 632, 16), {1, 0x06, 0x22, 0x78, 16}},
      {"delay", args::ChannelDelay(3, kSideInput, 1, 244, 96), {3, 0, 1, 244, 96}},
      {"compressor, release before attack", args::Compressor(0, 1, 2, 3, 4, 5, 6, 7), {0, 1, 2, 3, 4, 5, 6, 7}},
      {"IIR low-pass at 20 kHz", args::IirCrossover(1, 1, 20000, 12), {1, 1, 0x4E, 0x20, 12}},
      {"limiter", args::Limiter(3, 1, 10, 20, 30), {3, 1, 10, 20, 30}},
      {"noise gate", args::NoiseGate(2, 0, 4, 5, 6), {2, 0, 4, 5, 6}},
      {"IP address and mode", args::IpAddress({192, 168, 0, 7}, 1), {192, 168, 0, 7, 1}},
      {"DSP coefficient -1", args::DspCoefficient(1, 0x1234, -1), {1, 0x12, 0x34, 0xFF, 0xFF, 0xFF}},
      {"tap block of output 3", args::Memory(kBankLive, 768 + 1536 * 3 + 48 * 31, 48), {0, 0x00, 0x1A, 0xD0, 48}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
