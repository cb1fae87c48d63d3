#pragma once
// Link components without sockets for the failure paths of the senders: they answer from an in-process
// emulated device (or with plain acknowledgements) and can be told to accept only so many bytes, after
// which they stop answering or drop the connection. Nothing waits: a missing reply fails at once.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "emulator/device.h"
#include "platform/serial_link.h"
#include "platform/tcp_link.h"

namespace testsupport {

enum class AfterLimit { StopAnswering, Disconnect };

// The peer behind a fake link: passes frames to `device` when set, else acknowledges with a reply of the
// length asked for; records every frame. A frame outside the device's command set gets no reply, and the
// test fails when the peer goes having got one, unless `refusedMeant` says the test sends it on purpose.
class FakePeer {
 public:
  FakePeer() = default;
  ~FakePeer();
  FakePeer(const FakePeer&) = delete;
  FakePeer& operator=(const FakePeer&) = delete;

  emu::Device* device = nullptr;
  std::int64_t acceptBytes = INT64_MAX;  // bytes accepted before the peer fails
  AfterLimit after = AfterLimit::StopAnswering;
  bool answer = true;  // false: accepts frames but never answers
  // When set, changes each reply before it goes (a garbling line, a hostile device).
  std::function<void(std::vector<std::uint8_t>& reply)> spoil;
  int sendResult = 0;  // forced result of Send (0 = accepted)

  bool refusedMeant = false;

  // The frames sent, the newest `keepSent` of them (a long run can keep only the last few), and how many.
  std::size_t keepSent = SIZE_MAX;
  std::vector<std::vector<std::uint8_t>> sent;
  std::size_t sentCount = 0;
  std::vector<std::vector<std::uint8_t>> refused;  // the frames outside the command set among them
  std::vector<std::size_t> receiveLengths;  // the length every Receive asked for

  // Returns the Send result; `connected` drops to false when the peer disconnects.
  std::int32_t Accept(const std::vector<std::uint8_t>& frame, bool& connected);
  std::int32_t Deliver(std::vector<std::uint8_t>& buffer, bool connected);

 private:
  std::int64_t acceptedBytes_ = 0;
  std::vector<std::uint8_t> pending_;
  std::unique_ptr<emu::Device::Session> ownedSession_;
};

class FakeTcpLink : public TcpLinkComponent {
 public:
  std::int32_t Init(std::int32_t slotCount) override;
  std::int32_t Connect(std::int32_t slot, const std::string& address, std::int32_t port,
                       std::int32_t timeoutMs) override;
  std::int32_t Send(std::int32_t slot, const std::vector<std::uint8_t>& frame) override;
  std::int32_t Receive(std::int32_t slot, std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs) override;
  std::int32_t Disconnect(std::int32_t slot) override;
  bool IsConnected(std::int32_t slot) override;

  FakePeer peer;
  std::set<int> connectedSlots;
  std::vector<int> receiveTimeouts;  // the time-out of every Receive call, in order
};

class FakeSerialLink : public SerialLinkComponent {
 public:
  std::int32_t Open(const std::string& portName, std::int32_t baud) override;
  std::int32_t Close() override;
  bool IsOpen() override { return open_; }
  std::int32_t Send(const std::vector<std::uint8_t>& frame) override;
  std::int32_t Receive(std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs) override;

  FakePeer peer;
  std::set<std::string> openablePorts{"COM1"};  // names Open accepts
  std::vector<std::string> opened;              // every Open call's name
  std::vector<int> receiveTimeouts;

 private:
  bool open_ = false;
};

}  // namespace testsupport
