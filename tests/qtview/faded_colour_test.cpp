// The colour a disabled control's own text shows in: faded halfway into its background, but never below
// the least contrast a faded text keeps, tried with the editors' real text and page colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QColor>

#include "controls/control_layout.h"
#include "qtview/conversions.h"

namespace {

QColor Rgb(int vbColor) { return qtview::ToQColor(vbColor, QPalette()); }

std::string Text(const QColor& c) {
  return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

TEST(FadedText, KeepsTheLeastContrastOnTheEditorsPages) {
  namespace col = editor_colors;
  struct Pair {
    const char* name;
    int text;
    int back;
    bool halfwayReads;  // the plain halfway fade keeps the least contrast already, and is kept as it is
  };
  const Pair pairs[] = {
      {"white caption on the page", col::kText, col::kPanel, true},
      {"light grey on the page", col::kOff, col::kPanel, false},  // 2.99:1 halfway, one step lighter
      {"white caption on a frame", col::kText, col::kBack, true},
      {"light grey on a frame", col::kOff, col::kBack, false},
      {"orange on a frame", col::kOn, col::kBack, false},
      {"input A red", 0x0000FF, col::kPanel, false},
      {"input B blue (InB, Ch.B, input B's source)", 0xFF0000, col::kPanel, false},
      {"input C magenta", 0xFF00FF, col::kPanel, false},
      {"input D yellow", 0x00FFFF, col::kPanel, true},
      {"output 1 teal", 0xC0C000, col::kPanel, false},
      {"output 2 green", 0x00FF00, col::kPanel, true},
      {"output 3 dark blue (Out3)", 0xC00000, col::kPanel, false},
      {"output 4 orange", 0x0080FF, col::kPanel, false},
  };
  for (const Pair& p : pairs) {
    const QColor fg = Rgb(p.text), bg = Rgb(p.back);
    const QColor faded = qtview::Faded(fg, bg);
    const QColor half((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2, (fg.blue() + bg.blue()) / 2);
    SCOPED_TRACE(std::string(p.name) + ": " + Text(fg) + " on " + Text(bg) + " fades to " + Text(faded));
    EXPECT_GE(qtview::ContrastRatio(faded, bg), qtview::kMinFadedContrast);
    EXPECT_EQ(faded == half, p.halfwayReads);
    // Still a faded text: lighter than the halfway mix on these dark pages, and duller than the text (its
    // colour's spread between the strongest and weakest primaries no wider).
    EXPECT_GE(faded.lightness(), half.lightness());
    const auto spread = [](const QColor& c) {
      return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
    };
    EXPECT_LE(spread(faded), spread(fg));
    EXPECT_NE(faded, fg);
  }
  // The faded blue of the report, about 1:1 before, reads now; and stays blue.
  const QColor blue = qtview::Faded(Rgb(0xFF0000), Rgb(col::kPanel));
  EXPECT_LT(qtview::ContrastRatio(QColor(24, 24, 151), Rgb(col::kPanel)), 1.1);
  EXPECT_GT(blue.blue(), blue.red() + 40);
  EXPECT_EQ(blue.red(), blue.green());
}

TEST(FadedText, OnALightBackgroundItDarkens) {
  const QColor window(240, 240, 240);
  // Black text keeps its plain fade; a light grey one that would all but vanish is darkened instead.
  EXPECT_EQ(qtview::Faded(QColor(0, 0, 0), window), QColor(120, 120, 120));
  const QColor grey = qtview::Faded(QColor(192, 192, 192), window);
  EXPECT_GE(qtview::ContrastRatio(grey, window), qtview::kMinFadedContrast);
  EXPECT_LT(grey.lightness(), 192);
  EXPECT_NEAR(qtview::ContrastRatio(QColor(0, 0, 0), QColor(255, 255, 255)), 21.0, 1e-9);
  EXPECT_DOUBLE_EQ(qtview::ContrastRatio(window, window), 1.0);
}

}  // namespace
