#pragma once
// The timing pattern of the figure benchmarks: every subject runs once (warm-up), then in each round every
// subject runs its repeat count in turn, so that a noisy machine slows them alike; printed are each
// subject's median ms per run with the 10..90 % spread over the rounds, and its ratio to the first subject
// (the reference) taken round by round. Also the frequency grid shipped with the program.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/frequency_grid.h"

namespace bench {

struct Figure {
  const char* name;
  std::function<void()> run;
  int repeat;
  std::vector<double> ms;  // per run, one entry per round
};

// The value at quantile q (0..1) of v, the nearest rank; 0 for no values.
inline double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

// Whether a goal of at most `most` holds at the median and at the 90th percentile.
inline const char* GoalVerdict(double median, double p90, double most) {
  return median <= most && p90 <= most ? "met at both" : median <= most ? "met at the median, not at p90" : "not met";
}

inline void RunInterleaved(std::vector<Figure>& figures, int rounds) {
  using Clock = std::chrono::steady_clock;
  for (Figure& f : figures) f.run();
  for (int r = 0; r < rounds; ++r) {
    for (Figure& f : figures) {
      const auto start = Clock::now();
      for (int i = 0; i < f.repeat; ++i) f.run();
      f.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() / f.repeat);
    }
  }
}

// One line a subject: name, median ms (10..90 %), ratio to the reference (10..90 %).
inline void PrintFigures(const std::vector<Figure>& figures) {
  const std::vector<double>& reference = figures.front().ms;
  for (const Figure& f : figures) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < f.ms.size(); ++i) ratios.push_back(f.ms[i] / reference[i]);
    std::printf("%-40s %8.3f ms (%.3f .. %.3f)   x%.2f (%.2f .. %.2f)\n", f.name, Percentile(f.ms, 0.5),
                Percentile(f.ms, 0.1), Percentile(f.ms, 0.9), Percentile(ratios, 0.5), Percentile(ratios, 0.1),
                Percentile(ratios, 0.9));
  }
}

// Every benchmark runs headless unless told otherwise: Qt's offscreen platform when QT_QPA_PLATFORM is
// unset. Call before the Qt application is made.
inline void HeadlessByDefault() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || *platform == '\0') setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The grid of data/GraphFxy.ini in the source tree; ends the program when it cannot be read.
inline std::vector<float> LoadGrid(const std::string& sourceDir) {
  const FrequencyGrid grid = ReadFrequencyGrid(sourceDir + "/data/GraphFxy.ini");
  if (grid.error != GridError::None) {
    std::fprintf(stderr, "cannot read the frequency grid\n");
    std::exit(1);
  }
  return grid.frequencies;
}

}  // namespace bench
