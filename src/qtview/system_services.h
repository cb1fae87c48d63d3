#pragma once
// The services that describe the machine: the screen, the locale's decimal separator and the PC's IPv4
// addresses.

#include <string>
#include <vector>

#include "ui/services.h"

namespace qtview {

// DPI and size of the primary screen.
class QtScreenService : public ui::ScreenService {
 public:
  ui::ScreenInfo Screen() override;
};

// The decimal separator of the user's locale; anything but "." counts as ",".
class QtLocaleService : public ui::LocaleService {
 public:
  char DecimalSeparator() override;
};

// The addresses of the interfaces that are up: non-loopback first, then loopback.
class PosixNetworkService : public ui::NetworkService {
 public:
  std::vector<std::string> LocalIPv4Addresses() override;
};

// Orders interface addresses as the service returns them: non-loopback first, each once, "127.0.0.1"
// alone when the list holds nothing.
std::vector<std::string> OrderAddresses(const std::vector<std::string>& found);

}  // namespace qtview
