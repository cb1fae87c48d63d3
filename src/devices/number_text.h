#pragma once
// Reading the numbers users type into the address boxes of the search and add dialogs.

#include <optional>
#include <string>

namespace devices {

// The value of `text` when it reads as a number: optional blanks around, an optional sign, digits with an
// optional decimal point (a point, or the locale's separator), an optional exponent. The empty text and
// everything else give nullopt.
std::optional<double> ReadNumber(const std::string& text, char decimalSeparator = '.');

// The nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// ReadNumber followed by RoundHalfEven, kept only when the result fits in 16 bits (-32768..32767).
std::optional<int> ReadWholeNumber16(const std::string& text, char decimalSeparator = '.');

}  // namespace devices
