#pragma once
// Headless implementations of every service, for tests and for runs without a display. Each answers from
// a script the test queues up front and keeps a record of what was asked, so tests assert on it.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/clock.h"
#include "ui/form_runner.h"
#include "ui/services.h"

namespace ui {

// One message box as it was shown, with the answer it gave.
struct MessageRecord {
  std::string text;
  std::string title;
  MsgButtons buttons = MsgButtons::OK;
  MsgIcon icon = MsgIcon::None;
  MsgResult answer = MsgResult::OK;
  MsgDefault defaultButton = MsgDefault::First;
};

// Message boxes answered from a queue. With the queue empty a box answers its default button (the first,
// Abort, Yes, Retry or OK, unless the caller named another), which is what pressing Enter does on a real
// box. A queued answer may carry an action that runs "inside" the open box, before it returns (for example
// advancing the virtual clock, so timers tick while the box is open).
class HeadlessMessageBox : public MessageBoxService {
 public:

  void QueueAnswer(MsgResult answer, std::function<void()> inside = {});
  // Runs for every box shown, after a queued action, before the box returns.
  std::function<void(const MessageRecord&)> OnShow;

  const std::vector<MessageRecord>& Transcript() const { return transcript_; }
  // Texts of all boxes shown, in order.
  std::vector<std::string> Texts() const;
  int Count() const { return static_cast<int>(transcript_.size()); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }
  void ClearTranscript() { transcript_.clear(); }

  static MsgResult DefaultAnswer(MsgButtons buttons, MsgDefault defaultButton = MsgDefault::First) {
    return DefaultButtonOf(buttons, defaultButton);
  }

 protected:
  MsgResult Present(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                    MsgDefault defaultButton) override;

 private:
  struct Scripted {
    MsgResult answer;
    std::function<void()> inside;
  };
  std::deque<Scripted> answers_;
  std::vector<MessageRecord> transcript_;
};

struct InputRecord {
  std::string prompt;
  std::string title;
  std::string defaultText;
  std::string answer;
};

// Input boxes answered from a queue of texts. With the queue empty the box returns its default text, as
// when the user presses OK without typing. QueueCancel() makes the next box return "" (the toolkit's cancel).
class HeadlessInputBox : public InputBoxService {
 public:
  std::string Ask(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
  void QueueAnswer(std::string text) { answers_.push_back(std::move(text)); }
  void QueueCancel() { answers_.push_back(std::string()); }
  const std::vector<InputRecord>& Transcript() const { return transcript_; }

 private:
  std::deque<std::string> answers_;
  std::vector<InputRecord> transcript_;
};

// Open and save dialogs answered from a queue of results (nullopt = cancel). With the queue empty the
// dialog is cancelled. Every request is recorded.
class HeadlessFileDialog : public FileDialogService {
 public:
  std::optional<std::string> Choose(const FileDialogRequest& request) override;
  void QueueResult(std::optional<std::string> path) { results_.push_back(std::move(path)); }
  void QueueCancel() { results_.push_back(std::nullopt); }
  const std::vector<FileDialogRequest>& Requests() const { return requests_; }

 private:
  std::deque<std::optional<std::string>> results_;
  std::vector<FileDialogRequest> requests_;
};

class HeadlessScreen : public ScreenService {
 public:
  ScreenInfo Screen() override { return info; }
  ScreenInfo info;  // 96 dpi, 1920 x 1080 unless a test sets it
};

class HeadlessLocale : public LocaleService {
 public:
  char DecimalSeparator() override { return separator; }
  char separator = '.';
};

class HeadlessNetwork : public NetworkService {
 public:
  std::vector<std::string> LocalIPv4Addresses() override { return addresses; }
  std::vector<std::string> addresses{"127.0.0.1"};
};

// Posted callbacks wait in a queue until the test runs them.
class HeadlessEventPoster : public EventPoster {
 public:
  // Safe from any thread (a scan posts its results from its own thread).
  void Post(std::function<void()> callback) override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(callback));
  }
  // Runs posted callbacks one at a time, including those posted meanwhile, until the queue is empty.
  // Returns how many ran.
  int RunPending();
  int Pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(queue_.size());
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

// One modal showing or popup as the headless runner saw it.
struct ModalRecord {
  std::string formName;
  bool leftOpen = false;  // the script did not close the form; the runner closed it as the user would
};
struct PopupRecord {
  std::string formName;
  std::string menuName;
  float x = 0;
  float y = 0;
  std::string chosen;  // "Name(Index)" or "Name" of the clicked item, "" when dismissed
};

// Modal forms and popup menus driven by a script.
// ShowModal(form) loads the form when needed, shows it, then runs the next queued action with the form
// (it acts "inside" the dialog: clicks, typing, advancing the clock). When the action leaves the form
// open, or none is queued, the runner closes it as the user would with the window's close box
// (QueryUnload with UnloadMode::FormControlMenu); should the form refuse, it is hidden so the call
// returns. PopupMenu clicks the next queued item (nullptr = dismiss; an empty queue dismisses); an item
// the popup does not show (disabled, hidden, under another menu, or itself a submenu) is not clicked.
class HeadlessFormRunner : public FormRunner {
 public:
  void ShowModal(Form& form) override;
  void PopupMenu(Form& form, Menu& menu, float x, float y) override;

  void QueueModal(std::function<void(Form&)> inside) { modal_.push_back(std::move(inside)); }
  void QueuePopupChoice(Menu* item) { popup_.push_back(item); }
  const std::vector<ModalRecord>& Modals() const { return modals_; }
  const std::vector<PopupRecord>& Popups() const { return popups_; }

 private:
  std::deque<std::function<void(Form&)>> modal_;
  std::deque<Menu*> popup_;
  std::vector<ModalRecord> modals_;
  std::vector<PopupRecord> popups_;
};

// All headless services in one object. Services() hands out pointers to the members, valid for the
// lifetime of this object.
class HeadlessServices {
 public:
  HeadlessServices() = default;
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

  ui::Services Services();

  HeadlessMessageBox messages;
  HeadlessInputBox inputs;
  HeadlessFileDialog files;
  HeadlessScreen screen;
  HeadlessLocale locale;
  HeadlessNetwork network;
  HeadlessEventPoster events;
  VirtualClock clock;
  HeadlessFormRunner forms;
};

}  // namespace ui
