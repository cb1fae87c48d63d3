#pragma once
// Runs callbacks posted from any thread on the user-interface thread, one at a time: a callback posted
// while another runs (inside a message box's loop, say) waits until that one has returned. A callback
// posted to run after the paint (from the user-interface thread) waits for the next paint of any widget,
// or 100 ms, whichever comes first.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <QObject>

#include "ui/services.h"

namespace qtview {

class QtEventPoster : public ui::EventPoster {
 public:
  QtEventPoster();
  ~QtEventPoster() override;
  void Post(std::function<void()> callback) override;
  void PostAfterPaint(std::function<void()> callback) override;
  // Runs what is queued now (also called by the event loop).
  void Drain();
  // Whether the 100 ms fallback for a paint that does not come is running.
  bool PaintFallbackActive() const;

 private:
  class PaintWatch;
  // The callbacks waiting for a paint go to the queue.
  void PaintSeen();

  QObject context_;
  std::unique_ptr<PaintWatch> paintWatch_;
  std::deque<std::function<void()>> afterPaint_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
};

}  // namespace qtview
