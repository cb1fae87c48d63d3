#include "emulated_devices.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

EmulatedTcpDevice::EmulatedTcpDevice(emu::Identity identity, std::string address, int port)
    : device_(std::make_unique<emu::Device>(identity)),
      server_(std::make_unique<emu::TcpServer>(*device_, std::move(address), port)) {
  std::string error;
  if (!server_->Start(&error)) throw std::runtime_error("emulated device: " + error);
}

EmulatedPtyDevice::EmulatedPtyDevice(emu::Identity identity)
    : device_(std::make_unique<emu::Device>(identity)), server_(std::make_unique<emu::PtyServer>(*device_)) {
  std::string error;
  if (!server_->Start(&error)) throw std::runtime_error("emulated device: " + error);
}

void PortsFolder::Link(int port, const std::string& target) const {
  const std::string name = File("COM" + std::to_string(port));
  ::unlink(name.c_str());
  if (::symlink(target.c_str(), name.c_str()) != 0) throw std::runtime_error("cannot link " + name);
}

}  // namespace testsupport
