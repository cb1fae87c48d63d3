#pragma once
// In-process emulated devices for tests: one on a loopback TCP address (an ephemeral port, so test
// processes running in parallel never collide), one on a pseudo-terminal, and a temporary folder of
// "COMn" links for the serial component.

#include <memory>
#include <string>

#include "emulator/device.h"
#include "emulator/servers.h"
#include "temp_folder.h"

namespace testsupport {

// A device serving on address:port from its own thread; port 0 picks a free port.
class EmulatedTcpDevice {
 public:
  explicit EmulatedTcpDevice(emu::Identity identity = {}, std::string address = "127.0.0.1", int port = 0);
  emu::Device& device() { return *device_; }
  const std::string& Address() const { return server_->Address(); }
  int Port() const { return server_->Port(); }
  int RepliesSent() const { return server_->RepliesSent(); }
  long long FloodedBytes() const { return server_->FloodedBytes(); }

 private:
  std::unique_ptr<emu::Device> device_;
  std::unique_ptr<emu::TcpServer> server_;
};

// A device behind a pseudo-terminal.
class EmulatedPtyDevice {
 public:
  explicit EmulatedPtyDevice(emu::Identity identity = {});
  emu::Device& device() { return *device_; }
  const std::string& Path() const { return server_->Path(); }
  int RepliesSent() const { return server_->RepliesSent(); }
  long long FloodedBytes() const { return server_->FloodedBytes(); }

 private:
  std::unique_ptr<emu::Device> device_;
  std::unique_ptr<emu::PtyServer> server_;
};

// A folder of "COMn" links (what TALVEX_PORTS names): Link(7, "/dev/pts/3") makes COM7 reach that path.
class PortsFolder : public TempFolder {
 public:
  void Link(int port, const std::string& target) const;
};

}  // namespace testsupport
