/*
 * Pins the constant tables and the two lookups that go with them, ModelNameOf and TableNumber, to
 * literal values, so that an edit to a table shows up as a failing test. The tests share no state
 * and can run in any order. Several tables depend on each other by index: channel tables point
 * into one run of bands, and some slider maxima are the last index of a step table, so related
 * tables have to change together.
 */
#include "common/tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Blanks are part of the text and differ from entry to entry: model 0 has one on both sides, model
// 3 none, and the delay units only a leading one. Trimming or padding them evenly would fail here.
TEST(Tables, NamesKeepTheirBlanks) {
  EXPECT_EQ(ModelNames[0], " Talvex ");
  EXPECT_EQ(ModelNames[2], " QVR3-1200N ");
  EXPECT_EQ(ModelNames[3], "QVR4-2200HS");
  EXPECT_EQ(DelayUnitNames[0], " ms");
  EXPECT_EQ(DelayUnitNames[1], " m");
  EXPECT_EQ(EqTypeShortNames[16], "AP-2");
}

// Codes -3 and 200 come back as a text holding the code itself, not as the first or last name of
// the table.
TEST(Tables, ModelCodesOutsideTheListTakeTheNearestName) {
  EXPECT_EQ(ModelNameOf(-3), "Unknown model -3");
  EXPECT_EQ(ModelNameOf(4), "QVR4-700HS");
  EXPECT_EQ(ModelNameOf(200), "Unknown model 200");
}

// ChannelLastBand counts from the channel's own first band, not from band 0. Four channels of 13
// bands fill 0 to 51, then four of 4 bands fill 52 to 67.
TEST(Tables, BandNumberingCoversSixtyEightBands) {
  EXPECT_EQ(ChannelFirstBand, (std::array<std::int16_t, 8>{0, 13, 26, 39, 52, 56, 60, 64}));
  EXPECT_EQ(ChannelLastBand, (std::array<std::int16_t, 8>{12, 12, 12, 12, 3, 3, 3, 3}));
  EXPECT_EQ(ChannelFirstBand[7] + ChannelLastBand[7], 67);
}

TEST(Tables, MasksSetAndClearOneBit) {
  EXPECT_EQ(BitMasks, (std::array<std::int32_t, 12>{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048}));
  // Each clear mask is 4095 less its set mask, so it keeps the other eleven of twelve bits: 4095 -
  // 4 = 4091.
  EXPECT_EQ(BitClearMasks,
            (std::array<std::int32_t, 12>{4094, 4093, 4091, 4087, 4079, 4063, 4031, 3967, 3839, 3583, 3071, 2047}));
  // On a byte each mask touches its own bit only: 0xA5 = 1010 0101.
  const int cleared[8] = {0xA4, 0xA5, 0xA1, 0xA5, 0xA5, 0x85, 0xA5, 0x25};
  // Bits 0, 2, 5 and 7 of 0xA5 are already set, so setting changes only k = 1, 3, 4 and 6, and
  // clearing only the other four.
  const int set[8] = {0xA5, 0xA7, 0xA5, 0xAD, 0xB5, 0xA5, 0xE5, 0xA5};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(0xA5 & BitClearMasks[k] & 0xFF, cleared[k]) << k;
    EXPECT_EQ(0xA5 | BitMasks[k], set[k]) << k;
  }
}

TEST(Tables, SliderMaximaAndShortNames) {
  // The last two maxima are the last indexes of the gate release and attack tables, 13 and 29
  // entries long. A longer table needs a higher maximum.
  EXPECT_EQ(GateSliderMax, (std::array<std::int16_t, 3>{6, 12, 28}));
  EXPECT_EQ(CompSliderMax, (std::array<std::int16_t, 6>{150, 30, 100, 29, 29, 240}));
  EXPECT_EQ(LimSliderMax, (std::array<std::int16_t, 3>{150, 49, 40}));
  EXPECT_EQ(BridgeModeNames, (std::array<std::string_view, 2>{"Normal", "Bridge"}));
  EXPECT_EQ(NoiseTypeNames, (std::array<std::string_view, 2>{"White Noise", "Pink Noise"}));
  EXPECT_EQ(EqTypeShortNames,
            (std::array<std::string_view, 17>{"Bell", "HiSh1", "HiSh2", "HiShQ", "LoSh1", "LoSh2", "LoShQ", "LP-1",
                                              "LP-2", "LP-Q", "HP-1", "HP-2", "HP-Q", "BP", "Notch", "AP-1", "AP-2"}));
}

TEST(Tables, StepTablesHoldTheirListedValues) {
  EXPECT_EQ(EqQValues[0], 0.4);
  EXPECT_EQ(EqQValues[16], 1.0);
  EXPECT_EQ(EqQValues[100], 128);
  // The array fills up with zeros if a value is left out, so a dropped entry shifts the rest and
  // fails the comparison. Rows hold 17 values, which puts index 16 at the end of the first.
  const std::array<double, 101> q = {
      0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,
      1.06, 1.12, 1.19, 1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,  2.2,  2.4,  2.5,  2.7,
      2.8,  3,    3.2,  3.4,  3.6,  3.8,  4,    4.2,  4.5,  4.8,  5,    5.3,  5.7,  6,    6.3,  6.7,  7.1,
      7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,   12.7, 13.5, 14,   15,   16,   17,   18,   19,
      20,   21,   23,   24,   25,   27,   29,   30,   32,   34,   36,   38,   40,   43,   45,   48,   51,
      54,   57,   60,   64,   68,   72,   76,   81,   85,   91,   96,   102,  108,  114,  121,  128};
  EXPECT_EQ(EqQValues, q);
  // Compared exactly, so the entries must be the doubles nearest their decimals; adding 0.1 ten
  // times would miss 1.0.
  EXPECT_EQ(CompReleaseTimes[0], 0.1);
  EXPECT_EQ(CompReleaseTimes[9], 1.0);
  EXPECT_EQ(CompReleaseTimes[14], 1.5);
  EXPECT_EQ(CompReleaseTimes[29], 3.0);
  EXPECT_EQ(CompAttackTimes, (std::array<double, 30>{5,  6,  7,  8,  9,  10, 11, 12, 13, 14,  15,  16,  17,  18,  19,
                                                     20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160, 180, 200}));
  EXPECT_EQ(GateReleaseTimes, (std::array<std::string_view, 13>{"10", "25", "50", "100", "200", "300", "400", "500",
                                                                "600", "700", "800", "900", "1000"}));
  EXPECT_EQ(GateAttackTimes,
            (std::array<std::string_view, 29>{"1",  "2",  "3",  "4",  "5",   "6",   "7",   "8",   "9",   "10",
                                              "15", "20", "30", "40", "50",  "60",  "70",  "80",  "90",  "100",
                                              "200", "300", "400", "500", "600", "700", "800", "900", "1000"}));
  // Release texts carry exactly one decimal: "1.0", not "1".
  EXPECT_EQ(LimReleaseTimes[0], "0.1");
  // At the indexes checked, entry k reads (k + 1) / 10: index 24 gives "2.5".
  EXPECT_EQ(LimReleaseTimes[9], "1.0");
  EXPECT_EQ(LimReleaseTimes[19], "2.0");
  EXPECT_EQ(LimReleaseTimes[24], "2.5");
  EXPECT_EQ(LimReleaseTimes[49], "5.0");
  EXPECT_EQ(LimAttackTimes,
            (std::array<std::string_view, 41>{"1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",   "9",
                                              "10",  "11",  "12",  "13",  "14",  "15",  "16",  "17",  "18",
                                              "19",  "20",  "25",  "30",  "40",  "50",  "60",  "70",  "80",
                                              "90",  "100", "120", "140", "160", "180", "200", "300", "400",
                                              "500", "600", "700", "800", "900"}));
  // The texts read as numbers with a period whatever the locale.
  EXPECT_EQ(TableNumber(LimReleaseTimes[24]), 2.5);
  EXPECT_EQ(TableNumber(GateAttackTimes[28]), 1000);
}

TEST(Tables, ShelfFactorsAreOneAroundZeroDbAndSymmetric) {
  const double first[19] = {2.2, 2.12, 2.08, 2.02, 1.98, 1.9,  1.85, 1.75, 1.7, 1.65,
                            1.6, 1.53, 1.45, 1.38, 1.3,  1.23, 1.15, 1.07, 1};
  const double second[19] = {1.37, 1.35, 1.335, 1.315, 1.3,  1.277, 1.26, 1.247, 1.23, 1.21,
                             1.19, 1.17, 1.15,  1.13,  1.11, 1.085, 1.06, 1.03,  1};
  // Codes run from 0 to 60 and mirror around 30, so k = 18 pairs with 42. With the loop over 18 to
  // 42 below, all 61 codes are checked.
  for (int k = 0; k <= 18; ++k) {
    EXPECT_EQ(ShelfFactors1[k], first[k]) << k;
    EXPECT_EQ(ShelfFactors1[60 - k], first[k]) << 60 - k;
    EXPECT_EQ(ShelfFactors2[k], second[k]) << k;
    EXPECT_EQ(ShelfFactors2[60 - k], second[k]) << 60 - k;
  }
  for (int code = 18; code <= 42; ++code) {
    EXPECT_EQ(ShelfFactors1[code], 1) << code;
    EXPECT_EQ(ShelfFactors2[code], 1) << code;
  }
}

TEST(Tables, AddressesOfNamesAndTaps) {
  // Names lie 6 apart within each group of four, but the second group starts at 466, so one stride
  // from 100 does not reach it.
  EXPECT_EQ(ChannelNameAddresses, (std::array<std::int16_t, 8>{100, 106, 112, 118, 466, 472, 478, 484}));
  // Tap blocks start 1536 apart.
  EXPECT_EQ(FirTapAddresses, (std::array<std::int32_t, 4>{768, 2304, 3840, 5376}));
}

}  // namespace
