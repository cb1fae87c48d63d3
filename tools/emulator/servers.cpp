/*
 * Serves an emulated device over TCP or a pseudo-terminal. Start opens the descriptors and then
 * runs Serve on a thread that polls a wake pipe beside the port. Bytes read go through a
 * Device::Session, and the actions it returns are carried out in order. TCP adds a thread and a
 * session for each connection, while the pseudo-terminal has one session for as long as it serves.
 * Stop wakes the thread, joins it and only then closes the descriptors.
 */
#include "servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace emu {

namespace {

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes, bool socket) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL makes a vanished peer an error return instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                             : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The pseudo-terminal's master is non-blocking, so a full buffer gives EAGAIN. Waiting for
      // room avoids spinning, and the next round resumes at `done`.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

// Waits `ms` unless the wake pipe is written first; false when woken.
bool Delay(int wakeFd, int ms) {
  pollfd p{wakeFd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 0;
}

enum class FloodEnd { Stopped, PeerGone, FaultOver };

// Writes junk to fd as fast as the peer takes it, until the server is woken, the peer goes or the device's
// flood is over. On a socket, `taken` follows the bytes the peer's end has acknowledged: those have reached
// its buffer, while the bytes written may still wait in this end's.
FloodEnd Flood(int fd, bool socket, int wakeFd, const Device& device, std::atomic<long long>& written,
               std::atomic<long long>* taken = nullptr) {
  std::vector<std::uint8_t> junk(16384);
  // The cast keeps the low eight bits: 60, 97, 134, 171, 208, 245, then 282 - 256 = 26.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(0x3C + 37 * i);
  long long sent = 0;
  long long reported = 0;
  while (device.Flooding()) {
    // Neither branch may block, or the wake pipe and Flooding() would go unchecked: the socket
    // gets MSG_DONTWAIT, and the master was made non-blocking in PtyServer::Start.
    const ssize_t n = socket ? ::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                             : ::write(fd, junk.data(), junk.size());
    if (n > 0) {
      written += n;
      sent += n;
    }
    int unacknowledged = 0;
    // With 49152 bytes sent, 16384 unacknowledged and 16384 already reported, 32768 have been
    // acknowledged and `taken` grows by 16384. The comparison keeps it from ever going down.
    if (taken != nullptr && ::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && sent - unacknowledged > reported) {
      *taken += sent - unacknowledged - reported;
      reported = sent - unacknowledged;
    }
    if (n > 0) continue;
    if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return FloodEnd::PeerGone;
    // The 50 ms limit brings the loop back to Flooding() even when the peer takes nothing.
    pollfd p[2] = {{wakeFd, POLLIN, 0}, {fd, POLLOUT, 0}};
    if (::poll(p, 2, 50) > 0 && p[0].revents != 0) return FloodEnd::Stopped;
  }
  return FloodEnd::FaultOver;
}

// Nothing reads the byte back out, so the pipe stays readable: one write wakes every thread that
// polls it, and later polls return at once.
void Wake(int fds[2]) {
  if (fds[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(fds[1], &c, 1);
  }
}

}  // namespace

// atoi gives 0 for text without leading digits, so such a value falls back to 1001, as does one
// out of range such as 70000.
int DefaultDevicePort() {
  const char* text = std::getenv("TALVEX_DEVICE_PORT");
  if (text != nullptr && *text != '\0') {
    const int port = std::atoi(text);
    if (port > 0 && port <= 65535) return port;
  }
  return 1001;
}

TcpServer::TcpServer(Device& device, std::string address, int port)
    : device_(device), address_(std::move(address)), port_(port) {}

TcpServer::~TcpServer() { Stop(); }

bool TcpServer::Start(std::string* error) {
  // The message is built before CloseFd, because close may change errno.
  auto fail = [&](const char* what) {
    if (error != nullptr)
      *error = std::string(what) + " " + address_ + ":" + std::to_string(port_) + ": " + std::strerror(errno);
    CloseFd(listenFd_);
    return false;
  };
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port_));
  if (::inet_pton(AF_INET, address_.c_str(), &sa.sin_addr) != 1) {
    // inet_pton does not set errno for malformed text, and `fail` prints errno.
    errno = EINVAL;
    return fail("bad address");
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return fail("socket");
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return fail("bind");
  if (::listen(listenFd_, 16) != 0) return fail("listen");
  socklen_t len = sizeof sa;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&sa), &len);
  // Port 0 lets the system choose a free port; reading the name back puts the real number in
  // port_.
  port_ = ntohs(sa.sin_port);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) return fail("pipe");
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void TcpServer::Stop() {
  // The order matters: closing the descriptors before the join could let their numbers be reused
  // while the thread still polls them. A second call does nothing, since CloseFd leaves -1 and the
  // thread is no longer joinable.
  Wake(wakeFds_);
  if (thread_.joinable()) thread_.join();
  CloseFd(listenFd_);
  CloseFd(wakeFds_[0]);
  CloseFd(wakeFds_[1]);
}

struct TcpServer::Client {
  int fd = -1;
  std::thread thread;
  std::atomic<bool> finished{false};
};

void TcpServer::Serve() {
  // Reaps finished connections: only this thread closes client sockets, after their thread has ended.
  auto reap = [this](bool all) {
    for (auto it = clients_.begin(); it != clients_.end();) {
      Client& c = **it;
      if (!all && !c.finished.load()) {
        ++it;
        continue;
      }
      ::shutdown(c.fd, SHUT_RDWR);  // wakes a thread still blocked in recv
      if (c.thread.joinable()) c.thread.join();
      ::close(c.fd);
      it = clients_.erase(it);
    }
  };
  for (;;) {
    pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
    // The timeout makes the loop reach reap at least about twice a second, so finished connections
    // are released even when no new one arrives.
    const int n = ::poll(fds, 2, 500);
    if (n < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) break;
    if (n > 0 && (fds[1].revents & POLLIN)) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto client = std::make_unique<Client>();
        client->fd = fd;
        // The Client sits on the heap, so this reference stays valid when the pointer moves into
        // clients_ and when other entries are erased. reap joins the thread before it destroys the
        // object.
        Client& ref = *client;
        clients_.push_back(std::move(client));
        ref.thread = std::thread([this, &ref] { ServeClient(ref); });
      }
    }
    reap(false);
  }
  reap(true);
}

void TcpServer::ServeClient(Client& client) {
  Device::Session session(device_);
  std::uint8_t buffer[4096];
  ++connectionsServed_;
  for (;;) {
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the peer closed its side; reap's shutdown ends a blocked recv the same way.
    if (n <= 0) break;
    bool done = false;
    // Within one action the delay comes first, then the reply, then a flood or close, so a reply
    // still goes out before its connection is closed.
    for (const Action& a : session.Feed(buffer, static_cast<std::size_t>(n))) {
      if (a.delayMs > 0 && !Delay(wakeFds_[0], a.delayMs)) {
        done = true;  // stopping
        break;
      }
      if (!a.reply.empty()) {
        if (!WriteAll(client.fd, a.reply, true)) {
          done = true;
          break;
        }
        ++repliesSent_;
      }
      if (a.flood) {
        // Whatever ends the flood ends the connection too: the frames sent meanwhile were never read.
        Flood(client.fd, true, wakeFds_[0], device_, floodedBytes_, &floodTakenBytes_);
        ::shutdown(client.fd, SHUT_RDWR);
        done = true;
        break;
      }
      if (a.close) {
        ::shutdown(client.fd, SHUT_RDWR);
        done = true;
        break;
      }
    }
    if (done) break;
  }
  // Set as the last step, because reap joins this thread as soon as it sees the flag.
  client.finished.store(true);
}

PtyServer::PtyServer(Device& device) : device_(device) {}

PtyServer::~PtyServer() { Stop(); }

bool PtyServer::Start(std::string* error) {
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
    CloseFd(slaveFd_);
    CloseFd(masterFd_);
    return false;
  };
  masterFd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (masterFd_ < 0) return fail("posix_openpt");
  if (::grantpt(masterFd_) != 0 || ::unlockpt(masterFd_) != 0) return fail("grantpt");
  char name[128] = {};
  if (::ptsname_r(masterFd_, name, sizeof name) != 0) return fail("ptsname");
  path_ = name;
  // Hold the terminal end so the port outlives the program's opens and closes, and make it raw so that
  // nothing the device sends is echoed back to it.
  slaveFd_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slaveFd_ < 0) return fail("open pty");
  termios tio{};
  if (::tcgetattr(slaveFd_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slaveFd_, TCSANOW, &tio);
  }
  // Without this a write would block once the terminal's buffer is full and no program reads it,
  // and the thread could not notice Stop.
  const int flags = ::fcntl(masterFd_, F_GETFL, 0);
  ::fcntl(masterFd_, F_SETFL, flags | O_NONBLOCK);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) return fail("pipe");
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void PtyServer::Stop() {
  Wake(wakeFds_);
  if (thread_.joinable()) thread_.join();
  CloseFd(slaveFd_);
  CloseFd(masterFd_);
  CloseFd(wakeFds_[0]);
  CloseFd(wakeFds_[1]);
}

// Counts the bytes the device has sent that no program has read yet, asked at the terminal end; 0
// when the port is closed or the query fails.
long long PtyServer::WaitingAtPort() const {
  int waiting = 0;
  return slaveFd_ >= 0 && ::ioctl(slaveFd_, TIOCINQ, &waiting) == 0 ? waiting : 0;
}

void PtyServer::Serve() {
  Device::Session session(device_);
  for (;;) {
    pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {masterFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    if (fds[1].revents & POLLIN) {
      std::uint8_t buffer[4096];
      const ssize_t n = ::read(masterFd_, buffer, sizeof buffer);
      // Nothing to read is no reason to stop; the loop goes back to poll.
      if (n <= 0) continue;
      for (const Action& a : session.Feed(buffer, static_cast<std::size_t>(n))) {
        if (a.delayMs > 0 && !Delay(wakeFds_[0], a.delayMs)) return;
        // A terminal cannot be closed under the program: a closing fault leaves only what was sent.
        if (!a.reply.empty() && WriteAll(masterFd_, a.reply, false)) ++repliesSent_;
        // Only a wake ends the serving. After any other end of the flood the port goes on with the
        // next action.
        if (a.flood && Flood(masterFd_, false, wakeFds_[0], device_, floodedBytes_) == FloodEnd::Stopped) return;
      }
    } else if (fds[1].revents != 0) {
      // Hang-up cannot happen while the terminal end is held; guard against a busy loop anyway.
      Delay(wakeFds_[0], 10);
    }
  }
}

}  // namespace emu
