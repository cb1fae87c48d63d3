/*
 * Pins down how a value finds its nearest point on a one-step grid from -80 to -40.
 */
#include "engine/phase_threshold.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NearestPhaseThresholdIndex, GridPointsTiesAndEnds) {
  struct Case { double x; int index; };
  // An exact half takes the lower index, so -60.5 gives 19 (-61); values past the ends stop at 0
  // or 40.
  const Case cases[] = {{-60, 20},  {-60.3, 20}, {-60.7, 19}, {-60.5, 19}, {-80, 0},        {-40, 40},
                        {-39.5, 40}, {-95, 0},    {-79.5, 0},  {-40.5, 39}, {-40.49, 40},   {0, 40},
                        {std::nan(""), 40}};
  for (const Case& c : cases) EXPECT_EQ(NearestPhaseThresholdIndex(c.x), c.index) << c.x;
  // Through the caller: a typed -60.5 ends as slider position 21, shown as -61.
  EXPECT_EQ(40 - NearestPhaseThresholdIndex(-60.5), 21);
}
