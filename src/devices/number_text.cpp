/*
 * Reads typed numbers strictly: ReadNumber walks the text once, building a normalised copy for
 * strtod, and gives up on anything that does not fit. ReadWholeNumber16 passes that value through
 * RoundHalfEven and then checks the range.
 */
#include "devices/number_text.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace devices {

std::optional<double> ReadNumber(const std::string& text, char decimalSeparator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto isDigit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
  auto isPoint = [&](std::size_t k) { return k < n && (text[k] == '.' || text[k] == decimalSeparator); };
  while (i < n && text[i] == ' ') ++i;
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) normal += text[i++];
  bool digits = false;
  while (isDigit(i)) {
    normal += text[i++];
    digits = true;
  }
  if (isPoint(i)) {
    normal += '.';
    ++i;
    while (isDigit(i)) {
      normal += text[i++];
      digits = true;
    }
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, a lone "." does not.
  if (!digits) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::string exponent = "e";
    std::size_t k = i + 1;
    if (k < n && (text[k] == '+' || text[k] == '-')) exponent += text[k++];
    if (!isDigit(k)) return std::nullopt;
    while (isDigit(k)) exponent += text[k++];
    normal += exponent;
    i = k;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;
  const double value = std::strtod(normal.c_str(), nullptr);
  // A large exponent can overflow to infinity, as in "1e999".
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

double RoundHalfEven(double value) {
  // nearbyint follows the current rounding mode, so that is set for the call and then put back.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  return rounded;
}

std::optional<int> ReadWholeNumber16(const std::string& text, char decimalSeparator) {
  const std::optional<double> value = ReadNumber(text, decimalSeparator);
  if (!value) return std::nullopt;
  const double whole = RoundHalfEven(*value);
  // Tested after rounding: 32767.4 passes as 32767, while 32767.5 becomes 32768 and is refused.
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<int>(whole);
}

}  // namespace devices
