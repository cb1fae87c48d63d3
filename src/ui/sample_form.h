#pragma once
// A small form that exercises each drawing path of the renderer: a label, a check box, a knob (an image
// over a value-holder slider placed out of sight, as the editors build theirs) and a picture box with a
// drawing. The renderer's real-window test and the toolkit tests use it.

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"

namespace ui {

class SampleForm : public Form {
 public:
  explicit SampleForm(Services services);

  Label Label1{*this, "Label1"};
  CheckBox Check1{*this, "Check1"};
  Image ImgKnob{*this, "ImgKnob"};
  Slider SliderKnob{*this, "SliderKnob"};
  PictureBox Picture1{*this, "Picture1"};

  void Form_Load() override;

  // Handlers.
  void Check1_Click();
  void ImgKnob_MouseDown(int Button, int Shift, float X, float Y);
  void ImgKnob_MouseMove(int Button, int Shift, float X, float Y);
  void ImgKnob_MouseUp(int Button, int Shift, float X, float Y);
  void SliderKnob_Change();
  void SliderKnob_GotFocus();
  void SliderKnob_LostFocus();

  // The knob follows a vertical drag: 60 twips per step, up raises the value.
  bool dragActive = false;
  float dragStartY = 0;
  int dragStartValue = 0;
  int checkClicks = 0;

 private:
  void DrawGraph();
};

}  // namespace ui
