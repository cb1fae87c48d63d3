// The editor's device panels against an emulated device over loopback TCP: the channel-mode panels and
// speaker-drive lists of every model in both bridge modes, standby switched from the editor and from the
// device list (both show one state), the ADC headroom box, and source choices made in the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/frm_id_list.h"
#include "devices/frm_sys_type.h"
#include "devices/mod_id_list.h"
#include "editor/frm_device_editor.h"
#include "link_app.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 3;

class DevicePanels : public ::testing::Test {
 protected:
  DevicePanels() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 7;
  }
  void Open(int model) {
    t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(model);
    t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
    t.app.shell.EditorDevice = kDev;
    if (editor.Loaded()) {
      editor.InitGUI();
    } else {
      editor.Show();
    }
    t.app.list.DeviceList[kDev].EditorOpen = kTrue;
  }
  emu::Device& device() { return emulated.device(); }
  DeviceHeader& hdr() { return t.app.devices.DeviceHeaders[kDev]; }
  int Mem(int address) { return device().Memory(0, address); }
  std::vector<std::uint8_t> Last() {
    const auto log = device().FrameLog();
    return log.empty() ? std::vector<std::uint8_t>{} : log.back().bytes;
  }
  static std::vector<std::uint8_t> Frame(int cmd, int a1) {
    return {0xF0, 0x55, 7, static_cast<std::uint8_t>(cmd), static_cast<std::uint8_t>(a1), 0, 0, 0, 0, 0, 0, 0, 0xF7};
  }
  static std::vector<std::string> Items(const ui::ComboBox& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
    return items;
  }

  EmulatedTcpDevice emulated{emu::Identity{7, 0}, "127.0.0.1"};
  LinkTestApp t;
  FrmDeviceEditor editor{t.app};
};

TEST_F(DevicePanels, ChannelModeAndSpeakerDriveOfEachModel) {
  constexpr int kOn = editor_colors::kOn;
  constexpr int kOff = editor_colors::kOff;
  struct Lamp {
    const char* shapes;
    int k, color;
  };
  struct Case {
    int model, bridge12, bridge34;
    int stored;
    std::string panel;
    std::vector<std::string> list0;
    int shown0;  // list 0's selection after the set-up (from the stored field)
    std::string button;  // "" hidden
    int pick, sent;  // position chosen on output 1's list, byte sent
    std::vector<Lamp> lamps;
  };
  const std::vector<std::string> two{"Standard", "70 V"};
  const std::vector<std::string> three{"Standard", "70 V", "100 V"};
  const Case cases[] = {
      {0, 0, 0, 100, "FrameSpeakerDrive", two, 0, "", 1, 101, {{"ShapeSpeakerDrive", 0, kOn}}},
      {0, 1, 1, 100, "FrameSpeakerDrive", two, 0, "", 1, 101, {{"ShapeSpeakerDrive", 0, kOn}}},
      {1, 0, 0, 100, "QVR2_FrameSpeakerDrive", three, 0, "", 2, 102,
       {{"ShapeSpeakerDrive100", 0, kOn}, {"ShapeSpeakerDrive70", 0, kOff}}},
      {2, 1, 0, 100, "FrameSpeakerDrive", two, 0, "", 1, 101, {{"ShapeSpeakerDrive", 0, kOn}}},
      {3, 0, 0, 100, "QVR4_2_FrameSpeakerDrive", two, 0, "Normal", 1, 101,
       {{"ShapeSpeakerDrive4_2", 0, kOn}, {"ShapeSpeakerDrive4_2", 1, kOn}}},
      // Ch1-2 bridged with fields 1 and 0: output 1 shows "100 V", output 2 "Standard"; back to Standard.
      {3, 1, 0, 1, "QVR4_2_FrameSpeakerDrive", {"Standard", "100 V"}, 1, "Bridge", 0, 0,
       {{"ShapeSpeakerDrive4_2", 0, kOff}, {"ShapeSpeakerDrive4_2", 1, kOff}}},
      {3, 1, 1, 100, "QVR4_2_FrameSpeakerDrive", {"Standard", "100 V"}, 0, "Bridge", 1, 101,
       {{"ShapeSpeakerDrive4_2", 0, kOn}, {"ShapeSpeakerDrive4_2", 1, kOn}}},
      // A Normal pair of model 4 offers only "Standard" and keeps its stored fields.
      {4, 0, 0, 100, "QVR4_7_FrameSpeakerDrive", {"Standard"}, 0, "Normal", 0, 100,
       {{"ShapeSpeakerDrive4_2_70", 0, kOff}, {"ShapeSpeakerDrive4_2_100", 1, kOff}}},
      // Ch1-2 bridged at 100 V, Ch3-4 Normal with fields 1 and 2 (byte 154): "70 V" on output 1 sends 153.
      {4, 1, 0, 154, "QVR4_7_FrameSpeakerDrive", three, 2, "Bridge", 1, 153,
       {{"ShapeSpeakerDrive4_2_70", 0, kOn}, {"ShapeSpeakerDrive4_2_70", 1, kOn},
        {"ShapeSpeakerDrive4_2_100", 0, kOff}, {"ShapeSpeakerDrive4_2_100", 1, kOff}}},
      {4, 1, 1, 100, "QVR4_7_FrameSpeakerDrive", three, 0, "Bridge", 2, 102,
       {{"ShapeSpeakerDrive4_2_100", 0, kOn}, {"ShapeSpeakerDrive4_2_100", 1, kOn},
        {"ShapeSpeakerDrive4_2_70", 0, kOff}}},
  };
  auto shapes = [this](const std::string& name) -> ui::ControlArray<ui::Shape>& {
    if (name == "ShapeSpeakerDrive") return editor.ShapeSpeakerDrive;
    if (name == "ShapeSpeakerDrive70") return editor.ShapeSpeakerDrive70;
    if (name == "ShapeSpeakerDrive100") return editor.ShapeSpeakerDrive100;
    if (name == "ShapeSpeakerDrive4_2") return editor.ShapeSpeakerDrive4_2;
    if (name == "ShapeSpeakerDrive4_2_70") return editor.ShapeSpeakerDrive4_2_70;
    return editor.ShapeSpeakerDrive4_2_100;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + " bridge " + std::to_string(c.bridge12) +
                 std::to_string(c.bridge34));
    hdr().BridgeCh12 = static_cast<std::uint8_t>(c.bridge12);
    hdr().BridgeCh34 = static_cast<std::uint8_t>(c.bridge34);
    hdr().SpeakerDrive = static_cast<std::uint8_t>(c.stored);
    device().ClearLog();
    Open(c.model);
    EXPECT_TRUE(device().FrameLog().empty());  // the set-up sends nothing
    for (ui::Frame* p : {&editor.FrameSpeakerDrive, &editor.QVR2_FrameSpeakerDrive, &editor.QVR4_2_FrameSpeakerDrive,
                         &editor.QVR4_7_FrameSpeakerDrive})
      EXPECT_EQ(p->Visible(), p->Name() == c.panel) << p->Name();
    const bool bridging = !c.button.empty();
    const bool locked = bridging && c.bridge12 != 0;
    EXPECT_EQ(editor.ImageBtnChMode[0].Visible(), bridging);
    EXPECT_EQ(editor.LabelBtnChMode[1].Visible(), bridging);
    if (bridging) {
      EXPECT_EQ(editor.LabelBtnChMode[0].Caption(), c.button);
    }
    EXPECT_EQ(editor.FrameChMode[0].Caption(), bridging ? "Ch1-2" : "");
    EXPECT_EQ(editor.FrameChMode[1].Caption(), bridging ? "Ch3-4" : "");
    EXPECT_EQ(editor.FrameOutputLock[0].Visible(), locked);
    EXPECT_EQ(editor.Line1[0].Visible(), locked);
    EXPECT_EQ(editor.FrameOutputLevelLock[0].Visible(), locked);
    EXPECT_EQ(editor.FrameOutputLevelLock[2].Visible(), locked);
    EXPECT_EQ(editor.ImgNameTab[5].Visible(), !locked);
    EXPECT_EQ(editor.FrameOutputLock[1].Visible(), bridging && c.bridge34 != 0);
    EXPECT_EQ(Items(editor.ComboVoltage[0]), c.list0);
    EXPECT_EQ(editor.ComboVoltage[0].ListIndex(), c.shown0);
    if (c.model == 3) {
      EXPECT_EQ(editor.Label8[22].Caption(), c.bridge12 ? "100V" : "70V");
      EXPECT_EQ(editor.Label8[21].Caption(), c.bridge34 ? "100V" : "70V");
    }

    editor.ComboVoltage[0].UserChoose(c.pick);
    EXPECT_EQ(Last(), Frame(0x21, c.sent));
    EXPECT_EQ(Mem(59), c.sent);
    EXPECT_EQ(hdr().SpeakerDrive, c.sent);
    for (const Lamp& l : c.lamps) EXPECT_EQ(shapes(l.shapes)[l.k].FillColor(), l.color) << l.shapes << l.k;
  }
}

TEST_F(DevicePanels, BridgingAPairUnlinksItsOutputsAndSendsNoSpeakerDrive) {
  hdr().SpeakerDrive = 6;
  Open(3);
  // Outputs 3 and 4 stereo-linked; outputs 3 and 4 also ticked in the link set (only the stereo box goes).
  t.app.links.StereoFlags[kDev][3] = 1;
  t.app.editor.RefreshInProgress = kTrue;
  editor.CheckLinkStereo[3].SetValue(1);
  editor.CheckLinkOut[6].SetValue(1);
  editor.CheckLinkOut[7].SetValue(1);
  t.app.editor.RefreshInProgress = kFalse;
  device().ClearLog();
  t.services.forms.QueueModal([](ui::Form& dialog) {
    auto& d = static_cast<FrmSysType&>(dialog);
    d.Option1[1].UserClick();
    d.LblBtn[0].UserClick();
  });
  editor.ImageBtnChMode[1].UserClick();
  EXPECT_EQ(Mem(45), 1);
  EXPECT_EQ(editor.LabelBtnChMode[1].Caption(), "Bridge");
  EXPECT_EQ(editor.CheckLinkStereo[3].Value(), 0);
  EXPECT_EQ(editor.CheckLinkOut[6].Value(), 1);
  EXPECT_EQ(editor.CheckLinkOut[7].Value(), 1);
  EXPECT_EQ(device().CountOf(0x21), 0);
  EXPECT_EQ(hdr().SpeakerDrive, 6);
  EXPECT_EQ(Items(editor.ComboVoltage[2]), (std::vector<std::string>{"Standard", "100 V"}));
  EXPECT_FALSE(editor.ImgNameTab[7].Visible());
  EXPECT_EQ(t.app.admin.BridgePairIsCh34, kFalse);
}

// The mode's caption ("Normal" or "Bridge") covers most of its button: a click on it opens the pair's
// mode dialog as a click on the button's edge does.
TEST_F(DevicePanels, TheModeCaptionOpensThePairsModeDialog) {
  Open(4);
  editor.ImgNameTab[kEditorPageRouting].UserClick();
  for (int pair = 0; pair < 2; ++pair) {
    SCOPED_TRACE(pair);
    ui::Label& caption = editor.LabelBtnChMode[pair];
    ASSERT_EQ(caption.Caption(), "Normal");
    const float x = static_cast<float>(caption.FormLeft() + caption.Width() / 2);
    const float y = static_cast<float>(caption.FormTop() + caption.Height() / 2);
    ASSERT_EQ(editor.ControlAt(x, y), &caption);
    t.services.forms.QueueModal([pair](ui::Form& dialog) {
      EXPECT_EQ(dialog.Name(), "FrmSysType");
      EXPECT_EQ(dialog.Caption(), pair == 0 ? "Mode Ch12" : "Mode Ch34");
      auto& d = static_cast<FrmSysType&>(dialog);
      d.Option1[1].UserClick();
      d.LblBtn[0].UserClick();
    });
    t.services.messages.QueueAnswer(ui::MsgResult::Yes);
    caption.UserClick();
    EXPECT_EQ(t.services.forms.Modals().size(), static_cast<std::size_t>(pair + 1));
    EXPECT_EQ(Mem(44 + pair), 1);
    EXPECT_EQ(caption.Caption(), "Bridge");
  }
  // A locked device's mode is not changed: no dialog.
  hdr().Locked = 1;
  editor.LabelBtnChMode[0].UserClick();
  EXPECT_EQ(t.services.forms.Modals().size(), 2u);
}

TEST_F(DevicePanels, StandbyFromTheEditorAndFromTheListAgree) {
  FrmIdList list(t.app);
  list.Load();
  // Listed and on-line once the list is up (its load shows every device off-line).
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  ModIdList(t.app).ShowDeviceRow(kDev);
  auto expectShown = [&](bool standby) {
    EXPECT_EQ(editor.ImageStandby.Picture(), standby ? editor.ImgStandbyOn.Picture() : editor.ImgStandbyOff.Picture());
    for (ui::Frame* f : {&editor.FrameBtnPage, &editor.FrameInLink, &editor.FrameOutLink, &editor.FrameBtnIcon})
      EXPECT_EQ(f->Visible(), !standby) << f->Name();
    EXPECT_EQ(editor.FrameStandByON.Visible(), standby);
    EXPECT_EQ(list.ImgStandby[kDev].Picture(),
              standby ? list.ImageStandByON.Picture() : list.ImageStandByOFF.Picture());
    EXPECT_EQ(list.ImgStandby[kDev].ToolTipText(), standby ? "Standby=ON" : "Standby=OFF");
    EXPECT_EQ(t.app.list.DeviceList[kDev].Standby, hdr().Standby);
  };
  hdr().Standby = 0;
  Open(0);
  expectShown(false);
  device().ClearLog();

  editor.ImageStandby.UserClick();  // the editor switches it on
  EXPECT_EQ(Last(), Frame(0x01, 1));
  EXPECT_EQ(Mem(49), 1);
  expectShown(true);
  list.ImgStandby[kDev].UserClick();  // the list switches it off
  EXPECT_EQ(Last(), Frame(0x01, 0));
  EXPECT_EQ(Mem(49), 0);
  expectShown(false);
  list.ImgStandby[kDev].UserClick();
  expectShown(true);
  editor.ImageStandby.UserClick();
  expectShown(false);
  EXPECT_EQ(device().CountOf(0x01), 4);
}

// A master mute or standby byte as a read takes it from the device (0, 1, or off its list: 2, C7), held by
// the device and the PC alike: the editor opened on it, and the device list, show it as the quiet rule reads
// it (any byte but 0 on); one click on the editor's switch or the list's lamp sends the other state, 0 or 1,
// which the device and the PC then hold and both windows show.
TEST_F(DevicePanels, AStoredSwitchByteShowsAsItReadsAndOneClickSendsTheOtherState) {
  FrmIdList list(t.app);
  list.Load();
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  ModIdList(t.app).ShowDeviceRow(kDev);
  enum class Click { EditorMasterMute, EditorStandby, ListStandby };
  // What the windows show of the switch: master mute the editor's picture; standby the editor's picture,
  // its cover and frames, and the list's lamp and tooltip, which must agree.
  auto shownOn = [&](bool mute) {
    if (mute) return editor.ImageMuteMaster.Picture() == editor.ImgMuteON.Picture();
    const bool on = editor.ImageStandby.Picture() == editor.ImgStandbyOn.Picture();
    EXPECT_EQ(editor.FrameStandByON.Visible(), on);
    EXPECT_EQ(editor.FrameBtnPage.Visible(), !on);
    EXPECT_EQ(list.ImgStandby[kDev].Picture(), on ? list.ImageStandByON.Picture() : list.ImageStandByOFF.Picture());
    EXPECT_EQ(list.ImgStandby[kDev].ToolTipText(), on ? "Standby=ON" : "Standby=OFF");
    return on;
  };
  for (const Click click : {Click::EditorMasterMute, Click::EditorStandby, Click::ListStandby}) {
    for (const std::uint8_t stored : {0, 1, 2, 0xC7}) {
      const bool mute = click == Click::EditorMasterMute;
      SCOPED_TRACE(testing::Message() << (mute                            ? "master mute "
                                          : click == Click::EditorStandby ? "editor standby "
                                                                          : "list standby ")
                                      << int{stored});
      // As a read leaves them: the PC's header and list entry hold what the device holds.
      hdr().MasterMute = mute ? stored : 0;
      hdr().Standby = mute ? 0 : stored;
      t.app.list.DeviceList[kDev].Standby = hdr().Standby;
      device().SetMemory(0, 48, {hdr().MasterMute, hdr().Standby});
      Open(0);
      if (mute) editor.ImgNameTab[kEditorPageLevel].UserClick();
      const bool before = stored != 0;
      EXPECT_EQ(shownOn(mute), before) << "on opening";
      device().ClearLog();

      if (click == Click::EditorMasterMute) editor.ImageMuteMaster.UserClick();
      if (click == Click::EditorStandby) editor.ImageStandby.UserClick();
      if (click == Click::ListStandby) list.ImgStandby[kDev].UserClick();
      const int sent = before ? 0 : 1;
      EXPECT_EQ(Last(), Frame(mute ? 0x03 : 0x01, sent)) << "the frame after one click";
      EXPECT_EQ(device().FrameLog().size(), 1u);
      EXPECT_EQ(Mem(mute ? 48 : 49), sent) << "the device";
      EXPECT_EQ(mute ? hdr().MasterMute : hdr().Standby, sent) << "the PC's header";
      if (!mute) {
        EXPECT_EQ(t.app.list.DeviceList[kDev].Standby, sent) << "the list entry's copy";
      }
      EXPECT_EQ(shownOn(mute), sent == 1) << "after the click";
    }
  }
}

TEST_F(DevicePanels, AdcHeadroomBox) {
  Open(0);
  device().ClearLog();
  editor.CheckADC.UserClick();
  EXPECT_EQ(Last(), Frame(0x22, 1));
  EXPECT_EQ(Mem(61), 1);
  EXPECT_EQ(editor.CheckADC.ForeColor(), editor_colors::kOn);
  editor.CheckADC.UserClick();
  EXPECT_EQ(Last(), Frame(0x22, 0));
  EXPECT_EQ(Mem(61), 0);
  EXPECT_EQ(hdr().AdcHeadroom, 0);
  EXPECT_EQ(editor.CheckADC.ForeColor(), editor_colors::kOff);
  // Set from code during a refresh, the box sends nothing.
  t.app.editor.RefreshInProgress = kTrue;
  editor.CheckADC.SetValue(1);
  t.app.editor.RefreshInProgress = kFalse;
  EXPECT_EQ(device().CountOf(0x22), 2);
}

TEST_F(DevicePanels, SourcesAndNoiseGeneratorInTheWindow) {
  hdr().SourcePriority.raw.fill(15);  // every pair "None", "None"
  Open(0);
  editor.ImgNameTab[kEditorPageRouting].UserClick();
  // Inputs A and B stereo-linked: a source chosen on A reaches B after A.
  t.app.links.StereoFlags[kDev][0] = 1;
  device().ClearLog();
  editor.ComboInSource[0].UserChoose(1);
  const auto log = device().FrameLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 7, 0x02, 0, 1, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(log[1].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 7, 0x02, 1, 1, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(Mem(96), 1);
  EXPECT_EQ(Mem(97), 1);
  // A second priority on A: both inputs' pairs for Digital written.
  editor.ComboSourcePriority2[0].UserChoose(1);  // "Network"
  EXPECT_EQ(Mem(64 + 1), 2 + 4 * 3);
  EXPECT_EQ(Mem(64 + 3 + 1), 2 + 4 * 3);
  editor.CheckSrcPriority.UserClick();
  EXPECT_EQ(Mem(63), 1);

  // The generator on: the source panel is disabled; typing -12.5 gives -13 dBu (code 27).
  editor.CheckNoiseGenEnable.UserClick();
  EXPECT_FALSE(editor.FrameSourcePriority.Enabled());
  editor.OptionNoiseGenType[0].UserClick();
  editor.TextNoiseLev.UserFocus();
  editor.TextNoiseLev.SetText("");
  editor.TextNoiseLev.UserType("-12.5");
  editor.TextNoiseLev.UserKeyPress(13);
  EXPECT_EQ(editor.TextNoiseLev.Text(), "-13");
  EXPECT_EQ(Last(), (std::vector<std::uint8_t>{0xF0, 0x55, 7, 0x15, 1, 0, 27, 0, 0, 0, 0, 0, 0xF7}));
  // Typed above 0: 0 dBu, code 40; the generator off enables the panel again.
  editor.TextNoiseLev.SetText("");
  editor.TextNoiseLev.UserType("3");
  editor.TextNoiseLev.UserKeyPress(13);
  EXPECT_EQ(Mem(52), 40);
  editor.CheckNoiseGenEnable.UserClick();
  EXPECT_TRUE(editor.FrameSourcePriority.Enabled());
  EXPECT_EQ(Mem(50), 0);
}

}  // namespace
