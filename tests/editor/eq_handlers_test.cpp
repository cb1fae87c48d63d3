// The editor's EQ handlers against an emulated device over loopback TCP: band markers dragged on the
// response graph, the gain knob and the typed gain, frequency and Q, the type menu, band bypass, the
// channel's EQ bypass, "EQ Flat" with its question, the marker switch and the graph view.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/tables.h"
#include "curves/mod_graph.h"
#include "editor/frm_device_editor.h"
#include "engine/engine_eq.h"
#include "link_app.h"
#include "shell/mdi_frm_main.h"
#include "ui/modal_watch.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 2;
constexpr int kBlock = 96;
constexpr int kOrange = 33023;
constexpr int kSilver = 12632256;
constexpr int kGridLast = 6826;

// Device memory of an input band (input c, band b) and of an output band (output o, band b).
int InType(int c, int b) { return kBlock + 69 + 13 * c + b; }
int InFreqHi(int c, int b) { return kBlock + 121 + 13 * c + b; }
int InFreqLo(int c, int b) { return kBlock + 173 + 13 * c + b; }
int InQ(int c, int b) { return kBlock + 225 + 13 * c + b; }
int InGain(int c, int b) { return kBlock + 277 + 13 * c + b; }
int OutGain(int o, int b) { return kBlock + 495 + 4 * o + b; }

class EqHandlers : public ::testing::Test {
 protected:
  EqHandlers() {
    for (int p = 0; p <= kGridLast; ++p) t.app.shell.GraphFrequencies.push_back(static_cast<float>(p * 48000.0 / 16384.0));
    t.app.shell.GraphPointLast = kGridLast;
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 1;
    t.app.shell.EditorDevice = kDev;
    editor.Show();
    ShowChannel(0);
  }

  // Shows channel ch with every band a bell at 0 dB, Q code 30, all of it on the device: the first at
  // 1000 Hz, the others spread from 50 Hz up so that their markers do not cover each other.
  void ShowChannel(int ch) {
    editor.ImgNameTab[ch].UserClick();
    const int first = ch < 4 ? 0 : 13;
    for (int i = first; i < first + (ch < 4 ? 13 : 4); ++i)
      SetBand(i, 0, i == first ? "1000" : std::to_string(50 * (i - first) + (i - first > 3 ? 1000 : 0)), 30, 30);
    device().ClearLog();
    t.services.messages.ClearTranscript();  // whatever the page's set-up had to say
  }
  void SetBand(int i, int type, const std::string& freq, int s, int q) {
    const int k = ModEq::BandOfSet(t.app.editor.CurrentChannel, i);
    ds().BandType[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(type);
    editor.TxtEqFreq[i].SetText(freq);
    editor.Slider2[i].SetValue(s);
    t.app.editor.RefreshInProgress = kTrue;
    editor.UDEqQ[i].SetValue(q);
    t.app.editor.RefreshInProgress = kFalse;
    ModEq(t.app).SendEqBand(i);
    ModGraph(t.app).UpdateBandCurve(static_cast<std::int16_t>(k));
  }
  emu::Device& device() { return emulated.device(); }
  DeviceSettingsRecord& ds() { return t.app.devices.DeviceSettings[kDev]; }
  int Mem(int address) { return device().Memory(0, address); }
  int Frames(int cmd) { return device().CountOf(static_cast<std::uint8_t>(cmd)); }
  std::vector<int> LastArgs() {
    const auto log = device().FrameLog();
    if (log.empty()) return {};
    const auto& f = log.back().bytes;
    return std::vector<int>(f.begin() + 3, f.begin() + 12);  // command, a1..a8
  }
  // Form coordinates of a point inside a control.
  float X(const ui::Control& c, float dx) { return static_cast<float>(c.FormLeft()) + dx; }
  float Y(const ui::Control& c, float dy) { return static_cast<float>(c.FormTop()) + dy; }
  void Type(ui::TextBox& box, const std::string& text) {
    box.UserFocus();
    box.SetText("");
    box.UserType(text);
    box.UserKeyPress(13);
  }
  double Magnitude(int band, double hz) {
    const int p = static_cast<int>(std::lround(hz * 16384.0 / 48000.0));
    return t.app.curves.Families().TotalMagnitude[static_cast<std::size_t>(ModGraph::BandChannel(band))]
        [static_cast<std::size_t>(p)];
  }
  std::vector<std::string> Messages() { return t.services.messages.Texts(); }

  EmulatedTcpDevice emulated{emu::Identity{1, 0}, "127.0.0.1"};
  LinkTestApp t;
  MDIFrmMain main{t.app};
  FrmDeviceEditor editor{t.app};
};

// The graph the markers stand on: 7290 x 2640 twips, so 2430 twips a decade from 20 Hz, 0 dB at the
// marker Top 1320 + 54 = 1374; the expectations below are worked out from these.
TEST_F(EqHandlers, MarkersStandOnTheGraphAtTheirBandsValues) {
  const GraphScale& sc = t.app.curves.Scale;
  ASSERT_EQ(sc.GraphWidth, 7290);
  ASSERT_EQ(sc.GraphHeight, 2640);
  ASSERT_EQ(sc.GraphMidY, 1320);
  ASSERT_NEAR(sc.GraphMarkerLogScale, 2430, 1e-9);
  ASSERT_EQ(sc.GraphMarkerDbScale, 60);
  // 1000 Hz, 0 dB; 20 Hz, +15 dB; 20000 Hz, -15 dB.
  SetBand(0, 0, "1000", 30, 30);
  SetBand(1, 0, "20", 0, 30);
  SetBand(2, 0, "20000", 60, 30);
  EXPECT_EQ(editor.Label5[0].Left(), 4068);
  EXPECT_EQ(editor.Label5[0].Top(), 1374);
  EXPECT_EQ(editor.Label5[1].Left(), -60);
  EXPECT_EQ(editor.Label5[1].Top(), 1320 - 846);
  EXPECT_EQ(editor.Label5[2].Left(), 7290 - 60);
  EXPECT_EQ(editor.Label5[2].Top(), 1320 + 954);
}

TEST_F(EqHandlers, DraggingABellMarkerMovesFrequencyAndGainAndSendsEveryMove) {
  editor.LblShowCursor.UserClick();
  ui::Label& marker = editor.Label5[0];
  ASSERT_TRUE(marker.Visible());
  const float x0 = X(marker, 60), y0 = Y(marker, 60);
  ASSERT_EQ(editor.ControlAt(x0, y0), &marker);
  const double before = Magnitude(0, 2000);

  editor.UserMouseDownAt(ui::vbLeftButton, 0, x0, y0);
  EXPECT_EQ(t.app.editor.DragActive, kTrue);
  EXPECT_TRUE(editor.LblFreqGain.Visible());
  EXPECT_EQ(editor.LblFreqGain.Caption(), "Freq=1000Hz; Gain=0dB");
  // The centre follows the pointer: 732 twips right is 1000 Hz x 2 (Left 4800), 198 down is -3.3 dB, which
  // the sender snaps to the knob's 0.5 dB step: -3.5 dB, gain code 23, the marker at that height.
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x0 + 400, y0 + 100);
  EXPECT_EQ(Frames(0x0C), 1);
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x0 + 732, y0 + 198);
  EXPECT_EQ(Frames(0x0C), 2);
  EXPECT_EQ(marker.Left(), 4800);
  EXPECT_EQ(marker.Top(), 1584);
  EXPECT_EQ(editor.TxtEqGain[0].Text(), "-3.5");
  EXPECT_EQ(editor.TxtEqFreq[0].Text(), "2000");
  EXPECT_EQ(editor.LblFreqGain.Caption(), "Freq=2000Hz; Gain=-3.5dB");  // what was sent, not -3.3
  EXPECT_EQ(ds().BandGain[0], -3.5);
  EXPECT_EQ(ds().BandFreq[0], 2000);
  EXPECT_EQ(LastArgs(), (std::vector<int>{0x0C, 0, 0, 0, 0, 0x07, 0xD0, 30, 23}));
  EXPECT_EQ(Mem(InFreqHi(0, 0)), 0x07);
  EXPECT_EQ(Mem(InFreqLo(0, 0)), 0xD0);
  EXPECT_EQ(Mem(InGain(0, 0)), 23);
  EXPECT_NEAR(Magnitude(0, 2000), -3.5, 0.05);
  EXPECT_NE(Magnitude(0, 2000), before);

  // The release sends nothing more.
  editor.UserMouseUpAt(ui::vbLeftButton, 0, x0 + 732, y0 + 198);
  EXPECT_EQ(t.app.editor.DragActive, kFalse);
  EXPECT_FALSE(editor.LblFreqGain.Visible());
  EXPECT_EQ(Frames(0x0C), 2);

  // A press and release without a move sends nothing.
  editor.UserMouseDownAt(ui::vbLeftButton, 0, X(marker, 60), Y(marker, 60));
  editor.UserMouseUpAt(ui::vbLeftButton, 0, X(marker, 60), Y(marker, 60));
  EXPECT_EQ(Frames(0x0C), 2);
}

TEST_F(EqHandlers, MarkersStopAtTheGraphsEdgesAndALowPassMovesOnlySideways) {
  editor.LblShowCursor.UserClick();
  SetBand(1, 7, "500", 30, 30);  // Low Pass 1st
  SetBand(2, 0, "5000", 30, 30);
  device().ClearLog();
  auto drag = [&](int i, float dx, float dy) {
    ui::Label& m = editor.Label5[i];
    const float x = X(m, 30), y = Y(m, 30);
    editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
    editor.UserMouseMoveAt(ui::vbLeftButton, 0, x + dx, y + dy);
    editor.UserMouseUpAt(ui::vbLeftButton, 0, x + dx, y + dy);
  };
  drag(1, 20000, -900);
  EXPECT_EQ(editor.Label5[1].Left(), 7230);
  EXPECT_EQ(editor.Label5[1].Top(), 1374);
  EXPECT_EQ(editor.TxtEqFreq[1].Text(), "20000");
  EXPECT_EQ(editor.TxtEqGain[1].Text(), "0");
  EXPECT_EQ(Mem(InFreqHi(0, 1)) * 256 + Mem(InFreqLo(0, 1)), 20000);
  EXPECT_EQ(Mem(InGain(0, 1)), 30);
  drag(1, -20000, 900);
  EXPECT_EQ(editor.Label5[1].Left(), -60);
  EXPECT_EQ(editor.Label5[1].Top(), 1374);
  EXPECT_EQ(Mem(InFreqHi(0, 1)) * 256 + Mem(InFreqLo(0, 1)), 20);
  // A bell pulled beyond +15 dB stays at the +15 dB height; below -15 dB at the -15 dB height.
  drag(2, 0, -5000);
  EXPECT_EQ(editor.Label5[2].Top(), 1320 - 846);
  EXPECT_EQ(Mem(InGain(0, 2)), 60);
  drag(2, 0, 5000);
  EXPECT_EQ(editor.Label5[2].Top(), 1320 + 954);
  EXPECT_EQ(Mem(InGain(0, 2)), 0);
  EXPECT_EQ(Frames(0x0C), 4);
}

// A message box in the middle of a drag takes the mouse: the drag ends as a release would, the device
// gets what the marker shows, and the pointer hovering afterwards moves nothing.
TEST_F(EqHandlers, AMessageBoxEndsAMarkerDrag) {
  editor.LblShowCursor.UserClick();
  ui::Label& marker = editor.Label5[3];
  const float x = X(marker, 60), y = Y(marker, 60);
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y - 300);  // +5 dB
  t.app.modals->Announce();
  EXPECT_EQ(t.app.editor.DragActive, kFalse);
  EXPECT_FALSE(editor.LblFreqGain.Visible());
  EXPECT_EQ(Mem(InGain(0, 3)), 40);
  const int top = marker.Top();
  editor.UserMouseMoveAt(0, 0, x, y + 600);
  EXPECT_EQ(marker.Top(), top);
  EXPECT_EQ(Frames(0x0C), 1);
}

TEST_F(EqHandlers, GainKnobAndTypedGain) {
  struct Case {
    std::string typed, shown;
    int slider, code;
  };
  const Case cases[] = {{"20", "15", 0, 60}, {"3.25", "3", 24, 36}, {"-0.8", "-1", 32, 28}, {"-15", "-15", 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(editor.TxtEqGain[4], c.typed);
    EXPECT_EQ(editor.TxtEqGain[4].Text(), c.shown);
    EXPECT_EQ(editor.Slider2[4].Value(), c.slider);
    EXPECT_EQ(Mem(InGain(0, 4)), c.code);
    EXPECT_EQ(ds().BandGain[4], std::stod(c.shown));
  }
  // Letters are dropped; a pasted one gives the warning and "?", and nothing is sent.
  const int frames = Frames(0x0C);
  editor.TxtEqGain[4].UserType("a");
  EXPECT_EQ(editor.TxtEqGain[4].Text(), "-15");
  editor.TxtEqGain[4].SetText("");
  editor.TxtEqGain[4].UserPaste("x");
  editor.TxtEqGain[4].UserKeyPress(13);
  EXPECT_EQ(Messages(), std::vector<std::string>{"  Incorrect value"});
  EXPECT_EQ(editor.TxtEqGain[4].Text(), "x?");
  EXPECT_EQ(Frames(0x0C), frames);

  // The knob: dragged above its travel it stops at +15 dB, below at -15 dB; a double click sets 0 dB.
  ui::Image& knob = editor.ImgEQGain[4];
  auto drag = [&](float dy) {
    const float x = X(knob, 120), y = Y(knob, 120);
    editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
    editor.UserMouseMoveAt(ui::vbLeftButton, 0, x, y + dy);
    editor.UserMouseUpAt(ui::vbLeftButton, 0, x, y + dy);
  };
  drag(-3000);
  EXPECT_EQ(knob.Top(), 720);
  EXPECT_EQ(Mem(InGain(0, 4)), 60);
  EXPECT_EQ(editor.TxtEqGain[4].Text(), "15");
  drag(3000);
  EXPECT_EQ(knob.Top(), 1920);
  EXPECT_EQ(Mem(InGain(0, 4)), 0);
  knob.UserDblClick();
  EXPECT_EQ(editor.Slider2[4].Value(), 30);
  EXPECT_EQ(Mem(InGain(0, 4)), 30);
  EXPECT_NEAR(Magnitude(4, 1000), 0, 1e-9);
}

TEST_F(EqHandlers, TypedFrequencyIsBroughtIntoRangeAndReachesTheLinkedPartner) {
  t.app.links.StereoLinkInAB(kDev) = 1;
  struct Case {
    std::string typed;
    int hz;
  };
  for (const Case& c : {Case{"25000", 20000}, Case{"5", 20}, Case{"440", 440}}) {
    SCOPED_TRACE(c.typed);
    Type(editor.TxtEqFreq[5], c.typed);
    EXPECT_EQ(editor.TxtEqFreq[5].Text(), std::to_string(c.hz));
    EXPECT_EQ(Mem(InFreqHi(0, 5)) * 256 + Mem(InFreqLo(0, 5)), c.hz);
    EXPECT_EQ(Mem(InFreqHi(1, 5)) * 256 + Mem(InFreqLo(1, 5)), c.hz);  // input B, stereo-linked
    EXPECT_EQ(ds().BandFreq[13 + 5], c.hz);
  }
  // Letters, signs, separators and the control keys are dropped; an empty box warns and sends nothing.
  editor.TxtEqFreq[5].UserType("a-.,+\x16");
  EXPECT_EQ(editor.TxtEqFreq[5].Text(), "440");
  const int frames = Frames(0x0C);
  editor.TxtEqFreq[5].SetText("");
  editor.TxtEqFreq[5].UserKeyPress(13);
  EXPECT_EQ(Messages(), std::vector<std::string>{"  Incorrect value"});
  EXPECT_EQ(editor.TxtEqFreq[5].Text(), "");
  EXPECT_EQ(Frames(0x0C), frames);
}

TEST_F(EqHandlers, TypedQTakesTheNearestCodeOfTheBandsType) {
  struct Case {
    int type;
    std::string typed;
    int code;
    std::string shown;
  };
  const Case cases[] = {
      {3, "1.07", 19, "1.05"},   // Hi-Shelving Q: 0.1 + 0.05 q
      {13, "10", 6, "10"},       // band pass: q + 4
      {3, "1.0751", 19, "1.05"}, // read as "1.07": the first four characters
      {0, "128", 100, "128"},    // bell: the table's last entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetBand(6, c.type, "1000", 30, 50);
    device().ClearLog();
    Type(editor.TxtEqQ[6], c.typed);
    EXPECT_EQ(editor.UDEqQ[6].Value(), c.code);
    EXPECT_EQ(Mem(InQ(0, 6)), c.code);
    EXPECT_EQ(Frames(0x0C), 1);
    EXPECT_EQ(editor.TxtEqQ[6].Text(), c.shown);
  }
  // A Q that maps to the code already set sends nothing, and the box shows the Q in use again.
  device().ClearLog();
  Type(editor.TxtEqQ[6], "127");
  EXPECT_EQ(Frames(0x0C), 0);
  EXPECT_EQ(editor.TxtEqQ[6].Text(), "128");
  // Control keys are dropped, separators become the locale's; no number warns and adds a blank.
  editor.TxtEqQ[6].SetText("");
  editor.TxtEqQ[6].UserType("\x16,a");
  EXPECT_EQ(editor.TxtEqQ[6].Text(), ".");
  editor.TxtEqQ[6].UserKeyPress(13);
  EXPECT_EQ(Messages(), std::vector<std::string>{"  Incorrect Q value"});
  EXPECT_EQ(editor.TxtEqQ[6].Text(), ". ");
  EXPECT_EQ(Frames(0x0C), 0);
  // The up-down steps the code and sends.
  editor.UDEqQ[6].UserUp();
  EXPECT_EQ(Mem(InQ(0, 6)), 100);
  editor.UDEqQ[6].UserDown();
  EXPECT_EQ(Mem(InQ(0, 6)), 99);
  EXPECT_EQ(editor.TxtEqQ[6].Text(), "121");
  // A bell at its first code, Q 0.4: "0.05" comes to that code too.
  SetBand(6, 0, "1000", 30, 0);
  device().ClearLog();
  Type(editor.TxtEqQ[6], "0.05");
  EXPECT_EQ(Frames(0x0C), 0);
  EXPECT_EQ(editor.TxtEqQ[6].Text(), "0.4");
}

// The type label opens the main window's menu over the band with the band's type checked; the menu's
// choice (played here as the main window's handler, its form not being loaded) reaches the band.
TEST_F(EqHandlers, TypeMenuOpensOverTheBandAndAChangedTypeIsSent) {
  SetBand(12, 0, "1000", 40, 30);
  device().ClearLog();
  editor.LblEQType[12].UserClick();
  ASSERT_EQ(t.services.forms.Popups().size(), 1u);
  EXPECT_EQ(t.services.forms.Popups()[0].menuName, "ShapeEQ");
  EXPECT_EQ(t.services.forms.Popups()[0].x, 6100);
  EXPECT_EQ(t.services.forms.Popups()[0].y, 760);
  EXPECT_EQ(t.app.editor.SelectedEqBand, 12);
  EXPECT_TRUE(main.ShapeEqFilter[0].Checked());
  main.ShapeEqFilter_Click(7);
  EXPECT_EQ(editor.LblEQType[12].Caption(), "LP-1");
  EXPECT_EQ(ds().BandType[12], 7);
  EXPECT_EQ(LastArgs(), (std::vector<int>{0x0C, 0, 12, 0, 7, 0x03, 0xE8, 30, 30}));
  EXPECT_EQ(Mem(InType(0, 12)), 7);
  EXPECT_FALSE(editor.TxtEqGain[12].Enabled());
  // The menu shows the band's type checked; choosing it again sends nothing.
  editor.LblEQType[12].UserClick();
  EXPECT_TRUE(main.ShapeEqFilter[7].Checked());
  EXPECT_FALSE(main.ShapeEqFilter[0].Checked());
  main.ShapeEqFilter_Click(7);
  EXPECT_EQ(Frames(0x0C), 1);

  // Output sets open at 340, 940, 1540, 2140.
  ShowChannel(5);
  for (int i = 13; i <= 16; ++i) editor.LblEQType[i].UserClick();
  ASSERT_EQ(t.services.forms.Popups().size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.services.forms.Popups()[2 + static_cast<std::size_t>(i)].x, 340 + 600 * i);
}

TEST_F(EqHandlers, BandBypassTwiceRestoresTheGainFromTheKnob) {
  SetBand(7, 0, "1000", 18, 30);  // +6 dB
  device().ClearLog();
  editor.LblEQsByp[7].UserClick();
  EXPECT_EQ(editor.LblEQsByp[7].BackColor(), 255);
  EXPECT_EQ(LastArgs()[3], 1);
  EXPECT_EQ(Mem(kBlock + 61) & 0x80, 0x80);
  EXPECT_EQ(ds().BandGain[7], 0);
  EXPECT_FALSE(editor.TxtEqGain[7].Enabled());
  EXPECT_FALSE(editor.LblEQType[7].Enabled());
  EXPECT_NEAR(Magnitude(7, 1000), 0, 1e-9);
  editor.LblEQsByp[7].UserClick();
  EXPECT_EQ(editor.LblEQsByp[7].BackColor(), kSilver);
  EXPECT_EQ(Mem(kBlock + 61) & 0x80, 0);
  EXPECT_EQ(ds().BandGain[7], 6);
  EXPECT_EQ(Mem(InGain(0, 7)), 42);
  EXPECT_NEAR(Magnitude(7, 1000), 6, 0.05);
}

TEST_F(EqHandlers, ChannelBypassHidesTheMarkersAndFlattensTheTotal) {
  SetBand(0, 0, "1000", 18, 30);
  editor.LblShowCursor.UserClick();
  EXPECT_EQ(editor.LblShowCursor.ForeColor(), kOrange);
  EXPECT_EQ(ds().ShowBandMarkers[0], 1);
  editor.CheckEqByp[0].UserClick();
  EXPECT_EQ(Mem(kBlock + 60) & 0x01, 0x01);
  EXPECT_EQ(LastArgs(), (std::vector<int>{0x0B, 0, 0, 1, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 17; ++i) EXPECT_FALSE(editor.Label5[i].Visible()) << i;
  EXPECT_NEAR(Magnitude(0, 1000), 0, 1e-9);
  EXPECT_EQ(editor.MousePointer(), ui::vbDefault);
  editor.CheckEqByp[0].UserClick();
  EXPECT_EQ(Mem(kBlock + 60) & 0x01, 0);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(editor.Label5[i].Visible(), i < 13) << i;
  EXPECT_NEAR(Magnitude(0, 1000), 6, 0.05);
  // The switch off hides them; it is kept per channel.
  editor.LblShowCursor.UserClick();
  for (int i = 0; i < 17; ++i) EXPECT_FALSE(editor.Label5[i].Visible()) << i;
  EXPECT_EQ(editor.LblShowCursor.ForeColor(), kSilver);
}

TEST_F(EqHandlers, FlatEqAsksFirst) {
  ShowChannel(6);
  SetBand(13, 0, "100", 10, 5);
  SetBand(14, 0, "200", 20, 6);
  SetBand(15, 8, "300", 30, 7);
  SetBand(16, 0, "400", 50, 8);
  editor.LblEQsByp[16].UserClick();
  device().ClearLog();
  t.services.messages.QueueAnswer(ui::MsgResult::No);
  editor.BtnFlatEQ[1].UserClick();
  ASSERT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(t.services.messages.Transcript()[0].text, "               Are you sure ? ");
  EXPECT_EQ(t.services.messages.Transcript()[0].title, "EQ Flat");
  EXPECT_EQ(t.services.messages.Transcript()[0].buttons, ui::MsgButtons::YesNo);
  EXPECT_EQ(device().FrameLog().size(), 0u);
  EXPECT_EQ(Mem(OutGain(2, 0)), 50);
  EXPECT_EQ(editor.LblFlatEQ[1].ForeColor(), kSilver);

  t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  editor.LblFlatEQ[1].UserClick();
  const auto log = device().FrameLog();
  ASSERT_EQ(log.size(), 4u);
  const int freqs[] = {100, 200, 300, 400};
  for (std::size_t b = 0; b < 4; ++b) {
    const auto& f = log[b].bytes;
    EXPECT_EQ(f[3], 0x0D);
    EXPECT_EQ(f[4], 2);
    EXPECT_EQ(f[5], static_cast<int>(b));
    EXPECT_EQ(f[6], b == 3 ? 1 : 0);  // a bypassed band stays bypassed
    EXPECT_EQ(f[7], b == 2 ? 8 : 0);
    EXPECT_EQ(f[8] * 256 + f[9], freqs[b]);
    EXPECT_EQ(f[10], static_cast<int>(5 + b));
    EXPECT_EQ(f[11], 30);
    EXPECT_EQ(Mem(OutGain(2, static_cast<int>(b))), 30);
  }
  EXPECT_EQ(editor.LblFlatEQ[1].ForeColor(), kSilver);
  EXPECT_EQ(editor.LblFlatEQ[1].MousePointer(), ui::vbDefault);
}

TEST_F(EqHandlers, GraphViewIsKeptPerDevice) {
  SetBand(0, 0, "1000", 18, 30);
  editor.OptionGraph[1].UserClick();
  EXPECT_EQ(t.app.editor.GraphViewMode[kDev], 1);
  EXPECT_EQ(editor.OptionGraph[1].ForeColor(), kOrange);
  EXPECT_EQ(editor.OptionGraph[0].ForeColor(), kSilver);
  EXPECT_NEAR(t.app.curves.Scale.GraphPhaseScale, 2640 / 360.0, 1e-5);  // the phase grid drawn
  editor.OptionGraph[0].UserClick();
  EXPECT_EQ(t.app.editor.GraphViewMode[kDev], 0);
  EXPECT_EQ(editor.OptionGraph[0].ForeColor(), kOrange);
}

TEST_F(EqHandlers, ALockedDeviceTakesNoEdit) {
  editor.LblShowCursor.UserClick();
  t.app.devices.DeviceHeaders[kDev].Locked = 1;
  ui::Label& marker = editor.Label5[0];
  const float x = X(marker, 60), y = Y(marker, 60);
  editor.UserMouseDownAt(ui::vbLeftButton, 0, x, y);
  editor.UserMouseMoveAt(ui::vbLeftButton, 0, x + 500, y - 300);
  editor.UserMouseUpAt(ui::vbLeftButton, 0, x + 500, y - 300);
  EXPECT_EQ(marker.Left(), 4068);
  EXPECT_EQ(ds().BandFreq[0], 1000);
  editor.TxtEqGain[0].SetText("6");
  editor.TxtEqGain[0].UserKeyPress(13);
  editor.LblEQsByp[0].UserClick();
  EXPECT_EQ(ds().BandBypass[0], 0);
  EXPECT_EQ(device().FrameLog().size(), 0u);
}

}  // namespace
