#pragma once
// A bare round trip for comparison: 13-byte frames over a plain loopback TCP connection, each echoed by a
// thread; n of them in a row (LoopbackEchoMicros, the mean microseconds per round trip), or one at a time
// on a connection that stays open (EchoConnection).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

namespace bench {

inline bool RecvAll(int fd, std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::recv(fd, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

inline void NoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// A loopback listener whose one connection echoes n 13-byte frames from a thread.
struct EchoPeer {
  explicit EchoPeer(int n) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(listener, 1);
    socklen_t len = sizeof sa;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    thread = std::thread([this, n] {
      const int fd = ::accept(listener, nullptr, nullptr);
      NoDelay(fd);
      std::uint8_t buf[13];
      for (int i = 0; i < n && RecvAll(fd, buf, sizeof buf); ++i) ::send(fd, buf, sizeof buf, MSG_NOSIGNAL);
      ::close(fd);
    });
  }
  ~EchoPeer() {
    thread.join();
    ::close(listener);
  }
  EchoPeer(const EchoPeer&) = delete;
  EchoPeer& operator=(const EchoPeer&) = delete;
  int listener = -1;
  sockaddr_in sa{};
  std::thread thread;
};

// One connection to an echo peer that stays open, for round trips taken one at a time between the turns
// of a subject. The peer ends when the connection closes.
class EchoConnection {
 public:
  EchoConnection() : peer_(std::numeric_limits<int>::max()) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    NoDelay(fd_);
    ::connect(fd_, reinterpret_cast<const sockaddr*>(&peer_.sa), sizeof peer_.sa);
  }
  ~EchoConnection() { ::close(fd_); }
  EchoConnection(const EchoConnection&) = delete;
  EchoConnection& operator=(const EchoConnection&) = delete;

  // Microseconds of one 13-byte round trip.
  double RoundTripMicros() {
    const auto start = std::chrono::steady_clock::now();
    ::send(fd_, frame_, sizeof frame_, MSG_NOSIGNAL);
    RecvAll(fd_, frame_, sizeof frame_);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  EchoPeer peer_;
  int fd_ = -1;
  std::uint8_t frame_[13] = {0xF0, 0x55, 1, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
};

inline double LoopbackEchoMicros(int n) {
  EchoPeer peer(n);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  NoDelay(fd);
  ::connect(fd, reinterpret_cast<const sockaddr*>(&peer.sa), sizeof peer.sa);
  std::uint8_t frame[13] = {0xF0, 0x55, 1, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    ::send(fd, frame, sizeof frame, MSG_NOSIGNAL);
    if (!RecvAll(fd, frame, sizeof frame)) break;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ::close(fd);
  return std::chrono::duration<double, std::micro>(elapsed).count() / n;
}

}  // namespace bench
