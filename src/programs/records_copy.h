#pragma once
// A whole copy of what the PC holds of one device's settings: taken before an operation that changes them,
// put back when the operation fails, so that a failure leaves every record as it was. The link state (on-
// or off-line, the address, the identity the device gave when it answered) is not part of it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"

class DeviceRecordsCopy {
 public:
  static DeviceRecordsCopy Take(App& app, int dev);
  // Every record back as it was taken; the device's EQ curves are computed again when next shown.
  void Restore(App& app) const;

 private:
  int dev_ = 0;
  DeviceHeader header_{};
  ProgramBlock block_{};
  DeviceSettingsRecord settings_{};
  std::array<std::string, kEditorChannelCount> channelNames_{};
  DeviceTaps taps_{};
  std::string firmware_;
  Bool16 oldFirmware_ = kFalse, noSourcePriority_ = kFalse, hideLockButtons_ = kFalse, extendedProgram_ = kFalse;
  std::string displayName_, entryName_;
  std::uint8_t entryStandby_ = 0;
  FirSettingsTable::value_type firEdit_{}, firApplied_{};
  std::array<std::vector<double>, kOutputCount> externalFirResponse_;
  std::array<FirState::ResponseSource, kOutputCount> externalFirResponseSource_;
  std::vector<double> firGraphCurve_;
  std::array<std::vector<double>, 8> firCurvesSaved_;
  std::optional<FirCurveSet> firCurves_;
  std::array<std::int16_t, 8> linkFlags_{};
  decltype(ChannelLinkState::StereoFlags)::value_type stereoFlags_{};
};
