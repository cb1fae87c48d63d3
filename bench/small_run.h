#pragma once
// Every benchmark's small mode and its checks. With TALVEX_BENCH_SMALL=1 in the environment (scripts/test
// runs every benchmark once so) a benchmark runs each of its steps with the fewest rounds and repeats that
// still go through every check it makes: its figures then mean nothing, but a benchmark that no longer does
// what it measures (frames that never reach the device, results that differ from the reference's) ends
// with 1 and fails the tests.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

inline bool SmallRun() {
  const char* small = std::getenv("TALVEX_BENCH_SMALL");
  return small != nullptr && *small != '\0' && std::strcmp(small, "0") != 0;
}

// `full` in a normal run, `small` in the small mode.
inline int Sized(int full, int small) { return SmallRun() ? small : full; }

// A benchmark's own check: says on standard error what failed; returns `ok`.
inline bool Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "check failed: %s\n", what);
  return ok;
}

}  // namespace bench
