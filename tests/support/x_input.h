#pragma once
// The user's mouse and keys through the X server, for the real-window tests: the server's XTest extension
// (xvfb has it) moves the pointer, presses and releases its buttons and the keys as a user's hand would,
// and Qt takes them from the server like any input, through the window under the pointer or with the
// keyboard focus. The few Xlib calls are looked up at run time in the system's X libraries (libX11,
// libXtst), so the tests need no X development files.

#include <dlfcn.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Key symbols (X11/keysymdef.h).
namespace xkey {
constexpr unsigned long kTab = 0xff09, kReturn = 0xff0d, kEscape = 0xff1b, kHome = 0xff50, kUp = 0xff52, kDown = 0xff54,
                        kEnd = 0xff57, kSpace = 0x0020, kShift = 0xffe1, kControl = 0xffe3, kAlt = 0xffe9;
}  // namespace xkey

class XInput {
 public:
  XInput() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11_ == nullptr || xtst_ == nullptr) return;
    open_ = reinterpret_cast<OpenDisplay>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<CloseDisplay>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<Sync>(dlsym(x11_, "XSync"));
    keycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11_, "XKeysymToKeycode"));
    query_ = reinterpret_cast<QueryExtension>(dlsym(xtst_, "XTestQueryExtension"));
    motion_ = reinterpret_cast<FakeMotion>(dlsym(xtst_, "XTestFakeMotionEvent"));
    button_ = reinterpret_cast<FakeButton>(dlsym(xtst_, "XTestFakeButtonEvent"));
    key_ = reinterpret_cast<FakeKey>(dlsym(xtst_, "XTestFakeKeyEvent"));
    if (!open_ || !close_ || !sync_ || !keycode_ || !query_ || !motion_ || !button_ || !key_) return;
    display_ = open_(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ != nullptr && query_(display_, &event, &error, &major, &minor) == 0) {
      close_(display_);
      display_ = nullptr;
    }
    qApp->installEventFilter(&counter_);
  }
  ~XInput() {
    qApp->removeEventFilter(&counter_);
    if (display_ != nullptr) close_(display_);
    if (xtst_ != nullptr) dlclose(xtst_);
    if (x11_ != nullptr) dlclose(x11_);
  }
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // The X server takes fake input (and the libraries were found).
  bool Ok() const { return display_ != nullptr; }

  // The pointer goes to `at` in the widget. Nothing waits for it: the server gives each press and release
  // the place the pointer has, and Qt takes the events in the order they were made.
  void MoveTo(const QWidget* w, QPoint at) {
    const QPoint global = w->mapToGlobal(at);
    motion_(display_, -1, global.x(), global.y(), 0);
    sync_(display_, 0);
  }
  // `button` 1 is the left button, 4 and 5 a notch of the wheel up and down. Each returns once Qt has
  // handled what the server made of it (false when it did not within the time-out).
  bool Press(int button = 1) { return Buttons(button, {true}); }
  bool Release(int button = 1) { return Buttons(button, {false}); }
  bool Click(const QWidget* w, QPoint at, int button = 1) {
    MoveTo(w, at);
    return Buttons(button, {true, false});
  }
  // Both clicks go at once, well within the double-click time however slow the machine.
  bool DoubleClick(const QWidget* w, QPoint at) {
    MoveTo(w, at);
    return Buttons(1, {true, false, true, false});
  }
  // A key held down (a modifier for the clicks that follow) or let go.
  bool Hold(unsigned long keysym, bool down) {
    const int before = counter_.keys;
    key_(display_, keycode_(display_, keysym), down ? 1 : 0, 0);
    sync_(display_, 0);
    return QTest::qWaitFor([&] { return counter_.keys > before; }, kWaitMs);
  }
  // A key pressed and released, with a modifier held (0 for none).
  bool Key(unsigned long keysym, unsigned long modifier = 0) {
    std::vector<std::pair<unsigned long, bool>> strokes;
    if (modifier != 0) strokes.push_back({modifier, true});
    strokes.push_back({keysym, true});
    strokes.push_back({keysym, false});
    if (modifier != 0) strokes.push_back({modifier, false});
    const int before = counter_.keys;
    for (const auto& [sym, down] : strokes) key_(display_, keycode_(display_, sym), down ? 1 : 0, 0);
    sync_(display_, 0);
    const int want = before + static_cast<int>(strokes.size());
    return QTest::qWaitFor([&] { return counter_.keys >= want; }, kWaitMs);
  }

 private:
  static constexpr int kWaitMs = 10000;

  // The input events the window system hands to Qt's windows, each once (a widget's own copy and the
  // copies its parents get are not counted again).
  struct Counter : QObject {
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (!e->spontaneous() || !watched->isWindowType()) return false;
      switch (e->type()) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::Wheel: ++buttons; break;
        case QEvent::KeyPress: case QEvent::KeyRelease: ++keys; break;
        default: break;
      }
      return false;
    }
    int buttons = 0;
    int keys = 0;
  };

  bool Buttons(int button, std::initializer_list<bool> downs) {
    const int before = counter_.buttons;
    for (const bool down : downs) button_(display_, static_cast<unsigned>(button), down ? 1 : 0, 0);
    sync_(display_, 0);
    // A wheel notch is one event in Qt for its press and release.
    const bool wheel = button >= 4 && button <= 7;
    const int want = before + (wheel ? static_cast<int>(downs.size() + 1) / 2 : static_cast<int>(downs.size()));
    return QTest::qWaitFor([&] { return counter_.buttons >= want; }, kWaitMs);
  }

  Counter counter_;
  using OpenDisplay = void* (*)(const char*);
  using CloseDisplay = int (*)(void*);
  using Sync = int (*)(void*, int);
  using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
  using QueryExtension = int (*)(void*, int*, int*, int*, int*);
  using FakeMotion = int (*)(void*, int, int, int, unsigned long);
  using FakeButton = int (*)(void*, unsigned int, int, unsigned long);
  using FakeKey = int (*)(void*, unsigned int, int, unsigned long);

  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  OpenDisplay open_ = nullptr;
  CloseDisplay close_ = nullptr;
  Sync sync_ = nullptr;
  KeysymToKeycode keycode_ = nullptr;
  QueryExtension query_ = nullptr;
  FakeMotion motion_ = nullptr;
  FakeButton button_ = nullptr;
  FakeKey key_ = nullptr;
};

}  // namespace testsupport
