#pragma once
// The program's clock: monotonic time and periodic timers on QTimer, ticking from the Qt event loop
// (also inside message boxes and modal dialogs, which run nested loops).

#include <map>
#include <memory>

#include <QElapsedTimer>
#include <QObject>

#include "ui/clock.h"

class QTimer;

namespace qtview {

class QtClock : public ui::Clock {
 public:
  QtClock();
  ~QtClock() override;

  std::int64_t NowMs() override;
  TimerId StartTimer(int intervalMs, std::function<void()> tick) override;
  void StopTimer(TimerId id) override;
  void StopForGood() override;

  int ActiveTimers() const { return static_cast<int>(timers_.size()); }

 private:
  struct Entry {
    QTimer* timer = nullptr;
    std::function<void()> tick;
    bool ticking = false;  // a tick that opened a nested loop is not entered again
  };
  void Fire(TimerId id);

  QObject owner_;
  QElapsedTimer elapsed_;
  TimerId nextId_ = 1;
  bool stopped_ = false;  // for good
  std::map<TimerId, Entry> timers_;
};

}  // namespace qtview
