/*
 * Checks the factory device image in three ways: byte by byte against a hand-written copy, by its
 * password field, and by decoding its program block into settings. The copy is built by appending
 * values in address order, a 96-byte header and then a 672-byte program block, 768 bytes in all.
 * The decoding test reads that second part through ProgramBlock, so it also ties the raw high and
 * low bytes to frequencies in Hz.
 */
#include "common/default_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The default image written out address by address from its field table, independently of the code.
DeviceImage ExpectedDefaultImage(const std::string& password) {
  // Values are only ever appended, so an address is simply the count of what precedes it. One
  // value too many or too few shifts everything after it, which the size checks at 96 and 768
  // bring to light.
  std::vector<int> b;
  auto put = [&](std::initializer_list<int> values) { b.insert(b.end(), values); };
  auto run = [&](int count, int value) { b.insert(b.end(), static_cast<std::size_t>(count), value); };
  auto text = [&](const std::string& s) {
    for (unsigned char ch : s) b.push_back(ch);
  };
  // Repeats a group once per channel, for fields stored channel by channel.
  auto times4 = [&](std::initializer_list<int> values) {
    for (int c = 0; c < 4; ++c) put(values);
  };
  // header
  put({44, 0, 2, 2, 192, 168, 0, 100, 255, 255, 255, 0, 192, 168, 0, 1});
  run(6, 0);
  text("QVR4-1200N      ");
  // Preceded by 16 + 6 + 16 bytes, so it starts at address 38. It must be six characters long, or
  // the rest of the image moves.
  text(password);
  put({0, 0, 0, 0, 1, 1, 0, 1, 0});
  put({0, 100, 0, 5, 0});
  put({0, 0, 0, 0, 0, 0});
  run(12, 15);
  run(20, 0);
  EXPECT_EQ(b.size(), 96u);
  // program block
  run(4, 0);
  text("InA   InB   InC   InD   ");
  put({120, 0, 120, 120, 120, 120});
  run(12, 0);
  put({0, 15});
  run(4, 0);
  run(4, 2);
  run(4, 2);
  put({255});
  run(8, 0);
  times4({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0});
  // The high bytes of the 13 input band frequencies; the next group holds the low bytes. Band 5,
  // counted from 0, is 1 * 256 + 144 = 400 Hz.
  times4({0, 0, 0, 0, 0, 1, 3, 6, 12, 25, 50, 15, 0});
  times4({250, 25, 50, 100, 200, 144, 32, 64, 128, 0, 0, 160, 100});
  // 52 is 4 channels by 13 bands: the Q of each band, followed by the gains.
  run(52, 9);
  run(52, 30);
  put({15});
  run(4, 150);
  run(4, 6);
  run(4, 9);
  run(4, 0);
  run(4, 0);
  run(4, 120);
  // A 4 by 4 routing table: 158 where input and output have the same number, 30 elsewhere.
  put({158, 30, 30, 30, 30, 158, 30, 30, 30, 30, 158, 30, 30, 30, 30, 158});
  text("Out1  Out2  Out3  Out4  ");
  put({50, 0, 120, 120, 120, 120});
  run(12, 0);
  put({0, 15});
  run(4, 150);
  run(4, 6);
  run(4, 9);
  put({15});
  run(4, 0);
  times4({5, 0, 0, 2});
  // High bytes, then low bytes, of the four output band frequencies: 3 * 256 + 232 = 1000 Hz for
  // the second.
  times4({0, 3, 7, 15});
  times4({250, 232, 208, 160});
  run(16, 9);
  run(16, 30);
  put({0});
  run(4, 0);
  run(4, 0);
  run(4, 20);
  run(4, 0);
  run(4, 78);
  run(4, 32);
  run(4, 3);
  // High byte first: 11 * 256 + 184 = 3000, the low-pass edge; the next group is the high-pass
  // edge, 3 * 256 + 232 = 1000.
  times4({11, 184});
  times4({3, 232});
  run(4, 8);
  run(4, 59);
  run(4, 1);
  run(64, 0);
  text("FACTORY PRESET  ");
  run(24, 0);
  EXPECT_EQ(b.size(), 768u);
  DeviceImage img{};
  // The size checks above do not stop the function, so the loop is bounded by both lengths;
  // addresses not reached stay 0.
  for (std::size_t i = 0; i < img.size() && i < b.size(); ++i) img[i] = static_cast<std::uint8_t>(b[i]);
  return img;
}

TEST(DefaultDeviceImage, MatchesTheFieldTableByteForByte) {
  const DeviceImage expected = ExpectedDefaultImage("000000");
  const DeviceImage actual = DefaultDeviceImage("000000");
  // Compared one address at a time, so a failure names the address that differs.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "address " << i;
}

TEST(DefaultDeviceImage, CarriesThePasswordSetting) {
  const DeviceImage img = DefaultDeviceImage("314159");
  EXPECT_EQ(std::string(img.begin() + 38, img.begin() + 44), "314159");
  EXPECT_EQ(img, ExpectedDefaultImage("314159"));
  // A setting that is not six digits cannot reach a device.
  for (const char* bad : {"12345", "1234567", "12a456", ""}) {
    const DeviceImage d = DefaultDeviceImage(bad);
    // Too short, too long, a letter among the digits and empty each fall back to six zeros.
    EXPECT_EQ(std::string(d.begin() + 38, d.begin() + 44), "000000") << bad;
  }
}

TEST(DefaultDeviceImage, DecodesToTheSameSettingsOnEveryChannel) {
  const DeviceImage img = DefaultDeviceImage("000000");
  ProgramBlock p;
  // The program block starts right after the 96-byte header.
  ProgramBlockFromBytes(p, img.data() + 96, FieldOrder::Device);
  const int inputHz[13] = {250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000, 100};
  const int outputHz[4] = {250, 1000, 2000, 4000};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 13; ++k) {
      // Joining the two bytes catches a swapped high and low byte as well as a wrong value.
      EXPECT_EQ(p.InputBandFreqHi(c, k) * 256 + p.InputBandFreqLo(c, k), inputHz[k]) << c << "/" << k;
      EXPECT_EQ(p.InputBandQ(c, k), 9);
      EXPECT_EQ(p.InputBandGain(c, k), 30);
    }
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(p.OutputBandFreqHi(c, k) * 256 + p.OutputBandFreqLo(c, k), outputHz[k]) << c << "/" << k;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.Routing(c, i), c == i ? 158 : 30);
    EXPECT_EQ(p.FirHighPassEdge(c, 0) * 256 + p.FirHighPassEdge(c, 1), 1000);
    EXPECT_EQ(p.FirLowPassEdge(c, 0) * 256 + p.FirLowPassEdge(c, 1), 3000);
    // Names are padded with spaces to six characters, and the padding is part of the comparison.
    EXPECT_EQ(p.InputName.Text(c), std::string("In") + char('A' + c) + "   ");
  }
  EXPECT_EQ(p.InputEqBypass, 255);
  EXPECT_EQ(p.OutputEqBypass, 15);
  EXPECT_EQ(FieldText(p.ProgramName), "FACTORY PRESET  ");
}

}  // namespace
