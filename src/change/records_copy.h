#pragma once
// What the PC holds of one device's settings, as one value: every per-device record, each under a name.
// An operation that changes a device's settings takes it first and puts it back when it fails, so that a
// failure leaves every record as it was; the tests compare two of them to see that it did.
//
// One list in records_copy.cpp names every record with its place in the App; the copy, the restore, the
// comparison and the names of what differs all go through it, so none of them can leave out a record the
// others carry. Not records of the device's settings, and so not in it: the link state (on- or off-line,
// the address and link kind, the id byte), the list entry's own state (listed, its number, the editor
// open), the editor's and the FIR panel's window state, meter readings, and what is computed from the
// records for drawing (the EQ curves, cached responses).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"

struct DeviceRecordsCopy {
  static DeviceRecordsCopy Take(const App& app, int dev);
  // Every record back as it was taken. The device's EQ curves are computed again when next shown, and a
  // device that had no FIR curves has none again.
  void Restore(App& app) const;

  // The device the records were taken of; it is not one of them (two devices' records may be the same).
  int Device() const { return dev_; }

  // The same when every record is: text and integers by value, floating values bit for bit, as a restore
  // puts them back (a NaN is the same as itself, -0 is not 0).
  bool operator==(const DeviceRecordsCopy& other) const;
  // The names of the records that differ, in the list's order; the device settings record by its fields
  // ("devices.DeviceSettings.BandGain").
  std::vector<std::string> RecordsThatDiffer(const DeviceRecordsCopy& other) const;
  // The name of every record carried, as RecordsThatDiffer gives them.
  static std::vector<std::string> RecordNames();

  // The records, named as the App holds them.
  DeviceHeader header{};
  ProgramBlock block{};
  DeviceSettingsRecord settings{};
  std::array<std::string, kEditorChannelCount> channelNames{};
  DeviceTaps taps{};
  std::string firmware;
  Bool16 oldFirmware = kFalse, noSourcePriority = kFalse, hideLockButtons = kFalse, extendedProgram = kFalse;
  std::string displayName, entryName;
  std::uint8_t entryStandby = 0;
  FirSettingsTable::value_type firEdit{}, firApplied{};
  std::array<std::vector<double>, kOutputCount> externalFirResponse;
  std::array<FirState::ResponseSource, kOutputCount> externalFirResponseSource;
  std::vector<double> firGraphCurve;
  std::array<std::vector<double>, 8> firCurvesSaved;
  std::optional<FirCurveSet> firCurves;  // none: the device had no FIR curves
  std::array<std::int16_t, 8> linkFlags{};
  decltype(ChannelLinkState::StereoFlags)::value_type stereoFlags{};

 private:
  template <class Visit>
  static void ForEachRecord(Visit&& visit);

  int dev_ = 0;
};
