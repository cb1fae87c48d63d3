#pragma once
// Servers that put an emulated device on a loopback TCP address or on a pseudo-terminal. Each serves
// from its own thread until stopped or destroyed.

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <thread>

#include "device.h"

namespace emu {

// Listens on address:port (port 0 binds an ephemeral port; Port() tells which) and serves every
// connection that comes, several at a time, each from a thread of its own.
class TcpServer {
 public:
  TcpServer(Device& device, std::string address, int port);
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Binds and starts serving; false with `error` set when the address cannot be bound.
  bool Start(std::string* error = nullptr);
  void Stop();
  int Port() const { return port_; }
  const std::string& Address() const { return address_; }
  // Replies written to the peers so far (a late reply counts once it has been written).
  int RepliesSent() const { return repliesSent_.load(); }
  // Connections taken so far whose serving thread has started. A peer's connect returns once the system
  // has queued the connection, before this server has taken it: the connection is served once this
  // counts it.
  int ConnectionsServed() const { return connectionsServed_.load(); }
  // Bytes of junk a flooding fault has written so far.
  long long FloodedBytes() const { return floodedBytes_.load(); }
  // Bytes of junk the peers' ends have acknowledged: in their buffers or read. The bytes written may still
  // wait in the server's own buffer.
  long long FloodTakenBytes() const { return floodTakenBytes_.load(); }

 private:
  struct Client;
  void Serve();
  void ServeClient(Client& client);

  Device& device_;
  std::string address_;
  int port_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::thread thread_;
  std::list<std::unique_ptr<Client>> clients_;  // touched by the accepting thread only
  std::atomic<int> repliesSent_{0};
  std::atomic<int> connectionsServed_{0};
  std::atomic<long long> floodedBytes_{0};
  std::atomic<long long> floodTakenBytes_{0};
};

// A pseudo-terminal whose far end behaves as the device's USB port. The server keeps the terminal's own
// end open too, so that the port survives the program closing and opening it again.
class PtyServer {
 public:
  explicit PtyServer(Device& device);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  bool Start(std::string* error = nullptr);
  void Stop();
  // The terminal path to open as the serial port (/dev/pts/N).
  const std::string& Path() const { return path_; }
  // Replies written to the terminal so far (a late reply counts once it has been written).
  int RepliesSent() const { return repliesSent_.load(); }
  long long FloodedBytes() const { return floodedBytes_.load(); }
  // Bytes on the terminal that the program has not read yet: its input queue, what a read on the program's
  // side finds. Bytes written may wait in the terminal's own buffers before they show there, and how much
  // of a flood the terminal holds after the program flushes it is the kernel's affair.
  long long WaitingAtPort() const;

 private:
  void Serve();

  Device& device_;
  int masterFd_ = -1;
  int slaveFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::string path_;
  std::thread thread_;
  std::atomic<int> repliesSent_{0};
  std::atomic<long long> floodedBytes_{0};
};

// The port emulated devices listen on: TALVEX_DEVICE_PORT when set, else 1001.
int DefaultDevicePort();

}  // namespace emu
