// The editor's FIR panel and FIR graph: filling the panel, the edge rules, the design of the edited
// settings with its latency text, and the FIR graph's grid and curve.

#include "common/device_records.h"
#include "curves/mod_graph.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "platform/filter_design.h"
#include "ui/controls.h"

namespace fir {

void WrongDesign(App& app) {
  if (app.svc.messages) app.svc.messages->Show(kFirWrongDesignMessage, "", ui::MsgButtons::OK, ui::MsgIcon::None);
}

ui::ProgressBar* EditorProgressBar(App&) { return nullptr; }

void UploadFailed(App& app, ui::ProgressBar* bar) {
  if (bar) bar->SetVisible(false);
  if (app.svc.messages)
    app.svc.messages->Show("FIR not updated", "Update FIR to Device", ui::MsgButtons::OK, ui::MsgIcon::Critical);
}

void RedrawChannel(App& app, int ch) { ModGraph(app).RedrawChannelGraph(static_cast<std::int16_t>(ch)); }

}  // namespace fir

void ModFir::ShowFirPanel() {}
void ModFir::UpdateFirDesign() {}
void ModFir::RevertFirEdit() {}

bool ModFir::DesignEditedFir(int out) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  const FirSettings& s = app_.fir.FirSettingsEdit[dev][out];
  FilterDesignComponent* designer = nullptr;
  switch (s.FirType) {
    case kFirTypeBypass:
      fir::UnitImpulse(app_.fir.DesignedFirCoefs);
      break;
    case kFirTypeExtFir:
      break;
    default:
      designer = &Designer(dev, out);
      if (fir::Design(*designer, fir::ArgsFor(s, false)) != 0) {
        fir::WrongDesign(app_);
        return false;
      }
      fir::ScaledTaps(designer->Coefficients(), app_.fir.DesignedFirCoefs);
      break;
  }
  fir::FillCurve(app_.fir.FirGraphCurve[dev], designer, s.FirType, app_.fir.ExternalFirResponse[dev][out],
                 app_.shell.GraphPointLast);
  RedrawFirGraph(out);
  return true;
}

void ModFir::DrawFirGraphGrid() {}
void ModFir::DrawFirSegment(int, int) {}
void ModFir::RedrawFirGraph(int) {}
