#pragma once
// Bounded waits on a condition, in place of sleeps and tight timings: the machine is shared and the
// sanitizer builds run in parallel, so a test waits for what it needs, generously, and fails only when
// the bound passes.

#include <chrono>
#include <functional>
#include <thread>

#include "ui/headless.h"

namespace testsupport {

inline constexpr int kGenerousWaitMs = 10000;

// Reply waits. Fixtures leave every wait for a device's reply at the protocol's own time-out: a healthy
// emulated device answers at once, so the wait costs nothing, while a short cap fails the test whenever a
// busy machine starves the emulator's thread. Only a request that is meant to go unanswered waits this
// long, so that a silent device fails fast.
inline constexpr int kSilentDeviceWaitMs = 300;

// Polls `done` until it holds or timeoutMs of real time have passed; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kGenerousWaitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The headless event queue with bounded waits for callbacks posted from other threads (a scan posts its
// answer from its own thread).
class EventQueue : public ui::HeadlessEventPoster {
 public:
  // Waits up to timeoutMs for a posted callback, then runs everything posted. Returns how many ran.
  int WaitAndRun(int timeoutMs = kGenerousWaitMs) {
    WaitUntil([this] { return Pending() > 0; }, timeoutMs);
    return RunPending();
  }
  // Runs posted callbacks until `done` holds, for at most timeoutMs; returns done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = kGenerousWaitMs) {
    return WaitUntil(
        [&] {
          RunPending();
          return done();
        },
        timeoutMs);
  }
};

}  // namespace testsupport
