// The device editor's handlers of the noise generator: the "Enable" box, the two type options and the
// level knob strip (drag, keys, typed level). Nothing is copied to other channels.

#include "common/app.h"
#include "common/numeric.h"
#include "editor/frm_device_editor.h"
#include "engine/engine_noise_generator.h"

void FrmDeviceEditor::WireNoiseGeneratorHandlers() {
  CheckNoiseGenEnable.Click = [this](int) { CheckNoiseGenEnable_Click(); };
  OptionNoiseGenType.Wire(
      [this](ui::OptionButton& o) { o.Click = [this](int i) { OptionNoiseGenType_Click(i); }; });
  KnobSpec spec;
  spec.Max = kNoiseLevelMax;
  spec.Top = kNoiseKnobTop;
  spec.Span = kNoiseKnobSpan;
  // Typed dBu: clamped to -40..0, snapped to whole dB (halves down), s := -v.
  spec.Rule = EnterRule::Continuous(-kNoiseLevelMax, 0, SnapNoiseLevel, 0, -1);
  noiseStrip_.Bind(SlNoiseLev, TextNoiseLev, SliderNoiseLev, WithKnobPictures(spec), KnobEnvironment(),
                   [this] { ModNoiseGenerator(app_).SendNoiseGenTypeLevel(); });
}

void FrmDeviceEditor::CheckNoiseGenEnable_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModNoiseGenerator(app_).SendNoiseGenEnable();
}

void FrmDeviceEditor::OptionNoiseGenType_Click(int /*Index*/) {
  if (app_.editor.RefreshInProgress != kFalse) return;
  ModNoiseGenerator(app_).SendNoiseGenTypeLevel();
}
