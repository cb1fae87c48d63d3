#pragma once
// Live values that move, so that a demonstration shows working meters: levels that swing per channel with
// now and then a clip or a limiter peak, amplifier temperatures that drift and pass the warning mark, and
// inputs that change source from time to time. One step is one frame of the animation; the values of a
// step depend on the step number alone.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "device.h"

namespace emu {

struct LiveValues {
  std::array<std::uint8_t, 8> levels{};        // meter bytes: level code + 49 dBu, bit 6 clip, bit 7 limiter
  std::array<std::uint8_t, 4> temperatures{};  // degrees Celsius, bit 7 thermal warning
  std::array<std::uint8_t, 4> sources{};       // 0 analog, 1 digital, 2 network
};

LiveValues AnimatedValues(std::uint32_t step);
// The device reports the values of that step from now on.
void ApplyAnimationStep(Device& device, std::uint32_t step);

// Steps every device once a period from its own thread until destroyed; the devices are offset from
// each other so that no two show the same.
class MeterAnimator {
 public:
  MeterAnimator(std::vector<Device*> devices, int periodMs);
  ~MeterAnimator();
  MeterAnimator(const MeterAnimator&) = delete;
  MeterAnimator& operator=(const MeterAnimator&) = delete;

 private:
  std::vector<Device*> devices_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace emu
