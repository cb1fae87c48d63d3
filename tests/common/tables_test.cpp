#include "common/tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Tables, NamesKeepTheirBlanks) {
  EXPECT_EQ(ModelNames[0], " Talvex ");
  EXPECT_EQ(ModelNames[2], " QVR3-1200N ");
  EXPECT_EQ(ModelNames[3], "QVR4-2200HS");
  EXPECT_EQ(DelayUnitNames[0], " ms");
  EXPECT_EQ(DelayUnitNames[1], " m");
  EXPECT_EQ(EqTypeShortNames[16], "AP-2");
}

TEST(Tables, ModelCodesOutsideTheListTakeTheNearestName) {
  EXPECT_EQ(ModelNameOf(-3), " Talvex ");
  EXPECT_EQ(ModelNameOf(4), "QVR4-700HS");
  EXPECT_EQ(ModelNameOf(200), "QVR4-700HS");
}

TEST(Tables, BandNumberingCoversSixtyEightBands) {
  EXPECT_EQ(ChannelFirstBand[7] + ChannelLastBand[7], 67);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(ChannelFirstBand[c] + ChannelLastBand[c] + 1, ChannelFirstBand[c + 1]);
}

TEST(Tables, MasksSetAndClearOneBit) {
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(BitMasks[k], 1 << k);
    EXPECT_EQ(BitClearMasks[k], 4095 - (1 << k));
    EXPECT_EQ(0xA5 & BitClearMasks[k] & 0xFF, 0xA5 & ~(1 << k) & 0xFF);
    EXPECT_EQ(0xA5 | BitMasks[k], 0xA5 | (1 << k));
  }
}

TEST(Tables, StepTablesAscendAndEndWhereExpected) {
  EXPECT_EQ(EqQValues[0], 0.4);
  EXPECT_EQ(EqQValues[16], 1.0);
  EXPECT_EQ(EqQValues[100], 128);
  EXPECT_EQ(CompReleaseTimes[29], 3.0);
  EXPECT_EQ(CompAttackTimes[15], 20);
  EXPECT_EQ(LimReleaseTimes[49], "5.0");
  EXPECT_EQ(LimReleaseTimes[9], "1.0");
  EXPECT_EQ(LimAttackTimes[40], "900");
  EXPECT_EQ(GateAttackTimes[28], "1000");
  for (std::size_t i = 1; i < EqQValues.size(); ++i) EXPECT_LT(EqQValues[i - 1], EqQValues[i]) << i;
  for (std::size_t i = 1; i < CompAttackTimes.size(); ++i) EXPECT_LT(CompAttackTimes[i - 1], CompAttackTimes[i]);
  for (std::size_t i = 1; i < LimReleaseTimes.size(); ++i)
    EXPECT_NEAR(TableNumber(LimReleaseTimes[i]), (i + 1) / 10.0, 1e-12);
  for (std::size_t i = 1; i < LimAttackTimes.size(); ++i)
    EXPECT_LT(TableNumber(LimAttackTimes[i - 1]), TableNumber(LimAttackTimes[i]));
  for (std::size_t i = 1; i < GateAttackTimes.size(); ++i)
    EXPECT_LT(TableNumber(GateAttackTimes[i - 1]), TableNumber(GateAttackTimes[i]));
  for (std::size_t i = 1; i < GateReleaseTimes.size(); ++i)
    EXPECT_LT(TableNumber(GateReleaseTimes[i - 1]), TableNumber(GateReleaseTimes[i]));
}

TEST(Tables, ShelfFactorsAreOneAroundZeroDbAndSymmetric) {
  for (int code = 18; code <= 42; ++code) {
    EXPECT_EQ(ShelfFactors1[code], 1) << code;
    EXPECT_EQ(ShelfFactors2[code], 1) << code;
  }
  for (int k = 0; k <= 60; ++k) {
    EXPECT_EQ(ShelfFactors1[k], ShelfFactors1[60 - k]) << k;
    EXPECT_EQ(ShelfFactors2[k], ShelfFactors2[60 - k]) << k;
  }
  EXPECT_EQ(ShelfFactors1[0], 2.2);
  EXPECT_EQ(ShelfFactors2[17], 1.03);
}

TEST(Tables, AddressesOfNamesAndTaps) {
  EXPECT_EQ(ChannelNameAddresses[4], 466);
  for (int o = 0; o < 4; ++o) EXPECT_EQ(FirTapAddresses[o], 768 + 1536 * o);
}

}  // namespace
