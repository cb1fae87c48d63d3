/*
 * Holds the arithmetic that turns typed values into grid values or table indexes, and numbers into
 * bytes. The Snap and Nearest functions all end in NearestPoint and differ only in the grid they
 * describe, given as a function from index to value plus the last index. The rest flips single
 * bits, takes a logarithm and splits a number into big-endian bytes. Nothing here keeps state
 * between calls.
 */
#include "common/numeric.h"

#include <cmath>

#include "common/tables.h"

namespace {

// The index of the grid point nearest to x over g(0) < .. < g(last): a value between two points goes to
// the nearer one, a tie to the lower, a value outside the grid to its end point.
template <class Grid>
int NearestPoint(double x, int last, Grid g) {
  // lo follows the last point below x, and the first point above x ends the search, so the grid
  // must ascend. For -77.5 on the gate grid, -80 and -75 are both 2.5 away and the tie returns
  // index 0. When x lies below the grid, a is negative at i = 0 and the result is 0 without a
  // separate test.
  int lo = 0;
  for (int i = 0; i <= last; ++i) {
    const double gi = g(i);
    if (gi < x) {
      lo = i;
      continue;
    }
    if (gi == x) return i;
    const double a = x - g(lo);
    const double b = gi - x;
    return a <= b ? lo : i;
  }
  return last;
}

template <class Grid>
double SnapValue(double x, int last, Grid g) {
  return g(NearestPoint(x, last, g));
}

// The table holds text, so each entry is turned into a number as the search reaches it; the
// numbers must ascend.
template <std::size_t N>
std::int16_t NearestTextEntry(double x, const std::array<std::string_view, N>& table) {
  return static_cast<std::int16_t>(
      NearestPoint(x, static_cast<int>(N) - 1, [&](int i) { return TableNumber(table[static_cast<std::size_t>(i)]); }));
}

template <std::size_t N>
std::int16_t NearestNumberEntry(double x, const std::array<double, N>& table) {
  return static_cast<std::int16_t>(
      NearestPoint(x, static_cast<int>(N) - 1, [&](int i) { return table[static_cast<std::size_t>(i)]; }));
}

}  // namespace

// The second argument is the last index, not the number of points: 0..6 gives seven values, and 5
// x 6 - 80 = -50 is the top one.
double SnapGateThreshold(double x) {
  return SnapValue(x, 6, [](int i) { return 5.0 * i - 80.0; });
}
double SnapLevel12(double x) {
  return SnapValue(x, 240, [](int i) { return i / 10.0 - 12.0; });
}
double SnapThreshold(double x) {
  return SnapValue(x, 150, [](int i) { return i / 5.0 - 16.0; });
}
double SnapEqGain(double x) {
  return SnapValue(x, 60, [](int i) { return i / 2.0 - 15.0; });
}
double SnapNoiseLevel(double x) {
  return SnapValue(x, 40, [](int i) { return i - 40.0; });
}
double SnapLevel10(double x) {
  return SnapValue(x, 100, [](int i) { return i / 10.0; });
}
double SnapMixLevel(double x) {
  return SnapValue(x, 30, [](int i) { return i - 30.0; });
}

std::int16_t NearestGateReleaseIndex(double ms) { return NearestTextEntry(ms, GateReleaseTimes); }
std::int16_t NearestGateAttackIndex(double ms) { return NearestTextEntry(ms, GateAttackTimes); }
// The index is the ratio less 2, so 3.4 lies between points 3 and 4 and gives index 1.
std::int16_t NearestRatioIndex(double ratio) {
  return static_cast<std::int16_t>(NearestPoint(ratio, 30, [](int i) { return i + 2.0; }));
}
std::int16_t NearestCompReleaseIndex(double seconds) { return NearestNumberEntry(seconds, CompReleaseTimes); }
std::int16_t NearestCompAttackIndex(double ms) { return NearestNumberEntry(ms, CompAttackTimes); }
std::int16_t NearestLimReleaseIndex(double seconds) { return NearestTextEntry(seconds, LimReleaseTimes); }
std::int16_t NearestLimAttackIndex(double ms) { return NearestTextEntry(ms, LimAttackTimes); }

// The kind selects the scale, so one Q has different indexes: 5 gives index 1 under kind 2 (5 - 4)
// but 98 under the last scale (98 x 0.05 + 0.1).
std::int16_t NearestQIndex(double q, std::int16_t kind) {
  if (kind == 0) return NearestNumberEntry(q, EqQValues);
  if (kind == 2) return static_cast<std::int16_t>(NearestPoint(q, 100, [](int i) { return i + 4.0; }));
  return static_cast<std::int16_t>(NearestPoint(q, 100, [](int i) { return i * 0.05 + 0.1; }));
}

std::int16_t ToggleBit(std::uint8_t& value, int bit) {
  if (bit < 0 || bit > 7) return value;
  const auto mask = static_cast<std::int32_t>(BitMasks[static_cast<std::size_t>(bit)]);
  const auto clear = static_cast<std::int32_t>(BitClearMasks[static_cast<std::size_t>(bit)]);
  const std::int32_t v = value;
  // Works in 32 bits and casts back to a byte, which drops anything above bit 7. A value of 5
  // becomes 7 with bit 1 and 4 with bit 0.
  value = static_cast<std::uint8_t>((v & mask) != 0 ? (v & clear) : (v | mask));
  return value;
}

double Log10(double x) { return std::log(x) / std::log(10.0); }

void PutLongBE(AddressByteArray& bytes, double value, int offset) {
  // Four bytes are written from offset on, so in a 31-byte array 27 is the last offset that fits.
  if (offset < 0 || offset > static_cast<int>(bytes.size()) - 4) return;
  // Outside the 32-bit range (or not a number) the value is held at the nearest end of the range.
  double r = std::isnan(value) ? 0.0 : std::nearbyint(value);
  if (r < -2147483648.0) r = -2147483648.0;
  if (r > 2147483647.0) r = 2147483647.0;
  // Dividing by 2^24 leaves the top byte as the whole part; each turn stores it and moves the next
  // byte up by 256. 70000 gives 0, 1, 17, 112. Because floor rounds down, negative numbers come
  // out in two's complement: -2 gives 255, 255, 255, 254.
  double t = r / 16777216.0;
  for (int j = 0; j < 4; ++j) {
    const double f = std::floor(t);
    bytes[static_cast<std::size_t>(offset + j)] = static_cast<std::uint8_t>(static_cast<std::int64_t>(f) & 255);
    t = (t - f) * 256.0;
  }
}

std::array<std::uint8_t, 4> LongBE(double value) {
  AddressByteArray bytes{};
  PutLongBE(bytes, value, 0);
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}
