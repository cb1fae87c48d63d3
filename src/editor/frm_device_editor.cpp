/*
 * Runs the device editor window around one current device, from wiring its controls to closing it.
 * Construction connects the handlers and publishes callbacks in the application's views, through
 * which other code reaches the window; destruction withdraws them. Loading, switching device and
 * refreshing share one set-up, which takes over the requested device and rewrites the controls
 * from the stored records while sending is suspended. Tab and diagram clicks meet in one page
 * switch, which records the page and channel before it shows them. The current device, page,
 * channel and send suspension are shared application state, so the order of the steps matters.
 */
#include "editor/frm_device_editor.h"

#include <cmath>

#include "common/app.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "engine/editor_lock.h"
#include "engine/engine_channel_mode.h"
#include "engine/engine_refresh.h"
#include "engine/engine_sources.h"
#include "engine/engine_standby.h"
#include "shell/frm_splash.h"
#include "ui/format.h"
#include "ui/text.h"

FrmDeviceEditor::FrmDeviceEditor(App& app) : EditorControls(app.svc), app_(app) {
  WirePageHandlers();
  WireLevelHandlers();
  WireRoutingHandlers();
  WireEqHandlers();
  WireCrossoverLinkHandlers();
  WireDynamicsHandlers();
  WireDelayHandlers();
  WireSourceHandlers();
  WireNoiseGeneratorHandlers();
  WireChannelModeHandlers();
  WireToolbarHandlers();
  WireTestPanelHandlers();
  WireMeterHandlers();
  WireFirPanelHandlers();
  // Published last, so that nobody reaches the window through app.views before its handlers are
  // wired.
  SetHooks();
}

FrmDeviceEditor::~FrmDeviceEditor() { ClearHooks(); }

void FrmDeviceEditor::WirePageHandlers() {
  ImgNameTab.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImgNameTab_Click(i); }; });
  LblImgNameTab.Wire([this](ui::Label& c) { c.Click = [this](int i) { LblImgNameTab_Click(i); }; });
  Label100.Wire([this](ui::Label& c) { c.Click = [this](int i) { Label100_Click(i); }; });
  TextFocus.GotFocus = [this](int) { TextFocus_GotFocus(); };
  TextFocus.LostFocus = [this](int) { TextFocus_LostFocus(); };
}

void FrmDeviceEditor::SetHooks() {
  Views& v = app_.views;
  v.Editor = this;
  v.EditorShow = [this] { Show(ui::ShowMode::Modeless); };
  v.EditorInitGUI = [this] { InitGUI(); };
  v.EditorBringToFront = [this] { ZOrder(0); };
  v.ShowEditorLockState = [this] {
    std::int16_t dev = app_.shell.CurrentDevice;
    ModEditorLock(app_).ShowEditorLockState(dev);
  };
  v.SetEditorLockButton = [this](const std::string& caption, int color, const std::string& tip) {
    SetLockButton(caption, color, tip);
  };
  // Frame 0 stands for on-line and frame 1 for off-line, the same pair InitGUI sets from the list
  // entry.
  v.EditorShowOffline = [this] {
    FrameConnected[0].SetEnabled(false);
    FrameConnected[1].SetEnabled(true);
    FrameConnected[1].ZOrder(0);
  };
  v.GetEditorCaption = [this] { return Caption(); };
  v.SetEditorCaption = [this](const std::string& caption) { SetCaption(caption); };
  v.CloseDeviceEditorByCode = [this](int dev) { CloseByCode(dev); };
  v.ShowRecordsInEditor = [this](int dev, bool drawCurve, bool keepFirCurves) {
    ShowRecordsInEditor(app_, dev, drawCurve, keepFirCurves);
  };
}

// The hooks capture `this` and must not outlive the window. The functions are cleared without
// asking whose they are, which fits a single editor window per App.
void FrmDeviceEditor::ClearHooks() {
  Views& v = app_.views;
  if (v.Editor == this) v.Editor = nullptr;
  v.EditorShow = nullptr;
  v.EditorInitGUI = nullptr;
  v.EditorBringToFront = nullptr;
  v.ShowEditorLockState = nullptr;
  v.SetEditorLockButton = nullptr;
  v.EditorShowOffline = nullptr;
  v.GetEditorCaption = nullptr;
  v.SetEditorCaption = nullptr;
  v.CloseDeviceEditorByCode = nullptr;
  v.ShowRecordsInEditor = nullptr;
}

// nearbyint follows the current rounding mode, by default halves to even: 618 pixels at a scale of
// 1.25 are 772.5 and give 772, where std::round would give 773.
int FrmDeviceEditor::ScaledPixels(int pixels, double dpiScale) {
  return static_cast<int>(std::nearbyint(pixels * dpiScale));
}

void FrmDeviceEditor::Form_Load() {
  app_.shell.CurrentDevice = app_.shell.EditorDevice;
  // Set before InitGUI, whose page step reads it. Later calls of InitGUI do not pass here and so
  // keep the page on show.
  app_.editor.EditorPage = kEditorPageRouting;
  InitGUI();
}

void FrmDeviceEditor::Form_Resize() {
  if (GetWindowState() == ui::WindowState::Minimized) return;
  const double dpi = app_.shell.DpiScale;
  const int width = app_.shell.TestMode != kFalse ? 1152 : 1012;
  ::SetClientSize(*this, dpi, ScaledPixels(width, dpi), ScaledPixels(618, dpi));
}

// On a close by code the list entry marked as closed is that of the device the caller named, which
// may differ from the current one. The graph always leaves CurrentDevice. Cancel stays untouched,
// so this handler never holds up a close.
void FrmDeviceEditor::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {
  EditorState& ed = app_.editor;
  const int dev = ed.EditorClosingByCode != kFalse ? ed.ClosingWindowIndex : app_.shell.CurrentDevice;
  if (ValidDevice(dev)) app_.list.DeviceList[static_cast<std::size_t>(dev)].EditorOpen = kFalse;
  if (ValidDevice(app_.shell.CurrentDevice)) ModGraph(app_).LeaveDevice(app_.shell.CurrentDevice);
}

void FrmDeviceEditor::CloseByCode(int dev) {
  if (!Loaded()) return;
  EditorState& ed = app_.editor;
  // Both values must be in place before Unload, since Form_QueryUnload takes the device from them.
  // The flag is cleared afterwards so that the next close by the user goes by CurrentDevice again.
  ed.EditorClosingByCode = kTrue;
  ed.ClosingWindowIndex = static_cast<std::int16_t>(dev);
  Unload(ui::UnloadMode::FormCode);
  ed.EditorClosingByCode = kFalse;
}

// The flag is kept per device and tells InitSetPageTab that the focus box already has the focus,
// so that a page switch does not set it again.
void FrmDeviceEditor::TextFocus_GotFocus() {
  if (ValidDevice(app_.shell.CurrentDevice)) app_.editor.FocusBoxActive[app_.shell.CurrentDevice] = kTrue;
}

void FrmDeviceEditor::TextFocus_LostFocus() {
  if (ValidDevice(app_.shell.CurrentDevice)) app_.editor.FocusBoxActive[app_.shell.CurrentDevice] = kFalse;
}

void FrmDeviceEditor::InitGUI() {
  App& a = app_;
  // 1. From now on a device that does not answer is taken off-line with a message.
  a.link.ShowCommError = kTrue;
  // Taken over before the check: an invalid EditorDevice ends the set-up but leaves CurrentDevice
  // invalid too, which is why the other handlers test it themselves.
  a.shell.CurrentDevice = a.shell.EditorDevice;
  const std::int16_t dev = a.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  // The set-up rewrites the whole window without waiting for the device: it is painted once, afterwards.
  const ui::Form::RefreshDeferral paintOnce(*this);
  const auto d = static_cast<std::size_t>(dev);
  const DeviceHeader& hdr = a.devices.DeviceHeaders[d];
  const ProgramBlock& prog = a.devices.ProgramBlocks[d];
  const DeviceSettingsRecord& set = a.devices.DeviceSettings[d];
  const DeviceListEntry& entry = a.list.DeviceList[d];
  // A modifiable copy, because ConfigureGUI takes the model code by non-const reference; through
  // it the call cannot write to the settings record.
  std::int16_t model = set.ModelCode;

  // 2. Firmware below 3.0 has no firmware update here (nothing brings the button back while loaded).
  if (a.devices.OldFirmware[d] != kFalse) {
    ImageFwUpdate.SetVisible(false);
    Frame7.SetCaption("");
  }
  // 3. The hidden test panel.
  if (a.shell.TestMode != kFalse) {
    FillTestPanel();
    FrameTest.SetVisible(true);
  } else {
    FrameTest.SetVisible(false);
  }
  // 4. The device's curves.
  ModGraph(a).LoadCurveCache(dev);
  // 5.
  ProgressBar1.SetVisible(false);
  Picture1[0].SetBackColor(editor_colors::kBlack);
  Picture1[1].SetBackColor(editor_colors::kBlack);
  // 6.
  a.devices.NoSourcePriority[d] = kFalse;
  // Step 25 reads this flag back and shows buttons 4 and 5 only if it has been cleared in between.
  a.devices.HideLockButtons[d] = kTrue;
  // 7. Source-priority panel rows.
  FrameSourcePriority.SetCaption("Source Priority");
  CheckSrcPriority.SetTop(420);
  for (int i = 0; i < 4; ++i) {
    ComboSourcePriority2[i].SetTop(1800);
    ComboSourcePriority3[i].SetTop(2460);
  }
  Label7[0].SetTop(1200);
  Label7[1].SetTop(1860);
  Label7[2].SetTop(2520);
  // 8. Speaker-drive lists by model and bridge mode.
  FillSpeakerDriveLists(model, hdr);
  // 9. Every link box visible and enabled; the layout hides what the model lacks.
  for (int i = 0; i < 8; ++i) {
    for (ui::Control* c : {static_cast<ui::Control*>(&CheckLinkOut[i]), static_cast<ui::Control*>(&LblLinkOut[i])}) {
      c->SetVisible(true);
      c->SetEnabled(true);
    }
  }
  for (int p = 0; p < 4; ++p) {
    for (ui::Control* c : {static_cast<ui::Control*>(&CheckLinkStereo[p]), static_cast<ui::Control*>(&LblLinkStereo[p])}) {
      c->SetVisible(true);
      c->SetEnabled(true);
    }
  }
  // 10.
  ConfigureGUI(model);
  // 11. Every control from the program block, sending nothing.
  a.link.SendSuspended = kTrue;
  ModEditorRefresh(a).LoadProgramBlockIntoEditor();
  a.link.SendSuspended = kFalse;
  // 12. The page shown before (the routing page after loading), without moving the focus.
  a.editor.FocusBoxActive[d] = kTrue;
  LblFreqGain.SetVisible(false);
  InitSetPageTab(a.editor.EditorPage);
  // 13. Timers.
  Timer1[35].SetInterval(1000);
  Timer1[35].SetEnabled(true);
  TimerFIR.SetInterval(2000);
  TimerFIR.SetEnabled(true);
  // 14. Sending stays suspended up to step 20.
  a.link.TransactionDone = kTrue;
  // Must follow the page step, which clears this flag itself when it shows a channel tab. It must
  // also last until SendStandby has run, which is called here only for what it shows and stores.
  a.link.SendSuspended = kTrue;
  // 15. Input source lists.
  ModSources(a).FillInputSourceLists();
  // 16. Channel-mode panels of both pairs.
  a.admin.BridgePairIsCh34 = kFalse;
  {
    // Only models 3 and 4 pass on their bridge codes; for the others both panels are set up with
    // 0, whatever the header holds.
    const bool bridging = model == 3 || model == 4;
    ModChannelMode panels(a);
    panels.SetupChannelModePanel(0, bridging ? hdr.BridgeCh12 : 0);
    panels.SetupChannelModePanel(1, bridging ? hdr.BridgeCh34 : 0);
  }
  // 17.
  if (model == 1 || model == 2) ConfigureGUI(model);
  // 18. The graph view carries over from the device shown before.
  const int view = OptionGraph[0].Value() ? 0 : 1;
  // The option buttons belong to the window but the view mode is stored per device, so the
  // device's own entry is overwritten with the view on show: 0 if button 0 is set, otherwise 1.
  a.editor.GraphViewMode[d] = static_cast<std::int16_t>(view);
  OptionGraph[view].SetForeColor(editor_colors::kOn);
  OptionGraph[1 - view].SetForeColor(editor_colors::kOff);
  // 19. The current channel's graph.
  const int ch = a.editor.CurrentChannel >= 0 && a.editor.CurrentChannel < 8 ? a.editor.CurrentChannel : 0;
  ModGraph(a).UpdateBandCurve(ChannelFirstBand[static_cast<std::size_t>(ch)]);
  // 20. The standby state, shown and copied to the list entry without sending.
  ModStandby(a).SendStandby();
  a.link.SendSuspended = kFalse;
  // 21. On-line or off-line.
  const int shown = entry.Connected == kTrue ? 0 : 1;
  FrameConnected[1 - shown].SetEnabled(false);
  FrameConnected[shown].SetEnabled(true);
  FrameConnected[shown].ZOrder(0);
  // 22. Active sources.
  ShowActiveSources(prog, hdr);
  // 23. The lock button.
  if (DeviceLocked(hdr)) {
    SetLockButton("Locked", editor_colors::kRed, "Unlock Device");
  } else {
    SetLockButton("Lock", editor_colors::kOff, "Lock Device");
  }
  // 24.
  std::int16_t shownDev = dev;
  ModEditorLock(a).ShowEditorLockState(shownDev);
  // 25. The device lock and password buttons stay hidden.
  const bool showLock = a.devices.HideLockButtons[d] == kFalse;
  for (int i : {4, 5}) {
    LblBtn[i].SetVisible(showLock);
    ImageBtn[i].SetVisible(showLock);
  }
  // 26. Caption.
  SetCaption(EditorCaption(dev));
}

// The link kind picks the prefix: a USB device named "Hall" with the program "Demo" gives "USB
// Hall - program loaded: Demo".
std::string FrmDeviceEditor::EditorCaption(int dev) const {
  const auto d = static_cast<std::size_t>(dev);
  const DeviceListEntry& entry = app_.list.DeviceList[d];
  std::string caption = Caption();
  if (entry.LinkKind == kLinkUsb)
    caption = "USB ";
  else if (entry.LinkKind == kLinkTcp)
    caption = "IP:" + entry.Address + " ";
  return caption + ui::Trim(app_.list.DisplayNames[d]) + " - program loaded: " +
         app_.devices.DeviceSettings[d].LoadedProgramName;
}

void FrmDeviceEditor::SetLockButton(const std::string& caption, int color, const std::string& tip) {
  LblBtn[4].SetCaption(caption);
  LblBtn[4].SetForeColor(color);
  ImageBtn[4].SetToolTipText(tip);
}

void FrmDeviceEditor::FillSpeakerDriveLists(int model, const DeviceHeader& hdr) {
  if (model < 0 || model > 4) return;
  for (int o = 0; o < 4; ++o) {
    // Outputs 0 and 1 follow the first bridge code, 2 and 3 the second: with BridgeCh34 alone set,
    // only the last two lists get the bridged entries.
    const bool bridged = (o < 2 ? hdr.BridgeCh12 : hdr.BridgeCh34) != 0;
    ui::ComboBox& list = ComboVoltage[o];
    list.Clear();
    for (const char* entry : SpeakerDriveEntries(model, bridged)) list.AddItem(entry);
    if (model == 3) {
      if (bridged)
        Label8[21].SetCaption("100V");
      else
        Label8[22].SetCaption("70V");
    }
  }
}

void FrmDeviceEditor::ShowActiveSources(const ProgramBlock& prog, const DeviceHeader& hdr) {
  static const char* const kSources[] = {"Analog", "Digital", "Network"};
  for (int i = 0; i < 4; ++i) {
    // Starting from the present text means that a source code outside 0..2 leaves the label as it
    // is. A running noise generator overrides the source name on all four inputs.
    std::string caption = LabelNGenFix[i].Caption();
    const int s = prog.InputSource[static_cast<std::size_t>(i)];
    if (s >= 0 && s <= 2) caption = kSources[s];
    // The generator as the noise panel reads it (a type outside the table reads as off: the source shown).
    if (NoiseGeneratorOn(hdr)) caption = std::string(NoiseTypeNames[hdr.NoiseGenType]);
    // Compared first, so that an unchanged caption is not set again.
    if (LabelNGenFix[i].Caption() != caption) LabelNGenFix[i].SetCaption(caption);
  }
}

void FrmDeviceEditor::FillTestPanel() {
  Combo2Test.Clear();
  for (int i = 0; i < 1024; ++i) Combo2Test.AddItem(ui::Hex(i), i);
  Combo2Test.SetListIndex(256);
  // The list index is the address itself, split into two bytes: the starting index 256 gives high
  // 1 and low 0.
  app_.editor.TestAddressHigh = static_cast<std::uint8_t>(Combo2Test.ListIndex() / 256);
  app_.editor.TestAddressLow = static_cast<std::uint8_t>(Combo2Test.ListIndex() % 256);
  Combo1Test.Clear();
  for (int i = 0; i < 16; ++i) Combo1Test.AddItem("DSP" + std::to_string(48 + i));
  Combo1Test.SetListIndex(15);
  // Stores the list index, not the number in the text: the entry selected here reads "DSP63" and
  // stores 15.
  app_.editor.TestDspNumber = static_cast<std::uint8_t>(Combo1Test.ListIndex());
  const int top[] = {127, 255, 255};
  for (int k = 0; k < 3; ++k) {
    Slider3Test[k].SetValue(top[k]);
    // The sliders run against their values: a slider set to its top figure stands for 0, so the
    // three data bytes start at 0.
    const int value = top[k] - Slider3Test[k].Value();
    app_.editor.TestData[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
    Text1Test[k].SetText(ui::Hex(value));
  }
}

// The way in for clicks, where choosing the page on show does nothing. InitGUI calls
// InitSetPageTab directly, because it has to redraw the same page for another device.
void FrmDeviceEditor::SetPageTab(int k) {
  if (app_.editor.EditorPage == k) return;
  InitSetPageTab(k);
}

void FrmDeviceEditor::InitSetPageTab(int k) {
  if (k < 0 || k > 13) return;
  for (int i = 0; i < 14; ++i) {
    ImgNameTab[i].SetPicture(TabOff.Picture());
    LblImgNameTab[i].SetForeColor(editor_colors::kOff);
  }
  LblImgNameTab[k].SetForeColor(editor_colors::kOn);
  ImgNameTab[k].SetPicture(TabOn.Picture());
  EditorState& ed = app_.editor;
  if (k < 12) {
    // Set before SetPageChannel and the refresh, since the choice between the input and output
    // frame depends on it.
    ed.CurrentChannel = static_cast<std::int16_t>(k);
    ed.EditorPage = static_cast<std::int16_t>(k);
    SetPageChannel();
    app_.link.SendSuspended = kTrue;
    ModEditorRefresh(app_).RefreshChannelPage();
    // Cleared outright, not put back to its former value: a suspension the caller had set ends
    // here.
    app_.link.SendSuspended = kFalse;
    ModGraph(app_).UpdateChannelCurve(ed.CurrentChannel);
  } else if (k == kEditorPageLevel) {
    // CurrentChannel is left alone here and on the routing page, so it keeps naming the last
    // channel tab shown.
    ed.EditorPage = kEditorPageLevel;
    SetPageDelays();
  } else {
    ed.EditorPage = kEditorPageRouting;
    SetPageGains();
  }
  const int dev = app_.shell.CurrentDevice;
  // The focus moves to the box only while the device's flag is clear; InitGUI sets the flag
  // beforehand to prevent the move.
  if (ValidDevice(dev) && ed.FocusBoxActive[dev] == kFalse) TextFocus.SetFocus();
}

// Inputs and outputs share page 0 and differ in the frame on top: channel 3 brings up FrameIn0,
// channel 4 FrameOut.
void FrmDeviceEditor::SetPageChannel() {
  if (app_.editor.CurrentChannel >= 4) {
    FrameIn0.SetVisible(false);
    FrameOut.SetVisible(true);
    FrameOut.ZOrder(0);
  } else {
    FrameOut.SetVisible(false);
    FrameIn0.SetVisible(true);
    FrameIn0.ZOrder(0);
  }
  ShowPage(0);
}

void FrmDeviceEditor::SetPageDelays() {
  ShowPage(1);
  const int dev = app_.shell.CurrentDevice;
  // The phase frames are disabled only when all three conditions meet: extended programs are off,
  // the device is valid and an extended program is loaded on it.
  const bool enabled = app_.shell.ExtendedPrograms != kFalse || !ValidDevice(dev) ||
                       app_.devices.ExtendedProgramLoaded[static_cast<std::size_t>(dev)] != kTrue;
  for (int i = 0; i < 8; ++i) FramePhase[i].SetEnabled(enabled);
}

void FrmDeviceEditor::SetPageGains() { ShowPage(2); }

void FrmDeviceEditor::ImgNameTab_Click(int Index) { SetPageTab(Index); }

void FrmDeviceEditor::LblImgNameTab_Click(int Index) { SetPageTab(Index); }

// Splits a block's index into channel and stage. Inputs use tens and units: 12 is stage 2 of tab
// 1. Outputs use hundreds and the rest: 205 is stage 5 of tab 5, since 3 + 2 = 5.
int FrmDeviceEditor::DiagramBlockTab(int element) {
  int channelTab;
  int stage;
  bool input;
  if (element >= 0 && element < 40) {
    channelTab = element / 10;
    stage = element % 10;
    input = true;
  } else if (element >= 100 && element < 500) {
    channelTab = 3 + element / 100;
    stage = element % 100;
    input = false;
  } else {
    return -1;
  }
  // Drops the numbers between the blocks, such as 37 (stage 7) or 214 (stage 14).
  if (stage > 5) return -1;
  // Stage 3 leads to the level page on both sides, stage 1 only for inputs and stage 4 only for
  // outputs: 11 selects the level page, but 101 selects channel tab 4.
  if (stage == 3) return kEditorPageLevel;
  if (stage == 1 && input) return kEditorPageLevel;
  if (stage == 4 && !input) return kEditorPageLevel;
  return channelTab;
}

void FrmDeviceEditor::Label100_Click(int Index) {
  const int tab = DiagramBlockTab(Index);
  // Tab 0 is a valid target, so only the negative result is ignored. Going through SetPageTab
  // makes a click on a block of the current page harmless.
  if (tab >= 0) SetPageTab(tab);
}
