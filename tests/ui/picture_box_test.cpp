// The picture box's display list, pen and scale, and the sample form's knob.

#include <gtest/gtest.h>

#include "ui/headless.h"
#include "ui/picture_box.h"
#include "ui/sample_form.h"

namespace ui {
namespace {

class PicForm : public Form {
 public:
  explicit PicForm(Services s) : Form("PicForm", s) { Picture1.Place(nullptr, 0, 0, 3000, 1500); }
  PictureBox Picture1{*this, "Picture1"};
};

TEST(PictureBoxTest, DisplayListKeepsWhatWasDrawn) {
  HeadlessServices hs;
  PicForm f{hs.Services()};
  PictureBox& p = f.Picture1;
  p.SetForeColor(0x505050);
  p.Line(0, 0, 100, 50);
  p.SetDrawWidth(2);
  p.LineTo(200, 0, 255);
  p.PSet(5, 5);
  p.Print("x");
  ASSERT_EQ(p.DisplayList().size(), 4u);
  EXPECT_EQ(p.DisplayList()[0], (DrawOp{DrawOp::Kind::Line, 0, 0, 100, 50, 0x505050, 1, ""}));
  EXPECT_EQ(p.DisplayList()[1], (DrawOp{DrawOp::Kind::Line, 100, 50, 200, 0, 255, 2, ""}));
  EXPECT_EQ(p.DisplayList()[3].text, "x");
  EXPECT_EQ(p.DisplayList()[3].x1, 5);
  p.Cls();
  EXPECT_TRUE(p.DisplayList().empty());
  EXPECT_EQ(p.CurrentX(), 0);
  EXPECT_EQ(p.ClsCount(), 1);

  EXPECT_EQ(p.ScaleWidth(), 3000);
  p.Scale(0, 10, 100, -10);  // y runs upwards
  EXPECT_EQ(p.ScaleWidth(), 100);
  EXPECT_EQ(p.ScaleHeight(), -20);
  EXPECT_EQ(p.ToTwipsX(50), 1500);
  EXPECT_EQ(p.ToTwipsY(0), 750);
  EXPECT_EQ(p.ToTwipsY(-10), 1500);
  p.Scale(0, 0, 0, 5);  // empty: ignored
  EXPECT_EQ(p.ScaleWidth(), 100);
}

TEST(PictureBoxTest, ChangingTheScaleLeavesTheDrawingInPlace) {
  HeadlessServices hs;
  PicForm f{hs.Services()};  // 3000 x 1500 twips
  PictureBox& p = f.Picture1;
  p.Line(300, 150, 1500, 750);
  p.Scale(0, 100, 100, 0);  // a user scale after drawing: y runs upwards
  struct Point { double x, y; };
  auto twips = [&](double x, double y) { return Point{p.ToTwipsX(x), p.ToTwipsY(y)}; };
  const DrawOp& op = p.DisplayList()[0];
  EXPECT_DOUBLE_EQ(twips(op.x1, op.y1).x, 300);
  EXPECT_DOUBLE_EQ(twips(op.x1, op.y1).y, 150);
  EXPECT_DOUBLE_EQ(twips(op.x2, op.y2).x, 1500);
  EXPECT_DOUBLE_EQ(twips(op.x2, op.y2).y, 750);
  EXPECT_DOUBLE_EQ(p.CurrentX(), 50);  // the pen stayed at 1500, 750 twips
  EXPECT_DOUBLE_EQ(p.CurrentY(), 50);
  p.LineTo(100, 100);
  p.ScaleTwips();
  ASSERT_EQ(p.DisplayList().size(), 2u);
  EXPECT_DOUBLE_EQ(p.DisplayList()[1].x1, 1500);
  EXPECT_DOUBLE_EQ(p.DisplayList()[1].y2, 0);
  EXPECT_DOUBLE_EQ(p.DisplayList()[1].x2, 3000);
}

TEST(SampleFormTest, KnobDragFocusAndGraph) {
  HeadlessServices hs;
  SampleForm f{hs.Services()};
  f.Show();
  EXPECT_EQ(f.Check1.Left(), 1500);
  EXPECT_EQ(f.Check1.Top(), 300);
  EXPECT_EQ(f.SliderKnob.Value(), 20);
  EXPECT_EQ(f.Picture1.DisplayList().size(), 4u);
  // Press on the knob: the slider takes the focus and the knob shows its focus picture.
  f.UserMouseDownAt(vbLeftButton, 0, 600, 1200);
  EXPECT_EQ(f.ImgKnob.Picture(), "knob_focus");
  f.UserMouseMoveAt(vbLeftButton, 0, 600, 1200 - 125);  // two steps up
  f.UserMouseUpAt(vbLeftButton, 0, 600, 1075);
  EXPECT_EQ(f.SliderKnob.Value(), 22);
  EXPECT_EQ(f.Label1.Caption(), "Gain && Level 1");
  f.UserKeyDown(vbKeyPageUp);  // the slider has the focus
  EXPECT_EQ(f.SliderKnob.Value(), 17);
  EXPECT_EQ(f.Label1.Caption(), "Gain && Level -1.5");
  f.Check1.UserClick();
  EXPECT_EQ(f.ImgKnob.Picture(), "knob");
  EXPECT_EQ(f.checkClicks, 1);
  EXPECT_EQ(f.Check1.Value(), 1);
}

}  // namespace
}  // namespace ui
