#include "platform/fd_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace fdio {

namespace {

using SteadyClock = std::chrono::steady_clock;

int RemainingMs(SteadyClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline: 1 ready, 0 timed out, -1 error or hang-up without data.
int WaitFor(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, RemainingMs(deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) return 0;
    if (p.revents & events) return 1;
    return -1;  // POLLERR, POLLHUP or POLLNVAL with nothing to read
  }
}

}  // namespace

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

namespace {

IoResult WriteAllWith(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs, bool isSocket,
                      int sendFlags) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        isSocket ? ::send(fd, data + done, size - done, sendFlags) : ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int w = WaitFor(fd, POLLOUT, deadline);
      if (w == 0) return IoResult::TimedOut;
      if (w < 0) return IoResult::Closed;
      continue;
    }
    return (n < 0 && (errno == EPIPE || errno == ECONNRESET)) ? IoResult::Closed : IoResult::Error;
  }
  return IoResult::Done;
}

// Whether bytes are still waiting on fd (checked without taking any): 1 yes, 0 no, -1 the peer has gone.
int StillWaiting(int fd, bool isSocket) {
  for (;;) {
    if (isSocket) {
      std::uint8_t byte;
      const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
      if (n > 0) return 1;
      if (n == 0) return -1;
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n;
    return p.revents & POLLIN ? 1 : -1;
  }
}

IoResult DiscardWith(int fd, bool isSocket) {
  std::uint8_t scratch[256];
  std::size_t dropped = 0;
  for (;;) {
    // A peer that keeps sending would keep this loop going for as long as it sends: past the limit the
    // stream counts as a flood, not as bytes left over from an earlier reply. No read takes more than
    // the limit leaves.
    const std::size_t room = std::min(sizeof scratch, kDiscardLimitBytes - dropped);
    if (room == 0) {
      const int more = StillWaiting(fd, isSocket);
      return more > 0 ? IoResult::Overrun : more == 0 ? IoResult::Done : IoResult::Closed;
    }
    const ssize_t n = isSocket ? ::recv(fd, scratch, room, MSG_DONTWAIT) : ::read(fd, scratch, room);
    if (n > 0) {
      dropped += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) return IoResult::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult::Done;
    return errno == EIO || errno == ECONNRESET ? IoResult::Closed : IoResult::Error;
  }
}

bool SetReceiveTimeout(int fd, int ms, int& appliedMs) {
  if (appliedMs == ms) return true;
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    appliedMs = -1;
    return false;
  }
  appliedMs = ms;
  return true;
}

}  // namespace

IoResult WriteAll(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs, bool isSocket) {
  return WriteAllWith(fd, data, size, timeoutMs, isSocket, MSG_NOSIGNAL);
}

IoResult SocketWriteAll(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs) {
  return WriteAllWith(fd, data, size, timeoutMs, true, MSG_NOSIGNAL | MSG_DONTWAIT);
}

IoResult SocketReadExactly(int fd, std::uint8_t* data, std::size_t size, int timeoutMs, int& appliedTimeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::size_t done = 0;
  while (done < size) {
    const int left = RemainingMs(deadline);
    // With no time left, take only what is already there (a zero SO_RCVTIMEO would mean no limit at all).
    const bool last = left <= 0;
    if (!last && !SetReceiveTimeout(fd, left, appliedTimeoutMs)) return IoResult::Error;
    const ssize_t n = ::recv(fd, data + done, size - done, last ? MSG_DONTWAIT : 0);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) return IoResult::Closed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (last) return IoResult::TimedOut;
      continue;  // the kernel's wait ended; the deadline decides
    }
    return errno == ECONNRESET ? IoResult::Closed : IoResult::Error;
  }
  return IoResult::Done;
}

IoResult SocketDiscardPending(int fd) { return DiscardWith(fd, true); }

bool SetBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

IoResult ReadExactly(int fd, std::uint8_t* data, std::size_t size, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::size_t done = 0;
  // A reply is never there yet right after its request, so wait first and read when bytes have come.
  while (done < size) {
    const int w = WaitFor(fd, POLLIN, deadline);
    if (w == 0) return IoResult::TimedOut;
    if (w < 0) return IoResult::Closed;
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) return IoResult::Closed;
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
    return errno == EIO || errno == ECONNRESET ? IoResult::Closed : IoResult::Error;
  }
  return IoResult::Done;
}

IoResult DiscardPending(int fd) { return DiscardWith(fd, false); }

IoResult DrainUntilQuiet(int fd, int quietMs, int maxMs) {
  const auto end = SteadyClock::now() + std::chrono::milliseconds(maxMs);
  std::uint8_t scratch[512];
  for (;;) {
    const auto quietEnd = SteadyClock::now() + std::chrono::milliseconds(quietMs);
    const int w = WaitFor(fd, POLLIN, std::min(quietEnd, end));
    if (w == 0) return IoResult::Done;
    if (w < 0) return IoResult::Closed;
    const ssize_t n = ::read(fd, scratch, sizeof scratch);
    if (n == 0) return IoResult::Closed;
    if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return errno == EIO ? IoResult::Closed : IoResult::Error;
    }
    if (SteadyClock::now() >= end) return IoResult::Done;
  }
}

}  // namespace fdio
