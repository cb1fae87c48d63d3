#pragma once
// What the benchmarks over several emulated devices share: an App whose devices 1..count are in-process
// emulated devices on loopback TCP (127.0.0.2, .3, ...), listed and connected as after a connect, and the
// median and quantiles of a series.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "emulator/device.h"
#include "emulator/servers.h"
#include "link/link_components.h"
#include "platform/tcp_link.h"
#include "ui/headless.h"

namespace bench {

using Clock = std::chrono::steady_clock;
inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct EmulatedRig {
  EmulatedRig() : app(services.Services()) {}
  // Forms shown through `forms` (a renderer) instead of staying headless.
  explicit EmulatedRig(ui::FormRunner& forms) : app(WithForms(services, forms)) {}

  ui::HeadlessServices services;
  App app;
  std::vector<std::unique_ptr<emu::Device>> devices;
  std::vector<std::unique_ptr<emu::TcpServer>> servers;

  // False when a server cannot start or a connection cannot be made.
  bool Start(int count) {
    TcpLinkOptions options;
    for (int i = 0; i < count; ++i) {
      const int dev = i + 1;
      devices.push_back(std::make_unique<emu::Device>(emu::Identity{static_cast<std::uint8_t>(dev), 0}));
      const std::string address = "127.0.0." + std::to_string(2 + i);
      servers.push_back(std::make_unique<emu::TcpServer>(*devices.back(), address, 0));
      if (!servers.back()->Start()) return false;
      options.portByAddress[address] = servers.back()->Port();
      DeviceListEntry& e = app.list.DeviceList[static_cast<std::size_t>(dev)];
      e.Address = address;
      e.LinkKind = kLinkTcp;
      e.Listed = kTrue;
    }
    CreateLinkComponents(app, options);
    for (int dev = 1; dev <= count; ++dev) {
      DeviceListEntry& e = app.list.DeviceList[static_cast<std::size_t>(dev)];
      if (app.TcpLink->Connect(dev, e.Address, 1001, 200) != 0) return false;
      e.Connected = kTrue;
      app.link.DeviceIds[static_cast<std::size_t>(dev)] = static_cast<std::int16_t>(dev);
    }
    app.link.ShowCommError = kTrue;
    return true;
  }

  void ClearLogs() {
    for (auto& d : devices) d->ClearLog();
  }

 private:
  static ui::Services WithForms(ui::HeadlessServices& headless, ui::FormRunner& forms) {
    ui::Services s = headless.Services();
    s.forms = &forms;
    return s;
  }
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
inline double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace bench
