/*
 * Tests the parsing of a frequency grid, a two-byte count with the low byte first, followed by
 * 4-byte floats. GridBytes builds such input in memory for the accepted and the refused cases, and
 * the last test reads the real data file. The count is the index of the last point, so a count of
 * n needs n + 1 points.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/frequency_grid.h"

namespace {

std::string GridBytes(int count, int pointsWritten) {
  std::string bytes;
  bytes += static_cast<char>(count & 0xFF);
  bytes += static_cast<char>((count >> 8) & 0xFF);
  for (int p = 0; p < pointsWritten; ++p) {
    // Exact in float: the step is 2.9296875 and the products used here need no rounding, so the
    // tests can compare with EXPECT_EQ.
    const float f = static_cast<float>(p) * 48000.0f / 16384.0f;
    char raw[4];
    std::memcpy(raw, &f, 4);
    bytes.append(raw, 4);
  }
  return bytes;
}

TEST(FrequencyGrid, ParsesCountsAtBothEnds) {
  FrequencyGrid one = ParseFrequencyGrid(GridBytes(0, 1));
  EXPECT_EQ(one.error, GridError::None);
  EXPECT_EQ(one.lastPoint, 0);
  EXPECT_EQ(one.frequencies.size(), 1u);

  FrequencyGrid full = ParseFrequencyGrid(GridBytes(6826, 6827) + "trailing bytes");
  EXPECT_EQ(full.error, GridError::None);
  EXPECT_EQ(full.lastPoint, 6826);
  ASSERT_EQ(full.frequencies.size(), 6827u);
  EXPECT_EQ(full.frequencies[0], 0.0f);
  EXPECT_EQ(full.frequencies[341], 999.0234375f);
  EXPECT_EQ(full.frequencies[6826], 19998.046875f);
}

TEST(FrequencyGrid, RefusesBadFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    GridError error;
  };
  // Count 10 needs 11 points, so 10 are too few. Count 6827 comes with all its 6828 points, which
  // leaves the range as the sole reason for refusal. -1 is stored as FF FF with no points after
  // it, so the range has to be checked before the length.
  const Case cases[] = {
      {"empty", "", GridError::Short},
      {"one byte", std::string(1, '\0'), GridError::Short},
      {"fewer points than announced", GridBytes(10, 10), GridError::Short},
      {"count above 6826", GridBytes(6827, 6828), GridError::CountOutOfRange},
      {"negative count", GridBytes(-1, 0), GridError::CountOutOfRange},
  };
  for (const Case& c : cases) {
    FrequencyGrid grid = ParseFrequencyGrid(c.bytes);
    EXPECT_EQ(grid.error, c.error) << c.name;
    EXPECT_TRUE(grid.frequencies.empty()) << c.name;
    EXPECT_FALSE(FrequencyGridMessage(c.error, "x").empty()) << c.name;
  }
  EXPECT_EQ(ReadFrequencyGrid("/nonexistent/GraphFxy.ini").error, GridError::Missing);
}

TEST(FrequencyGrid, ShippedFileHasTheFullGrid) {
  FrequencyGrid grid = ReadFrequencyGrid(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini");
  // Stops the test on a failed read, since the loop below indexes the points without a bounds
  // check.
  ASSERT_EQ(grid.error, GridError::None);
  EXPECT_EQ(grid.lastPoint, 6826);
  // Points 48000 / 16384 Hz apart from 0 Hz up to just below 20 kHz.
  const std::pair<int, float> points[] = {{0, 0.0f}, {1, 2.9296875f}, {100, 292.96875f}, {6826, 19998.046875f}};
  for (const auto& [p, hz] : points) EXPECT_EQ(grid.frequencies[p], hz) << p;
}

}  // namespace
