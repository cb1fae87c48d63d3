// The device editor's handlers of the FIR crossover panel: the kind buttons and lists, the typed edges,
// the update button's blink, upload, revert and the settings files. Design, drawing and upload are the FIR
// module's (ModFir).

#include <cmath>
#include <optional>
#include <string>

#include "common/app.h"
#include "curves/mod_graph.h"
#include "editor/frm_device_editor.h"
#include "editor/frm_external_fir.h"
#include "fir/fir_internal.h"
#include "engine/linking.h"
#include "fir/mod_fir.h"
#include "ui/format.h"
#include "ui/text.h"

namespace {

// Handles user input on the FIR panel and leaves the computing to ModFir. List choices and typed
// edges lead to UpdateFirDesign, while the timer compares the edited settings with the applied
// ones for the current output and shows either update and revert or the file buttons. That tick
// also keeps the pending flag that the update click tests before it uploads. RefreshInProgress is
// the shared guard: handlers return while it is set, so code can change a list without starting
// another design.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kFirBlinkMs = 1000;

// Sets a property only when it differs, so an unchanged panel is not repainted every tick.
void ShowIf(ui::Control& c, bool visible) {
  if (c.Visible() != visible) c.SetVisible(visible);
}
void EnableIf(ui::Control& c, bool enabled) {
  if (c.Enabled() != enabled) c.SetEnabled(enabled);
}

// The edited settings differ from the applied ones in a way that needs an upload.
bool FirChanged(const FirSettings& e, const FirSettings& a) {
  if (e.TapsIndex != a.TapsIndex) return e.FirType != kFirTypeExtFir;
  return e.HighPassEdge != a.HighPassEdge || e.LowPassEdge != a.LowPassEdge || e.FirType != a.FirType ||
         e.WindowIndex != a.WindowIndex || e.AttenuationIndex != a.AttenuationIndex;
}

}  // namespace

void FrmDeviceEditor::WireFirPanelHandlers() {
  ImgFirType.Wire([this](ui::Image& c) { c.Click = [this](int i) { ImgFirType_Click(i); }; });
  ComboHpLpType.Click = [this](int) { ComboHpLpType_Click(); };
  ComboNtaps.Click = [this](int) { ComboNtaps_Click(); };
  ComboAtt.Click = [this](int) { ComboAtt_Click(); };
  ComboWinType.Click = [this](int) { ComboWinType_Click(); };
  TextHpLpFir.Wire([this](ui::TextBox& c) { c.KeyPress = [this](int i, int& k) { TextHpLpFir_KeyPress(i, k); }; });
  TimerFIR.Tick = [this](int) { TimerFIR_Timer(); };
  ImgUpdateFIR.Click = [this](int) { ImgUpdateFIR_Click(); };
  ImagePrec.Click = [this](int) { ImagePrec_Click(); };
  ImageSaveFIR.Click = [this](int) { ImageSaveFIR_Click(); };
  ImageLoadFIR.Click = [this](int) { ImageLoadFIR_Click(); };
}

// Pictures 0 to 3 stand for list entries of the same index. Picture 4 opens the import instead,
// and the list moves to the external kind only once a filter has been stored.
void FrmDeviceEditor::ImgFirType_Click(int Index) {
  if (Index >= 0 && Index <= 3) {
    ComboHpLpType.SetListIndex(Index);  // its click handler designs
    return;
  }
  if (Index != 4) return;
  ShowExternalFirImport();
}

void FrmDeviceEditor::ComboHpLpType_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModFir(app_).UpdateFirDesign();
}

void FrmDeviceEditor::ComboNtaps_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModFir(app_).UpdateFirDesign();
}

void FrmDeviceEditor::ComboAtt_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModFir(app_).UpdateFirDesign();
}

void FrmDeviceEditor::ComboWinType_Click() {
  EditorState& ed = app_.editor;
  if (ed.RefreshInProgress != kFalse) return;
  const int window = ComboWinType.ListIndex();
  const bool fixed = FirWindowHasFixedAttenuation(window);
  // Sets the attenuation that goes with the window: the table's value for a fixed window, or the
  // default when the list is still disabled from an earlier fixed one. A value the user chose in
  // an enabled list stays. The flag keeps ComboAtt's click handler from starting a design of its
  // own.
  auto preset = [&] {
    ed.RefreshInProgress = kTrue;
    if (fixed) {
      ComboAtt.SetListIndex(FirWindowAttenuation[static_cast<std::size_t>(window)]);
    } else if (!ComboAtt.Enabled()) {
      ComboAtt.SetListIndex(kFirAttenuationDefaultIndex);
    }
  };
  preset();
  // The guard is lifted for the design and set again by the second preset. That preset must run
  // before the list is enabled below, since it recognises the move away from a fixed window by the
  // disabled list.
  ed.RefreshInProgress = kFalse;
  ModFir(app_).UpdateFirDesign();
  preset();
  if (fixed) {
    ComboAtt.SetEnabled(false);
  } else if (!ComboAtt.Enabled()) {
    ComboAtt.SetEnabled(true);
  }
  // The attenuation caption follows the list's state.
  LabelAtt.SetEnabled(ComboAtt.Enabled());
  ed.RefreshInProgress = kFalse;
}

void FrmDeviceEditor::TextHpLpFir_KeyPress(int Index, int& KeyAscii) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  if ((KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == kKeyBackspace) return;
  if (KeyAscii != kKeyEnter) {
    KeyAscii = 0;
    return;
  }
  // Enter is swallowed here, so the box never receives it, whatever the outcome below.
  KeyAscii = 0;
  if (Index != 0 && Index != 1) return;
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  ui::TextBox& box = TextHpLpFir[Index];
  std::optional<double> typed = ui::ParseNumber(box.Text(), sep);
  if (!typed) {
    app_.svc.messages->Show("  Incorrect value", "Warning", ui::MsgButtons::OK, ui::MsgIcon::None);
    return;
  }
  const int lo = Index == 0 ? kFirHighPassEdgeMin : kFirLowPassEdgeMin;
  const int hi = Index == 0 ? kFirHighPassEdgeMax : kFirLowPassEdgeMax;
  double v = *typed;
  if (v < lo || v > hi) {
    v = v < lo ? lo : hi;
    // UpdateFirDesign is passed no value, so a correction has to be written back into the box.
    box.SetText(std::to_string(static_cast<int>(v)));
  }
  // A band-pass needs the high-pass edge (box 0) below the low-pass edge (box 1), and the box just
  // typed in is the one that gives way. With 2000 in the other box, 3000 typed in box 0 becomes
  // 1900, and 1500 typed in box 1 becomes 3000. Equal edges are left alone, and an unreadable
  // other box skips the check.
  if (ComboHpLpType.ListIndex() == kFirTypeBandPass) {
    const std::optional<double> other = ui::ParseNumber(TextHpLpFir[1 - Index].Text(), sep);
    if (other) {
      if (Index == 0 && *other < v) box.SetText(std::to_string(static_cast<int>(std::nearbyint(*other)) - 100));
      if (Index == 1 && *other > v) box.SetText(std::to_string(static_cast<int>(std::nearbyint(*other)) + 1000));
    }
  }
  ModFir(app_).UpdateFirDesign();
}

// Only outputs, channels 4 to 7, have FIR settings, stored at index 0 to 3; for any other channel
// or an invalid device the panel is left untouched.
void FrmDeviceEditor::TimerFIR_Timer() {
  const int ch = app_.editor.CurrentChannel;
  const int dev = app_.shell.CurrentDevice;
  if (ch < 4 || ch > 7 || !ValidDevice(dev)) return;
  const int k = ch - 4;
  FirState& fir = app_.fir;
  const FirSettings& e = fir.FirSettingsEdit[dev][k];
  const FirSettings& a = fir.FirSettingsApplied[dev][k];
  if (FirChanged(e, a)) {
    ShowIf(ImgUpdateFIR, true);
    EnableIf(ImgUpdateFIR, true);
    // The phase flips on each tick, so at 1000 ms a tick the full blink takes two seconds. It is
    // kept per device, not per output.
    const bool lit = fir.FirBlinkPhase[dev] != kFalse;
    ImgUpdateFIR.SetPicture(lit ? ImgStoreON.Picture() : ImgStoreOFF.Picture());
    fir.FirBlinkPhase[dev] = ToBool16(!lit);
    ShowIf(ImagePrec, true);
    ShowIf(ImageSaveFIR, false);
    ShowIf(ImageLoadFIR, false);
    fir.FirUpdatePending[dev][k] = kTrue;
  } else {
    ShowIf(ImgUpdateFIR, false);
    EnableIf(ImgUpdateFIR, false);
    if (ImgUpdateFIR.Picture() == ImgStoreON.Picture()) ImgUpdateFIR.SetPicture(ImgStoreOFF.Picture());
    ShowIf(ImagePrec, false);
    ShowIf(ImageSaveFIR, true);
    ShowIf(ImageLoadFIR, true);
    fir.FirUpdatePending[dev][k] = kFalse;
  }
  // Must follow the block above, which may just have shown the save button: an external FIR hides
  // it again.
  if (e.FirType == kFirTypeExtFir) {
    ShowIf(FrameExtFir, true);
    FrameExtFir.ZOrder(0);
    ShowIf(ImageSaveFIR, false);
  } else {
    ShowIf(FrameExtFir, false);
  }
  TimerFIR.SetInterval(kFirBlinkMs);
}

void FrmDeviceEditor::ImgUpdateFIR_Click() {
  const int ch = app_.editor.CurrentChannel;
  const int dev = app_.shell.CurrentDevice;
  if (ch < 4 || ch > 7 || !ValidDevice(dev) || app_.fir.FirUpdatePending[dev][ch - 4] == kFalse) return;
  // The edited output and the outputs linked to it in one upload: a failure leaves every record as it was,
  // the linked outputs' too.
  ModFir(app_).UploadFir(ch, ModLinking(app_).FirTargets(ch));
}

void FrmDeviceEditor::ImagePrec_Click() { ModFir(app_).RevertFirEdit(); }

void FrmDeviceEditor::ImageSaveFIR_Click() { ModFir(app_).SaveFirFiles(app_.editor.CurrentChannel); }

void FrmDeviceEditor::ImageLoadFIR_Click() { ModFir(app_).LoadFirSettingsFile(app_.editor.CurrentChannel); }

void FrmDeviceEditor::ShowExternalFirImport() {
  const int ch = app_.editor.CurrentChannel;
  if (ch < 4 || ch > 7 || !ValidDevice(app_.shell.CurrentDevice)) return;
  FirState& fir = app_.fir;
  // Cleared before the window opens, so that a flag still set from an earlier import cannot pass
  // for a new one. If it is still clear afterwards, the edit is reverted.
  fir.ExternalFirStored = kFalse;
  ShowExternalFirWindow(app_);
  ModFir mod(app_);
  if (fir.ExternalFirStored == kFalse) {
    mod.RevertFirEdit();
    return;
  }
  const int dev = app_.shell.CurrentDevice;
  // Without the guard, selecting the entry would run ComboHpLpType_Click and start a design.
  app_.editor.RefreshInProgress = kTrue;
  ComboHpLpType.SetListIndex(kFirTypeExtFir);
  app_.editor.RefreshInProgress = kFalse;
  fir::ShowKindPictures(*this, kFirTypeExtFir);
  mod.RedrawFirGraph(ch - 4);
  fir::CopyCurve(app_.curves.FirCurves(dev)[ch - 4], fir.FirGraphCurve[dev], app_.shell.GraphPointLast);
  // The tap count is 256 plus 32 per index step: index 0 gives 256, index 8 gives 512.
  LabelExtTaps.SetCaption("Taps = " + std::to_string(256 + 32 * fir.ExternalFirTapsIndex));
  LabelExtName.SetCaption(ui::Trim(fir.ExternalFirName));
  ModGraph(app_).RedrawChannelGraph(ch);
}
