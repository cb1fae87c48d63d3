#pragma once
// Runs callbacks posted from any thread on the user-interface thread, one at a time: a callback posted
// while another runs (inside a message box's loop, say) waits until that one has returned.

#include <deque>
#include <functional>
#include <mutex>

#include <QObject>

#include "ui/services.h"

namespace qtview {

class QtEventPoster : public ui::EventPoster {
 public:
  QtEventPoster();
  ~QtEventPoster() override;
  void Post(std::function<void()> callback) override;
  // Runs what is queued now (also called by the event loop).
  void Drain();

 private:
  QObject context_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
};

}  // namespace qtview
