// The device editor's handlers of the IIR crossover, the IIR/FIR choice and the link boxes.

#include <algorithm>
#include <optional>
#include <string>

#include "common/app.h"
#include "curves/mod_graph.h"
#include "editor/frm_device_editor.h"
#include "engine/crossover.h"
#include "engine/editor_lock.h"
#include "engine/knob_strip.h"
#include "engine/linking.h"
#include "fir/mod_fir.h"
#include "ui/format.h"

namespace {

constexpr const char* kIncorrectFrequencyMessage = "  Incorrect frequency value";
constexpr const char* kIncorrectFMessage = "  Incorrect f value";
constexpr double kLowestHz = 20;
constexpr double kHighestHz = 20000;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;

bool Refreshing(const App& app) { return app.editor.RefreshInProgress != kFalse; }

}  // namespace

void FrmDeviceEditor::WireCrossoverLinkHandlers() {
  ComboHpLpS.Wire([this](ui::ComboBox& c) {
    c.Click = [this](int e) {
      if (!Refreshing(app_)) ApplyCrossoverEdge(e, kIncorrectFrequencyMessage);
    };
  });
  // The frequency box filters its keys even while the editor fills its controls.
  TextHpLpF.Wire([this](ui::TextBox& t) {
    t.KeyPress = [this](int e, int& key) {
      if ((key >= '0' && key <= '9') || key == kBackspace) return;
      if (key == '.' || key == ',') {
        key = app_.shell.DecimalComma != kFalse ? ',' : '.';
        return;
      }
      if (key == kEnter) {
        key = ApplyCrossoverEdge(e, kIncorrectFMessage) ? 0 : '?';
        return;
      }
      key = 0;
    };
  });
  ComboSelIirFir.Click = [this](int) {
    if (!Refreshing(app_)) ComboSelIirFir_Click();
  };
  CheckLinkOut.Wire([this](ui::CheckBox& b) {
    b.Click = [this](int i) {
      if (Refreshing(app_)) return;
      if (i >= 4) ModLinking(app_).SendOutputLink(i);
      else ModLinking(app_).SendInputLink(i);
    };
  });
  CheckLinkStereo.Wire([this](ui::CheckBox& b) {
    b.Click = [this](int p) {
      if (!Refreshing(app_)) ModLinking(app_).SendStereoLink(p);
    };
  });
}

// A slope chosen or a frequency entered: the box is limited to 20..20000 Hz, then the edge is stored and
// sent, copied to the linked outputs, its curve redrawn and the FIR panel brought up to date. False when
// the box holds no number (the user has been told; nothing is stored or sent).
bool FrmDeviceEditor::ApplyCrossoverEdge(int e, const char* warning) {
  const int ch = app_.editor.CurrentChannel;
  if (ch < 4 || ch > 7 || !TextHpLpF.Exists(e)) return true;
  const char sep = app_.shell.DecimalComma != kFalse ? ',' : '.';
  ui::TextBox& box = TextHpLpF[e];
  std::optional<double> v = ui::ParseNumber(box.Text(), sep);
  if (!v) {
    if (ui::MessageBoxService* m = Svc().messages) m->Show(warning, kWarningTitle, ui::MsgButtons::OK, ui::MsgIcon::None);
    return false;
  }
  if (*v > kHighestHz) box.SetText(ui::FormatNumber(kHighestHz, sep));
  v = ui::ParseNumber(box.Text(), sep);
  if (v && *v < kLowestHz) box.SetText(ui::FormatNumber(kLowestHz, sep));
  ModCrossover(app_).SendIirCrossover(e);
  ModLinking(app_).CopyCrossoverToLinkedChannels(e);
  ModGraph(app_).UpdateCrossoverCurve(static_cast<std::int16_t>(2 * (ch - 4) + e));
  ModFir(app_).ShowFirPanel();
  return true;
}

// IIR or FIR chosen for the current output: unapplied FIR edits are dropped when leaving FIR, the mode is
// sent, the panel shown, the output's FIR curve takes the panel's preview and the graph is redrawn; then
// the linked outputs follow. A locked device keeps its mode, its FIR edits and its curves.
void FrmDeviceEditor::ComboSelIirFir_Click() {
  const int ch = app_.editor.CurrentChannel;
  const int dev = app_.shell.CurrentDevice;
  if (ch < 4 || ch > 7 || !ValidDevice(dev) || !ModEditorLock(app_).EditAllowed()) return;
  const auto d = static_cast<std::size_t>(dev);
  ModFir fir(app_);
  if (app_.devices.DeviceSettings[d].CrossoverMode[static_cast<std::size_t>(ch)] == 1 && ImagePrec.Visible())
    fir.RevertFirEdit();
  ModCrossover(app_).SendCrossoverMode();
  fir.ShowFirPanel();
  auto& live = app_.curves.FirCurves(dev)[static_cast<std::size_t>(ch - 4)];
  const auto& preview = app_.fir.FirGraphCurve[d];
  const int last = std::clamp<int>(app_.shell.GraphPointLast, 0, static_cast<int>(live.size()) - 1);
  for (int p = 0; p <= last; ++p)
    live[static_cast<std::size_t>(p)] = static_cast<std::size_t>(p) < preview.size() ? preview[static_cast<std::size_t>(p)] : 0.0;
  ModGraph(app_).RedrawChannelGraph(static_cast<std::int16_t>(ch));
  ModLinking(app_).CopyCrossoverModeToLinkedChannels();
}
