#pragma once
// A FIR coefficient file for the import tests: a Blackman-windowed sinc band pass of 512 taps from 300 Hz
// to 3 kHz at 48 kHz, one coefficient a line.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace testsupport {

inline void WriteBandPassCsv(const std::string& path) {
  std::string text;
  const double pi = 3.14159265358979;
  for (int n = 0; n < 512; ++n) {
    const double m = n - 255.5;
    auto sinc = [&](double fc) { return 2 * fc * std::sin(2 * pi * fc * m) / (2 * pi * fc * m); };
    const double window = 0.42 - 0.5 * std::cos(2 * pi * n / 511) + 0.08 * std::cos(4 * pi * n / 511);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9f\r\n", (sinc(3000.0 / 48000) - sinc(300.0 / 48000)) * window);
    text += buf;
  }
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testsupport
