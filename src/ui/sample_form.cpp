// The sample form's layout and handlers.

#include "ui/sample_form.h"

#include <cmath>

#include "ui/format.h"

namespace ui {

// Each event handler drops the index argument, since none of these controls is an array element,
// and calls the method of the same name. Nothing is drawn here: the slider gets its value and the
// picture its first drawing in Form_Load.
SampleForm::SampleForm(Services services) : Form("SampleForm", services) {
  SetCaption("Sample");
  SetClientSize(6000, 4000);
  Label1.Place(nullptr, 300, 300, 1100, 255);
  Label1.SetCaption("Gain && Level");
  Label1.SetBackStyle(0);
  Check1.Place(nullptr, 1500, 300, 1500, 255);
  Check1.SetCaption("Bypass");
  ImgKnob.Place(nullptr, 300, 900, 600, 600);
  ImgKnob.SetPicture("knob");
  ImgKnob.SetStretch(true);
  ImgKnob.SetMousePointer(vbCustom);
  ImgKnob.SetMouseIcon("knob_pointer");
  // The value holder lies beyond the right edge: clipped, yet focusable.
  SliderKnob.Place(nullptr, 6200, 900, 300, 1500);
  SliderKnob.SetOrientation(sldVertical);
  // The range 0 to 40 is assumed elsewhere: DrawGraph divides by 40 and SliderKnob_Change maps it
  // to -10 to 10. Change all three together.
  SliderKnob.SetMax(40);
  SliderKnob.SetLargeChange(5);
  Picture1.Place(nullptr, 1500, 900, 4000, 2500);
  Picture1.SetBackColor(0);
  Picture1.SetForeColor(0x505050);

  Check1.Click = [this](int) { Check1_Click(); };
  ImgKnob.MouseDown = [this](int, int b, int s, float x, float y) { ImgKnob_MouseDown(b, s, x, y); };
  ImgKnob.MouseMove = [this](int, int b, int s, float x, float y) { ImgKnob_MouseMove(b, s, x, y); };
  ImgKnob.MouseUp = [this](int, int b, int s, float x, float y) { ImgKnob_MouseUp(b, s, x, y); };
  SliderKnob.Change = [this](int) { SliderKnob_Change(); };
  SliderKnob.GotFocus = [this](int) { SliderKnob_GotFocus(); };
  SliderKnob.LostFocus = [this](int) { SliderKnob_LostFocus(); };
}

// SetValue from code raises no Change, so the graph is drawn explicitly. The caption therefore
// carries no number until the value first changes.
void SampleForm::Form_Load() {
  SliderKnob.SetValue(20);
  DrawGraph();
}

void SampleForm::DrawGraph() {
  // The display list persists until Cls, so without it every redraw would pile new lines on the
  // old ones.
  Picture1.Cls();
  Picture1.SetDrawWidth(1);
  for (int i = 1; i < 4; ++i) {
    const double y = Picture1.ScaleHeight() * i / 4;
    // No colour is passed, so the grid takes ForeColor. At the default scale, with a height of
    // 2500, the lines lie at 625, 1250 and 1875.
    Picture1.Line(0, y, Picture1.ScaleWidth(), y);
  }
  // A level line for the knob's value, in green.
  const double y = Picture1.ScaleHeight() * (1.0 - SliderKnob.Value() / 40.0);
  // y grows downwards, hence the 1.0 minus: value 40 gives the top edge, 0 the bottom and 20 the
  // middle. Drawn last, it follows the grid line it shares at 20.
  Picture1.Line(0, y, Picture1.ScaleWidth(), y, 0x00FF00);
}

void SampleForm::Check1_Click() { ++checkClicks; }

void SampleForm::ImgKnob_MouseDown(int Button, int /*Shift*/, float /*X*/, float Y) {
  if (Button != vbLeftButton) return;
  SliderKnob.SetFocus();
  dragActive = true;
  dragStartY = Y;
  // The value at the press is kept with the pointer's Y, so that each move is measured from the
  // start of the drag.
  dragStartValue = SliderKnob.Value();
}

void SampleForm::ImgKnob_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float Y) {
  if (!dragActive) return;
  const int steps = static_cast<int>(Int((dragStartY - Y) / 60.0));
  const int before = SliderKnob.Value();
  // Steps are added to the starting value, not the present one, or repeated moves would add up.
  // From value 20, a press at Y 300 moved to 180 gives 120 / 60 = 2 steps, so 22.
  SliderKnob.SetValue(dragStartValue + steps);
  // A code write raises no Change, so the handler runs itself.
  if (SliderKnob.Value() != before) SliderKnob_Change();
}

void SampleForm::ImgKnob_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) { dragActive = false; }

void SampleForm::SliderKnob_Change() {
  // Half a unit per step, offset by 10: value 0 reads -10, 25 reads 2.5 and 40 reads 10. Without a
  // locale service the separator is a point.
  Label1.SetCaption("Gain && Level " + FormatNumber(SliderKnob.Value() / 2.0 - 10.0,
                                                     Svc().locale ? Svc().locale->DecimalSeparator() : '.'));
  DrawGraph();
}

// The slider that holds the focus is out of sight, so the knob's picture shows the focus in its
// place.
void SampleForm::SliderKnob_GotFocus() { ImgKnob.SetPicture("knob_focus"); }
void SampleForm::SliderKnob_LostFocus() { ImgKnob.SetPicture("knob"); }

}  // namespace ui
