#pragma once
// Every control of the group editor window, declared once with the names and element numbers the group
// modules use (band control sets 0..12 for the input shown, 13..16 for the output shown; per-channel arrays
// 0..7). The group modules read and write these controls through app.views.GroupEditor; the window
// (FrmEditGroup, src/groups) derives from this class and gives the controls their handlers. Tests of the
// group modules build a plain GroupEditorControls and set app.views.GroupEditor themselves.
//
// Geometry is in twips from the container's top left corner. Holder frames (the pictures the images take
// their pictures from, the hidden value sliders) lie beyond the right edge of the client area.

#include <array>

#include "controls/control_layout.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"

class GroupEditorControls : public ui::Form {
 public:
  static constexpr int kClientWidth = 15180;
  static constexpr int kClientHeight = 8580;

  // The response graph Picture1(0) in its frame Frame10(0). Its size keeps the grid painter's label
  // positions (scaled by the picture's width over 12600) beside the lines they name: the level labels'
  // tops r x 160 .. r x 3400 span the picture's height when r = 2880 / 3240.
  static constexpr int kGraphLeft = 390;
  static constexpr int kGraphTop = 240;
  static constexpr int kGraphWidth = 11200;
  static constexpr int kGraphHeight = 2880;

  // Knob travel: the master gain knob's Top in FrameGainSl(8), a band's gain knob's Top in Frame280(k).
  static constexpr int kMasterKnobTop = 380;
  static constexpr int kMasterKnobBottom = 3560;
  static constexpr int kBandKnobTop = 720;
  static constexpr int kBandKnobBottom = 1920;

  explicit GroupEditorControls(ui::Services services);
  ~GroupEditorControls() override;

  // Brings the EQ switch frame of side 0 (inputs) or 1 (outputs) to the front and shows it alone: the other
  // side's, which would lie behind it, is hidden, so its Bypass box takes neither Tab nor keys.
  void ShowEqSwitches(int side);

  // ---- Picture holders (out of sight) --------------------------------------------------------------
  ui::Frame FramePictures{*this, "FramePictures"};
  ui::Image TabOn{*this, "TabOn"};
  ui::Image TabOff{*this, "TabOff"};
  ui::Image ImgMuteON{*this, "ImgMuteON"};
  ui::Image ImgMuteOFF{*this, "ImgMuteOFF"};
  ui::Image ImgStandbyOn{*this, "ImgStandbyOn"};
  ui::Image ImgStandbyOff{*this, "ImgStandbyOff"};
  ui::ControlArray<ui::Image> Image12{*this, "Image12"};  // 0 knob, 1 knob whose slider has the focus

  // ---- Channel tabs --------------------------------------------------------------------------------
  ui::Frame FrameBtnPage{*this, "FrameBtnPage"};
  ui::ControlArray<ui::Image> ImgNameTab{*this, "ImgNameTab"};        // 0..7
  ui::ControlArray<ui::Label> LblImgNameTab{*this, "LblImgNameTab"};  // 0..7
  ui::ControlArray<ui::Label> LblNameTab{*this, "LblNameTab"};        // 0 inputs, 7 outputs

  // ---- Links ---------------------------------------------------------------------------------------
  ui::Frame FrameInLink{*this, "FrameInLink"};
  ui::Frame FrameOutLink{*this, "FrameOutLink"};
  ui::ControlArray<ui::CheckBox> CheckLinkOut{*this, "CheckLinkOut"};        // 0..7
  ui::ControlArray<ui::Label> LblLinkOut{*this, "LblLinkOut"};               // 0..7
  ui::ControlArray<ui::CheckBox> CheckLinkStereo{*this, "CheckLinkStereo"};  // 0..3: A&B, C&D, 1&2, 3&4
  ui::ControlArray<ui::Label> LblLinkStereo{*this, "LblLinkStereo"};         // 0..3

  // ---- Master gain, master mute, standby -----------------------------------------------------------
  ui::ControlArray<ui::Frame> FrameGain{*this, "FrameGain"};      // 8 "Master Gain"
  ui::ControlArray<ui::Frame> FrameGainSl{*this, "FrameGainSl"};  // 8 the knob strip
  ui::ControlArray<ui::Image> GainSl{*this, "GainSl"};            // 8 the knob
  ui::ControlArray<ui::Image> ImgGainSl{*this, "ImgGainSl"};      // 8 the knob's track
  ui::ControlArray<ui::TextBox> GainText{*this, "GainText"};      // 8
  ui::ControlArray<ui::Label> LabelGainSl{*this, "LabelGainSl"};  // 8 "Level [dB]"
  ui::ControlArray<ui::Slider> Slider1{*this, "Slider1"};         // 8 hidden: 240 - gain code
  // 0 "Polarity", 1 "Master Mute", 2 "Stand-by", 8 "Mute" (of the channel on show).
  ui::ControlArray<ui::Frame> FramePhase{*this, "FramePhase"};
  ui::Image ImageMuteMaster{*this, "ImageMuteMaster"};
  ui::Image ImageStandBy{*this, "ImageStandBy"};
  ui::Image ImgMuteG{*this, "ImgMuteG"};
  ui::CheckBox Check2{*this, "Check2"};  // "Inverted"

  // ---- Delay of the channel on show ----------------------------------------------------------------
  ui::Frame FrameDly{*this, "FrameDly"};
  ui::TextBox TextDly{*this, "TextDly"};
  ui::UpDown UpDownDlyA{*this, "UpDownDlyA"};  // whole milliseconds 0..500
  ui::UpDown UpDownDlyF{*this, "UpDownDlyF"};  // fine steps 0..96
  ui::Label LblDlyAdj{*this, "LblDlyAdj"};     // "Adj"
  ui::Label LblDlyFine{*this, "LblDlyFine"};   // "Fine"
  ui::Frame FrameDlyUnit{*this, "FrameDlyUnit"};
  ui::Label LblDlyUnit{*this, "LblDlyUnit"};  // "Delay Unit"
  ui::ControlArray<ui::OptionButton> OptionDly{*this, "OptionDly"};  // 0 "ms", 1 "meter"

  // ---- EQ: switches per side (0 inputs, 1 outputs) and band control sets 0..16 ---------------------
  ui::ControlArray<ui::Frame> FrameEqBtn{*this, "FrameEqBtn"};      // 0..1 "EQ Filters"
  ui::ControlArray<ui::CheckBox> CheckEqByp{*this, "CheckEqByp"};   // 0..1 "Bypass"
  ui::ControlArray<ui::Label> LblFlatEQ{*this, "LblFlatEQ"};        // 0..1 "EQ Flat"
  ui::ControlArray<ui::Image> BtnFlatEQ{*this, "BtnFlatEQ"};        // 0..1 the button under it
  ui::ControlArray<ui::Frame> FrameEq{*this, "FrameEq"};            // 0 sets 0..12, 1 sets 13..16
  ui::ControlArray<ui::Label> LblEqColumn{*this, "LblEqColumn"};    // 4 x side + row: "Shape" .. "Q Factor"
  ui::ControlArray<ui::Frame> Frame280{*this, "Frame280"};          // one frame per band set
  ui::ControlArray<ui::Label> LblEQType{*this, "LblEQType"};        // type short name, opens the type menu
  ui::ControlArray<ui::Image> ImgEQType{*this, "ImgEQType"};        // the button under it
  ui::ControlArray<ui::Image> ImgEQGain{*this, "ImgEQGain"};        // gain knob, Top 720..1920
  ui::ControlArray<ui::Image> ImgEQTrack{*this, "ImgEQTrack"};      // the knob's track
  ui::ControlArray<ui::TextBox> TxtEqGain{*this, "TxtEqGain"};
  ui::ControlArray<ui::TextBox> TxtEqFreq{*this, "TxtEqFreq"};
  ui::ControlArray<ui::TextBox> TxtEqQ{*this, "TxtEqQ"};
  ui::ControlArray<ui::UpDown> UDEqQ{*this, "UDEqQ"};               // Q code 0..100
  ui::ControlArray<ui::Label> LblEQsByp{*this, "LblEQsByp"};        // "Byp"
  ui::ControlArray<ui::Image> ImgEQSByps{*this, "ImgEQSByps"};      // the button under it
  ui::ControlArray<ui::Frame> FrameEqsl{*this, "FrameEqsl"};        // 0..1 "Equalizer": the sliders' holders
  ui::ControlArray<ui::Slider> Slider2{*this, "Slider2"};           // hidden: 60 - EQ gain code

  // ---- Graph ---------------------------------------------------------------------------------------
  ui::ControlArray<ui::Frame> Frame10{*this, "Frame10"};          // 0
  ui::ControlArray<ui::PictureBox> Picture1{*this, "Picture1"};   // 0
  ui::ControlArray<ui::Label> Label5{*this, "Label5"};            // band markers 0..16 on Picture1(0)
  ui::ControlArray<ui::Label> LblFreqGraph{*this, "LblFreqGraph"};  // 0..4
  ui::ControlArray<ui::Label> LblAmpGraph{*this, "LblAmpGraph"};    // 0..6 left, 10..16 right
  ui::Label LblFreqGain{*this, "LblFreqGain"};                      // read-out of a marker drag

  // ---- Graph options -------------------------------------------------------------------------------
  ui::Frame Frame6{*this, "Frame6"};
  ui::ControlArray<ui::OptionButton> OptionGraph{*this, "OptionGraph"};  // 0 "Mag", 1 "Phase"
  ui::Label LblShowCursor{*this, "LblShowCursor"};                       // "Cursor"
  ui::Image ImgBtnCursor{*this, "ImgBtnCursor"};
  ui::Label LblViewAll{*this, "LblViewAll"};                             // "View All"
  ui::Image ImgViewAll{*this, "ImgViewAll"};

 private:
  void Build();
  void BuildHolders();
  void BuildTopStrip();
  void BuildGraph();
  void BuildLevels();
  void BuildDelay();
  // The band sets of one side (0 inputs: sets 0..12, 1 outputs: sets 13..16) in FrameEq(side).
  void BuildEq(int side, int bands, int pitch);
};
