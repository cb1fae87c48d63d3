/*
 * Keeps periodic timers in a map by id. Each QTimer timeout reaches Fire, which finds the entry by
 * that id and runs its handler. A handler may start or stop timers, its own included, so no entry
 * is relied on across a tick.
 */
#include "qtview/qt_clock.h"

#include <algorithm>

#include <QTimer>

namespace qtview {

QtClock::QtClock() { elapsed_.start(); }

QtClock::~QtClock() {
  for (auto& [id, e] : timers_) e.timer->stop();
}

std::int64_t QtClock::NowMs() { return elapsed_.elapsed(); }

ui::Clock::TimerId QtClock::StartTimer(int intervalMs, std::function<void()> tick) {
  const TimerId id = nextId_++;
  // The caller still gets a fresh id, which StopTimer ignores because it has no entry.
  if (stopped_) return id;
  auto* timer = new QTimer(&owner_);
  timer->setTimerType(Qt::PreciseTimer);
  // An interval of 0 or -5 becomes 1 ms.
  timer->setInterval(std::max(1, intervalMs));
  QObject::connect(timer, &QTimer::timeout, &owner_, [this, id] { Fire(id); });
  timers_[id] = Entry{timer, std::move(tick), false};
  timer->start();
  return id;
}

void QtClock::StopTimer(TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.timer->stop();
  it->second.timer->deleteLater();  // it may be delivering this very tick
  timers_.erase(it);
}

void QtClock::StopForGood() {
  stopped_ = true;
  for (auto& [id, e] : timers_) {
    e.timer->stop();
    e.timer->deleteLater();  // one may be delivering this very tick
  }
  timers_.clear();
}

void QtClock::Fire(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.ticking) return;
  it->second.ticking = true;
  // Copy the handler: the tick may stop its own timer.
  const std::function<void()> tick = it->second.tick;
  if (tick) tick();
  // Looked up again, since the tick may have erased the entry and left the old iterator dangling.
  it = timers_.find(id);
  if (it != timers_.end()) it->second.ticking = false;
}

}  // namespace qtview
