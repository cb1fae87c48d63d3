#include "link/rxtx.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "common/app.h"
#include "link/frames.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"

namespace {

bool InDeviceRange(int dev) { return dev >= 0 && dev <= kMaxDevice; }

CommandArgs Pack(std::uint8_t a1, std::uint8_t a2, std::uint8_t a3, std::uint8_t a4, std::uint8_t a5, std::uint8_t a6,
                 std::uint8_t a7, std::uint8_t a8) {
  return {a1, a2, a3, a4, a5, a6, a7, a8};
}

}  // namespace

int ModRxTx::CappedWait(int timeoutMs) const {
  const int cap = app_.link.MaxReplyWaitMs;
  return cap > 0 ? std::min(cap, timeoutMs) : timeoutMs;
}

bool ModRxTx::EnsureSerialOpen() {
  SerialLinkComponent* serial = app_.SerialLink.get();
  if (serial == nullptr) return false;
  if (serial->IsOpen()) return true;
  const std::string name = "COM" + std::to_string(app_.init.InitConfig.ComPort);
  return serial->Open(name, kSerialBaud) == 0;
}

bool ModRxTx::EnsureTcpOpen(int dev) {
  TcpLinkComponent* tcp = app_.TcpLink.get();
  if (tcp == nullptr) return false;
  return tcp->IsConnected(dev) || ConnectTcpAfresh(static_cast<std::int16_t>(dev));
}

bool ModRxTx::ConnectTcpAfresh(std::int16_t dev) {
  TcpLinkComponent* tcp = app_.TcpLink.get();
  if (tcp == nullptr || !InDeviceRange(dev)) return false;
  if (tcp->IsConnected(dev)) tcp->Disconnect(dev);
  const DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
  return tcp->Connect(dev, entry.Address, kDeviceTcpPort, kDeviceConnectTimeoutMs) == 0;
}

bool TakeSaneAnswer(LinkState& link, const std::vector<std::uint8_t>& reply, std::uint8_t deviceId, DeviceCommand cmd) {
  if (!IsSaneAnswer(reply.data(), static_cast<int>(reply.size()), deviceId, cmd)) return false;
  std::copy(reply.begin(), reply.end(), link.RxBuffer.begin());
  return true;
}

ModRxTx::Outcome ModRxTx::Transact(int dev, DeviceCommand cmd, const CommandArgs& a) {
  LinkState& link = app_.link;
  const DeviceListEntry& entry = app_.list.DeviceList[dev];
  try {
    const auto frame = BuildFrameFor(static_cast<std::uint8_t>(link.DeviceIds[dev]), cmd, a, link.TxData.data());
    // A frame the command set does not list (an unknown command, a memory read or write of a count it does
    // not list) is never sent: the device would not answer it. It fails as an unanswered frame does.
    if (!frame) return Outcome::Failed;
    const int length = ReplyLengthFor(cmd, a[4]);
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(length));
    const int waitMs = CappedWait(ReplyTimeoutMsFor(cmd));
    if (entry.LinkKind == kLinkUsb) {
      if (!EnsureSerialOpen()) return Outcome::OpenFailed;
      SerialLinkComponent& serial = *app_.SerialLink;
      if (serial.Send(*frame) != 0) return Outcome::Failed;
      if (serial.Receive(reply, waitMs) != 0) return Outcome::Failed;
    } else {
      if (!EnsureTcpOpen(dev)) return Outcome::Failed;
      TcpLinkComponent* tcp = app_.TcpLink.get();
      if (tcp->Send(dev, *frame) != 0) return Outcome::Failed;
      if (tcp->Receive(dev, reply, waitMs) != 0) return Outcome::Failed;
    }
    // Only a sane answer to this frame is taken: junk of the right length, another device's answer or a
    // late answer to an earlier command counts as no reply. What else the line carries can be placed no
    // better, so the link goes with it and the next transaction opens it afresh.
    if (!TakeSaneAnswer(link, reply, static_cast<std::uint8_t>(link.DeviceIds[dev]), cmd)) {
      CloseLink(dev);
      return Outcome::Failed;
    }
    return Outcome::Done;
  } catch (const std::exception&) {
    return Outcome::Failed;
  }
}

void ModRxTx::CloseLink(int dev) {
  if (!InDeviceRange(dev)) return;
  if (app_.list.DeviceList[static_cast<std::size_t>(dev)].LinkKind == kLinkUsb) {
    if (app_.SerialLink && app_.SerialLink->IsOpen()) app_.SerialLink->Close();
  } else if (app_.TcpLink && app_.TcpLink->IsConnected(dev)) {
    app_.TcpLink->Disconnect(dev);
  }
}

void ModRxTx::TakeOffline(std::int16_t dev) {
  // A device taken off-line keeps no connection: its next connect opens a fresh one, identifies it and
  // reads or loads it, and nothing of the failed exchange is read as an answer meanwhile.
  if (!InDeviceRange(dev)) return;
  app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected = kFalse;
  CloseLink(dev);
}

void ModRxTx::ShowCommMessage(const std::string& text) {
  if (app_.svc.messages != nullptr) {
    app_.svc.messages->Show(text, kCommProblemTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
}

std::int16_t ModRxTx::SendCommand(std::int16_t dev, DeviceCommand cmd, const CommandArgs& a) {
  LinkState& link = app_.link;
  if (link.SendSuspended == kTrue) return 0;
  if (!InDeviceRange(dev)) return -1;
  if (app_.list.DeviceList[dev].Connected != kTrue) return 0;
  link.TransactionDone = kFalse;
  const Outcome outcome = Transact(dev, cmd, a);
  if (outcome == Outcome::Done) {
    link.TransactionDone = kTrue;
    return 0;
  }
  if (outcome == Outcome::Failed) {
    if (link.SilentOffline == kTrue) {
      TakeOffline(dev);
    } else if (link.ShowCommError == kTrue) {
      TakeOffline(dev);
      ShowCommMessage(kCommCloseMessage);
      if (app_.views.SetListStatusCaption) app_.views.SetListStatusCaption(dev, kOfflineCaption);
    }
  }
  link.TransactionDone = kTrue;
  return -1;
}

std::int16_t ModRxTx::SendCommandStrict(std::int16_t dev, DeviceCommand cmd, const CommandArgs& a) {
  if (app_.link.SendSuspended == kTrue) return 0;
  if (!InDeviceRange(dev)) return -1;
  if (app_.list.DeviceList[dev].Connected != kTrue) return 0;
  const Outcome outcome = Transact(dev, cmd, a);
  if (outcome == Outcome::Done) return 0;
  // A serial port that cannot be opened (the cable pulled) fails the device as an unanswered frame does:
  // work over several devices, and the one message of its failures, would otherwise never learn of it.
  TakeOffline(dev);
  if (app_.link.StrictFailures != nullptr) {
    app_.link.StrictFailures->push_back(dev);
  } else {
    ShowCommMessage(std::string(kCommClosedStrictMessage) + app_.list.DeviceList[dev].Address);
  }
  if (app_.views.SetListStatusCaption) app_.views.SetListStatusCaption(dev, kOfflineCaption);
  return -1;
}

std::int16_t ModRxTx::SendCommand(std::int16_t dev, std::uint8_t cmd, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3,
                                  std::uint8_t a4, std::uint8_t a5, std::uint8_t a6, std::uint8_t a7, std::uint8_t a8) {
  return SendCommand(dev, static_cast<DeviceCommand>(cmd), Pack(a1, a2, a3, a4, a5, a6, a7, a8));
}

std::int16_t ModRxTx::SendCommandStrict(std::int16_t dev, std::uint8_t cmd, std::uint8_t a1, std::uint8_t a2,
                                        std::uint8_t a3, std::uint8_t a4, std::uint8_t a5, std::uint8_t a6,
                                        std::uint8_t a7, std::uint8_t a8) {
  return SendCommandStrict(dev, static_cast<DeviceCommand>(cmd), Pack(a1, a2, a3, a4, a5, a6, a7, a8));
}
