// SerialLinkComponent: port names, opening, and transfers over a pseudo-terminal.

#include "platform/serial_link.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <thread>

#include "emulated_devices.h"
#include "platform/fd_io.h"
#include "wait.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::EmulatedPtyDevice;
using testsupport::PortsFolder;

const Bytes kIdentify = {0xF0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

TEST(SerialLink, PortNamesResolveThroughTheFolderThenTheSystemDevices) {
  PortsFolder ports;
  ports.Link(3, "/dev/null");
  SerialLinkComponent link(SerialLinkOptions{ports.Path()});
  EXPECT_EQ(link.ResolvePort("COM3"), ports.File("COM3"));
  const std::string usb = "/dev/ttyUSB3";
  EXPECT_EQ(link.ResolvePort("COM4"), Exists(usb) ? usb : "/dev/ttyACM3");
  EXPECT_EQ(link.ResolvePort("COM64").substr(0, 11), Exists("/dev/ttyUSB63") ? "/dev/ttyUSB" : "/dev/ttyACM");
  for (const char* bad : {"COM0", "COM65", "COM07", "LPT1", "COM", "com3", "COM3 ", "COM100"}) {
    EXPECT_EQ(link.ResolvePort(bad), "") << bad;
  }
  SerialLinkComponent noFolder(SerialLinkOptions{std::string()});
  EXPECT_EQ(noFolder.ResolvePort("COM1").substr(0, 5), "/dev/");
}

TEST(SerialLink, OpenRefusesWhatIsNotAFreeTerminal) {
  PortsFolder ports;
  { std::ofstream(ports.File("plain")) << "x"; }
  ports.Link(1, ports.File("plain"));
  ports.Link(2, ports.File("missing"));
  EmulatedPtyDevice device;
  ports.Link(3, device.Path());
  SerialLinkComponent link(SerialLinkOptions{ports.Path()});
  EXPECT_NE(link.Open("COM1", 57600), 0);
  EXPECT_NE(link.Open("COM2", 57600), 0);
  EXPECT_NE(link.Open("COM3", 12345), 0);  // no such baud rate
  EXPECT_NE(link.Open("bogus", 57600), 0);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_NE(link.Send(kIdentify), 0);
  ASSERT_EQ(link.Open("COM3", 57600), 0);
  EXPECT_TRUE(link.IsOpen());
  EXPECT_NE(link.Open("COM3", 57600), 0);  // one port at a time
  EXPECT_EQ(link.Close(), 0);
  EXPECT_FALSE(link.IsOpen());
  Bytes reply(13);
  EXPECT_NE(link.Receive(reply, 10), 0);
}

TEST(SerialLink, IdentifyRoundTripAndPartialReplyTimesOut) {
  PortsFolder ports;
  EmulatedPtyDevice device({0x12, 4, 0, 0});
  ports.Link(9, device.Path());
  SerialLinkComponent link(SerialLinkOptions{ports.Path()});
  ASSERT_EQ(link.Open("COM9", 57600), 0);
  ASSERT_EQ(link.Send(kIdentify), 0);
  Bytes reply(13);
  ASSERT_EQ(link.Receive(reply, 1000), 0);
  EXPECT_EQ(reply, (Bytes{0xF0, 0x55, 0x12, 0, 0x55, 0, 0, 4, 0, 0, 0, 0, 0xF7}));

  device.device().InjectFault({emu::Fault::ShortReply, -1, 1, 0, 6});
  ASSERT_EQ(link.Send(kIdentify), 0);
  EXPECT_NE(link.Receive(reply, 150), 0);

  // Bytes of a late reply are dropped by the next send.
  device.device().InjectFault({emu::Fault::Late, -1, 1, 250});
  ASSERT_EQ(link.Send(kIdentify), 0);
  EXPECT_NE(link.Receive(reply, 20), 0);
  // Once the late reply is on the terminal, the next send must drop it.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return device.RepliesSent() >= 3; })) << "the late reply never came";
  const Bytes status = {0xF0, 0x55, 0x12, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
  ASSERT_EQ(link.Send(status), 0);
  ASSERT_EQ(link.Receive(reply, 1000), 0);
  EXPECT_EQ(reply[3], 0x1A);
  link.Close();
  // Closing and opening again reaches the same device.
  ASSERT_EQ(link.Open("COM9", 57600), 0);
  ASSERT_EQ(link.Send(kIdentify), 0);
  ASSERT_EQ(link.Receive(reply, 1000), 0);
  EXPECT_EQ(reply[2], 0x12);
}

// A device that keeps sending keeps the terminal's buffer full, past what a discard takes: the next send
// fails at once instead of reading for as long as the device sends. How much of a flood the terminal holds
// after a flush, and when the bytes written show on the program's side, is the kernel's affair (some of it
// waits in the terminal's own buffers first): the waits are for what the send looks at, the bytes waiting
// on the port, not for a count of bytes written.
TEST(SerialLink, ADeviceThatFloodsFailsTheNextSend) {
  PortsFolder ports;
  EmulatedPtyDevice device({0x12, 4, 0, 0});
  ports.Link(9, device.Path());
  SerialLinkComponent link(SerialLinkOptions{ports.Path()});
  ASSERT_EQ(link.Open("COM9", 57600), 0);
  device.device().InjectFault({emu::Fault::Flood, -1, 1});
  ASSERT_EQ(link.Send(kIdentify), 0);
  Bytes reply(13);
  EXPECT_EQ(link.Receive(reply, testsupport::kGenerousWaitMs), 0) << "the flood's first bytes fill the reply";
  const auto moreWaitingThanADiscardTakes = [&] {
    return device.WaitingAtPort() > static_cast<long long>(fdio::kDiscardLimitBytes);
  };
  ASSERT_TRUE(testsupport::WaitUntil(moreWaitingThanADiscardTakes));
  EXPECT_NE(link.Send(kIdentify), 0);
  EXPECT_TRUE(link.IsOpen());
  // The failed send flushed the line; once the device has filled it past a discard again, the next send
  // fails too.
  ASSERT_TRUE(testsupport::WaitUntil(moreWaitingThanADiscardTakes));
  EXPECT_NE(link.Send(kIdentify), 0);
  device.device().ClearFault();
}

}  // namespace
