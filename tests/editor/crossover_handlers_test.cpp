// The editor's IIR crossover panel, the IIR/FIR choice and the link boxes against an emulated device over
// loopback TCP: every slope code, typed and limited frequencies, the warnings, the mode switch with and
// without unapplied FIR edits, and a stereo pair of outputs following one edit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/frm_device_editor.h"
#include "link/commands.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 3;
constexpr int kId = 4;

class CrossoverHandlers : public ::testing::Test {
 protected:
  CrossoverHandlers() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = kId;
    t.app.shell.EditorDevice = kDev;
    editor.Show();
    editor.ImgNameTab[5].UserClick();  // output 2
    device().ClearLog();
    t.services.messages.ClearTranscript();
  }
  emu::Device& device() { return emulated.device(); }
  ProgramBlock& pb() { return t.app.devices.ProgramBlocks[kDev]; }
  DeviceSettingsRecord& ds() { return t.app.devices.DeviceSettings[kDev]; }
  int Mem(int address) { return device().Memory(0, address); }
  std::vector<std::uint8_t> LastFrame() { return device().FrameLog().empty() ? std::vector<std::uint8_t>{} : device().FrameLog().back().bytes; }
  // Types text into an empty box key by key (each key through the box's filter), then Enter; returns what
  // the Enter key became.
  int TypeAndEnter(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.SetText("");
    box.UserType(text);
    return box.UserKeyPress(13);
  }
  std::vector<std::uint8_t> Crossover(int o, int e, int hz, int slope) {
    return {0xF0, 0x55, kId, CmdSetIirCrossover, static_cast<std::uint8_t>(o), static_cast<std::uint8_t>(e),
            static_cast<std::uint8_t>(hz >> 8), static_cast<std::uint8_t>(hz & 0xFF), static_cast<std::uint8_t>(slope),
            0, 0, 0, 0xF7};
  }

  EmulatedTcpDevice emulated{emu::Identity{kId, 0}, "127.0.0.1"};
  LinkTestApp t;
  FrmDeviceEditor editor{t.app};
};

// Output 2's low-pass edge is filter 3: a1 = 1, a2 = 1. Each slope is chosen by the name the user reads;
// the frame carries that name's code, and a frequency typed but not entered is limited and sent with it.
TEST_F(CrossoverHandlers, EverySlopeNameSendsItsOwnCodeWithTheLimitedFrequency) {
  const char* names[] = {"Bypass",       "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS",
                         "-18dB/oct BW", "-24dB/oct BW",  "-24dB/oct LR", "-24dB/oct BS", "-36dB/oct BW",
                         "-36dB/oct LR", "-48dB/oct BW",  "-48dB/oct LR"};
  for (int e = 0; e < 2; ++e) ASSERT_EQ(editor.ComboHpLpS[e].ListCount(), 13) << e;
  ui::PictureBox& graph = editor.Picture1[0];
  for (int code = 0; code <= 12; ++code) {
    const std::string name = names[code];
    EXPECT_EQ(editor.ComboHpLpS[0].List(code), name) << "high-pass entry " << code;
    EXPECT_EQ(editor.ComboHpLpS[1].List(code), name) << "low-pass entry " << code;
    editor.TextHpLpF[1].SetText("25000");
    const int draws = graph.ClsCount();
    device().ClearLog();
    editor.ComboHpLpS[1].UserChoose(editor.ComboHpLpS[1].FindItem(name));
    EXPECT_EQ(editor.ComboHpLpS[1].Text(), name);
    EXPECT_EQ(editor.TextHpLpF[1].Text(), "20000") << name;
    ASSERT_EQ(device().FrameLog().size(), 1u) << name;
    EXPECT_EQ(LastFrame(), Crossover(1, 1, 20000, code)) << name;
    EXPECT_EQ(Mem(620 + 1), code);
    EXPECT_EQ(Mem(624 + 1), 20000 >> 8);
    EXPECT_EQ(Mem(628 + 1), 20000 & 0xFF);
    EXPECT_EQ(pb().LowPassSlope[1], code);
    EXPECT_EQ(ds().CrossoverSlope[3], code);
    EXPECT_EQ(ds().CrossoverFreq[3], 20000);
    EXPECT_GT(graph.ClsCount(), draws) << "the graph is redrawn for " << name;
  }
  // The high-pass list sends by the same table: "-24dB/oct LR" is code 7 at a2 = 0.
  device().ClearLog();
  editor.TextHpLpF[0].SetText("80");
  editor.ComboHpLpS[0].UserChoose(editor.ComboHpLpS[0].FindItem("-24dB/oct LR"));
  ASSERT_EQ(device().FrameLog().size(), 1u);
  EXPECT_EQ(LastFrame(), Crossover(1, 0, 80, 7));
  EXPECT_EQ(Mem(608 + 1), 7);
  EXPECT_EQ(t.services.messages.Count(), 0);
}

TEST_F(CrossoverHandlers, TypedFrequenciesAreLimitedCutToWholeHertzOrRefused) {
  editor.ComboHpLpS[0].UserChoose(3);
  struct Case {
    const char* typed;
    const char* shown;
    int sent;
  };
  for (const Case& c : {Case{"5", "20", 20}, Case{"1000.6", "1000", 1000}, Case{"99999", "20000", 20000}}) {
    EXPECT_EQ(TypeAndEnter(editor.TextHpLpF[0], c.typed), 0) << c.typed;
    EXPECT_EQ(editor.TextHpLpF[0].Text(), c.shown) << c.typed;
    EXPECT_EQ(LastFrame(), Crossover(1, 0, c.sent, 3)) << c.typed;
    EXPECT_EQ(Mem(608 + 1), 3);
    EXPECT_EQ(Mem(612 + 1) * 256 + Mem(616 + 1), c.sent);
  }
  // Signs and letters never reach the box; with the decimal comma a "." becomes ",".
  editor.TextHpLpF[0].UserFocus();
  EXPECT_EQ(editor.TextHpLpF[0].UserKeyPress('-'), 0);
  EXPECT_EQ(editor.TextHpLpF[0].UserKeyPress('k'), 0);
  t.app.shell.DecimalComma = kTrue;
  EXPECT_EQ(editor.TextHpLpF[0].UserKeyPress('.'), ',');
  EXPECT_EQ(TypeAndEnter(editor.TextHpLpF[0], "250.9"), 0);
  EXPECT_EQ(editor.TextHpLpF[0].Text(), "250");
  EXPECT_EQ(LastFrame(), Crossover(1, 0, 250, 3));

  // No number: a warning, the Enter key reaches the box as "?", nothing is sent.
  const int sent = device().CountOf(CmdSetIirCrossover);
  EXPECT_EQ(TypeAndEnter(editor.TextHpLpF[0], ""), '?');
  editor.TextHpLpF[1].SetText("");
  editor.ComboHpLpS[1].UserChoose(2);
  EXPECT_EQ(t.services.messages.Texts(), (std::vector<std::string>{"  Incorrect f value", "  Incorrect frequency value"}));
  EXPECT_EQ(t.services.messages.Transcript()[0].title, "Warning");
  EXPECT_EQ(device().CountOf(CmdSetIirCrossover), sent);
  EXPECT_EQ(ds().CrossoverFreq[2], 250);  // output 2's high-pass edge is filter 2
}

TEST_F(CrossoverHandlers, ControlsSetWhileTheEditorFillsThemSendNothing) {
  t.app.editor.RefreshInProgress = kTrue;
  editor.ComboHpLpS[0].UserChoose(5);
  editor.ComboSelIirFir.UserChoose(1);
  editor.CheckLinkOut[6].UserClick();
  editor.CheckLinkStereo[2].UserClick();
  t.app.editor.RefreshInProgress = kFalse;
  EXPECT_TRUE(device().FrameLog().empty());
}

// FIR and back: unapplied FIR edits are dropped before the mode goes out, and the output's FIR curve is
// the panel's preview.
TEST_F(CrossoverHandlers, ModeSwitchDropsUnappliedFirEditsAndShowsThePreview) {
  editor.ComboSelIirFir.UserChoose(1);
  EXPECT_EQ(LastFrame(), (std::vector<std::uint8_t>{0xF0, 0x55, kId, CmdSetCrossoverMode, 1, 1, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(Mem(607) & 0b10, 0b10);
  EXPECT_EQ(pb().FirModeBits & 0b10, 0b10);
  EXPECT_EQ(ds().CrossoverMode[5], 1);
  const auto& preview = t.app.fir.FirGraphCurve[kDev];
  const auto& live = t.app.curves.FirCurves(kDev)[1];
  for (int p = 0; p <= t.app.shell.GraphPointLast; ++p)
    ASSERT_EQ(live[static_cast<std::size_t>(p)], p < static_cast<int>(preview.size()) ? preview[static_cast<std::size_t>(p)] : 0.0) << p;

  FirSettings applied;
  applied.FirType = kFirTypeLowPass;
  applied.TapsIndex = 8;
  applied.HighPassEdge = 500;
  applied.LowPassEdge = 2000;
  applied.WindowIndex = 1;
  applied.AttenuationIndex = 59;
  t.app.fir.FirSettingsApplied[kDev][1] = applied;
  FirSettings& edit = t.app.fir.FirSettingsEdit[kDev][1];
  edit = applied;
  edit.LowPassEdge = 3000;
  editor.ImagePrec.SetVisible(true);  // the panel shows edits not yet applied
  editor.ComboSelIirFir.UserChoose(0);
  EXPECT_EQ(t.app.fir.FirSettingsEdit[kDev][1], applied);
  EXPECT_EQ(LastFrame(), (std::vector<std::uint8_t>{0xF0, 0x55, kId, CmdSetCrossoverMode, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(Mem(607) & 0b10, 0);
}

// Outputs 1 and 2 made a stereo pair from the editor: a crossover edit, a mode switch and a gain step on
// output 2 all reach output 1 on the device.
TEST_F(CrossoverHandlers, AStereoPairOfOutputsFollowsEveryEdit) {
  editor.CheckLinkStereo[2].UserClick();
  ASSERT_EQ(editor.CheckLinkStereo[2].Value(), 1);
  EXPECT_EQ(Mem(47), t.app.devices.DeviceHeaders[kDev].OutputLinks);
  EXPECT_NE(Mem(47), 0);

  editor.TextHpLpF[0].SetText("120");
  editor.ComboHpLpS[0].UserChoose(7);
  for (int o : {0, 1}) {
    EXPECT_EQ(Mem(608 + o), 7) << o;
    EXPECT_EQ(Mem(612 + o) * 256 + Mem(616 + o), 120) << o;
  }
  editor.ComboSelIirFir.UserChoose(1);
  EXPECT_EQ(Mem(607) & 0b11, 0b11);
  EXPECT_EQ(ds().CrossoverMode[4], 1);

  const int before = Mem(96 + 397);
  editor.ImgNameTab[kEditorPageLevel].UserClick();
  editor.Slider1[5].UserSetValue(editor.Slider1[5].Value() - 10);  // the PC copy holds -12 dB: step up
  EXPECT_NE(Mem(96 + 397), before);
  EXPECT_EQ(Mem(96 + 396), Mem(96 + 397)) << "output 1's gain byte follows output 2's";
  EXPECT_EQ(t.app.editor.CurrentChannel, 5);
}

}  // namespace
