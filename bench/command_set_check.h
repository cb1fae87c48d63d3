#pragma once
// A benchmark's emulated devices answer only the frames of the device's command set, as a device does
// (tools/emulator). A run that sent one any other frame timed a wait for a reply that never comes, not the
// procedure it names: it fails, as a test does, when the device goes.

#include <cstdio>
#include <cstdlib>

#include "emulator/device.h"

namespace bench {

// Ends the run with 1 when `device` got a frame outside the command set since it was made, and names the
// frames on standard error. Called where a benchmark's emulated device goes.
inline void EndRunOnRefusedFrames(const emu::Device& device) {
  const auto refused = device.RefusedSinceStart();
  if (refused.empty()) return;
  std::fprintf(stderr, "check failed: an emulated device got frames outside the command set, which a device "
                       "does not answer:\n");
  for (const emu::LoggedFrame& f : refused) {
    for (const std::uint8_t b : f.bytes) std::fprintf(stderr, "%02X ", b);
    std::fprintf(stderr, "\n");
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // At once: the servers' threads still run, and the figures printed so far are not to be trusted.
  std::_Exit(1);
}

// Checks its device when it goes: declared after the device, it goes first.
class RefusedFramesEndTheRun {
 public:
  explicit RefusedFramesEndTheRun(const emu::Device& device) : device_(device) {}
  ~RefusedFramesEndTheRun() { EndRunOnRefusedFrames(device_); }
  RefusedFramesEndTheRun(const RefusedFramesEndTheRun&) = delete;
  RefusedFramesEndTheRun& operator=(const RefusedFramesEndTheRun&) = delete;

 private:
  const emu::Device& device_;
};

}  // namespace bench
