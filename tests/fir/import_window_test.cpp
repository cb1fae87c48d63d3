// The FIR import window against an emulated device: opening on the output's taps, importing a CSV file,
// storing it into the output and its linked output (the device's memory and the PC's copy), the close
// question; and the phase unwrap, group delay and naming on small literal cases.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/frm_external_fir.h"
#include "fir/fir_import.h"
#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "link/commands.h"
#include "link/device_memory.h"

namespace {

using firtest::kDev;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ImportMaths, UnwrapTakesBackWholeTurnsOnlyFromJumpsOfPiOrMore) {
  const double pi = 3.14159265358979;
  struct Case {
    std::vector<double> in, out;
  } cases[] = {
      // A step of -6 becomes +0.28318...; the following entries keep the correction.
      {{0, 3, -3, -0.5}, {0, 3, 3.28318530717958, 5.78318530717958}},
      // Jumps of exactly +pi and -pi are left as they are.
      {{0, pi}, {0, pi}},
      {{0, -pi}, {0, -pi}},
      // A jump of a turn and a tenth leaves the tenth.
      {{1, 1 + 6.38318530717958}, {1, 1.1}},
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.in;
    fir::UnwrapPhase(v);
    ASSERT_EQ(v.size(), c.out.size());
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.out[i], 1e-12) << i;
  }
}

TEST(ImportMaths, GroupDelayOfAPhaseRampAndItsLastPoint) {
  // -0.4 rad per point, wrapped into -180..180 degrees: 0.4 x 1000 / 18.40776945410156 ms everywhere.
  const int last = 19;
  std::vector<double> deg(last + 1, 0);
  for (int p = 0; p <= last; ++p) deg[p] = std::remainder(-0.4 * p, 2 * 3.14159265358979) * 57.2957795130823;
  std::vector<double> rad, gd;
  fir::CalcGroupDelay(deg, last, rad, gd);
  ASSERT_EQ(gd.size(), static_cast<std::size_t>(last + 1));
  for (int p = 0; p < last; ++p) EXPECT_NEAR(gd[p], 21.7299, 1e-4) << p;
  EXPECT_EQ(gd[last], 0.0);
  EXPECT_NEAR(rad[last], -7.6, 1e-12);
  EXPECT_EQ(rad.size(), 6827u);
}

TEST(ImportMaths, NamesFromTheFileTitle) {
  struct Case {
    const char* title;
    const char* name;
  } cases[] = {
      {"Tweeter.csv", "Tweeter"},
      {".txt", ""},
      {"SixteenCharName!.txt", "SixteenCharName!"},
      {"VeryLongCrossoverName.csv", "VeryLongCross   "},
  };
  for (const Case& c : cases) EXPECT_EQ(fir::ImportedFirName(c.title), c.name) << c.title;
}

TEST(ImportMaths, TapsDecodeFromUnsignedOrSignedCodes) {
  EXPECT_EQ(fir::DecodeFirTap(0x200000), 1.0);
  EXPECT_EQ(fir::DecodeFirTap(0xFFFFFF), -1.0 / 2097152);
  EXPECT_EQ(fir::DecodeFirTap(-0x100000), -0.5);
  EXPECT_EQ(fir::DecodeFirTap(0xF00000), -0.5);
}

class ImportWindowTest : public ::testing::Test {
 protected:
  ImportWindowTest() {
    EXPECT_TRUE(f_.connected);
    app().editor.CurrentChannel = 6;  // output 3
    std::filesystem::create_directories(f_.t.base.File("FIR"));
  }
  App& app() { return f_.app(); }
  emu::Device& device() { return f_.device(); }
  ui::HeadlessServices& svc() { return f_.t.services; }

  // A 288-value CSV file: 1.0 at tap 10, -0.5 at tap 287, zeros elsewhere.
  std::string WriteTweeter() {
    std::string text;
    for (int i = 0; i < 288; ++i) text += std::string(i == 10 ? "1.0" : i == 287 ? "-0.5" : "0.0") + ";";
    const std::string path = f_.t.base.File("FIR/Tweeter.csv");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  firtest::FirDeviceTest f_;
};

TEST_F(ImportWindowTest, OpensOnTheResponseOfTheTapsTheOutputHolds) {
  // A unit impulse 48 samples late: flat at 0 dB, 1 ms of group delay.
  auto& taps = app().devices.FirTaps[kDev][2];
  taps.fill(0);
  taps[48] = 0x200000;
  FormExternalFir w(app());
  w.Load();
  EXPECT_EQ(w.Caption(), "Import FIR");
  EXPECT_FALSE(w.ImageBtnStore.Visible());
  EXPECT_FALSE(w.FrameModeView.Visible());
  EXPECT_EQ(w.TextThrPhase.Text(), "-80");
  EXPECT_EQ(w.SliderThrPhase.Value(), 40);
  const int last = app().shell.GraphPointLast;
  ASSERT_EQ(w.GroupDelayMs.size(), static_cast<std::size_t>(last + 1));
  for (int p : {0, 1, 100, 3000, last - 1}) {
    EXPECT_NEAR(w.GroupDelayMs[p], 1.0, 1e-6) << p;
    EXPECT_NEAR(app().fir.Import.MagnitudeDb[p], 0.0, 1e-9) << p;
  }
  EXPECT_EQ(w.GroupDelayMs[last], 0.0);
  // The grid and the flat curve at the height of 0 dB, to the right edge.
  const ui::DrawOp& end = w.Picture1.DisplayList().back();
  const GraphScale& s = app().curves.Scale;
  EXPECT_NEAR(end.y2, s.GraphZeroY - s.GraphDbScale * 40, 1e-6);
  EXPECT_GE(end.x2, w.Picture1.Width());
}

TEST_F(ImportWindowTest, ImportThenStoreWritesTheOutputAndItsLinkedOutput) {
  auto& mode = app().devices.DeviceSettings[kDev].CrossoverMode;
  mode[6] = mode[7] = 1;
  app().links.LinkFlags[kDev][6] = app().links.LinkFlags[kDev][7] = 1;
  svc().files.QueueResult(WriteTweeter());
  std::string captionAfterImport;
  bool storeShown = false;
  svc().forms.QueueModal([&](ui::Form& f) {
    auto& w = static_cast<FormExternalFir&>(f);
    w.ImageBtn_Click();
    captionAfterImport = w.Caption();
    storeShown = w.ImageBtnStore.Visible() && w.FrameModeView.Visible() && w.ImportPending;
    device().ClearLog();
    w.ImageBtnStore_Click();
  });
  ShowExternalFirWindow(app());

  EXPECT_EQ(captionAfterImport, "Imported FIR - Tweeter - Taps = 288");
  EXPECT_TRUE(storeShown);
  EXPECT_EQ(svc().messages.Count(), 0) << svc().messages.Texts().front();
  EXPECT_EQ(app().fir.ExternalFirStored, kTrue);
  EXPECT_EQ(app().fir.ExternalFirTapsIndex, 1);
  EXPECT_EQ(app().fir.ExternalFirName, "Tweeter");

  // Output 3 (taps at 3840) and the linked output 4 (at 5376): the same taps, high byte first.
  std::vector<std::uint8_t> expected(1536, 0);
  expected[30] = 0x20;
  expected[861] = 0xF0;
  EXPECT_EQ(device().MemoryRange(0, 3840, 1536), expected);
  EXPECT_EQ(device().MemoryRange(0, 5376, 1536), expected);
  for (int out : {2, 3}) {
    EXPECT_EQ(device().Memory(0, 632 + out), kFirTypeExtFir) << out;
    EXPECT_EQ(device().Memory(0, 652 + out), 1) << out;
    EXPECT_EQ(device().MemoryRange(0, 664 + 16 * out, 16), Bytes("Tweeter         ")) << out;
    const auto& taps = app().devices.FirTaps[kDev][out];
    EXPECT_EQ(taps[10], 0x200000);
    EXPECT_EQ(taps[287], 0xF00000);
    EXPECT_EQ(taps[11], 0);
    EXPECT_EQ(app().fir.FirSettingsApplied[kDev][out].FirType, kFirTypeExtFir);
    EXPECT_EQ(app().fir.FirSettingsApplied[kDev][out].Name, "Tweeter");
  }
  EXPECT_EQ(app().fir.ExternalFirResponse[kDev][3], app().fir.ExternalFirResponse[kDev][2]);
  EXPECT_EQ(device().CountOf(CmdApplyFir), 2);
}

TEST_F(ImportWindowTest, AStoreFailingHalfWayLeavesTheOutputWithItsAppliedFir) {
  // Output 3 plays a designed low pass; an import is stored and the device stops answering half-way.
  ProgramBlock& block = app().devices.ProgramBlocks[kDev];
  block.FirType[2] = kFirTypeLowPass;
  block.FirLowPassEdge(2, 0) = 3000 >> 8;
  block.FirLowPassEdge(2, 1) = 3000 & 0xFF;
  block.FirTapsIndex[2] = 8;
  block.FirWindowIndex[2] = 1;
  block.FirAttenuationIndex[2] = 59;
  block.FirName.SetText(2, "Low");
  RebuildFirSettings(app(), kDev);
  const FirSettings applied = app().fir.FirSettingsApplied[kDev][2];
  ASSERT_TRUE(ModFir(app()).DesignFirTaps(kDev, 2));
  const auto tapsBefore = app().devices.FirTaps[kDev][2];

  FormExternalFir w(app());
  w.Load();
  w.Show();
  svc().files.QueueResult(WriteTweeter());
  w.ImageBtn_Click();
  ASSERT_TRUE(w.ImportPending);
  device().InjectFault({emu::Fault::Silent, CmdWriteMemory, -1, 0, 5, 10});
  {
    testsupport::SilentDeviceWaits silentWaits(app());
    w.ImageBtnStore_Click();
  }
  EXPECT_EQ(svc().messages.Texts().back().rfind("FIR not updated\n\nThe FIR store stopped", 0), 0u);
  EXPECT_EQ(device().CountOf(CmdApplyFir), 0);

  // The block, the applied copy and the taps still describe the FIR the output played before.
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2], applied);
  EXPECT_EQ(FirSettingsFromProgramBlock(block, 2), applied);
  EXPECT_EQ(block.FirName.Text(2), "Low             ");
  EXPECT_EQ(app().devices.FirTaps[kDev][2], tapsBefore);
  // Closing without a store: the editor's Revert brings the edit back to them too.
  svc().messages.QueueAnswer(ui::MsgResult::Yes);
  EXPECT_TRUE(w.UserClose());
  EXPECT_EQ(app().fir.ExternalFirStored, kFalse);
  ModFir(app()).RevertFirEdit();
  EXPECT_EQ(app().fir.FirSettingsEdit[kDev][2], applied);
}

TEST_F(ImportWindowTest, ClosingWithAnUnstoredImportAsksFirst) {
  FormExternalFir w(app());
  w.Load();
  w.Show();
  // Nothing imported: closes without a question.
  EXPECT_TRUE(w.UserClose());
  EXPECT_EQ(svc().messages.Count(), 0);

  w.Load();
  w.Show();
  svc().files.QueueResult(WriteTweeter());
  w.ImageBtn_Click();
  svc().messages.QueueAnswer(ui::MsgResult::No);
  EXPECT_FALSE(w.UserClose());
  EXPECT_TRUE(w.Loaded());
  ASSERT_EQ(svc().messages.Count(), 1);
  EXPECT_EQ(svc().messages.Transcript()[0].text, "               Are you sure ? ");
  EXPECT_EQ(svc().messages.Transcript()[0].title, "Exit - FIR not imported");
  svc().messages.QueueAnswer(ui::MsgResult::Yes);
  EXPECT_TRUE(w.UserClose());
  EXPECT_EQ(app().fir.ExternalFirStored, kFalse);
  EXPECT_TRUE(device().FrameLog().empty()) << "nothing was sent";
}

TEST_F(ImportWindowTest, TypedThresholdSnapsAndTheReadoutClampsToTheGraph) {
  FormExternalFir w(app());
  w.Load();
  struct Case {
    const char* typed;
    const char* text;
    double threshold;
    int slider;
  } cases[] = {{"-30", "-40", -40, 0}, {"-95", "-80", -80, 40}, {"-55.5", "-56", -56, 16},
               {"-55.4", "-55", -55, 15}, {"-60", "-60", -60, 20}};
  for (const Case& c : cases) {
    w.TextThrPhase.SetText(c.typed);
    int key = 13;
    w.TextThrPhase_KeyPress(key);
    EXPECT_EQ(w.TextThrPhase.Text(), c.text) << c.typed;
    EXPECT_EQ(w.PhaseThreshold, c.threshold) << c.typed;
    EXPECT_EQ(w.SliderThrPhase.Value(), c.slider) << c.typed;
  }
  int letter = 'a';
  w.TextThrPhase_KeyPress(letter);
  EXPECT_EQ(letter, '?');
  EXPECT_EQ(svc().messages.Texts().back(), "  Incorrect value");
  EXPECT_EQ(w.PhaseThreshold, -60);

  // At the design size: corners read the graph's edges, a press at (6300, 960) reads 0 dB at 632.5 Hz.
  struct Point {
    float x, y;
    const char* text;
  } points[] = {{-50, -50, "20dB; 20Hz"}, {13000, 6000, "-100dB; 20000Hz"}, {6300, 960, "0dB; 632.5Hz"}};
  for (const Point& p : points) {
    float x = p.x, y = p.y;
    EXPECT_EQ(w.FreqGainText(x, y), p.text);
  }
}

}  // namespace
