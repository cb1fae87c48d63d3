#pragma once
// Announces that a message box, input box, file dialog, modal form or popup menu is about to open. A real
// window loses the mouse capture at that moment, so every form listening ends its capture (its captured
// control gets LostCapture) and a drag in progress stops instead of following a pointer that hovers
// without a button once the box is gone.
//
// The watch wraps a bundle of services: Wrapped() hands out the same services, each announcing itself
// before it forwards to the one it wraps. The App wraps its services this way, so every form and module
// reached through app.svc is covered without knowing about the watch.

#include <functional>
#include <memory>
#include <vector>

#include "ui/services.h"

namespace ui {

class ModalWatch {
 public:
  explicit ModalWatch(Services inner);
  ~ModalWatch();
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;

  // The wrapped bundle (its `modals` member points at this watch). A null service stays null.
  Services Wrapped() const;

  // A listener stays registered while the returned handle lives; the watch never calls a listener whose
  // handle is gone, and a handle may outlive the watch.
  using Listener = std::function<void()>;
  using Subscription = std::shared_ptr<Listener>;
  [[nodiscard]] Subscription Listen(Listener listener);

  // Runs every live listener (also from services that do not go through Wrapped()).
  void Announce();
  int Announcements() const { return announcements_; }

 private:
  class Messages;
  class Inputs;
  class Files;
  class Runner;

  Services inner_;
  std::unique_ptr<Messages> messages_;
  std::unique_ptr<Inputs> inputs_;
  std::unique_ptr<Files> files_;
  std::unique_ptr<Runner> runner_;
  std::vector<std::weak_ptr<Listener>> listeners_;
  int announcements_ = 0;
};

}  // namespace ui
