// The editor's meter and status poll on the virtual clock against an emulated device: its cadence, the
// ticks it skips, the LED bars, lamps, temperatures and active sources it shows, an off-line device and a
// device that stops answering.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "editor/frm_device_editor.h"
#include "link/commands.h"
#include "link_app.h"

namespace {

constexpr int kDev = 3;
// Fill colours as packed numbers with red in the low byte: kRed is 255, kYellow adds 255 in the
// next byte (65535), and kOrange is red 255 with green 128 (128 * 256 + 255 = 33023).
constexpr int kGrey = 12632256, kRed = 255, kYellow = 65535, kGreen = 65280, kOrange = 33023;

// Counts the fill-colour changes the window reports.
struct FillCounter : ui::FormObserver {
  // Adds one for a fill-colour change and nothing for other properties, so the count covers the
  // whole window, not a single meter.
  void ControlChanged(ui::Control&, ui::Prop what) override { fills += what == ui::Prop::FillColor; }
  void FormChanged(ui::Form&, ui::Prop) override {}
  void RefreshRequested(ui::Form&, ui::Control*) override {}
  int fills = 0;
};

// Each test drives the poll by moving the virtual clock, then reads the device's frame log for
// what was asked and the editor's controls for what was shown.
class MeterPoll : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 9;
    // FIR settings that design (the set-up computes every output's FIR curve).
    for (FirSettings& s : t.app.fir.FirSettingsEdit[kDev]) s.FirType = kFirTypeBypass;
    // A map keyed by device and caption index takes the place of the list's temperature labels, so
    // a test can read back what the poll wrote there. A caption that was never set reads as an
    // empty string.
    t.app.views.GetListTempCaption = [this](int dev, int i) { return listTemps[{dev, i}]; };
    t.app.views.SetListTempCaption = [this](int dev, int i, const std::string& c) { listTemps[{dev, i}] = c; };
  }
  // The device is chosen before Show, which fills the window from it, and is marked open
  // afterwards, because the poll skips a device that is not open. Clearing the log last leaves
  // only poll frames for the tests to count.
  void Open() {
    t.app.shell.EditorDevice = kDev;
    editor.Show();
    t.app.list.DeviceList[kDev].EditorOpen = kTrue;
    device().ClearLog();
  }
  emu::Device& device() { return emulated.device(); }
  void Advance(int ms) { t.services.clock.Advance(ms); }
  // Opens the editor and lets the first tick (a meter tick) run.
  void OpenAndTick() {
    Open();
    Advance(1000);
  }
  // Gives the commands in the order sent since the last ClearLog; the list grows from call to call
  // until the log is cleared again.
  std::vector<int> Commands() {
    std::vector<int> out;
    for (const auto& f : device().FrameLog()) out.push_back(f.command);
    return out;
  }
  // The lit LEDs 1..13 of a meter.
  std::vector<int> Lit(int meter) {
    // A meter owns 14 consecutive shapes: the first is its clip lamp, the next 13 its bar from the
    // top down. Meter 2 thus has its lamp at 28 and its bar at 29 to 41. Whatever is not grey
    // counts as lit, whichever colour it has.
    std::vector<int> out;
    for (int k = 1; k <= 13; ++k)
      if (editor.ShapeLed[14 * meter + k].FillColor() != kGrey) out.push_back(k);
    return out;
  }
  double Level(int meter) { return t.app.editor.MeterLevels[kDev][static_cast<std::size_t>(meter)]; }

  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated{emu::Identity{9, 0}};
  FrmDeviceEditor editor{t.app};
  std::map<std::pair<int, int>, std::string> listTemps;
  std::string ListTemp(int i) { return listTemps[{kDev, i}]; }
};

TEST_F(MeterPoll, FirstTickAfterOneSecondThenEvery80Ms) {
  Open();
  Advance(999);
  EXPECT_TRUE(Commands().empty());
  Advance(1);
  EXPECT_EQ(Commands(), std::vector<int>{CmdGetLevels});
  // The first tick itself shortens the interval from 1000 to 80 ms.
  EXPECT_EQ(editor.Timer1[35].Interval(), 80);
  Advance(79);
  EXPECT_EQ(Commands().size(), 1u);
  Advance(1);
  EXPECT_EQ(Commands().size(), 2u);
  // Every frame is a bare request: all eight argument bytes zero.
  for (const auto& f : device().FrameLog()) {
    ASSERT_EQ(f.bytes.size(), 13u);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(f.bytes[static_cast<std::size_t>(i)], 0);
  }
}

TEST_F(MeterPoll, TwentyOneMeterRequestsThenStatusAndSourcesEveryEighthTick) {
  Open();
  // Tick n falls at 1000 + (n - 1) * 80 ms, so this stops exactly on tick 24. The status tick
  // still counts towards the sources' eight, which is why the third source request comes at tick
  // 24 and not 25.
  Advance(1000 + 23 * 80);  // ticks 1..24
  const int M = CmdGetLevels, S = CmdGetStatus, A = CmdGetActiveSources;
  const std::vector<int> expected = {M, M, M, M, M, M, M, M, A,  // tick 8
                                     M, M, M, M, M, M, M, M, A,  // tick 16
                                     M, M, M, M, M,              // ticks 17..21
                                     S,                          // tick 22: status instead of meters
                                     M, M, A};                   // tick 24
  EXPECT_EQ(Commands(), expected);
  // The status tick sets this count back to 0, and ticks 23 and 24 bring it to 2. The source count
  // has just wrapped at tick 24.
  EXPECT_EQ(t.app.editor.MeterTickCount, 2);
  EXPECT_EQ(t.app.editor.SourceTickCount, 0);
}

TEST_F(MeterPoll, BlockedTicksSendNothingAndPollingResumesWithin80Ms) {
  struct Case {
    const char* name;
    std::function<void(bool)> block;
  };
  App& a = t.app;
  // Each entry sets one blocking condition and takes it back, so the cases can share one open
  // editor without a leftover block from the case before.
  const Case cases[] = {
      {"transaction under way", [&](bool on) { a.link.TransactionDone = on ? kFalse : kTrue; }},
      {"editor busy", [&](bool on) { a.listFlags.EditorBusy = on ? kTrue : kFalse; }},
      {"list busy", [&](bool on) { a.listFlags.ListBusy = on ? kTrue : kFalse; }},
      {"not open in the editor", [&](bool on) { a.list.DeviceList[kDev].EditorOpen = on ? kFalse : kTrue; }},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int meterCount = a.editor.MeterTickCount, sourceCount = a.editor.SourceTickCount;
    device().ClearLog();
    c.block(true);
    // Covers the one-second first wait in the first case and a dozen 80 ms ticks in the later
    // ones. Skipped ticks must leave both counters alone, or the cycle would drift while the
    // editor is blocked.
    Advance(1000);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(a.editor.MeterTickCount, meterCount);
    EXPECT_EQ(a.editor.SourceTickCount, sourceCount);
    EXPECT_EQ(editor.Timer1[35].Interval(), 80);  // a skipped tick re-arms
    c.block(false);
    // Any 80 ms span holds exactly one tick, wherever the blocked second ended. Only four ticks
    // get through in the whole test, too few to reach a source or status request.
    Advance(80);
    EXPECT_EQ(Commands(), std::vector<int>{CmdGetLevels});
  }
}

// The low six bits of a meter byte less 49 give the level, bit 6 lights the clip lamp and bit 7
// the limit lamp. 0xC0 | 40 is therefore 40 - 49 = -9 with both lamps on. The clip lamp also
// lights from the level alone: 62 (+13) has bit 6 clear and still clips, 61 (+12) does not.
TEST_F(MeterPoll, MeterBytesGiveLevelsLampsAndLedBars) {
  struct Case {
    std::uint8_t byte;
    double dbu;
    bool clip, limit;
    std::vector<int> lit;
  };
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const std::vector<Case> cases = {
      {63, 14, true, false, all},  {62, 13, true, false, all},          {61, 12, false, false, all},
      {49, 0, false, false, {5, 6, 7, 8, 9, 10, 11, 12, 13}},          {13, -36, false, false, {13}},
      {12, -37, false, false, {}}, {64, -49, true, false, {}},          {128, -49, false, true, {}},
      {0, -49, false, false, {}},  {0xC0 | 40, -9, true, true, {8, 9, 10, 11, 12, 13}},
  };
  Open();
  // The ten cases go out eight to a reply, one per meter, so the second pass uses meters 0 and 1
  // and sends zeros for the rest. The levels are set before the clock moves because the tick
  // fetches them then.
  for (std::size_t first = 0; first < cases.size(); first += 8) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t c = 0; c < 8 && first + c < cases.size(); ++c) bytes[c] = cases[first + c].byte;
    device().SetLevels(bytes);
    Advance(first == 0 ? 1000 : 80);
    for (int c = 0; c < 8 && first + static_cast<std::size_t>(c) < cases.size(); ++c) {
      const Case& k = cases[first + static_cast<std::size_t>(c)];
      SCOPED_TRACE(testing::Message() << "meter byte " << int(k.byte));
      EXPECT_EQ(Level(c), k.dbu);
      EXPECT_EQ(editor.ShapeLed[14 * c].FillColor(), k.clip ? kRed : kGrey);
      EXPECT_EQ(editor.ShapeLedLim[c].FillColor(), k.limit ? kYellow : kGrey);
      EXPECT_EQ(Lit(c), k.lit);
      if (!k.lit.empty() && k.lit.front() == 1) {
        EXPECT_EQ(editor.ShapeLed[14 * c + 1].FillColor(), kOrange);
        EXPECT_EQ(editor.ShapeLed[14 * c + 2].FillColor(), kGreen);
      }
    }
  }
}

TEST_F(MeterPoll, LedBarDrawsFractionsAndRepaintsOnlyWhatChanged) {
  Open();
  auto& levels = t.app.editor.MeterLevels[kDev];
  // The clock stands still in this test, so no poll tick repaints the bar between the direct
  // calls.
  int meter = 2;
  editor.ShapeLed[28].SetFillColor(kRed);    // its clip lamp
  editor.ShapeLedLim[2].SetFillColor(kYellow);
  levels[2] = -10.5;
  editor.SetLedMeter(meter);  // from the design colours (all lit)
  EXPECT_EQ(Lit(2), (std::vector<int>{9, 10, 11, 12, 13}));
  EXPECT_EQ(editor.ShapeLed[28].FillColor(), kRed);
  EXPECT_EQ(editor.ShapeLedLim[2].FillColor(), kYellow);
  EXPECT_EQ(Lit(3).size(), 13u);  // the next bar still shows its design colours

  FillCounter counter;
  editor.SetObserver(&counter);
  editor.SetLedMeter(meter);
  // An unchanged level must not touch a single shape, since the poll redraws the bars about twelve
  // times a second.
  EXPECT_EQ(counter.fills, 0);
  // Going from -10.5 to -6 lights LEDs 8 and 7; the other eleven keep their colour and report
  // nothing.
  levels[2] = -6;  // crosses two thresholds
  editor.SetLedMeter(meter);
  EXPECT_EQ(counter.fills, 2);
  // The counter is a local that dies before the editor does, so the window must let go of its
  // pointer here.
  editor.SetObserver(nullptr);
}

// Meter 8 is the channel page's own meter and repeats the meter of the channel shown. The byte
// 0xC0 | 55 gives 55 - 49 = +6 with both lamps, seen on meter 5 and on meter 8, whose clip lamp is
// shape 14 * 8 = 112.
TEST_F(MeterPoll, ChannelPageMeterFollowsTheCurrentChannel) {
  Open();
  editor.ImgNameTab[5].UserClick();  // output 2
  device().SetLevels({0, 0, 0, 0, 0, 0xC0 | 55, 0, 0});
  Advance(1000);
  EXPECT_EQ(Level(8), 6);
  const std::vector<int> plusSix = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  EXPECT_EQ(Lit(5), plusSix);
  EXPECT_EQ(Lit(8), plusSix);
  EXPECT_EQ(editor.ShapeLed[112].FillColor(), kRed);
  EXPECT_EQ(editor.ShapeLedLim[8].FillColor(), kYellow);
  // On the level page meter 8 keeps what it showed.
  editor.ImgNameTab[12].UserClick();
  device().SetLevels({});
  Advance(80);
  EXPECT_TRUE(Lit(5).empty());
  EXPECT_EQ(Level(8), 6);
  EXPECT_EQ(Lit(8), plusSix);
  EXPECT_EQ(editor.ShapeLedLim[8].FillColor(), kYellow);
}

TEST_F(MeterPoll, StatusTickShowsTemperaturesHereAndInTheList) {
  // Bit 7 of a temperature byte is the thermal warning and the rest is the value: 170 = 128 + 42
  // shows "42" with a red lamp. The list numbers its captions from 1, the editor from 0.
  device().SetTemperatures({40, 41, 170, 0});
  // With 21 ticks already counted, the first tick is the 22nd of the cycle and asks for status
  // instead of levels.
  t.app.editor.MeterTickCount = 21;
  OpenAndTick();
  EXPECT_EQ(Commands(), std::vector<int>{CmdGetStatus});
  const char* shown[] = {"40", "41", "42", "0"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(editor.LabelTemp[i].Caption(), shown[i]);
    EXPECT_EQ(ListTemp(i + 1), shown[i]);
    EXPECT_EQ(editor.ShapeLedTherm[i].FillColor(), i == 2 ? kRed : kGrey);
  }
  EXPECT_TRUE(editor.FrameConnected[0].Enabled());
  EXPECT_FALSE(editor.FrameConnected[1].Enabled());
}

TEST_F(MeterPoll, SourceReplyNamesWhatEachInputPlays) {
  device().SetActiveSources({0, 1, 2, 3});
  t.app.devices.DeviceHeaders[kDev].NoiseGenType = 1;
  // Makes the first tick the eighth, so a source request follows its meter request. Source 3 is
  // the noise generator, and its caption comes from the stored type, here 1 for pink.
  t.app.editor.SourceTickCount = 7;
  OpenAndTick();
  EXPECT_EQ(Commands(), (std::vector<int>{CmdGetLevels, CmdGetActiveSources}));
  const char* shown[] = {"Analog", "Digital", "Network", "Pink Noise"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(editor.LabelNGenFix[i].Caption(), shown[i]);
}

TEST_F(MeterPoll, OfflineDeviceShowsSubstitutesAndIsNotAsked) {
  // Full bars with clip lamps lit first, so the dark meters further down prove that the off-line
  // ticks repaint them.
  device().SetLevels({63, 63, 63, 63, 63, 63, 63, 63});
  OpenAndTick();
  ASSERT_EQ(Lit(0).size(), 13u);
  t.app.list.DeviceList[kDev].Connected = kFalse;
  DeviceHeader& hdr = t.app.devices.DeviceHeaders[kDev];
  hdr.NoiseGenOn = 1;
  hdr.NoiseGenType = 0;
  device().ClearLog();
  Advance(22 * 80);  // a full cycle: every meter, status and source tick
  EXPECT_TRUE(Commands().empty());
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Level(m), -49);
    EXPECT_TRUE(Lit(m).empty());
    EXPECT_EQ(editor.ShapeLed[14 * m].FillColor(), kGrey);
    EXPECT_EQ(editor.ShapeLedLim[m].FillColor(), kGrey);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(editor.LabelTemp[i].Caption(), "25");
    EXPECT_EQ(ListTemp(i + 1), "25");
    EXPECT_EQ(editor.ShapeLedTherm[i].FillColor(), kGrey);
    EXPECT_EQ(editor.LabelNGenFix[i].Caption(), "White Noise");
  }
  EXPECT_TRUE(editor.FrameConnected[1].Enabled());
  EXPECT_FALSE(editor.FrameConnected[0].Enabled());
  // With the generator off each input shows its configured source.
  hdr.NoiseGenOn = 0;
  t.app.devices.ProgramBlocks[kDev].InputSource = {1, 0, 2, 1};
  // Eight ticks are bound to include one source tick, whatever the count stood at; in the same way
  // the 22 ticks below include one status tick.
  Advance(8 * 80);
  const char* configured[] = {"Digital", "Analog", "Network", "Digital"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(editor.LabelNGenFix[i].Caption(), configured[i]);
  // Connected again: the next status tick brings the on-line frame back.
  t.app.list.DeviceList[kDev].Connected = kTrue;
  Advance(22 * 80);
  EXPECT_TRUE(editor.FrameConnected[0].Enabled());
  EXPECT_FALSE(editor.FrameConnected[1].Enabled());
}

TEST_F(MeterPoll, UnansweredRequestTakesTheDeviceOfflineWithOneMessage) {
  device().SetLevels({63, 63, 63, 63, 63, 63, 63, 63});
  OpenAndTick();
  device().InjectFault({emu::Fault::Silent, CmdGetLevels});
  {
    // The inner scope ends silentWaits right after the unanswered tick, before the later ticks
    // run.
    testsupport::SilentDeviceWaits silentWaits(t.app);
    Advance(80);
  }
  EXPECT_EQ(t.services.messages.Texts(),
            std::vector<std::string>{" The system will be close the communication with this device"});
  EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
  EXPECT_EQ(Lit(0).size(), 13u);  // the failed tick changes no indicator
  Advance(22 * 80);
  // Still one message after 22 more ticks, because a device marked off-line is no longer asked and
  // so cannot fail again.
  EXPECT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(Level(0), -49);
  EXPECT_TRUE(Lit(0).empty());
  EXPECT_TRUE(editor.FrameConnected[1].Enabled());
}

TEST_F(MeterPoll, FailedFirstTickKeepsTheInterval) {
  device().InjectFault({emu::Fault::Silent, CmdGetLevels});
  Open();
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);
    Advance(1000);  // the first tick
  }
  EXPECT_EQ(t.services.messages.Count(), 1);
  // Only an answered or a skipped tick shortens the interval; after a failed first tick the next
  // one is a full second away.
  EXPECT_EQ(editor.Timer1[35].Interval(), 1000);
  EXPECT_EQ(t.app.editor.SourceTickCount, 0);  // no source request rides on a failed tick
  EXPECT_EQ(t.app.editor.MeterTickCount, 1);   // but it counts in the meter cycle
}

TEST_F(MeterPoll, DeviceSwitchRestartsTheOneSecondWaitAndKeepsTheCycle) {
  testsupport::EmulatedTcpDevice second{emu::Identity{11, 0}};
  constexpr int kOther = 7;
  ASSERT_TRUE(t.AddTcpDevice(kOther, second));
  t.app.link.DeviceIds[kOther] = 11;
  Open();
  Advance(1000 + 4 * 80);  // five meter ticks
  t.app.list.DeviceList[kDev].EditorOpen = kFalse;
  t.app.shell.EditorDevice = kOther;
  // InitGUI fills the window from EditorDevice, so the new device is set before the call. It also
  // puts the poll timer back to one second, as the 999 and 1 ms steps show.
  editor.InitGUI();
  t.app.list.DeviceList[kOther].EditorOpen = kTrue;
  Advance(999);
  EXPECT_EQ(second.device().CountOf(CmdGetLevels), 0);
  Advance(1);
  EXPECT_EQ(second.device().CountOf(CmdGetLevels), 1);
  // Five ticks on the first device and one on the second: the count belongs to the editor, not to
  // a device, and a switch does not reset it.
  EXPECT_EQ(t.app.editor.MeterTickCount, 6);
  EXPECT_EQ(device().CountOf(CmdGetLevels), 5);
}

}  // namespace
