// The talvex-emulator program with a fault given on its command line, reached over loopback TCP.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <string>

#include "link/frames.h"
#include "platform/tcp_link.h"

namespace {

TEST(EmulatorProgram, FaultFromTheCommandLineStartsAfterTheFramesAnsweredFirst) {
  const std::string command = std::string(TALVEX_EMULATOR_PROGRAM) +
                              " --tcp 127.0.0.21 --port 0 --fault silent --after 2 --command 0x1A & echo pid $!";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256];
  int pid = 0, port = 0;
  while ((pid == 0 || port == 0) && std::fgets(line, sizeof line, out) != nullptr) {
    std::sscanf(line, "pid %d", &pid);
    std::sscanf(line, "tcp 127.0.0.21:%d", &port);
  }
  ASSERT_GT(pid, 0);
  ASSERT_GT(port, 0);

  TcpLinkOptions options;
  options.portByAddress["127.0.0.21"] = port;
  TcpLinkComponent link(options);
  ASSERT_EQ(link.Init(101), 0);
  std::vector<std::uint8_t> reply(13);
  const auto status = BuildCommandFrame(1, CmdGetStatus, {});
  const auto levels = BuildCommandFrame(1, CmdGetLevels, {});
  auto ask = [&](const std::vector<std::uint8_t>& frame) {
    if (!link.IsConnected(3) && link.Connect(3, "127.0.0.21", 1001, 1000) != 0) return -1;
    if (link.Send(3, frame) != 0) return -1;
    return static_cast<int>(link.Receive(3, reply, 300));
  };
  EXPECT_EQ(ask(status), 0);
  EXPECT_EQ(ask(levels), 0);  // other commands are not counted
  EXPECT_EQ(ask(status), 0);
  EXPECT_NE(ask(status), 0);  // the third status request gets no reply
  EXPECT_NE(ask(status), 0);
  EXPECT_EQ(ask(levels), 0);
  ::kill(pid, SIGTERM);
  ::pclose(out);
}

}  // namespace
