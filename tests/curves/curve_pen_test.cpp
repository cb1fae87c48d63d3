// The curve pen on a plain picture box of 3000 x 1500 twips (200 x 100 pixels at 96 dpi): what it keeps of
// a pixel column, where a point that is not finite breaks the curve, and how a line that leaves the band
// around the picture is cut.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "curves/curve_pen.h"
#include "ui/form.h"
#include "ui/headless.h"
#include "ui/picture_box.h"

namespace {

struct Point {
  double x, y;
  bool operator==(const Point&) const = default;
};

class CurvePenTest : public ::testing::Test {
 protected:
  CurvePenTest() { picture.Place(nullptr, 0, 0, 3000, 1500); }
  // The points of the lines drawn, each line's start, then the last line's end; a line that does not start
  // where the one before ended begins a new piece.
  std::vector<std::vector<Point>> Pieces() {
    std::vector<std::vector<Point>> pieces;
    for (const ui::DrawOp& op : picture.DisplayList()) {
      if (pieces.empty() || !(pieces.back().back() == Point{op.x1, op.y1})) pieces.push_back({{op.x1, op.y1}});
      pieces.back().push_back({op.x2, op.y2});
    }
    return pieces;
  }

  ui::HeadlessServices services;
  ui::Form form{"Form", services.Services()};
  ui::PictureBox picture{form, "Picture"};
};

TEST_F(CurvePenTest, KeepsEachColumnsFirstLowestHighestAndLastInTheirOrder) {
  {
    curves::CurvePen pen(picture);
    // Column 10 (150 .. 164 twips): first 700, then the highest 900, the lowest 100, and last 500.
    const double ys[] = {700, 650, 900, 300, 100, 400, 500};
    for (int k = 0; k < 7; ++k) pen.To(150 + 2 * k, ys[k]);
    pen.To(170, 480);  // the next column, one point
  }
  // The column's span from 900 to 100 in the order visited, then on to the next column.
  EXPECT_EQ(Pieces(), (std::vector<std::vector<Point>>{{{150, 700}, {154, 900}, {158, 100}, {162, 500}, {170, 480}}}));
}

TEST_F(CurvePenTest, ALevelRunIsOneLineAndAPointThatIsNotFiniteBreaksTheCurve) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  {
    curves::CurvePen pen(picture);
    for (int x = 0; x <= 600; x += 30) pen.To(x, 750);
    pen.To(630, nan);
    pen.To(660, 700);
    pen.To(690, 710);
    pen.To(inf, 700);
    pen.To(720, 720);
    pen.To(750, 730);
  }
  const std::vector<std::vector<Point>> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], (std::vector<Point>{{0, 750}, {600, 750}}));
  EXPECT_EQ(pieces[1], (std::vector<Point>{{660, 700}, {690, 710}}));
  EXPECT_EQ(pieces[2], (std::vector<Point>{{720, 720}, {750, 730}}));
}

// The band reaches one picture size beyond each edge: y from -1500 to 3000, x from -3000 to 6000. A line to
// a point far beyond it is cut where it crosses the band's edge, in the same direction, so the part on the
// picture is the same; the curve comes back where the line from beyond re-enters. (The point it re-enters
// towards and the cut on its way out share a pixel column: the column's span holds it.)
TEST_F(CurvePenTest, LinesLeavingTheBandAreCutAtItsEdgeInTheirOwnDirection) {
  {
    curves::CurvePen pen(picture);
    pen.To(1000, 750);
    pen.To(1100, 1e30);  // straight down, to all intents
    pen.To(1200, 1e30);
    pen.To(1300, 2250);  // back inside the band
    pen.To(1400, -1e300);
  }
  const std::vector<std::vector<Point>> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  ASSERT_EQ(pieces[0].size(), 2u);
  EXPECT_EQ(pieces[0][0], (Point{1000, 750}));
  EXPECT_NEAR(pieces[0][1].x, 1000, 1e-9);
  EXPECT_EQ(pieces[0][1].y, 3000);
  ASSERT_EQ(pieces[1].size(), 2u);
  EXPECT_NEAR(pieces[1][0].x, 1300, 1e-9);
  EXPECT_EQ(pieces[1][0].y, 3000);
  EXPECT_NEAR(pieces[1][1].x, 1300, 1e-9);
  EXPECT_EQ(pieces[1][1].y, -1500);
}

// Lines between finite ends as far apart as doubles go, whose differences are infinite: every line drawn has
// finite ends inside the band, and one along an axis runs across the whole band.
TEST_F(CurvePenTest, LinesBetweenEndsAWholeRangeApartDrawOnlyFinitePointsInsideTheBand) {
  const double big = std::numeric_limits<double>::max();
  struct Case {
    Point a, b;
    bool across;  // along an axis through the picture: drawn from band edge to band edge
    Point from, to;
  } cases[] = {
      {{-1e308, 750}, {1e308, 750}, true, {-3000, 750}, {6000, 750}},
      {{1500, 1e308}, {1500, -1e308}, true, {1500, 3000}, {1500, -1500}},
      {{-1e308, -1e308}, {1e308, 1e308}, false, {}, {}},
      {{-big, big}, {big, -big}, false, {}, {}},
      {{big, -big}, {-big, big}, false, {}, {}},
      {{-big, 700}, {big, -big}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y);
    picture.Cls();
    {
      curves::CurvePen pen(picture);
      pen.To(c.a.x, c.a.y);
      pen.To(c.b.x, c.b.y);
    }
    for (const ui::DrawOp& op : picture.DisplayList()) {
      for (double x : {op.x1, op.x2}) EXPECT_TRUE(x >= -3000 && x <= 6000) << x;
      for (double y : {op.y1, op.y2}) EXPECT_TRUE(y >= -1500 && y <= 3000) << y;
    }
    if (c.across) {
      EXPECT_EQ(Pieces(), (std::vector<std::vector<Point>>{{c.from, c.to}}));
    }
  }
}

TEST(CurvePenLimit, LevelsAreLimitedToTheBandAndThoseNotFiniteRefused) {
  ui::HeadlessServices services;
  ui::Form form{"Form", services.Services()};
  ui::PictureBox picture{form, "Picture"};
  picture.Place(nullptr, 0, 0, 3000, 1500);
  struct Case {
    double in;
    bool drawn;
    double out;
  } cases[] = {{700, true, 700}, {1e30, true, 3000}, {-1e30, true, -1500},
               {std::numeric_limits<double>::infinity(), false, 0}, {std::nan(""), false, 0}};
  for (const Case& c : cases) {
    double y = c.in;
    EXPECT_EQ(curves::LimitedLevel(picture, y), c.drawn) << c.in;
    if (c.drawn) {
      EXPECT_EQ(y, c.out) << c.in;
    }
  }
}

}  // namespace

// A curve handed over in one go draws exactly what the same points handed over one by one draw: curves that
// stay in their columns, run off the band beyond each edge and back, hold points that are not finite, and
// come in after a lift; in the picture's own twips and in a user scale with y upwards.
TEST_F(CurvePenTest, TracingAWholeCurveDrawsWhatItsPointsDrawOneByOne) {
  struct Case {
    const char* name;
    double (*y)(int k);
  };
  const Case cases[] = {
      {"level", [](int) { return 750.0; }},
      {"wave inside the picture", [](int k) { return 750 + 600 * std::sin(k * 0.05); }},
      {"steps of a few twips", [](int k) { return 700.0 + 3 * ((k / 5) % 4); }},
      {"off the band below and back", [](int k) { return 750 + 5000 * std::sin(k * 0.01); }},
      {"off the band above and below in turn", [](int k) { return k % 40 < 20 ? -4000.0 - k : 6000.0 + k; }},
      {"mostly far beyond the bottom", [](int k) { return k % 97 == 0 ? 700.0 : 1e30 + k; }},
      {"points that are not finite", [](int k) {
         const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
         return k % 13 == 0 ? nan : k % 17 == 0 ? inf : k % 19 == 0 ? -inf : 750 + 900 * std::sin(k * 0.1);
       }},
  };
  std::vector<double> xs, ys;
  for (bool userScale : {false, true}) {
    if (userScale) picture.Scale(-100, 20, 500, -20);
    for (const Case& c : cases) {
      xs.clear();
      ys.clear();
      // From beyond the band's left edge (3000 twips left of the picture) a point every 10 twips, then twenty
      // points to a pixel column of 15 twips, then a point every 20 twips on beyond the band's right edge.
      for (int k = 0; k < 1600; ++k) {
        const double twips = k < 400 ? 10.0 * k - 5000 : k < 1200 ? 0.75 * (k - 400) : 600 + 20.0 * (k - 1200);
        xs.push_back(userScale ? picture.ScaleLeft() + twips * picture.ScaleWidth() / 3000 : twips);
        const double y = c.y(k);
        ys.push_back(userScale && std::isfinite(y) ? 20 - y * 40 / 1500 : y);
      }
      picture.Cls();
      {
        curves::CurvePen pen(picture);
        pen.To(xs[0], ys[0]);
        pen.Lift();
        for (std::size_t k = 0; k < xs.size(); ++k) pen.To(xs[k], ys[k]);
      }
      const std::vector<ui::DrawOp> oneByOne = picture.DisplayList();
      picture.Cls();
      {
        curves::CurvePen pen(picture);
        pen.To(xs[0], ys[0]);
        pen.Lift();
        pen.Trace(xs.data(), ys.data(), 700);  // in two calls, the second starting inside a column
        pen.Trace(xs.data() + 700, ys.data() + 700, xs.size() - 700);
      }
      EXPECT_EQ(picture.DisplayList(), oneByOne) << c.name << (userScale ? ", user scale" : "");
      EXPECT_FALSE(oneByOne.empty()) << c.name;
    }
  }
}
