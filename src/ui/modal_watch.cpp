// The modal watch and the announcing wrappers of the modal services.

#include "ui/modal_watch.h"

#include <algorithm>

#include "ui/form_runner.h"

namespace ui {

// Stands between callers and the modal services: each wrapper first makes the watch run its
// listeners, then forwards the call unchanged to the service it wraps. The watch owns the
// wrappers, which refer back to it and to the inner services, so both must outlive any use of the
// wrapped bundle. Listeners are held weakly, and their owners decide how long they last.
class ModalWatch::Messages : public MessageBoxService {
 public:
  Messages(ModalWatch& watch, MessageBoxService& inner) : watch_(watch), inner_(inner) {}

 protected:
  MsgResult Present(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                    MsgDefault defaultButton) override {
    // Announcing must come first, because the inner call may not return until the user has
    // answered.
    watch_.Announce();
    return inner_.Show(text, title, buttons, icon, defaultButton);
  }

 private:
  ModalWatch& watch_;
  MessageBoxService& inner_;
};

class ModalWatch::Inputs : public InputBoxService {
 public:
  Inputs(ModalWatch& watch, InputBoxService& inner) : watch_(watch), inner_(inner) {}
  std::string Ask(const std::string& prompt, const std::string& title, const std::string& defaultText) override {
    watch_.Announce();
    return inner_.Ask(prompt, title, defaultText);
  }

 private:
  ModalWatch& watch_;
  InputBoxService& inner_;
};

class ModalWatch::Files : public FileDialogService {
 public:
  Files(ModalWatch& watch, FileDialogService& inner) : watch_(watch), inner_(inner) {}
  std::optional<std::string> Choose(const FileDialogRequest& request) override {
    watch_.Announce();
    return inner_.Choose(request);
  }

 private:
  ModalWatch& watch_;
  FileDialogService& inner_;
};

class ModalWatch::Runner : public FormRunner {
 public:
  Runner(ModalWatch& watch, FormRunner& inner) : watch_(watch), inner_(inner) {}
  void ShowModal(Form& form) override {
    watch_.Announce();
    inner_.ShowModal(form);
  }
  void PopupMenu(Form& form, Menu& menu, float x, float y) override {
    watch_.Announce();
    inner_.PopupMenu(form, menu, x, y);
  }

 private:
  ModalWatch& watch_;
  FormRunner& inner_;
};

ModalWatch::ModalWatch(Services inner) : inner_(inner) {
  // A wrapper exists only for a service that was given, so the others come out of Wrapped() as
  // null pointers.
  if (inner.messages) messages_ = std::make_unique<Messages>(*this, *inner.messages);
  if (inner.inputs) inputs_ = std::make_unique<Inputs>(*this, *inner.inputs);
  if (inner.files) files_ = std::make_unique<Files>(*this, *inner.files);
  if (inner.forms) runner_ = std::make_unique<Runner>(*this, *inner.forms);
}

// Defined here because the unique_ptr members need the complete wrapper classes to destroy them.
ModalWatch::~ModalWatch() = default;

Services ModalWatch::Wrapped() const {
  // Starting from the inner bundle lets the services without a wrapper pass through untouched.
  Services s = inner_;
  s.messages = messages_.get();
  s.inputs = inputs_.get();
  s.files = files_.get();
  s.forms = runner_.get();
  s.modals = const_cast<ModalWatch*>(this);
  return s;
}

ModalWatch::Subscription ModalWatch::Listen(Listener listener) {
  auto handle = std::make_shared<Listener>(std::move(listener));
  // Entries whose handle is gone are swept out on each registration, which keeps the list from
  // growing as listeners come and go.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& w) { return w.expired(); }),
                   listeners_.end());
  listeners_.push_back(handle);
  return handle;
}

void ModalWatch::Announce() {
  // Counts announcements even when nobody listens.
  ++announcements_;
  // A listener may add or drop listeners; work on a snapshot of the live ones.
  std::vector<std::shared_ptr<Listener>> live;
  for (const auto& w : listeners_) {
    // The lock shares ownership for the whole round, so a listener that drops its own handle is
    // not destroyed while it runs. One added during the round waits for the next announcement.
    if (auto l = w.lock()) live.push_back(std::move(l));
  }
  for (const auto& l : live) {
    // Calling an empty std::function would throw, so those are skipped.
    if (*l) (*l)();
  }
}

}  // namespace ui
