// The device editor's routing page: the sixteen cross-points of the routing and mix matrix, each an
// on/off image and a mix level box dragged like a knob (one dB per mouse move) or typed into.

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "common/numeric.h"
#include "engine/engine_routing.h"

void FrmDeviceEditor::WireRoutingHandlers() {
  KnobSpec mix;
  mix.Max = kMixMax;
  mix.StepPerMove = true;
  mix.ChangeTestsRefresh = false;  // the mix slider's change always sends
  mix.Rule = EnterRule::Continuous(-30, 0, SnapMixLevel, 0, -1);
  for (int k = 0; k < kCrossPointCount; ++k) {
    if (!TextMix.Exists(k) || !SliderMix.Exists(k)) continue;
    mixStrips_[static_cast<std::size_t>(k)].Bind(TextMix[k], TextMix[k], SliderMix[k], mix, KnobEnvironment(),
                                                 [this, k] { ModRouting(app_).SendRouting(k); });
  }
  ImgCheckRouting.Wire([this](ui::Image& c) { c.Click = [this](int k) { ImgCheckRouting_Click(k); }; });
}

void FrmDeviceEditor::ImgCheckRouting_Click(int Index) { ModRouting(app_).ToggleRouting(Index); }
