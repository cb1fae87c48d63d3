/*
 * Plays the far end of a link in memory: a send runs the peer at once and leaves its reply in a
 * buffer, from which the next receive copies. Both links use the same peer code and add their own
 * notion of being open, which the peer can end through a flag passed by reference. The TCP link
 * has one peer for all slots, so they share the byte limit and the waiting reply.
 */
#include "fake_links.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "emulated_devices.h"
#include "link/commands.h"

namespace testsupport {

FakePeer::~FakePeer() {
  if (refusedMeant || refused.empty()) return;
  std::vector<emu::LoggedFrame> frames;
  for (const auto& f : refused) frames.push_back(emu::LoggedFrame{f, f.size() > 3 ? f[3] : std::uint8_t{0}});
  ADD_FAILURE() << "a fake link got frames outside the command set, which a device does not answer:\n"
                << FramesInHex(frames);
}

std::int32_t FakePeer::Accept(const std::vector<std::uint8_t>& frame, bool& connected) {
  if (!connected) return 2;
  // A send that ends here is neither counted nor recorded, and a waiting reply stays as it was.
  if (sendResult != 0) return sendResult;
  ++sentCount;
  if (keepSent > 0) {
    // With keepSent 3 and three frames held, 3 - 3 + 1 = 1 goes before the new one is added.
    if (sent.size() >= keepSent) sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(sent.size() - keepSent + 1));
    sent.push_back(frame);
  }
  const bool taken = emu::InCommandSet(frame);
  if (!taken) refused.push_back(frame);
  pending_.clear();  // stale bytes are dropped before each frame, as the real links do
  const std::int64_t room = acceptBytes - acceptedBytes_;
  acceptedBytes_ += static_cast<std::int64_t>(frame.size());
  // With acceptBytes 20 and frames of 9 bytes, room is 20, 11, then 2, so the third frame fails
  // whole. If the peer only stops answering, the send still returns 0 and the failure shows in the
  // receive.
  if (room < static_cast<std::int64_t>(frame.size())) {
    if (after == AfterLimit::Disconnect) connected = false;
    return after == AfterLimit::Disconnect ? 3 : 0;
  }
  if (!answer || (device == nullptr && !taken)) return 0;
  if (device != nullptr) {
    // The session is kept between frames and stays bound to the device set when it was made.
    if (!ownedSession_) ownedSession_ = std::make_unique<emu::Device::Session>(*device);
    for (const emu::Action& a : ownedSession_->Feed(frame.data(), frame.size())) {
      pending_.insert(pending_.end(), a.reply.begin(), a.reply.end());
      if (a.close) connected = false;
    }
  } else {
    // A plain acknowledgement of the length the command's reply has, framed as the device's answer.
    const std::uint8_t cmd = frame[3];
    pending_ = {0xF0, 0x55, frame[2], cmd};
    pending_.resize(static_cast<std::size_t>(ReplyLengthFor(cmd, frame[8])), 0);
    if (cmd == 0x00) pending_[4] = 0x55;  // an identify is answered as a device answers it
    pending_.back() = 0xF7;
  }
  if (spoil && !pending_.empty()) spoil(pending_);
  return 0;
}

std::int32_t FakePeer::Deliver(std::vector<std::uint8_t>& buffer, bool connected) {
  receiveLengths.push_back(buffer.size());
  // All or nothing: 5 bytes waiting for a request of 9 are dropped. A longer reply can be taken in
  // parts, even after a disconnect, as `connected` matters only when bytes are short.
  if (pending_.size() < buffer.size()) {
    pending_.clear();
    return connected ? 4 : 2;
  }
  std::copy_n(pending_.begin(), buffer.size(), buffer.begin());
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(buffer.size()));
  return 0;
}

std::int32_t FakeTcpLink::Init(std::int32_t) { return 0; }

std::int32_t FakeTcpLink::Connect(std::int32_t slot, const std::string&, std::int32_t, std::int32_t) {
  connectedSlots.insert(slot);
  return 0;
}

std::int32_t FakeTcpLink::Send(std::int32_t slot, const std::vector<std::uint8_t>& frame) {
  bool connected = connectedSlots.count(slot) > 0;
  const std::int32_t r = peer.Accept(frame, connected);
  if (!connected) connectedSlots.erase(slot);
  return r;
}

std::int32_t FakeTcpLink::Receive(std::int32_t slot, std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs) {
  receiveTimeouts.push_back(timeoutMs);
  return peer.Deliver(buffer, connectedSlots.count(slot) > 0);
}

std::int32_t FakeTcpLink::Disconnect(std::int32_t slot) {
  connectedSlots.erase(slot);
  return 0;
}

bool FakeTcpLink::IsConnected(std::int32_t slot) { return connectedSlots.count(slot) > 0; }

std::int32_t FakeSerialLink::Open(const std::string& portName, std::int32_t) {
  // Refused attempts are listed too.
  opened.push_back(portName);
  if (open_ || openablePorts.count(portName) == 0) return 1;
  open_ = true;
  return 0;
}

std::int32_t FakeSerialLink::Close() {
  open_ = false;
  return 0;
}

std::int32_t FakeSerialLink::Send(const std::vector<std::uint8_t>& frame) {
  if (!open_) return 1;
  // Passing open_ itself lets a disconnecting peer close the port.
  return peer.Accept(frame, open_);
}

std::int32_t FakeSerialLink::Receive(std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs) {
  receiveTimeouts.push_back(timeoutMs);
  if (!open_) return 1;
  return peer.Deliver(buffer, open_);
}

}  // namespace testsupport
