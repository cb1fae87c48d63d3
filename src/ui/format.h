#pragma once
// Numbers as the forms show them, and the numeric conversions the forms rely on.
//
// - FormatNumber: a plain number with at most 15 significant digits, no trailing zeros, the locale's
//   decimal separator ("3.0999999999999996" shows "3.1"); very large or small magnitudes use "1E+20".
// - Int is floor; RoundHalfEven is "nearest, halves to even" (std::nearbyint in the default mode).
// - Hex is upper case without leading zeros; negative values show their 32-bit two's complement.
// - ParseNumber reads a typed number by the locale's rules: optional blanks and sign, digits with the
//   locale's separator (a point is accepted too), an optional exponent. A thousands separator makes the
//   text not a number, so "1,000" in a point locale is rejected rather than read as 1.

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

std::string FormatNumber(double value, char decimalSeparator = '.');
double Int(double value);
double RoundHalfEven(double value);
std::string Hex(std::int64_t value);
std::optional<double> ParseNumber(const std::string& text, char decimalSeparator = '.');
// ParseNumber followed by RoundHalfEven, kept only when the result fits in 16 bits (-32768..32767).
std::optional<int> ParseWholeNumber16(const std::string& text, char decimalSeparator = '.');

// Screen scale: 1440 twips make an inch; DpiScale is dpi / 96. Pixel sizes round half to even.
double DpiScale(int dpi);
int TwipsToPixels(double twips, int dpi);
double PixelsToTwips(double pixels, int dpi);

}  // namespace ui
