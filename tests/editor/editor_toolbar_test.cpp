// The device editor's toolbar, device buttons and hidden test panel against an emulated device: which
// dialog each button opens and whether the meter poll is held off meanwhile, the firmware button's USB
// guard, a recall run from the toolbar, and the raw coefficient frames of the test panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/frm_device_editor.h"
#include "editor/frm_read.h"
#include "link/commands.h"
#include "link_app.h"

namespace {

constexpr int kDev = 3;

class EditorToolbarTest : public ::testing::Test {
 protected:
  EditorToolbarTest() {
    EXPECT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.DeviceIds[kDev] = 9;
    for (FirSettings& s : t.app.fir.FirSettingsEdit[kDev]) s.FirType = kFirTypeBypass;
  }
  void Open() {
    t.app.shell.EditorDevice = kDev;
    editor.Show();
    t.app.list.DeviceList[kDev].EditorOpen = kTrue;
    emulated.device().ClearLog();
  }
  // Opens the next modal dialog, notes its name and whether the meter poll was held off, and closes it.
  void ExpectDialog() {
    t.services.forms.QueueModal([this](ui::Form& form) {
      opened.push_back(form.Name());
      busyInside.push_back(t.app.listFlags.EditorBusy == kTrue);
      form.Unload();
    });
  }
  std::vector<std::uint8_t> LastFrame() {
    const auto log = emulated.device().FrameLog();
    return log.empty() ? std::vector<std::uint8_t>{} : log.back().bytes;
  }

  testsupport::LinkTestApp t;
  testsupport::EmulatedTcpDevice emulated{emu::Identity{9, 0}, "127.0.0.1"};
  FrmDeviceEditor editor{t.app};
  std::vector<std::string> opened;
  std::vector<bool> busyInside;
};

TEST_F(EditorToolbarTest, EachButtonOpensItsDialog) {
  Open();
  struct Case {
    std::string what;
    ui::Control* control;
    bool doubleClick;
    std::string dialog;
    bool busy;
  };
  const Case cases[] = {
      {"Store", &editor.ImageBtn[2], false, "FrmStore", true},
      {"Recall", &editor.ImageBtn[3], false, "FrmRead", true},
      {"Version", &editor.ImageBtn[6], false, "FrmVersion", true},
      {"Copy outputs", &editor.ImageBtn[8], false, "FrmCopyOut", true},
      {"Copy inputs", &editor.ImageBtn[11], false, "FrmCopyOut", true},
      {"channel name In B", &editor.Label300[1], true, "FrmEditLabel", true},
      {"channel name Out 4", &editor.Label300[7], true, "FrmEditLabel", true},
      {"device name", &editor.LabelEditNameDevice, false, "FrmEditName", false},
      {"IP address", &editor.LblBtnIP, false, "FrmIPSetting", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    busyInside.clear();
    ExpectDialog();
    if (c.doubleClick)
      c.control->UserDblClick();
    else
      c.control->UserClick();
    ASSERT_EQ(opened, std::vector<std::string>{c.dialog});
    EXPECT_EQ(busyInside[0], c.busy);
    EXPECT_EQ(t.app.listFlags.EditorBusy, kFalse);
  }
  // A toolbar caption does nothing; only its picture takes the click.
  const std::size_t shown = t.services.forms.Modals().size();
  editor.LblBtn[2].UserClick();
  editor.LblBtn[6].UserClick();
  EXPECT_EQ(t.services.forms.Modals().size(), shown);
}

TEST_F(EditorToolbarTest, CopyButtonsOpenTheChannelCopyForTheirSide) {
  Open();
  std::vector<std::string> captions;
  for (int button : {8, 11}) {
    t.services.forms.QueueModal([&](ui::Form& form) {
      captions.push_back(form.Caption());
      form.Unload();
    });
    editor.ImageBtn[button].UserClick();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Copy Output", "Copy Input"}));
  EXPECT_EQ(t.app.listFlags.EditorBusy, kFalse);
}

TEST_F(EditorToolbarTest, LoadAndSaveAskForAPresetFileOfTheModel) {
  Open();
  editor.ImageBtn[1].UserClick();
  editor.ImageBtn[0].UserClick();
  const auto& asked = t.services.files.Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].filter.find("*.q41"), std::string::npos);
  EXPECT_NE(asked[1].filter.find("*.q41"), std::string::npos);
  EXPECT_EQ(t.app.listFlags.EditorBusy, kFalse);
  EXPECT_TRUE(emulated.device().FrameLog().empty());  // both cancelled
}

// Recall from the toolbar against the emulated device: the stored program reaches the editor.
TEST_F(EditorToolbarTest, RecallFromTheToolbarFillsTheEditor) {
  std::vector<std::uint8_t> block(kProgramBlockSize, 0);
  block[30] = 180;  // input A gain +6 dB (device order: offset 30 + channel)
  for (int o = 0; o < 4; ++o) block[536 + o] = kFirTypeBypass;
  emulated.device().SetMemory(1, 8192 * 4, block);
  emulated.device().SetSlotEmpty(4, false);
  Open();
  t.services.forms.QueueModal([](ui::Form& form) {
    auto& dialog = dynamic_cast<FrmRead&>(form);
    dialog.List1.SetListIndex(4);
    dialog.ButtonAction(1);
  });
  t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  editor.ImageBtn[3].UserClick();
  EXPECT_EQ(emulated.device().CountOf(CmdRecallProgram), 1);
  EXPECT_EQ(editor.GainText[0].Text(), "6");
  EXPECT_EQ(editor.Slider1[0].Value(), 60);
  EXPECT_EQ(emulated.device().CountOf(CmdSetChannelGain), 0);  // the refresh sent nothing
}

TEST_F(EditorToolbarTest, ViewAllRedrawsTheChannelGraphAfterTheWindowCloses) {
  Open();
  editor.ImgNameTab[1].UserClick();
  for (ui::Control* c : {static_cast<ui::Control*>(&editor.ImgViewAll), static_cast<ui::Control*>(&editor.LblViewAll)}) {
    ExpectDialog();
    const int before = editor.Picture1[0].ClsCount();
    c->UserClick();
    EXPECT_EQ(editor.Picture1[0].ClsCount(), before + 1) << c->FullName();
    // The window's grid wrote the shared scale; the editor's redraw took it back.
    EXPECT_EQ(t.app.curves.Scale.GraphWidth, editor.Picture1[0].Width()) << c->FullName();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"FrmViewGraph", "FrmViewGraph"}));
  EXPECT_EQ(busyInside, (std::vector<bool>{false, false}));
}

TEST_F(EditorToolbarTest, FirmwareUpdateOnlyOverUsb) {
  Open();
  editor.ImageFwUpdate.UserClick();
  ASSERT_EQ(t.services.messages.Count(), 1);
  const auto& m = t.services.messages.Transcript()[0];
  EXPECT_EQ(m.text, "Function available in USB mode only");
  EXPECT_EQ(m.title, "Firmware Update");
  EXPECT_EQ(m.icon, ui::MsgIcon::Information);
  EXPECT_TRUE(t.services.forms.Modals().empty());

  t.app.list.DeviceList[kDev].LinkKind = kLinkUsb;
  ExpectDialog();
  editor.ImageFwUpdate.UserClick();
  EXPECT_EQ(opened, std::vector<std::string>{"FwUpdateDemo"});
  EXPECT_FALSE(busyInside[0]);
  EXPECT_EQ(t.services.messages.Count(), 1);
}

TEST_F(EditorToolbarTest, LockAndPasswordButtonsStayHidden) {
  Open();
  for (int i : {4, 5}) {
    EXPECT_FALSE(editor.ImageBtn[i].Visible()) << i;
    EXPECT_FALSE(editor.LblBtn[i].Visible()) << i;
  }
}

// Every toolbar picture and caption that can be seen lies whole inside its frame and the window's client
// area, for each model and in test mode (where the window is wider); the two copy buttons among them.
TEST_F(EditorToolbarTest, EveryShownButtonLiesInsideTheWindow) {
  auto shown = [](const ui::Control& c) {
    for (const ui::Control* p = &c; p != nullptr; p = p->Container())
      if (!p->Visible()) return false;
    return true;
  };
  // The first container (or the form) that cuts the control off, "" when none does.
  auto clippedBy = [this](const ui::Control& c) -> std::string {
    for (const ui::Control* p = &c; p != nullptr; p = p->Container()) {
      const ui::Control* box = p->Container();
      const int width = box ? box->Width() : editor.ScaleWidth();
      const int height = box ? box->Height() : editor.ScaleHeight();
      if (p->Left() < 0 || p->Top() < 0 || p->Left() + p->Width() > width || p->Top() + p->Height() > height)
        return box ? box->Name() : "the window";
    }
    return "";
  };
  for (int testMode : {kFalse, kTrue})
    for (int model = 0; model <= 4; ++model) {
      SCOPED_TRACE("model " + std::to_string(model) + (testMode ? " in test mode" : ""));
      t.app.shell.TestMode = static_cast<std::int16_t>(testMode);
      t.app.list.DeviceList[kDev].ModelCode = static_cast<std::uint8_t>(model);
      t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
      if (editor.Loaded())
        editor.InitGUI();
      else
        Open();
      std::vector<int> seen;
      for (int i : editor.ImageBtn.Indexes()) {
        if (!shown(editor.ImageBtn[i])) continue;
        seen.push_back(i);
        EXPECT_EQ(clippedBy(editor.ImageBtn[i]), "") << "picture " << i;
        EXPECT_TRUE(shown(editor.LblBtn[i])) << i;
        EXPECT_EQ(clippedBy(editor.LblBtn[i]), "") << "caption " << i;
        EXPECT_GE(editor.LblBtn[i].Width(), editor.ImageBtn[i].Width()) << i;
      }
      EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 6, 8, 11}));
      // The copy buttons stand in the program buttons' row, inputs before outputs.
      EXPECT_EQ(editor.ImageBtn[11].FormTop(), editor.ImageBtn[0].FormTop());
      EXPECT_EQ(editor.ImageBtn[8].FormTop(), editor.ImageBtn[0].FormTop());
      EXPECT_LT(editor.ImageBtn[3].FormLeft(), editor.ImageBtn[11].FormLeft());
      EXPECT_LT(editor.ImageBtn[11].FormLeft(), editor.ImageBtn[8].FormLeft());
      // In front of the tab strip whose empty left end they cover.
      EXPECT_GT(editor.FrameBtnIcon.ZIndex(), editor.FrameBtnPage.ZIndex());
      EXPECT_LE(editor.FrameBtnIcon.FormLeft() + editor.FrameBtnIcon.Width(),
                editor.FrameBtnPage.FormLeft() + editor.LblNameTab[0].Left());
    }
}

class TestPanelTest : public EditorToolbarTest {
 protected:
  void OpenInTestMode() {
    t.app.shell.TestMode = kTrue;
    Open();
  }
  std::vector<std::uint8_t> Frame(std::vector<std::uint8_t> args) {
    std::vector<std::uint8_t> f(4 + args.size() + 1);
    f[0] = 0xF0;
    f[1] = 0x55;
    f[2] = 9;
    f[3] = 0x40;
    std::copy(args.begin(), args.end(), f.begin() + 4);
    f.back() = 0xF7;
    return f;
  }
};

TEST_F(TestPanelTest, SendsTheSetUpValues) {
  OpenInTestMode();
  EXPECT_TRUE(editor.FrameTest.Visible());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(editor.Text1Test[k].Text(), "0") << k;
  editor.Command1Test.UserClick();
  EXPECT_EQ(LastFrame(), Frame({0x0F, 0x01, 0x00, 0, 0, 0, 0, 0}));
}

TEST_F(TestPanelTest, SlidersListsAndTheFrameSent) {
  OpenInTestMode();
  // Moving one slider changes its own box only, and takes all three bytes again.
  editor.Slider3Test[0].UserSetValue(0);
  EXPECT_EQ(editor.Text1Test[0].Text(), "7F");
  EXPECT_EQ(editor.Text1Test[1].Text(), "0");
  editor.Slider3Test[2].UserSetValue(0);
  EXPECT_EQ(editor.Text1Test[2].Text(), "FF");
  editor.Slider3Test[1].UserSetValue(255 - 0x12);
  EXPECT_EQ(editor.Text1Test[1].Text(), "12");
  EXPECT_EQ(t.app.editor.TestData, (std::array<std::uint8_t, 3>{127, 0x12, 255}));
  editor.Slider3Test[1].UserSetValue(255);
  EXPECT_EQ(editor.Text1Test[1].Text(), "0");

  struct Case {
    int address, dsp;
    std::uint8_t hi, lo;
  };
  for (const Case& c : {Case{0x3FF, 3, 0x03, 0xFF}, Case{0xFF, 0, 0x00, 0xFF}, Case{0x100, 15, 0x01, 0x00}}) {
    editor.Combo2Test.UserChoose(c.address);
    editor.Combo1Test.UserChoose(c.dsp);
    editor.Command1Test.UserClick();
    EXPECT_EQ(LastFrame(), Frame({static_cast<std::uint8_t>(c.dsp), c.hi, c.lo, 0x7F, 0, 0xFF, 0, 0})) << c.address;
  }
  EXPECT_EQ(editor.Combo1Test.List(0), "DSP48");
  // The device's memory and the PC's records are untouched.
  EXPECT_EQ(emulated.device().CountOf(CmdWriteMemory), 0);
}

TEST_F(TestPanelTest, NoChoiceOrALockedDeviceSendsNothing) {
  OpenInTestMode();
  editor.Combo1Test.SetListIndex(-1);
  editor.Command1Test.UserClick();
  ASSERT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(t.services.messages.Transcript()[0].text, "errore");
  EXPECT_EQ(t.services.messages.Transcript()[0].title, "Send");
  EXPECT_EQ(t.services.messages.Transcript()[0].icon, ui::MsgIcon::Critical);
  editor.Combo1Test.SetListIndex(2);
  t.app.devices.DeviceHeaders[kDev].Locked = 1;
  editor.Command1Test.UserClick();
  EXPECT_TRUE(emulated.device().FrameLog().empty());
  EXPECT_EQ(t.services.messages.Count(), 1);
}

TEST_F(TestPanelTest, HiddenOutsideTestMode) {
  Open();
  EXPECT_FALSE(editor.FrameTest.Visible());
  EXPECT_GE(editor.FrameTest.Left(), EditorControls::kClientWidth);
}

}  // namespace
