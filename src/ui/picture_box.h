#pragma once
// A picture box: a container and a drawing surface. What is drawn is kept as a display list, which the
// renderer paints and tests read.
//
// - Coordinates are in the box's scale: by default twips with 0, 0 at the top left and ScaleWidth x
//   ScaleHeight equal to Width x Height; Scale(x1, y1, x2, y2) sets a user scale (y may run upwards).
//   Children are placed in twips like in any container.
// - Cls empties the list and puts the pen (CurrentX, CurrentY) at 0, 0. Line, PSet and Print append;
//   each operation keeps the colour and DrawWidth in force when it was drawn. A colour of -1 means ForeColor.
// - The drawing persists until the next Cls. A change of scale leaves what is drawn where it is: the
//   display list and the pen are re-expressed in the new scale, so the renderer maps every operation
//   with the present scale (ToTwipsX/ToTwipsY).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

struct DrawOp {
  enum class Kind { Line, Box, FilledBox, PSet, Print };
  Kind kind = Kind::Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // in the box's present scale; a point uses x1, y1
  int color = 0;
  int width = 1;  // DrawWidth in pixels
  std::string text;
  bool operator==(const DrawOp&) const = default;
};

class PictureBox : public Control {
 public:
  PictureBox(ui::Form& form, std::string name, int index = -1);

  void Cls();
  // A line from x1, y1 to x2, y2; the pen ends at x2, y2.
  void Line(double x1, double y1, double x2, double y2, int color = -1);
  // A line from the pen to x, y (the pen moves there).
  void LineTo(double x, double y, int color = -1);
  // A rectangle's outline, or filled with the colour.
  void Box(double x1, double y1, double x2, double y2, int color = -1, bool filled = false);
  void PSet(double x, double y, int color = -1);
  // Text at the pen; the pen moves to the start of the next line.
  void Print(const std::string& text);
  void MoveTo(double x, double y) { currentX_ = x, currentY_ = y; }

  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double v) { currentX_ = v; }
  void SetCurrentY(double v) { currentY_ = v; }
  int DrawWidth() const { return drawWidth_; }
  void SetDrawWidth(int v) { drawWidth_ = v < 1 ? 1 : v; }
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool v) { autoRedraw_ = v; }
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int v);
  const std::string& Picture() const { return picture_; }
  void SetPicture(const std::string& id);

  double ScaleLeft() const;
  double ScaleTop() const;
  double ScaleWidth() const;
  double ScaleHeight() const;
  // A user scale: (x1, y1) is the top left corner, (x2, y2) the bottom right one.
  void Scale(double x1, double y1, double x2, double y2);
  // Back to twips.
  void ScaleTwips();
  bool UserScale() const { return userScale_; }
  // A point in the present scale, converted to twips from the box's top left corner.
  double ToTwipsX(double x) const;
  double ToTwipsY(double y) const;

  const std::vector<DrawOp>& DisplayList() const { return ops_; }
  int ClsCount() const { return clsCount_; }
  // Changes whenever the display list or the scale it is expressed in changes, so that a renderer can keep
  // what it made of the list until then.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Add(DrawOp op);
  // Applies a new scale, keeping the drawing and the pen at their places in twips.
  void ChangeScale(bool user, double x1, double y1, double x2, double y2);
  double FromTwipsX(double t) const;
  double FromTwipsY(double t) const;
  int ColorOr(int color) const { return color == -1 ? ForeColor() : color; }
  std::vector<DrawOp> ops_;
  int clsCount_ = 0;
  std::uint64_t revision_ = 0;
  double currentX_ = 0, currentY_ = 0;
  int drawWidth_ = 1;
  bool autoRedraw_ = false;
  int borderStyle_ = 1;
  std::string picture_;
  bool userScale_ = false;
  double sx1_ = 0, sy1_ = 0, sx2_ = 0, sy2_ = 0;
};

}  // namespace ui
