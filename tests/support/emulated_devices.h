#pragma once
// In-process emulated devices for tests: one on a loopback TCP address (an ephemeral port, so test
// processes running in parallel never collide), one on a pseudo-terminal, a temporary folder of "COMn"
// links for the serial component, and a log of chosen memory bytes after every frame a device takes.
//
// Both devices answer only frames of the device's command set. When one goes out of scope having got any
// other frame (an unknown command, a memory read or write of a count the device does not take), the test
// fails and names the frames, unless the test said it sends them on purpose.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/device.h"
#include "emulator/servers.h"
#include "temp_folder.h"

namespace testsupport {

// A device serving on address:port from its own thread; port 0 picks a free port.
class EmulatedTcpDevice {
 public:
  explicit EmulatedTcpDevice(emu::Identity identity = {}, std::string address = "127.0.0.1", int port = 0);
  ~EmulatedTcpDevice();
  EmulatedTcpDevice(const EmulatedTcpDevice&) = delete;
  EmulatedTcpDevice& operator=(const EmulatedTcpDevice&) = delete;
  emu::Device& device() { return *device_; }
  void SendsFramesOutsideTheCommandSet() { refusedMeant_ = true; }
  const std::string& Address() const { return server_->Address(); }
  int Port() const { return server_->Port(); }
  int RepliesSent() const { return server_->RepliesSent(); }
  int ConnectionsServed() const { return server_->ConnectionsServed(); }
  long long FloodedBytes() const { return server_->FloodedBytes(); }
  long long FloodTakenBytes() const { return server_->FloodTakenBytes(); }

 private:
  std::unique_ptr<emu::Device> device_;
  std::unique_ptr<emu::TcpServer> server_;
  bool refusedMeant_ = false;
};

// A device behind a pseudo-terminal.
class EmulatedPtyDevice {
 public:
  explicit EmulatedPtyDevice(emu::Identity identity = {});
  ~EmulatedPtyDevice();
  EmulatedPtyDevice(const EmulatedPtyDevice&) = delete;
  EmulatedPtyDevice& operator=(const EmulatedPtyDevice&) = delete;
  emu::Device& device() { return *device_; }
  void SendsFramesOutsideTheCommandSet() { refusedMeant_ = true; }
  const std::string& Path() const { return server_->Path(); }
  int RepliesSent() const { return server_->RepliesSent(); }
  long long FloodedBytes() const { return server_->FloodedBytes(); }
  long long WaitingAtPort() const { return server_->WaitingAtPort(); }

 private:
  std::unique_ptr<emu::Device> device_;
  std::unique_ptr<emu::PtyServer> server_;
  bool refusedMeant_ = false;
};

// The frames, one a line, in hex: for a test's failure message.
std::string FramesInHex(const std::vector<emu::LoggedFrame>& frames);
// Fails the running test when `device` got a frame outside the command set since it was made.
void ExpectOnlyFramesOfTheCommandSet(const emu::Device& device, const std::string& where);

// A folder of "COMn" links (what TALVEX_PORTS names): Link(7, "/dev/pts/3") makes COM7 reach that path.
class PortsFolder : public TempFolder {
 public:
  void Link(int port, const std::string& target) const;
};

// Bank 0 bytes address .. address + count - 1 as the device holds them after each frame it takes (before
// its reply goes out), with the frame's command, for as long as the log lives.
class FrameMemoryLog {
 public:
  struct Entry {
    std::uint8_t command = 0;
    std::vector<std::uint8_t> bytes;
  };
  FrameMemoryLog(emu::Device& device, int address, int count);
  ~FrameMemoryLog();
  FrameMemoryLog(const FrameMemoryLog&) = delete;
  FrameMemoryLog& operator=(const FrameMemoryLog&) = delete;

  std::vector<Entry> Entries() const;
  void Clear();

 private:
  emu::Device& device_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace testsupport
