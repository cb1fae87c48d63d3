// The picture box's display list and scale.

#include "ui/picture_box.h"

namespace ui {

// Records drawing calls as a list of operations in the box's current scale units and keeps a pen
// position that later calls continue from. Every change to the list or scale raises a revision
// number and notifies. Changing the scale rewrites the stored operations and the pen, going
// through twips, so that what was drawn keeps its place in the box.
PictureBox::PictureBox(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::PictureBox, std::move(name), index) {}

void PictureBox::Add(DrawOp op) {
  // The line width is fixed at drawing time, so changing it later leaves earlier operations as
  // they were.
  op.width = drawWidth_;
  ops_.push_back(std::move(op));
  ++revision_;
  Notify(Prop::Drawing);
}

void PictureBox::Cls() {
  ops_.clear();
  ++clsCount_;
  ++revision_;
  // The pen returns to the scale's own origin, which is not 0, 0 when a user scale starts
  // elsewhere.
  currentX_ = ScaleLeft();
  currentY_ = ScaleTop();
  Notify(Prop::Drawing);
}

void PictureBox::Line(double x1, double y1, double x2, double y2, int color) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  op.color = ColorOr(color);
  Add(op);
  // The pen moves to the end point, which is where LineTo starts.
  currentX_ = x2;
  currentY_ = y2;
}

void PictureBox::LineTo(double x, double y, int color) { Line(currentX_, currentY_, x, y, color); }

void PictureBox::Box(double x1, double y1, double x2, double y2, int color, bool filled) {
  DrawOp op;
  op.kind = filled ? DrawOp::Kind::FilledBox : DrawOp::Kind::Box;
  op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
  op.color = ColorOr(color);
  Add(op);
  currentX_ = x2;
  currentY_ = y2;
}

void PictureBox::PSet(double x, double y, int color) {
  DrawOp op;
  op.kind = DrawOp::Kind::PSet;
  op.x1 = op.x2 = x;
  op.y1 = op.y2 = y;
  op.color = ColorOr(color);
  Add(op);
  currentX_ = x;
  currentY_ = y;
}

void PictureBox::Print(const std::string& text) {
  DrawOp op;
  op.kind = DrawOp::Kind::Print;
  op.x1 = op.x2 = currentX_;
  op.y1 = op.y2 = currentY_;
  op.color = ForeColor();
  op.text = text;
  Add(op);
  // The next line starts at the left edge, one text line (about 195 twips at the default font) lower.
  const double lineTwips = Font().size * 20.0 * 1.2;
  currentX_ = ScaleLeft();
  // Under a user scale the step is converted to its units: 240 twips in a box 2400 high scaled 0
  // to 100 is 10 units. A scale that runs upward gives a negative step, which still moves down the
  // box. A height of 0 is replaced by 1 to avoid dividing by zero.
  currentY_ += userScale_ ? lineTwips * (sy2_ - sy1_) / (Height() ? Height() : 1) : lineTwips;
}

void PictureBox::SetBorderStyle(int v) {
  if (borderStyle_ == v) return;
  borderStyle_ = v;
  Notify(Prop::Style);
}

void PictureBox::SetPicture(const std::string& id) {
  if (picture_ == id) return;
  picture_ = id;
  Notify(Prop::Picture);
}

double PictureBox::ScaleLeft() const { return userScale_ ? sx1_ : 0; }
double PictureBox::ScaleTop() const { return userScale_ ? sy1_ : 0; }
double PictureBox::ScaleWidth() const { return userScale_ ? sx2_ - sx1_ : Width(); }
double PictureBox::ScaleHeight() const { return userScale_ ? sy2_ - sy1_ : Height(); }

void PictureBox::ChangeScale(bool user, double x1, double y1, double x2, double y2) {
  // Where each point lies in twips under the old scale.
  const bool keep = Width() != 0 && Height() != 0;
  struct Twips { double x1, y1, x2, y2; };
  std::vector<Twips> placed;
  placed.reserve(ops_.size());
  // Must run before the scale fields change, since the conversions read them. In a box 1000 twips
  // wide, a point at 500 twips becomes 5 under a new scale of 0 to 10.
  for (const DrawOp& op : ops_) placed.push_back({ToTwipsX(op.x1), ToTwipsY(op.y1), ToTwipsX(op.x2), ToTwipsY(op.y2)});
  const double penX = ToTwipsX(currentX_), penY = ToTwipsY(currentY_);
  userScale_ = user;
  sx1_ = x1, sy1_ = y1, sx2_ = x2, sy2_ = y2;
  if (keep) {
    for (std::size_t i = 0; i < ops_.size(); ++i) {
      ops_[i].x1 = FromTwipsX(placed[i].x1);
      ops_[i].y1 = FromTwipsY(placed[i].y1);
      ops_[i].x2 = FromTwipsX(placed[i].x2);
      ops_[i].y2 = FromTwipsY(placed[i].y2);
    }
    currentX_ = FromTwipsX(penX);
    currentY_ = FromTwipsY(penY);
  }
  ++revision_;
  Notify(Prop::Scale);
}

void PictureBox::Scale(double x1, double y1, double x2, double y2) {
  if (x1 == x2 || y1 == y2) return;  // an empty scale would divide by zero
  // Setting the same scale again causes no revision and no notification.
  if (userScale_ && sx1_ == x1 && sy1_ == y1 && sx2_ == x2 && sy2_ == y2) return;
  ChangeScale(true, x1, y1, x2, y2);
}

void PictureBox::ScaleTwips() {
  if (!userScale_) return;
  // The zeros are placeholders: without a user scale the conversions return their argument and
  // ignore these fields.
  ChangeScale(false, 0, 0, 0, 0);
}

double PictureBox::FromTwipsX(double t) const {
  // A width of 0 cannot be divided by, so the value passes through unconverted.
  return userScale_ && Width() != 0 ? sx1_ + t * (sx2_ - sx1_) / Width() : t;
}

double PictureBox::FromTwipsY(double t) const {
  return userScale_ && Height() != 0 ? sy1_ + t * (sy2_ - sy1_) / Height() : t;
}

double PictureBox::ToTwipsX(double x) const {
  // The divisor is not zero because Scale refuses a range whose ends are equal. A reversed range
  // works too, as both signs flip.
  return userScale_ ? (x - sx1_) * Width() / (sx2_ - sx1_) : x;
}

double PictureBox::ToTwipsY(double y) const {
  return userScale_ ? (y - sy1_) * Height() / (sy2_ - sy1_) : y;
}

}  // namespace ui
