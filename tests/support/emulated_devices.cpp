/*
 * Runs emulated devices behind TCP or pseudo-terminal servers inside the test process and checks
 * what each was sent when it goes. A constructor throws when its server cannot start, so a test
 * never holds a device that does not serve. The destructors pass through one shared check, which
 * adds a non-fatal failure instead of throwing. The memory log copies bytes from a device hook
 * under a mutex, since frames can arrive while the test reads the entries.
 */
#include "emulated_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

EmulatedTcpDevice::EmulatedTcpDevice(emu::Identity identity, std::string address, int port)
    : device_(std::make_unique<emu::Device>(identity)),
      server_(std::make_unique<emu::TcpServer>(*device_, std::move(address), port)) {
  std::string error;
  if (!server_->Start(&error)) throw std::runtime_error("emulated device: " + error);
}

EmulatedTcpDevice::~EmulatedTcpDevice() {
  if (!refusedMeant_) ExpectOnlyFramesOfTheCommandSet(*device_, "the device at " + server_->Address());
}

std::string FramesInHex(const std::vector<emu::LoggedFrame>& frames) {
  std::string text;
  for (const auto& f : frames) {
    for (const std::uint8_t b : f.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", b);
      text += hex;
    }
    text += "\n";
  }
  return text;
}

void ExpectOnlyFramesOfTheCommandSet(const emu::Device& device, const std::string& where) {
  const auto refused = device.RefusedSinceStart();
  EXPECT_TRUE(refused.empty()) << where << " got frames outside the command set, which a device does not answer:\n"
                               << FramesInHex(refused);
}

EmulatedPtyDevice::EmulatedPtyDevice(emu::Identity identity)
    : device_(std::make_unique<emu::Device>(identity)), server_(std::make_unique<emu::PtyServer>(*device_)) {
  std::string error;
  if (!server_->Start(&error)) throw std::runtime_error("emulated device: " + error);
}

EmulatedPtyDevice::~EmulatedPtyDevice() {
  if (!refusedMeant_) ExpectOnlyFramesOfTheCommandSet(*device_, "the device at " + server_->Path());
}

void PortsFolder::Link(int port, const std::string& target) const {
  const std::string name = File("COM" + std::to_string(port));
  ::unlink(name.c_str());
  // symlink does not replace an existing name, so the old link has to go first; the target itself
  // need not exist.
  if (::symlink(target.c_str(), name.c_str()) != 0) throw std::runtime_error("cannot link " + name);
}

FrameMemoryLog::FrameMemoryLog(emu::Device& device, int address, int count) : device_(device) {
  device_.SetFrameHook([this, address, count](const emu::LoggedFrame& frame, const std::vector<std::uint8_t>& bank0) {
    Entry e{frame.command, std::vector<std::uint8_t>(static_cast<std::size_t>(count), 0)};
    for (int i = 0; i < count; ++i) {
      const int a = address + i;
      // Addresses outside the bank keep the 0 the entry was filled with: address -1 and count 2
      // give 0, then bank0[0].
      if (a >= 0 && a < static_cast<int>(bank0.size())) e.bytes[static_cast<std::size_t>(i)] = bank0[static_cast<std::size_t>(a)];
    }
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
  });
}

// The hook holds this log's address, so an empty one replaces it before the entries go; the device
// must outlive the log.
FrameMemoryLog::~FrameMemoryLog() { device_.SetFrameHook({}); }

std::vector<FrameMemoryLog::Entry> FrameMemoryLog::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void FrameMemoryLog::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace testsupport
