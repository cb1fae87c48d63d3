#include "curves/curve_pen.h"

#include <algorithm>
#include <cmath>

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

void CurvePen::Lift() {
  EndPiece();
  hasPrevious_ = false;
}

void CurvePen::Finish() { Lift(); }

// Liang and Barsky's cut of a line by a rectangle.
bool CurvePen::Clip(Point a, Point b, Cut& entry, Cut& exit) const {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - left_, right_ - a.x, a.y - top_, bottom_ - a.y};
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
// end lies at 1e30, and on the edge that made the cut exactly; then kept inside the band.
CurvePen::Point CurvePen::At(Point a, Point b, const Cut& cut) const {
  const double t = cut.t;
  Point p = t < 0.5 ? Point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}
                    : Point{b.x - (1 - t) * (b.x - a.x), b.y - (1 - t) * (b.y - a.y)};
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
