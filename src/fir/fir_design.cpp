// Design of the outputs' FIR crossovers through their filter design components: the edited settings for
// the editor's curves, the applied settings for the device's taps.

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/device_records.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "platform/filter_design.h"
#include "ui/format.h"

namespace fir {

DesignArgs ArgsFor(const FirSettings& s, bool lengthAsIndex) {
  DesignArgs a;
  a.type = s.FirType;
  switch (s.FirType) {
    case kFirTypeLowPass: a.f1 = s.LowPassEdge, a.f2 = 20000; break;
    case kFirTypeHighPass: a.f1 = s.HighPassEdge, a.f2 = 20000; break;
    case kFirTypeBandPass: a.f1 = s.HighPassEdge, a.f2 = s.LowPassEdge; break;
    default: a.f1 = 0, a.f2 = 0; break;
  }
  a.window = s.WindowIndex;
  a.attenuationDb = static_cast<double>(FirAttenuationDb(s.AttenuationIndex));
  // A taps index outside its list (a damaged file or device) stands for no valid length at all.
  const bool tapsOk = s.TapsIndex >= 0 && s.TapsIndex < kFirTapsIndexCount;
  a.length = !tapsOk ? -1 : lengthAsIndex ? s.TapsIndex : FirTapsCount(s.TapsIndex);
  return a;
}

std::int32_t Design(FilterDesignComponent& d, const DesignArgs& a) {
  if (a.length < 0) return kDesignBadLength;
  return d.DesignFir(a.length, a.type, a.f1, a.f2, a.window, a.attenuationDb, false);
}

void ScaledTaps(const std::vector<double>& coefficients, std::array<std::int32_t, kTapCount>& taps) {
  taps.fill(0);
  const std::size_t n = std::min<std::size_t>(coefficients.size(), kTapCount);
  for (std::size_t i = 0; i < n; ++i) taps[i] = FirTapCode(coefficients[i]);
}

void FillCurve(std::vector<double>& curve, const FilterDesignComponent* designer, int type,
               const std::vector<double>& external, int last) {
  CurveWithPoints(curve, last);
  if (last < 0) return;
  // Points 0..last from the source where it has them, 0 dB past its end (and for a type with no curve).
  static const std::vector<double> kNoCurve;
  CopyCurve(curve, designer ? designer->Magnitude() : type == kFirTypeExtFir ? external : kNoCurve, last);
}

void UnitImpulse(std::array<std::int32_t, kTapCount>& taps) {
  taps.fill(0);
  taps[0] = kTapUnity;
}

}  // namespace fir

std::int32_t FirTapCode(double coefficient) {
  if (!std::isfinite(coefficient)) return 0;
  const double code = std::nearbyint(coefficient * static_cast<double>(kTapUnity));
  // 24-bit two's complement: a code past either end saturates instead of wrapping to the other sign.
  return static_cast<std::int32_t>(std::clamp(code, -8388608.0, 8388607.0));
}

std::string FirLatencyText(int samples, bool decimalComma) {
  const double ms = std::nearbyint(samples * 0.0208 * 10.0) / 10.0;
  return "Latency = " + ui::FormatNumber(ms, decimalComma ? ',' : '.') + " ms";
}

FilterDesignComponent& ModFir::Designer(int dev, int out) {
  constexpr int kChannels = 8;
  const std::size_t slot = static_cast<std::size_t>(dev) * kChannels + static_cast<std::size_t>(out);
  auto& all = app_.FilterDesigns;
  if (all.size() <= slot) all.resize(static_cast<std::size_t>(kDeviceCount) * kChannels);
  if (!all[slot]) {
    // Instances made on demand (a program that did not create them all at start) share the plans of the
    // shared instance.
    if (!app_.SharedFilterDesign) app_.SharedFilterDesign = std::make_unique<FilterDesignComponent>();
    all[slot] = std::make_unique<FilterDesignComponent>(app_.SharedFilterDesign->PlanCache());
    SetUpDesigner(*all[slot]);
  }
  return *all[slot];
}

void ModFir::SetUpDesigner(FilterDesignComponent& designer) {
  designer.SampleRate(kDesignSampleRate);
  designer.ResponsePoints(kGraphPointCount);
  designer.KeepDesigns(true);
}

bool ModFir::ComputeFirCurve(int out) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  if (FirCurveFromEditedSettings(out)) return true;
  fir::WrongDesign(app_);
  return false;
}

void ModFir::ComputeFirCurves() {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev)) return;
  bool refusedInUse = false;
  for (int out = 0; out < kOutputCount; ++out)
    if (!FirCurveFromEditedSettings(out) && fir::FirModeOf(app_, dev, out)) refusedInUse = true;
  if (refusedInUse) fir::WrongDesign(app_);
}

bool ModFir::FirCurveFromEditedSettings(int out) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  const FirSettings& s = app_.fir.FirSettingsEdit[dev][out];
  FilterDesignComponent* designer = nullptr;
  if (s.FirType != kFirTypeBypass && s.FirType != kFirTypeExtFir) {
    designer = &Designer(dev, out);
    if (fir::Design(*designer, fir::ArgsFor(s, false)) != 0) return false;
  }
  const int last = app_.shell.GraphPointLast;
  // Filled where it is kept, points 0..last, with no other memory made for it.
  std::vector<double>& curve = app_.fir.FirCurvesSaved[dev][out];
  curve.resize(static_cast<std::size_t>(std::max(last + 1, 0)));
  fir::FillCurve(curve, designer, s.FirType, app_.fir.ExternalFirResponse[dev][out], last);
  // A device without FIR curves reads as all zeros: a flat curve (a bypass) need not make them. One that has
  // them takes the curve without a look at it.
  const bool flat = app_.curves.FindFirCurves(dev) == nullptr &&
                    std::all_of(curve.begin(), curve.end(), [](double v) { return v == 0.0; });
  if (!flat) fir::CopyCurve(app_.curves.FirCurves(dev)[out], curve, last);
  return true;
}

bool ModFir::DesignFirTaps(int dev, int out) {
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  const FirSettings& s = app_.fir.FirSettingsApplied[dev][out];
  OutputTaps& taps = app_.devices.FirTaps[dev][out];
  if (s.FirType == kFirTypeExtFir) return false;
  if (s.FirType == kFirTypeBypass) {
    fir::UnitImpulse(taps);
    return true;
  }
  FilterDesignComponent& designer = Designer(dev, out);
  if (fir::Design(designer, fir::ArgsFor(s, true)) != 0) return false;
  fir::ScaledTaps(designer.Coefficients(), taps);
  return true;
}

void ModFir::DesignAppliedTaps(int dev) {
  for (int out = 0; out < kOutputCount; ++out) DesignFirTaps(dev, out);
}

bool ModFir::DesignFirForPreset(int out) {
  const int dev = app_.shell.CurrentDevice;
  if (!ValidDevice(dev) || out < 0 || out >= kOutputCount) return false;
  const FirSettings& s = app_.fir.FirSettingsApplied[dev][out];
  if (s.FirType == kFirTypeBypass) {
    fir::UnitImpulse(app_.fir.PresetFirCoefs);
    return true;
  }
  FilterDesignComponent& designer = Designer(dev, out);
  if (fir::Design(designer, fir::ArgsFor(s, true)) != 0) return false;
  fir::ScaledTaps(designer.Coefficients(), app_.fir.PresetFirCoefs);
  return true;
}
