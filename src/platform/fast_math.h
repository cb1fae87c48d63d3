#pragma once
// An arctangent and a logarithm written without branches, so that a loop over the response curves' grid
// points runs them several points at a time (the loops' files are built with -fno-trapping-math, which
// and -fno-math-errno, which let the compiler do so). Both agree with the C library's to within one unit in the last place. The
// response curves take every arctangent and decibel through them, so a band's point value and its sweep
// are the same to the bit; the FIR responses take their decibels through Log.

#include <bit>
#include <cmath>
#include <cstdint>

namespace fastmath {

// atan(x) for every x (infinities give +-pi/2, a not-a-number stays one): the argument is brought into
// |t| <= 0.66 and the rational approximation of the Cephes library is taken there.
inline double Atan(double x) {
  const double ax = std::fabs(x);
  const bool big = ax > 2.41421356237309504880;  // tan(3 pi / 8)
  const bool mid = ax > 0.66;
  const double num = big ? -1.0 : (mid ? ax - 1.0 : ax);
  const double den = big ? ax : (mid ? ax + 1.0 : 1.0);
  const double t = num / den;
  const double offset = big ? 1.57079632679489661923 : (mid ? 0.78539816339744830962 : 0.0);
  const double tail = big ? 6.123233995736765886130e-17 : (mid ? 3.061616997868382943065e-17 : 0.0);
  const double z = t * t;
  const double p =
      (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
       1.228866684490136173410e2) * z - 6.485021904942025371773e1;
  const double q =
      ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z + 4.328810604912902668951e2) * z +
       4.853903996359136964868e2) * z + 1.945506571482613964425e2;
  const double y = offset + (t * z * p / q + t + tail);
  return std::copysign(y, x);
}

// The natural logarithm of a positive normal x (the curves' ratios); Log of anything else (0, negative,
// subnormal, infinite, not a number) is not this function's to give: LogOrLibrary handles those.
// x = m 2^e with m in [sqrt(1/2), sqrt(2)), then the Cephes rational approximation of log(1 + (m - 1)).
inline double LogNormal(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  // The mantissa as a value in [1, 2), halved when above sqrt(2) with the exponent raised by one.
  double m = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  // The biased exponent as a double, exactly, without an integer conversion (which would not vectorise).
  double e = std::bit_cast<double>((bits >> 52) | 0x4330000000000000ull) - (4503599627370496.0 + 1023.0);
  const bool high = m > 1.41421356237309504880;
  m = high ? 0.5 * m : m;
  e = high ? e + 1.0 : e;
  const double y = m - 1.0;
  const double z = y * y;
  const double p =
      ((((1.01875663804580931796e-4 * y + 4.97494994976747001425e-1) * y + 4.70579119878881725854e0) * y +
        1.44989225341610930846e1) * y + 1.79368678507819816313e1) * y + 7.70838733755885391666e0;
  const double q =
      ((((y + 1.12873587189167450590e1) * y + 4.52279145837532221105e1) * y + 8.29875266912776603211e1) * y +
       7.11544750618563894466e1) * y + 2.31251620126765340583e1;
  double r = y * (z * p / q);
  r = r - e * 2.121944400546905827679e-4;  // e ln 2 in two parts, so the sum keeps the bits of its large part
  r = r - 0.5 * z;
  return (y + r) + e * 0.693359375;
}

inline bool LogNormalCovers(double x) { return (x >= 2.2250738585072014e-308) & (x <= 1.7976931348623157e308); }
// 1 when LogNormal does not cover x, else 0, in integer arithmetic that a vectorised loop can gather: the
// positive normal numbers are the bit patterns 0x0010... to 0x7FEF....
inline std::uint64_t LogNormalMisses(double x) {
  return (std::bit_cast<std::uint64_t>(x) - 0x0010000000000000ull) >= 0x7FE0000000000000ull ? 1u : 0u;
}

// The natural logarithm of any x: LogNormal where it covers x, else the library's (0 gives -inf).
inline double LogOrLibrary(double x) { return LogNormalCovers(x) ? LogNormal(x) : std::log(x); }

}  // namespace fastmath
