#include "common/recent_results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kept = RecentResults<std::string, std::vector<double>>;

// The places hold at most the capacity; the one used longest ago makes room, a result found counts as used,
// and a result forgotten is never found again while its place and memory serve the next one.
TEST(RecentResults, BoundedByUseAndForgettingKeepsThePlaces) {
  Kept kept(2);
  kept.Keep("a").assign(1000, 1.0);
  kept.Keep("b").assign(10, 2.0);
  ASSERT_NE(kept.Find("a"), nullptr);  // "a" is now the latest used
  kept.Keep("c").assign(10, 3.0);      // so "b" makes room
  EXPECT_EQ(kept.Find("b"), nullptr);
  ASSERT_NE(kept.Find("a"), nullptr);
  EXPECT_EQ(kept.Find("a")->front(), 1.0);
  EXPECT_EQ(kept.Find("c")->front(), 3.0);
  EXPECT_EQ(kept.Size(), 2u);

  kept.Clear();
  EXPECT_EQ(kept.Size(), 0u);
  EXPECT_EQ(kept.Find("a"), nullptr);
  EXPECT_EQ(kept.Find("c"), nullptr);
  std::vector<double>& next = kept.Keep("d");
  EXPECT_GE(next.capacity(), 10u);  // a forgotten place, memory and all
  next.assign(5, 4.0);
  kept.Keep("e").assign(5, 5.0);
  kept.Keep("f").assign(5, 6.0);
  EXPECT_EQ(kept.Size(), 2u);
  EXPECT_EQ(kept.Find("d"), nullptr);
  EXPECT_EQ(kept.Find("f")->front(), 6.0);
}

}  // namespace
