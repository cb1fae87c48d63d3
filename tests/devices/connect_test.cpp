// Connecting devices against emulated devices over loopback TCP: the frames in order, the PC's records
// after a read, the device's memory after a load, and the failures.

#include "devices/frm_connect.h"

#include <gtest/gtest.h>

#include <cstring>

#include "devices/mod_id_list.h"
#include "devices_fixture.h"
#include "editor/frm_device_editor.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/frames.h"
#include "link/rxtx.h"
#include "pc_records.h"
#include "platform/tcp_link.h"
#include "programs/device_load.h"
#include "quiet_change_check.h"

namespace {

using devtest::DevicesTest;

constexpr int kDev = 4;

std::vector<std::uint8_t> Commands(emu::Device& device) {
  std::vector<std::uint8_t> out;
  for (const emu::LoggedFrame& f : device.FrameLog()) out.push_back(f.command);
  return out;
}

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Runs the connect dialog's OK in the chosen mode on one device, as the status click opens it.
void ConnectOne(DevicesTest& f, int dev, bool read) {
  f.t.app.listFlags.ConnectOneMode = kTrue;
  f.t.app.listFlags.ConnectTargetDevice = static_cast<std::int16_t>(dev);
  FrmConnect dialog(f.t.app);
  dialog.Load();
  dialog.OptionModeConnect[read ? 1 : 0].SetValue(true);
  dialog.LabelButton_Click(0);
  EXPECT_FALSE(dialog.Loaded()) << "the dialog closes after OK";
}

class ConnectTest : public ::testing::Test {
 protected:
  ConnectTest() : dev_(f_.Emulate("127.0.0.1", emu::Identity{9, 0, 0x11, 0})) {
    f_.Links();
    f_.ListTcp(kDev, dev_.Address());
    f_.Window();
  }
  emu::Device& device() { return dev_.device(); }

  DevicesTest f_;
  testsupport::EmulatedTcpDevice& dev_;
};

TEST_F(ConnectTest, TitleFollowsTheModeAndTheDevice) {
  App& app = f_.t.app;
  app.listFlags.ConnectOneMode = kTrue;
  app.listFlags.ConnectTargetDevice = kDev;
  {
    FrmConnect dialog(app);
    dialog.Load();
    EXPECT_EQ(dialog.Caption(), "TCP/IP - Connect Device " + dev_.Address());
    EXPECT_TRUE(dialog.OptionModeConnect[1].Value());
  }
  app.listFlags.ConnectOneMode = kFalse;
  FrmConnect all(app);
  all.Load();
  EXPECT_EQ(all.Caption(), "Connect All Device(s) in the List");
}

TEST_F(ConnectTest, ReadModeTakesTheDeviceSettings) {
  device().SetMemory(0, 22, Text("Front of house  "));
  device().SetMemory(0, 62, {1});   // locked
  device().SetMemory(0, 49, {0});   // out of standby
  device().SetMemory(0, 96 + 28, {77});  // master gain
  device().SetMemory(1, 8192 * 3 + 632, Text("Concert         "));
  device().SetMemory(0, 1, {3});

  ConnectOne(f_, kDev, true);
  App& app = f_.t.app;
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
  EXPECT_EQ(f_.Messages().Count(), 0);

  const std::vector<std::uint8_t> frames = Commands(device());
  ASSERT_EQ(frames.size(), 1u + 14 + 2 + 50);
  EXPECT_EQ(frames[0], CmdIdentify);
  for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], CmdReadMemory) << i;
  // The program block is read first (from address 96), then the header (from 0).
  const std::vector<emu::LoggedFrame> log = device().FrameLog();
  ASSERT_EQ(log.size(), frames.size());
  EXPECT_EQ(log[1].bytes[7], 96);
  EXPECT_EQ(log[15].bytes[7], 0);
  EXPECT_EQ(log[16].bytes[7], 48);

  EXPECT_EQ(app.link.DeviceIds[kDev], 9);
  EXPECT_EQ(app.devices.ProgramBlocks[kDev].MasterGain, 77);
  EXPECT_EQ(app.devices.DeviceHeaders[kDev].Locked, 1);
  EXPECT_EQ(app.devices.DeviceSettings[kDev].ProgramNames[3], "Concert         ");
  EXPECT_EQ(app.devices.DeviceSettings[kDev].LoadedProgramName, "Concert         ");
  EXPECT_EQ(app.list.DeviceList[kDev].DisplayName, "Front of house");
  EXPECT_EQ(app.list.DeviceList[kDev].Standby, 0);
  FrmIdList& w = f_.Window();
  EXPECT_EQ(w.LabelType[kDev].Caption(), "Front of house");
  EXPECT_EQ(w.LabelStatus[kDev].Caption(), "On-line");
  EXPECT_EQ(w.ImageStatusLock[kDev].Picture(), list_pictures::kLocked);
  EXPECT_EQ(w.ImgStandby[kDev].ToolTipText(), "Standby=OFF");
}

// The dialog is finished with the keyboard alone: Tab to the Read / Load pair (Read chosen), Down chooses
// Load, Enter presses OK, and the device takes the PC's settings.
TEST_F(ConnectTest, TheKeyboardChoosesLoadAndConnects) {
  device().SetMemory(0, 96 + 28, {77});  // master gain
  App& app = f_.t.app;
  app.devices.ProgramBlocks[kDev].MasterGain = 55;
  app.listFlags.ConnectOneMode = kTrue;
  app.listFlags.ConnectTargetDevice = kDev;
  FrmConnect dialog(app);
  dialog.Show();
  ASSERT_EQ(dialog.UserTab(), &dialog.OptionModeConnect[1]);
  dialog.UserKeyDown(ui::vbKeyDown);
  EXPECT_TRUE(dialog.OptionModeConnect[0].Value());
  EXPECT_TRUE(dialog.OptionModeConnect[0].HasFocus());
  EXPECT_TRUE(dialog.UserEnter());
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ(f_.Messages().Count(), 0);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
  EXPECT_EQ(device().MemoryRange(0, 96 + 28, 1), std::vector<std::uint8_t>{55});
  EXPECT_EQ(app.devices.ProgramBlocks[kDev].MasterGain, 55);
}

TEST_F(ConnectTest, LoadModeWritesThePcSettingsAndKeepsTheDeviceIdentity) {
  App& app = f_.t.app;
  // The device's own identity and network bytes.
  device().SetMemory(0, 22, Text("Device name     "));
  device().SetMemory(0, 38, Text("123456"));
  device().SetMemory(0, 44, {1, 1});  // bridged pairs
  device().SetMemory(0, 58, {1});     // delay unit: metres
  device().SetMemory(0, 60, {1});     // DHCP
  device().SetMemory(0, 62, {1});     // locked
  device().SetMemory(0, 49, {1});     // in standby and not muted: gets the master-mute write first
  device().SetMemory(0, 48, {0});

  // The PC's copy.
  DeviceHeader& pc = app.devices.DeviceHeaders[kDev];
  SetFieldText(pc.DeviceName, "PC name");
  SetFieldText(pc.DevicePassword, "999999");
  pc.IpAddress = {10, 9, 8, 7};
  pc.BridgeCh12 = 0;
  pc.Locked = 0;
  pc.InputLinks = 10;
  pc.OutputLinks = 160;
  pc.SpeakerDrive = 0x14;  // "70 V" on outputs 2 and 3: model 0 offers "Standard" and "70 V"
  pc.AdcHeadroom = 1;
  pc.SourceAutoSwitch = 1;
  // Twelve different priority bytes, each one the editor can store for its own source s.
  const std::uint8_t priority[3][4] = {{5, 6, 7, 9}, {0, 2, 3, 8}, {1, 4, 12, 13}};
  for (int i = 0; i < 4; ++i)
    for (int s = 0; s < 3; ++s) pc.SourcePriority(i, s) = priority[s][i];
  pc.MasterMute = 1;
  pc.Standby = 0;
  pc.NoiseGenOn = 1;
  pc.NoiseGenType = 1;
  pc.NoiseGenLevel = 20;
  ProgramBlock& block = app.devices.ProgramBlocks[kDev];
  block.MasterGain = 55;
  block.FirType[2] = 4;  // output 2 holds an external FIR: its taps go up as the PC holds them
  OutputTaps& external = app.devices.FirTaps[kDev][2];
  for (int t = 0; t < kTapCount; ++t) external[t] = t - 256;

  ConnectOne(f_, kDev, false);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
  EXPECT_EQ(f_.Messages().Count(), 0);

  // identify, header and names, the mute, 2 + 14 + 128 writes, apply, noise, standby; the master mute
  // meant (on) the device holds from the quieted header image, so no command sends it.
  const std::vector<std::uint8_t> frames = Commands(device());
  ASSERT_EQ(frames.size(), 1u + 52 + 1 + 144 + 3);
  EXPECT_EQ(frames[0], CmdIdentify);
  for (int i = 1; i <= 52; ++i) EXPECT_EQ(frames[i], CmdReadMemory);
  const std::vector<emu::LoggedFrame> log = device().FrameLog();
  ASSERT_EQ(log.size(), frames.size());
  EXPECT_EQ(std::vector<std::uint8_t>(log[53].bytes.begin() + 4, log[53].bytes.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 48, 1, 1, 0xF7}));
  for (int i = 54; i < 54 + 144; ++i) {
    EXPECT_EQ(frames[i], CmdWriteMemory) << i;
    EXPECT_EQ(log[i].bytes.size(), 58u) << i;
  }
  const auto address = [&](int i) { return log[i].bytes[5] << 16 | log[i].bytes[6] << 8 | log[i].bytes[7]; };
  EXPECT_EQ(address(54), 0);
  EXPECT_EQ(address(55), 48);
  EXPECT_EQ(address(56), 96);
  EXPECT_EQ(address(69), 720);
  EXPECT_EQ(address(70), 768);
  EXPECT_EQ(address(70 + 32), 2304);
  EXPECT_EQ(address(70 + 127), 5376 + 1488);
  EXPECT_EQ(frames[198], CmdApplyImage);
  EXPECT_EQ(frames[199], CmdSetNoiseGenerator);
  EXPECT_EQ(frames[200], CmdSetStandby);

  // The device kept its identity and network bytes and took the PC's settings.
  EXPECT_EQ(device().MemoryRange(0, 22, 16), Text("Device name     "));
  EXPECT_EQ(device().MemoryRange(0, 38, 6), Text("123456"));
  EXPECT_EQ(device().MemoryRange(0, 4, 4), (std::vector<std::uint8_t>{192, 168, 1, 100}));
  EXPECT_EQ(device().Memory(0, 44), 1);
  EXPECT_EQ(device().Memory(0, 58), 1);
  EXPECT_EQ(device().Memory(0, 60), 1);
  EXPECT_EQ(device().Memory(0, 62), 1);
  EXPECT_EQ(device().Memory(0, 46), 10);
  EXPECT_EQ(device().Memory(0, 47), 160);
  EXPECT_EQ(device().Memory(0, 59), 0x14);
  EXPECT_EQ(device().Memory(0, 61), 1);
  EXPECT_EQ(device().Memory(0, 63), 1);
  for (int i = 0; i < 4; ++i)
    for (int s = 0; s < 3; ++s) EXPECT_EQ(device().Memory(0, 64 + 3 * i + s), priority[s][i]) << "device order";
  EXPECT_EQ(device().Memory(0, 48), 1);
  EXPECT_EQ(device().Memory(0, 49), 0);
  EXPECT_EQ(device().MemoryRange(0, 50, 3), (std::vector<std::uint8_t>{1, 1, 20}));
  EXPECT_EQ(device().Memory(0, 96 + 28), 55);
  EXPECT_EQ(device().Memory(0, 96 + 536 + 2), 4);
  // Outputs without an external FIR get a unit impulse; output 2 its own taps.
  EXPECT_EQ(device().MemoryRange(0, 768, 6), (std::vector<std::uint8_t>{0x20, 0, 0, 0, 0, 0}));
  EXPECT_EQ(device().MemoryRange(0, 3840, 6), (std::vector<std::uint8_t>{0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(device().MemoryRange(0, 3840 + 3 * 511, 3), (std::vector<std::uint8_t>{0, 0, 255}));

  // The PC's header copy now holds the device's own bytes with the PC's settings put in.
  EXPECT_EQ(FieldText(pc.DeviceName), "Device name     ");
  EXPECT_EQ(pc.Locked, 1);
  EXPECT_EQ(pc.InputLinks, 10);
  EXPECT_EQ(pc.Standby, 0);
  EXPECT_EQ(app.list.DeviceList[kDev].Standby, 0);
}

TEST_F(ConnectTest, ASlotLeftOpenIsReplacedByAFreshConnection) {
  // The slot still holds a connection on which a meter reply is on its way; identification must not
  // read it as its own reply.
  App& app = f_.t.app;
  ASSERT_EQ(app.TcpLink->Connect(kDev, dev_.Address(), 1001, 200), 0);
  device().InjectFault({emu::Fault::Late, CmdGetLevels, 1, 250});
  ASSERT_EQ(app.TcpLink->Send(kDev, BuildCommandFrame(9, CmdGetLevels, {})), 0);
  ConnectOne(f_, kDev, true);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
  EXPECT_EQ(f_.Messages().Count(), 0);
  EXPECT_EQ(app.link.DeviceIds[kDev], 9);
}

TEST_F(ConnectTest, SilentDeviceIsNotFoundAndNothingChanges) {
  device().InjectFault({emu::Fault::Silent});
  App& app = f_.t.app;
  const DeviceHeader before = app.devices.DeviceHeaders[kDev];
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    ConnectOne(f_, kDev, false);
  }
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kFalse);
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, "Device not found");
  EXPECT_EQ(f_.Messages().Transcript()[0].title, "Connect");
  EXPECT_EQ(f_.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
  EXPECT_EQ(device().CountOf(CmdWriteMemory), 0);
  EXPECT_EQ(std::memcmp(&before, &app.devices.DeviceHeaders[kDev], sizeof(DeviceHeader)), 0);
  EXPECT_EQ(f_.Window().LabelStatus[kDev].Caption(), "Off-line");
}

TEST_F(ConnectTest, LoadStopsWhenTheDeviceHeaderCannotBeRead) {
  device().InjectFault({emu::Fault::Silent, CmdReadMemory});
  App& app = f_.t.app;
  SetFieldText(app.devices.DeviceHeaders[kDev].DeviceName, "PC name");
  const std::vector<std::uint8_t> memoryBefore = device().MemoryRange(0, 0, 768);
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    ConnectOne(f_, kDev, false);
  }
  EXPECT_EQ(device().CountOf(CmdWriteMemory), 0) << "nothing is written into the device";
  EXPECT_EQ(device().CountOf(CmdApplyImage), 0);
  EXPECT_EQ(device().MemoryRange(0, 0, 768), memoryBefore);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kFalse);
  EXPECT_EQ(FieldText(app.devices.DeviceHeaders[kDev].DeviceName), "PC name         ");
  ASSERT_EQ(f_.Messages().Count(), 1);
  // The dialog's own text, then what the load left: nothing written yet.
  const std::string& text = f_.Messages().Transcript()[0].text;
  EXPECT_EQ(text.rfind(std::string(kLoadFailedMessage) + "\n\n", 0), 0u) << "the device was found";
  EXPECT_NE(text.find("The load stopped before it changed anything: the device " + dev_.Address() +
                      " is off-line and untouched."),
            std::string::npos)
      << text;
}

TEST_F(ConnectTest, LoadStopsWhenTheFirstMuteTakesTheDeviceOffline) {
  device().SetMemory(0, 48, {0, 1});  // not muted, in standby: the load mutes it first
  device().InjectFault({emu::Fault::Silent, CmdWriteMemory});
  App& app = f_.t.app;
  {
    testsupport::SilentDeviceWaits silentWaits(app);
    ConnectOne(f_, kDev, false);
  }
  EXPECT_EQ(device().CountOf(CmdWriteMemory), 1) << "nothing follows the unanswered mute";
  EXPECT_EQ(device().CountOf(CmdApplyImage), 0);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kFalse);
  ASSERT_EQ(f_.Messages().Count(), 1) << "told once";
  const std::string& text = f_.Messages().Transcript()[0].text;
  EXPECT_EQ(text.rfind(std::string(kLoadFailedMessage) + "\n\n", 0), 0u) << "not reported as connected";
  EXPECT_NE(text.find("The load stopped at the mute it starts with: the device " + dev_.Address() +
                      " is off-line and may be muted, but untouched otherwise."),
            std::string::npos)
      << text;
}

// The PC's values of every header byte a load writes, each other than the device's own below.
void SetPcLoadValues(DeviceHeader& pc) {
  pc.InputLinks = 10;
  pc.OutputLinks = 160;
  pc.SpeakerDrive = 0x44;  // "70 V" on outputs 2 and 4, as model 0 offers it
  pc.AdcHeadroom = 1;
  pc.SourceAutoSwitch = 1;
  for (int i = 0; i < 4; ++i)
    for (int s = 0; s < 3; ++s) pc.SourcePriority(i, s) = static_cast<std::uint8_t>((s + 1) % 3 + 4 * ((s + 2) % 3));
  pc.MasterMute = 1;
  pc.Standby = 0;
  pc.NoiseGenOn = 1;
  pc.NoiseGenType = 1;
  pc.NoiseGenLevel = 20;
}

void ExpectPcLoadValues(const DeviceHeader& got) {
  DeviceHeader want{};
  SetPcLoadValues(want);
  EXPECT_EQ(got.InputLinks, want.InputLinks);
  EXPECT_EQ(got.OutputLinks, want.OutputLinks);
  EXPECT_EQ(got.SpeakerDrive, want.SpeakerDrive);
  EXPECT_EQ(got.AdcHeadroom, want.AdcHeadroom);
  EXPECT_EQ(got.SourceAutoSwitch, want.SourceAutoSwitch);
  EXPECT_EQ(got.SourcePriority.raw, want.SourcePriority.raw);
  EXPECT_EQ(got.MasterMute, want.MasterMute);
  EXPECT_EQ(got.Standby, want.Standby);
  EXPECT_EQ(got.NoiseGenOn, want.NoiseGenOn);
  EXPECT_EQ(got.NoiseGenType, want.NoiseGenType);
  EXPECT_EQ(got.NoiseGenLevel, want.NoiseGenLevel);
}

TEST_F(ConnectTest, ALoadFailingAtAnyStepKeepsEveryPcValue) {
  App& app = f_.t.app;
  // The device is not muted, so its first write is the mute; then 2 header writes, 14 of the program
  // block and 128 of the taps.
  const struct {
    const char* step;
    std::uint8_t command;
    int after;
  } steps[] = {{"first mute", CmdWriteMemory, 0},    {"first header write", CmdWriteMemory, 1},
               {"second header write", CmdWriteMemory, 2}, {"program block write", CmdWriteMemory, 3 + 6},
               {"tap write", CmdWriteMemory, 17 + 40},  {"apply", CmdApplyImage, 0},
               {"noise generator", CmdSetNoiseGenerator, 0}, {"standby", CmdSetStandby, 0}};
  // (The PC's master mute is on, as the quieted header image leaves the device: no command sends it.)
  for (const bool throughTheDialog : {true, false}) {
    for (const auto& s : steps) {
      SCOPED_TRACE(std::string(s.step) + (throughTheDialog ? ", the dialog" : ", the load alone"));
      // The device's own header: nothing linked, standard drive, no priority, muted by nothing, in standby.
      device().ClearFault();
      device().SetMemory(0, 46, {0, 0, 0, 1, 0, 0, 3});
      device().SetMemory(0, 59, {0, 0, 0, 0});
      device().SetMemory(0, 64, std::vector<std::uint8_t>(12, 15));
      device().SetMemory(0, 22, Text("Device name     "));
      DeviceHeader& pc = app.devices.DeviceHeaders[kDev];
      SetPcLoadValues(pc);
      SetFieldText(pc.DeviceName, "PC name");
      app.TcpLink->Disconnect(kDev);
      app.list.DeviceList[kDev].Connected = kFalse;
      const testsupport::PcRecords before = testsupport::HeldRecords(app, kDev);

      emu::FaultPlan plan;
      plan.kind = emu::Fault::Silent;
      plan.onlyCommand = s.command;
      plan.after = s.after;
      if (throughTheDialog) {
        device().InjectFault(plan);
        testsupport::SilentDeviceWaits silentWaits(app);
        ConnectOne(f_, kDev, false);
      } else {
        app.link.SendSuspended = kFalse;
        app.list.DeviceList[kDev].Connected = kTrue;
        ASSERT_EQ(app.TcpLink->Connect(kDev, dev_.Address(), 1001, 200), 0);
        ASSERT_EQ(ModRxTx(app).IdentifyDevice(kDev), kTrue);
        device().InjectFault(plan);
        testsupport::SilentDeviceWaits silentWaits(app);
        EXPECT_FALSE(DeviceLoad(app).LoadPcSettings(kDev));
      }
      // A failed tap write fails the load like any other frame: nothing is applied after it.
      EXPECT_EQ(app.list.DeviceList[kDev].Connected, kFalse);
      // The device took each frame it did not answer: it is muted (the PC's mute is on too).
      EXPECT_EQ(device().Memory(0, 48), 1) << "left muted";
      ExpectPcLoadValues(pc);
      // Nothing of the device's header read is kept either: every record is as it was before the load.
      EXPECT_EQ(FieldText(pc.DeviceName), "PC name         ");
      const testsupport::PcRecords after = testsupport::HeldRecords(app, kDev);
      const testsupport::PcRecords kept = testsupport::WithIdentityOf(before, after);
      EXPECT_TRUE(after == kept) << "changed: " << testsupport::RecordsThatDiffer(kept, after);
    }
  }
}

// Header bytes that no editor list offers, held by the PC's copy (as a device's copy or a file could
// leave them): the device gets what the editor shows for them, and "Network" only where it has one.
TEST_F(ConnectTest, LoadBringsThePcsHeaderBytesIntoTheEditorsValues) {
  App& app = f_.t.app;
  for (const std::uint8_t byte6 : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(byte6 == 0 ? "with a Network input" : "without a Network input");
    device().SetIdentity(emu::Identity{9, 0, 0x11, byte6});
    app.TcpLink->Disconnect(kDev);
    app.list.DeviceList[kDev].Connected = kFalse;
    DeviceHeader& pc = app.devices.DeviceHeaders[kDev];
    pc.SpeakerDrive = 0xE4;               // fields 0, 1, 2 and 3 (outputs 1 to 4)
    pc.SourcePriority(0, 0) = 200;        // high bits; second Analog (its own), third Network
    pc.SourcePriority(1, 1) = 0x09;       // second Digital (its own), third Network
    pc.SourcePriority(2, 0) = 0x05;       // second Digital, third Digital
    pc.SourcePriority(3, 2) = 0x04;       // own Network: second Analog, third Digital
    pc.SourcePriority(3, 1) = 15;         // both None
    pc.NoiseGenLevel = 90;
    ConnectOne(f_, kDev, false);
    ASSERT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
    const bool network = byte6 == 0;
    EXPECT_EQ(device().Memory(0, 59), 0x04) << "fields of 2 and 3, which model 0's lists lack, become Standard";
    const auto cell = [&](int i, int s) { return device().Memory(0, 64 + 3 * i + s); };
    EXPECT_EQ(cell(0, 0), network ? 3 + 4 * 2 : 15);
    EXPECT_EQ(cell(1, 1), network ? 3 + 4 * 2 : 15);
    EXPECT_EQ(cell(2, 0), 1 + 4 * 1);
    EXPECT_EQ(cell(3, 2), network ? 0x04 : 15) << "lists only where the device has the source";
    EXPECT_EQ(cell(3, 1), 15);
    EXPECT_EQ(device().Memory(0, 52), 0) << "a noise level off its list is the quietest, -40 dBu";
    EXPECT_EQ(pc.SourcePriority(0, 0), cell(0, 0)) << "the PC's copy holds what the device got";
    EXPECT_EQ(pc.SpeakerDrive, 0x04);
  }
}

// Every model with its pairs Normal, bridged and mixed, and every field value on every output: the device
// and the PC's copy get a choice that the editor's list offers for that output on that model with the
// device's own bridge bytes, and the editor set up afterwards shows a chosen entry for each output.
TEST_F(ConnectTest, ALoadGivesEveryOutputASpeakerDriveItsModelsListOffers) {
  App& app = f_.t.app;
  struct Case {
    int model;
    std::uint8_t bridge12, bridge34;  // the device's own bridge bytes
    int offered12, offered34;         // positions offered to the fields of each pair
  };
  const Case cases[] = {
      {0, 0, 0, 2, 2}, {0, 1, 1, 2, 2},  // "Standard", "70 V"; the bridge bytes are not read
      {1, 0, 0, 3, 3}, {1, 1, 1, 3, 3},  // "Standard", "70 V", "100 V"
      {2, 0, 0, 2, 2}, {2, 1, 1, 2, 2},  // as model 0
      {3, 0, 0, 2, 2}, {3, 1, 1, 2, 2},  // "Standard", "70 V" Normal; "Standard", "100 V" bridged
      {3, 5, 0, 2, 2},
      {4, 1, 1, 3, 3},                   // bridged: "Standard", "70 V", "100 V"
      {4, 0, 0, 3, 3},                   // Normal: "Standard" alone, the field kept as a bridged list's
      {4, 0, 1, 3, 3},
  };
  FrmDeviceEditor editor(app);
  for (const Case& c : cases) {
    for (const std::uint8_t stored : {std::uint8_t{0xE4}, std::uint8_t{0x1B}}) {  // fields 0..3 and 3..0
      SCOPED_TRACE(testing::Message() << "model " << c.model << ", bridge bytes " << int{c.bridge12} << " and "
                                      << int{c.bridge34} << ", stored " << int{stored});
      device().SetIdentity(emu::Identity{9, static_cast<std::uint8_t>(c.model), 0x11, 0});
      device().SetMemory(0, 44, {c.bridge12, c.bridge34});
      app.TcpLink->Disconnect(kDev);
      app.list.DeviceList[kDev].Connected = kFalse;
      app.list.DeviceList[kDev].EditorOpen = kFalse;
      DeviceHeader& pc = app.devices.DeviceHeaders[kDev];
      pc.SpeakerDrive = stored;
      ConnectOne(f_, kDev, false);
      ASSERT_EQ(app.list.DeviceList[kDev].Connected, kTrue);

      int want = 0;
      for (int k = 0; k < 4; ++k) {
        const int field = (stored >> (2 * k)) & 3;
        want |= (field < (k < 2 ? c.offered12 : c.offered34) ? field : 0) << (2 * k);
      }
      EXPECT_EQ(device().Memory(0, 59), want);
      EXPECT_EQ(pc.SpeakerDrive, want) << "the PC's copy holds what the device got";

      app.shell.EditorDevice = kDev;
      if (editor.Loaded()) {
        editor.InitGUI();
      } else {
        editor.Show();
      }
      for (int k = 0; k < 4; ++k) {
        const ui::ComboBox& list = editor.ComboVoltage[k];
        EXPECT_GE(list.ListIndex(), 0) << "output " << k + 1 << " shows a choice";
        EXPECT_LT(list.ListIndex(), list.ListCount()) << "output " << k + 1;
      }
      EXPECT_EQ(pc.SpeakerDrive, want) << "the editor's set-up keeps it";
    }
  }
}

// A second header read of junk: the device's own master mute, standby and noise bytes are out of range.
// The load mutes the device first (its byte is not 1), its header image carries the device's standby as
// 0 or 1 (any byte but 0 means standby) with mute on and the noise generator off, and the commands send
// the PC's values.
TEST_F(ConnectTest, ALoadAfterAJunkHeaderReadSendsNoByteOutOfRange) {
  App& app = f_.t.app;
  for (const std::uint8_t standby : {0, 1, 2, 0xC7}) {
    SCOPED_TRACE(int{standby});
    std::vector<std::uint8_t> junk(48);
    for (int i = 0; i < 48; ++i) junk[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x5B + 37 * i);
    junk[49 - 48] = standby;
    device().SetMemory(0, 48, junk);
    device().ClearLog();
    app.TcpLink->Disconnect(kDev);
    app.list.DeviceList[kDev].Connected = kFalse;
    DeviceHeader& pc = app.devices.DeviceHeaders[kDev];
    SetPcLoadValues(pc);
    pc.MasterMute = 0;
    pc.Standby = 1;
    ConnectOne(f_, kDev, false);
    ASSERT_EQ(app.list.DeviceList[kDev].Connected, kTrue);

    const std::vector<emu::LoggedFrame> log = device().FrameLog();
    const auto address = [](const emu::LoggedFrame& f) { return f.bytes[5] << 16 | f.bytes[6] << 8 | f.bytes[7]; };
    std::vector<emu::LoggedFrame> writes;
    for (const emu::LoggedFrame& f : log)
      if (f.command == CmdWriteMemory) writes.push_back(f);
    // A master mute byte of 0x5B is not 1: the device is muted first.
    ASSERT_EQ(writes.size(), 1u + 144u);
    EXPECT_EQ(address(writes[0]), 48);
    EXPECT_EQ(std::vector<std::uint8_t>(writes[0].bytes.begin() + 8, writes[0].bytes.begin() + 10),
              (std::vector<std::uint8_t>{1, 1})) << "one byte, 1, at the master mute";
    const emu::LoggedFrame& image = writes[2];
    ASSERT_EQ(address(image), 48);
    // The frame's data start at byte 9: header bytes 48..52 are quiet, the device's standby as on or off,
    // and the PC's noise type and level.
    EXPECT_EQ(std::vector<std::uint8_t>(image.bytes.begin() + 9, image.bytes.begin() + 14),
              (std::vector<std::uint8_t>{1, std::uint8_t(standby != 0 ? 1 : 0), 0, 1, 20}))
        << "master mute, standby, noise generator on, type and level";
    EXPECT_EQ(device().MemoryRange(0, 48, 5), (std::vector<std::uint8_t>{0, 1, 1, 1, 20}));
    EXPECT_EQ(device().Memory(0, 58), junk[58 - 48]) << "the device's own bytes stay its own";
    for (const emu::LoggedFrame& f : log) {
      if (f.command == CmdSetMasterMute || f.command == CmdSetStandby) {
        EXPECT_LE(f.bytes[4], 1);
      }
      if (f.command == CmdSetNoiseGenerator) {
        EXPECT_EQ(std::vector<std::uint8_t>(f.bytes.begin() + 4, f.bytes.begin() + 7),
                  (std::vector<std::uint8_t>{1, 1, 20}));
      }
    }
    EXPECT_EQ(std::vector<std::uint8_t>({pc.MasterMute, pc.Standby, pc.NoiseGenOn, pc.NoiseGenType, pc.NoiseGenLevel}),
              (std::vector<std::uint8_t>{0, 1, 1, 1, 20}))
        << "the PC's copy holds what the device got";
    EXPECT_EQ(app.list.DeviceList[kDev].Standby, 1);
  }
}

// Whatever the device and the PC hold, the device stays muted, asleep or awake as it was and without a
// noise generator it did not have, after every frame of the load until the final commands, which leave it
// with the PC's values.
TEST_F(ConnectTest, TheDeviceStaysQuietUntilTheFinalCommandsOfALoad) {
  App& app = f_.t.app;
  testsupport::ForEachQuietCase([&](const testsupport::QuietBytes& own, const testsupport::QuietBytes& meant) {
    device().SetMemory(0, testsupport::kQuietBytesAddress, {own.begin(), own.end()});
    app.TcpLink->Disconnect(kDev);
    app.list.DeviceList[kDev].Connected = kFalse;
    DeviceHeader& pc = app.devices.DeviceHeaders[kDev];
    testsupport::SetQuietBytes(pc, meant);
    device().ClearLog();

    testsupport::FrameMemoryLog log(device(), testsupport::kQuietBytesAddress, 5);
    ConnectOne(f_, kDev, false);
    ASSERT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
    ExpectQuietUntilTheFinalCommands(log.Entries(), own, meant);
    EXPECT_EQ(device().CountOf(CmdWriteMemory), (own[0] == 1 ? 0 : 1) + 144) << "muted first unless it is";
    EXPECT_EQ(device().MemoryRange(0, testsupport::kQuietBytesAddress, 5), std::vector<std::uint8_t>(meant.begin(), meant.end()));
    EXPECT_EQ(testsupport::QuietBytesOf(pc), meant) << "the PC's copy holds what the device got";
    EXPECT_EQ(app.list.DeviceList[kDev].Standby, meant[1]);
  });
}

TEST_F(ConnectTest, AlreadyOnlineOrUnlistedDeviceIsLeftAlone) {
  App& app = f_.t.app;
  FrmConnect dialog(app);
  dialog.Load();
  EXPECT_EQ(dialog.SendConnectDevice(50).connected, kTrue);
  app.list.DeviceList[kDev].Connected = kTrue;
  EXPECT_EQ(dialog.SendConnectDevice(kDev).connected, kTrue);
  EXPECT_TRUE(device().FrameLog().empty());
}

TEST_F(ConnectTest, ConnectAllWithEveryDeviceOnlineSaysNoneFound) {
  App& app = f_.t.app;
  app.list.DeviceList[kDev].Connected = kTrue;
  app.listFlags.ConnectOneMode = kFalse;
  FrmConnect dialog(app);
  dialog.Load();
  dialog.LabelButton_Click(0);
  EXPECT_TRUE(device().FrameLog().empty());
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, "Device(s) not found");
}

TEST_F(ConnectTest, StatusClickConnectsThroughTheDialogAndReloadsTheEditorsDevice) {
  App& app = f_.t.app;
  f_.t.services.network.addresses = {"192.168.1.5"};
  app.list.DeviceList[kDev].EditorOpen = kTrue;
  int setUps = 0;
  app.views.EditorInitGUI = [&] { ++setUps; };
  f_.Forms().QueueModal([](ui::Form& form) { static_cast<FrmConnect&>(form).LabelButton_Click(0); });
  FrmIdList& w = f_.Window();
  w.LabelStatus[kDev].UserClick();
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
  EXPECT_EQ(setUps, 1);
  EXPECT_EQ(app.shell.EditorDevice, kDev);
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);
  EXPECT_EQ(app.listFlags.ListPollSuspended, kFalse);
  EXPECT_EQ(app.listFlags.EditorNeedsReload, kFalse);
  EXPECT_EQ(w.LabelStatus[kDev].Caption(), "On-line");
}

TEST_F(ConnectTest, StatusClickWithoutNetworkSaysSoAndOpensNothing) {
  f_.t.services.network.addresses = {"127.0.0.1"};
  FrmIdList& w = f_.Window();
  w.LabelStatus[kDev].UserClick();
  ASSERT_EQ(f_.Messages().Count(), 1);
  EXPECT_EQ(f_.Messages().Transcript()[0].text, "LAN or WLAN not found");
  EXPECT_TRUE(f_.Forms().Modals().empty());
  EXPECT_EQ(f_.t.app.listFlags.ListBusy, kFalse);
  EXPECT_EQ(f_.t.app.listFlags.ConnectTargetDevice, kDev);
}

TEST_F(ConnectTest, ConnectAllNamesTheEditorsDeviceForTheReload) {
  App& app = f_.t.app;
  f_.ListTcp(9, "127.0.0.1");  // a second listed device on the same emulator, open in the editor
  app.list.DeviceList[9].EditorOpen = kTrue;
  app.listFlags.ConnectOneMode = kFalse;
  app.listFlags.ConnectTargetDevice = 0;
  FrmConnect dialog(app);
  dialog.Load();
  dialog.LabelButton_Click(0);
  EXPECT_EQ(app.list.DeviceList[kDev].Connected, kTrue);
  EXPECT_EQ(app.list.DeviceList[9].Connected, kTrue);
  EXPECT_EQ(app.listFlags.ConnectTargetDevice, 9);
  EXPECT_EQ(app.listFlags.EditorNeedsReload, kTrue);
  EXPECT_EQ(app.devices.CurvesComputed[9], kFalse);
  EXPECT_EQ(f_.Messages().Count(), 0);
  EXPECT_TRUE(dialog.ProgressBar1.Visible());
  EXPECT_EQ(dialog.ProgressBar1.Max(), 73);  // 672 / 48 + 96 / 48 + 8 + 49 reads
  EXPECT_EQ(dialog.ProgressBar1.Value(), 73);
  EXPECT_EQ(app.listFlags.EditorBusy, kFalse);
}

TEST(TapEncoding, TwosComplementHighByteFirst) {
  std::array<std::int32_t, 512> taps{};
  taps[0] = 2097152;
  taps[1] = -1;
  taps[2] = -8388608;
  taps[3] = 8388607;
  taps[4] = 16777215;  // a pattern read from a device stays the same pattern
  const auto bytes = EncodeTaps(taps);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 15),
            (std::vector<std::uint8_t>{0x20, 0, 0, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
