#pragma once
// Every control of the device editor window, declared once with the names the engine and the window's
// handlers use, and placed in their frames. The engine reads and writes these controls through
// app.views.Editor; the window (FrmDeviceEditor, src/editor) derives from this class and gives the
// controls their handlers. Engine tests build a plain EditorControls and set app.views.Editor themselves.
//
// Control arrays carry the element numbers the rest of the system uses: per-channel arrays 0..3 inputs
// A..D and 4..7 outputs 1..4, EQ band sets 0..12 (input shown) and 13..16 (output shown), routing cells
// 4 x output + input. Sparse arrays hold only the elements listed with them.
//
// Geometry is in twips from the container's top left corner. The window's client area is 15180 x 9270
// (17280 wide in test mode); holder frames lie beyond its right edge and are never seen.

#include <array>

#include "controls/control_layout.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"
#include "ui/timer.h"

class EditorControls : public ui::Form {
 public:
  static constexpr int kClientWidth = 15180;      // 1012 pixels at 96 DPI
  static constexpr int kTestClientWidth = 17280;  // 1152 pixels: the test panel to the right
  static constexpr int kClientHeight = 9270;      // 618 pixels

  explicit EditorControls(ui::Services services);
  ~EditorControls() override;

  // Brings page p (0 channel, 1 levels, 2 routing) to the front and shows it alone: the pages behind are
  // hidden, so nothing on them takes the focus, keys or the wheel.
  void ShowPage(int p);

  // ---- Window level ------------------------------------------------------------------------------
  ui::TextBox TextFocus{*this, "TextFocus"};           // focus box, out of sight
  ui::ControlArray<ui::Timer> Timer1{*this, "Timer1"};  // meter and status poll: element 35 only
  ui::Timer TimerFIR{*this, "TimerFIR"};               // FIR update-button blink
  ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};

  // Hidden picture holders, in holder frames beyond the right edge.
  ui::Frame Frame3{*this, "Frame3"};    // holds toolbar position 5
  ui::Frame Frame9{*this, "Frame9"};    // holds toolbar position 9, ComboHpLpType and picture holders
  ui::Frame Frame12{*this, "Frame12"};  // holds toolbar positions 7, 10
  ui::Image TabOn{*this, "TabOn"};
  ui::Image TabOff{*this, "TabOff"};
  ui::ControlArray<ui::Image> Image12{*this, "Image12"};  // 0 knob, 1 focused knob
  ui::Image ImgMuteON{*this, "ImgMuteON"};
  ui::Image ImgMuteOFF{*this, "ImgMuteOFF"};
  ui::Image ImgRoutOn{*this, "ImgRoutOn"};
  ui::Image ImgRoutOff{*this, "ImgRoutOff"};
  ui::Image ImgStandbyOn{*this, "ImgStandbyOn"};
  ui::Image ImgStandbyOff{*this, "ImgStandbyOff"};
  ui::Image ImgFirLPON{*this, "ImgFirLPON"};
  ui::Image ImgFirLPOFF{*this, "ImgFirLPOFF"};
  ui::Image ImgFirHPON{*this, "ImgFirHPON"};
  ui::Image ImgFirHPOFF{*this, "ImgFirHPOFF"};
  ui::Image ImgFirBPON{*this, "ImgFirBPON"};
  ui::Image ImgFirBPOFF{*this, "ImgFirBPOFF"};
  ui::Image ImgFirBypON{*this, "ImgFirBypON"};
  ui::Image ImgFirBypOFF{*this, "ImgFirBypOFF"};
  ui::Image ImgFirExtON{*this, "ImgFirExtON"};
  ui::Image ImgFirExtOFF{*this, "ImgFirExtOFF"};
  ui::Image ImgStoreON{*this, "ImgStoreON"};
  ui::Image ImgStoreOFF{*this, "ImgStoreOFF"};

  // ---- Top strip: toolbar, tabs, link boxes, standby, connection -----------------------------------
  ui::Frame FrameBtnIcon{*this, "FrameBtnIcon"};        // toolbar positions 0..3, 11, 8
  ui::ControlArray<ui::Image> ImageBtn{*this, "ImageBtn"};  // 0..11
  ui::ControlArray<ui::Label> LblBtn{*this, "LblBtn"};      // 0..11
  ui::Frame FrameBtnPage{*this, "FrameBtnPage"};        // the tab strip
  ui::ControlArray<ui::Image> ImgNameTab{*this, "ImgNameTab"};        // 0..13
  ui::ControlArray<ui::Label> LblImgNameTab{*this, "LblImgNameTab"};  // 0..13
  ui::ControlArray<ui::Label> LblNameTab{*this, "LblNameTab"};        // 0, 7, 12, 13
  ui::Frame FrameInLink{*this, "FrameInLink"};
  ui::Frame FrameOutLink{*this, "FrameOutLink"};
  ui::Label LabelInLink{*this, "LabelInLink"};
  ui::Label LabelOutLink{*this, "LabelOutLink"};
  ui::ControlArray<ui::CheckBox> CheckLinkOut{*this, "CheckLinkOut"};        // 0..7
  ui::ControlArray<ui::Label> LblLinkOut{*this, "LblLinkOut"};               // 0..7
  ui::ControlArray<ui::CheckBox> CheckLinkStereo{*this, "CheckLinkStereo"};  // 0..3
  ui::ControlArray<ui::Label> LblLinkStereo{*this, "LblLinkStereo"};         // 0..3
  ui::Image ImageStandby{*this, "ImageStandby"};
  ui::Frame FrameStandByON{*this, "FrameStandByON"};  // covers the pages in standby
  ui::Image ImageTorvelIFir{*this, "ImageTorvelIFir"};
  ui::ControlArray<ui::Frame> FrameConnected{*this, "FrameConnected"};  // 0 "On-line", 1 "Off-line"
  ui::ControlArray<ui::Image> Image4{*this, "Image4"};                  // their icons
  ui::ControlArray<ui::Label> Label6{*this, "Label6"};                  // their labels

  // ---- Pages ---------------------------------------------------------------------------------------
  ui::ControlArray<ui::Frame> FramePage{*this, "FramePage"};  // 0 channel, 1 level, 2 routing

  // ---- Channel page: graph, band markers, meter, gain, delay, polarity, mute ----------------------
  // The response graph Picture1(0) in its frame Frame6(0), in twips. It is narrower than the graph of a
  // window given to the graph alone, with the same proportions, so that the grid painter's label
  // positions (scaled by the picture's width) line up with the level lines; GraphLevelLabelTops is the
  // painter's column of level-label tops for this picture: (top + k x height / 6 - half a label) / scale.
  static constexpr int kGraphLeft = 390;
  static constexpr int kGraphTop = 120;
  static constexpr int kGraphWidth = 7290;
  static constexpr int kGraphHeight = 2640;
  static constexpr std::array<double, 7> GraphLevelLabelTops = {
      (kGraphTop + 0 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth, (kGraphTop + 1 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth,
      (kGraphTop + 2 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth, (kGraphTop + 3 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth,
      (kGraphTop + 4 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth, (kGraphTop + 5 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth,
      (kGraphTop + 6 * kGraphHeight / 6.0 - 97.5) * 12600 / kGraphWidth};
  ui::ControlArray<ui::Frame> Frame6{*this, "Frame6"};  // 0: the graph and its buttons
  ui::ControlArray<ui::PictureBox> Picture1{*this, "Picture1"};  // 0 response graph, 1 FIR graph
  ui::ControlArray<ui::Label> Label5{*this, "Label5"};           // band markers 0..16 on Picture1(0)
  // Axis labels of Picture1(0), written by the grid painter: LblFreqGraph(0..4) Left, LblAmpGraph(0..6, 10..16)
  // Caption and Top (elements the layout has not added are skipped).
  ui::ControlArray<ui::Label> LblFreqGraph{*this, "LblFreqGraph"};
  ui::ControlArray<ui::Label> LblAmpGraph{*this, "LblAmpGraph"};
  ui::Label LblFreqGain{*this, "LblFreqGain"};                   // read-out of a marker drag
  ui::ControlArray<ui::OptionButton> OptionGraph{*this, "OptionGraph"};  // 0 "Mag", 1 "Phase"
  ui::Label LblShowCursor{*this, "LblShowCursor"};
  ui::Image ImgViewAll{*this, "ImgViewAll"};
  ui::Label LblViewAll{*this, "LblViewAll"};
  ui::Frame FrameMeter{*this, "FrameMeter"};           // meter 8
  ui::ControlArray<ui::Label> Label4{*this, "Label4"};  // LED captions 0..13 and 14 " Limit"
  ui::Frame Frame17{*this, "Frame17"};                  // holds ImgMuteG(8)
  ui::ControlArray<ui::Frame> FrameGain{*this, "FrameGain"};  // 0..9 level page, 12 channel page
  ui::Frame FrameGainCommon{*this, "FrameGainCommon"};
  ui::Frame FrameDly{*this, "FrameDly"};
  ui::TextBox TextDly{*this, "TextDly"};
  ui::UpDown UpDownDlyA{*this, "UpDownDlyA"};
  ui::UpDown UpDownDlyF{*this, "UpDownDlyF"};
  ui::ControlArray<ui::Label> Label2{*this, "Label2"};  // 0, 1, 3 gate captions; 8 "Adj"
  ui::ControlArray<ui::Label> Label3{*this, "Label3"};  // 8 "Fine"
  ui::Frame FrameDlyUnit{*this, "FrameDlyUnit"};
  ui::Label Label15{*this, "Label15"};
  ui::ControlArray<ui::OptionButton> OptionDly{*this, "OptionDly"};  // 0 ms, 1 metres
  ui::ControlArray<ui::Frame> FramePhase{*this, "FramePhase"};       // 0..7 level page, 8 channel page
  ui::ControlArray<ui::CheckBox> Check2{*this, "Check2"};            // 0..7 level page, 8 channel page

  // Input sections (FrameIn0) and output sections (FrameOut), one of them shown.
  ui::Frame FrameIn0{*this, "FrameIn0"};
  ui::Frame FrameOut{*this, "FrameOut"};

  // EQ: band sets 0..12 in FrameEq(0), 13..16 in FrameEq(1).
  ui::ControlArray<ui::Frame> FrameEq{*this, "FrameEq"};
  ui::ControlArray<ui::Frame> FrameEqBtn{*this, "FrameEqBtn"};
  ui::ControlArray<ui::CheckBox> CheckEqByp{*this, "CheckEqByp"};
  ui::ControlArray<ui::Image> BtnFlatEQ{*this, "BtnFlatEQ"};
  ui::ControlArray<ui::Label> LblFlatEQ{*this, "LblFlatEQ"};
  ui::ControlArray<ui::Label> LblEQType{*this, "LblEQType"};
  ui::ControlArray<ui::Label> LblEQsByp{*this, "LblEQsByp"};
  ui::ControlArray<ui::TextBox> TxtEqGain{*this, "TxtEqGain"};
  ui::ControlArray<ui::TextBox> TxtEqFreq{*this, "TxtEqFreq"};
  ui::ControlArray<ui::TextBox> TxtEqQ{*this, "TxtEqQ"};
  ui::ControlArray<ui::UpDown> UDEqQ{*this, "UDEqQ"};
  ui::ControlArray<ui::Image> ImgEQGain{*this, "ImgEQGain"};
  ui::ControlArray<ui::Slider> Slider2{*this, "Slider2"};
  ui::ControlArray<ui::Label> LabelEqBand{*this, "LabelEqBand"};  // band set numbers over the columns

  // Knob tracks: ImgGainSl(0..9) on the level page; ImgCmpbase 0..2 gate, 3..5 limiter, 6..10
  // and 12 compressor, 11 the channel page's gain.
  ui::ControlArray<ui::Image> ImgGainSl{*this, "ImgGainSl"};
  ui::ControlArray<ui::Image> ImgCmpbase{*this, "ImgCmpbase"};

  // Gains: knob strips 0..9 on the level page, 10 on the channel page.
  ui::ControlArray<ui::Frame> FrameGainSl{*this, "FrameGainSl"};
  ui::ControlArray<ui::Slider> Slider1{*this, "Slider1"};
  ui::ControlArray<ui::TextBox> GainText{*this, "GainText"};
  ui::ControlArray<ui::Image> GainSl{*this, "GainSl"};
  ui::ControlArray<ui::Image> ImgMute{*this, "ImgMute"};    // 0..7 signal-flow diagram
  ui::ControlArray<ui::Image> ImgMuteG{*this, "ImgMuteG"};  // 0..7 level page, 8 channel page
  ui::Image ImageMuteMaster{*this, "ImageMuteMaster"};
  ui::ControlArray<ui::Label> LabelGain{*this, "LabelGain"};  // "Level [dB]" under the strips 0..10
  ui::Label LabelMasterMute{*this, "LabelMasterMute"};

  // Noise gate (inputs).
  ui::Frame FrameNGByp{*this, "FrameNGByp"};
  ui::CheckBox CheckNGByp{*this, "CheckNGByp"};
  ui::Frame FrameNG{*this, "FrameNG"};
  ui::ControlArray<ui::Frame> NGFrame{*this, "NGFrame"};
  ui::ControlArray<ui::TextBox> NGText{*this, "NGText"};
  ui::ControlArray<ui::Image> NGSl{*this, "NGSl"};
  ui::ControlArray<ui::Frame> Frame20{*this, "Frame20"};  // 4: the gate's value holders
  ui::ControlArray<ui::Slider> SliderNG{*this, "SliderNG"};

  // RMS compressor (inputs).
  ui::Frame FrameCmpByp{*this, "FrameCmpByp"};
  ui::CheckBox CheckCmpByp{*this, "CheckCmpByp"};
  ui::Frame FrameCmp{*this, "FrameCmp"};
  ui::ControlArray<ui::Frame> FrameCmpPar{*this, "FrameCmpPar"};
  ui::ControlArray<ui::TextBox> CmpText{*this, "CmpText"};
  ui::ControlArray<ui::Image> CmpSl{*this, "CmpSl"};
  ui::ControlArray<ui::Frame> Frame8{*this, "Frame8"};  // 1 the limiter's, 2 the compressor's holders
  ui::ControlArray<ui::Slider> SliderCmp{*this, "SliderCmp"};
  ui::ControlArray<ui::Label> LabelCmpPar{*this, "LabelCmpPar"};  // 0..5 compressor, 6..8 limiter

  // Peak limiter (outputs).
  ui::Frame FrameLimByp{*this, "FrameLimByp"};
  ui::CheckBox CheckLimByp{*this, "CheckLimByp"};
  ui::Frame FrameLim{*this, "FrameLim"};
  ui::ControlArray<ui::Frame> FrameLimPar{*this, "FrameLimPar"};
  ui::ControlArray<ui::TextBox> LimText{*this, "LimText"};
  ui::ControlArray<ui::Image> LimSl{*this, "LimSl"};
  ui::ControlArray<ui::Slider> SliderLim{*this, "SliderLim"};

  // IIR crossover and the IIR/FIR choice (outputs).
  ui::Frame FrameIIR{*this, "FrameIIR"};
  ui::ControlArray<ui::Frame> FrameHpLp{*this, "FrameHpLp"};  // 0 high-pass, 1 low-pass edge
  ui::ControlArray<ui::ComboBox> ComboHpLpS{*this, "ComboHpLpS"};
  ui::ControlArray<ui::TextBox> TextHpLpF{*this, "TextHpLpF"};
  ui::ControlArray<ui::Label> LabelHpLpSlope{*this, "LabelHpLpSlope"};  // "Slope/Type"
  ui::ControlArray<ui::Label> LabelHpLpFreq{*this, "LabelHpLpFreq"};    // "Frequency [Hz]"
  ui::Frame FrameSelIIRFIR{*this, "FrameSelIIRFIR"};
  ui::ComboBox ComboSelIirFir{*this, "ComboSelIirFir"};

  // FIR crossover panel (outputs) and the FIR graph.
  ui::Frame FrameFIR{*this, "FrameFIR"};
  ui::Frame FrameFirGraph{*this, "FrameFirGraph"};
  ui::Label LabelXovType{*this, "LabelXovType"};
  ui::ControlArray<ui::Image> ImgFirType{*this, "ImgFirType"};  // 0 LP, 1 HP, 2 BP, 3 bypass, 4 import
  ui::ControlArray<ui::Label> LabelXovFreq{*this, "LabelXovFreq"};
  ui::ControlArray<ui::TextBox> TextHpLpFir{*this, "TextHpLpFir"};
  ui::Label LabelNTaps{*this, "LabelNTaps"};
  ui::Label LabelAtt{*this, "LabelAtt"};
  ui::ComboBox ComboNtaps{*this, "ComboNtaps"};
  ui::ComboBox ComboAtt{*this, "ComboAtt"};
  ui::Label LblLatency{*this, "LblLatency"};
  ui::Label LabelWinType{*this, "LabelWinType"};
  ui::ComboBox ComboWinType{*this, "ComboWinType"};
  ui::Image ImageLoadFIR{*this, "ImageLoadFIR"};
  ui::Image ImageSaveFIR{*this, "ImageSaveFIR"};
  ui::Image ImagePrec{*this, "ImagePrec"};
  ui::Image ImgUpdateFIR{*this, "ImgUpdateFIR"};
  ui::Frame FrameExtFir{*this, "FrameExtFir"};
  ui::Label LabelExtName{*this, "LabelExtName"};
  ui::Label LabelExtTaps{*this, "LabelExtTaps"};
  ui::ComboBox ComboHpLpType{*this, "ComboHpLpType"};  // the FIR kind, never seen (in Frame9)
  ui::ControlArray<ui::Label> LblFreqGraph1{*this, "LblFreqGraph1"};  // FIR graph frequencies 0..4
  ui::ControlArray<ui::Label> LblAmpGraph1{*this, "LblAmpGraph1"};    // FIR graph levels 0..6, 10..16

  // ---- Level page ----------------------------------------------------------------------------------
  ui::ControlArray<ui::Frame> FrameLedMeter{*this, "FrameLedMeter"};  // 0..7
  ui::ControlArray<ui::Shape> ShapeLed{*this, "ShapeLed"};            // 14 x meter + LED, 0..125
  ui::ControlArray<ui::Shape> ShapeLedLim{*this, "ShapeLedLim"};      // 0..8
  ui::ControlArray<ui::Frame> FrameCover{*this, "FrameCover"};        // 0..1 over missing meters
  ui::ControlArray<ui::Label> Label10{*this, "Label10"};              // meter headings 0..1
  ui::ControlArray<ui::Label> LabelLedScale{*this, "LabelLedScale"};  // LED captions beside the bars
  ui::Frame Frame27{*this, "Frame27"};                                // "Temperature ['C]"
  ui::ControlArray<ui::Shape> ShapeLedTherm{*this, "ShapeLedTherm"};  // 0..3
  ui::ControlArray<ui::Label> LabelTemp{*this, "LabelTemp"};          // 0..3
  // 0, 1, 3, 5 temperature captions; 6..9 speaker-drive captions; 2 in FrameExtFir; 21, 22 voltages.
  ui::ControlArray<ui::Label> Label8{*this, "Label8"};
  ui::Frame FrameSpeakerDrive{*this, "FrameSpeakerDrive"};
  ui::Frame QVR2_FrameSpeakerDrive{*this, "QVR2_FrameSpeakerDrive"};
  ui::Frame QVR4_2_FrameSpeakerDrive{*this, "QVR4_2_FrameSpeakerDrive"};
  ui::Frame QVR4_7_FrameSpeakerDrive{*this, "QVR4_7_FrameSpeakerDrive"};
  ui::ControlArray<ui::Shape> ShapeSpeakerDrive{*this, "ShapeSpeakerDrive"};
  ui::ControlArray<ui::Shape> ShapeSpeakerDrive70{*this, "ShapeSpeakerDrive70"};
  ui::ControlArray<ui::Shape> ShapeSpeakerDrive100{*this, "ShapeSpeakerDrive100"};
  ui::ControlArray<ui::Shape> ShapeSpeakerDrive4_2{*this, "ShapeSpeakerDrive4_2"};
  ui::ControlArray<ui::Shape> ShapeSpeakerDrive4_2_70{*this, "ShapeSpeakerDrive4_2_70"};
  ui::ControlArray<ui::Shape> ShapeSpeakerDrive4_2_100{*this, "ShapeSpeakerDrive4_2_100"};
  ui::ControlArray<ui::Label> LabelSpeakerVolt{*this, "LabelSpeakerVolt"};  // row captions of the panels
  ui::ControlArray<ui::Frame> FrameOutputLevelLock{*this, "FrameOutputLevelLock"};  // 0..3

  // ---- Routing page --------------------------------------------------------------------------------
  // Signal-flow diagram: blocks 10 x input + stage and 100 x output + stage, plus 6 and 16 out of sight.
  ui::ControlArray<ui::Label> Label100{*this, "Label100"};
  ui::ControlArray<ui::Image> ImgBlock{*this, "ImgBlock"};
  ui::ControlArray<ui::Line> LineIn{*this, "LineIn"};      // 0..7
  ui::ControlArray<ui::Line> LineOut1{*this, "LineOut1"};  // 4 x output + input
  ui::ControlArray<ui::Label> Label300{*this, "Label300"};  // channel names 0..7
  ui::ControlArray<ui::Label> LabelNGenFix{*this, "LabelNGenFix"};  // active source of inputs 0..3
  ui::ControlArray<ui::ComboBox> ComboVoltage{*this, "ComboVoltage"};  // speaker drive of outputs 0..3
  ui::ControlArray<ui::Label> Label9{*this, "Label9"};                 // "Speaker Drive", 0..3
  ui::ControlArray<ui::Frame> FrameOutputLock{*this, "FrameOutputLock"};  // 0..1
  ui::ControlArray<ui::Line> Line1{*this, "Line1"};                       // 0..1

  // Routing and mix matrix.
  ui::Frame FrameRout{*this, "FrameRout"};
  ui::ControlArray<ui::Frame> FrameMix{*this, "FrameMix"};  // 0..15
  ui::ControlArray<ui::Image> ImgCheckRouting{*this, "ImgCheckRouting"};
  ui::ControlArray<ui::TextBox> TextMix{*this, "TextMix"};
  ui::ControlArray<ui::Slider> SliderMix{*this, "SliderMix"};
  ui::ControlArray<ui::Label> LabelRoutIn{*this, "LabelRoutIn"};  // 0..3 rows, 4..7 columns
  ui::ControlArray<ui::Line> Line100{*this, "Line100"};           // 2, 3, 4, 6 rows; 7..10 columns
  ui::ControlArray<ui::Label> LabelMix{*this, "LabelMix"};        // 13 "[dB]"
  ui::Frame FrameMixHolder{*this, "FrameMixHolder"};              // the mix value holders

  // Source priority.
  ui::Frame FrameSourcePriority{*this, "FrameSourcePriority"};
  ui::CheckBox CheckSrcPriority{*this, "CheckSrcPriority"};
  ui::ControlArray<ui::Label> LabelInputSrc{*this, "LabelInputSrc"};  // 0..3
  ui::ControlArray<ui::ComboBox> ComboInSource{*this, "ComboInSource"};
  ui::ControlArray<ui::ComboBox> ComboSourcePriority2{*this, "ComboSourcePriority2"};
  ui::ControlArray<ui::ComboBox> ComboSourcePriority3{*this, "ComboSourcePriority3"};
  ui::ControlArray<ui::Label> Label7{*this, "Label7"};  // row captions "1", "2", "3"

  // Noise generator.
  ui::ControlArray<ui::Frame> FrameGenLev{*this, "FrameGenLev"};  // 0 "Noise Generator"
  ui::CheckBox CheckNoiseGenEnable{*this, "CheckNoiseGenEnable"};
  ui::Frame Frame11{*this, "Frame11"};
  ui::ControlArray<ui::OptionButton> OptionNoiseGenType{*this, "OptionNoiseGenType"};
  ui::ControlArray<ui::Frame> Frame22{*this, "Frame22"};  // 8: the level knob strip
  ui::Image SlNoiseLev{*this, "SlNoiseLev"};
  ui::TextBox TextNoiseLev{*this, "TextNoiseLev"};
  ui::ControlArray<ui::Label> Label13{*this, "Label13"};  // 0 "Level [dBu]"
  ui::Slider SliderNoiseLev{*this, "SliderNoiseLev"};
  ui::Image ImgNoiseTrack{*this, "ImgNoiseTrack"};

  // Device panels.
  ui::Frame Frame5{*this, "Frame5"};  // "ADC Headroom [+12dB]"
  ui::CheckBox CheckADC{*this, "CheckADC"};
  // The name and address panels hold only their "Edit" buttons, which open the dialogs; the window's
  // caption shows the device's address and name.
  ui::Frame Frame2{*this, "Frame2"};  // "Device Name"
  ui::Label LabelEditNameDevice{*this, "LabelEditNameDevice"};
  ui::Frame FrameIPConfig{*this, "FrameIPConfig"};  // "IP Address"
  ui::Label LblBtnIP{*this, "LblBtnIP"};
  ui::ControlArray<ui::Frame> FrameChMode{*this, "FrameChMode"};  // 0 "Ch1-2", 1 "Ch3-4"
  ui::ControlArray<ui::Image> ImageBtnChMode{*this, "ImageBtnChMode"};
  ui::ControlArray<ui::Label> LabelBtnChMode{*this, "LabelBtnChMode"};
  ui::Frame Frame7{*this, "Frame7"};  // "FW Update"
  ui::Image ImageFwUpdate{*this, "ImageFwUpdate"};

  // ---- Hidden test panel (right of the normal area) ------------------------------------------------
  ui::Frame FrameTest{*this, "FrameTest"};
  ui::ControlArray<ui::TextBox> Text1Test{*this, "Text1Test"};
  ui::ControlArray<ui::Slider> Slider3Test{*this, "Slider3Test"};
  ui::CommandButton Command1Test{*this, "Command1Test"};
  ui::Label Label16{*this, "Label16"};
  ui::ComboBox Combo1Test{*this, "Combo1Test"};
  ui::Label Label12{*this, "Label12"};
  ui::ComboBox Combo2Test{*this, "Combo2Test"};

 private:
  void Build();
  void BuildTopStrip();
  void BuildChannelPage();
  void BuildInputSections();
  void BuildOutputSections();
  // The band sets of one side (0 inputs: sets 0..12, 1 outputs: sets 13..16) in FrameEq(side).
  void BuildEqBands(int side, ui::Frame& container, int left, int width, int bands, int pitch);
  void BuildLevelPage();
  void BuildRoutingPage();
  void BuildHolders();
  void BuildTestPanel();
};
