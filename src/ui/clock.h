#pragma once
// Time for the forms: the current time in milliseconds and periodic timers. The Qt program uses QTimer;
// tests use VirtualClock, whose time only moves when a test advances it.

#include <cstdint>
#include <functional>
#include <map>

namespace ui {

// A monotonic millisecond clock with periodic timers. Timers fire only from the event loop (or, for the
// virtual clock, from Advance), never from another thread.
class Clock {
 public:
  using TimerId = int;
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  // Calls `tick` every intervalMs (> 0) from now on, the first time intervalMs from now, until stopped.
  // Returns an id > 0.
  virtual TimerId StartTimer(int intervalMs, std::function<void()> tick) = 0;
  // Stops a timer; unknown or already stopped ids are ignored. Safe to call from inside its own tick.
  virtual void StopTimer(TimerId id) = 0;
  // The program is ending: every timer stops for good, and one started later never ticks (StartTimer
  // still returns an id). Safe to call from inside a tick.
  virtual void StopForGood() = 0;
};

// A clock for tests. Advance(ms) moves time forward and fires every timer that falls due on the way, in
// time order (timers due at the same moment fire in the order they were started). A timer that is due
// several times inside one Advance fires each time. A tick handler may itself call Advance (a message box
// or a modal dialog "open" inside the handler): time then moves on from there, and the outer Advance
// never moves time backwards.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::int64_t startMs = 0) : now_(startMs) {}
  std::int64_t NowMs() override { return now_; }
  TimerId StartTimer(int intervalMs, std::function<void()> tick) override;
  void StopTimer(TimerId id) override;
  void StopForGood() override;

  void Advance(std::int64_t ms);
  // The number of timers running.
  int ActiveTimers() const { return static_cast<int>(timers_.size()); }
  // When the next timer falls due, or -1 when none runs.
  std::int64_t NextDueMs() const;

 private:
  struct Entry {
    int intervalMs = 0;
    std::int64_t dueMs = 0;
    std::function<void()> tick;
  };
  std::int64_t now_;
  TimerId nextId_ = 1;
  bool stopped_ = false;  // for good
  std::map<TimerId, Entry> timers_;
};

}  // namespace ui
