#pragma once
// A fresh App with headless services and a temporary base directory, plus helpers that put devices into
// its device list: over real loopback TCP to an emulated device, over a pseudo-terminal, or behind the
// fake links.

#include <memory>
#include <string>

#include "common/app.h"
#include "emulated_devices.h"
#include "fake_links.h"
#include "ui/headless.h"
#include "wait.h"

namespace testsupport {

// Caps every reply wait at kSilentDeviceWaitMs (wait.h) for as long as it lives, then gives back the cap
// the App had: for the exchanges of a test that are meant to go unanswered, and only those.
class SilentDeviceWaits {
 public:
  explicit SilentDeviceWaits(App& app, int capMs = kSilentDeviceWaitMs)
      : link_(app.link), before_(app.link.MaxReplyWaitMs) {
    link_.MaxReplyWaitMs = capMs;
  }
  ~SilentDeviceWaits() { link_.MaxReplyWaitMs = before_; }
  SilentDeviceWaits(const SilentDeviceWaits&) = delete;
  SilentDeviceWaits& operator=(const SilentDeviceWaits&) = delete;

 private:
  LinkState& link_;
  int before_;
};

class LinkTestApp {
 public:
  LinkTestApp();

  ui::HeadlessServices services;
  TempFolder base;  // AppPath
  App app;

  // Creates the real link components; TCP connects to `devices` land on their own ports.
  void UseRealLinks(const SerialLinkOptions& serial = {});
  // Lists dev as a TCP device at the emulated device's address and connects its slot (200 ms, as the
  // connect procedure does), on-line once the device serves the connection. Creates the real links first
  // when there are none, and keeps the links of devices added before. False when it cannot connect. Its
  // DeviceIds entry is the device's id, as its identify reply gives it.
  bool AddTcpDevice(int dev, EmulatedTcpDevice& device);
  // Lists dev as the USB device (the serial component opens "COM" & InitConfig.ComPort on demand), with
  // the device id its identify reply gives (`id`).
  void AddUsbDevice(int dev, int comPort, std::uint8_t id = 0);

  // Installs the fake links (owned by the App); returns them for scripting.
  FakeTcpLink& UseFakeTcp();
  FakeSerialLink& UseFakeSerial();
  // Lists dev as an on-line TCP device on the fake link (with the id of the peer's device, when it has one).
  void AddFakeTcpDevice(int dev, const std::string& address = "192.168.1.20");

  // Captions the device list's status hook received, by device ("" when none).
  std::string StatusCaption(int dev) const;

 private:
  TcpLinkOptions tcpOptions_;
  std::array<std::string, kDeviceCount> captions_{};
};

}  // namespace testsupport
