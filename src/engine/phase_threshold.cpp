/*
 * Walks the dB grid upward until a step reaches x, then picks the nearer neighbour.
 */
#include "engine/phase_threshold.h"

std::int16_t NearestPhaseThresholdIndex(double x) {
  int prev = 0;
  for (int k = 0; k <= 40; ++k) {
    const double g = k - 80;
    if (g < x) {
      prev = k;
      continue;
    }
    if (g == x) return static_cast<std::int16_t>(k);
    if (g > x) {
      const double gp = prev - 80;
      // Both differences are negative; -70.5 ties at -0.5 each, so prev (9) wins.
      return static_cast<std::int16_t>(x - g <= gp - x ? prev : k);
    }
  }
  return 40;  // above the grid (or not a number)
}
