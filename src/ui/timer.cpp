// Form timers on the services' clock.

#include "ui/timer.h"

#include "ui/form.h"

namespace ui {

Timer::Timer(ui::Form& form, std::string name, int index)
    : Control(form, ControlKind::Timer, std::move(name), index), clock_(form.Svc().clock) {
  SetVisible(false);
}

Timer::~Timer() {
  *alive_ = false;
  Stop();
}

void Timer::SetInterval(int ms) {
  if (ms < 0) ms = 0;
  interval_ = ms;
  Notify(Prop::Interval);
  // Writing the interval re-arms, even when it is unchanged.
  Rearm();
}

void Timer::Stop() {
  if (timerId_ != 0 && clock_) clock_->StopTimer(timerId_);
  timerId_ = 0;
}

void Timer::Rearm() {
  Stop();
  if (!clock_ || !Parent().Loaded() || !Enabled() || interval_ <= 0) return;
  timerId_ = clock_->StartTimer(interval_, [this] { Fire(); });
}

void Timer::Fire() {
  if (inTick_ || !Parent().Loaded()) return;
  inTick_ = true;
  ++ticks_;
  // Run copies: the handler may destroy this timer and the handler it holds.
  const std::shared_ptr<bool> alive = alive_;
  const IndexHandler tick = Tick;
  const int index = Index();
  if (tick) tick(index);
  if (*alive) inTick_ = false;
}

}  // namespace ui
