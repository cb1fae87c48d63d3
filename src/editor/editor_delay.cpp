// The device editor's handlers of the delay and its unit: the coarse and fine up-downs, the typed delay
// and the two unit options. A delay edit runs SendDelay, the delay's link routine and then the channel's
// curve (the phase view shows the delay). None of them does anything while RefreshInProgress is set.
// The channel page's polarity box is the level page's handler (Check2_Click, box 8).

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "engine/engine_delay.h"
#include "engine/flag_scope.h"
#include "engine/knob_strip.h"
#include "engine/linking.h"

void FrmDeviceEditor::WireDelayHandlers() {
  UpDownDlyA.Change = [this](int) { UpDownDlyA_Change(); };
  UpDownDlyF.Change = [this](int) { UpDownDlyF_Change(); };
  TextDly.KeyPress = [this](int, int& key) { TextDly_KeyPress(key); };
  OptionDly.Wire([this](ui::OptionButton& o) { o.Click = [this](int i) { OptionDly_Click(i); }; });
}

void FrmDeviceEditor::EditDelay() {
  ModDelay(app_).SendDelay();
  ModLinking(app_).CopyDelayToLinkedChannels();
  const int ch = app_.editor.CurrentChannel;
  if (ch >= 0 && ch <= 7) ModGraph(app_).UpdateBandCurve(ChannelFirstBand[static_cast<std::size_t>(ch)]);
}

void FrmDeviceEditor::DelayUpDownChange(ui::UpDown& upDown, int outputMax) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  if (app_.editor.CurrentChannel > 3) HoldOutputDelayUpDown(upDown, outputMax, app_.editor.RefreshInProgress);
  EditDelay();
}

void FrmDeviceEditor::UpDownDlyA_Change() { DelayUpDownChange(UpDownDlyA, kOutputDelayMaxMs); }

void FrmDeviceEditor::UpDownDlyF_Change() { DelayUpDownChange(UpDownDlyF, kOutputDelayMaxFine); }

void FrmDeviceEditor::TextDly_KeyPress(int& KeyAscii) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  if (!DelayBoxKey(KeyAscii, app_.shell.DecimalComma != 0)) return;
  const int dev = app_.shell.CurrentDevice;
  const bool metres = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].DelayUnit == 1;
  if (TakeTypedDelay(app_, TextDly.Text(), UpDownDlyA, UpDownDlyF, app_.editor.CurrentChannel > 3, metres)) EditDelay();
}

void FrmDeviceEditor::OptionDly_Click(int Index) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModDelay(app_).SetDelayUnit(Index);
}
