#include "editor/frm_device_editor.h"

#include <cmath>

#include "common/app.h"
#include "curves/mod_graph.h"
#include "shell/frm_splash.h"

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
}

void FrmDeviceEditor::ClearHooks() {
  Views& v = app_.views;
  if (v.Editor == this) v.Editor = nullptr;
  v.EditorShow = nullptr;
  v.EditorInitGUI = nullptr;
  v.EditorBringToFront = nullptr;
}

int FrmDeviceEditor::ScaledPixels(int pixels, double dpiScale) {
  return static_cast<int>(std::nearbyint(pixels * dpiScale));
}

void FrmDeviceEditor::Form_Load() {
  app_.shell.CurrentDevice = app_.shell.EditorDevice;
  app_.editor.EditorPage = kEditorPageRouting;
  InitGUI();
}

void FrmDeviceEditor::Form_Resize() {
  if (GetWindowState() == ui::WindowState::Minimized) return;
  const double dpi = app_.shell.DpiScale;
  const int width = app_.shell.TestMode != kFalse ? 1152 : 1012;
  ::SetClientSize(*this, dpi, ScaledPixels(width, dpi), ScaledPixels(618, dpi));
}

void FrmDeviceEditor::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}

void FrmDeviceEditor::TextFocus_GotFocus() {
  if (ValidDevice(app_.shell.CurrentDevice)) app_.editor.FocusBoxActive[app_.shell.CurrentDevice] = kTrue;
}

void FrmDeviceEditor::TextFocus_LostFocus() {
  if (ValidDevice(app_.shell.CurrentDevice)) app_.editor.FocusBoxActive[app_.shell.CurrentDevice] = kFalse;
}

void FrmDeviceEditor::InitGUI() {
  app_.link.ShowCommError = kTrue;
  app_.shell.CurrentDevice = app_.shell.EditorDevice;
  // The FIR update button's blink: first tick 2000 ms after each set-up.
  TimerFIR.SetInterval(2000);
  TimerFIR.SetEnabled(true);
  InitSetPageTab(app_.editor.EditorPage);
}

void FrmDeviceEditor::ConfigureGUI(std::int16_t& /*modelCode*/) {}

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
    ed.CurrentChannel = static_cast<std::int16_t>(k);
    ed.EditorPage = static_cast<std::int16_t>(k);
    SetPageChannel();
    app_.link.SendSuspended = kTrue;
    if (app_.views.RefreshChannelPage) app_.views.RefreshChannelPage();
    app_.link.SendSuspended = kFalse;
    ModGraph(app_).UpdateChannelCurve(ed.CurrentChannel);
  } else if (k == kEditorPageLevel) {
    ed.EditorPage = kEditorPageLevel;
    SetPageDelays();
  } else {
    ed.EditorPage = kEditorPageRouting;
    SetPageGains();
  }
  const int dev = app_.shell.CurrentDevice;
  if (ValidDevice(dev) && ed.FocusBoxActive[dev] == kFalse) TextFocus.SetFocus();
}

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
  FramePage[0].ZOrder(0);
}

void FrmDeviceEditor::SetPageDelays() {
  FramePage[1].ZOrder(0);
  const int dev = app_.shell.CurrentDevice;
  const bool enabled = app_.shell.ExtendedPrograms != kFalse || !ValidDevice(dev) ||
                       app_.devices.ExtendedProgramLoaded[static_cast<std::size_t>(dev)] != kTrue;
  for (int i = 0; i < 8; ++i) FramePhase[i].SetEnabled(enabled);
}

void FrmDeviceEditor::SetPageGains() { FramePage[2].ZOrder(0); }

void FrmDeviceEditor::ImgNameTab_Click(int Index) { SetPageTab(Index); }

void FrmDeviceEditor::LblImgNameTab_Click(int Index) { SetPageTab(Index); }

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
  if (stage > 5) return -1;
  if (stage == 3) return kEditorPageLevel;
  if (stage == 1 && input) return kEditorPageLevel;
  if (stage == 4 && !input) return kEditorPageLevel;
  return channelTab;
}

void FrmDeviceEditor::Label100_Click(int Index) {
  const int tab = DiagramBlockTab(Index);
  if (tab >= 0) SetPageTab(tab);
}
