#include "qtview/event_poster.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>

namespace qtview {

// Watches the application's events while callbacks wait for a paint, with the fallback for a paint that
// does not come.
class QtEventPoster::PaintWatch : public QObject {
 public:
  explicit PaintWatch(QtEventPoster& poster) : poster_(poster) {
    fallback_.setSingleShot(true);
    fallback_.setInterval(100);
    QObject::connect(&fallback_, &QTimer::timeout, this, [this] { poster_.PaintSeen(); });
  }
  void Start() {
    QCoreApplication::instance()->installEventFilter(this);
    fallback_.start();
  }
  void Stop() {
    QCoreApplication::instance()->removeEventFilter(this);
    fallback_.stop();
  }
  bool FallbackActive() const { return fallback_.isActive(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The paint itself goes first; the callbacks follow from the event loop.
    if (event->type() == QEvent::Paint) poster_.PaintSeen();
    return QObject::eventFilter(watched, event);
  }

 private:
  QtEventPoster& poster_;
  QTimer fallback_;
};

QtEventPoster::QtEventPoster() {
  if (QCoreApplication::instance() != nullptr) context_.moveToThread(QCoreApplication::instance()->thread());
}

QtEventPoster::~QtEventPoster() {
  if (paintWatch_ && QCoreApplication::instance() != nullptr) paintWatch_->Stop();
}

void QtEventPoster::PostAfterPaint(std::function<void()> callback) {
  if (QCoreApplication::instance() == nullptr) {
    Post(std::move(callback));
    return;
  }
  afterPaint_.push_back(std::move(callback));
  if (afterPaint_.size() > 1) return;  // the watch is on already
  if (!paintWatch_) paintWatch_ = std::make_unique<PaintWatch>(*this);
  // Watched from the event loop on, so that a paint the running handler lets through does not count.
  QMetaObject::invokeMethod(
      &context_,
      [this] {
        if (!afterPaint_.empty()) paintWatch_->Start();
      },
      Qt::QueuedConnection);
}

void QtEventPoster::PaintSeen() {
  if (afterPaint_.empty()) return;
  paintWatch_->Stop();  // the fallback with it, so that it cannot end a later wait before its paint
  std::deque<std::function<void()>> waiting;
  waiting.swap(afterPaint_);
  for (auto& callback : waiting) Post(std::move(callback));
}

bool QtEventPoster::PaintFallbackActive() const { return paintWatch_ && paintWatch_->FallbackActive(); }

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
