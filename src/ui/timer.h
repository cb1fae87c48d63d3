#pragma once
// A form's timer on the services' Clock.
//
// - It ticks only while its form is loaded, Enabled is True and Interval > 0; Interval 0 means no ticks.
// - Writing Interval or Enabled re-arms it: the next tick comes Interval ms after the write.
// - A tick handler is never re-entered: a tick that falls due while the handler still runs (inside a
//   message box or a modal dialog it opened) is skipped.
// - A tick handler may remove its own timer (an array element) or unload the form.
// - Unloading the form stops it; loading the form again starts it if Enabled and Interval allow.
// Timers tick inside message boxes and modal dialogs, which run nested loops.

#include <memory>

#include "ui/clock.h"
#include "ui/control.h"

namespace ui {

class Timer : public Control {
 public:
  Timer(ui::Form& form, std::string name, int index = -1);
  ~Timer() override;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  // Enabled() / SetEnabled() of the control switch the timer.
  bool Running() const { return timerId_ != 0; }
  int Ticks() const { return ticks_; }

  // The Timer event.
  IndexHandler Tick;

 protected:
  void OnFormLoad() override { Rearm(); }
  void OnFormUnload() override { Stop(); }
  void OnEnabledChanged() override { Rearm(); }

 private:
  void Rearm();
  void Stop();
  void Fire();
  int interval_ = 0;
  Clock::TimerId timerId_ = 0;
  Clock* clock_ = nullptr;
  bool inTick_ = false;
  // Cleared when the timer goes away, so a tick whose handler removed its own timer ends safely.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int ticks_ = 0;
};

}  // namespace ui
