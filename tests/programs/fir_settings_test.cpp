#include "common/fir_settings.h"

#include <gtest/gtest.h>

TEST(FirSettingsTest, KaiserBandPassRecordReadsThroughTheVocabularies) {
  const FirSettings s{8, 2, 500, 2000, 1, 59, ""};
  EXPECT_EQ(FirTapsCount(s.TapsIndex), 512);
  EXPECT_EQ(FirTypeNames[s.FirType], "Band Pass");
  EXPECT_EQ(FirTypeEdgesUsed[s.FirType], 3);  // both edges
  EXPECT_EQ(FirWindowNames[s.WindowIndex], "Kaiser");
  EXPECT_FALSE(FirWindowHasFixedAttenuation(s.WindowIndex));
  EXPECT_EQ(FirAttenuationDb(s.AttenuationIndex), 80);
}

TEST(FirSettingsTest, FixedWindowAttenuations) {
  const struct {
    int window;
    const char* name;
    int index;  // kFirSelectableAttenuation where the user chooses
  } rows[] = {{0, "Rect", 0},       {1, "Kaiser", -1},          {2, "Sinc", -1},
              {3, "Hanning", 22},   {4, "Hamming", 32},         {5, "Blackman", 54},
              {6, "Blackman-Harris", 87}, {7, "Blackman-Nuttal", 51}, {8, "Nuttal", 91},
              {9, "Kaiser-Bessel", 43},   {10, "Sine", -1}};
  for (const auto& r : rows) {
    EXPECT_EQ(FirWindowNames[r.window], r.name);
    EXPECT_EQ(FirWindowAttenuation[r.window], r.index) << r.name;
    EXPECT_EQ(FirWindowHasFixedAttenuation(r.window), r.index >= 0) << r.name;
  }
  EXPECT_EQ(FirAttenuationDb(FirWindowAttenuation[4]), 53);
  EXPECT_FALSE(FirWindowHasFixedAttenuation(11));
  EXPECT_FALSE(FirWindowHasFixedAttenuation(-1));
}
