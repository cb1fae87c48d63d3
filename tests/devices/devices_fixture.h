#pragma once
// A ready App for the device list tests: headless services with a thread-safe event poster (the scan
// posts from its own thread), the real link components reaching emulated devices on their own ports, and
// the device list window.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/app.h"
#include "devices/frm_id_list.h"
#include "emulated_devices.h"
#include "link/link_components.h"
#include "link_app.h"
#include "platform/tcp_link.h"
#include "ui/headless.h"

namespace devtest {

// Posted callbacks wait until the test runs them; Post may come from any thread.
class LockedPoster : public ui::EventPoster {
 public:
  void Post(std::function<void()> callback) override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(callback));
  }
  // Waits up to timeoutMs (real time) for a posted callback, then runs everything posted. Returns how many ran.
  int WaitAndRun(int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Pending() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int ran = 0;
    for (;;) {
      std::function<void()> next;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) break;
        next = std::move(queue_.front());
        queue_.pop_front();
      }
      next();
      ++ran;
    }
    return ran;
  }
  int Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(queue_.size());
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

class DevicesTest {
 public:
  DevicesTest() {
    t.app.svc.events = &poster;
    t.app.link.MaxReplyWaitMs = 300;  // a silent device fails quickly
    t.app.views.CreateSearchTcpLink = [this] {
      return std::make_unique<TcpLinkComponent>(options, &poster, t.app.svc.network);
    };
  }

  // The link components, reaching every emulated device registered so far on its own port.
  void Links(const SerialLinkOptions& serial = {}) { CreateLinkComponents(t.app, options, serial); }

  // An emulated device on `address`, known to the links (call Links() afterwards).
  testsupport::EmulatedTcpDevice& Emulate(const std::string& address, emu::Identity identity = {}) {
    devices.push_back(std::make_unique<testsupport::EmulatedTcpDevice>(identity, address, 0));
    options.portByAddress[address] = devices.back()->Port();
    return *devices.back();
  }

  // Lists dev off-line as a TCP device at address, with the default image.
  void ListTcp(int dev, const std::string& address);
  void ListUsb(int dev);

  // The device list window, loaded.
  FrmIdList& Window() {
    if (!window) {
      window = std::make_unique<FrmIdList>(t.app);
      window->Load();
    }
    return *window;
  }

  ui::HeadlessMessageBox& Messages() { return t.services.messages; }
  ui::HeadlessFormRunner& Forms() { return t.services.forms; }

  testsupport::LinkTestApp t;
  LockedPoster poster;
  TcpLinkOptions options;
  std::vector<std::unique_ptr<testsupport::EmulatedTcpDevice>> devices;
  std::unique_ptr<FrmIdList> window;
};

}  // namespace devtest
