// Number formatting, rounding, hex, parsing, Windows-1252 conversion and label text.

#include <gtest/gtest.h>

#include "ui/format.h"
#include "ui/text.h"

namespace ui {
namespace {

// Checks the conversions against tables of inputs and expected results, using EXPECT so that one
// bad row does not hide the others. The tests share no state and may run in any order. Number
// output and number parsing both receive the decimal separator as an argument, so the comma cases
// need no change of process locale. The text test goes from bytes to UTF-8 and back, then covers
// input that cannot survive the trip.
TEST(FormatTest, PlainNumbers) {
  // Output is rounded to 15 significant digits, which hides binary noise: 0.1 + 0.2 is stored as
  // 0.30000000000000004 and prints as 0.3.
  struct Case { double v; char sep; const char* text; } const cases[] = {
      {(240 - 89) / 10.0 - 12, '.', "3.1"},  // 3.0999999999999996
      {3.0999999999999996, ',', "3,1"},
      {5.0, '.', "5"},
      {-0.5, '.', "-0.5"},
      {-0.0, '.', "0"},
      {0.1 + 0.2, '.', "0.3"},
      {123456789012345678.0, '.', "1.23456789012346E+17"},
      {1e-20, '.', "1E-20"},
      {-12.25, ',', "-12,25"},
      {1.0 / 3, '.', "0.333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.sep), c.text) << c.text;
}

TEST(FormatTest, IntRoundingAndHex) {
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Int(2.9), 2);
  struct Case { double v; double r; } const rounding[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.51, 3}};
  for (const auto& c : rounding) EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
  EXPECT_EQ(Hex(255), "FF");
  EXPECT_EQ(Hex(0), "0");
  EXPECT_EQ(Hex(0x1A2B), "1A2B");
  EXPECT_EQ(Hex(-1), "FFFFFFFF");
}

TEST(FormatTest, TwipsAndPixels) {
  // An inch is 1440 twips, so a pixel is 15 twips at 96 dpi and 12 at 120: 18975 / 12 = 1581.25
  // gives 1581. The half pixels 0.5 and 1.5 go to their even neighbours, 0 and 2.
  struct Case { double twips; int dpi; int px; } const cases[] = {
      {15180, 96, 1012}, {15180, 144, 1518}, {7.5, 96, 0}, {22.5, 96, 2}, {1012 * 15 * 1.25, 120, 1581},
  };
  for (const auto& c : cases) EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.px) << c.twips << "@" << c.dpi;
  EXPECT_EQ(DpiScale(144), 1.5);
  EXPECT_EQ(PixelsToTwips(1012, 96), 15180);
}

TEST(FormatTest, ParseNumberByTheLocale) {
  struct Case { const char* text; char sep; std::optional<double> v; } const cases[] = {
      {"12.5", '.', 12.5}, {" -3 ", '.', -3.0}, {"12,5", ',', 12.5}, {"12.5", ',', 12.5},
      {"1,000", '.', std::nullopt}, {"1.000,5", ',', std::nullopt}, {"", '.', std::nullopt},
      {"-", '.', std::nullopt}, {"1e3", '.', 1000.0}, {"1e", '.', std::nullopt}, {".5", '.', 0.5},
      {"abc", '.', std::nullopt}, {"1e999", '.', std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text, c.sep), c.v) << c.text;
}

TEST(TextTest, Cp1252RoundTripAndLabelText) {
  const std::string bytes = "\x80 caf\xE9 \x96 \x9F";
  const std::string utf8 = Cp1252ToUtf8(bytes);
  EXPECT_EQ(utf8, "\u20AC caf\u00E9 \u2013 \u0178");
  EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
  EXPECT_EQ(Utf8ToCp1252("\u4E2D x"), "? x");
  // Which "?" stand for characters the code page lacks: their negative code points.
  std::vector<int> codes;
  EXPECT_EQ(Utf8ToCp1252("\u4E2D?\u20AC\U0001F600", &codes), "??\x80?");
  // One entry per output byte; the typed "?" gets 0, which tells it apart from a substituted one.
  EXPECT_EQ(codes, (std::vector<int>{-0x4E2D, 0, 0, -0x1F600}));
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "?");  // a truncated sequence
  // Second spellings of plain characters, surrogates and code points beyond Unicode are malformed: an
  // overlong "<" must not come through as "<".
  struct Bad { const char* utf8; const char* bytes; } const malformed[] = {
      {"\xC0\xBC", "??"}, {"\xE0\x80\xBC", "???"}, {"\xED\xA0\x80", "???"}, {"\xF4\x90\x80\x80", "????"},
      {"\xC2\xA0", "\xA0"},
  };
  // The last row is the well-formed counterpart, a no-break space; in the others every malformed
  // byte gives its own "?".
  for (const auto& b : malformed) EXPECT_EQ(Utf8ToCp1252(b.utf8), b.bytes) << b.bytes;

  struct Case { const char* caption; const char* shown; int key; } const cases[] = {
      {"Gain && Level", "Gain & Level", -1}, {"&Open", "Open", 0}, {"A&&B&C", "A&BC", 3},
      {"50%&", "50%&", -1}, {"<b>x</b>", "<b>x</b>", -1},
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects, so a call that leaves the key unwritten fails too.
    int key = -2;
    EXPECT_EQ(LabelDisplayText(c.caption, &key), c.shown) << c.caption;
    EXPECT_EQ(key, c.key) << c.caption;
  }
}

}  // namespace
}  // namespace ui
