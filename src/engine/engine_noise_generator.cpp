// The noise generator: store, show, send.

#include "engine/engine_noise_generator.h"

#include <algorithm>
#include <string>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/knob_strip.h"
#include "link/commands.h"
#include "link/rxtx.h"

// Moves the noise generator's settings between the editor panel and three header bytes, and sends
// them. The two panel senders check the lock and the editor, store what their controls show and
// end in Send, which reads the header and not the controls; the bytes must therefore be stored
// first, and a change of one setting carries the others along as stored. ShowNoiseGenerator fills
// the controls from the header and then runs both senders.
void ModNoiseGenerator::Send() {
  const DeviceHeader& hdr = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdSetNoiseGenerator,
                            args::NoiseGenerator(hdr.NoiseGenOn, hdr.NoiseGenType, hdr.NoiseGenLevel));
}

void ModNoiseGenerator::SendNoiseGenEnable() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int on = ed->CheckNoiseGenEnable.Value();
  app_.devices.DeviceHeaders[dev].NoiseGenOn = static_cast<std::uint8_t>(on);
  if (on == 1) {
    ed->FrameSourcePriority.SetEnabled(false);
  } else {
    ed->FrameSourcePriority.SetEnabled(true);
    const DeviceSettingsRecord& set = app_.devices.DeviceSettings[dev];
    const int model = set.ModelCode;
    // Model codes 0, 3 and 4 have four input rows and any other code two, so model 1 shows rows 0
    // and 1 and hides 2 and 3.
    const int inputs = model == 0 || model == 3 || model == 4 ? 4 : 2;
    const bool network = NetworkInputOffered(set);
    for (int i = 0; i < 4; ++i) {
      const bool present = i < inputs;
      ed->ComboInSource[i].SetVisible(present);
      ed->ComboSourcePriority2[i].SetVisible(present);
      ed->ComboSourcePriority3[i].SetVisible(present && network);
    }
  }
  Send();
}

void ModNoiseGenerator::SendNoiseGenTypeLevel() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr) return;
  DeviceHeader& hdr = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  const bool white = ed->OptionNoiseGenType[0].Value();
  hdr.NoiseGenType = white ? 0 : 1;
  ed->OptionNoiseGenType[white ? 1 : 0].SetForeColor(editor_colors::kOff);
  ed->OptionNoiseGenType[white ? 0 : 1].SetForeColor(editor_colors::kOn);
  const int s = std::clamp(ed->SliderNoiseLev.Value(), 0, kNoiseLevelMax);
  ed->TextNoiseLev.SetText(std::to_string(-s));
  ed->TextNoiseLev.Refresh();
  // Slider 15 shows -15 and is stored as 40 - 15 = 25.
  hdr.NoiseGenLevel = static_cast<std::uint8_t>(kNoiseLevelMax - s);
  ed->SlNoiseLev.SetTop(KnobTop(s, kNoiseLevelMax, kNoiseKnobTop, kNoiseKnobSpan));
  Send();
}

void ModNoiseGenerator::ShowNoiseGenerator() {
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr) return;
  // Bytes off their lists show as the quiet rule takes them: the generator off, never on. The senders
  // below store what is shown.
  DeviceHeader hdr = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // Only the copy is changed here; the stored header takes the limited bytes through the senders
  // below, which leave it alone while the device is locked.
  BringQuietBytesIntoRange(hdr);
  // The flag drops only after all three controls are filled, because the second sender reads type
  // and level together.
  app_.editor.RefreshInProgress = kTrue;
  ed->CheckNoiseGenEnable.SetValue(hdr.NoiseGenOn);
  ed->OptionNoiseGenType[hdr.NoiseGenType].SetValue(true);
  ed->SliderNoiseLev.SetValue(kNoiseLevelMax - hdr.NoiseGenLevel);
  app_.editor.RefreshInProgress = kFalse;
  SendNoiseGenEnable();
  SendNoiseGenTypeLevel();
}
