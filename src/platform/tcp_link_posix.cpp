// TcpLinkComponent over POSIX sockets.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/fd_io.h"
#include "platform/tcp_link.h"
#include "ui/services.h"

namespace {

constexpr int kSendTimeoutMs = 2000;

bool ParseAddress(const std::string& text, in_addr& out) {
  // inet_pton takes only the four-part dotted form, which is what the device list holds.
  return ::inet_pton(AF_INET, text.c_str(), &out) == 1;
}

// Starts a non-blocking connect; the socket, or an invalid one when the attempt failed at once.
fdio::UniqueFd StartConnect(const in_addr& address, int port, bool& pending) {
  // Non-blocking, so that Connect can limit the wait with poll and a scan can have many attempts
  // open at once. `pending` is set only when a valid socket is returned, so callers test the
  // socket first.
  fdio::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return fd;
  const int one = 1;
  ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  sa.sin_addr = address;
  const int rc = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  if (rc == 0) {
    pending = false;
    return fd;
  }
  if (errno == EINPROGRESS) {
    pending = true;
    return fd;
  }
  return fdio::UniqueFd();
}

// A socket also turns writable when its connect fails, so poll alone proves nothing; SO_ERROR
// holds the outcome, 0 meaning connected.
bool ConnectSucceeded(int fd) {
  int error = 0;
  socklen_t len = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

bool IsLoopback(const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; }

bool IsLoopbackText(const std::string& text) {
  in_addr a{};
  return ParseAddress(text, a) && IsLoopback(a);
}

}  // namespace

// The whole text must be a decimal number from 1 to 65535: "1001x" stops at the x and "70000" is
// out of range, and both give 0, meaning no override.
int DevicePortFromEnvironment() {
  const char* text = std::getenv("TALVEX_DEVICE_PORT");
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  if (*end != '\0' || port <= 0 || port > 65535) return 0;
  return static_cast<int>(port);
}

struct TcpLinkComponent::Impl {
  struct Slot {
    fdio::UniqueFd fd;  // blocking once connected; see fdio::SocketReadExactly
    int receiveTimeoutMs = -1;  // SO_RCVTIMEO last set on fd
    LinkError error = LinkError::None;
  };

  TcpLinkOptions options;
  ui::EventPoster* events = nullptr;
  ui::NetworkService* network = nullptr;
  bool initialised = false;
  std::vector<Slot> slots;

  std::thread scanThread;
  // Shared with the scan thread and the callback it posts, so the callback can still read the flag
  // after this object is gone.
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

  // Valid slots are 0 to count - 1, so 0 to 100 after Init(101). On null the callers return 1 (or
  // false) without noting an error, as there is no slot to keep it in; the pointer is good until
  // the next Init.
  Slot* Find(std::int32_t slot) {
    if (!initialised || slot < 0 || slot >= static_cast<std::int32_t>(slots.size())) return nullptr;
    return &slots[static_cast<std::size_t>(slot)];
  }
};

TcpLinkComponent::TcpLinkComponent() : TcpLinkComponent(TcpLinkOptions{}) {}

TcpLinkComponent::TcpLinkComponent(TcpLinkOptions options, ui::EventPoster* events, ui::NetworkService* network)
    : impl_(std::make_unique<Impl>()) {
  if (options.portOverride == 0) options.portOverride = DevicePortFromEnvironment();
  impl_->options = std::move(options);
  impl_->events = events;
  impl_->network = network;
}

// The flag goes down first, so the worker leaves at its next check, after about one 50 ms poll
// slice at most, and the join stays short. The join is required: the worker captures `this`, and
// destroying a joinable std::thread ends the program.
TcpLinkComponent::~TcpLinkComponent() {
  impl_->alive->store(false);
  if (impl_->scanThread.joinable()) impl_->scanThread.join();
}

std::int32_t TcpLinkComponent::Init(std::int32_t slotCount) {
  if (slotCount <= 0 || slotCount > 4096) return 1;
  impl_->slots.clear();
  impl_->slots.resize(static_cast<std::size_t>(slotCount));
  impl_->initialised = true;
  return 0;
}

void TcpLinkComponent::SetPortForAddress(const std::string& address, int port) {
  impl_->options.portByAddress[address] = port;
}

int TcpLinkComponent::EffectivePort(const std::string& address, int port) const {
  const auto it = impl_->options.portByAddress.find(address);
  if (it != impl_->options.portByAddress.end()) return it->second;
  if (impl_->options.portOverride > 0) return impl_->options.portOverride;
  return port;
}

std::int32_t TcpLinkComponent::Connect(std::int32_t slot, const std::string& address, std::int32_t port,
                                       std::int32_t timeoutMs) {
  Impl::Slot* s = impl_->Find(slot);
  if (s == nullptr) return 1;
  // The old connection goes before the address is checked, so after a failed Connect the slot is
  // left disconnected. For the same reason the new socket stays in a local until it is fully
  // ready.
  s->fd.Reset();
  in_addr addr{};
  const int realPort = EffectivePort(address, port);
  if (!ParseAddress(address, addr) || realPort <= 0 || realPort > 65535) {
    s->error = LinkError::BadAddress;
    return 2;
  }
  bool pending = false;
  fdio::UniqueFd fd = StartConnect(addr, realPort, pending);
  if (!fd.Valid()) {
    s->error = LinkError::Refused;
    return 3;
  }
  if (pending) {
    pollfd p{fd.Get(), POLLOUT, 0};
    int n;
    do {
      n = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
      s->error = LinkError::TimedOut;
      return 4;
    }
    if (!ConnectSucceeded(fd.Get())) {
      s->error = LinkError::Refused;
      return 3;
    }
  }
  // Non-blocking mode served only the timed connect; the slot's later reads and writes work on a
  // blocking socket.
  if (!fdio::SetBlocking(fd.Get())) {
    s->error = LinkError::Io;
    return 5;
  }
  s->fd = std::move(fd);
  // A new socket has no SO_RCVTIMEO set yet, so the value remembered for the old one must not
  // carry over.
  s->receiveTimeoutMs = -1;
  s->error = LinkError::None;
  return 0;
}

std::int32_t TcpLinkComponent::Send(std::int32_t slot, const std::vector<std::uint8_t>& frame) {
  Impl::Slot* s = impl_->Find(slot);
  if (s == nullptr) return 1;
  if (!s->fd.Valid()) {
    s->error = LinkError::Closed;
    return 2;
  }
  // Bytes left from an earlier reply would be read as the answer to this frame, so they go before
  // the write. The same step finds a connection the peer has closed.
  const auto pending = fdio::SocketDiscardPending(s->fd.Get());
  if (pending == fdio::IoResult::Closed || pending == fdio::IoResult::Overrun) {
    // A peer that sends without being asked is no device to talk to: the connection goes, and the next
    // transaction opens a fresh one.
    s->fd.Reset();
    s->error = pending == fdio::IoResult::Closed ? LinkError::Closed : LinkError::Flooded;
    return 2;
  }
  const auto r = fdio::SocketWriteAll(s->fd.Get(), frame.data(), frame.size(), kSendTimeoutMs);
  if (r == fdio::IoResult::Done) return 0;
  s->error = r == fdio::IoResult::TimedOut ? LinkError::TimedOut : LinkError::Closed;
  if (r != fdio::IoResult::TimedOut) s->fd.Reset();
  return 3;
}

std::int32_t TcpLinkComponent::Receive(std::int32_t slot, std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs) {
  Impl::Slot* s = impl_->Find(slot);
  if (s == nullptr) return 1;
  if (!s->fd.Valid()) {
    s->error = LinkError::Closed;
    return 2;
  }
  const auto r = fdio::SocketReadExactly(s->fd.Get(), buffer.data(), buffer.size(), timeoutMs, s->receiveTimeoutMs);
  if (r == fdio::IoResult::Done) return 0;
  // A reply that did not come whole in time may still be on its way; on this connection it would be taken
  // for the reply of the next command. The connection goes, and the next transaction opens a fresh one.
  s->fd.Reset();
  // A time-out has its own result; a hang-up and an I/O error share 2 and differ only in
  // LastError.
  if (r == fdio::IoResult::TimedOut) {
    s->error = LinkError::TimedOut;
    return 4;
  }
  s->error = r == fdio::IoResult::Closed ? LinkError::Closed : LinkError::Io;
  return 2;
}

std::int32_t TcpLinkComponent::Disconnect(std::int32_t slot) {
  Impl::Slot* s = impl_->Find(slot);
  if (s == nullptr) return 1;
  s->fd.Reset();
  s->error = LinkError::None;
  return 0;
}

// Tells only whether the slot holds a socket. A peer that hung up goes unnoticed here until a Send
// or Receive runs into it.
bool TcpLinkComponent::IsConnected(std::int32_t slot) {
  Impl::Slot* s = impl_->Find(slot);
  return s != nullptr && s->fd.Valid();
}

// Does not use Find, because its single null could not tell NotInitialised from BadSlot.
LinkError TcpLinkComponent::LastError(std::int32_t slot) const {
  if (!impl_->initialised) return LinkError::NotInitialised;
  if (slot < 0 || slot >= static_cast<std::int32_t>(impl_->slots.size())) return LinkError::BadSlot;
  return impl_->slots[static_cast<std::size_t>(slot)].error;
}

std::vector<std::string> TcpLinkComponent::GetLocalAddresses() {
  if (impl_->network != nullptr) {
    // Callers read a first "127.0.0.1" as "no LAN address", so loopback never leads the list.
    std::vector<std::string> list = impl_->network->LocalIPv4Addresses();
    std::erase_if(list, IsLoopbackText);
    if (list.empty()) list.push_back("127.0.0.1");
    return list;
  }
  std::vector<std::string> outside;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) == 0) {
    for (ifaddrs* a = all; a != nullptr; a = a->ifa_next) {
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      const in_addr ip = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
      if (IsLoopback(ip)) continue;
      char text[INET_ADDRSTRLEN] = {};
      if (::inet_ntop(AF_INET, &ip, text, sizeof text) != nullptr) outside.emplace_back(text);
    }
    ::freeifaddrs(all);
  }
  if (outside.empty()) outside.push_back("127.0.0.1");
  return outside;
}

std::int32_t TcpLinkComponent::StartScan(const std::vector<std::string>& candidates, std::int32_t port,
                                         std::int32_t timeoutMs, bool /*keepOpen*/) {
  // The answers can only reach the owner through the event loop.
  if (impl_->events == nullptr) return 1;
  // Assigning over a joinable std::thread would end the program, so an earlier scan is waited for;
  // this call can block for what is left of that scan's time-out.
  if (impl_->scanThread.joinable()) impl_->scanThread.join();
  struct Probe {
    std::string address;
    fdio::UniqueFd fd;
    bool answered = false;
  };
  std::vector<Probe> probes;
  for (const std::string& text : candidates) {
    // Candidates past the first 256 are not probed, which bounds the number of sockets open at
    // once.
    if (probes.size() >= 256) break;
    Probe p;
    p.address = text;
    in_addr addr{};
    const int realPort = EffectivePort(text, port);
    if (ParseAddress(text, addr) && realPort > 0 && realPort <= 65535) {
      bool pending = false;
      p.fd = StartConnect(addr, realPort, pending);
      if (p.fd.Valid() && !pending) {
        p.answered = true;
        p.fd.Reset();
      }
    }
    // Added even when the address is bad or the connect failed at once; with no socket and
    // `answered` false it counts as silent.
    probes.push_back(std::move(p));
  }
  auto alive = impl_->alive;
  ui::EventPoster* events = impl_->events;
  const int waitMs = timeoutMs < 0 ? 0 : timeoutMs;
  impl_->scanThread = std::thread([this, probes = std::move(probes), alive, events, waitMs]() mutable {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      // Rebuilt each round because settled probes have dropped their sockets. owners[i] belongs to
      // fds[i], and the pointers hold since `probes` no longer changes size.
      std::vector<pollfd> fds;
      std::vector<Probe*> owners;
      for (Probe& p : probes) {
        if (p.fd.Valid()) {
          fds.push_back(pollfd{p.fd.Get(), POLLOUT, 0});
          owners.push_back(&p);
        }
      }
      if (fds.empty() || !alive->load()) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      // Short slices so that the component's destruction is not held up by a long scan.
      const int slice = static_cast<int>(std::min<long long>(left.count(), 50));
      const int n = ::poll(fds.data(), fds.size(), slice);
      if (n < 0 && errno != EINTR) break;
      for (std::size_t i = 0; n > 0 && i < fds.size(); ++i) {
        if (fds[i].revents == 0) continue;
        owners[i]->answered = ConnectSucceeded(fds[i].fd);
        owners[i]->fd.Reset();
      }
    }
    std::vector<std::string> answered;
    // Goes through the probes in candidate order, so the order of the result does not depend on
    // who answered first.
    for (const Probe& p : probes) {
      if (p.answered) answered.push_back(p.address);
    }
    if (answered.empty()) answered.push_back("");
    if (!alive->load()) return;
    // The flag is checked again when this runs, since the component may be destroyed while the
    // callback waits in the event queue; ScanResponse is also looked up only then.
    auto deliver = [this, alive, answered]() {
      if (alive->load() && ScanResponse) ScanResponse(answered);
    };
    events->Post(deliver);
  });
  return 0;
}
