// The virtual clock used by tests.

#include "ui/clock.h"

#include <algorithm>

namespace ui {

Clock::TimerId VirtualClock::StartTimer(int intervalMs, std::function<void()> tick) {
  const TimerId id = nextId_++;
  if (stopped_) return id;
  timers_[id] = Entry{std::max(1, intervalMs), now_ + std::max(1, intervalMs), std::move(tick)};
  return id;
}

void VirtualClock::StopTimer(TimerId id) { timers_.erase(id); }

void VirtualClock::StopForGood() {
  stopped_ = true;
  timers_.clear();
}

std::int64_t VirtualClock::NextDueMs() const {
  std::int64_t best = -1;
  for (const auto& [id, e] : timers_) {
    if (best < 0 || e.dueMs < best) best = e.dueMs;
  }
  return best;
}

void VirtualClock::Advance(std::int64_t ms) {
  const std::int64_t target = now_ + std::max<std::int64_t>(0, ms);
  for (;;) {
    // The earliest due timer; ids grow with start order, so the first of equal due times is the oldest.
    TimerId due = 0;
    std::int64_t dueMs = 0;
    for (const auto& [id, e] : timers_) {
      if (e.dueMs <= target && (due == 0 || e.dueMs < dueMs)) {
        due = id;
        dueMs = e.dueMs;
      }
    }
    if (due == 0) break;
    now_ = std::max(now_, dueMs);
    Entry& e = timers_[due];
    e.dueMs += e.intervalMs;
    // Copy the handler: the tick may stop or restart its own timer.
    std::function<void()> tick = e.tick;
    if (tick) tick();
  }
  now_ = std::max(now_, target);
}

}  // namespace ui
