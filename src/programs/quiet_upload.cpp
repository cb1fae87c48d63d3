/*
 * Keeps a device quiet during a change of several frames: the constructor notes the device's own
 * mute and standby, MuteFirst runs before the other writes, QuietenHeaderImage alters the packed
 * header before it is sent, and SetFinal brings in the meant values at the end.
 */
#include "programs/quiet_upload.h"

#include <cstddef>

#include "common/app.h"
#include "engine/engine_standby.h"

// Only a mute byte of exactly 1 counts as muted; with any other value MuteFirst sends its write.
QuietUpload::QuietUpload(App& app, const DeviceHeader& own, Sender send)
    : app_(app), muted_(own.MasterMute == 1), standby_(SwitchByte(own.Standby)), send_(std::move(send)) {}

bool QuietUpload::MuteFirst() {
  if (muted_) return true;
  app_.link.TxData[0] = 1;
  return send_(CmdWriteMemory, args::Memory(kBankLive, kMasterMuteAddress, 1));
}

// Call it after the header is packed into ImageBuffer, since packing later would overwrite these
// three bytes.
void QuietUpload::QuietenHeaderImage() const {
  // These header fields lie at their record offsets in the image.
  DeviceImage& image = app_.devices.ImageBuffer;
  image[offsetof(DeviceHeader, MasterMute)] = 1;
  image[offsetof(DeviceHeader, Standby)] = standby_;
  image[offsetof(DeviceHeader, NoiseGenOn)] = 0;
}

bool QuietUpload::SetFinal(const DeviceHeader& meant, const std::function<void()>& answered) {
  const std::pair<DeviceCommand, CommandArgs> commands[] = {
      {CmdSetNoiseGenerator, args::NoiseGenerator(meant.NoiseGenOn, meant.NoiseGenType, meant.NoiseGenLevel)},
      {CmdSetStandby, args::Standby(meant.Standby)},
      {CmdSetMasterMute, args::MasterMute(meant.MasterMute)},
  };
  for (const auto& [cmd, a] : commands) {
    // Stopping here keeps a device muted when an earlier command fails, because the unmute is last
    // in the list.
    if (!send_(cmd, a)) return false;
    if (answered) answered();
  }
  return true;
}
