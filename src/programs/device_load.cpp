#include "programs/device_load.h"

#include <algorithm>

#include "common/app.h"
#include "common/tables.h"
#include "engine/engine_refresh.h"
#include "fir/mod_fir.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "programs/quiet_upload.h"

bool DeviceLoad::Connected(std::int16_t dev) const {
  return app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected == kTrue;
}

bool DeviceLoad::Send(std::int16_t dev, DeviceCommand cmd, const CommandArgs& a) {
  // The strict sender skips a device it has taken off-line and calls that success: a load must not go on
  // as if the frame had arrived.
  return Connected(dev) && ModRxTx(app_).SendCommandStrict(dev, cmd, a) == 0 && Connected(dev);
}

bool DeviceLoad::WriteBlock(std::int16_t dev, int address, const std::uint8_t* data) {
  std::copy(data, data + kMemoryChunk, app_.link.TxData.begin());
  const bool done = Send(dev, CmdWriteMemory, args::Memory(kBankLive, static_cast<std::uint32_t>(address), kMemoryChunk));
  Advance();
  return done;
}

bool DeviceLoad::LoadPcSettings(std::int16_t dev) {
  if (!ValidDevice(dev)) return false;
  const auto d = static_cast<std::size_t>(dev);
  DeviceHeader& header = app_.devices.DeviceHeaders[d];
  const DeviceHeader saved = header;  // the PC's header

  // Without the device's own header the load would write the PC's network settings, name, password,
  // bridge and lock bytes into the device: the load stops. The read is taken whole or not at all, so the
  // PC then keeps its own header, names and firmware version.
  if (!DeviceMemory(app_, DeviceMemory::Sender::Strict).ReadHeaderAndProgramNames(dev)) return false;

  // The PC's bytes go up as the editor would show them on this device, now identified: a choice it does
  // not offer (the "Network" source, a speaker drive its model's list lacks for the pair's mode that its
  // own bridge bytes give) is brought into what it offers, as with the block below.
  const DeviceOffer offer = OfferOf(app_, dev, header);
  DeviceHeader pc = saved;
  BringDeviceHeaderIntoRange(pc, offer);
  // Until the final commands the device stays as quiet as its own header says it is now.
  QuietUpload quiet(app_, header, [this, dev](DeviceCommand cmd, const CommandArgs& a) { return Send(dev, cmd, a); });

  // From here the PC's header holds the device's own bytes with every byte the load writes from the PC's
  // copy put in, whether the load ends or fails: a failure leaves the PC's values as the ones to load.
  PutOperatingBytes(header, pc);

  if (!quiet.MuteFirst()) return false;
  DeviceImagePacking packing(app_);
  const DeviceImage& image = app_.devices.ImageBuffer;
  packing.PackDeviceHeader(dev);
  quiet.QuietenHeaderImage();
  for (int a = 0; a < kHeaderSize; a += kMemoryChunk) {
    if (!WriteBlock(dev, a, image.data() + a)) return false;
  }
  BringProgramBlockIntoRange(app_.devices.ProgramBlocks[d], offer.networkInput);
  packing.PackProgramBlock(dev);
  for (int a = kProgramBlockAddress; a < kImageSize; a += kMemoryChunk) {
    if (!WriteBlock(dev, a, image.data() + a)) return false;
  }

  // Designed outputs get the taps their settings design now, never taps the PC held from before.
  RebuildFirSettings(app_, dev);
  ModFir(app_).DesignAppliedTaps(dev);
  for (int o = 0; o < kOutputCount; ++o) {
    const std::array<std::uint8_t, kTapBytes> bytes = EncodeTaps(app_.devices.FirTaps[d][static_cast<std::size_t>(o)]);
    // A tap write that fails fails the load: applying an image with an output's taps half written would
    // leave the device playing other taps than the PC holds.
    for (int k = 0; k < kTapBytes; k += kMemoryChunk) {
      if (!WriteBlock(dev, FirTapAddresses[static_cast<std::size_t>(o)] + k, bytes.data() + k)) return false;
    }
  }

  if (!Send(dev, CmdApplyImage, args::None())) return false;
  Advance();
  if (!quiet.SetFinal(header, [this] { Advance(); })) return false;
  app_.list.DeviceList[d].Standby = header.Standby;
  return true;
}
