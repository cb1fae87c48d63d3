#include "curves/curve_pen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/form.h"
#include "ui/picture_box.h"

namespace curves {

namespace {

// The band around the picture, in its scale: one width and one height beyond each edge.
struct Band {
  double left, right, top, bottom;
};

Band BandOf(const ui::PictureBox& picture) {
  const double x0 = picture.ScaleLeft(), x1 = x0 + picture.ScaleWidth();
  const double y0 = picture.ScaleTop(), y1 = y0 + picture.ScaleHeight();
  const double w = std::abs(x1 - x0), h = std::abs(y1 - y0);
  return {std::min(x0, x1) - w, std::max(x0, x1) + w, std::min(y0, y1) - h, std::max(y0, y1) + h};
}

int ScreenDpi(ui::PictureBox& picture) {
  ui::ScreenService* screen = picture.Parent().Svc().screen;
  const int dpi = screen != nullptr ? screen->Screen().dpi : 96;
  return dpi > 0 ? dpi : 96;
}

}  // namespace

CurvePen::CurvePen(ui::PictureBox& picture) : picture_(picture) {
  const double pixelTwips = 1440.0 / ScreenDpi(picture);
  const double origin = picture.ToTwipsX(0);  // the scale is linear
  columnScale_ = (picture.ToTwipsX(1) - origin) / pixelTwips;
  columnOffset_ = origin / pixelTwips;
  const Band band = BandOf(picture);
  left_ = band.left, right_ = band.right, top_ = band.top, bottom_ = band.bottom;
  kept_.reserve(2048);
}

CurvePen::~CurvePen() { Finish(); }

void CurvePen::NextPoint(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Lift();
    return;
  }
  const Point p{x, y};
  if (!hasPrevious_) {
    hasPrevious_ = true;
    previous_ = p;
    if (Inside(p)) {
      pieceOpen_ = true;
      Add(p);
    }
    return;
  }
  const Point a = previous_;
  previous_ = p;
  if (Inside(a) && Inside(p)) {  // the common case: no cut
    if (!pieceOpen_) {
      pieceOpen_ = true;
      Add(a);
    }
    Add(p);
    return;
  }
  Cut entry, exit;
  if (!Clip(a, p, entry, exit)) {
    EndPiece();
    return;
  }
  // An end beyond the band is replaced by the cut (even where rounding left the cut at the end itself).
  const bool entering = !Inside(a), leaving = !Inside(p);
  if (entering) EndPiece();  // the line comes in from beyond the band: a new piece
  if (!pieceOpen_) {
    pieceOpen_ = true;
    Add(entering ? At(a, p, entry) : a);
  }
  Add(leaving ? At(a, p, exit) : p);
  if (leaving) EndPiece();
}

void CurvePen::Trace(const double* xs, const double* ys, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // The two common cases: a point in the open column, and a point off the band beyond the same edge as
    // the one before, whose line is refused (the piece stays ended: the point before was off the band).
    if (pieceOpen_) {
      const std::size_t next = InColumn(xs, ys, i, n);
      if (next != i) {
        i = next;
        continue;
      }
    } else if (hasPrevious_) {
      const std::size_t next = OffTheBand(xs, ys, i, n);
      if (next != i) {
        i = next;
        continue;
      }
    }
    NextPoint(xs[i], ys[i]);
    ++i;
  }
}

// What To's common case does point by point, with the column's state in local values.
std::size_t CurvePen::InColumn(const double* xs, const double* ys, std::size_t i, std::size_t n) {
  const double left = left_, right = right_, top = top_, bottom = bottom_;
  // floor(v) is the column exactly when column <= v < column + 1 (a whole number, so column + 1 is exact),
  // which is what a point of another column or not-a-number fails.
  const double scale = columnScale_, offset = columnOffset_, column = column_, columnEnd = column_ + 1;
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  double lowY = low_.y, highY = high_.y;
  std::size_t lowIndex = kNone, highIndex = kNone;
  int count = count_, lowAt = lowAt_, highAt = highAt_;
  std::size_t k = i;
  for (; k < n; ++k) {
    const double x = xs[k], y = ys[k];
    const double v = x * scale + offset;
    if (!(x >= left && x <= right && y >= top && y <= bottom && v >= column && v < columnEnd)) break;
    ++count;
    if (y < lowY) lowY = y, lowIndex = k, lowAt = count;
    if (y > highY) highY = y, highIndex = k, highAt = count;
  }
  if (k == i) return i;
  count_ = count;
  if (lowIndex != kNone) low_ = {xs[lowIndex], lowY}, lowAt_ = lowAt;
  if (highIndex != kNone) high_ = {xs[highIndex], highY}, highAt_ = highAt;
  previous_ = last_ = {xs[k - 1], ys[k - 1]};
  return k;
}

// What NextPoint does point by point for lines off the band that RefusedBeyondOneEdge refuses.
std::size_t CurvePen::OffTheBand(const double* xs, const double* ys, std::size_t i, std::size_t n) {
  Point a = previous_;
  std::size_t k = i;
  for (; k < n; ++k) {
    const Point p{xs[k], ys[k]};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !RefusedBeyondOneEdge(a, p)) break;
    a = p;
  }
  previous_ = a;
  return k;
}

void CurvePen::Lift() {
  EndPiece();
  hasPrevious_ = false;
}

void CurvePen::Finish() { Lift(); }

// A line with both ends beyond one edge, as where a curve runs off the picture, is mostly refused by that
// edge's test in Clip alone, made before any cut (Clip's other tests could only refuse it as well).
bool CurvePen::RefusedBeyondOneEdge(Point a, Point b) const {
  double p = 0, q = 0;  // as Clip has them for that edge
  if (a.y > bottom_ && b.y > bottom_) {
    p = b.y - a.y, q = bottom_ - a.y;
  } else if (a.y < top_ && b.y < top_) {
    p = -(b.y - a.y), q = a.y - top_;
  } else if (a.x < left_ && b.x < left_) {
    p = -(b.x - a.x), q = a.x - left_;
  } else if (a.x > right_ && b.x > right_) {
    p = b.x - a.x, q = right_ - a.x;
  } else {
    return false;
  }
  // Parallel to the edge (p = 0, and q < 0) makes t infinite. Worked out without a branch on the line's
  // direction, which changes at every point of a curve that runs to and fro off the band.
  const double t = q / p;
  const bool infinite = !(std::abs(t) <= std::numeric_limits<double>::max());
  return infinite | ((p < 0) & (t > 1)) | ((p > 0) & (t < 0));
}

// Liang and Barsky's cut of a line by a rectangle. It is worked out in halves of the coordinates: the
// difference of two finite values far apart (1e308 and -1e308) is infinite, while that of their halves is
// not, and halving is exact, so every cut lies where the whole values would put it.
bool CurvePen::Clip(Point a, Point b, Cut& entry, Cut& exit) const {
  if (RefusedBeyondOneEdge(a, b)) return false;
  const double dx = b.x * 0.5 - a.x * 0.5, dy = b.y * 0.5 - a.y * 0.5;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x * 0.5 - left_ * 0.5, right_ * 0.5 - a.x * 0.5, a.y * 0.5 - top_ * 0.5,
                       bottom_ * 0.5 - a.y * 0.5};
  entry = {0, -1};
  exit = {1, -1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;  // parallel to this edge and beyond it
      continue;
    }
    const double t = q[k] / p[k];
    if (!std::isfinite(t)) return false;
    if (p[k] < 0) {
      if (t > exit.t) return false;
      if (t > entry.t) entry = {t, k};
    } else {
      if (t < entry.t) return false;
      if (t < exit.t) exit = {t, k};
    }
  }
  return entry.t <= exit.t;
}

// The point of the line a..b at a cut: worked out from the nearer end, which keeps it exact when the other
// end lies at 1e30, in halves of the coordinates (as Clip, so that ends far apart give no infinite
// difference, and no 0 x infinity), and on the edge that made the cut exactly; then kept inside the band.
CurvePen::Point CurvePen::At(Point a, Point b, const Cut& cut) const {
  const double t = cut.t;
  auto along = [t](double from, double to) {
    const double half = to * 0.5 - from * 0.5;  // finite for finite ends
    return t < 0.5 ? 2 * (from * 0.5 + t * half) : 2 * (to * 0.5 - (1 - t) * half);
  };
  Point p{along(a.x, b.x), along(a.y, b.y)};
  switch (cut.edge) {
    case 0: p.x = left_; break;
    case 1: p.x = right_; break;
    case 2: p.y = top_; break;
    case 3: p.y = bottom_; break;
    default: break;
  }
  return {std::clamp(p.x, left_, right_), std::clamp(p.y, top_, bottom_)};
}

void CurvePen::Add(Point p) {
  const double column = std::floor(p.x * columnScale_ + columnOffset_);
  if (!columnOpen_ || column != column_) {
    FlushColumn();
    columnOpen_ = true;
    column_ = column;
    first_ = low_ = high_ = last_ = p;
    lowAt_ = highAt_ = count_ = 0;
    return;
  }
  AddToColumn(p);
}

// The column's points in the order the curve visited them: its first, its lowest and highest, its last.
void CurvePen::FlushColumn() {
  if (!columnOpen_) return;
  columnOpen_ = false;
  Keep(first_);
  if (count_ == 0) return;
  const bool lowFirst = lowAt_ <= highAt_;
  const Point& a = lowFirst ? low_ : high_;
  const Point& b = lowFirst ? high_ : low_;
  const int aAt = lowFirst ? lowAt_ : highAt_, bAt = lowFirst ? highAt_ : lowAt_;
  if (aAt > 0 && aAt < count_) Keep(a);
  if (bAt > 0 && bAt < count_ && bAt != aAt) Keep(b);
  Keep(last_);
}

// Adds a point to the piece; a point that continues a level run only moves the run's end.
void CurvePen::Keep(Point p) {
  const std::size_t n = kept_.size();
  if (n >= 1 && kept_[n - 1].x == p.x && kept_[n - 1].y == p.y) return;
  if (n >= 2 && kept_[n - 1].y == p.y && kept_[n - 2].y == p.y &&
      (kept_[n - 2].x <= kept_[n - 1].x) == (kept_[n - 1].x <= p.x)) {
    kept_[n - 1] = p;
    return;
  }
  kept_.push_back(p);
}

void CurvePen::EndPiece() {
  FlushColumn();
  for (std::size_t k = 1; k < kept_.size(); ++k)
    picture_.Line(kept_[k - 1].x, kept_[k - 1].y, kept_[k].x, kept_[k].y);
  kept_.clear();
  pieceOpen_ = false;
}

bool LimitedLevel(const ui::PictureBox& picture, double& y) {
  if (!std::isfinite(y)) return false;
  const Band band = BandOf(picture);
  y = std::clamp(y, band.top, band.bottom);
  return true;
}

}  // namespace curves
