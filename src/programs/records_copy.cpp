/*
 * Saves and puts back one device's entries in the tables spread over the shared App state. Take
 * fills a copy that carries its device number, and Restore writes each value to the same place
 * under that number. The two must stay in step: a field added to Take alone would still be left
 * changed after a failed operation.
 */
#include "programs/records_copy.h"

DeviceRecordsCopy DeviceRecordsCopy::Take(App& app, int dev) {
  // The number indexes the tables directly, so the caller must pass one that lies within them.
  const auto d = static_cast<std::size_t>(dev);
  const DeviceState& s = app.devices;
  DeviceRecordsCopy c;
  c.dev_ = dev;
  c.header_ = s.DeviceHeaders[d];
  c.block_ = s.ProgramBlocks[d];
  c.settings_ = s.DeviceSettings[d];
  c.channelNames_ = s.ChannelNames[d];
  c.taps_ = s.FirTaps[d];
  c.firmware_ = s.FirmwareVersions[d];
  c.oldFirmware_ = s.OldFirmware[d];
  c.noSourcePriority_ = s.NoSourcePriority[d];
  c.hideLockButtons_ = s.HideLockButtons[d];
  c.extendedProgram_ = s.ExtendedProgramLoaded[d];
  c.displayName_ = app.list.DisplayNames[d];
  c.entryName_ = app.list.DeviceList[d].DisplayName;
  // The list entry holds a standby byte of its own beside the header's, so both are saved.
  c.entryStandby_ = app.list.DeviceList[d].Standby;
  c.firEdit_ = app.fir.FirSettingsEdit[d];
  c.firApplied_ = app.fir.FirSettingsApplied[d];
  c.externalFirResponse_ = app.fir.ExternalFirResponse[d];
  c.externalFirResponseSource_ = app.fir.ExternalFirResponseSource[d];
  c.firGraphCurve_ = app.fir.FirGraphCurve[d];
  c.firCurvesSaved_ = app.fir.FirCurvesSaved[d];
  // A null result leaves firCurves_ empty, which tells Restore that the device had no curves.
  if (const FirCurveSet* curves = app.curves.FindFirCurves(dev)) c.firCurves_ = *curves;
  c.linkFlags_ = app.links.LinkFlags[d];
  c.stereoFlags_ = app.links.StereoFlags[d];
  return c;
}

// Values are copied out, not moved, so the saved copy stays whole after a restore.
void DeviceRecordsCopy::Restore(App& app) const {
  const auto d = static_cast<std::size_t>(dev_);
  DeviceState& s = app.devices;
  s.DeviceHeaders[d] = header_;
  s.ProgramBlocks[d] = block_;
  s.DeviceSettings[d] = settings_;
  s.ChannelNames[d] = channelNames_;
  s.FirTaps[d] = taps_;
  s.FirmwareVersions[d] = firmware_;
  s.OldFirmware[d] = oldFirmware_;
  s.NoSourcePriority[d] = noSourcePriority_;
  s.HideLockButtons[d] = hideLockButtons_;
  s.ExtendedProgramLoaded[d] = extendedProgram_;
  // This flag is cleared, not restored: curves computed during the operation may come from the
  // values being discarded.
  s.CurvesComputed[d] = kFalse;
  app.list.DisplayNames[d] = displayName_;
  app.list.DeviceList[d].DisplayName = entryName_;
  app.list.DeviceList[d].Standby = entryStandby_;
  app.fir.FirSettingsEdit[d] = firEdit_;
  app.fir.FirSettingsApplied[d] = firApplied_;
  app.fir.ExternalFirResponse[d] = externalFirResponse_;
  app.fir.ExternalFirResponseSource[d] = externalFirResponseSource_;
  app.fir.FirGraphCurve[d] = firGraphCurve_;
  app.fir.FirCurvesSaved[d] = firCurvesSaved_;
  // A device that had no FIR curves has none again: an operation may have made them.
  if (firCurves_)
    app.curves.FirCurves(dev_) = *firCurves_;
  else
    app.curves.ForgetFirCurves(dev_);
  app.links.LinkFlags[d] = linkFlags_;
  app.links.StereoFlags[d] = stereoFlags_;
}
