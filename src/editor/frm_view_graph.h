#pragma once
// The "View All Graph" window: the response curves of every channel of the editor's device
// (app.shell.CurrentDevice) in one picture, as magnitude or as phase. A check box per channel chooses the
// curves drawn; for each output a group of options adds the total of one input to the output's curve, so
// that a whole path from an input to an output can be seen. The window computes nothing: it draws the
// channel totals, crossover curves and FIR curves the editor keeps, on a grid of its own (which leaves the
// shared graph scale describing this window's picture until the editor draws its grid again).
//
// The editor opens it modally; every opening starts afresh: magnitude view, every channel of the model
// checked, "No Input" chosen for every output.

#include <cstdint>
#include <string>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"

struct App;

class FrmViewGraph : public ui::Form {
 public:
  explicit FrmViewGraph(App& app);

  void Form_Load() override;

  void OptionGraph_Click(int Index);
  void CheckView_Click(int Index);
  void Option1_Click(int Index);
  // The cursor readout, magnitude view only (X, Y in twips of the picture; the button is not examined).
  void Picture1_MouseDown(float X, float Y);
  void Picture1_MouseMove(float X, float Y);
  void Picture1_MouseUp();

  // Clears the picture and draws the grid and the checked channels' curves.
  void RedrawGraph();
  // Channel ch's curve over grid points 0..last, at the picture's resolution (curves/curve_pen.h).
  void DrawChannelCurve(int ch, int last);
  // The readout of a picture position: "<dB>dB; <f>Hz"; X and Y are clamped to the picture in place.
  std::string FreqGainText(float& X, float& Y);
  // The grid of the window's view, its labels and the shared graph scale.
  void DrawGraphGrid();

  std::int16_t ViewIndex = 0;  // 0 magnitude, 1 phase
  bool CursorActive = false;

  ui::Frame Frame6{*this, "Frame6"};
  ui::ControlArray<ui::OptionButton> OptionGraph{*this, "OptionGraph"};
  ui::Frame Frame10{*this, "Frame10"};
  ui::ControlArray<ui::PictureBox> Picture1{*this, "Picture1"};
  ui::Label LblFreqGain{*this, "LblFreqGain"};
  ui::ControlArray<ui::Label> LblFreqGraph{*this, "LblFreqGraph"};
  ui::ControlArray<ui::Label> LblAmpGraph{*this, "LblAmpGraph"};
  ui::ControlArray<ui::CheckBox> CheckView{*this, "CheckView"};
  ui::ControlArray<ui::Frame> Frame1{*this, "Frame1"};
  ui::ControlArray<ui::OptionButton> Option1{*this, "Option1"};

 private:
  // The input (0..3) whose total output k adds, or -1 for "No Input".
  int AddedInput(int k) const;
  // A redraw started by the user, under the arrow with hourglass.
  void UserRedraw();
  App& app_;
};
