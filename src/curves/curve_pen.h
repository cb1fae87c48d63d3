#pragma once
// A response curve drawn point by point on a picture at the picture's resolution. A graph a few hundred
// pixels wide gets thousands of grid points, a dozen or more to each pixel column; a line through every one
// of them paints no other pixels than a line through each column's first point, its lowest, its highest and
// its last point, in the order the curve visits them, joined to the columns beside it. The pen keeps just
// those, so a redraw puts about two lines per column into the picture's display list instead of one per
// point, and the painter has that much less to go through at every repaint.
//
// Stored curves may hold values no filter gives (a damaged curve cache: 1e30, infinities, not-a-number),
// and a painter given coordinates of 1e30 can take seconds for one line. So a point that is not finite
// lifts the pen (the curve goes on from the next point), and the lines are cut where they leave a band of
// one picture's width and height around the picture: what lies inside the band is drawn as before, what
// lies beyond it is off the picture in any case. The cuts stay finite for any finite ends, even ends as far
// apart as doubles go (1e308 and -1e308, whose difference is infinite): every point the pen draws is
// finite and inside the band.

#include <cmath>
#include <cstddef>
#include <vector>

namespace ui {
class PictureBox;
}

namespace curves {

// v rounded to the nearest whole number, halves to even: what std::nearbyint gives in the default rounding
// mode, without its library call (a painter rounds two coordinates of every grid point). Values of 2^51
// and beyond, infinities and not-a-number come back as they are.
inline double NearestWhole(double v) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52: adding it leaves no fraction
  if (!(std::abs(v) < 2251799813685248.0)) return v;
  const double r = (v + kShift) - kShift;
  return r == 0 ? std::copysign(0.0, v) : r;
}

class CurvePen {
 public:
  // Draws on `picture` in its pen (colour and width) as it stands when the lines are drawn; the pixel
  // columns are those of the screen the picture is shown on (its form's screen service, else 96 dpi).
  explicit CurvePen(ui::PictureBox& picture);
  // Draws what is still pending.
  ~CurvePen();
  CurvePen(const CurvePen&) = delete;
  CurvePen& operator=(const CurvePen&) = delete;

  // The curve's next point, in the picture's scale, joined to the one before unless the pen was lifted
  // since; a point with a coordinate that is not finite lifts the pen. Most points of a curve land inside
  // the band in the pixel column of the point before: they only move that column's first, lowest, highest
  // and last points, here, without a call.
  void To(double x, double y) {
    // While a piece is open, the point before lies inside the band and its column is open.
    if (pieceOpen_ && Inside({x, y}) && std::floor(x * columnScale_ + columnOffset_) == column_) {
      previous_ = {x, y};
      AddToColumn(previous_);
      return;
    }
    NextPoint(x, y);
  }
  // The curve's next n points (xs[k], ys[k]), as n calls of To would take them. The points that stay in
  // the pixel column in hand and inside the band, most of a curve, are gone through in a loop of their own.
  void Trace(const double* xs, const double* ys, std::size_t n);
  // The next point starts a new piece of the curve.
  void Lift();
  // Draws the piece in hand and lifts the pen (the destructor does it too).
  void Finish();

 private:
  struct Point {
    double x = 0, y = 0;
  };
  // Where a line crosses the band's edge: the fraction along it, and the edge (left, right, top, bottom;
  // -1 for the line's own end).
  struct Cut {
    double t = 0;
    int edge = -1;
  };
  bool Inside(Point p) const { return p.x >= left_ && p.x <= right_ && p.y >= top_ && p.y <= bottom_; }
  // The part of the line a..b inside the band, from `entry` to `exit`; false when none is.
  bool Clip(Point a, Point b, Cut& entry, Cut& exit) const;
  Point At(Point a, Point b, const Cut& cut) const;
  // To for every point that is not of the common case.
  void NextPoint(double x, double y);
  // Takes points i, i + 1, ... of the common case into the open column; the index of the first point that
  // is not of it (i when point i is not).
  std::size_t InColumn(const double* xs, const double* ys, std::size_t i, std::size_t n);
  // Takes points i, i + 1, ... whose lines from the point before lie off the band beyond one edge (the piece
  // is ended); the index of the first point that is not of that case.
  std::size_t OffTheBand(const double* xs, const double* ys, std::size_t i, std::size_t n);
  bool RefusedBeyondOneEdge(Point a, Point b) const;
  // A point of the piece being drawn, gathered into its pixel column.
  void Add(Point p);
  // A point of the pixel column in hand.
  void AddToColumn(Point p) {
    ++count_;
    last_ = p;
    if (p.y < low_.y) low_ = p, lowAt_ = count_;
    if (p.y > high_.y) high_ = p, highAt_ = count_;
  }
  void FlushColumn();
  void Keep(Point p);
  void EndPiece();

  ui::PictureBox& picture_;
  // The pixel column of x is floor(x x columnScale_ + columnOffset_): the picture's scale to twips, over
  // the twips of a pixel.
  double columnScale_ = 1, columnOffset_ = 0;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;  // the band, in the picture's scale
  Point previous_;
  bool hasPrevious_ = false;
  bool pieceOpen_ = false;
  // The pixel column in hand: its first, lowest, highest and last points, with when each came.
  bool columnOpen_ = false;
  double column_ = 0;
  Point first_, low_, high_, last_;
  int lowAt_ = 0, highAt_ = 0, count_ = 0;
  std::vector<Point> kept_;  // the piece's points to draw
};

// A level to stroke on its own (a mark beside the curve), limited to the band around the picture that the
// pen draws in; false when the level is not finite, and nothing should be drawn.
bool LimitedLevel(const ui::PictureBox& picture, double& y);

}  // namespace curves
