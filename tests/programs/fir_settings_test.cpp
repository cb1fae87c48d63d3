/*
 * Checks the FIR setting lists and the two routines that bring stray indexes back onto them. Fixed
 * records and table rows are read through the lookup functions first; then good and bad numbers go
 * into one field at a time, in a settings record and in a program block.
 */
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
    // The sign of the row's index doubles as the expected answer: -1 marks a window whose
    // attenuation the user picks.
    EXPECT_EQ(FirWindowHasFixedAttenuation(r.window), r.index >= 0) << r.name;
  }
  EXPECT_EQ(FirAttenuationDb(FirWindowAttenuation[4]), 53);
  // Numbers just outside the windows 0 to 10 must give a plain false.
  EXPECT_FALSE(FirWindowHasFixedAttenuation(11));
  EXPECT_FALSE(FirWindowHasFixedAttenuation(-1));
}

// Each list field keeps a value on its list, its last entry included, and takes its factory value for one
// past the end, 255 and (in a record's 16-bit numbers) a negative value. Edges and name stay.
TEST(FirSettingsTest, ListFieldsOffTheirListsTakeTheirFactoryValues) {
  const struct {
    const char* field;
    std::int16_t FirSettings::*member;
    int count, factory;
  } fields[] = {{"type", &FirSettings::FirType, 5, kFirTypeBypass},
                {"taps index", &FirSettings::TapsIndex, 9, 8},
                {"window index", &FirSettings::WindowIndex, 11, kFirWindowKaiser},
                {"attenuation index", &FirSettings::AttenuationIndex, 100, 59}};
  for (const auto& f : fields) {
    for (const int value : {0, f.count - 1, f.count, 255, -1, 32767}) {
      SCOPED_TRACE(testing::Message() << f.field << " " << value);
      const bool onList = value >= 0 && value < f.count;
      FirSettings s{3, 2, 500, 2000, 1, 59, "Horn"};
      s.*f.member = static_cast<std::int16_t>(value);
      // Copied after the value is planted, so comparing whole records also shows that the other
      // fields stay. Type 4 is kept, while type 5 becomes Bypass.
      FirSettings want = s;
      if (!onList) want.*f.member = static_cast<std::int16_t>(f.factory);
      BringFirSettingsIntoRange(s);
      EXPECT_EQ(s, want);
      // The block holds bytes: -1 and 32767 would both be cut to 255, which is tried anyway.
      if (value < 0 || value > 255) continue;
      ProgramBlock pb{};
      // Same order as the rows of fields, since k indexes both.
      std::uint8_t* const bytes[] = {&pb.FirType[1], &pb.FirTapsIndex[1], &pb.FirWindowIndex[1],
                                     &pb.FirAttenuationIndex[1]};
      // Works because f is a reference into fields; a copy would have an unrelated address.
      const int k = static_cast<int>(&f - fields);
      *bytes[k] = static_cast<std::uint8_t>(value);
      BringFirFieldsIntoRange(pb);
      EXPECT_EQ(*bytes[k], onList ? value : f.factory) << "the block's byte";
    }
  }
}
