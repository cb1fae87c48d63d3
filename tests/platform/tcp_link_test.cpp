// TcpLinkComponent against plain loopback sockets and emulated devices.

#include "platform/tcp_link.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "emulated_devices.h"
#include "platform/fd_io.h"
#include "scoped_env.h"
#include "ui/headless.h"
#include "wait.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A listening socket on 127.0.0.1 with an ephemeral port that the test drives by hand.
class PlainPeer {
 public:
  PlainPeer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(listen_, 4);
    socklen_t len = sizeof sa;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
  }
  ~PlainPeer() {
    CloseClient();
    ::close(listen_);
  }
  int Port() const { return port_; }
  void Accept() { client_ = ::accept(listen_, nullptr, nullptr); }
  void Write(const Bytes& b) { ASSERT_EQ(::send(client_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
  Bytes Read(std::size_t n) {
    Bytes b(n);
    std::size_t got = 0;
    while (got < n) {
      const ssize_t r = ::recv(client_, b.data() + got, n - got, 0);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    b.resize(got);
    return b;
  }
  void CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }
  // True once the far end has taken every byte written (nothing left unacknowledged in the send queue).
  bool Delivered() const {
    int unacknowledged = 0;
    return ::ioctl(client_, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
  }

 private:
  int listen_ = -1;
  int client_ = -1;
  int port_ = 0;
};

const Bytes kFrame = {0xF0, 0x55, 1, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};

class TcpLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TcpLinkOptions options;
    options.portByAddress["127.0.0.1"] = peer_.Port();
    link_ = std::make_unique<TcpLinkComponent>(options);
    ASSERT_EQ(link_->Init(101), 0);
    ASSERT_EQ(link_->Connect(5, "127.0.0.1", 1001, 1000), 0);
    peer_.Accept();
  }
  PlainPeer peer_;
  std::unique_ptr<TcpLinkComponent> link_;
};

TEST_F(TcpLinkTest, ReceiveCollectsAReplySplitAcrossWrites) {
  ASSERT_EQ(link_->Send(5, kFrame), 0);
  EXPECT_EQ(peer_.Read(13), kFrame);
  std::thread writer([this] {
    peer_.Write({1, 2, 3, 4, 5});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    peer_.Write({6, 7, 8, 9, 10, 11, 12, 13});
  });
  Bytes reply(13);
  EXPECT_EQ(link_->Receive(5, reply, testsupport::kGenerousWaitMs), 0);
  writer.join();
  EXPECT_EQ(reply, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_TRUE(link_->IsConnected(5));
}

TEST_F(TcpLinkTest, PartialReplyTimesOut) {
  peer_.Write({1, 2, 3});
  Bytes reply(13);
  EXPECT_NE(link_->Receive(5, reply, 100), 0);
  EXPECT_EQ(link_->LastError(5), LinkError::TimedOut);
  // The rest of the reply may still come; the connection goes so that it is never read as a later reply.
  EXPECT_FALSE(link_->IsConnected(5));
}

TEST_F(TcpLinkTest, ShortWaitBeforeDoesNotCutALongerWaitShort) {
  Bytes reply(13);
  peer_.Write(kFrame);
  EXPECT_EQ(link_->Receive(5, reply, 30), 0);
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    peer_.Write(kFrame);
  });
  EXPECT_EQ(link_->Receive(5, reply, testsupport::kGenerousWaitMs), 0);
  writer.join();
  EXPECT_EQ(reply, kFrame);
  // And a long wait before does not stretch a short one: the reply never comes, the call returns.
  EXPECT_NE(link_->Receive(5, reply, 30), 0);
  EXPECT_EQ(link_->LastError(5), LinkError::TimedOut);
}

TEST_F(TcpLinkTest, StaleBytesAreDroppedBeforeASend) {
  peer_.Write({0xEE, 0xEE, 0xEE});
  ASSERT_TRUE(testsupport::WaitUntil([this] { return peer_.Delivered(); })) << "the stale bytes never arrived";
  ASSERT_EQ(link_->Send(5, kFrame), 0);
  peer_.Read(13);
  peer_.Write(kFrame);
  Bytes reply(13);
  ASSERT_EQ(link_->Receive(5, reply, 1000), 0);
  EXPECT_EQ(reply, kFrame);
}

TEST_F(TcpLinkTest, PeerThatClosesFreesTheSlot) {
  peer_.Write({1, 2});
  peer_.CloseClient();
  Bytes reply(13);
  EXPECT_NE(link_->Receive(5, reply, 1000), 0);
  EXPECT_FALSE(link_->IsConnected(5));
  EXPECT_NE(link_->Send(5, kFrame), 0);
  // The slot can be connected again.
  EXPECT_EQ(link_->Connect(5, "127.0.0.1", 1001, 1000), 0);
  EXPECT_TRUE(link_->IsConnected(5));
  EXPECT_EQ(link_->Disconnect(5), 0);
  EXPECT_FALSE(link_->IsConnected(5));
}

// A peer that keeps sending: the bytes waiting before a send are more than any leftover of a reply, so the
// send fails at once instead of reading for as long as the peer sends, and the connection goes.
TEST(TcpLink, APeerThatFloodsFailsTheNextSendAndLosesItsConnection) {
  testsupport::EmulatedTcpDevice flooding({7, 0}, "127.0.0.41");
  TcpLinkOptions options;
  options.portByAddress["127.0.0.41"] = flooding.Port();
  TcpLinkComponent link(options);
  ASSERT_EQ(link.Init(101), 0);
  ASSERT_EQ(link.Connect(3, "127.0.0.41", 1001, 1000), 0);
  flooding.device().InjectFault({emu::Fault::Flood, -1, 1});
  ASSERT_EQ(link.Send(3, kFrame), 0);
  Bytes reply(13);
  EXPECT_EQ(link.Receive(3, reply, testsupport::kGenerousWaitMs), 0) << "the flood's first bytes fill the reply";
  // More is waiting now than a discard takes. The wait counts what has reached the link's end, not what the
  // device has written: written bytes may still sit in the device's own buffer when the send looks.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return flooding.FloodTakenBytes() > static_cast<long long>(reply.size() + fdio::kDiscardLimitBytes); }));
  EXPECT_NE(link.Send(3, kFrame), 0);
  EXPECT_EQ(link.LastError(3), LinkError::Flooded);
  EXPECT_FALSE(link.IsConnected(3));

  // The flood ends with the connection; the device answers on a new one.
  flooding.device().ClearFault();
  ASSERT_EQ(link.Connect(3, "127.0.0.41", 1001, 1000), 0);
  ASSERT_EQ(link.Send(3, kFrame), 0);
  ASSERT_EQ(link.Receive(3, reply, testsupport::kGenerousWaitMs), 0);
  EXPECT_EQ(reply[0], 0xF0);
  EXPECT_EQ(reply[3], kFrame[3]);
}

TEST(TcpLink, RefusesBadSlotsAddressesAndClosedPorts) {
  PlainPeer closedPort;  // never accepted below: only its port number is borrowed, then freed
  const int port = closedPort.Port();
  TcpLinkComponent link;
  EXPECT_NE(link.Connect(1, "127.0.0.1", port, 100), 0);  // not initialised yet
  ASSERT_EQ(link.Init(101), 0);
  EXPECT_NE(link.Connect(101, "127.0.0.1", port, 100), 0);
  EXPECT_NE(link.Connect(-1, "127.0.0.1", port, 100), 0);
  EXPECT_NE(link.Connect(1, "not an address", port, 100), 0);
  EXPECT_NE(link.Connect(1, "300.1.1.1", port, 100), 0);
  EXPECT_EQ(link.LastError(1), LinkError::BadAddress);
  EXPECT_NE(link.Connect(1, "127.0.0.1", 0, 100), 0);
  EXPECT_FALSE(link.IsConnected(1));
  EXPECT_NE(link.Send(1, kFrame), 0);
  Bytes reply(13);
  EXPECT_NE(link.Receive(1, reply, 10), 0);
  EXPECT_NE(link.Init(0), 0);
}

TEST(TcpLink, ConnectToAPortWithoutListenerFails) {
  int port = 0;
  {
    PlainPeer gone;
    port = gone.Port();
  }
  TcpLinkComponent link;
  ASSERT_EQ(link.Init(101), 0);
  EXPECT_NE(link.Connect(1, "127.0.0.1", port, 500), 0);
  EXPECT_FALSE(link.IsConnected(1));
}

TEST(TcpLink, DevicePortFromTheEnvironmentReplacesTheCallersPort) {
  {
    testsupport::ScopedEnv port("TALVEX_DEVICE_PORT", "41001");
    TcpLinkComponent fromEnv;
    EXPECT_EQ(fromEnv.EffectivePort("10.0.0.1", 1001), 41001);
    port.Set("junk");
    TcpLinkComponent badEnv;
    EXPECT_EQ(badEnv.EffectivePort("10.0.0.1", 1001), 1001);
  }
  TcpLinkOptions options;
  options.portByAddress["10.0.0.2"] = 5000;
  TcpLinkComponent mapped(options);
  EXPECT_EQ(mapped.EffectivePort("10.0.0.2", 1001), 5000);
  EXPECT_EQ(mapped.EffectivePort("10.0.0.3", 1001), 1001);
}

TEST(TcpLink, LocalAddressesComeFromTheNetworkServiceOrTheSystem) {
  ui::HeadlessNetwork network;
  network.addresses = {"192.168.5.4", "10.1.1.1"};
  TcpLinkComponent withService(TcpLinkOptions{}, nullptr, &network);
  EXPECT_EQ(withService.GetLocalAddresses(), network.addresses);
  network.addresses.clear();
  EXPECT_EQ(withService.GetLocalAddresses(), std::vector<std::string>{"127.0.0.1"});
  // A loopback address never leads the list while there is another one: callers read that as no LAN.
  network.addresses = {"127.0.0.1", "10.1.1.1", "127.0.1.1"};
  EXPECT_EQ(withService.GetLocalAddresses(), std::vector<std::string>{"10.1.1.1"});
  network.addresses = {"127.0.0.1"};
  EXPECT_EQ(withService.GetLocalAddresses(), std::vector<std::string>{"127.0.0.1"});

  TcpLinkComponent system;
  const auto list = system.GetLocalAddresses();
  ASSERT_FALSE(list.empty());
  if (list.front() == "127.0.0.1") {
    EXPECT_EQ(list.size(), 1u);
  } else {
    for (const auto& a : list) EXPECT_NE(a.rfind("127.", 0), 0u) << a;
  }
}

// Runs the event queue until the scan has answered (the scan posts from its own thread), bounded.
std::vector<std::string> AwaitScan(testsupport::EventQueue& events, TcpLinkComponent& link) {
  std::vector<std::string> answered;
  bool done = false;
  link.ScanResponse = [&](const std::vector<std::string>& a) {
    answered = a;
    done = true;
  };
  EXPECT_TRUE(events.RunUntil([&] { return done; })) << "the scan never answered";
  return answered;
}

TEST(TcpLinkScan, ReportsTheAddressesThatAnsweredThroughTheEventLoop) {
  testsupport::EmulatedTcpDevice first({1, 0}, "127.0.0.9");
  testsupport::EmulatedTcpDevice second({2, 0}, "127.0.0.10");
  int freePort = 0;
  {
    PlainPeer gone;
    freePort = gone.Port();
  }
  TcpLinkOptions options;
  options.portByAddress = {{"127.0.0.9", first.Port()}, {"127.0.0.10", second.Port()}, {"127.0.0.11", freePort}};
  testsupport::EventQueue events;
  TcpLinkComponent link(options, &events);
  ASSERT_EQ(link.Init(101), 0);
  ASSERT_EQ(link.StartScan({"127.0.0.9", "127.0.0.11", "bogus", "127.0.0.10"}, 1001, 500, false), 0);
  EXPECT_EQ(AwaitScan(events, link), (std::vector<std::string>{"127.0.0.9", "127.0.0.10"}));
}

TEST(TcpLinkScan, NoAnswerGivesOneEmptyAddressAndNoPosterRefusesTheScan) {
  int freePort = 0;
  {
    PlainPeer gone;
    freePort = gone.Port();
  }
  TcpLinkOptions options;
  options.portOverride = freePort;
  testsupport::EventQueue events;
  TcpLinkComponent link(options, &events);
  ASSERT_EQ(link.Init(101), 0);
  ASSERT_EQ(link.StartScan({"127.0.0.12"}, 1001, 200, false), 0);
  EXPECT_EQ(AwaitScan(events, link), std::vector<std::string>{""});

  TcpLinkComponent noPoster;
  EXPECT_NE(noPoster.StartScan({"127.0.0.12"}, 1001, 200, false), 0);
}

TEST(TcpLinkScan, DestroyingTheComponentDuringAScanDeliversNothing) {
  testsupport::EventQueue events;
  testsupport::EmulatedTcpDevice device({1, 0}, "127.0.0.13");
  bool called = false;
  {
    TcpLinkOptions options;
    options.portOverride = device.Port();
    TcpLinkComponent link(options, &events);
    link.ScanResponse = [&](const std::vector<std::string>&) { called = true; };
    ASSERT_EQ(link.StartScan({"127.0.0.13"}, 1001, 500, false), 0);
  }
  events.RunPending();
  EXPECT_FALSE(called);
}

}  // namespace
