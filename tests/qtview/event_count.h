#pragma once
// Counts the events of one type that each watched object receives (install it as their event filter).

#include <map>

#include <QEvent>
#include <QObject>

namespace qtview_test {

class EventCount : public QObject {
 public:
  explicit EventCount(QEvent::Type type) : type_(type) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == type_) ++counts[watched];
    return false;
  }
  std::map<QObject*, int> counts;

 private:
  QEvent::Type type_;
};

}  // namespace qtview_test
