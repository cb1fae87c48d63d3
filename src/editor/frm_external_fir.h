#pragma once
// The "Import FIR" window: reads an external coefficient file, shows its magnitude, phase and group delay
// and stores it on the output the editor has open (CurrentDevice, CurrentChannel - 4) as an external FIR,
// and on the outputs linked to it, in one operation. It opens on the response of the taps the output holds
// now.
//
// Results for the editor, in app.fir: ExternalFirStored (True only after a store), ExternalFirTapsIndex and
// ExternalFirName. The imported taps and magnitude live in app.fir.Import, which the store writes.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"
#include "ui/timer.h"

struct App;

class FormExternalFir : public ui::Form {
 public:
  explicit FormExternalFir(App& app);

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;

  // Load: reads a file, names it and shows its response.
  void ImageBtn_Click();
  // Store: writes the import into the output and its linked outputs, then closes.
  void ImageBtnStore_Click();
  // Taps, edited settings and response of the accepted file for channel ch (4..7).
  bool PrepareExternalFIRCoe(int ch);
  // The phase and group delay work arrays from PhaseDeg.
  void CalcGroupDelay();

  // --- The graph ---
  void DrawGrid();
  // The curve of the view, at the picture's resolution (curves/curve_pen.h).
  void DrawCurve();
  void RedrawGraph();
  // The threshold from the slider (40 - value dB below 0, -80..-40) into PhaseThreshold and the box.
  void UpdateThrPhase();
  // The readout of a graph position (clamped to the graph, written back).
  std::string FreqGainText(float& X, float& Y);

  void OptionGraph_Click(int Index);
  void SliderThrPhase_Change();
  void TextThrPhase_MouseDown(float Y);
  void TextThrPhase_MouseMove(float Y);
  void TextThrPhase_MouseUp();
  void TextThrPhase_KeyPress(int& KeyAscii);
  void Picture1_MouseDown(float X, float Y);
  void Picture1_MouseMove(float X, float Y);
  void Picture1_MouseUp();
  void Timer1_Timer();

  // Window state.
  std::int16_t FilterIndex = 0;
  int ViewIndex = 0;  // 0 magnitude, 1 phase, 2 group delay
  bool ImportPending = false;
  bool StoreBlinkOn = false;
  bool CursorActive = false;
  double PhaseThreshold = -80;
  double GroupDelayScale = 0;
  std::vector<double> PhaseRad;
  std::vector<double> PhaseDeg;
  std::vector<double> GroupDelayMs;
  std::vector<double> ImportCoefs;

  ui::Image ImageBtn{*this, "ImageBtn"};
  ui::Label LblBtn{*this, "LblBtn"};
  ui::Image ImageBtnStore{*this, "ImageBtnStore"};
  ui::Label LabelBtnStore{*this, "LabelBtnStore"};
  ui::Image ImgStoreOFF{*this, "ImgStoreOFF"};
  ui::Image ImgStoreON{*this, "ImgStoreON"};
  ui::Label LabelNameFir{*this, "LabelNameFir"};
  ui::Label LabelTaps{*this, "LabelTaps"};
  ui::Frame FrameModeView{*this, "FrameModeView"};
  ui::ControlArray<ui::OptionButton> OptionGraph{*this, "OptionGraph"};
  ui::ControlArray<ui::Label> LabelUnit{*this, "LabelUnit"};
  ui::Frame FrameThrPhase{*this, "FrameThrPhase"};
  ui::TextBox TextThrPhase{*this, "TextThrPhase"};
  ui::Label Label1{*this, "Label1"};
  ui::Slider SliderThrPhase{*this, "SliderThrPhase"};
  ui::Frame Frame10{*this, "Frame10"};
  ui::PictureBox Picture1{*this, "Picture1"};
  ui::Label LblFreqGain{*this, "LblFreqGain"};
  ui::ControlArray<ui::Label> LblFreqGraph{*this, "LblFreqGraph"};
  ui::ControlArray<ui::Label> LblAmpGraph{*this, "LblAmpGraph"};
  ui::Timer Timer1{*this, "Timer1"};
  ui::Image Image2{*this, "Image2"};

 private:
  // The three curves of a response, the magnitude also into app.fir.Import.
  void TakeResponse(const std::vector<double>& coefficients);
  void ShowView(int Index);
  App& app_;
};

// Shows the import window modally for the editor's current output.
void ShowExternalFirWindow(App& app);
