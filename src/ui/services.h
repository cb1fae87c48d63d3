#pragma once
// The outside services the forms and modules use: message boxes, input boxes, file dialogs, the clock,
// the screen, the locale, the PC's network addresses and the event loop. They are injected through the
// App; the headless implementations answer from a script, the Qt ones show real dialogs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The button of a box that Enter presses, counted from the left: Yes of Yes and No is the first, No the
// second.
enum class MsgDefault { First = 0, Second = 1, Third = 2 };

// The buttons of a box from the left, and its default of them (a default beyond the box's buttons is the
// first button).
std::vector<MsgResult> ButtonsOf(MsgButtons buttons);
MsgResult DefaultButtonOf(MsgButtons buttons, MsgDefault defaultButton);

// A modal message box. Texts are Windows-1252 bytes; "\n" breaks a line. Its default button, which Enter
// presses, is the first unless the caller names another.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  MsgResult Show(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                 MsgDefault defaultButton = MsgDefault::First) {
    return Present(text, title, buttons, icon, defaultButton);
  }

 protected:
  virtual MsgResult Present(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon,
                            MsgDefault defaultButton) = 0;
};

// A modal input box. Returns the typed text, or an empty text when cancelled (as the toolkit does).
class InputBoxService {
 public:
  virtual ~InputBoxService() = default;
  virtual std::string Ask(const std::string& prompt, const std::string& title, const std::string& defaultText) = 0;
};

struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;         // "desc|pattern|desc|pattern", patterns matched case-insensitively
  std::string initialFolder;  // absolute folder
  std::string fileName;       // proposed name
  int filterIndex = 0;        // 1-based filter preselected; 0 the first
};

// Open and save dialogs. nullopt means the user cancelled.
class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  virtual std::optional<std::string> Choose(const FileDialogRequest& request) = 0;
};

struct ScreenInfo {
  int dpi = 96;
  int widthPx = 1920;
  int heightPx = 1080;
};

class ScreenService {
 public:
  virtual ~ScreenService() = default;
  virtual ScreenInfo Screen() = 0;
};

class LocaleService {
 public:
  virtual ~LocaleService() = default;
  // The locale's decimal separator, "." or ",".
  virtual char DecimalSeparator() = 0;
};

// The PC's IPv4 addresses as dotted texts, non-loopback first; {"127.0.0.1"} when there is none.
class NetworkService {
 public:
  virtual ~NetworkService() = default;
  virtual std::vector<std::string> LocalIPv4Addresses() = 0;
};

// Runs callbacks posted from outside a handler (socket scans, loader progress) one at a time through the
// event loop, never inside a device transaction.
class EventPoster {
 public:
  virtual ~EventPoster() = default;
  virtual void Post(std::function<void()> callback) = 0;
  // Runs callback as Post does, but only once the windows have painted what the handler running now
  // changed (at the latest a moment later, should nothing paint): for work the user need not wait for.
  virtual void PostAfterPaint(std::function<void()> callback) { Post(std::move(callback)); }
};

class Clock;       // ui/clock.h
class FormRunner;  // ui/form_runner.h
class ModalWatch;  // ui/modal_watch.h

// The bundle handed to the App. Pointers are owned elsewhere (a headless bundle in tests, the Qt one in
// the program) and outlive the App. Every form copies the bundle when it is constructed (Form::Svc), so
// the bundle is complete, the renderer's services included, before the first form is made: a service set
// in App::svc later reaches only the forms constructed after it.
struct Services {
  MessageBoxService* messages = nullptr;
  InputBoxService* inputs = nullptr;
  FileDialogService* files = nullptr;
  ScreenService* screen = nullptr;
  LocaleService* locale = nullptr;
  NetworkService* network = nullptr;
  EventPoster* events = nullptr;
  Clock* clock = nullptr;
  FormRunner* forms = nullptr;
  // Set in a bundle that ModalWatch wrapped: forms listen to it and end their mouse capture when a modal
  // box or dialog opens.
  ModalWatch* modals = nullptr;
};

}  // namespace ui
