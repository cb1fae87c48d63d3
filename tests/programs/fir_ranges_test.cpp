// FIR settings off their lists in the PC's records, as a junk read from a device leaves them, sent by a load
// and by a whole-device copy to emulated devices over loopback TCP: each device's memory and the PC's
// records end with every FIR type, taps, window and attenuation index on its list, and each output plays
// the taps those settings give it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fir_settings.h"
#include "common/tables.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "programs/device_copy.h"
#include "programs/device_load.h"
#include "programs_fixture.h"

namespace {

using progtest::ProgramsBench;

constexpr int kImported = 2;  // the output that holds an imported FIR

// Device addresses of output o's FIR type, taps, attenuation and window index bytes.
constexpr int kFirTypeAt = 632, kFirTapsAt = 652, kFirAttenuationAt = 656, kFirWindowAt = 660;

OutputTaps ImportedTaps() {
  OutputTaps taps{};
  for (int t = 0; t < kTapCount; ++t) taps[static_cast<std::size_t>(t)] = 5000 - 13 * t;
  return taps;
}

OutputTaps UnitImpulse() {
  OutputTaps taps{};
  taps[0] = kTapUnity;
  return taps;
}

// 255 in every FIR settings field of every output of dev's records, block and both copies of the settings
// (as a read of that block gives them), but for the imported FIR's type; that output holds its own taps.
void PlantOffListFirSettings(App& app, int dev) {
  ProgramBlock& b = app.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  for (std::size_t o = 0; o < kOutputCount; ++o) {
    b.FirType[o] = o == kImported ? kFirTypeExtFir : 255;
    b.FirTapsIndex[o] = b.FirWindowIndex[o] = b.FirAttenuationIndex[o] = 255;
  }
  RebuildFirSettings(app, static_cast<std::int16_t>(dev));
  app.devices.FirTaps[static_cast<std::size_t>(dev)][kImported] = ImportedTaps();
}

// dev's records, and its device's memory when `device` is given, hold the lists' factory values in place
// of every 255 (the imported FIR stays imported), and the taps of each output: the design of its settings
// (Bypass: a unit impulse), the imported output its own.
void ExpectFirOnItsLists(App& app, int dev, emu::Device* device) {
  const auto d = static_cast<std::size_t>(dev);
  const ProgramBlock& b = app.devices.ProgramBlocks[d];
  for (int o = 0; o < kOutputCount; ++o) {
    SCOPED_TRACE(testing::Message() << "output " << o + 1);
    const auto oi = static_cast<std::size_t>(o);
    const int type = o == kImported ? kFirTypeExtFir : kFirTypeBypass;
    const std::vector<int> want = {type, 8, kFirAttenuationDefaultIndex, kFirWindowKaiser};
    EXPECT_EQ((std::vector<int>{b.FirType[oi], b.FirTapsIndex[oi], b.FirAttenuationIndex[oi], b.FirWindowIndex[oi]}),
              want)
        << "the PC's block";
    for (const FirSettings& s : {app.fir.FirSettingsApplied[d][oi], app.fir.FirSettingsEdit[d][oi]})
      EXPECT_EQ((std::vector<int>{s.FirType, s.TapsIndex, s.AttenuationIndex, s.WindowIndex}), want)
          << "the PC's settings";
    const OutputTaps taps = o == kImported ? ImportedTaps() : UnitImpulse();
    EXPECT_EQ(app.devices.FirTaps[d][oi], taps) << "the PC's taps";
    if (device == nullptr) continue;
    EXPECT_EQ((std::vector<int>{device->Memory(0, kFirTypeAt + o), device->Memory(0, kFirTapsAt + o),
                                device->Memory(0, kFirAttenuationAt + o), device->Memory(0, kFirWindowAt + o)}),
              want)
        << "the device's memory";
    const auto bytes = EncodeTaps(taps);
    EXPECT_EQ(device->MemoryRange(0, FirTapAddresses[oi], kTapBytes), std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
        << "the device's taps";
  }
}

TEST(FirSettingsOffTheirLists, ALoadSendsAndKeepsThemOnTheirLists) {
  ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  PlantOffListFirSettings(app, b.dev());
  ASSERT_TRUE(DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(b.dev())));
  ExpectFirOnItsLists(app, b.dev(), &b.device());
  EXPECT_TRUE(b.Messages().empty());
}

TEST(FirSettingsOffTheirLists, AWholeDeviceCopyGivesEachDestinationThemOnTheirLists) {
  ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const int src = b.dev(0);
  PlantOffListFirSettings(app, src);
  EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(src, b.dev(1)), CopyResult::Done);
  ExpectFirOnItsLists(app, b.dev(1), &b.device(1));

  // An off-line destination takes the records alone, in the same ranges.
  app.list.DeviceList[static_cast<std::size_t>(b.dev(2))].Connected = kFalse;
  b.device(2).ClearLog();
  EXPECT_EQ(DeviceCopy(app).CopyDeviceToDevice(src, b.dev(2)), CopyResult::Offline);
  EXPECT_TRUE(b.device(2).FrameLog().empty());
  ExpectFirOnItsLists(app, b.dev(2), nullptr);
  EXPECT_TRUE(b.Messages().empty());
}

}  // namespace
