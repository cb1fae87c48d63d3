#pragma once
// The device editor window: one device of the list (app.shell.CurrentDevice) with its channel tabs and
// pages. Created once at program start and kept for the whole run; the openers load it (Form_Load runs
// the set-up), switch it to another device or refresh it (InitGUI), and its close box unloads it.
//
// The controls are declared in EditorControls (src/engine); this class gives them their handlers. Each
// section family wires its handlers in its own file (editor_<family>.cpp), called from the constructor.

#include <array>
#include <cstdint>
#include <string>

#include "controls/editor_controls.h"
#include "engine/knob_strip.h"

struct App;
struct DeviceHeader;
struct ProgramBlock;

class FrmDeviceEditor : public EditorControls {
 public:
  explicit FrmDeviceEditor(App& app);
  ~FrmDeviceEditor() override;

  App& app() { return app_; }

  // Window events.
  void Form_Load() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void TextFocus_GotFocus();
  void TextFocus_LostFocus();

  // Set-up for app.shell.EditorDevice, and the layout for a model code (0..4; others change nothing).
  void InitGUI();
  void ConfigureGUI(std::int16_t& modelCode);

  // Tabs and pages: k = 0..7 a channel, 12 the level page, 13 the routing page.
  void SetPageTab(int k);
  void InitSetPageTab(int k);
  void SetPageChannel();
  void SetPageDelays();
  void SetPageGains();
  void ImgNameTab_Click(int Index);
  void LblImgNameTab_Click(int Index);
  void Label100_Click(int Index);

  // FIR crossover panel (editor_fir_panel.cpp).
  void ImgFirType_Click(int Index);
  void ComboHpLpType_Click();
  void ComboNtaps_Click();
  void ComboAtt_Click();
  void ComboWinType_Click();
  void TextHpLpFir_KeyPress(int Index, int& KeyAscii);
  // IIR crossover panel (editor_crossover_links.cpp).
  bool ApplyCrossoverEdge(int e, const char* warning);
  void ComboSelIirFir_Click();
  void TimerFIR_Timer();
  void ImgUpdateFIR_Click();
  void ImagePrec_Click();
  void ImageSaveFIR_Click();
  void ImageLoadFIR_Click();
  // The tab a signal-flow block selects, or -1 for an element that selects nothing.
  static int DiagramBlockTab(int element);

  // The client size in pixels for the DPI scale: 1012 x 618 (1152 x 618 in test mode), halves to even.
  static int ScaledPixels(int pixels, double dpiScale);

  // The state every knob strip of the window shares, and a knob spec with the window's knob pictures.
  KnobEnv KnobEnvironment();
  KnobSpec WithKnobPictures(KnobSpec spec);

  // Level page and channel page levels (editor_level.cpp).
  void ImgMute_Click(int Index);
  void ImgMuteG_Click(int Index);
  void Check2_Click(int Index);
  void ImageMuteMaster_Click();
  // Routing page (editor_routing.cpp).
  void ImgCheckRouting_Click(int Index);
  // EQ panel and band editing (editor_eq.cpp); Index is the band set 0..16 or the side 0..1.
  void LblShowCursor_Click();
  void OptionGraph_Click(int Index);
  void CheckEqByp_Click(int Index);
  void BtnFlatEQ_Click(int Index);
  void LblFlatEQ_Click(int Index);
  void SetFlatEQ();
  void LblEQsByp_Click(int Index);
  void LblEQType_Click(int Index);
  void Label5_MouseDown(int Index, int Button, int Shift, float X, float Y);
  void Label5_MouseMove(int Index, int Button, int Shift, float X, float Y);
  void Label5_MouseUp(int Index, int Button, int Shift, float X, float Y);
  void Label5_LostCapture(int Index);
  void TxtEqFreq_KeyPress(int Index, int& KeyAscii);
  void TxtEqQ_KeyPress(int Index, int& KeyAscii);
  void UDEqQ_Change(int Index);
  // Toolbar and device buttons (editor_toolbar.cpp).
  void ImageBtn_Click(int Index);
  void Label300_DblClick(int Index);
  void ImgViewAll_Click();
  void LblViewAll_Click();
  void LabelEditNameDevice_Click();
  void LblBtnIP_Click();
  void ImageFwUpdate_Click();
  // Hidden test panel (editor_test_panel.cpp).
  void Combo1Test_Click();
  void Combo2Test_Click();
  void Slider3Test_Change(int Index);
  void Command1Test_Click();
  // Noise gate, limiter and compressor (editor_dynamics.cpp): sender, then link routine.
  void CheckNGByp_Click();
  void CheckLimByp_Click();
  void CheckCmpByp_Click();
  void EditNoiseGate();
  void EditLimiter();
  void EditCompressor();
  // Delay and its unit (editor_delay.cpp).
  void UpDownDlyA_Change();
  void UpDownDlyF_Change();
  void TextDly_KeyPress(int& KeyAscii);
  void OptionDly_Click(int Index);
  // Input sources and priorities (editor_sources.cpp).
  void ComboInSource_Click(int Index);
  void ComboSourcePriority2_Click(int Index);
  void ComboSourcePriority3_Click(int Index);
  void CheckSrcPriority_Click();
  // Noise generator (editor_noise_generator.cpp).
  void CheckNoiseGenEnable_Click();
  void OptionNoiseGenType_Click(int Index);
  // Channel mode, speaker drive, standby and ADC headroom (editor_channel_mode.cpp).
  void ImageBtnChMode_Click(int Index);
  void ComboVoltage_Click(int Index);
  void ImageStandby_Click();
  void CheckADC_Click();

  // Meter and status poll, LED bars (editor_meters.cpp).
  void Timer1_Timer(int Index);
  // LEDs 1..13 of meter 0..8 from MeterLevels of CurrentDevice.
  void SetLedMeter(int& meter);
  // The colour of level LED k (1..13) of a bar at `level` dBu.
  static int LedColor(double level, int k);

 private:
  // One wiring member per section family, each in its own file.
  void WireLevelHandlers();          // editor_level.cpp: gains, mutes, polarity, master
  void WireRoutingHandlers();        // editor_routing.cpp: routing and mix matrix
  void WireEqHandlers();             // editor_eq.cpp: EQ panel, bands, markers
  void WireCrossoverLinkHandlers();  // editor_crossover_links.cpp: IIR crossover, IIR/FIR, link boxes
  void WireDynamicsHandlers();       // editor_dynamics.cpp: gate, limiter, compressor
  void WireDelayHandlers();          // editor_delay.cpp: delay and its unit
  void WireSourceHandlers();         // editor_sources.cpp: input source and source priority
  void WireNoiseGeneratorHandlers(); // editor_noise_generator.cpp
  void WireChannelModeHandlers();    // editor_channel_mode.cpp: channel mode, speaker drive
  void WireToolbarHandlers();        // editor_toolbar.cpp: toolbar and device buttons
  void WireTestPanelHandlers();      // editor_test_panel.cpp: hidden test panel
  void WireMeterHandlers();          // editor_meters.cpp: meter and status poll, LED bars
  void WireFirPanelHandlers();       // editor_fir_panel.cpp: FIR crossover panel

  // EQ helpers (editor_eq.cpp): the band a set shows (-1 off the channel's side); a band's edit sent,
  // linked and redrawn; the busy pointers; the flat-EQ click; the marker read-out; a marker drag's end.
  int EqBandOf(int index) const;
  void ApplyEqBand(int index);
  void SetEditorBusy(bool busy);
  void FlatEqClicked(ui::Control& clicked, int side);
  void ShowMarkerReadout(int band);
  void EndMarkerDrag(int index);

  // Shows the FIR import window for the current output and takes its result into the panel.
  void ShowExternalFirImport();
  // A delay edit: SendDelay, its link routine, the channel's curve; an up-down's change on an output page
  // first brings a value above outputMax back to it.
  void EditDelay();
  void DelayUpDownChange(ui::UpDown& upDown, int outputMax);

  void WirePageHandlers();
  void SetHooks();
  void ClearHooks();

  // The steps of the meter poll: a meter, status or source reply (or an off-line device's substitute) shown.
  void MeterTick(bool online);
  void StatusTick(bool online);
  void SourceTick(bool online);
  // Stores and shows meter 0..8 from the meter reply byte of channel 0..7 (meter 8 copies its channel).
  void ShowMeter(int meter, int channel);

  // The steps of the set-up.
  void FillTestPanel();
  void FillSpeakerDriveLists(int model, const DeviceHeader& hdr);
  void ShowActiveSources(const ProgramBlock& prog, const DeviceHeader& hdr);
  void SetLockButton(const std::string& caption, int color, const std::string& tip);
  std::string EditorCaption(int dev) const;
  // Closes the window by code on behalf of device dev (a project load, the group editor's opening).
  void CloseByCode(int dev);

  App& app_;
  std::array<KnobStrip, 11> gainStrips_;  // GainSl / GainText / Slider1 0..10
  std::array<KnobStrip, 16> mixStrips_;   // TextMix / SliderMix 0..15
  std::array<KnobStrip, 17> eqGainStrips_;  // ImgEQGain / TxtEqGain / Slider2 0..16
  std::array<KnobStrip, 3> gateStrips_;        // NGSl / NGText / SliderNG 0..2
  std::array<KnobStrip, 3> limiterStrips_;     // LimSl / LimText / SliderLim 0..2
  std::array<KnobStrip, 6> compressorStrips_;  // CmpSl / CmpText / SliderCmp 0..5
  KnobStrip noiseStrip_;                  // SlNoiseLev / TextNoiseLev / SliderNoiseLev
};
