// The discard before a send: it drops what is waiting, at most kDiscardLimitBytes, and tells a flood (more
// waiting than that, the rest left where it was) and a peer that has gone, on a socket and on a
// descriptor read with read() (a terminal's, here a pipe's).

#include "platform/fd_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using fdio::IoResult;

// Writes n bytes into fd (a pipe's or a socket's buffer holds them all for the sizes used here).
void Put(int fd, std::size_t n) {
  const std::vector<std::uint8_t> bytes(n, 0x5A);
  ASSERT_EQ(fdio::WriteAll(fd, bytes.data(), bytes.size(), 1000, false), IoResult::Done);
}

// The bytes still waiting on a non-blocking fd, read out.
std::size_t Left(int fd) {
  std::size_t left = 0;
  std::uint8_t scratch[4096];
  ssize_t n;
  while ((n = ::read(fd, scratch, sizeof scratch)) > 0) left += static_cast<std::size_t>(n);
  return left;
}

TEST(FdIo, ADiscardDropsAtMostItsLimitAndTellsAFloodAndAPeerThatHasGone) {
  constexpr std::size_t kLimit = fdio::kDiscardLimitBytes;
  ASSERT_EQ(kLimit, 1024u);
  struct Case {
    std::size_t waiting;
    bool peerGone;  // the writing end closed after its bytes
    IoResult result;
    std::size_t left;
  };
  const Case cases[] = {
      {0, false, IoResult::Done, 0},
      {13, false, IoResult::Done, 0},
      {kLimit - 1, false, IoResult::Done, 0},
      {kLimit, false, IoResult::Done, 0},
      {kLimit + 1, false, IoResult::Overrun, 1},
      {kLimit + 255, false, IoResult::Overrun, 255},
      {5000, false, IoResult::Overrun, 5000 - kLimit},
      {13, true, IoResult::Closed, 0},
      {kLimit, true, IoResult::Closed, 0},
      {kLimit + 1, true, IoResult::Overrun, 1},
  };
  for (const bool socket : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((socket ? "socket, " : "pipe, ") + std::to_string(c.waiting) + " bytes waiting" +
                   (c.peerGone ? ", peer gone" : ""));
      int fds[2];  // [0] is read, [1] written
      ASSERT_EQ(socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) : ::pipe(fds), 0);
      fdio::UniqueFd reader(fds[0]), writer(fds[1]);
      ASSERT_TRUE(fdio::SetNonBlocking(reader.Get()));
      Put(writer.Get(), c.waiting);
      if (c.peerGone) writer.Reset();
      EXPECT_EQ(socket ? fdio::SocketDiscardPending(reader.Get()) : fdio::DiscardPending(reader.Get()), c.result);
      EXPECT_EQ(Left(reader.Get()), c.left);
    }
  }
}

}  // namespace
