// Preset files: what a save writes (8864 bytes: the program block in record layout, then the coefficients
// of each output), what a load uploads to an emulated device and leaves in its memory, the editor refresh
// and caption, files that are refused with nothing changed, and the load as a quiet upload: the device
// muted while it goes up, a failure at any frame leaving every PC record as it was and the open editor
// showing them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/tables.h"
#include "controls/editor_controls.h"
#include "editor/frm_device_editor.h"
#include "editor_records_check.h"
#include "engine/engine_refresh.h"
#include "failure_points.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/rxtx.h"
#include "pc_records.h"
#include "programs/preset_files.h"
#include "programs_fixture.h"
#include "quiet_change_check.h"
#include "stand_in_editor.h"

namespace {

using progtest::EditorFillProbe;
using progtest::ProgramsBench;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
std::int32_t I32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

// The editor's device with recognisable settings: input names, a band gain, and one output of each kind of
// FIR: 0 Bypass (designed), 1 imported (taps held), 2 a design that fails, 3 designed.
struct PresetBench : ProgramsBench {
  PresetBench() {
    App& a = app();
    const auto d = static_cast<std::size_t>(dev());
    ProgramBlock& p = a.devices.ProgramBlocks[d];
    const char* names[] = {"Vox   ", "Gtr   ", "Keys  ", "Drums "};
    for (int c = 0; c < 4; ++c) p.InputName.SetText(c, names[c]);
    p.InputBandGain(2, 5) = 44;
    p.Reserved648[7] = 0x5A;
    const std::int16_t types[] = {kFirTypeBypass, kFirTypeExtFir, kFirTypeLowPass, kFirTypeHighPass};
    for (int o = 0; o < 4; ++o) {
      p.FirType[static_cast<std::size_t>(o)] = static_cast<std::uint8_t>(types[o]);
      a.fir.FirSettingsApplied[d][static_cast<std::size_t>(o)].FirType = types[o];
    }
    for (int t = 0; t < kTapCount; ++t) {
      a.devices.FirTaps[d][1][static_cast<std::size_t>(t)] = t == 0 ? 0xFFFFFF : t;  // read from a device: -1 first
      a.devices.FirTaps[d][2][static_cast<std::size_t>(t)] = 1000 - t;
    }
    // Output 2's taps index lies outside its list, so its design is refused; output 3 is a real high-pass.
    auto& applied = a.fir.FirSettingsApplied[d];
    applied[2].TapsIndex = 99;
    applied[3].TapsIndex = 0;
    applied[3].HighPassEdge = 1000;
    applied[3].WindowIndex = kFirWindowKaiser;
    applied[3].AttenuationIndex = kFirAttenuationDefaultIndex;
  }
  std::string File(const std::string& name) const { return t.base.File(name); }
  // Saves the editor device's preset as Preset/<name> and returns its path.
  std::string Save(const std::string& name) {
    const std::string path = File("Preset/" + name);
    t.services.files.QueueResult(path);
    PresetFiles(app()).SavePresetFile();
    return path;
  }
  // Loads the file at path through the dialog.
  void Load(const std::string& path) {
    t.services.files.QueueResult(path);
    PresetFiles(app()).LoadPresetFile();
  }
};

TEST(PresetFiles, SaveWritesTheBlockAndTheFirOfEveryOutput) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  const std::string path = b.File("Preset/live.q41");
  b.t.services.files.QueueResult(path);
  b.device().ClearLog();
  PresetFiles(b.app()).SavePresetFile();

  const auto& req = b.t.services.files.Requests().back();
  EXPECT_TRUE(req.save);
  EXPECT_EQ(req.filter, "file preset (*.Q41)|*.q41");
  EXPECT_EQ(req.initialFolder, b.File("Preset"));

  const std::string bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 8864u);
  EXPECT_EQ(bytes.substr(4, 4), "VGKD");  // first characters of inputs A..D (record layout)
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[277 + 2 + 4 * 5]), 44);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[648 + 7]), 0x5A);
  // Output 0 Bypass: 2^21, then 511 zeros.
  EXPECT_EQ(I32At(bytes, 672), 2097152);
  for (int t = 1; t < 512; ++t) ASSERT_EQ(I32At(bytes, 672 + 4 * t), 0) << t;
  // Output 1 imported: its own taps, the 24-bit pattern as a signed value.
  EXPECT_EQ(I32At(bytes, 2720), -1);
  EXPECT_EQ(I32At(bytes, 2720 + 4 * 511), 511);
  // Output 2: the design failed, so the taps it holds.
  EXPECT_EQ(I32At(bytes, 4768), 1000);
  EXPECT_EQ(I32At(bytes, 4768 + 4 * 511), 489);
  // Output 3: the applied high-pass designed afresh, as the FIR module's preset design gives it.
  int nonZero = 0;
  for (int t = 0; t < 512; ++t) {
    ASSERT_EQ(I32At(bytes, 6816 + 4 * t), b.app().fir.PresetFirCoefs[static_cast<std::size_t>(t)]) << t;
    nonZero += I32At(bytes, 6816 + 4 * t) != 0;
  }
  EXPECT_GT(nonZero, 200);
  EXPECT_TRUE(b.device().FrameLog().empty());  // a save sends nothing
}

TEST(PresetFiles, SaveThatCannotWriteTellsTheUserAndKeepsTheOldFile) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  b.t.services.files.QueueResult(b.File("no such folder/x.q41"));
  PresetFiles(b.app()).SavePresetFile();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{" File not saved. Try again."});
  b.t.services.files.QueueCancel();
  PresetFiles(b.app()).SavePresetFile();
  EXPECT_EQ(b.Messages().size(), 1u);
}

TEST(PresetFiles, LoadUploadsTheFileAndTheDeviceHoldsIt) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const std::string path = b.Save("live.q41");
  const ProgramBlock saved = app.devices.ProgramBlocks[b.dev()];

  // Another program in the PC, then the load brings the file's back.
  app.devices.ProgramBlocks[b.dev()] = ProgramBlock{};
  app.devices.FirTaps[b.dev()][3].fill(5);
  app.devices.DeviceSettings[b.dev()].ModelCode = 0;
  EditorControls editor(app.svc);
  testsupport::StandInEditor(app, &editor);
  app.list.DeviceList[b.dev()].EditorOpen = kTrue;
  editor.GainText[8].SetText("?");
  b.device().ClearLog();
  b.Load(path);
  testsupport::StandInEditor(app, nullptr);
  // The editor's progress bar went through every write, the apply and the final commands, and is hidden
  // again.
  EXPECT_EQ(editor.ProgressBar1.Max(), 146);
  EXPECT_EQ(editor.ProgressBar1.Value(), 146);
  EXPECT_FALSE(editor.ProgressBar1.Visible());
  EXPECT_EQ(editor.MousePointer(), ui::vbDefault);

  // The read of the device's quiet bytes, then (the factory-fresh device being muted already) the block,
  // the taps and the apply; no final command, since the device holds its own bytes already.
  const auto log = b.device().FrameLog();
  ASSERT_EQ(log.size(), 1u + 14u + 128u + 1u);
  EXPECT_EQ(log[0].command, CmdReadMemory);
  // The first block write: 48 bytes at 96, bank 0.
  EXPECT_EQ(std::vector<std::uint8_t>(log[1].bytes.begin() + 3, log[1].bytes.begin() + 9),
            (std::vector<std::uint8_t>{0x20, 0, 0x00, 0x00, 0x60, 48}));
  // Output 1's first tap write at 2304: -1 is FF FF FF.
  EXPECT_EQ(std::vector<std::uint8_t>(log[1 + 14 + 32].bytes.begin() + 6, log[1 + 14 + 32].bytes.begin() + 13),
            (std::vector<std::uint8_t>{0x09, 0x00, 48, 0xFF, 0xFF, 0xFF, 0x00}));
  EXPECT_EQ(log.back().command, CmdApplyImage);

  // Device memory: the block in device order, and the taps three bytes each, high byte first.
  DeviceImagePacking(app).PackProgramBlock(b.dev());
  EXPECT_EQ(b.device().MemoryRange(0, 96, 672),
            std::vector<std::uint8_t>(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.end()));
  EXPECT_EQ(b.device().MemoryRange(0, 768, 6), (std::vector<std::uint8_t>{0x20, 0x00, 0x00, 0, 0, 0}));
  const std::string file = ReadFile(path);
  OutputTaps fileTaps{};
  for (int t = 0; t < kTapCount; ++t) fileTaps[static_cast<std::size_t>(t)] = I32At(file, 6816 + 4 * static_cast<std::size_t>(t));
  const auto encoded = EncodeTaps(fileTaps);
  EXPECT_EQ(b.device().MemoryRange(0, 5376, 1536), std::vector<std::uint8_t>(encoded.begin(), encoded.end()));
  EXPECT_EQ(b.device().MemoryRange(0, 3840 + 3 * 511, 3), (std::vector<std::uint8_t>{0, 0x01, 0xE9}));  // 489

  // The records: the file's block, its taps in PresetTaps and in the PC's taps, the FIR settings rebuilt.
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].InputName.raw, saved.InputName.raw);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].Reserved648, saved.Reserved648);
  EXPECT_EQ(app.programs.PresetTaps[1][0], -1);
  EXPECT_EQ(app.devices.FirTaps[b.dev()][3], fileTaps);
  EXPECT_EQ(app.fir.FirSettingsApplied[b.dev()][1].FirType, kFirTypeExtFir);
  EXPECT_EQ(app.fir.FirSettingsEdit[b.dev()][3].FirType, kFirTypeHighPass);
  EXPECT_NE(editor.GainText[8].Text(), "?");  // the editor was filled from the loaded block
  EXPECT_EQ(app.link.SendSuspended, kFalse);
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - file loaded: live.q41");
  EXPECT_EQ(app.devices.DeviceSettings[b.dev()].LoadedProgramName, "live.q41");
  EXPECT_TRUE(b.Messages().empty());
}

TEST(PresetFiles, FolderAndFilterFollowTheModel) {
  struct Case {
    int model;
    const char* folder;
    const char* filter;
  };
  const Case cases[] = {{1, "QVR2_2400H", "file preset (*.Q22)|*.q22"},
                        {2, "QVR3_1200N", "file preset (*.Q31)|*.q31"},
                        {3, "QVR4_2200HS", "file preset (*.Q42)|*.q42"},
                        {4, "QVR4_700HS", "file preset (*.Q47)|*.q47"}};
  PresetBench b;
  for (const Case& c : cases) {
    b.app().devices.DeviceSettings[b.dev()].ModelCode = static_cast<std::int16_t>(c.model);
    b.t.services.files.QueueCancel();
    PresetFiles(b.app()).LoadPresetFile();
    const auto& req = b.t.services.files.Requests().back();
    EXPECT_FALSE(req.save);
    EXPECT_EQ(req.filter, c.filter);
    EXPECT_EQ(req.initialFolder, b.File(c.folder));
    EXPECT_TRUE(std::filesystem::is_directory(b.File(c.folder)));
  }
  EXPECT_TRUE(b.Messages().empty());
}

TEST(PresetFiles, WrongFilesAreRefusedBeforeAnythingChanges) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const std::string bytes = ReadFile(b.Save("good.q41"));
  ASSERT_EQ(bytes.size(), 8864u);

  std::string outOfRange = bytes;
  const std::int32_t big = 1 << 23;  // one above the largest 24-bit coefficient
  std::memcpy(outOfRange.data() + 672 + 8, &big, 4);
  struct Case {
    const char* what;
    std::string content;
    bool message;
  };
  const Case cases[] = {
      {"nine bytes", bytes.substr(0, 9), true},
      {"one byte short", bytes.substr(0, 8863), true},
      {"one byte long", bytes + "x", true},
      {"a coefficient beyond 24 bits", outOfRange, true},
  };
  app.devices.ProgramBlocks[b.dev()].InputBandGain(0, 0) = 9;
  EditorFillProbe probe(app);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b.t.services.messages.ClearTranscript();
    b.device().ClearLog();
    const std::string path = b.File("Preset/bad.q41");
    WriteFile(path, c.content);
    b.Load(path);
    EXPECT_EQ(b.Messages(), std::vector<std::string>{" File wrong "});
    EXPECT_TRUE(b.device().FrameLog().empty());
    EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].InputBandGain(0, 0), 9);
    EXPECT_EQ(app.devices.FirTaps[b.dev()][2][0], 1000);
    EXPECT_EQ(b.caption, "untouched");
  }
  // A name that does not exist loads nothing and says nothing.
  b.t.services.messages.ClearTranscript();
  b.Load(b.File("Preset/missing.q41"));
  EXPECT_TRUE(b.Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(b.File("Preset/missing.q41")));
  EXPECT_FALSE(probe.EditorFilled());
}

TEST(PresetFiles, LoadIntoAnOfflineDeviceFillsTheRecordsAndSendsNothing) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const std::string path = b.Save("p.q41");
  app.list.DeviceList[b.dev()].Connected = kFalse;
  app.devices.ProgramBlocks[b.dev()].InputName.SetText(0, "Other ");
  b.device().ClearLog();
  b.Load(path);
  EXPECT_TRUE(b.device().FrameLog().empty());
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].InputName.Text(0), "Vox   ");
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - file loaded: p.q41");
}

// A file whose block holds bytes no editor produces: the upload sends the block brought into range, so the
// device holds what the editor shows; the editor's refresh of every channel page then changes nothing.
TEST(PresetFiles, OutOfRangeBytesReachTheDeviceAsTheEditorShowsThem) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const std::string path = b.Save("odd.q41");
  std::string bytes = ReadFile(path);
  struct Odd {
    const char* what;
    int offset;  // record layout
    std::uint8_t value;
  };
  const Odd odd[] = {
      {"band type of input A band 0", 69, 200},         {"0 Hz band: input B band 3, high", 121 + 1 + 12, 0},
      {"0 Hz band: input B band 3, low", 173 + 1 + 12, 0}, {"Q code of input C band 5", 225 + 2 + 20, 250},
      {"gain code of input D band 12", 277 + 3 + 48, 255}, {"input A band bypass, bands 8..12", 65, 0xFF},
      {"output 2 band bypass", 427 + 1, 0xF3},           {"Q code of output 3 band 1", 479 + 2 + 4, 250},
      {"band type of output 4 band 3", 431 + 3 + 12, 99}, {"high-pass slope of output 1", 512, 50},
      {"low-pass edge of output 2, high", 528 + 1, 0xFF}, {"routing of input C to output 1", 354 + 4 * 2, 0xFF},
      {"input gain A", 30, 250},                          {"master volume", 394, 255},
      {"input delay C, high", 34 + 2, 0xFF},              {"output delay fine 4", 408 + 3, 200},
      {"gate threshold A", 48, 200},                      {"compressor knee B", 346 + 1, 255},
      {"limiter attack 3", 418 + 2, 255},                 {"input source D", 3, 9},
  };
  for (const Odd& o : odd) bytes[static_cast<std::size_t>(o.offset)] = static_cast<char>(o.value);
  WriteFile(path, bytes);

  EditorControls editor(app.svc);
  testsupport::StandInEditor(app, &editor);
  app.list.DeviceList[b.dev()].EditorOpen = kTrue;  // the load refreshes the editor open on its device
  app.editor.CurrentChannel = 0;
  b.Load(path);
  DeviceImagePacking(app).PackProgramBlock(b.dev());
  const std::vector<std::uint8_t> sent(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.end());
  EXPECT_EQ(b.device().MemoryRange(0, 96, 672), sent);
  const ProgramBlock& pb = app.devices.ProgramBlocks[b.dev()];
  EXPECT_EQ(pb.InputBandType(0, 0), 16);
  EXPECT_EQ(pb.InputBandFreqHi(1, 3) * 256 + pb.InputBandFreqLo(1, 3), 20);
  EXPECT_EQ(pb.InputBandQ(2, 5), 100);
  EXPECT_EQ(pb.OutputBandQ(2, 1), 100);

  // Every channel page as a tab click shows it: each section's sender stores what it shows.
  for (int ch = 0; ch < 8; ++ch) {
    app.editor.CurrentChannel = static_cast<std::int16_t>(ch);
    app.link.SendSuspended = kTrue;
    ModEditorRefresh(app).RefreshChannelPage();
    app.link.SendSuspended = kFalse;
  }
  testsupport::StandInEditor(app, nullptr);
  DeviceImagePacking(app).PackProgramBlock(b.dev());
  const std::vector<std::uint8_t> shown(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.end());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], sent[i]) << "program byte " << i;
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - file loaded: odd.q41");
}

// Every FIR type, taps, window and attenuation byte of the file off its list, but for the imported FIR's
// type: the device and the PC's records get each list's factory value, and an output whose settings took
// those values plays their design (Bypass: a unit impulse) in place of the file's taps, which were none of
// it. The imported FIR plays the file's taps.
TEST(PresetFiles, FirSettingsOffTheirListsReachTheDeviceOnTheirLists) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const std::string path = b.Save("fir.q41");
  std::string bytes = ReadFile(path);
  for (std::size_t o = 0; o < 4; ++o) {
    if (o != 1) bytes[536 + o] = static_cast<char>(255);
    for (std::size_t field : {556, 560, 564}) bytes[field + o] = static_cast<char>(255);
  }
  WriteFile(path, bytes);
  b.device().ClearLog();
  b.Load(path);
  ASSERT_EQ(b.device().CountOf(CmdWriteMemory), 14 + 128);
  ASSERT_EQ(b.device().CountOf(CmdApplyImage), 1);

  DeviceImagePacking(app).PackProgramBlock(b.dev());
  EXPECT_EQ(b.device().MemoryRange(0, 96, 672),
            std::vector<std::uint8_t>(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.end()));
  const auto d = static_cast<std::size_t>(b.dev());
  OutputTaps unit{};
  unit[0] = kTapUnity;
  for (std::size_t o = 0; o < 4; ++o) {
    SCOPED_TRACE(o);
    const int type = o == 1 ? kFirTypeExtFir : kFirTypeBypass;
    const std::vector<int> want = {type, 8, kFirAttenuationDefaultIndex, kFirWindowKaiser};
    const auto at = [&](int address) { return int{b.device().Memory(0, address + static_cast<int>(o))}; };
    EXPECT_EQ((std::vector<int>{at(632), at(652), at(656), at(660)}), want) << "type, taps, attenuation, window";
    const FirSettings& s = app.fir.FirSettingsApplied[d][o];
    EXPECT_EQ((std::vector<int>{s.FirType, s.TapsIndex, s.AttenuationIndex, s.WindowIndex}), want);
    EXPECT_EQ(app.fir.FirSettingsEdit[d][o], s);
    OutputTaps fileTaps{};
    for (std::size_t t = 0; t < kTapCount; ++t) fileTaps[t] = I32At(bytes, 672 + 2048 * o + 4 * t);
    if (o == 3) {
      EXPECT_NE(fileTaps, unit) << "the file held the high-pass design";
    }
    const OutputTaps& played = o == 1 ? fileTaps : unit;
    EXPECT_EQ(app.devices.FirTaps[d][o], played);
    EXPECT_EQ(app.programs.PresetTaps[o], played);
    const auto encoded = EncodeTaps(played);
    EXPECT_EQ(b.device().MemoryRange(0, FirTapAddresses[o], kTapBytes),
              std::vector<std::uint8_t>(encoded.begin(), encoded.end()));
  }
  EXPECT_TRUE(b.Messages().empty());
}

// The PC's copy of the bench's device holds another program than the file `path` of the bench: other
// input names, master gain and taps of output 3.
void GiveThePcAnotherProgram(PresetBench& b) {
  App& app = b.app();
  ProgramBlock& p = app.devices.ProgramBlocks[b.dev()];
  p.InputName.SetText(0, "Other ");
  p.MasterGain = 77;
  p.OutputMutes = 0x05;
  app.devices.FirTaps[b.dev()][3].fill(5);
}

void Reconnect(PresetBench& b) { ASSERT_TRUE(testsupport::Reconnect(b.t, b.dev(), *b.emulated[0])); }

// The device's memory holds what the PC's records of it hold: the block and the taps of every output.
void ExpectTheDeviceHoldsThePcsCopy(PresetBench& b) {
  App& app = b.app();
  DeviceImagePacking(app).PackProgramBlock(b.dev());
  EXPECT_EQ(b.device().MemoryRange(0, 96, 672),
            std::vector<std::uint8_t>(app.devices.ImageBuffer.begin() + 96, app.devices.ImageBuffer.end()));
  for (std::size_t o = 0; o < 4; ++o) {
    const auto taps = EncodeTaps(app.devices.FirTaps[b.dev()][o]);
    EXPECT_EQ(b.device().MemoryRange(0, FirTapAddresses[o], kTapBytes),
              std::vector<std::uint8_t>(taps.begin(), taps.end()))
        << "taps of output " << o;
  }
}

using testsupport::DeviceQuietState;

void SetQuietState(PresetBench& b, const DeviceQuietState& state) {
  testsupport::GiveQuietState(b.app(), b.dev(), b.device(), state);
}

class PresetLoadQuiet : public ::testing::TestWithParam<DeviceQuietState> {};

// A load that fails at any frame, unanswered or on a closed connection, leaves the device as quiet as the
// upload had made it (muted from the first write, in standby if it was), every PC record as it was before
// the load, the caption and the loaded program's name as they were, and the user told once; the device is
// off-line. The same load healthy leaves the device muted until the three final commands, which give it
// back its own mute, standby and noise generator, and holding the PC's copy. In every state it fails at
// every frame on a closed connection; the unanswered frames, which cost a wait each, at a spread of frames.
TEST_P(PresetLoadQuiet, AFailureAtAnyFrameLeavesItQuietAndEveryRecordAsItWas) {
  const DeviceQuietState& state = GetParam();
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  const std::string path = b.Save("p.q41");
  GiveThePcAnotherProgram(b);
  SetQuietState(b, state);
  const testsupport::PcRecords before = testsupport::HeldRecords(app, b.dev());
  const int frames = testsupport::QuietOperationFrames(state, 14 + 128 + 1);
  testsupport::FrameMemoryLog log(b.device(), testsupport::kQuietBytesAddress, 5);

  for (const testsupport::FailurePoint& f : testsupport::FailurePoints(frames)) {
    SCOPED_TRACE(f.Describe());
    Reconnect(b);
    SetQuietState(b, state);
    b.t.services.messages.ClearTranscript();
    log.Clear();
    b.device().InjectFault({f.kind, -1, -1, 0, 5, f.answered});
    {
      testsupport::SilentDeviceWaits silentWaits(app);
      b.Load(path);
    }
    b.device().ClearFault();
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(f.answered) + 1u);
    testsupport::ExpectFailureLeftItQuiet(entries, state.bytes, state.bytes);
    const testsupport::PcRecords after = testsupport::HeldRecords(app, b.dev());
    EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
    testsupport::ExpectToldWhatWasLeft(b.Messages(), "127.0.0.2", "The preset load", entries);
    EXPECT_EQ(app.list.DeviceList[b.dev()].Connected, kFalse);
    EXPECT_EQ(b.caption, "untouched");
    if (::testing::Test::HasFailure()) return;
  }

  Reconnect(b);
  SetQuietState(b, state);
  b.t.services.messages.ClearTranscript();
  log.Clear();
  b.Load(path);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(frames));
  testsupport::ExpectQuietOperation(entries, state.bytes, state.bytes);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].InputName.Text(0), "Vox   ");
  ExpectTheDeviceHoldsThePcsCopy(b);
  EXPECT_EQ(b.device().MemoryRange(0, testsupport::kQuietBytesAddress, 5),
            std::vector<std::uint8_t>(state.bytes.begin(), state.bytes.end()));
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - file loaded: p.q41");
  EXPECT_EQ(app.devices.DeviceSettings[b.dev()].LoadedProgramName, "p.q41");
  EXPECT_TRUE(b.Messages().empty());
}

// The one message of a failed preset load, word for word, before its first write (the read of the quiet
// bytes goes unanswered: the device is untouched), at the mute (it may be muted), after it (muted, maybe
// holding part of the preset) and at the final master mute (it holds the preset and may be muted).
TEST(PresetFiles, AFailedLoadSaysWhatItLeftAndHowToGoOn) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  const std::string path = b.Save("p.q41");
  SetQuietState(b, testsupport::kDeviceQuietStates[0]);
  const std::string head = " The system closed the communication with the device 127.0.0.2\n\n";
  const std::string goOn =
      "\n\nThe PC keeps its settings of the device from before the preset load. To go on, connect the device with "
      "\"Load current settings to Device\" to give it those settings again, or with \"Read current settings from "
      "Device\" to take what it holds, then repeat the preset load.";
  const struct {
    int answered;
    const char* left;
  } cases[] = {
      {0, "The preset load stopped before it changed anything: the device 127.0.0.2 is off-line and untouched."},
      {1, "The preset load stopped at the mute it starts with: the device 127.0.0.2 is off-line and may be muted, "
          "but untouched otherwise."},
      {40, "The preset load stopped part-way: the device 127.0.0.2 is off-line and muted, and may hold part of the "
           "change."},
      {testsupport::QuietOperationFrames(testsupport::kDeviceQuietStates[0], 14 + 128 + 1) - 1,
       "The preset load stopped at its last command: the device 127.0.0.2 is off-line and may be muted, having "
       "taken the whole change."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answered);
    Reconnect(b);
    SetQuietState(b, testsupport::kDeviceQuietStates[0]);
    b.t.services.messages.ClearTranscript();
    b.device().InjectFault({emu::Fault::Close, -1, -1, 0, 5, c.answered});
    b.Load(path);
    b.device().ClearFault();
    EXPECT_EQ(b.Messages(), std::vector<std::string>{head + c.left + goOn});
    ASSERT_EQ(b.t.services.messages.Transcript().size(), 1u);
    EXPECT_EQ(b.t.services.messages.Transcript()[0].title, "Communication problem");
  }
}

INSTANTIATE_TEST_SUITE_P(DeviceStates, PresetLoadQuiet, ::testing::ValuesIn(testsupport::kDeviceQuietStates),
                         [](const auto& info) { return std::string(info.param.what); });

// The device editor open on the device through a failed and a good load: it shows the PC's records each
// time, so a mute switch that shows a channel playing mutes it when clicked, also after a load that failed
// with a file that held the channel muted.
TEST(PresetFiles, TheOpenEditorShowsThePcsRecordsThroughAFailedAndAGoodLoad) {
  PresetBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  ProgramBlock& p = app.devices.ProgramBlocks[b.dev()];
  p.OutputMutes = 0x02;  // output 2 (channel 5) muted in the file
  p.InputGain[0] = 100;
  const std::string path = b.Save("m.q41");
  p.OutputMutes = 0;
  p.InputGain[0] = 120;
  SetQuietState(b, testsupport::kDeviceQuietStates[0]);  // playing: the pages are not covered
  FrmDeviceEditor editor(app);
  app.shell.EditorDevice = static_cast<std::int16_t>(b.dev());
  editor.Show();
  app.list.DeviceList[b.dev()].EditorOpen = kTrue;
  ASSERT_EQ(editor.ImgMuteG[5].Picture(), editor.ImgMuteOFF.Picture());

  b.device().InjectFault({emu::Fault::Close, -1, -1, 0, 5, 30});
  const std::string caption = editor.Caption();
  b.Load(path);
  EXPECT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(editor.Caption(), caption);
  testsupport::ExpectEditorShowsRecords(app);
  EXPECT_EQ(p.OutputMutes, 0);
  EXPECT_EQ(editor.ImgMuteG[5].Picture(), editor.ImgMuteOFF.Picture());
  editor.ImgMute[5].UserClick();
  EXPECT_EQ(p.OutputMutes, 0x02) << "the click mutes the channel it showed playing";
  EXPECT_EQ(editor.ImgMuteG[5].Picture(), editor.ImgMuteON.Picture());
  editor.ImgMute[5].UserClick();
  EXPECT_EQ(p.OutputMutes, 0);

  Reconnect(b);
  b.Load(path);
  EXPECT_EQ(b.Messages().size(), 1u) << "none more";
  testsupport::ExpectEditorShowsRecords(app);
  EXPECT_EQ(p.OutputMutes, 0x02);
  EXPECT_EQ(p.InputGain[0], 100);
  EXPECT_EQ(editor.Caption(), "IP:127.0.0.2 Talvex - file loaded: m.q41");
}

}  // namespace
