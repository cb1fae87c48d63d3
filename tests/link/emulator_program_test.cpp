// The talvex-emulator program with faults and meter values given on its command line, reached over
// loopback TCP.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <set>
#include <string>

#include "link/commands.h"
#include "link/frames.h"
#include "platform/tcp_link.h"
#include "wait.h"

namespace {

// One emulator process serving one device on `address`, asked through a TCP link in slot 3.
class EmulatorProcess {
 public:
  EmulatorProcess(const std::string& address, const std::string& options) : address_(address) {
    const std::string command =
        std::string(TALVEX_EMULATOR_PROGRAM) + " --tcp " + address + " --port 0 " + options + " & echo pid $!";
    out_ = ::popen(command.c_str(), "r");
    if (out_ == nullptr) return;
    char line[256];
    const std::string portLine = "tcp " + address + ":%d";
    while ((pid_ == 0 || port_ == 0) && std::fgets(line, sizeof line, out_) != nullptr) {
      std::sscanf(line, "pid %d", &pid_);
      std::sscanf(line, portLine.c_str(), &port_);
    }
    TcpLinkOptions options_;
    options_.portByAddress[address] = port_;
    link_ = std::make_unique<TcpLinkComponent>(options_);
    link_->Init(101);
  }
  ~EmulatorProcess() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (out_ != nullptr) ::pclose(out_);
  }
  bool Started() const { return pid_ > 0 && port_ > 0; }
  // Sends one request; 0 when a reply came (it is in reply). The reply is waited for as long as the
  // protocol waits, unless the request is meant to go unanswered.
  int Ask(DeviceCommand cmd, int waitMs = 0) {
    if (!link_->IsConnected(3) && link_->Connect(3, address_, 1001, 1000) != 0) return -1;
    if (link_->Send(3, BuildCommandFrame(1, cmd, {})) != 0) return -1;
    return static_cast<int>(link_->Receive(3, reply, waitMs > 0 ? waitMs : ReplyTimeoutMsFor(cmd)));
  }
  std::vector<std::uint8_t> Args(int first, int count) const {
    return std::vector<std::uint8_t>(reply.begin() + first, reply.begin() + first + count);
  }
  std::vector<std::uint8_t> reply = std::vector<std::uint8_t>(13);

 private:
  std::string address_;
  FILE* out_ = nullptr;
  int pid_ = 0, port_ = 0;
  std::unique_ptr<TcpLinkComponent> link_;
};

TEST(EmulatorProgram, FaultFromTheCommandLineStartsAfterTheFramesAnsweredFirst) {
  EmulatorProcess emulator("127.0.0.21", "--fault silent --after 2 --command 0x1A");
  ASSERT_TRUE(emulator.Started());
  EXPECT_EQ(emulator.Ask(CmdGetStatus), 0);
  EXPECT_EQ(emulator.Ask(CmdGetLevels), 0);  // other commands are not counted
  EXPECT_EQ(emulator.Ask(CmdGetStatus), 0);
  EXPECT_NE(emulator.Ask(CmdGetStatus, testsupport::kSilentDeviceWaitMs), 0);  // the third status request gets no reply
  EXPECT_NE(emulator.Ask(CmdGetStatus, testsupport::kSilentDeviceWaitMs), 0);
  EXPECT_EQ(emulator.Ask(CmdGetLevels), 0);
}

TEST(EmulatorProgram, MeterValuesAreSetOrAnimatedFromTheCommandLine) {
  {
    EmulatorProcess emulator("127.0.0.22",
                             "--levels 0,13,49,61,62,63,64,0x80 --temperatures 40,41,170,0 --sources 0,1,2,3");
    ASSERT_TRUE(emulator.Started());
    ASSERT_EQ(emulator.Ask(CmdGetLevels), 0);
    EXPECT_EQ(emulator.Args(4, 8), (std::vector<std::uint8_t>{0, 13, 49, 61, 62, 63, 64, 0x80}));
    ASSERT_EQ(emulator.Ask(CmdGetStatus), 0);
    EXPECT_EQ(emulator.Args(8, 4), (std::vector<std::uint8_t>{40, 41, 170, 0}));
    ASSERT_EQ(emulator.Ask(CmdGetActiveSources), 0);
    EXPECT_EQ(emulator.Args(4, 4), (std::vector<std::uint8_t>{0, 1, 2, 3}));
  }
  EmulatorProcess animated("127.0.0.23", "--animate --animate-ms 5");
  ASSERT_TRUE(animated.Started());
  std::set<std::vector<std::uint8_t>> seen;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    if (animated.Ask(CmdGetLevels) == 0) seen.insert(animated.Args(4, 8));
    return seen.size() >= 3;
  }));
}

}  // namespace
