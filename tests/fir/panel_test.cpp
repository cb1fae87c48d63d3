// The editor's FIR panel and FIR graph, headless: each kind's controls, the edge rules, the window's
// attenuation presets, the typed edges, the update button's blink on the virtual clock, revert, and the
// upload from the update button into an emulated device.

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/frm_device_editor.h"
#include "editor_records_check.h"
#include "fir/mod_fir.h"
#include "fir_fixture.h"
#include "link/commands.h"
#include "pc_records.h"

namespace {

using firtest::kDev;

// Fixture that opens the editor headless on output 2's FIR page, with edited and applied settings
// equal so that nothing waits to be updated. Tests then work the controls or call ModFir directly,
// and compare what the controls show with FirSettingsEdit, FirSettingsApplied and the emulated
// device's memory. Time moves only through the virtual clock, so the update button changes state
// when a test advances it.
class FirPanelTest : public ::testing::Test {
 protected:
  FirPanelTest() {
    App& a = f_.app();
    a.shell.EditorDevice = kDev;
    a.devices.ProgramBlocks[kDev].FirModeBits = 0x0F;  // every output in FIR mode
    for (int o = 0; o < 4; ++o)
      a.fir.FirSettingsEdit[kDev][o] = a.fir.FirSettingsApplied[kDev][o] =
          firtest::Settings(kFirTypeLowPass, 8, 500, 2000);
    // The device holds the master mute, standby and noise generator the PC holds, as after a read: an
    // upload ends with the device's own.
    const DeviceHeader& h = a.devices.DeviceHeaders[kDev];
    f_.device().SetMemory(0, 48, {h.MasterMute, h.Standby, h.NoiseGenOn, h.NoiseGenType, h.NoiseGenLevel});
    editor.Show();
    // Tabs count channels from 0 with the outputs from 4, so tab 5 is output 2. The FIR arrays
    // count outputs alone, which makes the same output index 1 there and channel 5 in UploadFir.
    editor.ImgNameTab[5].UserClick();  // output 2's page
    ModFir(a).ShowFirPanel();
  }
  App& app() { return f_.app(); }
  // A reference into the live record, so tests can also set fields behind the controls' back.
  FirSettings& edit() { return app().fir.FirSettingsEdit[kDev][1]; }
  // Box 0 holds the lower (high-pass) edge and box 1 the upper (low-pass) edge. SetText goes past
  // the key filter; key 13 is Enter, which applies the box's edge rules.
  void Enter(int box, const std::string& text) {
    editor.TextHpLpFir[box].SetText(text);
    editor.TextHpLpFir[box].UserKeyPress(13);
  }

  // Must stay declared before the editor: members are built in order, and the editor is
  // constructed from this object's app.
  firtest::FirDeviceTest f_;
  FrmDeviceEditor editor{f_.app()};
};

// The page starts on low-pass, so the rows leave that kind for last and each click is a real
// change. Low-pass after bypass also proves that the disabled controls come back.
TEST_F(FirPanelTest, EachKindShowsAndEnablesItsControls) {
  struct Case {
    int kind;
    bool lower, upper, enabled;  // edge boxes shown; edges and lists enabled
    const char* latency;
  };
  const Case cases[] = {
      {kFirTypeHighPass, true, false, true, "Latency = 5.3 ms"},
      {kFirTypeBandPass, true, true, true, "Latency = 5.3 ms"},
      {kFirTypeBypass, true, true, false, "Latency = 0 ms"},
      {kFirTypeLowPass, false, true, true, "Latency = 5.3 ms"},
  };
  for (const Case& c : cases) {
    editor.ImgFirType[c.kind].UserClick();
    EXPECT_EQ(edit().FirType, c.kind);
    EXPECT_EQ(editor.TextHpLpFir[0].Visible(), c.lower) << c.kind;
    EXPECT_EQ(editor.LabelXovFreq[0].Visible(), c.lower) << c.kind;
    EXPECT_EQ(editor.TextHpLpFir[1].Visible(), c.upper) << c.kind;
    // The casts give the braced list one element type; pointers to different control classes would
    // not deduce.
    for (ui::Control* ctl : {static_cast<ui::Control*>(&editor.TextHpLpFir[0]), static_cast<ui::Control*>(&editor.ComboNtaps),
                             static_cast<ui::Control*>(&editor.ComboAtt), static_cast<ui::Control*>(&editor.ComboWinType)})
      EXPECT_EQ(ctl->Enabled(), c.enabled) << c.kind << " " << ctl->Name();
    EXPECT_EQ(editor.LblLatency.Caption(), c.latency);
    // The lit pictures are listed in the order of the kind constants. Comparing each button with
    // its own lit picture proves that the chosen kind is lit and the other four are not.
    for (int k = 0; k < 5; ++k) {
      const std::string lit[] = {editor.ImgFirLPON.Picture(), editor.ImgFirHPON.Picture(), editor.ImgFirBPON.Picture(),
                                 editor.ImgFirBypON.Picture(), editor.ImgFirExtON.Picture()};
      EXPECT_EQ(editor.ImgFirType[k].Picture() == lit[k], k == c.kind) << c.kind << " picture " << k;
    }
  }
  // Bypass drew a flat 0 dB response: one twelfth of the graph's height from its top.
  editor.ImgFirType[kFirTypeBypass].UserClick();
  const auto& ops = editor.Picture1[1].DisplayList();
  // The response is drawn after the grid, so the last item is a piece of the curve. With 31 units
  // per dB and 310 units per grid line, the lines are 10 dB apart and 0 dB is the second from the
  // top.
  const auto last = ops.back();
  EXPECT_DOUBLE_EQ(last.y1, 310);
  EXPECT_DOUBLE_EQ(last.y2, 310);
  EXPECT_EQ(last.color, 0x00FF00);  // output 2's colour

  // The external kind: no design, the latency kept, the imported response shown, everything disabled.
  app().fir.ExternalFirResponse[kDev][1] = std::vector<double>(6827, -12.0);
  // A band-pass design first brings the latency back to 5.3 ms; straight after bypass, the kept
  // value would be 0 ms.
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  editor.ComboHpLpType.SetListIndex(kFirTypeExtFir);
  EXPECT_EQ(editor.LblLatency.Caption(), "Latency = 5.3 ms");
  EXPECT_FALSE(editor.ComboNtaps.Enabled());
  EXPECT_EQ(app().fir.FirGraphCurve[kDev][3000], -12.0);
}

// Calls UpdateFirDesign directly with both boxes filled, so the edges are judged together and
// fractions, which typing refuses, can be tried.
TEST_F(FirPanelTest, EdgeRules) {
  struct Case {
    int kind;
    const char *lower, *upper;
    // Stored edges are whole numbers rounded half to even: 1000.5 is stored as 1000 and 1001.5 as
    // 1002.
    int hp, lp;                          // stored edges
    // A box is rewritten when its value is limited, but one within range keeps the text as
    // entered. So 18000.4 comes back as 18000, the lower edge's limit, while 1000.5 stays although
    // 1000 is stored.
    const char *lowerText, *upperText;  // the boxes afterwards
  };
  // Only band-pass compares the two edges: 5000 with 2000 moves the upper one to 5000 + 1000 =
  // 6000. Low-pass accepts 18000 with 250.
  const Case cases[] = {
      {kFirTypeLowPass, "100", "25000", 250, 20000, "250", "20000"},
      {kFirTypeLowPass, "18000.4", "100", 18000, 250, "18000", "250"},
      {kFirTypeLowPass, "abc", "", 500, 2000, "500", "2000"},  // not numbers: the stored edges come back
      {kFirTypeLowPass, "1000.5", "1001.5", 1000, 1002, "1000.5", "1001.5"},
      {kFirTypeBandPass, "5000", "2000", 5000, 6000, "5000", "6000"},
      {kFirTypeBandPass, "18000", "250", 18000, 19000, "18000", "19000"},
  };
  for (const Case& c : cases) {
    // Set again for each row, because the row without numbers expects 500 and 2000 back and would
    // otherwise find the 18000 and 250 of the row before.
    edit().HighPassEdge = 500;
    edit().LowPassEdge = 2000;
    editor.ComboHpLpType.SetListIndex(c.kind);
    editor.TextHpLpFir[0].SetText(c.lower);
    editor.TextHpLpFir[1].SetText(c.upper);
    ModFir(app()).UpdateFirDesign();
    EXPECT_EQ(edit().HighPassEdge, c.hp) << c.lower;
    EXPECT_EQ(edit().LowPassEdge, c.lp) << c.upper;
    EXPECT_EQ(editor.TextHpLpFir[0].Text(), c.lowerText);
    EXPECT_EQ(editor.TextHpLpFir[1].Text(), c.upperText);
  }
}

// Equal edges are not moved apart as crossed ones are: 5000 with 2000 becomes 5000 and 6000, but
// 3000 with 3000 is refused with a message.
TEST_F(FirPanelTest, EqualBandEdgesAreAWrongDesignAndKeepThePreviousOne) {
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  // Copies, not references, so the comparisons below would notice a refused design that had
  // overwritten the taps or the curve.
  const auto coefs = app().fir.DesignedFirCoefs;
  const auto curve = app().fir.FirGraphCurve[kDev];
  const auto latency = editor.LblLatency.Caption();
  f_.t.services.messages.ClearTranscript();
  editor.TextHpLpFir[0].SetText("3000");
  editor.TextHpLpFir[1].SetText("3000");
  ModFir(app()).UpdateFirDesign();
  EXPECT_EQ(f_.t.services.messages.Texts(), std::vector<std::string>{"Wrong XOver paramaters"});
  EXPECT_EQ(app().fir.DesignedFirCoefs, coefs);
  EXPECT_EQ(app().fir.FirGraphCurve[kDev], curve);
  EXPECT_EQ(editor.LblLatency.Caption(), latency);
}

TEST_F(FirPanelTest, TypedEdgesTakeDigitsOnlyAndApplyTheirRulesOnEnter) {
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  // UserKeyPress returns the key that gets through, and 0 when the filter swallows it.
  for (int key : {int{'a'}, int{'.'}, int{','}, int{'-'}}) EXPECT_EQ(editor.TextHpLpFir[0].UserKeyPress(key), 0) << key;
  EXPECT_EQ(editor.TextHpLpFir[0].UserKeyPress('7'), '7');
  EXPECT_EQ(editor.TextHpLpFir[0].UserKeyPress(3), 3) << "copy is the box's own editing key, before the filter";
  Enter(0, "100");
  EXPECT_EQ(editor.TextHpLpFir[0].Text(), "250");
  Enter(1, "25000");
  EXPECT_EQ(editor.TextHpLpFir[1].Text(), "20000");
  // The box being entered is the one that gives way. With the upper edge at 1000, entering 5000
  // below moves the lower edge to 1000 - 100 = 900 and leaves the upper one alone.
  Enter(1, "1000");
  Enter(0, "5000");  // above the upper edge: 100 Hz below it
  EXPECT_EQ(editor.TextHpLpFir[0].Text(), "900");
  EXPECT_EQ(edit().HighPassEdge, 900);
  // Widens the range first so that 5000 is accepted as the lower edge; 2000 in the upper box then
  // becomes 5000 + 1000 = 6000.
  Enter(1, "20000");
  Enter(0, "5000");
  Enter(1, "2000");  // below the lower edge: 1000 Hz above it
  EXPECT_EQ(editor.TextHpLpFir[1].Text(), "6000");
  EXPECT_EQ(edit().LowPassEdge, 6000);
  f_.t.services.messages.ClearTranscript();
  // An empty box reports an error on Enter, whereas UpdateFirDesign puts the stored edge back.
  Enter(0, "");
  EXPECT_EQ(f_.t.services.messages.Texts(), std::vector<std::string>{"  Incorrect value"});
}

TEST_F(FirPanelTest, WindowsPresetTheAttenuation) {
  // Finds the window by its text, so the test does not depend on the list's order.
  auto pick = [&](const char* window) { editor.ComboWinType.SetListIndex(editor.ComboWinType.FindItem(window)); };
  pick("Hanning");
  EXPECT_EQ(editor.ComboAtt.Text(), "43");
  EXPECT_FALSE(editor.ComboAtt.Enabled());
  // The index counts whole dB from 21: 43 dB is 43 - 21 = 22, as 80 dB is 59.
  EXPECT_EQ(edit().AttenuationIndex, 22);
  // Coming from a window that had disabled the list, Kaiser sets 80. The later step to Sine starts
  // from an enabled list and so leaves the 100 chosen by hand.
  pick("Kaiser");
  EXPECT_EQ(editor.ComboAtt.Text(), "80");
  EXPECT_TRUE(editor.ComboAtt.Enabled());
  editor.ComboAtt.SetListIndex(editor.ComboAtt.FindItem("100"));
  pick("Sine");
  EXPECT_EQ(editor.ComboAtt.Text(), "100") << "an enabled list keeps the user's value";
  pick("Rect");
  EXPECT_EQ(editor.ComboAtt.Text(), "21");
  EXPECT_FALSE(editor.ComboAtt.Enabled());
  pick("Hanning");
  editor.ComboNtaps.SetListIndex(3);
  EXPECT_TRUE(editor.ComboAtt.Enabled()) << "a later design step enables the list again";
  EXPECT_EQ(editor.ComboAtt.Text(), "43");
}

TEST_F(FirPanelTest, UpdateButtonBlinksWhileEditedDiffersAndRevertStopsIt) {
  ui::VirtualClock& clock = f_.t.services.clock;
  EXPECT_EQ(editor.TimerFIR.Interval(), 2000);
  // The first tick finds the edit equal to the applied settings, so it offers saving and hides the
  // update button.
  clock.Advance(2000);
  EXPECT_FALSE(editor.ImgUpdateFIR.Visible());
  EXPECT_TRUE(editor.ImageSaveFIR.Visible());
  EXPECT_EQ(app().fir.FirUpdatePending[kDev][1], kFalse);

  // The applied index is 8, so this alone makes the edit differ.
  editor.ComboNtaps.SetListIndex(4);
  std::vector<std::string> pictures;
  // One sample a second: neighbours differing and every second one matching shows that the picture
  // alternates.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(1000);
    pictures.push_back(editor.ImgUpdateFIR.Picture());
  }
  EXPECT_TRUE(editor.ImgUpdateFIR.Visible());
  EXPECT_TRUE(editor.ImagePrec.Visible());
  EXPECT_FALSE(editor.ImageSaveFIR.Visible());
  EXPECT_FALSE(editor.ImageLoadFIR.Visible());
  EXPECT_EQ(app().fir.FirUpdatePending[kDev][1], kTrue);
  EXPECT_NE(pictures[0], pictures[1]);
  EXPECT_EQ(pictures[0], pictures[2]);
  EXPECT_EQ(pictures[1], pictures[3]);

  // Revert restores the settings and the list at once, but the button goes only at the next tick,
  // which also leaves it with its unlit picture.
  editor.ImagePrec.UserClick();
  EXPECT_EQ(edit(), app().fir.FirSettingsApplied[kDev][1]);
  EXPECT_EQ(editor.ComboNtaps.ListIndex(), 8);
  clock.Advance(1000);
  EXPECT_FALSE(editor.ImgUpdateFIR.Visible());
  EXPECT_EQ(editor.ImgUpdateFIR.Picture(), editor.ImgStoreOFF.Picture());
  EXPECT_TRUE(editor.ImageSaveFIR.Visible());
  EXPECT_EQ(app().fir.FirUpdatePending[kDev][1], kFalse);

  // On an input page the tick changes nothing.
  editor.ComboNtaps.SetListIndex(2);
  // Sets the channel without opening its page, so the tick has to notice the input itself. Output
  // 2 still has an unsent edit, which would show the button on its own page.
  app().editor.CurrentChannel = 1;
  clock.Advance(1000);
  EXPECT_FALSE(editor.ImgUpdateFIR.Visible());
}

TEST_F(FirPanelTest, UpdateButtonUploadsABandPassIntoTheDevice) {
  ui::VirtualClock& clock = f_.t.services.clock;
  // Read before the upload, because a device already muted needs no mute write and the count below
  // is then one lower.
  const bool muted = f_.device().Memory(0, 48) == 1;
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  // Shown and enabled by hand so that the click reaches the handler although no tick has run. The
  // handler goes by the pending flag, which only a tick sets.
  editor.ImgUpdateFIR.SetVisible(true);
  editor.ImgUpdateFIR.SetEnabled(true);
  editor.ImgUpdateFIR.UserClick();
  EXPECT_EQ(f_.device().CountOf(CmdWriteMemory), 0) << "nothing pending before a tick found the edit";
  clock.Advance(2000);
  editor.ImgUpdateFIR.UserClick();
  // 34 writes are 2 for the settings block and 32 for the taps: 512 taps of 3 bytes are 1536
  // bytes, sent 48 at a time.
  EXPECT_EQ(f_.device().CountOf(CmdWriteMemory), 34 + (muted ? 0 : 1));  // the mute when it played
  EXPECT_EQ(f_.device().CountOf(CmdApplyFir), 1);
  EXPECT_EQ(f_.device().Memory(0, 632 + 1), kFirTypeBandPass);
  const auto taps = EncodeTaps(app().fir.DesignedFirCoefs);
  // Each output's taps take 1536 bytes, one output after another from 768, so output 2's start at
  // 768 + 1536 = 2304.
  EXPECT_EQ(f_.device().MemoryRange(0, 2304, 1536), std::vector<std::uint8_t>(taps.begin(), taps.end()));
  EXPECT_EQ(editor.ProgressBar1.Max(), kFirUploadSteps);
  EXPECT_EQ(editor.ProgressBar1.Value(), kFirUploadSteps);
  EXPECT_FALSE(editor.ProgressBar1.Visible());
  clock.Advance(1000);
  EXPECT_FALSE(editor.ImgUpdateFIR.Visible());
}

TEST_F(FirPanelTest, FailedUploadHidesTheBarAndKeepsBlinking) {
  ui::VirtualClock& clock = f_.t.services.clock;
  editor.ImgFirType[kFirTypeHighPass].UserClick();
  clock.Advance(2000);
  // Only the apply goes unanswered, so the settings and all the taps have already been written
  // when the upload fails.
  f_.device().InjectFault({emu::Fault::Silent, CmdApplyFir});
  {
    testsupport::SilentDeviceWaits silentWaits(f_.t.app);
    editor.ImgUpdateFIR.UserClick();
  }
  EXPECT_FALSE(editor.ProgressBar1.Visible());
  // rfind with position 0 tests only how the text begins; the rest of the message is left open.
  EXPECT_EQ(f_.t.services.messages.Texts().back().rfind("FIR not updated\n\nThe FIR update stopped", 0), 0u);
  clock.Advance(1000);
  EXPECT_TRUE(editor.ImgUpdateFIR.Visible());
  // A failed upload leaves the applied settings alone, so the next tick still finds a difference.
  EXPECT_EQ(app().fir.FirUpdatePending[kDev][1], kTrue);
}

// The editor open on the device through a good and a failed upload shows the PC's records: the FIR panel
// the edited settings (applied, or still to be updated after the failure, the button blinking), and the
// mutes, standby switch and knobs as the PC holds them.
TEST_F(FirPanelTest, TheEditorShowsThePcsRecordsAfterAGoodAndAFailedUpload) {
  ui::VirtualClock& clock = f_.t.services.clock;
  app().list.DeviceList[kDev].EditorOpen = kTrue;
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  clock.Advance(2000);
  ASSERT_TRUE(ModFir(app()).UploadFir(5));
  testsupport::ExpectEditorShowsRecords(app());
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][1].FirType, kFirTypeBandPass);

  editor.ImgFirType[kFirTypeHighPass].UserClick();
  clock.Advance(2000);
  // The connection closes after 10 answered frames, which falls among the tap writes, before any
  // apply.
  f_.device().InjectFault({emu::Fault::Close, -1, -1, 0, 5, 10});
  EXPECT_FALSE(ModFir(app()).UploadFir(5));
  testsupport::ExpectEditorShowsRecords(app());
  EXPECT_EQ(edit().FirType, kFirTypeHighPass);
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][1].FirType, kFirTypeBandPass);
  EXPECT_EQ(editor.ImgFirType[kFirTypeHighPass].Picture(), editor.ImgFirHPON.Picture());
  clock.Advance(1000);
  EXPECT_EQ(app().fir.FirUpdatePending[kDev][1], kTrue);
  // The transcript was never cleared, so a count of one also proves that the good upload said
  // nothing.
  ASSERT_EQ(f_.t.services.messages.Count(), 1);
  EXPECT_EQ(f_.t.services.messages.Texts()[0].rfind("FIR not updated\n\nThe FIR update stopped", 0), 0u);
}

// Outputs 2 and 3 linked: the update button's upload reaches output 3 as well; one that fails leaves every
// record as it was, output 3's too, and copies nothing to it.
TEST_F(FirPanelTest, AFailedUpdateCopiesNothingToTheLinkedOutput) {
  ui::VirtualClock& clock = f_.t.services.clock;
  app().list.DeviceList[kDev].EditorOpen = kTrue;
  editor.CheckLinkOut[5].UserClick();
  editor.CheckLinkOut[6].UserClick();
  // A precondition: without the link, the upload would reach output 2 alone and the failure below
  // would prove nothing about output 3.
  ASSERT_EQ(app().links.LinkFlags[kDev][6], 1);
  editor.ImgFirType[kFirTypeBandPass].UserClick();
  clock.Advance(2000);
  f_.device().ClearLog();
  editor.ImgUpdateFIR.UserClick();
  // One apply for each linked output.
  EXPECT_EQ(f_.device().CountOf(CmdApplyFir), 2);
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2].FirType, kFirTypeBandPass);

  editor.ImgFirType[kFirTypeHighPass].UserClick();
  clock.Advance(2000);
  // Taken after the edit and the tick, so their own changes are on both sides and only the failed
  // upload could make a difference.
  const testsupport::PcRecords before = testsupport::HeldRecords(app(), kDev);
  f_.device().InjectFault({emu::Fault::Close, -1, -1, 0, 5, 10});
  editor.ImgUpdateFIR.UserClick();
  const testsupport::PcRecords after = testsupport::HeldRecords(app(), kDev);
  // Every record as before, the FIR curves too: the editor's refresh after the failure keeps output 2's
  // curve of the band-pass it plays, not the high-pass edit that never reached it.
  EXPECT_TRUE(after == before) << testsupport::RecordsThatDiffer(before, after);
  EXPECT_EQ(app().fir.FirSettingsApplied[kDev][2].FirType, kFirTypeBandPass);
  ASSERT_EQ(f_.t.services.messages.Count(), 1);
  EXPECT_EQ(f_.t.services.messages.Texts()[0].rfind("FIR not updated\n\nThe FIR update stopped", 0), 0u);
}

TEST_F(FirPanelTest, GraphGridAtTheDesignSize) {
  ModFir(app()).RedrawFirGraph(1);
  const FirGraphScale& sc = app().fir.FirGraph;
  // 31 units per dB over twelve 10 dB steps give a height of 3720, whose middle is 1860.
  EXPECT_DOUBLE_EQ(sc.FirGraphDbScale, 31);
  EXPECT_DOUBLE_EQ(sc.FirGraphMidY, 1860);
  // Units per decade of frequency, with 20 Hz at x = 0: 100 Hz lies at 1895 * log10(100 / 20) =
  // 1324.5 and 1000 Hz one decade on, at 3219.5.
  EXPECT_NEAR(sc.FirGraphLogScale, 1895, 1e-9);
  const auto& ops = editor.Picture1[1].DisplayList();
  // The grid comes first in the list: 13 level lines (0 to 12), then 24 upright ones (13 to 36).
  // The response may follow, hence at least 37.
  ASSERT_GE(ops.size(), 37u);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(ops[i].y1, 310 * i, 1e-9) << i;
  // The bottom line sits slightly above 12 * 310 = 3720, so the loop leaves it out.
  EXPECT_NEAR(ops[12].y1, 3707.6, 1e-6);
  EXPECT_NEAR(ops[13].x1, 0, 1e-9);
  EXPECT_NEAR(ops[14].x1, 333.7, 0.05);
  EXPECT_NEAR(ops[16].x1, 754.1, 0.05);
  EXPECT_NEAR(ops[17].x1, 1324.5, 0.05);
  EXPECT_NEAR(ops[26].x1, 3219.5, 0.05);
  EXPECT_NEAR(ops[35].x1, 5114.5, 0.05);
  // The last upright line likewise stops just short of 20 kHz, which would be at 5685.
  EXPECT_NEAR(ops[36].x1, 5676.7, 0.05);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(ops[i].color, 0x505050) << i;
  EXPECT_EQ(editor.LblFreqGraph1[3].Left(), 5300);
  EXPECT_EQ(editor.LblAmpGraph1[16].Top(), 3800);
}

}  // namespace
