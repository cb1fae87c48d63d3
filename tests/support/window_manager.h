#pragma once
// What a window manager does to a top-level window when the user clicks its maximize or restore button or
// drags its border, for the real-window tests: xvfb runs without one. The window's _NET_WM_STATE property
// and its geometry are changed on the X server, and Qt learns of them as it does from a window manager
// (spontaneous state change and resize events). The few xcb calls are looked up in the xcb library the Qt
// platform plugin has loaded, so the tests need no X development files.

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace testsupport {

namespace wm_detail {

struct Cookie {
  unsigned int sequence;
};
struct AtomReply {
  std::uint8_t responseType, pad0;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint32_t atom;
};
using InternAtom = Cookie (*)(void*, std::uint8_t, std::uint16_t, const char*);
using InternAtomReply = AtomReply* (*)(void*, Cookie, void**);
using ChangeProperty = Cookie (*)(void*, std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t,
                                  std::uint32_t, const void*);
using ConfigureWindow = Cookie (*)(void*, std::uint32_t, std::uint16_t, const void*);
using Flush = int (*)(void*);

constexpr std::uint32_t kAtomType = 4;  // XCB_ATOM_ATOM
constexpr std::uint16_t kX = 1, kY = 2, kWidth = 4, kHeight = 8;

inline void* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

inline std::uint32_t Atom(void* connection, const char* name) {
  auto intern = reinterpret_cast<InternAtom>(dlsym(RTLD_DEFAULT, "xcb_intern_atom"));
  auto reply = reinterpret_cast<InternAtomReply>(dlsym(RTLD_DEFAULT, "xcb_intern_atom_reply"));
  if (intern == nullptr || reply == nullptr) return 0;
  AtomReply* r = reply(connection, intern(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (r == nullptr) return 0;
  const std::uint32_t atom = r->atom;
  std::free(r);
  return atom;
}

// Configures the window (the fields of `mask`) and waits for Qt to take the events.
inline bool Configure(QWidget* window, std::uint16_t mask, const QRect& to) {
  void* connection = Connection();
  auto configure = reinterpret_cast<ConfigureWindow>(dlsym(RTLD_DEFAULT, "xcb_configure_window"));
  auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "xcb_flush"));
  if (connection == nullptr || configure == nullptr || flush == nullptr) return false;
  std::uint32_t values[4];
  int n = 0;
  if (mask & kX) values[n++] = static_cast<std::uint32_t>(to.x());
  if (mask & kY) values[n++] = static_cast<std::uint32_t>(to.y());
  if (mask & kWidth) values[n++] = static_cast<std::uint32_t>(to.width());
  if (mask & kHeight) values[n++] = static_cast<std::uint32_t>(to.height());
  configure(connection, static_cast<std::uint32_t>(window->winId()), mask, values);
  flush(connection);
  return true;
}

}  // namespace wm_detail

// The maximize (true) or restore button: the window's state property says so, and the window takes
// `geometry` (the screen's area, or the size it had before).
inline bool WmSetMaximized(QWidget* window, bool maximized, const QRect& geometry) {
  using namespace wm_detail;
  void* connection = Connection();
  auto change = reinterpret_cast<ChangeProperty>(dlsym(RTLD_DEFAULT, "xcb_change_property"));
  if (connection == nullptr || change == nullptr) return false;
  const std::uint32_t state = Atom(connection, "_NET_WM_STATE");
  const std::uint32_t values[2] = {Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                   Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT")};
  change(connection, 0 /* replace */, static_cast<std::uint32_t>(window->winId()), state, kAtomType, 32,
         maximized ? 2 : 0, values);
  if (!Configure(window, kX | kY | kWidth | kHeight, geometry)) return false;
  return QTest::qWaitFor([&] {
    return window->size() == geometry.size() && window->isMaximized() == maximized;
  }, 5000);
}

// The user drags the window's border: the window takes the new size where it stands.
inline bool WmResize(QWidget* window, QSize size) {
  if (!wm_detail::Configure(window, wm_detail::kWidth | wm_detail::kHeight, QRect(QPoint(), size))) return false;
  return QTest::qWaitFor([&] { return window->size() == size; }, 5000);
}

}  // namespace testsupport
