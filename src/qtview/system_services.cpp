/*
 * Answers the UI layer's questions about the machine from Qt and the POSIX interface list. None of
 * the services keeps state, so each call asks the system afresh. The address lookup gathers
 * candidates from the system's list and leaves order, duplicates and the empty case to a free
 * function that needs no network.
 */
#include "qtview/system_services.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace qtview {

ui::ScreenInfo QtScreenService::Screen() {
  ui::ScreenInfo info;
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the caller gets the defaults of ScreenInfo.
  if (screen == nullptr) return info;
  info.dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
  if (info.dpi <= 0) info.dpi = 96;
  // Size and DPI both in Qt's device-independent pixels, the unit every widget is placed in.
  const QSize size = screen->size();
  info.widthPx = size.width();
  info.heightPx = size.height();
  return info;
}

char QtLocaleService::DecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  return point == QStringLiteral(".") ? '.' : ',';
}

std::vector<std::string> OrderAddresses(const std::vector<std::string>& found) {
  std::vector<std::string> outer;
  std::vector<std::string> loop;
  for (const auto& a : found) {
    // rfind with position 0 can match only at the very start, so this is a prefix test; both lists
    // keep the order found.
    auto& into = a.rfind("127.", 0) == 0 ? loop : outer;
    if (std::find(into.begin(), into.end(), a) == into.end()) into.push_back(a);
  }
  if (outer.empty() && loop.empty()) return {"127.0.0.1"};
  outer.insert(outer.end(), loop.begin(), loop.end());
  return outer;
}

std::vector<std::string> PosixNetworkService::LocalIPv4Addresses() {
  std::vector<std::string> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
      // An interface without an address has a null ifa_addr, so this test must come before the
      // look at the family.
      if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
      if ((it->ifa_flags & IFF_UP) == 0) continue;
      const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
      char text[INET_ADDRSTRLEN] = {};
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) found.emplace_back(text);
    }
    freeifaddrs(list);
  }
  return OrderAddresses(found);
}

}  // namespace qtview
