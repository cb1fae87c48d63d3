#include "programs/device_load.h"

#include <algorithm>

#include "common/app.h"
#include "common/tables.h"
#include "engine/engine_refresh.h"
#include "fir/mod_fir.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "change/quiet_change.h"
#include "link/strict_failures.h"

bool DeviceLoad::WriteBlock(QuietChange& quiet, int address, const std::uint8_t* data) {
  std::copy(data, data + kMemoryChunk, app_.link.TxData.begin());
  const bool done = quiet.WriteMemory(static_cast<std::uint32_t>(address), kMemoryChunk);
  Advance();
  return done;
}

bool DeviceLoad::LoadPcSettings(std::int16_t dev) {
  if (!ValidDevice(dev)) return false;
  const auto d = static_cast<std::size_t>(dev);
  DeviceHeader& header = app_.devices.DeviceHeaders[d];
  const DeviceHeader saved = header;  // the PC's header
  QuietChange::Steps steps;
  // Without the device's own header the load would write the PC's network settings, name, password,
  // bridge and lock bytes into the device: the load stops. The read is taken whole or not at all.
  steps.readOwn = [this, dev, &header](DeviceHeader& own) {
    if (!DeviceMemory(app_, DeviceMemory::Sender::Strict).ReadHeaderAndProgramNames(dev)) return false;
    own = header;
    return true;
  };
  steps.prepare = [&](const DeviceHeader* own) {
    if (own == nullptr) return true;  // an off-line device: its records are the load's values already
    // The PC's bytes go up as the editor would show them on this device, now identified: a choice it does
    // not offer (the "Network" source, a speaker drive its model's list lacks for the pair's mode that its
    // own bridge bytes give) is brought into what it offers, as with the block below.
    const DeviceOffer offer = OfferOf(app_, dev, header);
    DeviceHeader pc = saved;
    BringDeviceHeaderIntoRange(pc, offer);
    // The device's own header with every byte the load writes from the PC's copy put in.
    PutOperatingBytes(header, pc);
    // The device runs the PC's program block now, whatever program its header read named: the editor's
    // title names the block's program, as the device holds its name.
    app_.devices.DeviceSettings[d].LoadedProgramName = FieldText(app_.devices.ProgramBlocks[d].ProgramName);
    BringProgramBlockIntoRange(app_.devices.ProgramBlocks[d], offer.networkInput);
    // Designed outputs get the taps their settings design now, never taps the PC held from before.
    RebuildFirSettings(app_, dev);
    ModFir(app_).DesignAppliedTaps(dev);
    return true;
  };
  steps.write = [this, dev, d](QuietChange& quiet) {
    DeviceImagePacking packing(app_);
    const DeviceImage& image = app_.devices.ImageBuffer;
    packing.PackDeviceHeader(dev);
    quiet.QuietenHeaderImage();
    packing.PackProgramBlock(dev);
    for (int a = 0; a < kImageSize; a += kMemoryChunk) {
      if (!WriteBlock(quiet, a, image.data() + a)) return false;
    }
    for (int o = 0; o < kOutputCount; ++o) {
      const std::array<std::uint8_t, kTapBytes> bytes =
          EncodeTaps(app_.devices.FirTaps[d][static_cast<std::size_t>(o)]);
      // A tap write that fails fails the load: applying an image with an output's taps half written would
      // leave the device playing other taps than the PC holds.
      for (int k = 0; k < kTapBytes; k += kMemoryChunk) {
        if (!WriteBlock(quiet, FirTapAddresses[static_cast<std::size_t>(o)] + k, bytes.data() + k)) return false;
      }
    }
    if (!quiet.Send(CmdApplyImage)) return false;
    Advance();
    return true;
  };
  steps.finalAnswered = [this] { Advance(); };
  steps.finalFromPc = QuietChange::FinalFromPc::All;
  // Only a device that took the whole load is loaded; an off-line one has not been. A failure is told with
  // the connect that the load is part of: the user goes on by connecting again.
  StrictFailureReport report(app_);
  const ChangeRun run = QuietChange::Run(app_, dev, steps, report);
  report.Describe(dev, {.name = "The load", .at = run.failedAt, .repeatable = false});
  return run.outcome == ChangeOutcome::Done;
}
