#include "qtview/event_poster.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace qtview {

QtEventPoster::QtEventPoster() {
  if (QCoreApplication::instance() != nullptr) context_.moveToThread(QCoreApplication::instance()->thread());
}

QtEventPoster::~QtEventPoster() = default;

void QtEventPoster::Post(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(callback));
  }
  QMetaObject::invokeMethod(&context_, [this] { Drain(); }, Qt::QueuedConnection);
}

void QtEventPoster::Drain() {
  if (running_) return;  // the outer call goes on with the queue once its callback returns
  running_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{running_};
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) break;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    if (next) next();
  }
}

}  // namespace qtview
