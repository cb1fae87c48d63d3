// Uploading an output's FIR to an emulated device over loopback TCP: the frames in order, the settings
// block and the taps in the device's memory, the PC's records, and the failures: every upload is one quiet
// upload (the device muted while it goes up), and a failure at any frame leaves every PC record as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "editor/frm_device_editor.h"
#include "editor/frm_external_fir.h"
#include "engine/engine_refresh.h"
#include "engine/linking.h"
#include "failure_points.h"
#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "link/commands.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "pc_records.h"
#include "change/quiet_change.h"

namespace {

using firtest::kDev;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Band pass 500..2000 Hz, 512 taps, Kaiser, 80 dB, named "Mid", on output 2 (channel 6).
FirSettings MidBand() { return firtest::Settings(kFirTypeBandPass, 8, 500, 2000, "Mid"); }

class UploadTest : public ::testing::Test {
 protected:
  UploadTest() {
    EXPECT_TRUE(f_.connected);
    App& app = f_.app();
    // The device playing, as the PC's header (all zeros) has it.
    device().SetMemory(0, testsupport::kQuietBytesAddress, {0, 0, 0, 0, 0});
    app.list.DeviceList[kDev].Standby = 0;
    app.editor.CurrentChannel = 6;
    app.fir.FirSettingsEdit[kDev][2] = MidBand();
    EXPECT_TRUE(ModFir(app).DesignEditedFir(2));
    f_.device().ClearLog();
  }
  App& app() { return f_.app(); }
  emu::Device& device() { return f_.device(); }

  firtest::FirDeviceTest f_;
};

TEST_F(UploadTest, WritesTheSettingsBlockAndTapsInOrderThenApplies) {
  const auto designed = app().fir.DesignedFirCoefs;
  ASSERT_TRUE(ModFir(app()).UploadFir(6));

  // The read of the device's quiet bytes and the mute, the upload, then its own master mute back: its own
  // standby and noise generator it holds.
  const auto all = device().FrameLog();
  ASSERT_EQ(all.size(), 2u + 35u + 1u);
  EXPECT_EQ(all[0].command, CmdReadMemory);
  EXPECT_EQ(all[1].command, CmdWriteMemory);
  EXPECT_EQ(all.back().command, CmdSetMasterMute);
  const std::vector<emu::LoggedFrame> log(all.begin() + 2, all.begin() + 2 + 35);
  // Settings block: 48 bytes at 632 and at 680, bank 0.
  EXPECT_EQ(std::vector<std::uint8_t>(log[0].bytes.begin(), log[0].bytes.begin() + 9),
            (std::vector<std::uint8_t>{0xF0, 0x55, 5, 0x20, 0x00, 0x00, 0x02, 0x78, 0x30}));
  EXPECT_EQ(log[0].bytes.size(), 9u + 48u + 1u);
  EXPECT_EQ(log[0].bytes.back(), 0xF7);
  EXPECT_EQ(std::vector<std::uint8_t>(log[1].bytes.begin() + 4, log[1].bytes.begin() + 8),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x02, 0xA8}));
  // Taps of output 2: 3840, 3888, ..., the last at 5328.
  for (int i = 0; i < 32; ++i) {
    const auto& b = log[static_cast<std::size_t>(2 + i)].bytes;
    ASSERT_EQ(b[3], CmdWriteMemory) << i;
    EXPECT_EQ(b[5] * 65536 + b[6] * 256 + b[7], 3840 + 48 * i) << i;
  }
  EXPECT_EQ(log[33].bytes[5] * 65536 + log[33].bytes[6] * 256 + log[33].bytes[7], 5328);
  EXPECT_EQ(log[34].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 5, 0x12, 2, 0, 0, 0, 0, 0, 0, 0, 0xF7}));

  // The device's settings block: output 2's fields, each output's values side by side.
  EXPECT_EQ(device().Memory(0, 632 + 2), 2);                          // type
  EXPECT_EQ(device().MemoryRange(0, 636 + 4, 2), (std::vector<std::uint8_t>{0x07, 0xD0}));  // low-pass edge 2000
  EXPECT_EQ(device().MemoryRange(0, 644 + 4, 2), (std::vector<std::uint8_t>{0x01, 0xF4}));  // high-pass edge 500
  EXPECT_EQ(device().Memory(0, 652 + 2), 8);                          // taps index
  EXPECT_EQ(device().Memory(0, 656 + 2), 59);                         // attenuation index
  EXPECT_EQ(device().Memory(0, 660 + 2), 1);                          // window
  EXPECT_EQ(device().MemoryRange(0, 664 + 32, 16), Bytes("Mid             "));
  // The taps: the design, 24-bit codes high byte first, and the PC's copy as the unsigned codes.
  const auto bytes = EncodeTaps(designed);
  EXPECT_EQ(device().MemoryRange(0, 3840, 1536), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_GT(designed[255], 0);  // the centre tap of a band pass is positive
  for (int t = 0; t < 512; ++t) {
    const std::int32_t code = static_cast<std::int32_t>(static_cast<std::uint32_t>(designed[t]) & 0xFFFFFF);
    ASSERT_EQ(app().devices.FirTaps[kDev][2][t], code) << t;
  }
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2], MidBand());
  // The output's FIR curve is the design's.
  const auto& graph = app().fir.FirGraphCurve[kDev];
  ASSERT_EQ(graph.size(), 6827u);
  EXPECT_TRUE(std::equal(graph.begin(), graph.end(), app().curves.FirCurves(kDev)[2].begin()));
  EXPECT_EQ(app().fir.FirCurvesSaved[kDev][2], graph);
  EXPECT_EQ(app().svc.messages ? f_.t.services.messages.Count() : 0, 0);
}

TEST_F(UploadTest, ShortDesignsAndBypassSendAllTapsWithZerosAfterThem) {
  struct Case {
    FirSettings s;
    std::vector<std::uint8_t> first;  // tap 0
  };
  FirSettings shortLow = MidBand();
  shortLow.FirType = kFirTypeLowPass;
  shortLow.TapsIndex = 0;
  FirSettings bypass = MidBand();
  bypass.FirType = kFirTypeBypass;
  for (const FirSettings& s : {shortLow, bypass}) {
    app().fir.FirSettingsEdit[kDev][2] = s;
    ASSERT_TRUE(ModFir(app()).DesignEditedFir(2));
    device().ClearLog();
    ASSERT_TRUE(ModFir(app()).UploadFir(6));
    const int used = s.FirType == kFirTypeBypass ? 1 : 255;  // 256 taps designed as 255 and a zero
    const auto taps = device().MemoryRange(0, 3840, 1536);
    for (int b = 3 * used; b < 1536; ++b) ASSERT_EQ(taps[b], 0) << "byte " << b;
    if (s.FirType == kFirTypeBypass) {
      EXPECT_EQ(std::vector<std::uint8_t>(taps.begin(), taps.begin() + 3), (std::vector<std::uint8_t>{0x20, 0, 0}));
    }
    EXPECT_EQ(device().CountOf(CmdWriteMemory), 1 + 34);  // the mute, the settings and the taps
  }
}

TEST_F(UploadTest, AWriteFailingHalfWayLeavesTheSettingsUnappliedAndTellsTheUser) {
  RebuildFirSettings(app(), kDev);  // the applied settings as a connect leaves them, from the block
  app().fir.FirSettingsEdit[kDev][2] = MidBand();
  const FirSettings before = app().fir.FirSettingsApplied[kDev][2];
  const auto tapsBefore = app().devices.FirTaps[kDev][2];
  const ProgramBlock blockBefore = app().devices.ProgramBlocks[kDev];
  emu::FaultPlan plan;
  plan.kind = emu::Fault::Silent;
  plan.onlyCommand = CmdWriteMemory;
  plan.after = 11;  // the mute, the settings block and 8 tap writes get through
  device().InjectFault(plan);

  {
    testsupport::SilentDeviceWaits silentWaits(app());
    EXPECT_FALSE(ModFir(app()).UploadFir(6));
  }
  EXPECT_EQ(device().CountOf(CmdWriteMemory), 12);
  EXPECT_EQ(device().CountOf(CmdApplyFir), 0);
  EXPECT_EQ(device().Memory(0, testsupport::kQuietBytesAddress), 1) << "left muted";
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2], before);  // still differs: the button keeps blinking
  EXPECT_NE(app().fir.FirSettingsEdit[kDev][2], before);
  EXPECT_EQ(app().devices.FirTaps[kDev][2], tapsBefore);
  EXPECT_EQ(app().curves.FindFirCurves(kDev), nullptr);
  // The upload's own message alone.
  ASSERT_EQ(f_.t.services.messages.Count(), 1);
  EXPECT_EQ(f_.t.services.messages.Texts()[0].rfind("FIR not updated\n\nThe FIR update stopped", 0), 0u);
  // The program block (saved, loaded and copied from) holds the applied settings, not the refused ones;
  // Revert then brings the edit to them as well.
  EXPECT_EQ(FirSettingsFromProgramBlock(app().devices.ProgramBlocks[kDev], 2), before);
  EXPECT_EQ(app().devices.ProgramBlocks[kDev].FirName.raw, blockBefore.FirName.raw);
  EXPECT_EQ(app().devices.ProgramBlocks[kDev].FirType, blockBefore.FirType);
  ModFir(app()).RevertFirEdit();
  EXPECT_EQ(app().fir.FirSettingsEdit[kDev][2], before);
}

TEST_F(UploadTest, AnApplyNotAcknowledgedLeavesThePcWithTheAppliedSettingsAndTheirTaps) {
  RebuildFirSettings(app(), kDev);
  app().fir.FirSettingsEdit[kDev][2] = MidBand();
  device().InjectFault({emu::Fault::Silent, CmdApplyFir});
  const FirSettings before = app().fir.FirSettingsApplied[kDev][2];
  const auto tapsBefore = app().devices.FirTaps[kDev][2];
  {
    testsupport::SilentDeviceWaits silentWaits(app());
    EXPECT_FALSE(ModFir(app()).UploadFir(6));
  }
  EXPECT_EQ(device().CountOf(CmdWriteMemory), 1 + 34);
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2], before);
  EXPECT_EQ(FirSettingsFromProgramBlock(app().devices.ProgramBlocks[kDev], 2), before);
  EXPECT_EQ(app().devices.FirTaps[kDev][2], tapsBefore);
  EXPECT_EQ(app().curves.FindFirCurves(kDev), nullptr);
}

TEST_F(UploadTest, RefusedBeforeAnyWrite) {
  // Not an output, and a name too long for the device's 16 bytes.
  EXPECT_FALSE(ModFir(app()).UploadFir(3));
  EXPECT_FALSE(ModFir(app()).UploadFir(8));
  app().fir.FirSettingsEdit[kDev][2].Name = "Seventeen letters";
  EXPECT_FALSE(ModFir(app()).UploadFir(6));
  EXPECT_EQ(device().FrameLog().size(), 0u);
  EXPECT_EQ(app().devices.ProgramBlocks[kDev].FirType[2], 0) << "nothing stored either";
}

TEST_F(UploadTest, OfflineUploadUpdatesThePcOnly) {
  app().list.DeviceList[kDev].Connected = kFalse;
  EXPECT_TRUE(ModFir(app()).UploadFir(6));
  EXPECT_EQ(device().FrameLog().size(), 0u);
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2], MidBand());
}

// Output 3 with output 4 linked: one operation, the settings block once with both outputs' fields, then
// each output's taps and its apply, and one set of final commands: of those only the master mute goes, as
// the device's standby and noise generator are still what it holds.
TEST_F(UploadTest, ALinkedOutputGoesUpInTheSameOperation) {
  ASSERT_TRUE(ModFir(app()).UploadFir(6, {7}));
  const auto log = device().FrameLog();
  ASSERT_EQ(log.size(), 2u + 2u + 2u * 33u + 1u);
  EXPECT_EQ(device().CountOf(CmdWriteMemory), 1 + 2 + 64);
  ASSERT_EQ(log[4 + 32].command, CmdApplyFir);
  EXPECT_EQ(log[4 + 32].bytes[4], 2);
  ASSERT_EQ(log[4 + 65].command, CmdApplyFir);
  EXPECT_EQ(log[4 + 65].bytes[4], 3);
  EXPECT_EQ(log[4 + 33].bytes[5] * 65536 + log[4 + 33].bytes[6] * 256 + log[4 + 33].bytes[7], 5376)
      << "output 4's taps after output 3's apply";
  EXPECT_EQ(device().MemoryRange(0, 5376, 1536), device().MemoryRange(0, 3840, 1536));
  EXPECT_EQ(device().Memory(0, 632 + 3), 2);
  EXPECT_EQ(device().MemoryRange(0, 664 + 48, 16), Bytes("Mid             "));
  EXPECT_EQ(app().fir.FirSettingsEdit[kDev][3], MidBand());
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][3], MidBand());
  EXPECT_EQ(app().devices.FirTaps[kDev][3], app().devices.FirTaps[kDev][2]);
  EXPECT_EQ(app().curves.FirCurves(kDev)[3], app().curves.FirCurves(kDev)[2]);
  EXPECT_EQ(app().fir.FirCurvesSaved[kDev][3], app().fir.FirCurvesSaved[kDev][2]);
  // A linked channel that is no other output is refused before anything is sent.
  device().ClearLog();
  for (const std::vector<int>& bad : {std::vector<int>{6}, {3}, {8}, {7, 7}}) EXPECT_FALSE(ModFir(app()).UploadFir(6, bad));
  EXPECT_TRUE(device().FrameLog().empty());
}

// Outputs 1, 3 and 4 in the output link set, output 3 edited: only the member in FIR mode as well is a FIR
// target, and the upload gives it the taps; the IIR member keeps the device's own. An input has none.
TEST_F(UploadTest, TheFirTargetsAreTheLinkedOutputsInTheSameMode) {
  auto& mode = app().devices.DeviceSettings[kDev].CrossoverMode;
  mode[4] = 1;
  mode[6] = 1;
  mode[7] = 0;
  for (int c : {4, 6, 7}) app().links.LinkFlags[kDev][static_cast<std::size_t>(c)] = 1;
  EXPECT_EQ(ModLinking(app()).FirTargets(6), std::vector<int>{4});
  EXPECT_EQ(ModLinking(app()).FirTargets(7), std::vector<int>{}) << "no other member in IIR mode";
  EXPECT_EQ(ModLinking(app()).FirTargets(2), std::vector<int>{});
  app().links.StereoFlags[kDev][3] = 1;  // outputs 3-4 a stereo pair: the partner only, whatever its mode
  EXPECT_EQ(ModLinking(app()).FirTargets(6), std::vector<int>{});
  mode[7] = 1;
  EXPECT_EQ(ModLinking(app()).FirTargets(6), std::vector<int>{7});
  app().links.StereoFlags[kDev][3] = 0;
  mode[7] = 0;

  const auto untouched = device().MemoryRange(0, 5376, 1536);
  ASSERT_TRUE(ModFir(app()).UploadFir(6, ModLinking(app()).FirTargets(6)));
  EXPECT_EQ(device().CountOf(CmdApplyFir), 2);
  EXPECT_EQ(device().MemoryRange(0, 768, 1536), device().MemoryRange(0, 3840, 1536));
  EXPECT_EQ(device().MemoryRange(0, 5376, 1536), untouched);
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][0], MidBand());
}

// With outputs 3 and 4 linked, a failure at output 4's taps: output 4's frames stop at the failed one, its
// apply never goes, and nothing of output 3's new FIR stays in the records.
TEST_F(UploadTest, AFailureInALinkedOutputSendsNothingMoreAndKeepsNoOutputsNewFir) {
  RebuildFirSettings(app(), kDev);
  app().fir.FirSettingsEdit[kDev][2] = MidBand();
  const testsupport::PcRecords before = testsupport::HeldRecords(app(), kDev);
  const auto tapsOf4 = device().MemoryRange(0, 5376 + 48 * 6, 1536 - 48 * 6);
  // The read, the mute, the settings block, output 3's taps and apply, and 5 of output 4's tap writes.
  device().InjectFault({emu::Fault::Close, -1, -1, 0, 5, 2 + 2 + 33 + 5});
  EXPECT_FALSE(ModFir(app()).UploadFir(6, {7}));
  const auto log = device().FrameLog();
  ASSERT_EQ(log.size(), 2u + 2u + 33u + 6u);
  EXPECT_EQ(device().CountOf(CmdApplyFir), 1);
  EXPECT_EQ(device().MemoryRange(0, 5376 + 48 * 6, 1536 - 48 * 6), tapsOf4);
  const testsupport::PcRecords after = testsupport::HeldRecords(app(), kDev);
  EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
  ASSERT_EQ(f_.t.services.messages.Count(), 1);
  EXPECT_EQ(f_.t.services.messages.Texts()[0].rfind("FIR not updated\n\nThe FIR update stopped part-way", 0), 0u);
}

using testsupport::DeviceQuietState;

class UploadQuiet : public UploadTest, public ::testing::WithParamInterface<DeviceQuietState> {};

// The update button's upload as one quiet upload. Failing at any frame, unanswered or on a closed
// connection, it leaves the device as quiet as the upload had made it (muted from the first write, in
// standby if it was), every PC record as it was (the applied settings too, so the update button keeps
// blinking), and the user told once, in the upload's words; the device is off-line. Healthy, it leaves the
// device muted until the three final commands, which give it back its mute, standby and noise generator,
// and holding the PC's settings block and taps. In every state it fails at every frame on a closed
// connection; the unanswered frames, which cost a wait each, at a spread of frames.
TEST_P(UploadQuiet, AFailureAtAnyFrameLeavesItQuietAndEveryRecordAsItWas) {
  const DeviceQuietState& state = GetParam();
  RebuildFirSettings(app(), kDev);  // the applied settings as a connect leaves them, from the block
  app().fir.FirSettingsEdit[kDev][2] = MidBand();
  testsupport::GiveQuietState(app(), kDev, device(), state);
  const testsupport::PcRecords before = testsupport::HeldRecords(app(), kDev);
  const int frames = testsupport::QuietOperationFrames(state, 2 + 32 + 1);
  testsupport::FrameMemoryLog log(device(), testsupport::kQuietBytesAddress, 5);

  for (const testsupport::FailurePoint& f : testsupport::FailurePoints(frames, 4)) {
    SCOPED_TRACE(f.Describe());
    ASSERT_TRUE(testsupport::Reconnect(f_.t, kDev, f_.emulated));
    testsupport::GiveQuietState(app(), kDev, device(), state);
    f_.t.services.messages.ClearTranscript();
    log.Clear();
    device().InjectFault({f.kind, -1, -1, 0, 5, f.answered});
    {
      testsupport::SilentDeviceWaits silentWaits(app());
      EXPECT_FALSE(ModFir(app()).UploadFir(6));
    }
    device().ClearFault();
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(f.answered) + 1u);
    testsupport::ExpectFailureLeftItQuiet(entries, state.bytes, state.bytes);
    const testsupport::PcRecords after = testsupport::HeldRecords(app(), kDev);
    EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
    EXPECT_NE(app().fir.FirSettingsEdit[kDev][2], app().fir.FirSettingsApplied[kDev][2]) << "still to be updated";
    testsupport::ExpectToldWhatWasLeft(f_.t.services.messages.Texts(), f_.emulated.Address(), "The FIR update",
                                       entries, "FIR not updated");
    EXPECT_EQ(app().list.DeviceList[kDev].Connected, kFalse);
    if (::testing::Test::HasFailure()) return;
  }

  ASSERT_TRUE(testsupport::Reconnect(f_.t, kDev, f_.emulated));
  testsupport::GiveQuietState(app(), kDev, device(), state);
  f_.t.services.messages.ClearTranscript();
  log.Clear();
  ASSERT_TRUE(ModFir(app()).UploadFir(6));
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(frames));
  testsupport::ExpectQuietOperation(entries, state.bytes, state.bytes);
  ModFir(app()).PackFirSettings(kDev);
  const auto& image = app().devices.ImageBuffer;
  EXPECT_EQ(device().MemoryRange(0, kFirSettingsBlockAddress, 96),
            std::vector<std::uint8_t>(image.begin(), image.begin() + 96));
  const auto taps = EncodeTaps(app().devices.FirTaps[kDev][2]);
  EXPECT_EQ(device().MemoryRange(0, 3840, kTapBytes), std::vector<std::uint8_t>(taps.begin(), taps.end()));
  EXPECT_EQ(device().MemoryRange(0, testsupport::kQuietBytesAddress, 5),
            std::vector<std::uint8_t>(state.bytes.begin(), state.bytes.end()));
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2], MidBand());
  EXPECT_TRUE(f_.t.services.messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(DeviceStates, UploadQuiet, ::testing::ValuesIn(testsupport::kDeviceQuietStates),
                         [](const auto& info) { return std::string(info.param.what); });

// The two operations a user starts that write linked outputs' FIRs, as the user starts them: the editor's
// update button on output 1's page and the import window's Store, with output 1 stereo-linked to output 2,
// or in the link set with outputs 2 to 4.
struct LinkedStart {
  const char* what;
  bool importStore;
  int linked;  // 1: outputs 1-2 a stereo pair; 3: outputs 1 to 4 in the link set
};
constexpr LinkedStart kLinkedStarts[] = {
    {"update_button_one_linked", false, 1},
    {"update_button_three_linked", false, 3},
    {"import_store_one_linked", true, 1},
    {"import_store_three_linked", true, 3},
};

// What the PC holds of the device beside PcRecords: the outputs' FIR curves, live and saved.
struct FirCurveRecords {
  std::optional<FirCurveSet> live;
  std::array<std::vector<double>, 8> saved;
  bool operator==(const FirCurveRecords&) const = default;
};
FirCurveRecords CurvesHeld(const App& app) {
  FirCurveRecords c;
  if (const FirCurveSet* live = app.curves.FindFirCurves(kDev)) c.live = *live;
  c.saved = app.fir.FirCurvesSaved[kDev];
  return c;
}

class LinkedUploadQuiet : public ::testing::TestWithParam<std::tuple<LinkedStart, DeviceQuietState>> {
 protected:
  LinkedUploadQuiet() {
    EXPECT_TRUE(f_.connected);
    App& a = app();
    a.shell.EditorDevice = kDev;
    a.list.DeviceList[kDev].EditorOpen = kTrue;
    a.devices.ProgramBlocks[kDev].FirModeBits = 0x0F;  // every output in FIR mode
    for (int c = 4; c < 8; ++c) a.devices.DeviceSettings[kDev].CrossoverMode[static_cast<std::size_t>(c)] = 1;
    for (int o = 0; o < 4; ++o)
      a.fir.FirSettingsEdit[kDev][o] = a.fir.FirSettingsApplied[kDev][o] =
          firtest::Settings(kFirTypeLowPass, 8, 500, 2000 + 1000 * o);
    // The links as the PC's header holds them, which the editor's refresh decodes.
    if (start().linked == 1) {
      a.links.StereoLinkOut12(kDev) = 1;
    } else {
      for (int c = 4; c < 8; ++c) a.links.LinkFlags[kDev][static_cast<std::size_t>(c)] = 1;
    }
    const auto& stereo = a.links.StereoFlags[kDev];
    a.devices.DeviceHeaders[kDev].OutputLinks = EncodeLinkByte(a.links.LinkFlags[kDev], 4, stereo[2], stereo[3]);
    editor.Show();
    editor.ImgNameTab[4].UserClick();  // output 1's page
    ModFir(a).ShowFirPanel();
    if (start().importStore) {
      // A 288-tap file imported in the window, which stays open until a store goes through.
      std::filesystem::create_directories(f_.t.base.File("FIR"));
      std::string text;
      for (int i = 0; i < 288; ++i) text += std::string(i == 10 ? "1.0" : i == 100 ? "-0.25" : "0.0") + ";";
      const std::string path = f_.t.base.File("FIR/Linked.csv");
      std::ofstream(path, std::ios::binary) << text;
      window.emplace(a);
      window->Load();
      window->Show();
      f_.t.services.files.QueueResult(path);
      window->ImageBtn_Click();
      EXPECT_TRUE(window->ImportPending);
    } else {
      editor.ImgFirType[kFirTypeBandPass].UserClick();
      f_.t.services.clock.Advance(2000);  // the timer finds the edit and offers the update
      EXPECT_EQ(a.fir.FirUpdatePending[kDev][0], kTrue);
    }
    EXPECT_EQ(ModLinking(a).FirTargets(4).size(), static_cast<std::size_t>(start().linked));
    f_.device().ClearLog();
  }
  const LinkedStart& start() const { return std::get<0>(GetParam()); }
  const DeviceQuietState& state() const { return std::get<1>(GetParam()); }
  App& app() { return f_.app(); }
  emu::Device& device() { return f_.device(); }
  // The handler the button runs (a device the PC holds in standby covers the editor's pages, and the
  // headless click then reaches nothing).
  void Click() {
    if (start().importStore)
      window->ImageBtnStore_Click();
    else
      editor.ImgUpdateFIR_Click();
  }
  std::vector<int> Written() const { return start().linked == 1 ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2, 3}; }

  firtest::FirDeviceTest f_;
  FrmDeviceEditor editor{f_.app()};
  std::optional<FormExternalFir> window;
};

// Failing at any frame, on a closed connection or unanswered, the operation leaves the device as quiet as it
// had made it (muted from the first write to the end, in standby if it was), every PC record of every
// output as before the click, and the user told once; nothing is sent after the failed frame. Healthy, the
// device is muted until the final commands and ends holding the PC's settings block and every written
// output's taps, and the progress bar counted every write, apply and final command.
TEST_P(LinkedUploadQuiet, OneOperationWholeOrNothing) {
  testsupport::GiveQuietState(app(), kDev, device(), state());
  // The editor shown from the records, as the set-up leaves it (its refresh works the FIR curves out of the
  // edited settings); a failure then keeps the curves as they are, which the comparisons below check.
  ShowRecordsInEditor(app(), kDev);
  const int outputs = static_cast<int>(Written().size());
  const int frames = testsupport::QuietOperationFrames(state(), 2 + 33 * outputs);
  const testsupport::PcRecords before = testsupport::HeldRecords(app(), kDev);
  const FirCurveRecords curvesBefore = CurvesHeld(app());
  testsupport::FrameMemoryLog log(device(), testsupport::kQuietBytesAddress, 5);

  for (const testsupport::FailurePoint& f : testsupport::FailurePoints(frames)) {
    SCOPED_TRACE(f.Describe());
    ASSERT_TRUE(testsupport::Reconnect(f_.t, kDev, f_.emulated));
    testsupport::GiveQuietState(app(), kDev, device(), state());
    f_.t.services.messages.ClearTranscript();
    log.Clear();
    device().InjectFault({f.kind, -1, -1, 0, 5, f.answered});
    {
      // Only a row whose failing frame goes unanswered shortens the reply wait, the answered frames' too; on
      // a closed connection every frame waits as long as the protocol has it, so that none of the answered
      // ones fails on a busy machine.
      std::optional<testsupport::SilentDeviceWaits> silentWaits;
      if (f.kind == emu::Fault::Silent) silentWaits.emplace(app());
      Click();
    }
    device().ClearFault();
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(f.answered) + 1u) << "nothing after the failed frame";
    testsupport::ExpectFailureLeftItQuiet(entries, state().bytes, state().bytes);
    const testsupport::PcRecords after = testsupport::HeldRecords(app(), kDev);
    EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
    EXPECT_TRUE(CurvesHeld(app()) == curvesBefore) << "the FIR curves";
    ASSERT_EQ(f_.t.services.messages.Count(), 1) << "told once";
    const auto& told = f_.t.services.messages.Transcript()[0];
    EXPECT_EQ(told.text.rfind("FIR not updated\n\n", 0), 0u) << told.text;
    EXPECT_EQ(told.title, start().importStore ? "Store FIR to Device" : "Update FIR to Device");
    EXPECT_EQ(app().list.DeviceList[kDev].Connected, kFalse);
    EXPECT_FALSE(editor.ProgressBar1.Visible());
    if (start().importStore) {
      EXPECT_TRUE(window->Loaded() && window->ImportPending) << "Store can be pressed again";
    }
    if (::testing::Test::HasFailure()) return;
  }

  ASSERT_TRUE(testsupport::Reconnect(f_.t, kDev, f_.emulated));
  testsupport::GiveQuietState(app(), kDev, device(), state());
  f_.t.services.messages.ClearTranscript();
  log.Clear();
  device().ClearLog();
  Click();
  EXPECT_TRUE(f_.t.services.messages.Texts().empty());
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(frames));
  testsupport::ExpectQuietOperation(entries, state().bytes, state().bytes);
  EXPECT_EQ(device().CountOf(CmdApplyFir), outputs);
  ModFir(app()).PackFirSettings(kDev);
  const auto& image = app().devices.ImageBuffer;
  EXPECT_EQ(device().MemoryRange(0, kFirSettingsBlockAddress, kFirSettingsBlockSize),
            std::vector<std::uint8_t>(image.begin(), image.begin() + kFirSettingsBlockSize));
  const FirSettings& edited = app().fir.FirSettingsEdit[kDev][0];
  for (int o : Written()) {
    SCOPED_TRACE("output " + std::to_string(o + 1));
    const auto taps = EncodeTaps(app().devices.FirTaps[kDev][static_cast<std::size_t>(o)]);
    EXPECT_EQ(device().MemoryRange(0, FirTapAddresses[static_cast<std::size_t>(o)], kTapBytes),
              std::vector<std::uint8_t>(taps.begin(), taps.end()));
    EXPECT_EQ(app().devices.FirTaps[kDev][static_cast<std::size_t>(o)], app().devices.FirTaps[kDev][0]);
    EXPECT_EQ(app().fir.FirSettingsApplied[kDev][o], edited);
    EXPECT_EQ(app().fir.FirSettingsEdit[kDev][o], edited);
    EXPECT_EQ(app().curves.FirCurves(kDev)[static_cast<std::size_t>(o)], app().curves.FirCurves(kDev)[0]);
  }
  EXPECT_EQ(edited.FirType, start().importStore ? kFirTypeExtFir : kFirTypeBandPass);
  EXPECT_EQ(device().MemoryRange(0, testsupport::kQuietBytesAddress, 5),
            std::vector<std::uint8_t>(state().bytes.begin(), state().bytes.end()));
  if (start().importStore) {
    EXPECT_EQ(app().fir.ExternalFirStored, kTrue);
    EXPECT_FALSE(window->Loaded());
  } else {
    EXPECT_EQ(editor.ProgressBar1.Max(), FirUploadSteps(outputs));
    EXPECT_EQ(editor.ProgressBar1.Value(), FirUploadSteps(outputs));
    EXPECT_FALSE(editor.ProgressBar1.Visible());
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, LinkedUploadQuiet,
                         ::testing::Combine(::testing::ValuesIn(kLinkedStarts),
                                            ::testing::ValuesIn(testsupport::kDeviceQuietStates)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
                         });

// The store of an imported FIR goes up the same way: failing in the settings block, in the taps or at the
// apply, it leaves every PC record as it was, and tells nothing (the import window does).
TEST_F(UploadTest, AnImportedStoreThatFailsChangesNoRecord) {
  ASSERT_TRUE(ModFir(app()).UploadFir(6));
  OutputTaps imported{};
  for (int t = 0; t < kTapCount; ++t) imported[static_cast<std::size_t>(t)] = 1000 - 3 * t;
  app().fir.Import.TapBytes = EncodeTaps(imported);
  app().fir.Import.MagnitudeDb.assign(6827, -3.0);
  for (const int answered : {3, 20, 36}) {  // a settings write, a tap write, the apply
    SCOPED_TRACE("failing after " + std::to_string(answered) + " frames");
    ASSERT_TRUE(testsupport::Reconnect(f_.t, kDev, f_.emulated));
    device().SetMemory(0, testsupport::kQuietBytesAddress, {0, 0, 0, 0, 0});
    // The import window has made the edited output's kind the imported FIR before its store.
    app().fir.FirSettingsEdit[kDev][2].FirType = kFirTypeExtFir;
    const testsupport::PcRecords before = testsupport::HeldRecords(app(), kDev);
    f_.t.services.messages.ClearTranscript();
    device().InjectFault({emu::Fault::Close, -1, -1, 0, 5, answered});
    EXPECT_FALSE(ModFir(app()).UpdateFIRExt(6));
    const testsupport::PcRecords after = testsupport::HeldRecords(app(), kDev);
    EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
    // Told once, in the import window's words, with what the store left.
    ASSERT_EQ(f_.t.services.messages.Count(), 1);
    EXPECT_EQ(f_.t.services.messages.Texts()[0].rfind("FIR not updated\n\nThe FIR store stopped part-way", 0), 0u)
        << f_.t.services.messages.Texts()[0];
    EXPECT_EQ(device().Memory(0, testsupport::kQuietBytesAddress), 1) << "left muted";
  }
}

// The settings block goes up packed from the program block, so another output's list fields stored off
// their lists reach the device on their lists, and the PC's records (the block, both copies of the
// settings) hold what the device was sent.
TEST_F(UploadTest, OtherOutputsFieldsOffTheirListsGoUpOnTheirLists) {
  ProgramBlock& pb = app().devices.ProgramBlocks[kDev];
  pb.FirType[0] = 255;
  pb.FirAttenuationIndex[0] = 255;
  pb.FirTapsIndex[1] = 255;
  pb.FirWindowIndex[3] = 200;
  RebuildFirSettings(app(), kDev);
  app().fir.FirSettingsEdit[kDev][2] = MidBand();
  ASSERT_TRUE(ModFir(app()).UploadFir(6));

  EXPECT_EQ(device().Memory(0, 632 + 0), kFirTypeBypass);
  EXPECT_EQ(device().Memory(0, 656 + 0), kFirAttenuationDefaultIndex);
  EXPECT_EQ(device().Memory(0, 652 + 1), kFirTapsIndexDefault);
  EXPECT_EQ(device().Memory(0, 660 + 3), kFirWindowKaiser);
  ModFir(app()).PackFirSettings(kDev);
  const auto& image = app().devices.ImageBuffer;
  EXPECT_EQ(device().MemoryRange(0, kFirSettingsBlockAddress, 96),
            std::vector<std::uint8_t>(image.begin(), image.begin() + 96));
  for (std::size_t o : {0u, 1u, 3u}) {
    SCOPED_TRACE(o);
    const FirSettings sent = FirSettingsFromProgramBlock(pb, static_cast<int>(o));
    EXPECT_EQ(app().fir.FirSettingsApplied[kDev][o], sent);
    EXPECT_EQ(app().fir.FirSettingsEdit[kDev][o], sent);
  }
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][0].FirType, kFirTypeBypass);
}

TEST(FirSettingsBlock, PacksEachFieldsOutputsSideBySide) {
  testsupport::LinkTestApp t;
  ProgramBlock& b = t.app.devices.ProgramBlocks[3];
  for (int o = 0; o < 4; ++o) {
    b.FirType[o] = static_cast<std::uint8_t>(o);
    b.FirLowPassEdge(o, 0) = static_cast<std::uint8_t>(0x10 + o);
    b.FirLowPassEdge(o, 1) = static_cast<std::uint8_t>(0x20 + o);
    b.FirHighPassEdge(o, 0) = static_cast<std::uint8_t>(0x30 + o);
    b.FirHighPassEdge(o, 1) = static_cast<std::uint8_t>(0x40 + o);
    b.FirTapsIndex[o] = static_cast<std::uint8_t>(5 + o);
    b.FirAttenuationIndex[o] = static_cast<std::uint8_t>(50 + o);
    b.FirWindowIndex[o] = static_cast<std::uint8_t>(o);
    b.FirName.SetText(o, std::string(1, static_cast<char>('A' + o)) + "name");
  }
  ASSERT_EQ(ModFir(t.app).PackFirSettings(3), 96);
  const auto& ib = t.app.devices.ImageBuffer;
  EXPECT_EQ(std::vector<std::uint8_t>(ib.begin(), ib.begin() + 32),
            (std::vector<std::uint8_t>{0, 1, 2, 3, 0x10, 0x20, 0x11, 0x21, 0x12, 0x22, 0x13, 0x23, 0x30, 0x40, 0x31,
                                       0x41, 0x32, 0x42, 0x33, 0x43, 5, 6, 7, 8, 50, 51, 52, 53, 0, 1, 2, 3}));
  EXPECT_EQ(std::string(ib.begin() + 32 + 16, ib.begin() + 32 + 21), "Bname");
}

TEST(FirTapCodes, RoundHalfEvenAndSaturateInsteadOfWrapping) {
  const double lsb = 1.0 / 2097152.0;
  struct Case {
    double c;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {1.0, {0x20, 0, 0}},           {0.5, {0x10, 0, 0}},         {-lsb, {0xFF, 0xFF, 0xFF}},
      {2.5 * lsb, {0, 0, 2}},        {3.5 * lsb, {0, 0, 4}},      {4.0 - lsb / 4, {0x7F, 0xFF, 0xFF}},
      {-4.0, {0x80, 0, 0}},          {9.0, {0x7F, 0xFF, 0xFF}},   {-9.0, {0x80, 0, 0}},
  };
  for (const auto& c : cases) {
    std::array<std::int32_t, 512> taps{};
    taps[0] = FirTapCode(c.c);
    const auto b = EncodeTaps(taps);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 3), c.bytes) << c.c;
  }
}

}  // namespace
