// Recalls of programs whose outputs run FIR crossovers, against emulated devices: after each recall, with
// the same or other FIR settings and EQ bands, an imported FIR whose taps change under the same settings,
// programs recalled in turn, and a recall that fails half-way, the PC's taps, FIR curves, imported-FIR
// responses and band curves are those worked out afresh from the records, and the records follow the
// device's memory.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/curve_state.h"
#include "common/fir_settings.h"
#include "curves/mod_graph.h"
#include "engine/engine_refresh.h"
#include "fir/fir_internal.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "pc_records.h"
#include "platform/filter_design.h"
#include "programs/program_store.h"
#include "programs_fixture.h"

namespace {

using progtest::EditorFillProbe;
using progtest::ProgramsBench;

constexpr int kLast = 6826;

FirSettings Fir(int type, int tapsIndex, int hp, int lp, int window) {
  FirSettings s;
  s.FirType = static_cast<std::int16_t>(type);
  s.TapsIndex = static_cast<std::int16_t>(tapsIndex);
  s.HighPassEdge = static_cast<std::int16_t>(hp);
  s.LowPassEdge = static_cast<std::int16_t>(lp);
  s.WindowIndex = static_cast<std::int16_t>(window);
  s.AttenuationIndex = 39;
  s.Name = "Out";
  return s;
}

// Taps of a windowed low pass, as an imported FIR would bring them, in the 24-bit patterns a tap read
// gives.
OutputTaps ImportedTaps(double edgeHz, int taps) {
  FilterDesignComponent d;
  OutputTaps codes{};
  if (d.DesignFir(taps, 0, edgeHz, 0, 10, 60) == 0)
    for (std::size_t i = 0; i < d.Coefficients().size(); ++i) codes[i] = FirTapCode(d.Coefficients()[i]);
  OutputTaps patterns{};
  DecodeTaps(EncodeTaps(codes).data(), patterns);
  return patterns;
}

struct Program {
  std::array<FirSettings, kOutputCount> fir;
  std::array<OutputTaps, kOutputCount> taps;  // what the slot holds for each output
  std::uint8_t inputGain;
  int bandStep = 0;  // added to the gain code of input A's band 2, the frequencies of output 2's band 0 and
                     // of output 3's high-pass crossover
};

// A grid off the transform's bins below 1 kHz, so the responses are interpolated there.
std::vector<float> Grid() {
  std::vector<float> g(kLast + 1);
  for (int p = 0; p <= kLast; ++p) g[static_cast<std::size_t>(p)] = static_cast<float>(p < 300 ? 20.0 + p * 3.1 : p * 48000.0 / 16384.0);
  return g;
}

class RecallFir : public ::testing::Test {
 protected:
  explicit RecallFir(int devices = 1) : b(devices), probe(b.app()) {
    App& app = b.app();
    app.shell.GraphFrequencies = Grid();
    app.shell.GraphPointLast = kLast;
    app.SharedFilterDesign = std::make_unique<FilterDesignComponent>();
    app.SharedFilterDesign->FrequencyGrid(app.shell.GraphFrequencies);
    const OutputTaps imported = ImportedTaps(900, 500), otherImported = ImportedTaps(1300, 480);
    const OutputTaps unit = [] { OutputTaps t{}; t[0] = kTapUnity; return t; }();
    // 1 and 2: the same FIR settings and taps, another input gain. 3: other designs on outputs 0 and 2 and
    // other taps of the imported FIR under the same settings. 4: outputs 0 and 3 swap designed and imported,
    // output 1 moves its edge alone.
    programs = {
        {{Fir(0, 8, 0, 2400, 1), Fir(1, 6, 2400, 0, 4), Fir(3, 8, 0, 0, 0), Fir(4, 8, 0, 0, 0)}, {}, 10},
        {{Fir(0, 8, 0, 2400, 1), Fir(1, 6, 2400, 0, 4), Fir(3, 8, 0, 0, 0), Fir(4, 8, 0, 0, 0)}, {}, 20},
        {{Fir(0, 7, 0, 1800, 1), Fir(1, 6, 2400, 0, 4), Fir(2, 4, 150, 1800, 6), Fir(4, 8, 0, 0, 0)}, {}, 30},
        {{Fir(4, 8, 0, 0, 0), Fir(1, 6, 2000, 0, 4), Fir(3, 8, 0, 0, 0), Fir(0, 5, 0, 3000, 5)}, {}, 40},
    };
    for (Program& p : programs) p.taps = {ImportedTaps(2400, 300), ImportedTaps(2400, 301), unit, imported};
    programs[2].taps[3] = otherImported;
    programs[2].bandStep = 2;
    programs[3].bandStep = 5;
    programs[3].taps[0] = imported;
    // 5: program 3 with one tap of its imported FIR another.
    programs.push_back(programs[2]);
    programs[4].taps[3][10] += 1;
    for (int i = 0; i < devices; ++i)
      for (std::size_t k = 0; k < programs.size(); ++k) PutProgram(i, static_cast<int>(k) + 1, programs[k]);
  }

  // The program into slot `slot` of device i: the device's live block with the program's FIR fields and
  // input gain, and its taps.
  void PutProgram(int i, int slot, const Program& p) {
    App& app = b.app();
    const auto d = static_cast<std::size_t>(b.dev(i));
    const ProgramBlock live = app.devices.ProgramBlocks[d];
    for (int o = 0; o < kOutputCount; ++o) fir::StoreFirFields(app.devices.ProgramBlocks[d], o, p.fir[o]);
    app.devices.ProgramBlocks[d].InputGain[0] = p.inputGain;
    auto& gain = app.devices.ProgramBlocks[d].InputBandGain(0, 2);
    gain = static_cast<std::uint8_t>((gain + p.bandStep) % 40);
    auto& freq = app.devices.ProgramBlocks[d].OutputBandFreqLo(1, 0);
    freq = static_cast<std::uint8_t>(freq + 16 * p.bandStep);
    app.devices.ProgramBlocks[d].HighPassSlope[2] = 3;  // an edge in use in every program
    auto& edge = app.devices.ProgramBlocks[d].HighPassFreqLo[2];
    edge = static_cast<std::uint8_t>(edge + 8 * p.bandStep);
    DeviceImagePacking(app).PackProgramBlock(b.dev(i));
    const auto& image = app.devices.ImageBuffer;
    b.device(i).SetMemory(1, 8192 * slot, std::vector<std::uint8_t>(image.begin() + 96, image.begin() + 768));
    for (int o = 0; o < kOutputCount; ++o) {
      const auto bytes = EncodeTaps(p.taps[o]);
      b.device(i).SetMemory(1, 8192 * slot + 672 + 1536 * o, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    b.device(i).SetSlotEmpty(slot, false);
    app.devices.ProgramBlocks[d] = live;
  }

  // The magnitude of taps on the grid, worked out by a component of its own (sharing the program's
  // transform plans, as every component of the program does).
  std::vector<double> TapsMagnitude(const OutputTaps& taps) {
    FilterDesignComponent d(b.app().SharedFilterDesign->PlanCache());
    d.FrequencyGrid(b.app().shell.GraphFrequencies);
    d.ComputeResponse(TapCoefficients(taps), kResponseTransformSize, kDesignSampleRate);
    return d.Magnitude();
  }

  // What a full recompute gives for output o of device i from the PC's records: the taps the applied
  // settings design (an imported FIR keeps the taps it holds), and the curve of the edited settings.
  void ExpectAsRecomputed(int i, int o, const std::vector<double>& importedRow) {
    SCOPED_TRACE("output " + std::to_string(o));
    App& app = b.app();
    const auto d = static_cast<std::size_t>(b.dev(i));
    const FirSettings& s = app.fir.FirSettingsApplied[d][o];
    FilterDesignComponent fresh(app.SharedFilterDesign->PlanCache());
    fresh.SampleRate(kDesignSampleRate);
    fresh.ResponsePoints(kGraphPointCount);
    std::vector<double> curve(kLast + 1, 0.0);
    if (s.FirType == kFirTypeExtFir) {
      curve.assign(importedRow.begin(), importedRow.begin() + kLast + 1);
    } else if (s.FirType == kFirTypeBypass) {
      OutputTaps unit{};
      unit[0] = kTapUnity;
      EXPECT_EQ(app.devices.FirTaps[d][o], unit);
    } else {
      ASSERT_EQ(fir::Design(fresh, fir::ArgsFor(s, false)), 0);
      OutputTaps taps{};
      fir::ScaledTaps(fresh.Coefficients(), taps);
      EXPECT_EQ(app.devices.FirTaps[d][o], taps);
      curve.assign(fresh.Magnitude().begin(), fresh.Magnitude().begin() + kLast + 1);
    }
    const auto& live = app.curves.FirCurves(b.dev(i))[static_cast<std::size_t>(o)];
    EXPECT_TRUE(std::equal(curve.begin(), curve.end(), live.begin())) << "FIR curve";
    EXPECT_EQ(app.fir.FirCurvesSaved[d][o], curve);
  }

  // After a recall of programs[k] on the editor's device: the device plays the slot, the PC's block and
  // FIR settings are the device's, and taps and curves are those a full recompute gives.
  void ExpectRecalled(std::size_t k) {
    App& app = b.app();
    const auto d = static_cast<std::size_t>(b.dev());
    EXPECT_EQ(b.device().MemoryRange(0, 96, 672), b.device().MemoryRange(1, 8192 * (k + 1), 672));
    DeviceImagePacking(app).PackProgramBlock(b.dev());
    EXPECT_TRUE(std::equal(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.begin() + 768,
                           b.device().MemoryRange(0, 96, 672).begin()));
    for (int o = 0; o < kOutputCount; ++o) {
      EXPECT_EQ(app.fir.FirSettingsApplied[d][o].FirType, programs[k].fir[o].FirType);
      std::vector<double> row;
      if (programs[k].fir[o].FirType == kFirTypeExtFir) {
        // The imported FIR's taps as the device holds them, and their response.
        EXPECT_EQ(app.devices.FirTaps[d][o], programs[k].taps[o]);
        row = TapsMagnitude(programs[k].taps[o]);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), app.fir.ExternalFirResponse[d][o].begin()));
      }
      ExpectAsRecomputed(0, o, row);
    }
    ExpectBandCurvesAsRecomputed();
  }

  // The band curves, the channel totals and the phase counters the recall left are those the editor's
  // refresh gives when it sweeps every band afresh.
  void ExpectBandCurvesAsRecomputed() {
    App& app = b.app();
    CurveFamilies& families = app.curves.Families();
    const auto left = std::make_unique<CurveFamilies>(families);
    const PhaseTurnState turnsLeft = app.curves.Turns;
    families.BandSwept = {};
    families.CrossoverSwept = {};
    // Every band swept: none taken from the sweeps kept, which the next recall finds as the last one left them.
    const auto kept = app.curves.ReplacedSweeps;
    app.curves.ReplacedSweeps.Clear();
    RefreshEditorFromRecords(app, true);
    app.curves.ReplacedSweeps = kept;
    for (int band = 0; band < kCurveBands; ++band) {
      EXPECT_EQ(families.BandMagnitude[band], left->BandMagnitude[band]) << "band " << band;
      EXPECT_EQ(families.BandPhase[band], left->BandPhase[band]) << "band " << band;
    }
    EXPECT_EQ(families.CrossoverMagnitude, left->CrossoverMagnitude);
    EXPECT_EQ(families.CrossoverPhase, left->CrossoverPhase);
    EXPECT_EQ(families.TotalMagnitude, left->TotalMagnitude);
    EXPECT_EQ(families.TotalPhase, left->TotalPhase);
    EXPECT_TRUE(app.curves.Turns == turnsLeft);
  }

  ProgramsBench b;
  EditorFillProbe probe;
  std::vector<Program> programs;
};

TEST_F(RecallFir, SameAndOtherSettingsAndImportedTapsGiveWhatAFullRecomputeGives) {
  ASSERT_TRUE(b.ok);
  // Programs recalled in turn (3 and 1, 3 and 5) take the designs, the imported FIR's responses and the band
  // sweeps kept from the recall before; one tap or one setting changed takes nothing kept.
  const int order[] = {1, 2, 3, 1, 3, 1, 4, 4, 2, 3, 5, 3, 5, 4};
  for (int slot : order) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    ASSERT_EQ(ProgramStore(b.app()).RecallProgram(slot), ProgramResult::Done);
    EXPECT_TRUE(probe.EditorFilled());
    ExpectRecalled(static_cast<std::size_t>(slot - 1));
  }
  EXPECT_TRUE(b.Messages().empty());
}

TEST_F(RecallFir, AFailedRecallLeavesWhatTheRecordsGiveAndTheNextOneRecomputes) {
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const auto d = static_cast<std::size_t>(b.dev());
  ASSERT_EQ(ProgramStore(app).RecallProgram(1), ProgramResult::Done);

  struct Case {
    const char* what;
    int readsAnswered;  // memory reads answered before the device falls silent
  };
  const Case cases[] = {
      {"silent during the block reads", 5},
      {"silent during the imported FIR's tap reads", 14 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto tapsBefore = app.devices.FirTaps[d];
    const auto rowBefore = app.fir.ExternalFirResponse[d][3];
    b.device().InjectFault({emu::Fault::Silent, 0x1F, -1, 0, 5, c.readsAnswered});
    const ProgramResult r = [&] {
      testsupport::SilentDeviceWaits silentWaits(app);
      return ProgramStore(app).RecallProgram(3);
    }();
    b.device().ClearFault();
    EXPECT_EQ(app.list.DeviceList[d].Connected, kFalse);
    // Nothing of the program was taken: the block's FIR settings, the taps and the imported FIR's response
    // stay those of the program recalled before.
    EXPECT_EQ(r, ProgramResult::Failed);
    EXPECT_EQ(app.fir.FirSettingsApplied[d][0].LowPassEdge, 2400);
    EXPECT_EQ(app.devices.FirTaps[d], tapsBefore);
    EXPECT_EQ(app.fir.ExternalFirResponse[d][3], rowBefore);
    for (int o = 0; o < kOutputCount; ++o) ExpectAsRecomputed(0, o, rowBefore);

    // Back on line: the recall of the same slot brings everything the device holds.
    app.list.DeviceList[d].Connected = kTrue;
    ASSERT_EQ(ProgramStore(app).RecallProgram(3), ProgramResult::Done);
    ExpectRecalled(2);
    ASSERT_EQ(ProgramStore(app).RecallProgram(1), ProgramResult::Done);
    ExpectRecalled(0);
  }
}

class RecallFirOnSeveral : public RecallFir {
 protected:
  RecallFirOnSeveral() : RecallFir(2) {}

  // Every output's row is the response of the taps the device holds, and the FIR graph's curve that of
  // the last output.
  void ExpectRowsOfDeviceTaps(int i) {
    App& app = b.app();
    const auto d = static_cast<std::size_t>(b.dev(i));
    for (int o = 0; o < kOutputCount; ++o) {
      SCOPED_TRACE("output " + std::to_string(o));
      OutputTaps held{};
      DecodeTaps(b.device(i).MemoryRange(0, 768 + 1536 * o, 1536).data(), held);
      EXPECT_EQ(app.devices.FirTaps[d][o], held);
      const std::vector<double> row = TapsMagnitude(held);
      EXPECT_TRUE(std::equal(row.begin(), row.end(), app.fir.ExternalFirResponse[d][o].begin()));
      if (o == kOutputCount - 1) {
        EXPECT_TRUE(std::equal(row.begin(), row.end(), app.fir.FirGraphCurve[d].begin()));
      }
    }
  }
};

TEST_F(RecallFirOnSeveral, EveryOutputsResponseIsThatOfTheTapsRead) {
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  for (int slot : {1, 2, 3, 1, 4}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(ProgramStore(app).RecallOnDevice(b.dev(i), slot), ProgramResult::Done);
      ExpectRowsOfDeviceTaps(i);
    }
  }
  // A row written another way (a project's response, an imported FIR's store) is not taken for that of
  // the same taps read again.
  StoreExternalFirResponse(app, static_cast<std::int16_t>(b.dev(0)), 3, std::vector<double>(kLast + 1, -3.0));
  app.shell.CurrentDevice = static_cast<std::int16_t>(b.dev(1));
  app.fir.FirSettingsEdit[b.dev(1)][1].FirType = kFirTypeExtFir;
  app.fir.Import.TapBytes = EncodeTaps(app.devices.FirTaps[b.dev(1)][1]);
  app.fir.Import.MagnitudeDb.assign(kLast + 1, -6.0);
  ASSERT_TRUE(ModFir(app).UpdateFIRExt(5));
  EXPECT_EQ(app.fir.ExternalFirResponse[b.dev(1)][1][100], -6.0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ProgramStore(app).RecallOnDevice(b.dev(i), 4), ProgramResult::Done);
    ExpectRowsOfDeviceTaps(i);
  }
}

TEST_F(RecallFirOnSeveral, ADeviceSilentDuringTheTapReadsIsOfflineAndKeepsItsProgram) {
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const auto d = static_cast<std::size_t>(b.dev(0));
  app.devices.DeviceHeaders[d].Standby = 0;  // no mute writes around the recall
  ASSERT_EQ(ProgramStore(app).RecallOnDevice(b.dev(0), 1), ProgramResult::Done);
  const testsupport::PcRecords before = testsupport::HeldRecords(app, b.dev(0));
  b.device(0).ClearLog();
  b.device(0).InjectFault({emu::Fault::Silent, 0x1F, -1, 0, 5, 14 + 32 + 2});

  {
    testsupport::SilentDeviceWaits silentWaits(app);
    EXPECT_EQ(ProgramStore(app).RecallOnDevice(b.dev(0), 3), ProgramResult::Failed);
  }
  // One time-out on the strict sender, then nothing more is sent; nothing of the slot is taken, neither
  // as its program nor the block and taps read before the failure.
  EXPECT_EQ(b.device(0).FrameLog().size(), 1u + 14u + 32u + 3u);
  EXPECT_EQ(app.list.DeviceList[d].Connected, kFalse);
  const testsupport::PcRecords after = testsupport::HeldRecords(app, b.dev(0));
  EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
  ASSERT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(b.Messages()[0].rfind(" The system closed the communication with the device 127.0.0.2\n\nThe program recall "
                                  "stopped part-way: the device 127.0.0.2 is off-line and may now run the recalled "
                                  "program.",
                                  0),
            0u)
      << b.Messages()[0];
}

}  // namespace
