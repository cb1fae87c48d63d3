// The device editor's set-up for each model against an emulated device: layout, caption, lock and
// on-line state, the lists it fills, the fixed size, closing; and that the set-up sends nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "editor/frm_device_editor.h"
#include "link_app.h"

namespace {

// Checks the editor window's state after set-up by reading its controls directly, with an emulated
// device on slot 4 behind it. A test fills that slot's records first and then opens the window,
// because the set-up works from them. Further devices go into slots 5 to 7 of the same per-device
// arrays and are set up in the window already open, so positions and visibility left by the
// previous model are part of what is tested. The per-model test builds its own app, device and
// window instead.
constexpr int kDev = 4;

class EditorSetupTest : public ::testing::Test {
 protected:
  // Must run before Open. The model code goes into the emulated identity, the list entry and the
  // settings record, and byte6 into the identity and the settings, so these sources agree
  // whichever one is read.
  void List(int model, std::uint8_t byte6 = 0) {
    emulated.device().SetIdentity(emu::Identity{9, static_cast<std::uint8_t>(model), 0, byte6});
    ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 9;
    t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(model);
    // The spaces around the name matter to the caption check, which expects them trimmed: "Stage
    // left" between single spaces.
    t.app.list.DisplayNames[kDev] = "  Stage left ";
    t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
    t.app.devices.DeviceSettings[kDev].IdentifyByte6 = byte6;
    t.app.devices.DeviceSettings[kDev].LoadedProgramName = "Live";
  }
  void Open() {
    t.app.shell.EditorDevice = kDev;
    // EditorDevice has to be set by now, since Show takes no device argument. EditorOpen is raised
    // by the fixture afterwards; without that, the closing test's check for kFalse would prove
    // nothing.
    editor.Show();
    t.app.list.DeviceList[kDev].EditorOpen = kTrue;
  }
  // Another device of the given model, set up in the open window (a switch).
  void SwitchTo(int dev, int model, std::uint8_t byte6 = 0) {
    t.app.list.DeviceList[dev].Listed = kTrue;
    t.app.devices.DeviceSettings[dev].ModelCode = static_cast<std::int16_t>(model);
    t.app.devices.DeviceSettings[dev].IdentifyByte6 = byte6;
    t.app.shell.EditorDevice = static_cast<std::int16_t>(dev);
    editor.InitGUI();
  }
  std::vector<int> Shown(ui::ControlArray<ui::Frame>& a, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (a[i].Visible()) out.push_back(i);
    return out;
  }

  // The order of these members matters: editor is initialised from t.app, so t has to come first,
  // and destruction in reverse order removes the window before the app it refers to.
  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated;
  FrmDeviceEditor editor{t.app};
};

TEST_F(EditorSetupTest, EachModelGetsItsLayoutAndNothingIsSent) {
  // Inputs A and B and outputs 1 and 2 exist on every model here, so flags are kept just for the
  // other four channels. A cell index is 4 * output + input, both from 0: two inputs and three
  // outputs give 0, 1, 4, 5, 8 and 9.
  struct Case {
    int model;
    bool inC, inD, out3, out4;
    std::string panel;
    std::vector<int> cells;
    bool covers;
  };
  std::vector<int> all;
  for (int i = 0; i < 16; ++i) all.push_back(i);
  const Case cases[] = {
      {0, true, true, true, true, "FrameSpeakerDrive", all, false},
      {1, false, false, false, false, "QVR2_FrameSpeakerDrive", {0, 1, 4, 5}, true},
      {2, false, false, true, false, "FrameSpeakerDrive", {0, 1, 4, 5, 8, 9}, true},
      {3, true, true, true, true, "QVR4_2_FrameSpeakerDrive", all, false},
      {4, true, true, true, true, "QVR4_7_FrameSpeakerDrive", all, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Fresh objects for each model keep one layout from leaking into the next; moving from model
    // to model in one window is tested separately below.
    testsupport::LinkTestApp app;
    testsupport::EmulatedTcpDevice device(emu::Identity{9, static_cast<std::uint8_t>(c.model)});
    ASSERT_TRUE(app.AddTcpDevice(kDev, device));
    app.app.link.DeviceIds[kDev] = 9;
    app.app.list.DisplayNames[kDev] = "Amp";
    app.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(c.model);
    FrmDeviceEditor ed(app.app);
    app.app.shell.EditorDevice = kDev;
    ed.Show();

    const bool has[8] = {true, true, c.inC, c.inD, true, true, c.out3, c.out4};
    for (int ch = 0; ch < 8; ++ch) {
      SCOPED_TRACE(ch);
      EXPECT_EQ(ed.ImgNameTab[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.LblImgNameTab[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.CheckLinkOut[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.FrameGain[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.FramePhase[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.FrameLedMeter[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.Label300[ch].Visible(), has[ch]);
      EXPECT_EQ(ed.LineIn[ch].Visible(), has[ch]);
      // First diagram element of the channel: inputs start at 0, 10, 20 and 30, outputs at 100,
      // 200, 300 and 400. Input C (ch 2) gives 20 and output 4 (ch 7) gives 400, so its six
      // elements are 400 to 405.
      const int block = ch < 4 ? 10 * ch : 100 * (ch - 3);
      for (int s = 0; s < 6; ++s) EXPECT_EQ(ed.Label100[block + s].Visible(), has[ch]);
    }
    for (ui::Frame* p : {&ed.FrameSpeakerDrive, &ed.QVR2_FrameSpeakerDrive, &ed.QVR4_2_FrameSpeakerDrive,
                         &ed.QVR4_7_FrameSpeakerDrive})
      EXPECT_EQ(p->Visible(), p->Name() == c.panel) << p->Name();
    std::vector<int> cells;
    for (int i = 0; i < 16; ++i)
      if (ed.FrameMix[i].Visible()) cells.push_back(i);
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(ed.FrameCover[0].Visible(), c.covers);
    EXPECT_EQ(ed.FrameCover[1].Visible(), c.covers);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(ed.CheckLinkStereo[p].Visible(), c.model != 1 && c.model != 2);

    // The routing page in front with its tab lit, the device on-line and unlocked.
    EXPECT_EQ(app.app.editor.EditorPage, kEditorPageRouting);
    // The pages are stacked, and the one in front is told by its z-order, not by its Visible flag.
    EXPECT_GT(ed.FramePage[2].ZIndex(), ed.FramePage[0].ZIndex());
    EXPECT_GT(ed.FramePage[2].ZIndex(), ed.FramePage[1].ZIndex());
    EXPECT_EQ(ed.LblImgNameTab[13].ForeColor(), editor_colors::kOn);
    EXPECT_TRUE(ed.FrameConnected[0].Enabled());
    EXPECT_FALSE(ed.FrameConnected[1].Enabled());
    EXPECT_GT(ed.FrameConnected[0].ZIndex(), ed.FrameConnected[1].ZIndex());
    EXPECT_TRUE(ed.FramePage[0].Enabled() && ed.FramePage[1].Enabled() && ed.FramePage[2].Enabled());
    EXPECT_EQ(ed.LblBtn[4].Caption(), "Lock");
    EXPECT_FALSE(ed.ImageBtn[4].Visible() || ed.LblBtn[4].Visible() || ed.ImageBtn[5].Visible());
    // No program name was stored for this device, so the caption ends right after the colon and
    // space.
    EXPECT_EQ(ed.Caption(), "IP:" + device.Address() + " Amp - program loaded: ");
    EXPECT_EQ(app.app.link.ShowCommError, kTrue);
    // Sending has to be enabled again once the set-up ends, or later edits would not reach the
    // device.
    EXPECT_EQ(app.app.link.SendSuspended, kFalse);
    EXPECT_EQ(ed.Timer1[35].Interval(), 1000);
    // The log is not cleared after connecting, so this covers AddTcpDevice as well as the set-up.
    EXPECT_TRUE(device.device().FrameLog().empty());
  }
}

TEST_F(EditorSetupTest, TwoByThreeLayoutPlacesWhatRemains) {
  List(2);
  Open();
  // Pairs of channel index and expected left edge. Channels 2, 3 and 7 are left out because this
  // model hides them.
  const int tabs[][2] = {{0, 1380}, {1, 1680}, {4, 2700}, {5, 3000}, {6, 3300}};
  for (const auto& [k, left] : tabs) {
    EXPECT_EQ(editor.ImgNameTab[k].Left(), left) << k;
    EXPECT_EQ(editor.LblImgNameTab[k].Left(), left) << k;
  }
  const int links[][2] = {{0, 600}, {1, 840}, {4, 480}, {5, 720}, {6, 960}};
  for (const auto& [k, left] : links) {
    EXPECT_EQ(editor.CheckLinkOut[k].Left(), left) << k;
    EXPECT_EQ(editor.LblLinkOut[k].Left(), left) << k;
  }
  // These arrays are checked on both sides of a boundary, an element that stays next to one that
  // goes, so hiding one too many or too few is noticed.
  EXPECT_TRUE(editor.LabelRoutIn[6].Visible());
  EXPECT_FALSE(editor.LabelRoutIn[7].Visible());
  EXPECT_TRUE(editor.Line100[9].Visible());
  EXPECT_FALSE(editor.Line100[10].Visible());
  EXPECT_TRUE(editor.ShapeLedTherm[2].Visible());
  EXPECT_FALSE(editor.ShapeLedTherm[3].Visible());
  EXPECT_TRUE(editor.ShapeSpeakerDrive[2].Visible());
  EXPECT_FALSE(editor.ShapeSpeakerDrive[3].Visible());
  EXPECT_EQ(std::make_tuple(editor.ShapeLedTherm[2].Left(), editor.Label8[0].Left(), editor.LabelTemp[2].Left()),
            std::make_tuple(2760, 2700, 2640));
  EXPECT_EQ(std::make_tuple(editor.FrameRout.Left(), editor.FrameRout.Top(), editor.FrameRout.Width(),
                            editor.FrameRout.Height()),
            std::make_tuple(11280, 6000, 3075, 1755));
  EXPECT_EQ(std::make_tuple(editor.FrameCover[1].Left(), editor.FrameCover[1].Width()), std::make_tuple(8880, 1095));
  EXPECT_EQ(editor.Label10[1].Caption(), "--------------------------- Outputs Meter ---------------------------");
  EXPECT_EQ(editor.LabelInputSrc[2].Left(), 12760);
  // The label with index 2 stays, moved to a new place, although the source list of the missing
  // input C is hidden; the two arrays do not follow the same rule.
  EXPECT_TRUE(editor.LabelInputSrc[2].Visible());
  EXPECT_FALSE(editor.ComboInSource[2].Visible());
}

TEST_F(EditorSetupTest, SwitchingModelsRestoresAndKeepsHiddenPositions) {
  List(1);
  Open();
  SwitchTo(5, 2);
  SwitchTo(6, 1);
  EXPECT_FALSE(editor.ImgNameTab[6].Visible());
  // Output 3's tab is hidden on model 1 but keeps the 3300 it was given by model 2: hiding a
  // control does not move it. The full layout must therefore set positions itself, as the 3120
  // below shows.
  EXPECT_EQ(editor.ImgNameTab[6].Left(), 3300);
  EXPECT_FALSE(editor.CheckLinkOut[6].Visible());
  EXPECT_EQ(editor.CheckLinkOut[6].Left(), 960);

  SwitchTo(7, 0);
  for (int ch = 0; ch < 8; ++ch) EXPECT_TRUE(editor.ImgNameTab[ch].Visible() && editor.FrameGain[ch].Visible()) << ch;
  EXPECT_EQ(editor.ImgNameTab[0].Left(), 1080);
  EXPECT_EQ(editor.ImgNameTab[6].Left(), 3120);
  EXPECT_EQ(editor.CheckLinkOut[4].Left(), 60);
  EXPECT_FALSE(editor.FrameCover[0].Visible() || editor.FrameCover[1].Visible());
  EXPECT_EQ(std::make_tuple(editor.FrameRout.Left(), editor.FrameRout.Width()), std::make_tuple(10320, 4035));
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(editor.FrameMix[i].Visible()) << i;
  EXPECT_EQ(t.app.shell.CurrentDevice, 7);
}

TEST_F(EditorSetupTest, UnknownModelCodeChangesNothing) {
  // Model 2 differs from the full layout, so falling back to a default layout for an unknown code
  // would show up in the comparison.
  List(2);
  Open();
  const auto snapshot = [this] {
    std::vector<std::tuple<int, int, int, int, bool, std::string>> s;
    for (ui::Control* c : editor.Controls())
      s.emplace_back(c->Left(), c->Top(), c->Width(), c->Height(), c->Visible(), c->Caption());
    return s;
  };
  const auto before = snapshot();
  // The nearest values outside the known codes 0 to 4.
  for (std::int16_t code : {5, -1}) {
    editor.ConfigureGUI(code);
    EXPECT_EQ(snapshot(), before) << code;
  }
}

TEST_F(EditorSetupTest, NetworkInputDecidesTheThirdSourceRow) {
  // A byte6 of 1 means no network input, which leaves two sources per list; 0 brings the third one
  // back.
  List(0, 1);
  Open();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(editor.ComboSourcePriority3[i].Visible()) << i;
    EXPECT_EQ(editor.ComboInSource[i].ListCount(), 2);
  }
  EXPECT_FALSE(editor.Label7[2].Visible());

  SwitchTo(5, 1, 0);
  EXPECT_TRUE(editor.ComboSourcePriority3[0].Visible() && editor.ComboSourcePriority3[1].Visible());
  // Two conditions meet here: the device has a network input, but model 1 lacks inputs C and D, so
  // their rows stay hidden.
  EXPECT_FALSE(editor.ComboSourcePriority3[2].Visible() || editor.ComboSourcePriority3[3].Visible());
  EXPECT_TRUE(editor.Label7[2].Visible());
  EXPECT_EQ(editor.ComboInSource[0].List(2), "Network");
}

TEST_F(EditorSetupTest, SpeakerDriveListsFollowModelAndBridge) {
  List(3);
  // Bridges outputs 1 and 2 alone, before the lists are filled. That pair is then offered 100 V
  // while outputs 3 and 4 stay at 70 V.
  t.app.devices.DeviceHeaders[kDev].BridgeCh12 = 1;
  Open();
  for (int o = 0; o < 4; ++o) {
    ASSERT_EQ(editor.ComboVoltage[o].ListCount(), 2) << o;
    EXPECT_EQ(editor.ComboVoltage[o].List(1), o < 2 ? "100 V" : "70 V") << o;
  }
  // The channel-mode set-up names each pair's voltage: 22 under Ch1-2 (bridged), 21 under Ch3-4.
  EXPECT_EQ(editor.Label8[22].Caption(), "100V");
  EXPECT_EQ(editor.Label8[21].Caption(), "70V");

  SwitchTo(5, 4);
  for (int o = 0; o < 4; ++o) EXPECT_EQ(editor.ComboVoltage[o].ListCount(), 1) << o;
  SwitchTo(6, 1);
  EXPECT_EQ(editor.ComboVoltage[0].List(2), "100 V");
}

TEST_F(EditorSetupTest, SourcesLockAndCaptionOfTheDevice) {
  List(0);
  DeviceHeader& h = t.app.devices.DeviceHeaders[kDev];
  h.NoiseGenOn = 1;
  h.NoiseGenType = 1;
  h.Locked = 1;
  // The 7 matches no entry of the three-entry list, so input C falls to index 2 and causes one
  // message; 1, 2 and 0 are valid and cause none.
  t.app.devices.ProgramBlocks[kDev].InputSource = {1, 2, 7, 0};
  Open();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(editor.LabelNGenFix[i].Caption(), "Pink Noise") << i;
  EXPECT_EQ(editor.ComboInSource[0].ListIndex(), 1);
  // A source byte that no entry has selects the last entry, and the user is told.
  EXPECT_EQ(editor.ComboInSource[2].ListIndex(), 2);
  const auto texts = t.services.messages.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "  The stored input source of In C is not available on this device; the nearest source is shown."),
            1);
  EXPECT_EQ(editor.LblBtn[4].Caption(), "Locked");
  EXPECT_EQ(editor.LblBtn[4].ForeColor(), editor_colors::kRed);
  EXPECT_EQ(editor.ImageBtn[4].ToolTipText(), "Unlock Device");
  EXPECT_FALSE(editor.FramePage[0].Enabled() || editor.FrameBtnIcon.Enabled() || editor.ImageStandby.Enabled());
  EXPECT_EQ(editor.Caption(), "IP:" + emulated.Address() + " Stage left - program loaded: Live");

  // A USB device; the noise generator off shows the sources.
  t.app.list.DeviceList[5] = t.app.list.DeviceList[kDev];
  t.app.list.DeviceList[5].LinkKind = kLinkUsb;
  t.app.list.DisplayNames[5] = "Desk";
  t.app.devices.ProgramBlocks[5].InputSource = {1, 2, 0, 0};
  SwitchTo(5, 0);
  EXPECT_EQ(editor.Caption(), "USB Desk - program loaded: ");
  EXPECT_EQ(editor.LabelNGenFix[1].Caption(), "Network");
  // The lock flag lives in the device header, not in the list entry copied above, so slot 5 is
  // unlocked.
  EXPECT_TRUE(editor.FramePage[0].Enabled());
}

TEST_F(EditorSetupTest, OfflineDeviceShowsTheOfflineFrameAndOldFirmwareHidesTheUpdate) {
  List(0);
  // Cleared after List, which connects the device, and before Open, so the set-up already finds it
  // off-line.
  t.app.list.DeviceList[kDev].Connected = kFalse;
  t.app.devices.OldFirmware[kDev] = kTrue;
  Open();
  EXPECT_TRUE(editor.FrameConnected[1].Enabled());
  EXPECT_FALSE(editor.FrameConnected[0].Enabled());
  EXPECT_GT(editor.FrameConnected[1].ZIndex(), editor.FrameConnected[0].ZIndex());
  EXPECT_FALSE(editor.ImageFwUpdate.Visible());
  EXPECT_EQ(editor.Frame7.Caption(), "");
  SwitchTo(5, 0);  // newer firmware: the button stays hidden while the window is loaded
  EXPECT_FALSE(editor.ImageFwUpdate.Visible());
}

TEST_F(EditorSetupTest, SetUpKeepsThePageShownAndTheChannel) {
  List(0);
  Open();
  editor.ImgNameTab[6].UserClick();
  // Tab 12 shows the level page without changing the channel, so page and channel 6 can be checked
  // separately after the switch.
  editor.ImgNameTab[12].UserClick();
  SwitchTo(5, 0);
  EXPECT_EQ(t.app.editor.EditorPage, kEditorPageLevel);
  EXPECT_EQ(t.app.editor.CurrentChannel, 6);
  EXPECT_EQ(editor.LblImgNameTab[12].ForeColor(), editor_colors::kOn);
  EXPECT_EQ(t.app.editor.FocusBoxActive[5], kTrue);
}

TEST_F(EditorSetupTest, ClientSizeIsFixed) {
  List(0);
  Open();
  editor.UserResize(5000, 3000);
  // At 15 units per pixel, 1012 by 618 pixels read back as 15180 by 9270, whatever size the user
  // dragged to.
  EXPECT_EQ(editor.ScaleWidth(), 1012 * 15);
  EXPECT_EQ(editor.ScaleHeight(), 618 * 15);
  editor.UserSetWindowState(ui::WindowState::Minimized);
  editor.UserResize(5000, 3000);  // a restore
  EXPECT_EQ(editor.ScaleWidth(), 1012 * 15);
  t.app.shell.TestMode = kTrue;
  editor.UserResize(5000, 3000);
  EXPECT_EQ(editor.ScaleWidth(), 1152 * 15);
  EXPECT_EQ(FrmDeviceEditor::ScaledPixels(1012, 1.25), 1265);
  EXPECT_EQ(FrmDeviceEditor::ScaledPixels(618, 1.25), 772);  // 772.5: the half goes to the even neighbour
}

TEST_F(EditorSetupTest, ClosingClearsTheEditorFlagAndReopensOnTheRoutingPage) {
  List(0);
  Open();
  editor.ImgNameTab[12].UserClick();
  ASSERT_TRUE(t.app.views.CloseDeviceEditorByCode);
  t.app.views.CloseDeviceEditorByCode(kDev);
  EXPECT_FALSE(editor.Loaded());
  EXPECT_EQ(t.app.list.DeviceList[kDev].EditorOpen, kFalse);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[kDev], kTrue);
  Open();
  // Unlike a switch in the open window, closing drops the page shown: the level page was in front
  // before.
  EXPECT_EQ(t.app.editor.EditorPage, kEditorPageRouting);

  editor.UserClose();
  EXPECT_FALSE(editor.Loaded());
  EXPECT_EQ(t.app.list.DeviceList[kDev].EditorOpen, kFalse);
}

}  // namespace
