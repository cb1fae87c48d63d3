// SerialLinkComponent over termios.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/fd_io.h"
#include "platform/serial_link.h"

namespace {

constexpr int kSendTimeoutMs = 2000;
// After a failed receive: the line counts as quiet when no byte came for kDrainQuietMs (a whole reply takes
// under 12 ms at 57600 baud), and the drain never takes longer than kDrainMaxMs.
constexpr int kDrainQuietMs = 250;
constexpr int kDrainMaxMs = 1000;

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The port number of "COMn", 1..64, or 0.
int PortNumber(const std::string& name) {
  if (name.size() < 4 || name.size() > 5 || name.compare(0, 3, "COM") != 0) return 0;
  int n = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  if (name[3] == '0') return 0;
  return (n >= 1 && n <= 64) ? n : 0;
}

bool BaudConstant(std::int32_t baud, speed_t& out) {
  switch (baud) {
    case 9600:
      out = B9600;
      return true;
    case 19200:
      out = B19200;
      return true;
    case 38400:
      out = B38400;
      return true;
    case 57600:
      out = B57600;
      return true;
    case 115200:
      out = B115200;
      return true;
    default:
      return false;
  }
}

}  // namespace

struct SerialLinkComponent::Impl {
  SerialLinkOptions options;
  fdio::UniqueFd fd;
};

SerialLinkComponent::SerialLinkComponent() : SerialLinkComponent(SerialLinkOptions{}) {}

SerialLinkComponent::SerialLinkComponent(SerialLinkOptions options) : impl_(std::make_unique<Impl>()) {
  if (!options.portsFolder) {
    const char* env = std::getenv("TALVEX_PORTS");
    if (env != nullptr && *env != '\0') options.portsFolder = std::string(env);
  }
  impl_->options = std::move(options);
}

SerialLinkComponent::~SerialLinkComponent() = default;

std::string SerialLinkComponent::ResolvePort(const std::string& portName) const {
  const int n = PortNumber(portName);
  if (n == 0) return {};
  if (impl_->options.portsFolder && !impl_->options.portsFolder->empty()) {
    std::string mapped = *impl_->options.portsFolder;
    if (mapped.back() != '/') mapped += '/';
    mapped += portName;
    if (Exists(mapped)) return mapped;
  }
  const std::string usb = "/dev/ttyUSB" + std::to_string(n - 1);
  if (Exists(usb)) return usb;
  return "/dev/ttyACM" + std::to_string(n - 1);
}

std::int32_t SerialLinkComponent::Open(const std::string& portName, std::int32_t baud) {
  if (impl_->fd.Valid()) return 5;  // one port at a time; the callers close before opening another
  speed_t speed{};
  if (!BaudConstant(baud, speed)) return 1;
  const std::string path = ResolvePort(portName);
  if (path.empty()) return 2;
  fdio::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return 3;
  termios tio{};
  if (!::isatty(fd.Get()) || ::tcgetattr(fd.Get(), &tio) != 0) return 4;
  // Exclusive use: a second open of the same port by another program fails with EBUSY.
  if (::ioctl(fd.Get(), TIOCEXCL) != 0) return 4;
  ::cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  // With O_NONBLOCK, VMIN 1 makes an empty read fail with EAGAIN instead of returning 0, so that 0 keeps
  // meaning hang-up; the waits come from poll().
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd.Get(), TCSANOW, &tio) != 0) return 4;
  ::tcflush(fd.Get(), TCIOFLUSH);
  impl_->fd = std::move(fd);
  return 0;
}

std::int32_t SerialLinkComponent::Close() {
  if (impl_->fd.Valid()) {
    ::ioctl(impl_->fd.Get(), TIOCNXCL);
    impl_->fd.Reset();
  }
  return 0;
}

bool SerialLinkComponent::IsOpen() { return impl_->fd.Valid(); }

std::int32_t SerialLinkComponent::Send(const std::vector<std::uint8_t>& frame) {
  if (!impl_->fd.Valid()) return 1;
  // What is waiting is read (and counted) before the flush drops the rest: a peer that keeps sending has
  // filled the line's buffer past the limit, and the send fails instead of reading it without end.
  const bool flooded = fdio::DiscardPending(impl_->fd.Get()) == fdio::IoResult::Overrun;
  ::tcflush(impl_->fd.Get(), TCIFLUSH);
  if (flooded) return 3;
  return fdio::WriteAll(impl_->fd.Get(), frame.data(), frame.size(), kSendTimeoutMs, false) == fdio::IoResult::Done ? 0
                                                                                                                    : 2;
}

std::int32_t SerialLinkComponent::Receive(std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs) {
  if (!impl_->fd.Valid()) return 1;
  const auto r = fdio::ReadExactly(impl_->fd.Get(), buffer.data(), buffer.size(), timeoutMs);
  if (r == fdio::IoResult::Done) return 0;
  if (r == fdio::IoResult::TimedOut) {
    // The rest of a late or short reply would be read as the next command's reply: wait until the line has
    // been quiet for a while, then drop what came.
    fdio::DrainUntilQuiet(impl_->fd.Get(), kDrainQuietMs, kDrainMaxMs);
    ::tcflush(impl_->fd.Get(), TCIFLUSH);
    return 4;
  }
  return 2;
}
