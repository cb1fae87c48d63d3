// The device editor's handlers of the noise gate, the limiter and the compressor: one knob strip per
// parameter, and the sections' check boxes. Every edit runs the section's sender, then its link routine;
// the dynamics change no curve.
//
// Refresh rules: the boxes' clicks, the value boxes and the compressor's slider changes do nothing while
// RefreshInProgress is set; the gate's and limiter's slider changes and every knob drag do not test it.

#include "editor/frm_device_editor.h"

#include "common/app.h"
#include "common/numeric.h"
#include "common/tables.h"
#include "engine/engine_dynamics.h"
#include "engine/linking.h"

namespace {

KnobSpec DynamicsKnob(int max, EnterRule rule, bool changeTestsRefresh) {
  KnobSpec spec;
  spec.Max = max;
  spec.Top = kDynamicsKnobTop;
  spec.Span = kDynamicsKnobSpan;
  spec.ChangeTestsRefresh = changeTestsRefresh;
  spec.Rule = std::move(rule);
  return spec;
}

// Enter rules by parameter (s is the slider value, v the typed number).
EnterRule GateRule(int k) {
  switch (k) {
    case 0: return EnterRule::Continuous(-80, -50, SnapGateThreshold, -10, -0.2);  // s := -10 - v / 5
    case 1: return EnterRule::FromList(NearestGateReleaseIndex);
    default: return EnterRule::FromList(NearestGateAttackIndex);
  }
}

// The limiter's and the compressor's threshold: s := 70 - 5 v.
EnterRule DynThresholdRule() { return EnterRule::Continuous(-16, 14, SnapThreshold, 70, -5); }

EnterRule LimiterRule(int k) {
  switch (k) {
    case 0: return DynThresholdRule();
    case 1: return EnterRule::FromList(NearestLimReleaseIndex);
    default: return EnterRule::FromList(NearestLimAttackIndex);
  }
}

EnterRule CompressorRule(int k) {
  switch (k) {
    case 0: return DynThresholdRule();
    case 1: {
      // The number before the first ":" ("4:1", "4", " 4 :1"); an empty or blank box is not a number.
      EnterRule r = EnterRule::FromList(NearestRatioIndex);
      r.NumberPart = [](const std::string& text) { return text.substr(0, text.find(':')); };
      return r;
    }
    case 2: return EnterRule::Continuous(0, 100, nullptr, 100, -1);  // every whole percent a step
    case 3: return EnterRule::FromList(NearestCompReleaseIndex);
    case 4: return EnterRule::FromList(NearestCompAttackIndex);
    default: return EnterRule::Continuous(-12, 12, SnapLevel12, 120, -10);  // s := 120 - 10 v
  }
}

}  // namespace

void FrmDeviceEditor::WireDynamicsHandlers() {
  const KnobEnv env = KnobEnvironment();
  for (int k = 0; k < 3; ++k) {
    if (NGSl.Exists(k) && NGText.Exists(k) && SliderNG.Exists(k)) {
      gateStrips_[static_cast<std::size_t>(k)].Bind(
          NGSl[k], NGText[k], SliderNG[k],
          WithKnobPictures(DynamicsKnob(GateSliderMax[static_cast<std::size_t>(k)], GateRule(k), false)), env,
          [this] { EditNoiseGate(); });
    }
    if (LimSl.Exists(k) && LimText.Exists(k) && SliderLim.Exists(k)) {
      limiterStrips_[static_cast<std::size_t>(k)].Bind(
          LimSl[k], LimText[k], SliderLim[k],
          WithKnobPictures(DynamicsKnob(LimSliderMax[static_cast<std::size_t>(k)], LimiterRule(k), false)), env,
          [this] { EditLimiter(); });
    }
  }
  for (int k = 0; k < 6; ++k) {
    if (!CmpSl.Exists(k) || !CmpText.Exists(k) || !SliderCmp.Exists(k)) continue;
    compressorStrips_[static_cast<std::size_t>(k)].Bind(
        CmpSl[k], CmpText[k], SliderCmp[k],
        WithKnobPictures(DynamicsKnob(CompSliderMax[static_cast<std::size_t>(k)], CompressorRule(k), true)), env,
        [this] { EditCompressor(); });
  }
  CheckNGByp.Click = [this](int) { CheckNGByp_Click(); };
  CheckLimByp.Click = [this](int) { CheckLimByp_Click(); };
  CheckCmpByp.Click = [this](int) { CheckCmpByp_Click(); };
}

void FrmDeviceEditor::EditNoiseGate() {
  ModDynamics(app_).SendNoiseGate();
  ModLinking(app_).CopyNoiseGateToLinkedChannels();
}

void FrmDeviceEditor::EditLimiter() {
  ModDynamics(app_).SendLimiter();
  ModLinking(app_).CopyLimiterToLinkedChannels();
}

void FrmDeviceEditor::EditCompressor() {
  ModDynamics(app_).SendCompressor();
  ModLinking(app_).CopyCompressorToLinkedChannels();
}

void FrmDeviceEditor::CheckNGByp_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  EditNoiseGate();
}

void FrmDeviceEditor::CheckLimByp_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  EditLimiter();
}

void FrmDeviceEditor::CheckCmpByp_Click() {
  if (app_.editor.RefreshInProgress != kFalse) return;
  EditCompressor();
}
