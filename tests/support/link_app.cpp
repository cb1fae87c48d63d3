#include "link_app.h"

#include "link/link_components.h"

namespace testsupport {

LinkTestApp::LinkTestApp() : app(services.Services()) {
  app.shell.AppPath = base.Path();
  app.views.SetListStatusCaption = [this](int dev, const std::string& caption) {
    if (dev >= 0 && dev < kDeviceCount) captions_[dev] = caption;
  };
}

void LinkTestApp::UseRealLinks(const SerialLinkOptions& serial) { CreateLinkComponents(app, tcpOptions_, serial); }

bool LinkTestApp::AddTcpDevice(int dev, EmulatedTcpDevice& device) {
  tcpOptions_.portByAddress[device.Address()] = device.Port();
  if (!app.TcpLink) UseRealLinks();
  app.TcpLink->SetPortForAddress(device.Address(), device.Port());
  DeviceListEntry& entry = app.list.DeviceList[dev];
  entry.Listed = kTrue;
  entry.LinkKind = kLinkTcp;
  entry.Address = device.Address();
  const int served = device.ConnectionsServed();
  if (app.TcpLink->Connect(dev, entry.Address, 1001, 200) != 0) return false;
  // The connect is through once the system has queued the connection; the device serves it once its
  // server has taken it and started its thread, which a busy machine can hold up for longer than a test's
  // short reply wait. The device is listed on-line when it serves.
  if (!WaitUntil([&] { return device.ConnectionsServed() > served; })) return false;
  // The id its identify reply would have given: every later frame carries it, and its replies must echo it.
  app.link.DeviceIds[dev] = device.device().GetIdentity().id;
  entry.Connected = kTrue;
  return true;
}

void LinkTestApp::AddUsbDevice(int dev, int comPort, std::uint8_t id) {
  app.link.DeviceIds[dev] = id;
  DeviceListEntry& entry = app.list.DeviceList[dev];
  entry.Listed = kTrue;
  entry.LinkKind = kLinkUsb;
  entry.Address = "USB";
  entry.Connected = kTrue;
  app.init.InitConfig.ComPort = static_cast<std::int16_t>(comPort);
}

FakeTcpLink& LinkTestApp::UseFakeTcp() {
  auto link = std::make_unique<FakeTcpLink>();
  FakeTcpLink& ref = *link;
  app.TcpLink = std::move(link);
  return ref;
}

FakeSerialLink& LinkTestApp::UseFakeSerial() {
  auto link = std::make_unique<FakeSerialLink>();
  FakeSerialLink& ref = *link;
  app.SerialLink = std::move(link);
  return ref;
}

void LinkTestApp::AddFakeTcpDevice(int dev, const std::string& address) {
  DeviceListEntry& entry = app.list.DeviceList[dev];
  entry.Listed = kTrue;
  entry.LinkKind = kLinkTcp;
  entry.Address = address;
  entry.Connected = kTrue;
  if (app.TcpLink) app.TcpLink->Connect(dev, address, 1001, 200);
  // A fake link answering from a device: the id that device's identify reply would have given.
  if (auto* fake = dynamic_cast<FakeTcpLink*>(app.TcpLink.get()); fake != nullptr && fake->peer.device != nullptr)
    app.link.DeviceIds[dev] = fake->peer.device->GetIdentity().id;
}

std::string LinkTestApp::StatusCaption(int dev) const {
  return (dev >= 0 && dev < kDeviceCount) ? captions_[dev] : std::string();
}

}  // namespace testsupport
