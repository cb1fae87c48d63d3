// The two senders over fake links: skipping, success, and every failure path with its message, the
// device's on-line state, TransactionDone and the device list's status caption.

#include "link/rxtx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "link_app.h"

namespace {

using testsupport::AfterLimit;
using testsupport::LinkTestApp;

constexpr int kDev = 7;
constexpr const char* kAddress = "192.168.1.20";

// What one call did, as the caller and the user see it.
enum class Outcome {
  Skipped,      // 0, nothing sent, TransactionDone untouched
  Done,         // 0, one frame sent and answered
  FailQuiet,    // -1, the device stays on-line, no message
  FailOffline,  // -1, the device goes off-line without a message
  FailMessage,  // -1, off-line, the sender's message and "Off-line" in the device's row
};

// Every combination of the flags with what each sender must do.
struct SendCase {
  bool suspended, connected, silent, showError, reply;
  Outcome send, strict;
};

// clang-format off
constexpr SendCase kSendCases[] = {
    // suspended, on-line, silent, show error, reply:  SendCommand,          SendCommandStrict
    {true,  true,  false, false, true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  false, false, false, Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  true,  false, false, Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  false, true,  false, Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  true,  true,  false, Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  true,  true,  true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  true,  false, true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  true,  false, true,  true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  false, false, false, true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  false, false, false, false, Outcome::Skipped,     Outcome::Skipped},
    {true,  false, true,  false, false, Outcome::Skipped,     Outcome::Skipped},
    {true,  false, false, true,  false, Outcome::Skipped,     Outcome::Skipped},
    {true,  false, true,  true,  false, Outcome::Skipped,     Outcome::Skipped},
    {true,  false, true,  true,  true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  false, true,  false, true,  Outcome::Skipped,     Outcome::Skipped},
    {true,  false, false, true,  true,  Outcome::Skipped,     Outcome::Skipped},
    {false, false, false, false, true,  Outcome::Skipped,     Outcome::Skipped},
    {false, false, false, false, false, Outcome::Skipped,     Outcome::Skipped},
    {false, false, true,  false, false, Outcome::Skipped,     Outcome::Skipped},
    {false, false, false, true,  false, Outcome::Skipped,     Outcome::Skipped},
    {false, false, true,  true,  false, Outcome::Skipped,     Outcome::Skipped},
    {false, false, true,  true,  true,  Outcome::Skipped,     Outcome::Skipped},
    {false, false, true,  false, true,  Outcome::Skipped,     Outcome::Skipped},
    {false, false, false, true,  true,  Outcome::Skipped,     Outcome::Skipped},
    {false, true,  false, false, true,  Outcome::Done,        Outcome::Done},
    {false, true,  true,  false, true,  Outcome::Done,        Outcome::Done},
    {false, true,  false, true,  true,  Outcome::Done,        Outcome::Done},
    {false, true,  true,  true,  true,  Outcome::Done,        Outcome::Done},
    {false, true,  false, false, false, Outcome::FailQuiet,   Outcome::FailMessage},
    {false, true,  true,  false, false, Outcome::FailOffline, Outcome::FailMessage},
    {false, true,  true,  true,  false, Outcome::FailOffline, Outcome::FailMessage},
    {false, true,  false, true,  false, Outcome::FailMessage, Outcome::FailMessage},
};
// clang-format on

std::string Name(const SendCase& c) {
  return std::string(c.suspended ? "suspended" : "sending") + (c.connected ? " on-line" : " off-line") +
         (c.silent ? " silent" : "") + (c.showError ? " show-error" : "") + (c.reply ? " reply" : " no-reply");
}

void Prepare(LinkTestApp& t, const SendCase& c) {
  auto& link = t.UseFakeTcp();
  link.peer.answer = c.reply;
  t.AddFakeTcpDevice(kDev, kAddress);
  t.app.list.DeviceList[kDev].Connected = ToBool16(c.connected);
  t.app.link.SendSuspended = ToBool16(c.suspended);
  t.app.link.SilentOffline = ToBool16(c.silent);
  t.app.link.ShowCommError = ToBool16(c.showError);
  t.app.link.TransactionDone = kFalse;
}

TEST(Senders, CaseTable) {
  for (bool strict : {false, true}) {
    for (const SendCase& c : kSendCases) {
      SCOPED_TRACE(std::string(strict ? "strict " : "") + Name(c));
      LinkTestApp t;
      Prepare(t, c);
      auto& link = static_cast<testsupport::FakeTcpLink&>(*t.app.TcpLink);
      ModRxTx rxtx(t.app);
      const std::int16_t result = strict ? rxtx.SendCommandStrict(kDev, CmdGetStatus) : rxtx.SendCommand(kDev, CmdGetStatus);
      const Outcome o = strict ? c.strict : c.send;

      EXPECT_EQ(result, (o == Outcome::Skipped || o == Outcome::Done) ? 0 : -1);
      EXPECT_EQ(link.peer.sent.size(), o == Outcome::Skipped ? 0u : 1u);
      // Only SendCommand marks its transactions; the strict sender never touches the flag.
      EXPECT_EQ(t.app.link.TransactionDone, (!strict && o != Outcome::Skipped) ? kTrue : kFalse);
      const bool online = c.connected && o != Outcome::FailOffline && o != Outcome::FailMessage;
      EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, ToBool16(online));
      ASSERT_EQ(t.services.messages.Count(), o == Outcome::FailMessage ? 1 : 0);
      if (o == Outcome::FailMessage) {
        const auto& shown = t.services.messages.Transcript()[0];
        EXPECT_EQ(shown.text, strict ? " The system closed the communication with the device 192.168.1.20"
                                     : " The system will be close the communication with this device");
        EXPECT_EQ(shown.title, "Communication problem");
        EXPECT_EQ(shown.icon, ui::MsgIcon::Exclamation);
        EXPECT_EQ(shown.buttons, ui::MsgButtons::OK);
      }
      EXPECT_EQ(t.StatusCaption(kDev), o == Outcome::FailMessage ? "Off-line" : "");
    }
  }
}

// The editor's sender fails quietly and leaves the device on-line; the strict sender fails the device as
// for an unanswered frame (off-line, told, "Off-line" in its row), so that work over several devices and
// the one message of its failures learn of it.
TEST(SendCommand, SerialPortThatCannotBeOpened) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "editor's");
    LinkTestApp t;
    auto& serial = t.UseFakeSerial();
    serial.openablePorts = {};
    t.AddUsbDevice(1, 3);
    t.app.link.ShowCommError = kTrue;
    ModRxTx rxtx(t.app);
    EXPECT_EQ(strict ? rxtx.SendCommandStrict(1, CmdGetStatus) : rxtx.SendCommand(1, CmdGetStatus), -1);
    EXPECT_EQ(serial.opened, std::vector<std::string>{"COM3"});
    EXPECT_EQ(t.app.list.DeviceList[1].Connected, strict ? kFalse : kTrue);
    EXPECT_EQ(t.services.messages.Texts(),
              strict ? std::vector<std::string>{" The system closed the communication with the device USB"}
                     : std::vector<std::string>{});
    EXPECT_EQ(t.StatusCaption(1), strict ? "Off-line" : "");
    EXPECT_EQ(t.app.link.TransactionDone, strict ? kFalse : kTrue);
  }
}

TEST(SendCommand, SerialPortIsOpenedOnDemandAndKeptOpen) {
  LinkTestApp t;
  auto& serial = t.UseFakeSerial();
  serial.openablePorts = {"COM12"};
  t.AddUsbDevice(1, 12);
  ModRxTx rxtx(t.app);
  EXPECT_EQ(rxtx.SendCommand(1, CmdGetLevels), 0);
  EXPECT_EQ(rxtx.SendCommand(1, CmdGetLevels), 0);
  EXPECT_EQ(serial.opened, std::vector<std::string>{"COM12"});
  EXPECT_EQ(serial.peer.sent.size(), 2u);
  EXPECT_EQ(serial.receiveTimeouts, (std::vector<int>{2000, 2000}));
}

TEST(SendCommand, WaitsForTheCommandsReplyLengthAndTimeout) {
  LinkTestApp t;
  auto& link = t.UseFakeTcp();
  t.AddFakeTcpDevice(kDev);
  ModRxTx rxtx(t.app);
  EXPECT_EQ(rxtx.SendCommand(kDev, CmdReadMemory, 0, 0, 0, 96, 16), 0);
  EXPECT_EQ(rxtx.SendCommand(kDev, CmdReadMemory, 0, 0, 0, 96, 48), 0);
  EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetIpSettings), 0);
  EXPECT_EQ(rxtx.SendCommand(kDev, CmdSetMasterGain, 120), 0);
  EXPECT_EQ(link.peer.receiveLengths, (std::vector<std::size_t>{21, 53, 17, 13}));
  EXPECT_EQ(link.receiveTimeouts, (std::vector<int>{10000, 10000, 3000, 3000}));

  t.app.link.MaxReplyWaitMs = 50;  // tests shorten every wait this way
  EXPECT_EQ(rxtx.SendCommand(kDev, CmdApplyImage), 0);
  EXPECT_EQ(link.receiveTimeouts.back(), 50);
}

TEST(SendCommand, MemoryWriteSendsTxData) {
  LinkTestApp t;
  auto& link = t.UseFakeTcp();
  t.AddFakeTcpDevice(kDev);
  t.app.link.DeviceIds[kDev] = 0x21;
  t.app.link.ShowCommError = kTrue;
  for (int i = 0; i < 48; ++i) t.app.link.TxData[i] = static_cast<std::uint8_t>(i);
  ModRxTx rxtx(t.app);
  ASSERT_EQ(rxtx.SendCommand(kDev, CmdWriteMemory, 0, 0, 0, 96, 48), 0);
  ASSERT_EQ(link.peer.sent.size(), 1u);
  const auto& frame = link.peer.sent[0];
  ASSERT_EQ(frame.size(), 58u);
  EXPECT_EQ(frame[2], 0x21);
  EXPECT_EQ(frame[9], 0);
  EXPECT_EQ(frame[56], 47);
  EXPECT_EQ(frame[57], 0xF7);
  EXPECT_EQ(t.services.messages.Count(), 0);
}

// Only the frames of the command set go out: memory reads of 16 and 48 bytes, memory writes of 1, 6, 12, 16
// and 48 bytes, and the known commands. Any other count or command byte fails, through either sender, as an
// unanswered frame does (off-line, told), and nothing at all is sent.
TEST(SendCommand, AFrameOutsideTheCommandSetFailsBeforeAnythingGoesOut) {
  const std::vector<int> reads = {16, 48};
  const std::vector<int> writes = {1, 6, 12, 16, 48};
  const std::vector<int> commands = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                                     0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                     0x1A, 0x1B, 0x1C, 0x1D, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x27, 0x40};
  auto listed = [](const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); };
  struct Case {
    DeviceCommand cmd;
    std::uint8_t count;
    bool goesOut;
  };
  std::vector<Case> cases;
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    cases.push_back({CmdReadMemory, b, listed(reads, v)});
    cases.push_back({CmdWriteMemory, b, listed(writes, v)});
    if (v != CmdReadMemory && v != CmdWriteMemory) cases.push_back({b, 16, listed(commands, v)});
  }
  for (bool strict : {false, true}) {
    LinkTestApp t;
    auto& link = t.UseFakeTcp();
    t.AddFakeTcpDevice(kDev, kAddress);
    t.app.link.ShowCommError = kTrue;
    ModRxTx rxtx(t.app);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(strict ? "strict, " : "") + "command " + std::to_string(c.cmd) + ", count " +
                   std::to_string(c.count));
      t.app.list.DeviceList[kDev].Connected = kTrue;
      const std::size_t sentBefore = link.peer.sent.size();
      const int toldBefore = t.services.messages.Count();
      const CommandArgs a = args::Memory(kBankLive, 96, c.count);
      EXPECT_EQ(strict ? rxtx.SendCommandStrict(kDev, c.cmd, a) : rxtx.SendCommand(kDev, c.cmd, a), c.goesOut ? 0 : -1);
      EXPECT_EQ(link.peer.sent.size(), sentBefore + (c.goesOut ? 1u : 0u));
      EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, ToBool16(c.goesOut));
      EXPECT_EQ(t.services.messages.Count(), toldBefore + (c.goesOut ? 0 : 1));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(Senders, AReplyThatIsNoSaneAnswerCountsAsNone) {
  // Each field of the reply's frame spoilt in turn, and junk of the right length: the reply is refused by
  // both senders, for a short reply, a memory read's and the IP settings' alike. Nothing of it is taken,
  // the device goes off-line with its link closed, and the user is told once.
  struct Spoilt {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
  };
  const std::vector<Spoilt> spoilt = {
      {"first start byte", [](auto& r) { r[0] = 0xF1; }},
      {"second start byte", [](auto& r) { r[1] = 0x54; }},
      {"device id", [](auto& r) { r[2] ^= 0x01; }},
      {"command echoed", [](auto& r) { r[3] = static_cast<std::uint8_t>(r[3] + 1); }},
      {"end byte", [](auto& r) { r.back() = 0xF6; }},
      {"junk", [](auto& r) { for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(0x3C + 37 * i); }},
  };
  struct Request {
    DeviceCommand cmd;
    CommandArgs args;
  };
  const Request requests[] = {{CmdGetStatus, args::None()},
                              {CmdReadMemory, args::Memory(kBankLive, 96, 48)},
                              {CmdGetIpSettings, args::None()}};
  for (bool strict : {false, true}) {
    for (const Request& r : requests) {
      for (const Spoilt& s : spoilt) {
        SCOPED_TRACE(std::string(strict ? "strict, " : "") + "command " + std::to_string(r.cmd) + ", " + s.what);
        LinkTestApp t;
        auto& link = t.UseFakeTcp();
        t.AddFakeTcpDevice(kDev, kAddress);
        t.app.link.DeviceIds[kDev] = 0x21;
        t.app.link.ShowCommError = kTrue;
        ModRxTx rxtx(t.app);
        // The same request answered well first: what the check takes.
        ASSERT_EQ(strict ? rxtx.SendCommandStrict(kDev, r.cmd, r.args) : rxtx.SendCommand(kDev, r.cmd, r.args), 0);
        EXPECT_EQ(t.app.link.RxBuffer[2], 0x21);
        link.peer.spoil = s.spoil;
        t.app.link.RxBuffer.fill(0xAA);
        EXPECT_EQ(strict ? rxtx.SendCommandStrict(kDev, r.cmd, r.args) : rxtx.SendCommand(kDev, r.cmd, r.args), -1);
        EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
        EXPECT_FALSE(t.app.TcpLink->IsConnected(kDev));
        EXPECT_TRUE(std::all_of(t.app.link.RxBuffer.begin(), t.app.link.RxBuffer.end(), [](auto b) { return b == 0xAA; }));
        EXPECT_EQ(t.services.messages.Count(), 1);
        EXPECT_EQ(t.StatusCaption(kDev), "Off-line");
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(Senders, AMemoryFrameOutsideItsBankOrCountNeverGoesOut) {
  // A read takes the live memory (bank 0) or the stored programs (bank 1), a write the live memory alone,
  // each with a count the command set lists.
  struct Case {
    DeviceCommand cmd;
    std::uint8_t bank, count;
    bool goesOut;
  };
  const Case cases[] = {
      {CmdReadMemory, 0, 48, true},   {CmdReadMemory, 1, 16, true},  {CmdReadMemory, 2, 48, false},
      {CmdReadMemory, 0xFF, 16, false}, {CmdReadMemory, 0, 47, false}, {CmdReadMemory, 1, 0, false},
      {CmdWriteMemory, 0, 48, true},  {CmdWriteMemory, 0, 1, true},  {CmdWriteMemory, 1, 48, false},
      {CmdWriteMemory, 2, 16, false}, {CmdWriteMemory, 0, 64, false},
  };
  for (bool strict : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(strict ? "strict, " : "") + "command " + std::to_string(c.cmd) + ", bank " +
                   std::to_string(c.bank) + ", count " + std::to_string(c.count));
      LinkTestApp t;
      auto& link = t.UseFakeTcp();
      t.AddFakeTcpDevice(kDev, kAddress);
      t.app.link.ShowCommError = kTrue;
      ModRxTx rxtx(t.app);
      const CommandArgs a = args::Memory(c.bank, 96, c.count);
      EXPECT_EQ(strict ? rxtx.SendCommandStrict(kDev, c.cmd, a) : rxtx.SendCommand(kDev, c.cmd, a), c.goesOut ? 0 : -1);
      EXPECT_EQ(link.peer.sentCount, c.goesOut ? 1u : 0u);
      EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, ToBool16(c.goesOut));
    }
  }
}

TEST(SendCommand, LinkThatStopsAnsweringOrDisconnectsAfterSomeBytes) {
  for (AfterLimit after : {AfterLimit::StopAnswering, AfterLimit::Disconnect}) {
    LinkTestApp t;
    auto& link = t.UseFakeTcp();
    link.peer.acceptBytes = 26;  // two short frames
    link.peer.after = after;
    t.AddFakeTcpDevice(kDev);
    t.app.link.ShowCommError = kTrue;
    ModRxTx rxtx(t.app);
    EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
    EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
    EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), -1);
    EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
    // Off-line now: later commands are skipped and reported as done.
    EXPECT_EQ(rxtx.SendCommand(kDev, CmdGetStatus), 0);
    EXPECT_EQ(link.peer.sent.size(), 3u);
    EXPECT_EQ(t.services.messages.Count(), 1);
  }
}

TEST(SendCommand, MissingLinkComponentCountsAsAFailedTransaction) {
  LinkTestApp t;
  t.AddFakeTcpDevice(kDev);  // no TCP component created
  t.app.link.ShowCommError = kTrue;
  EXPECT_EQ(ModRxTx(t.app).SendCommand(kDev, CmdGetStatus), -1);
  EXPECT_EQ(t.app.list.DeviceList[kDev].Connected, kFalse);
  EXPECT_EQ(ModRxTx(t.app).SendCommand(101, CmdGetStatus), -1);
}

}  // namespace
