// The link over real loopback TCP against an in-process emulated device: identification, a set command
// reaching the device's memory, time-outs and peers that misbehave.

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <vector>

#include "link/rxtx.h"
#include "failure_points.h"
#include "link_app.h"
#include "platform/tcp_link.h"
#include "wait.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

constexpr int kDev = 3;

TEST(EmulatorLink, IdentifyThenOutputGainReachesTheDevicesMemory) {
  EmulatedTcpDevice emulated({0x2A, 3, 0x11, 1}, "127.0.0.2");
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  ModRxTx rxtx(t.app);

  ASSERT_EQ(rxtx.IdentifyDevice(kDev), kTrue);
  EXPECT_EQ(t.app.link.DeviceIds[kDev], 0x2A);
  const auto& settings = t.app.devices.DeviceSettings[kDev];
  EXPECT_EQ(settings.ModelCode, 3);
  EXPECT_EQ(settings.IdentifyByte5, 0x11);
  EXPECT_EQ(settings.IdentifyByte6, 1);

  emulated.device().SetMemory(0, 494, {0});
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdSetChannelGain, args::ChannelGain(2, kSideOutput, 120)), 0);
  EXPECT_EQ(emulated.device().Memory(0, 494), 120);
  const auto log = emulated.device().FrameLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
  EXPECT_EQ(log[1].bytes[2], 0x2A);  // later frames carry the learnt id
  EXPECT_TRUE(emulated.device().UnknownFrames().empty());
}

TEST(EmulatorLink, MemoryWriteThenReadReturnsWhatWasWritten) {
  EmulatedTcpDevice emulated({5, 0}, "127.0.0.3");
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  ModRxTx rxtx(t.app);
  const char name[] = "Stage left      ";
  for (int i = 0; i < 16; ++i) t.app.link.TxData[i] = static_cast<std::uint8_t>(name[i]);
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdWriteMemory, args::Memory(0, 22, 16)), 0);
  EXPECT_EQ(emulated.device().MemoryRange(0, 22, 16), std::vector<std::uint8_t>(name, name + 16));
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdReadMemory, args::Memory(0, 0, 48)), 0);
  EXPECT_EQ(std::string(t.app.link.RxBuffer.begin() + 4 + 22, t.app.link.RxBuffer.begin() + 4 + 38), name);
  EXPECT_EQ(t.app.link.RxBuffer[52], 0xF7);
}

TEST(EmulatorLink, IpSettingsReplyIsTakenWhole) {
  EmulatedTcpDevice emulated({5, 0}, "127.0.0.4");
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  ModRxTx rxtx(t.app);
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdSetGateway, args::FourOctets({10, 0, 0, 254})), 0);
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdGetIpSettings), 0);
  const auto& rx = t.app.link.RxBuffer;
  EXPECT_EQ(std::vector<std::uint8_t>(rx.begin() + 4, rx.begin() + 17),
            (std::vector<std::uint8_t>{192, 168, 1, 100, 255, 255, 255, 0, 10, 0, 0, 254, 0xF7}));
  // Nothing is left over for the next transaction.
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
  EXPECT_EQ(rx[3], CmdGetStatus);
}

TEST(EmulatorLink, SeveralDevicesAtOnceKeepTheirOwnIdsAndMemory) {
  EmulatedTcpDevice first({0x10, 0}, "127.0.0.2");
  EmulatedTcpDevice second({0x20, 1}, "127.0.0.3");
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(1, first));
  ASSERT_TRUE(t.AddTcpDevice(2, second));
  ModRxTx rxtx(t.app);
  ASSERT_EQ(rxtx.IdentifyDevice(1), kTrue);
  ASSERT_EQ(rxtx.IdentifyDevice(2), kTrue);
  EXPECT_EQ(t.app.devices.DeviceSettings[2].ModelCode, 1);
  ASSERT_EQ(rxtx.SendCommandStrict(1, CmdSetMasterVolume, args::MasterVolume(11)), 0);
  ASSERT_EQ(rxtx.SendCommandStrict(2, CmdSetMasterVolume, args::MasterVolume(22)), 0);
  EXPECT_EQ(first.device().Memory(0, 490), 11);
  EXPECT_EQ(second.device().Memory(0, 490), 22);
  ASSERT_FALSE(first.device().FrameLog().empty());
  ASSERT_FALSE(second.device().FrameLog().empty());
  EXPECT_EQ(first.device().FrameLog().back().bytes[2], 0x10);
  EXPECT_EQ(second.device().FrameLog().back().bytes[2], 0x20);
}

TEST(EmulatorLink, SilentDeviceFailsAfterTheCommandsTimeoutAndGoesOffline) {
  EmulatedTcpDevice emulated({5, 0}, "127.0.0.5");
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  t.app.link.ShowCommError = kTrue;
  emulated.device().InjectFault({emu::Fault::Silent});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ModRxTx(t.app).SendCommand(kDev, CmdSetMasterGain, 120), -1);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(2900));  // the full 3000 ms wait, not an early give-up
  EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
  EXPECT_EQ(t.StatusCaption(kDev), "Off-line");
  EXPECT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(emulated.device().Memory(0, 124), 120);  // the device got the command; only the reply was lost
}

TEST(EmulatorLink, AFrameOutsideTheCommandSetNeverLeavesAndTakesTheDeviceOfflineThroughTheStrictSender) {
  struct Case {
    const char* what;
    DeviceCommand cmd;
    CommandArgs a;
  };
  const Case cases[] = {
      {"memory read of 5 bytes", CmdReadMemory, args::Memory(kBankLive, 48, 5)},
      {"memory write of 7 bytes", CmdWriteMemory, args::Memory(kBankLive, 22, 7)},
      {"unknown command", 0x1E, args::None()},
  };
  EmulatedTcpDevice emulated({5, 0}, "127.0.0.10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkTestApp t;
    ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    emulated.device().ClearLog();
    const auto name = emulated.device().MemoryRange(0, 22, 16);
    for (int i = 0; i < 7; ++i) t.app.link.TxData[static_cast<std::size_t>(i)] = 'x';
    EXPECT_EQ(ModRxTx(t.app).SendCommandStrict(kDev, c.cmd, c.a), -1);
    EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
    EXPECT_EQ(t.services.messages.Count(), 1);
    EXPECT_TRUE(emulated.device().FrameLog().empty()) << "refused before it went out";
    EXPECT_EQ(emulated.device().MemoryRange(0, 22, 16), name);
  }
}

TEST(EmulatorLink, LateReplyFailsAndIsDiscardedBeforeTheNextCommand) {
  EmulatedTcpDevice emulated({5, 0}, "127.0.0.6");
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  t.app.link.MaxReplyWaitMs = 100;
  // Wide margins on both sides: the reply comes well after the wait ends, and well before the next send.
  emulated.device().InjectFault({emu::Fault::Late, CmdGetLevels, 1, 400});
  ModRxTx rxtx(t.app);
  EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetLevels), -1);
  EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kTrue);  // editor not set up: no change, no message
  EXPECT_EQ(t.services.messages.Count(), 0);
  t.app.link.MaxReplyWaitMs = 0;  // the protocol's own wait for the request that is answered
  // Wait until the late reply has been written to the link, so the next send must drop it.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return emulated.RepliesSent() >= 1; })) << "the late reply never came";
  emulated.device().SetTemperatures({40, 41, 42, 43});
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
  EXPECT_EQ(t.app.link.RxBuffer[3], CmdGetStatus);
  EXPECT_EQ(t.app.link.RxBuffer[8], 40);
  EXPECT_EQ(t.app.link.RxBuffer[11], 43);
}

TEST(EmulatorLink, AReplyLaterThanItsWaitIsNeverTakenForTheNextOne) {
  // The meter request times out; the status request sent next must get the status reply, not the meter
  // reply that came meanwhile, and so must every request after it. Over TCP/IP the late reply goes to the
  // connection the failed receive closed. Over USB it comes on the same port: the serial drain drops it
  // when it comes within the drain's quiet, the next send's flush when it comes later. The status request
  // waits until the reply has been written, however long a busy machine keeps the emulator's thread: a reply
  // still on its way after the next request had been sent would be taken by length, as the device's
  // replies are, and no wait of any length rules that out.
  for (const bool usb : {false, true}) {
    SCOPED_TRACE(usb ? "USB" : "TCP/IP");
    EmulatedTcpDevice tcp({5, 0}, "127.0.0.9");
    testsupport::EmulatedPtyDevice pty({5, 0});
    testsupport::PortsFolder ports;
    LinkTestApp t;
    emu::Device& device = usb ? pty.device() : tcp.device();
    if (usb) {
      ports.Link(2, pty.Path());
      t.UseRealLinks(SerialLinkOptions{ports.Path()});
      t.AddUsbDevice(kDev, 2, 5);
    } else {
      ASSERT_TRUE(t.AddTcpDevice(kDev, tcp));
    }
    t.app.link.MaxReplyWaitMs = 100;
    device.InjectFault({emu::Fault::Late, CmdGetLevels, 1, 300});
    ModRxTx rxtx(t.app);
    EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetLevels), -1);
    if (usb) {
      ASSERT_TRUE(testsupport::WaitUntil([&] { return pty.RepliesSent() >= 1; })) << "the late reply never came";
    }
    t.app.link.MaxReplyWaitMs = 0;  // the protocol's own wait for the requests that are answered
    device.SetTemperatures({40, 41, 42, 43});
    for (int round = 0; round < 3; ++round) {
      ASSERT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
      EXPECT_EQ(t.app.link.RxBuffer[3], CmdGetStatus) << "round " << round;
      EXPECT_EQ(t.app.link.RxBuffer[8], 40) << "round " << round;
    }
    EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kTrue);
  }
}

TEST(EmulatorLink, BadPeersNeitherCrashNorHangAndTheNextCommandReadsItsOwnReply) {
  struct Case {
    const char* what;
    emu::Fault fault;
    std::int16_t result;
    bool staysConnected;
  };
  // A failed receive leaves the slot closed, as does a reply that is no answer to the frame sent (junk of
  // the right length); the next transaction opens it afresh.
  const Case cases[] = {
      {"short reply", emu::Fault::ShortReply, -1, false},
      {"garbage of the right length", emu::Fault::Garbage, -1, false},
      {"connection closed mid-reply", emu::Fault::CloseMidReply, -1, false},
      {"connection closed instead of a reply", emu::Fault::Close, -1, false},
  };
  EmulatedTcpDevice emulated({5, 0}, "127.0.0.7");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkTestApp t;
    ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.MaxReplyWaitMs = 200;
    t.app.link.SilentOffline = kTrue;
    emulated.device().InjectFault({c.fault, CmdGetLevels, 1});
    ModRxTx rxtx(t.app);
    EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetLevels), c.result);
    EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, ToBool16(c.result == 0));
    EXPECT_EQ(t.app.TcpLink->IsConnected(kDev), c.staysConnected);

    // Connected again (a closed link is opened anew), the next command gets its own reply, not what was
    // left of the faulty one, well within its time-out.
    if (c.staysConnected) {
      t.app.list.DeviceList[kDev].Connected = kTrue;
    } else {
      ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    }
    t.app.link.MaxReplyWaitMs = testsupport::kGenerousWaitMs;
    emulated.device().SetTemperatures({31, 32, 33, 34});
    t.app.link.RxBuffer.fill(0);
    ASSERT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
    EXPECT_EQ(t.app.link.RxBuffer[0], 0xF0);
    EXPECT_EQ(t.app.link.RxBuffer[3], CmdGetStatus);
    EXPECT_EQ(t.app.link.RxBuffer[8], 31);
    EXPECT_EQ(t.app.link.RxBuffer[11], 34);
    EXPECT_EQ(t.app.link.RxBuffer[12], 0xF7);
    emulated.device().SetTemperatures({0, 0, 0, 0});
  }
}

TEST(EmulatorLink, IdentifyOfBadPeers) {
  struct Case {
    const char* what;
    emu::Identity identity;
    emu::FaultPlan fault;
    Bool16 answered;
  };
  const Case cases[] = {
      {"model code above 4 is kept for its users to check", {9, 200}, {}, kTrue},
      {"fewer than 13 bytes", {9, 0}, {emu::Fault::ShortReply, 0, 1, 0, 12}, kFalse},
      {"byte 4 other than 0x55", {9, 0}, {emu::Fault::Garbage, 0, 1}, kFalse},
      {"silent", {9, 0}, {emu::Fault::Silent, 0, 1}, kFalse},
      {"closed", {9, 0}, {emu::Fault::Close, 0, 1}, kFalse},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A reply with 0x55 at byte 4 but its frame spoilt is no answer either; the id byte is the device's own
  // (learnt from the reply), so it is not checked, and a spoilt id is learnt as sent.
  for (const testsupport::ReplySpoil& spoil : testsupport::kReplySpoils) {
    if (spoil.kind == emu::Fault::SpoiltByte && spoil.byte == 2) continue;
    all.push_back({spoil.what, {9, 0}, testsupport::SpoilPlan(spoil, CmdIdentify, 0), kFalse});
  }
  all.push_back({"byte 4 spoilt", {9, 0}, testsupport::SpoilPlan({"", emu::Fault::SpoiltByte, 4}, CmdIdentify, 0), kFalse});
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    EmulatedTcpDevice emulated(c.identity, "127.0.0.8");
    LinkTestApp t;
    ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
    t.app.link.ShowCommError = kTrue;
    t.app.link.DeviceIds[kDev] = 77;
    emulated.device().InjectFault(c.fault);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ModRxTx(t.app).IdentifyDevice(kDev), c.answered);
    // Identification waits 500 ms at most: a bound well below the 3000 ms of a command, generous enough
    // for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(t.app.link.DeviceIds[kDev], c.answered == kTrue ? 9 : 77);
    if (c.answered == kTrue) {
      EXPECT_EQ(t.app.devices.DeviceSettings[kDev].ModelCode, c.identity.model);
    }
    EXPECT_EQ(t.services.messages.Count(), 0);
    EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kTrue);
  }
}

TEST(EmulatorLink, IdentifyOfADeviceThatIsNotConnectedFailsAtOnce) {
  LinkTestApp t;
  t.UseRealLinks();
  t.app.list.DeviceList[kDev].LinkKind = kLinkTcp;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ModRxTx(t.app).IdentifyDevice(kDev), kFalse);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500)) << "no command wait";
}

}  // namespace
