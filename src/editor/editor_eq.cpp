// The device editor's handlers of the EQ panel, its band sets and markers.

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "engine/engine_eq.h"
#include "engine/linking.h"

void FrmDeviceEditor::WireEqHandlers() {
  // The main window's filter-type menu reaches the band through these; they look the editor up at call
  // time, so they stay safe once the window is gone.
  App& app = app_;
  app.views.SendEqBand = [&app](int s) { ModEq(app).SendEqBand(s); };
  app.views.CopyEqBandToLinkedChannels = [&app](int s) { ModLinking(app).CopyEqBandToLinkedChannels(s); };
  app.views.GetEditorEqFreqText = [&app](int s) -> std::string {
    ui::TextBox* box = app.views.Editor ? app.views.Editor->TxtEqFreq.Find(s) : nullptr;
    return box ? box->Text() : std::string();
  };
  app.views.SetEditorEqFreqText = [&app](int s, const std::string& text) {
    if (ui::TextBox* box = app.views.Editor ? app.views.Editor->TxtEqFreq.Find(s) : nullptr) box->SetText(text);
  };
}
