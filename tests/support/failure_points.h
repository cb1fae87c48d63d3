#pragma once
// Where a fault may start in an operation of several frames, for the tables that fail it at each: how many
// frames the device answers before the one it leaves unanswered.

#include <vector>

namespace testsupport {

// Every count 0 .. frames - 1, or (every false) a spread of them: the first three frames (the first read,
// the mute, the first write), the last five (the last writes, the apply and the final commands) and one
// in every `step` between.
inline std::vector<int> FailurePoints(int frames, bool every, int step = 16) {
  std::vector<int> points;
  for (int n = 0; n < frames; ++n)
    if (every || n < 3 || n >= frames - 5 || n % step == 0) points.push_back(n);
  return points;
}

}  // namespace testsupport
