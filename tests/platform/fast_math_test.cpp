// The branch-free arctangent and logarithm against the C library's, to within one unit in the last place.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/fast_math.h"

namespace {

// The distance of a from b in units of b's last place.
double Ulps(double a, double b) {
  if (a == b) return 0;
  return std::fabs(a - b) / std::fabs(std::nextafter(b, std::numeric_limits<double>::infinity()) - b);
}

TEST(FastMath, AtanAgreesWithTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  // The ends of the reduction intervals, zero of both signs, huge and infinite values.
  for (double x : {0.0, -0.0, 0.66, std::nextafter(0.66, 1.0), 2.414213562373095, 2.4142135623730954, 1.0, -1.0,
                   1e-300, 1e300, -1e300, inf, -inf}) {
    SCOPED_TRACE(x);
    EXPECT_LE(Ulps(fastmath::Atan(x), std::atan(x)), 1.0);
    EXPECT_EQ(std::signbit(fastmath::Atan(x)), std::signbit(x));
  }
  EXPECT_TRUE(std::isnan(fastmath::Atan(std::nan(""))));
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> exponent(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    const double x = (i % 2 ? -1 : 1) * std::exp(exponent(rng));
    ASSERT_LE(Ulps(fastmath::Atan(x), std::atan(x)), 1.0) << x;
  }
}

TEST(FastMath, LogAgreesWithTheLibraryOnNormalNumbers) {
  const double smallest = std::numeric_limits<double>::min(), largest = std::numeric_limits<double>::max();
  for (double x : {1.0, 2.0, 0.5, 10.0, 1.4142135623730951, 1.4142135623730949, 0.9999999999999999, smallest, largest}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(fastmath::LogNormalCovers(x));
    EXPECT_LE(Ulps(fastmath::LogNormal(x), std::log(x)), 1.0);
  }
  EXPECT_EQ(fastmath::LogNormal(1.0), 0.0);
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> exponent(-700, 700);
  for (int i = 0; i < 200000; ++i) {
    const double x = std::exp(exponent(rng));
    ASSERT_LE(Ulps(fastmath::LogNormal(x), std::log(x)), 1.0) << x;
  }
  // What it does not cover goes to the library.
  for (double x : {0.0, -1.0, smallest / 4, std::numeric_limits<double>::infinity(), std::nan("")}) {
    SCOPED_TRACE(x);
    EXPECT_FALSE(fastmath::LogNormalCovers(x));
    const double expected = std::log(x), got = fastmath::LogOrLibrary(x);
    EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)));
  }
}

}  // namespace
