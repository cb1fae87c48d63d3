/*
 * Checks how channel link settings are packed into two bytes, unpacked again and used to choose
 * which channels follow an edit. Channels 0 to 3 are the inputs and 4 to 7 the outputs; stereo
 * flags 0 and 1 belong to the input pairs, 2 and 3 to the output pairs. Each byte holds four
 * two-bit fields, the side's first channel in the lowest bits: 0 is not linked, 1 in the link set,
 * 2 stereo, and 3 leaves the channel unchanged. Encoding, decoding and target choice are tested
 * separately, with literal bytes and lists as the expected results.
 */
#include "common/channel_links.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Flags = std::array<std::int16_t, 8>;
using Stereo = std::array<std::int16_t, kStereoPairCount>;

// The first case traces as fields 2, 2, 1, 1 from the low bits: 2 + 8 + 16 + 64 = 90. In the
// fourth, stereo overrides the set flags of channels 0 and 1, giving 2 + 8 = 10.
TEST(ChannelLinks, HeaderBytesFromFlags) {
  struct Case {
    const char* name;
    Flags flags;
    Stereo stereo;
    int inputByte;
    int outputByte;
  };
  const Case cases[] = {
      {"A-B stereo, C and D in the set", {0, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 0, 0}, 90, 0},
      {"all four inputs in the set", {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0}, 85, 0},
      {"both input pairs stereo", {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0}, 170, 0},
      {"a stereo pair ignores its channels' set flags", {1, 1, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 1}, 10, 161},
      {"outputs 1, 3 and 4 in the set", {0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 0, 0}, 0, 81},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeLinkByte(c.flags, 0, c.stereo[0], c.stereo[1]), c.inputByte) << c.name;
    // The second argument is the side's first channel, so the outputs start at 4 and use stereo
    // flags 2 and 3.
    EXPECT_EQ(EncodeLinkByte(c.flags, 4, c.stereo[2], c.stereo[3]), c.outputByte) << c.name;
  }
}

TEST(ChannelLinks, DecodingFieldsSetAndClearTheFlags) {
  // Everything starts at 1, so a flag the decoder failed to clear would show.
  Flags flags{1, 1, 1, 1, 1, 1, 1, 1};
  Stereo stereo{1, 1, 1, 1};
  // Byte 47 = 10: outputs 1-2 stereo, outputs 3 and 4 not linked.
  DecodeLinkBytes(0, 10, flags, stereo);
  // 10 is binary 1010: fields 2 and 2 for outputs 1 and 2, then two zeros. A stereo field also
  // clears the set flag of its channel.
  EXPECT_EQ(stereo[2], 1);
  EXPECT_EQ(flags[4], 0);
  EXPECT_EQ(flags[5], 0);
  EXPECT_EQ(flags[6], 0);
  EXPECT_EQ(flags[7], 0);
  EXPECT_EQ(stereo[3], 0);
  // Byte 46 = 0 clears every input flag and both input pairs.
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(stereo[0], 0);
  EXPECT_EQ(stereo[1], 0);
}

TEST(ChannelLinks, TheSecondChannelOfAPairDecidesItsStereoFlag) {
  Flags flags{};
  Stereo stereo{};
  // Byte 2 has field 2 for the first channel and 0 for the second; the pair ends up not stereo
  // because the second is decisive.
  DecodeLinkBytes(2, 0, flags, stereo);  // A stereo, B not linked
  EXPECT_EQ(stereo[0], 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 0);
}

TEST(ChannelLinks, FieldThreeLeavesTheChannelAsItWas) {
  Flags flags{1, 0, 0, 0, 0, 0, 0, 0};
  Stereo stereo{1, 0, 0, 0};
  DecodeLinkBytes(0x0F, 0, flags, stereo);  // A and B fields both 3
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(stereo[0], 1);
}

// A stereo channel leads only to its partner. Otherwise a channel in the set leads to the set's
// other members on its own side, and never to itself.
TEST(ChannelLinks, TargetsOfAnEdit) {
  struct Case {
    const char* name;
    Flags flags;
    Stereo stereo;
    int channel;
    std::vector<int> targets;
  };
  const Case cases[] = {
      {"stereo partner only, even when the whole side is in the set", {1, 1, 1, 1, 0, 0, 0, 0}, {1, 0, 0, 0}, 1, {0}},
      {"link set in ascending order", {0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 0, 0}, 6, {4, 7}},
      {"a channel outside the set goes nowhere", {0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 0, 0}, 5, {}},
      {"alone in the set", {0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0}, 5, {}},
      {"output 2 stereo with output 1", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0}, 5, {4}},
      {"the other pair's stereo flag is not looked at", {1, 0, 1, 1, 0, 0, 0, 0}, {0, 1, 0, 0}, 0, {2, 3}},
      {"sides stay apart", {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0}, 2, {0, 1, 3}},
      {"only the value 1 counts", {-1, 1, 2, 1, 0, 0, 0, 0}, {0, 0, 0, 0}, 1, {3}},
  };
  // Whole vectors are compared, so a wrong order or an extra target fails as well.
  for (const Case& c : cases) EXPECT_EQ(LinkTargets(c.flags, c.stereo, c.channel), c.targets) << c.name;
}

}  // namespace
