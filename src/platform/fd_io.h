#pragma once
// Byte transfers on a non-blocking file descriptor with poll() time-outs, shared by the TCP and the
// serial component.

#include <cstddef>
#include <cstdint>

namespace fdio {

// Overrun: more bytes were waiting than any leftover of a reply can be (a peer that floods the link).
enum class IoResult { Done, TimedOut, Closed, Error, Overrun };

// The most bytes a discard drops before it gives up: more than the longest reply (673 bytes), less than a
// terminal's input buffer (4096), so that a peer sending without end is caught at the first discard.
inline constexpr std::size_t kDiscardLimitBytes = 1024;

// Owns one file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

bool SetNonBlocking(int fd);
// Writes all `size` bytes, waiting up to timeoutMs in total for room.
IoResult WriteAll(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs, bool isSocket);
// Reads exactly `size` bytes within timeoutMs in total.
IoResult ReadExactly(int fd, std::uint8_t* data, std::size_t size, int timeoutMs);
// Reads and drops whatever is waiting now, kDiscardLimitBytes at most; Closed when the peer has gone,
// Overrun when more was waiting (the rest stays).
IoResult DiscardPending(int fd);
// Reads and drops bytes until none has come for quietMs, or at most maxMs in all; Closed when the peer has
// gone.
IoResult DrainUntilQuiet(int fd, int quietMs, int maxMs);

// The same for a connected socket kept in blocking mode: one recv() per chunk, its wait bounded by the
// kernel (SO_RCVTIMEO), so a reply costs one call instead of a poll() and a read(). `appliedTimeoutMs` is
// the receive time-out last set on the socket (-1 when none), kept by the caller between calls so that an
// unchanged time-out is not set again.
IoResult SocketReadExactly(int fd, std::uint8_t* data, std::size_t size, int timeoutMs, int& appliedTimeoutMs);
// Writes without blocking the socket's own mode, waiting up to timeoutMs in total for room.
IoResult SocketWriteAll(int fd, const std::uint8_t* data, std::size_t size, int timeoutMs);
IoResult SocketDiscardPending(int fd);
bool SetBlocking(int fd);

}  // namespace fdio
