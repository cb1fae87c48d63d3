// Number formatting and parsing for display.

#include "ui/format.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

// Turns numbers into display text, reads typed text back into numbers, and converts between twips
// and pixels. The caller passes the decimal separator to both directions, and internally the text
// uses a point. Whole-number parsing and pixel sizes go through the same half-to-even rounding, so
// both treat ties alike. No data is kept between calls.
std::string FormatNumber(double value, char decimalSeparator) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  if (value == 0) return "0";  // also for -0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s(buf);
  // %G leaves trailing zeros out already; tidy the exponent to the toolkit's "1E+20" / "1E-05".
  const auto e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    const char sign = exp[0];
    std::string digits = exp.substr(1);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    s = mant + "E" + sign + digits;
  }
  for (char& c : s) {
    if (c == '.') c = decimalSeparator;
  }
  return s;
}

// Rounds toward minus infinity, so -2.5 gives -3 where a cast to int would give -2.
double Int(double value) { return std::floor(value); }

double RoundHalfEven(double value) {
  // std::nearbyint follows the thread's current rounding mode, so another mode is swapped out for
  // the call and then restored. 2.5 gives 2 and 3.5 gives 4.
  const int mode = std::fegetround();
  if (mode == FE_TONEAREST) return std::nearbyint(value);
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(mode);
  return r;
}

std::string Hex(std::int64_t value) {
  // The 32-bit cast keeps only the low half of a negative value, so -1 prints FFFFFFFF and not
  // sixteen digits.
  std::uint64_t v = value < 0 ? static_cast<std::uint32_t>(value) : static_cast<std::uint64_t>(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

std::optional<double> ParseNumber(const std::string& text, char decimalSeparator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string norm;
  if (i < n && (text[i] == '+' || text[i] == '-')) norm += text[i++];
  bool digits = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') norm += text[i++], digits = true;
  if (i < n && (text[i] == decimalSeparator || text[i] == '.')) {
    norm += '.';
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') norm += text[i++], digits = true;
  }
  // Rejects "", "-" and a lone separator, while ".5" and "5." pass.
  if (!digits) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::string exp = "e";
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
    bool expDigits = false;
    while (j < n && text[j] >= '0' && text[j] <= '9') exp += text[j++], expDigits = true;
    // An exponent mark without digits spoils the whole text: "1e" is not read as 1.
    if (!expDigits) return std::nullopt;
    norm += exp;
    i = j;
  }
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != n) return std::nullopt;
  const double v = std::strtod(norm.c_str(), nullptr);
  // A well-formed number can still overflow: "1e999" becomes infinity here.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> ParseWholeNumber16(const std::string& text, char decimalSeparator) {
  const std::optional<double> value = ParseNumber(text, decimalSeparator);
  if (!value) return std::nullopt;
  // Rounding comes before the range test, so 32767.4 is accepted as 32767, 32767.5 becomes 32768
  // and is refused, and -32768.5 lands on -32768.
  const double whole = RoundHalfEven(*value);
  if (whole < -32768.0 || whole > 32767.0) return std::nullopt;
  return static_cast<int>(whole);
}

double DpiScale(int dpi) { return dpi / 96.0; }

// At 96 dpi a pixel is 15 twips, so 37.5 twips is 2.5 pixels and gives 2.
int TwipsToPixels(double twips, int dpi) { return static_cast<int>(RoundHalfEven(twips * dpi / 1440.0)); }

// Without a usable dpi the 96 dpi ratio applies, 1440 / 96 = 15.
double PixelsToTwips(double pixels, int dpi) { return dpi > 0 ? pixels * 1440.0 / dpi : pixels * 15.0; }

}  // namespace ui
