/*
 * Table-driven checks of numeric helpers: snapping a value to a grid, finding the nearest table
 * index, flipping a bit, taking a logarithm and writing a number as four big-endian bytes. The
 * snap and index tests put routines of one signature behind a std::function, so a single loop runs
 * the rows and prints a row's name on failure. Both expect ties to go to the lower point and
 * inputs beyond the ends to clamp.
 */
#include "common/numeric.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct SnapCase {
  const char* name;
  std::function<double(double)> snap;
  double in;
  double out;
};

TEST(SnapRoutines, NearestPointTiesToTheLowerAndClampsAtTheEnds) {
  // -67.5 is equally far from -70 and -65 and must give -70, while -66 is nearer to -65.
  const SnapCase cases[] = {
      {"gate threshold tie goes to the lower point", SnapGateThreshold, -67.5, -70},
      {"gate threshold nearer point", SnapGateThreshold, -66, -65},
      {"gate threshold below the grid", SnapGateThreshold, -200, -80},
      {"gate threshold above the grid", SnapGateThreshold, -10, -50},
      {"threshold at the last point", SnapThreshold, 14, 14},
      {"threshold above the grid", SnapThreshold, 20, 14},
      {"threshold below the grid", SnapThreshold, -16.1, -16},
      {"threshold rounding tie 13.9 goes to 13.8", SnapThreshold, 13.9, 13.8},
      {"EQ gain tie", SnapEqGain, 0.25, 0},
      {"EQ gain nearer", SnapEqGain, 0.3, 0.5},
      {"EQ gain above", SnapEqGain, 40, 15},
      {"noise level tie", SnapNoiseLevel, 0.5, 0},
      {"noise level below", SnapNoiseLevel, -40.5, -40},
      {"mix level tie", SnapMixLevel, -15.5, -16},
      {"level 12 returns the computed grid value, just below 0.1", SnapLevel12, 0.1, 0.09999999999999964},
      {"level 12 top", SnapLevel12, 99, 12},
      {"level 10 bottom", SnapLevel10, -3, 0},
      {"level 10 middle", SnapLevel10, 5.04, 5.0},
  };
  // The comparison is exact, so a row has to state the very double the routine returns: 0.1 in
  // place of 0.09999999999999964 would fail.
  for (const auto& c : cases) EXPECT_EQ(c.snap(c.in), c.out) << c.name;
}

struct IndexCase {
  const char* name;
  std::function<int(double)> nearest;
  double in;
  int out;
};

TEST(NearestIndexRoutines, WalkTheirTables) {
  // Indexes count from 0: 37.5 lies halfway between 25 at index 1 and 50 at index 2 and yields 1,
  // while 38 yields 2. Inputs past a table's end yield its last index, such as 12 for a gate
  // release of 5000.
  const IndexCase cases[] = {
      {"gate release halfway 25..50", NearestGateReleaseIndex, 37.5, 1},
      {"gate release nearer 50", NearestGateReleaseIndex, 38, 2},
      {"gate release below", NearestGateReleaseIndex, 5, 0},
      {"gate release above", NearestGateReleaseIndex, 5000, 12},
      {"gate attack exact", NearestGateAttackIndex, 15, 10},
      {"gate attack top", NearestGateAttackIndex, 2000, 28},
      {"ratio below", NearestRatioIndex, 1, 0},
      {"ratio tie", NearestRatioIndex, 2.5, 0},
      {"ratio nearer", NearestRatioIndex, 2.6, 1},
      {"ratio above", NearestRatioIndex, 50, 30},
      {"comp release exact 1.0 s", NearestCompReleaseIndex, 1.0, 9},
      {"comp release above", NearestCompReleaseIndex, 9, 29},
      {"comp attack 22 ms nearer 20", NearestCompAttackIndex, 22, 15},
      {"comp attack tie 22.5 to 20", NearestCompAttackIndex, 22.5, 15},
      {"lim release text 5.0 is the last", NearestLimReleaseIndex, 5.0, 49},
      {"lim release 0.15 tie", NearestLimReleaseIndex, 0.15, 0},
      {"lim attack 900 is the last", NearestLimAttackIndex, 1000, 40},
      {"lim attack 110 tie", NearestLimAttackIndex, 110, 28},
  };
  for (const auto& c : cases) EXPECT_EQ(c.nearest(c.in), c.out) << c.name;
}

TEST(NearestQIndex, FollowsTheBandTypeFamily) {
  struct Case {
    double q;
    std::int16_t kind;
    int out;
  };
  // The kind decides where the table starts: 4.4 is still index 0 for kind 2, although 1.0 is
  // already index 16 for kind 0. For kinds 0, 1 and 2 alike, 0.01 clamps to index 0 and 200 to
  // index 100. Kind 7 also has to give a result, 38 for a q of 2.0.
  const Case cases[] = {{1.0, 0, 16}, {0.125, 1, 0}, {4.4, 2, 0}, {4.5, 2, 0}, {200, 0, 100}, {200, 1, 100},
                        {200, 2, 100}, {0.01, 0, 0},  {0.01, 1, 0}, {0.01, 2, 0}, {0.15, 1, 1},  {0.41, 0, 0},
                        {128, 0, 100}, {2.0, 7, 38}};
  for (const auto& c : cases) EXPECT_EQ(NearestQIndex(c.q, c.kind), c.out) << c.q << " kind " << c.kind;
}

TEST(ToggleBit, FlipsOnlyTheNamedBitAndStoresIt) {
  std::uint8_t v = 5;
  EXPECT_EQ(ToggleBit(v, 0), 4);
  EXPECT_EQ(v, 4);
  v = 4;
  EXPECT_EQ(ToggleBit(v, 1), 6);
  // 0xA5 is 1010 0101, so bits 0, 2, 5 and 7 get cleared (bit 0 gives 0xA4) and the others get set
  // (bit 1 gives 0xA7).
  const int toggled[8] = {0xA4, 0xA7, 0xA1, 0xAD, 0xB5, 0x85, 0xE5, 0x25};  // 0xA5 with one bit flipped
  for (int bit = 0; bit < 8; ++bit) {
    std::uint8_t b = 0xA5;
    ToggleBit(b, bit);
    EXPECT_EQ(b, toggled[bit]) << bit;
  }
  // Bit 9 lies outside the byte, so the value is both returned and left unchanged.
  std::uint8_t outside = 0x5A;
  EXPECT_EQ(ToggleBit(outside, 9), 0x5A);
  EXPECT_EQ(outside, 0x5A);
}

TEST(Log10, IsLnOverLn10) {
  // ln 1000 / ln 10 in 64-bit floating point lands one step below 3 (a library log10 would give 3).
  EXPECT_EQ(Log10(1000), 2.9999999999999996);
  EXPECT_NEAR(Log10(20), 1.30103, 1e-5);
  EXPECT_NEAR(Log10(0.001), -3, 1e-15);
}

TEST(PutLongBE, WritesFourBigEndianTwosComplementBytesHalvesToEven) {
  struct Case {
    double value;
    std::array<std::uint8_t, 4> bytes;
  };
  // Halves go to the even neighbour: 744.5 becomes 744 = 2 * 256 + 232, and 745.5 becomes 746.
  // 1e12 doesn't fit in 32 bits and saturates at 2147483647 instead of wrapping.
  const Case cases[] = {
      {768, {0, 0, 3, 0}},           {-1, {255, 255, 255, 255}},     {-2097152, {255, 224, 0, 0}},
      {744.5, {0, 0, 2, 232}},       {745.5, {0, 0, 2, 234}},        {2.5, {0, 0, 0, 2}},
      {-2.5, {255, 255, 255, 254}},  {8192 * 49 + 632, {0, 6, 34, 120}}, {2147483647, {127, 255, 255, 255}},
      {-2147483648.0, {128, 0, 0, 0}}, {1e12, {127, 255, 255, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(LongBE(c.value), c.bytes) << c.value;

  AddressByteArray ab{};
  // The filler 9 differs from the bytes written below, so elements 4 and 9 reveal a write that
  // strays outside 5 to 8.
  ab.fill(9);
  PutLongBE(ab, 0x010203, 5);
  EXPECT_EQ(ab[4], 9);
  EXPECT_EQ(ab[5], 0);
  EXPECT_EQ(ab[6], 1);
  EXPECT_EQ(ab[7], 2);
  EXPECT_EQ(ab[8], 3);
  EXPECT_EQ(ab[9], 9);
  PutLongBE(ab, 1, 28);  // would run past the array: nothing written
  EXPECT_EQ(ab[28], 9);
}

}  // namespace
