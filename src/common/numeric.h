#pragma once
// Stateless numeric routines shared by the editors, the senders and the link: snapping a typed value to a
// parameter's grid (nearer point, ties to the lower), the nearest index in a step table, a bit toggle for
// the one-bit-per-channel bytes, a base-10 logarithm and the big-endian split of addresses and taps.

#include <array>
#include <cstdint>

// Scratch bytes that PutLongBE fills; callers read bytes 1..3 (24-bit address or tap) or 2..3 (16-bit).
using AddressByteArray = std::array<std::uint8_t, 31>;

// Grid routines: the grid value (Snap...) or index (Nearest...) nearest to x.
double SnapGateThreshold(double x);   // -80..-50 dBu in 5 dB steps
double SnapLevel12(double x);         // -12..+12 dB in 0.1 dB steps
double SnapThreshold(double x);       // -16..+14 dBu in 0.2 dB steps
double SnapEqGain(double x);          // -15..+15 dB in 0.5 dB steps
double SnapNoiseLevel(double x);      // -40..0 dBu in 1 dB steps
double SnapLevel10(double x);         // 0..10 in 0.1 steps
double SnapMixLevel(double x);        // -30..0 dB in 1 dB steps
std::int16_t NearestGateReleaseIndex(double ms);
std::int16_t NearestGateAttackIndex(double ms);
std::int16_t NearestRatioIndex(double ratio);  // ratio 2..32 -> 0..30
std::int16_t NearestCompReleaseIndex(double seconds);
std::int16_t NearestCompAttackIndex(double ms);
std::int16_t NearestLimReleaseIndex(double seconds);
std::int16_t NearestLimAttackIndex(double ms);
// kind 0: bell (EqQValues); 2: band types 13..16 (4, 5, .. 104); any other: types 1..12 (0.1, 0.15, .. 5.1).
std::int16_t NearestQIndex(double q, std::int16_t kind);

// Flips bit `bit` (0..7) of value in place and returns the new value; another bit number changes nothing.
std::int16_t ToggleBit(std::uint8_t& value, int bit);

// Base-10 logarithm as ln(x) / ln(10); x must be greater than 0.
double Log10(double x);

// Writes value, rounded to the nearest integer (halves to even), as four big-endian two's-complement bytes
// into bytes[offset .. offset + 3]. offset must lie in 0..27; another offset writes nothing.
void PutLongBE(AddressByteArray& bytes, double value, int offset = 0);
// The same four bytes as a value.
std::array<std::uint8_t, 4> LongBE(double value);
