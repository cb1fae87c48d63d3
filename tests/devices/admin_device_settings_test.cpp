// The device name, IP settings and bridge mode dialogs against emulated devices: the frames sent, the
// device's memory, the header copy and the captions.

#include <gtest/gtest.h>

#include "devices/frm_edit_name.h"
#include "devices/frm_ip_setting.h"
#include "devices/frm_sys_type.h"
#include "devices/mod_id_list.h"
#include "controls/editor_controls.h"
#include "devices_fixture.h"

namespace {

using devtest::DevicesTest;

constexpr int kDev = 6;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One device on-line over loopback TCP as device 6, open in the editor.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer only refers to the emulated device and does not own it. The id 0x41 is used
    // again for DeviceIds below and is the third byte of the frames the tests expect.
    device = &f.Emulate("127.0.0.6", emu::Identity{0x41, 3, 0, 0});
    f.Links();
    f.ListTcp(kDev, "127.0.0.6");
    f.Window();
    DeviceListEntry& entry = app().list.DeviceList[kDev];
    ASSERT_EQ(app().TcpLink->Connect(kDev, entry.Address, 1001, 200), 0);
    entry.Connected = kTrue;
    app().link.DeviceIds[kDev] = 0x41;
    // The dialogs are given no device number; they act on CurrentDevice.
    app().shell.CurrentDevice = kDev;
  }

  App& app() { return f.t.app; }
  DeviceHeader& header() { return app().devices.DeviceHeaders[kDev]; }
  emu::Device& dev() { return device->device(); }

  DevicesTest f;
  testsupport::EmulatedTcpDevice* device = nullptr;
};

// ---- Device name ----

class NameTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    std::string name = "Stage left";
    ModIdList(app()).SetDeviceName(kDev, name);
    ModIdList(app()).RefreshDeviceName(kDev);
    app().list.DisplayNames[kDev] = "Stage left";
    caption = "IP:127.0.0.6 Stage left - program loaded: Show";
    // The editor caption lives in this fixture: both hooks reach it through this, so a rename can
    // be checked without an editor window.
    app().views.GetEditorCaption = [this] { return caption; };
    app().views.SetEditorCaption = [this](const std::string& c) { caption = c; };
  }

  // Opens the dialog, types `name` and presses OK.
  void Rename(const std::string& name) {
    f.Forms().QueueModal([name](ui::Form& form) {
      auto& d = static_cast<FrmEditName&>(form);
      d.TextName.SetText(name);
      d.LabelScan[0].UserClick();
    });
    // The dialog is gone when Rename returns, so tests look at what it left behind: the modal
    // record, the header, the list and the device.
    FrmEditName dialog(app());
    app().svc.forms->ShowModal(dialog);
  }

  std::string caption;
};

TEST_F(NameTest, OpensWithTheTrimmedHeaderName) {
  FrmEditName dialog(app());
  dialog.Load();
  EXPECT_EQ(dialog.Caption(), "Edit Device Name");
  EXPECT_EQ(dialog.TextName.Text(), "Stage left");
}

TEST_F(NameTest, RefusesEmptyAndShortNames) {
  struct Case {
    std::string typed;
    const char* message;
  };
  // Blanks do not count towards the length: the last input has four characters but only two after
  // trimming.
  for (const Case& c : {Case{"", "Please input a name"}, Case{"    ", "Please input a name"},
                        Case{"  ab", "Please input min. 3 characters"}}) {
    f.Messages().ClearTranscript();
    Rename(c.typed);
    ASSERT_EQ(f.Messages().Count(), 1) << "'" << c.typed << "'";
    EXPECT_EQ(f.Messages().Transcript()[0].text, c.message);
    EXPECT_EQ(f.Messages().Transcript()[0].title, "Edit Device Name");
    EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
    EXPECT_TRUE(f.Forms().Modals().back().leftOpen);
  }
  // A refused name reaches neither the device nor the header.
  EXPECT_TRUE(dev().FrameLog().empty());
  EXPECT_EQ(ModIdList(app()).GetDeviceName(kDev), "Stage left");
}

TEST_F(NameTest, WritesSixteenBytesAndUpdatesListAndCaption) {
  struct Case {
    std::string typed;
    std::string stored;  // header bytes 22..37
    std::string shown;
  };
  // The stored text keeps leading blanks, is filled with blanks to 16 characters and is cut there,
  // so the 20 characters of the last name lose their final four. The shown name is the trimmed
  // form.
  const Case cases[] = {
      {"Amp", "Amp             ", "Amp"},
      {"  Front", "  Front         ", "Front"},
      {"Sixteen chars ok", "Sixteen chars ok", "Sixteen chars ok"},
      {"A name of twenty chr", "A name of twenty", "A name of twenty"},
  };
  for (const Case& c : cases) {
    dev().ClearLog();
    const std::string oldShown = app().list.DisplayNames[kDev];
    Rename(c.typed);
    EXPECT_FALSE(f.Forms().Modals().back().leftOpen) << c.typed;
    ASSERT_EQ(dev().FrameLog().size(), 1u) << c.typed;
    // After 0xF0 0x55 come the device id 0x41 and the command 0x20. 0x16 is 22, the place of the
    // name in the header, and 0x10 is 16, its length; 0xF7 closes the frame.
    std::vector<std::uint8_t> frame{0xF0, 0x55, 0x41, 0x20, 0x00, 0x00, 0x00, 0x16, 0x10};
    for (char ch : c.stored) frame.push_back(static_cast<std::uint8_t>(ch));
    frame.push_back(0xF7);
    EXPECT_EQ(dev().FrameLog()[0].bytes, frame) << c.typed;
    EXPECT_EQ(dev().MemoryRange(0, 22, 16), Bytes(c.stored)) << c.typed;
    EXPECT_EQ(FieldText(header().DeviceName), c.stored);
    EXPECT_EQ(app().list.DeviceList[kDev].DisplayName, c.shown);
    EXPECT_EQ(f.Window().LabelType[kDev].Caption(), c.shown);
    EXPECT_EQ(app().list.DisplayNames[kDev], c.shown);
    // Each case starts from the name the one before left. The caption is changed by replacing the
    // old shown name, so this holds only if DisplayNames was brought up to date each time.
    EXPECT_EQ(caption, "IP:127.0.0.6 " + c.shown + " - program loaded: Show") << "was " << oldShown;
  }
  EXPECT_EQ(f.Messages().Count(), 0);
}

TEST_F(NameTest, ReplacesTheFirstOccurrenceOfTheOldName) {
  std::string name = "USB";
  ModIdList(app()).SetDeviceName(kDev, name);
  app().list.DisplayNames[kDev] = "USB";
  caption = "USB USB - program loaded: USB";
  Rename("Rack");
  EXPECT_EQ(caption, "Rack USB - program loaded: USB");
}

TEST_F(NameTest, FailedWriteKeepsTheDialogOpenAndTheShownName) {
  app().link.ShowCommError = kTrue;
  // -1 names no particular command, unlike the 0x17 in the IP test, so the name write itself goes
  // unanswered.
  dev().InjectFault({emu::Fault::Silent, -1, 1});
  {
    testsupport::SilentDeviceWaits silentWaits(app());
    Rename("Other");
  }
  EXPECT_TRUE(f.Forms().Modals().back().leftOpen);
  EXPECT_EQ(FieldText(header().DeviceName), "Other           ") << "the copy holds the new name";
  // The header is changed before the frame is sent, the list and the caption only after the device
  // has answered.
  EXPECT_EQ(app().list.DeviceList[kDev].DisplayName, "Stage left");
  EXPECT_EQ(caption, "IP:127.0.0.6 Stage left - program loaded: Show");
}

// ---- IP settings ----

class IpTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Bytes 4 to 15 of the device memory hold address, mask and gateway, four bytes each. The
    // header gets different values, so a test can tell from the text which of the two a dialog
    // shows. The 0 in the header's last address octet is there to be clamped.
    dev().SetMemory(0, 4, {192, 168, 1, 50, 255, 255, 255, 0, 192, 168, 1, 1});
    header().IpAddress = {10, 0, 0, 0};
    header().SubnetMask = {255, 0, 0, 0};
    header().Gateway = {10, 0, 0, 254};
    header().IpMode = 0;
  }

  std::string Boxes(ui::ControlArray<ui::TextBox>& boxes) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (i ? "." : "") + boxes[i].Text();
    return s;
  }
  std::string Labels(ui::ControlArray<ui::Label>& labels) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (i ? "." : "") + labels[i].Caption();
    return s;
  }
};

TEST_F(IpTest, ShowsTheDeviceValuesAndTheClampedHeaderValues) {
  FrmIPSetting dialog(app());
  dialog.Load();
  EXPECT_EQ(dev().CountOf(0x27), 1);
  EXPECT_EQ(Labels(dialog.LabelIp), "192.168.1.50");
  EXPECT_EQ(Labels(dialog.LabelNetMask), "255.255.255.0");
  EXPECT_EQ(Labels(dialog.LabelGateway), "192.168.1.1");
  EXPECT_EQ(Boxes(dialog.TextIPnew), "10.0.0.1") << "octet 3 is at least 1";
  EXPECT_EQ(Boxes(dialog.TextNetMasknew), "255.0.0.0");
  EXPECT_EQ(dialog.LblMode[0].ForeColor(), 0x0080FF);
  EXPECT_EQ(dialog.LblMode[1].ForeColor(), 0xC0C0C0);
  EXPECT_FALSE(dialog.LblBtn[0].Enabled()) << "Save only over USB";
  EXPECT_TRUE(dialog.LblMode[1].Visible());
}

TEST_F(IpTest, OldFirmwareSendsNothingAndOffersOnlyStatic) {
  app().devices.OldFirmware[kDev] = kTrue;
  FrmIPSetting dialog(app());
  dialog.Load();
  EXPECT_TRUE(dev().FrameLog().empty());
  // The labels show the header's address as it is, 0 included; only the boxes are clamped.
  EXPECT_EQ(Labels(dialog.LabelIp), "10.0.0.0");
  EXPECT_FALSE(dialog.LblMode[1].Visible());
  EXPECT_FALSE(dialog.ImgMode[1].Visible());
}

// An off-line device is sent nothing, so there is no reply to read: the PC's copy is shown.
TEST_F(IpTest, OffLineDeviceShowsTheHeaderValues) {
  app().list.DeviceList[kDev].Connected = kFalse;
  // 0x77 is 119, so a label built from this buffer would read 119.119.119.119.
  app().link.RxBuffer.fill(0x77);  // a stale reply must not be taken
  FrmIPSetting dialog(app());
  dialog.Load();
  EXPECT_TRUE(dev().FrameLog().empty());
  EXPECT_EQ(Labels(dialog.LabelIp), "10.0.0.0");
  EXPECT_EQ(Labels(dialog.LabelGateway), "10.0.0.254");
}

TEST_F(IpTest, BoxesKeepTheirOctetRanges) {
  FrmIPSetting dialog(app());
  dialog.Load();
  struct Case {
    ui::ControlArray<ui::TextBox>* boxes;
    int octet;
    std::string typed, shown;
  };
  // The first octet of address and gateway is capped at 223, the last octet of the address lies
  // between 1 and 254, and a mask octet may be 0. The limit is applied to the rounded value: 254.5
  // counts as 254 and stays as typed, while 254.6 rounds to 255 and becomes 254. Text that is not
  // a number empties the box.
  const Case cases[] = {
      {&dialog.TextGatewaynew, 0, "300", "223"}, {&dialog.TextIPnew, 0, "99999", "223"},
      {&dialog.TextIPnew, 0, "0", "1"},          {&dialog.TextIPnew, 3, "255", "254"},
      {&dialog.TextIPnew, 1, "255", "255"},      {&dialog.TextNetMasknew, 2, "-3", "0"},
      {&dialog.TextNetMasknew, 0, "-", ""},      {&dialog.TextNetMasknew, 1, "x1", ""},
      {&dialog.TextIPnew, 2, "12.5", "12.5"},    {&dialog.TextIPnew, 3, "254.5", "254.5"},
      {&dialog.TextIPnew, 3, "254.6", "254"},
  };
  for (const Case& c : cases) {
    (*c.boxes)[c.octet].SetText(c.typed);
    EXPECT_EQ((*c.boxes)[c.octet].Text(), c.shown) << c.typed;
  }
}

class UsbIpTest : public IpTest {
 protected:
  void SetUp() override {
    IpTest::SetUp();
    // A second emulated device, on a pseudo-terminal, takes over slot kDev. dev() still means the
    // TCP device, so these tests must read frames and memory from usb.
    usb = std::make_unique<testsupport::EmulatedPtyDevice>(emu::Identity{0x42, 0, 0, 0});
    ports.Link(2, usb->Path());
    app().SerialLink = std::make_unique<SerialLinkComponent>(SerialLinkOptions{ports.Path()});
    DeviceListEntry& entry = app().list.DeviceList[kDev];
    entry.LinkKind = kLinkUsb;
    entry.Address = "USB";
    // Has to be the port number linked to the device's path above.
    app().init.InitConfig.ComPort = 2;
    app().link.DeviceIds[kDev] = 0x42;
  }

  // Opens the dialog, runs `inside`, answers the question with `answer`.
  void Run(std::function<void(FrmIPSetting&)> inside) {
    // The confirmation is answered from the message queue; with nothing queued the save goes
    // ahead, as the static test shows. A test that wants a refusal queues No first.
    f.Forms().QueueModal([inside](ui::Form& form) { inside(static_cast<FrmIPSetting&>(form)); });
    FrmIPSetting dialog(app());
    app().svc.forms->ShowModal(dialog);
  }

  std::vector<std::vector<std::uint8_t>> SetFrames() {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& fr : usb->device().FrameLog())
      if (fr.command >= 0x16 && fr.command <= 0x18) out.push_back(fr.bytes);
    return out;
  }

  testsupport::PortsFolder ports;
  std::unique_ptr<testsupport::EmulatedPtyDevice> usb;
};

TEST_F(UsbIpTest, SaveStaticSendsAddressMaskGatewayInOrder) {
  Run([](FrmIPSetting& d) {
    EXPECT_TRUE(d.LblBtn[0].Enabled());
    const char* ip[] = {"172", "16", "0", "9"};
    for (int i = 0; i < 4; ++i) d.TextIPnew[i].SetText(ip[i]);
    d.TextGatewaynew[3].SetText("1");
    d.LblBtn[0].UserClick();
  });
  EXPECT_FALSE(f.Forms().Modals().back().leftOpen);
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "       Are you sure?");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "IP settings");
  EXPECT_EQ(f.Messages().Transcript()[0].buttons, ui::MsgButtons::YesNo);
  const auto frames = SetFrames();
  ASSERT_EQ(frames.size(), 3u);
  // Counting from 0, byte 8, just after the address, is the mode: 0 for static here and 1 in the
  // DHCP test.
  EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0xF0, 0x55, 0x42, 0x16, 172, 16, 0, 9, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(frames[1], (std::vector<std::uint8_t>{0xF0, 0x55, 0x42, 0x17, 255, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(frames[2], (std::vector<std::uint8_t>{0xF0, 0x55, 0x42, 0x18, 10, 0, 0, 1, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(header().IpAddress, (ByteField<4>{172, 16, 0, 9}));
  EXPECT_EQ(header().Gateway, (ByteField<4>{10, 0, 0, 1}));
  EXPECT_EQ(usb->device().MemoryRange(0, 4, 4), (std::vector<std::uint8_t>{172, 16, 0, 9}));
}

TEST_F(UsbIpTest, DhcpSendsModeOneWithTheHeaderAddressAndNoAnswersNo) {
  Run([this](FrmIPSetting& d) {
    d.LblMode[1].UserClick();
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(d.TextIPnew[i].Enabled());
      EXPECT_TRUE(d.TextIPnew[i].Text().empty());
    }
    // Only the first press is refused; the second meets an empty queue. The three frames below
    // therefore all come from the second press: a refused save sends nothing.
    f.Messages().QueueAnswer(ui::MsgResult::No);
    d.LblBtn[0].UserClick();
    EXPECT_TRUE(d.Visible()) << "No keeps the dialog open";
    d.LblBtn[0].UserClick();
  });
  const auto frames = SetFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], (std::vector<std::uint8_t>{0xF0, 0x55, 0x42, 0x16, 10, 0, 0, 0, 1, 0, 0, 0, 0xF7}));
  EXPECT_EQ(header().IpMode, 1);
  EXPECT_EQ(header().IpAddress, (ByteField<4>{10, 0, 0, 0}));
}

TEST_F(UsbIpTest, SwitchingBackToStaticRefillsFromTheHeader) {
  Run([](FrmIPSetting& d) {
    d.TextIPnew[0].SetText("99");
    d.LblMode[1].UserClick();
    d.LblMode[0].UserClick();
    // The typed 99 is gone: changing the mode empties the boxes, and going back fills them from
    // the header, not from what was typed.
    EXPECT_EQ(d.TextIPnew[0].Text(), "10");
    EXPECT_TRUE(d.TextIPnew[0].Enabled());
  });
}

TEST_F(UsbIpTest, StopsAtTheFirstFailedCommand) {
  // The address command succeeds and the mask command gets no answer. The mask is sent once,
  // without a retry, and the gateway command is not sent at all.
  usb->device().InjectFault({emu::Fault::Silent, 0x17, 1});
  {
    testsupport::SilentDeviceWaits silentWaits(app());
    Run([](FrmIPSetting& d) {
      const char* ip[] = {"172", "16", "0", "9"};
      for (int i = 0; i < 4; ++i) d.TextIPnew[i].SetText(ip[i]);
      d.TextNetMasknew[1].SetText("255");
      d.TextGatewaynew[3].SetText("7");
      d.LblBtn[0].UserClick();
    });
  }
  EXPECT_TRUE(f.Forms().Modals().back().leftOpen);
  EXPECT_EQ(usb->device().CountOf(0x16), 1);
  EXPECT_EQ(usb->device().CountOf(0x17), 1);
  EXPECT_EQ(usb->device().CountOf(0x18), 0);
  // The PC's header already holds every new value and the mode; the device has the address only.
  EXPECT_EQ(header().IpAddress, (ByteField<4>{172, 16, 0, 9}));
  EXPECT_EQ(header().SubnetMask, (ByteField<4>{255, 255, 0, 0}));
  EXPECT_EQ(header().Gateway, (ByteField<4>{10, 0, 0, 7}));
  EXPECT_EQ(header().IpMode, 0);
  EXPECT_EQ(usb->device().MemoryRange(0, 4, 4), (std::vector<std::uint8_t>{172, 16, 0, 9}));
  EXPECT_EQ(usb->device().MemoryRange(0, 12, 4), (std::vector<std::uint8_t>{192, 168, 1, 1}));
}

TEST_F(UsbIpTest, AnEmptiedBoxIsNotSaved) {
  Run([](FrmIPSetting& d) {
    // Text that is no number leaves the box empty, and an empty box stops the save before the
    // header or the device is touched.
    d.TextNetMasknew[1].SetText("abc");
    d.LblBtn[0].UserClick();
  });
  EXPECT_TRUE(f.Forms().Modals().back().leftOpen);
  EXPECT_TRUE(SetFrames().empty());
  EXPECT_EQ(header().SubnetMask, (ByteField<4>{255, 0, 0, 0}));
}

// ---- Bridge mode ----

class BridgeTest : public SettingsTest {
 protected:
  // Opens the dialog for `pair`, runs `inside`.
  void Run(int pair, std::function<void(FrmSysType&)> inside) {
    // Set before the dialog is built: 0 means Ch12, 1 means Ch34.
    app().admin.BridgePairToEdit = static_cast<std::int16_t>(pair);
    f.Forms().QueueModal([inside](ui::Form& form) { inside(static_cast<FrmSysType&>(form)); });
    FrmSysType dialog(app());
    app().svc.forms->ShowModal(dialog);
  }
};

TEST_F(BridgeTest, OpensOnTheCurrentModeWithOkDisabled) {
  header().BridgeCh34 = 1;
  Run(1, [](FrmSysType& d) {
    EXPECT_EQ(d.Caption(), "Mode Ch34");
    EXPECT_TRUE(d.Option1[1].Value());
    // 33023 is 0x0080FF, the colour the IP dialog gives its active mode.
    EXPECT_EQ(d.Option1[1].ForeColor(), 33023);
    EXPECT_EQ(d.Option1[0].ForeColor(), 0xC0C0C0);
    EXPECT_FALSE(d.LblBtn[0].Enabled());
    d.Option1[0].UserClick();
    // OK is enabled only while the choice differs from the stored mode, so going back to that mode
    // disables the button again.
    EXPECT_TRUE(d.LblBtn[0].Enabled());
    d.Option1[1].UserClick();
    EXPECT_FALSE(d.LblBtn[0].Enabled());
  });
  // Mode 2 matches neither option, so nothing is selected and picking option 0 counts as a change.
  header().BridgeCh12 = 2;
  Run(0, [](FrmSysType& d) {
    EXPECT_EQ(d.Caption(), "Mode Ch12");
    EXPECT_FALSE(d.Option1[0].Value());
    EXPECT_FALSE(d.Option1[1].Value());
    EXPECT_FALSE(d.LblBtn[0].Enabled());
    d.Option1[0].UserClick();
    EXPECT_TRUE(d.LblBtn[0].Enabled());
  });
}

TEST_F(BridgeTest, SendsBothPairsAndLaysOutThePanel) {
  // The editor's panel of a bridging model shows the layouts; the pair set up for Ch3-4 is unlinked.
  EditorControls panel(app().svc);
  // Editor does not own the panel, which is a local here, so it must be set back to null before
  // the test ends.
  app().views.Editor = &panel;
  app().devices.DeviceSettings[static_cast<std::size_t>(app().shell.CurrentDevice)].ModelCode = 3;
  // Outputs 4 and 5 belong to Ch1-2, 6 and 7 to Ch3-4. All four start linked, so the checks below
  // show which pair was unlinked.
  for (int k = 4; k < 8; ++k) panel.CheckLinkOut[k].SetValue(1);
  header().BridgeCh12 = 1;
  Run(1, [](FrmSysType& d) {
    d.Option1[1].UserClick();
    d.LblBtn[0].UserClick();
  });
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Set Bridge mode.\nAre you sure you want to proceed?");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Change Mode");
  Run(0, [this](FrmSysType& d) {
    d.Option1[0].UserClick();
    // Queued inside the second dialog, so that the question of the first one does not use it up.
    f.Messages().QueueAnswer(ui::MsgResult::No);
    d.LblBtn[0].UserClick();
    EXPECT_TRUE(d.Visible());
    EXPECT_EQ(d.ChosenMode(), 0);
    d.LblBtn[0].UserClick();
  });
  EXPECT_EQ(f.Messages().Transcript()[1].text, "Remove Bridge mode.\nAre you sure you want to proceed?");
  const auto log = dev().FrameLog();
  ASSERT_EQ(log.size(), 2u);
  // Each frame carries both pairs, Ch1-2 first. The first one changes Ch3-4 and repeats the 1
  // already stored for Ch1-2; the second sets Ch1-2 to 0 and repeats the new Ch3-4 mode.
  EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 0x41, 0x19, 1, 1, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(log[1].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 0x41, 0x19, 0, 1, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(dev().Memory(0, 44), 0);
  EXPECT_EQ(dev().Memory(0, 45), 1);
  EXPECT_EQ(panel.LabelBtnChMode[1].Caption(), "Bridge");
  EXPECT_TRUE(panel.FrameOutputLock[1].Visible());
  EXPECT_EQ(panel.CheckLinkOut[6].Value(), 0);
  EXPECT_EQ(panel.CheckLinkOut[7].Value(), 0);
  EXPECT_EQ(panel.LabelBtnChMode[0].Caption(), "Normal");
  EXPECT_FALSE(panel.FrameOutputLock[0].Visible());
  EXPECT_EQ(panel.CheckLinkOut[4].Value(), 1);  // Ch1-2 was laid out without unlinking
  EXPECT_EQ(app().admin.BridgePairIsCh34, kFalse);
  app().views.Editor = nullptr;
}

TEST_F(BridgeTest, FailedSendKeepsTheDialogOpenAndSkipsTheLayout) {
  EditorControls panel(app().svc);
  app().views.Editor = &panel;
  app().devices.DeviceSettings[static_cast<std::size_t>(app().shell.CurrentDevice)].ModelCode = 3;
  dev().InjectFault({emu::Fault::Silent, -1, 1});
  {
    testsupport::SilentDeviceWaits silentWaits(app());
    Run(0, [](FrmSysType& d) {
      d.Option1[1].UserClick();
      d.LblBtn[0].UserClick();
    });
  }
  EXPECT_TRUE(f.Forms().Modals().back().leftOpen);
  // As with the name, the header takes the new mode before the frame is sent and keeps it when the
  // send fails; the panel is laid out only after a successful send.
  EXPECT_EQ(header().BridgeCh12, 1);
  EXPECT_EQ(panel.LabelBtnChMode[0].Caption(), "Normal");  // not laid out
  EXPECT_FALSE(panel.FrameOutputLock[0].Visible());
  app().views.Editor = nullptr;
}

}  // namespace
