// The device editor's handlers of the input sources and source priority. A source or priority choice is
// stored and sent for its input, then given to the input's stereo partner or link set: first the source,
// then the priorities (so that the targets' lists are built for the same source).

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "engine/engine_sources.h"
#include "engine/linking.h"

void FrmDeviceEditor::WireSourceHandlers() {
  ComboInSource.Wire([this](ui::ComboBox& c) { c.Click = [this](int i) { ComboInSource_Click(i); }; });
  ComboSourcePriority2.Wire(
      [this](ui::ComboBox& c) { c.Click = [this](int i) { ComboSourcePriority2_Click(i); }; });
  ComboSourcePriority3.Wire(
      [this](ui::ComboBox& c) { c.Click = [this](int i) { ComboSourcePriority3_Click(i); }; });
  CheckSrcPriority.Click = [this](int) { CheckSrcPriority_Click(); };
}

namespace {

void CopyToLinkedInputs(App& app, int input) {
  ModLinking links(app);
  links.CopyInputSourceToLinkedChannels(input);
  links.CopySourcePriorityToLinkedChannels(input);
}

}  // namespace

void FrmDeviceEditor::ComboInSource_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModSources(app_).SendInputSource(Index);
  CopyToLinkedInputs(app_, Index);
}

void FrmDeviceEditor::ComboSourcePriority2_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModSources(app_).SendSourcePriority2(Index);
  CopyToLinkedInputs(app_, Index);
}

void FrmDeviceEditor::ComboSourcePriority3_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModSources(app_).SendSourcePriority3(Index);
  CopyToLinkedInputs(app_, Index);
}

void FrmDeviceEditor::CheckSrcPriority_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModSources(app_).SendSourcePriorityEnable();
}
