/*
 * Computes meter, temperature and source bytes from a step number and feeds them to devices at a
 * steady pace. AnimatedValues keeps no state, so the same step gives the same bytes;
 * ApplyAnimationStep hands them to one device, and the MeterAnimator thread does so for all its
 * devices once a period. The devices must outlive the animator, whose destructor joins that
 * thread.
 */
#include "meter_animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace emu {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kLevelOffset = 49;  // meter code = dBu + 49, -49 .. +14 dBu
constexpr int kStepsPerSourceChange = 250;
constexpr std::uint32_t kDeviceOffset = 997;  // steps between two animated devices

double Wave(std::uint32_t step, double period, double phase) {
  return std::sin(kTwoPi * (static_cast<double>(step) / period + phase));
}

}  // namespace

LiveValues AnimatedValues(std::uint32_t step) {
  LiveValues v;
  for (int c = 0; c < 8; ++c) {
    // A slow programme envelope with a faster beat on top; every channel at its own pace.
    const double dbu = -13 + 18 * Wave(step, 90 + 23 * c, 0.13 * c) + 9 * Wave(step, 9 + 2 * c, 0.31 * c);
    // The waves keep dbu between -13 - 27 = -40 and -13 + 27 = 14, so the code lies within 9 to
    // 63. It fits the low six bits and leaves bits 6 and 7 free for the flags.
    const int code = std::clamp(static_cast<int>(std::lround(dbu)) + kLevelOffset, 0, 63);
    std::uint8_t byte = static_cast<std::uint8_t>(code);
    if (dbu >= 13) byte |= 0x40;          // clipped
    if (c >= 4 && dbu >= 8) byte |= 0x80;  // the output's limiter holds it
    v.levels[static_cast<std::size_t>(c)] = byte;
  }
  for (int t = 0; t < 4; ++t) {
    const double celsius = 38 + 8 * Wave(step, 1500 + 211 * t, 0.25 * t);
    std::uint8_t byte = static_cast<std::uint8_t>(std::lround(celsius));
    if (celsius >= 45) byte |= 0x80;
    v.temperatures[static_cast<std::size_t>(t)] = byte;
  }
  // Steps 0 to 249 give sources 0, 1, 2, 0; step 250 moves them to 1, 2, 0, 1.
  for (int i = 0; i < 4; ++i)
    v.sources[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((step / kStepsPerSourceChange + i) % 3);
  return v;
}

void ApplyAnimationStep(Device& device, std::uint32_t step) {
  const LiveValues v = AnimatedValues(step);
  device.SetLevels(v.levels);
  device.SetTemperatures(v.temperatures);
  device.SetActiveSources(v.sources);
}

MeterAnimator::MeterAnimator(std::vector<Device*> devices, int periodMs) : devices_(std::move(devices)) {
  const auto period = std::chrono::milliseconds(std::max(1, periodMs));
  thread_ = std::thread([this, period] {
    std::unique_lock lock(mutex_);
    for (std::uint32_t step = 0; !stop_; ++step) {
      for (std::size_t d = 0; d < devices_.size(); ++d)
        ApplyAnimationStep(*devices_[d], step + kDeviceOffset * static_cast<std::uint32_t>(d));
      // Waiting releases the mutex, which lets the destructor set stop_ and end the wait early.
      wake_.wait_for(lock, period, [this] { return stop_; });
    }
  });
}

MeterAnimator::~MeterAnimator() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

}  // namespace emu
