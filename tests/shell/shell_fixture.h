#pragma once
// A ready App for the shell's forms: headless services, a base directory holding the shipped frequency
// grid, quick password hashing, and TCP links whose connects reach in-process emulated devices.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "emulated_devices.h"
#include "link_app.h"
#include "platform/tcp_link.h"

namespace shelltest {

// A real TCP component that also records the slot of every frame it sends, in order.
class RecordingTcpLink : public TcpLinkComponent {
 public:
  RecordingTcpLink(TcpLinkOptions options, ui::EventPoster* events, ui::NetworkService* network, int initResult)
      : TcpLinkComponent(std::move(options), events, network), initResult_(initResult) {}
  std::int32_t Init(std::int32_t slotCount) override {
    return initResult_ == 0 ? TcpLinkComponent::Init(slotCount) : initResult_;
  }
  std::int32_t Send(std::int32_t slot, const std::vector<std::uint8_t>& frame) override {
    sentSlots.push_back(slot);
    sentCommands.push_back(frame.size() > 3 ? frame[3] : 0);
    return TcpLinkComponent::Send(slot, frame);
  }
  std::int32_t Disconnect(std::int32_t slot) override {
    disconnected.push_back(slot);
    return TcpLinkComponent::Disconnect(slot);
  }
  std::vector<int> sentSlots;
  std::vector<int> sentCommands;
  std::vector<int> disconnected;

 private:
  int initResult_;
};

class ShellApp : public testsupport::LinkTestApp {
 public:
  explicit ShellApp(bool withGrid = true) {
    app.shell.PasswordHashIterations = 1000;
    password_hash::SetMinimumIterations(1);  // quick hashes for the tests
    if (withGrid) {
      std::filesystem::copy_file(std::string(TALVEX_SOURCE_DIR) + "/data/GraphFxy.ini", base.File("GraphFxy.ini"));
    }
    app.shell.Factories.MakeTcpLink = [this](App& a) {
      auto link = std::make_unique<RecordingTcpLink>(options, a.svc.events, a.svc.network, initResult);
      tcp = link.get();
      return link;
    };
  }

  // Makes the TCP component (created by the load) reach the emulator at its address; call before the load.
  void Route(testsupport::EmulatedTcpDevice& device) { options.portByAddress[device.Address()] = device.Port(); }

  // Lists dev as a TCP device at the emulator and connects its slot through the App's TCP component.
  bool ConnectTcp(int dev, testsupport::EmulatedTcpDevice& device) {
    DeviceListEntry& entry = app.list.DeviceList[static_cast<std::size_t>(dev)];
    entry.Listed = kTrue;
    entry.LinkKind = kLinkTcp;
    entry.Address = device.Address();
    if (!app.TcpLink || app.TcpLink->Connect(dev, entry.Address, 1001, 200) != 0) return false;
    app.link.DeviceIds[dev] = device.device().GetIdentity().id;  // as its identify reply gives it
    entry.Connected = kTrue;
    return true;
  }

  TcpLinkOptions options;
  int initResult = 0;
  RecordingTcpLink* tcp = nullptr;
};

}  // namespace shelltest
