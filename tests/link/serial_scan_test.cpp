// Identification and the port scan over pseudo-terminals reached through the TALVEX_PORTS folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/init_config.h"
#include "link/rxtx.h"
#include "link_app.h"
#include "scoped_env.h"

namespace {

using testsupport::EmulatedPtyDevice;
using testsupport::LinkTestApp;
using testsupport::PortsFolder;

// A file that cannot be opened gives an empty vector, so a missing init.cfg shows up as a wrong
// size.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every COMn of the folder leads nowhere unless a test links it.
void LinkAllToNowhere(const PortsFolder& ports) {
  // A name the folder lacks falls back to the system's /dev/ttyUSB or /dev/ttyACM devices. Linking
  // all 64 keeps a scan away from hardware attached to the test machine.
  for (int n = 1; n <= 64; ++n) ports.Link(n, ports.File("missing-device"));
}

// The ports before COM7 fail in different ways: COM1 to COM3 lead to a missing path, COM4 is no
// terminal, COM5 answers garbage and COM6 stays silent. COM8 would answer, but must not be asked.
TEST(SerialScan, FindsTheDeviceOnCom7AfterCom1ToCom6Fail) {
  PortsFolder ports;
  LinkAllToNowhere(ports);
  { std::ofstream(ports.File("plain-file")) << "not a terminal"; }
  ports.Link(4, ports.File("plain-file"));
  EmulatedPtyDevice wrongAnswer({1, 0});
  wrongAnswer.device().InjectFault({emu::Fault::Garbage});
  ports.Link(5, wrongAnswer.Path());
  EmulatedPtyDevice silent({1, 0});
  silent.device().InjectFault({emu::Fault::Silent});
  ports.Link(6, silent.Path());
  EmulatedPtyDevice device({0x33, 2, 0, 1});
  ports.Link(7, device.Path());
  EmulatedPtyDevice later({0x44, 1});
  ports.Link(8, later.Path());
  testsupport::ScopedEnv portsEnv("TALVEX_PORTS", ports.Path());

  LinkTestApp t;
  t.UseRealLinks();
  t.AddUsbDevice(1, 0);
  t.app.list.DeviceList[1].Connected = kFalse;  // identification needs no on-line flag
  t.app.init.InitConfig.SearchRange = {192, 168, 0, 1, 192, 168, 0, 100};
  ModRxTx rxtx(t.app);

  ASSERT_EQ(rxtx.FindComPort(1), kTrue);
  EXPECT_EQ(t.app.init.InitConfig.ComPort, 7);
  EXPECT_FALSE(t.app.SerialLink->IsOpen());
  EXPECT_EQ(t.app.link.DeviceIds[1], 0x33);
  EXPECT_EQ(t.app.devices.DeviceSettings[1].ModelCode, 2);
  EXPECT_EQ(t.app.devices.DeviceSettings[1].IdentifyByte6, 1);
  const auto file = ReadFile(t.base.File("init.cfg"));
  // The values are two bytes each, low byte first: port 7 is bytes 7 and 0, and the eight numbers
  // of the search range start at byte 12, so the last is at 12 + 2 * 7 = 26 and the file ends at
  // 28.
  ASSERT_EQ(file.size(), 28u);
  EXPECT_EQ(file[0], 7);
  EXPECT_EQ(file[1], 0);
  EXPECT_EQ(file[12], 192);
  EXPECT_EQ(file[26], 100);
  // One request each shows that both ports were opened and asked, and that the scan does not
  // retry.
  EXPECT_EQ(wrongAnswer.device().CountOf(CmdIdentify), 1);
  EXPECT_EQ(silent.device().CountOf(CmdIdentify), 1);
  EXPECT_EQ(later.device().FrameLog().size(), 0u);  // the first port that answers wins

  // The next command opens the found port again on demand.
  t.app.list.DeviceList[1].Connected = kTrue;
  ASSERT_EQ(rxtx.SendCommand(1, CmdSetMasterMute, args::MasterMute(1)), 0);
  // A result of 0 alone proves little, since a skipped command also returns 0; the changed memory
  // shows that the mute arrived.
  EXPECT_EQ(device.device().Memory(0, 48), 1);
  EXPECT_TRUE(t.app.SerialLink->IsOpen());
}

TEST(SerialScan, NoAnsweringPortLeavesPort64AndWritesNoFile) {
  PortsFolder ports;
  LinkAllToNowhere(ports);
  testsupport::ScopedEnv portsEnv("TALVEX_PORTS", ports.Path());
  LinkTestApp t;
  t.UseRealLinks();
  t.AddUsbDevice(1, 0);
  EXPECT_EQ(ModRxTx(t.app).FindComPort(1), kFalse);
  // The setting keeps the last port tried, not the 0 it had before.
  EXPECT_EQ(t.app.init.InitConfig.ComPort, 64);
  EXPECT_FALSE(std::ifstream(t.base.File("init.cfg")).good());
  EXPECT_FALSE(t.app.SerialLink->IsOpen());
}

TEST(SerialScan, ScanClosesAPortLeftOpenAndTriesPortsInOrder) {
  LinkTestApp t;
  auto& serial = t.UseFakeSerial();
  serial.openablePorts = {"COM2", "COM3"};
  serial.Open("COM2", 57600);
  // Forgets the opening above, so that the log holds the scan's own attempts, refused ones
  // included.
  serial.opened.clear();
  serial.peer.answer = false;  // COM3 opens but nothing answers
  t.AddUsbDevice(1, 0);
  EXPECT_EQ(ModRxTx(t.app).FindComPort(1), kFalse);
  ASSERT_EQ(serial.opened.size(), 64u);
  EXPECT_EQ(serial.opened.front(), "COM1");
  EXPECT_EQ(serial.opened.back(), "COM64");
  EXPECT_EQ(serial.peer.sent.size(), 2u);  // COM2 and COM3 opened and were asked
  // The scan waits 200 ms for a port, not the 2000 ms of an ordinary serial command.
  EXPECT_EQ(serial.receiveTimeouts, (std::vector<int>{200, 200}));
  EXPECT_FALSE(serial.IsOpen());
}

}  // namespace
