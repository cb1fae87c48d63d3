#pragma once
// TCP client with numbered connection slots (the device number is the slot), used for every device
// reached over TCP/IP. All calls block the calling thread until they return; results follow the
// component's contract: 0 = done, any other value = failed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class EventPoster;
class NetworkService;
}  // namespace ui

// Why the last operation of a slot failed; kept for diagnostics, the callers act on the results alone.
// Flooded: more bytes were waiting before a send than any leftover of a reply can be.
enum class LinkError { None, NotInitialised, BadSlot, BadAddress, Refused, TimedOut, Closed, Io, Busy, Flooded };

struct TcpLinkOptions {
  // Port used in place of the one the caller names (for runs without the right to bind port 1001);
  // 0 reads TALVEX_DEVICE_PORT from the environment, and without it the caller's port is used.
  int portOverride = 0;
  // Port per dotted address, ahead of portOverride: lets tests reach emulated devices on their own ports.
  std::map<std::string, int> portByAddress;
};

class TcpLinkComponent {
 public:
  TcpLinkComponent();
  explicit TcpLinkComponent(TcpLinkOptions options, ui::EventPoster* events = nullptr,
                            ui::NetworkService* network = nullptr);
  virtual ~TcpLinkComponent();
  TcpLinkComponent(const TcpLinkComponent&) = delete;
  TcpLinkComponent& operator=(const TcpLinkComponent&) = delete;

  // Prepares `slotCount` slots (always 101); 0 = ready.
  virtual std::int32_t Init(std::int32_t slotCount);
  // Opens the slot's connection to address:port within timeoutMs; 0 = connected.
  virtual std::int32_t Connect(std::int32_t slot, const std::string& address, std::int32_t port,
                               std::int32_t timeoutMs);
  // Discards bytes left over from earlier replies, then writes the whole frame; 0 = written. More waiting
  // bytes than a reply's leftovers can be (a peer that keeps sending) fail the send and close the slot's
  // connection.
  virtual std::int32_t Send(std::int32_t slot, const std::vector<std::uint8_t>& frame);
  // Fills `buffer` (sized by the caller to the expected length) within timeoutMs; 0 = filled. Any failure,
  // a time-out or a short reply included, closes the slot's connection, so that bytes arriving late are
  // never read as a later reply.
  virtual std::int32_t Receive(std::int32_t slot, std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs);
  virtual std::int32_t Disconnect(std::int32_t slot);
  virtual bool IsConnected(std::int32_t slot);
  // The PC's IPv4 addresses, non-loopback first; {"127.0.0.1"} when there is none.
  virtual std::vector<std::string> GetLocalAddresses();
  // Probes every candidate at once on `port` in the background and raises ScanResponse once, through the
  // event poster, with the addresses that accepted a connection ({""} when none did). `keepOpen` is not
  // used. 0 = started.
  virtual std::int32_t StartScan(const std::vector<std::string>& candidates, std::int32_t port, std::int32_t timeoutMs,
                                 bool keepOpen);

  // The scan's event; set by the owner.
  std::function<void(const std::vector<std::string>& answered)> ScanResponse;

  LinkError LastError(std::int32_t slot) const;
  // Sends later connects to `address` to `port` instead of the one the caller names.
  void SetPortForAddress(const std::string& address, int port);
  // The port a Connect to `address` with `port` really uses.
  int EffectivePort(const std::string& address, int port) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads TALVEX_DEVICE_PORT: the port emulated devices and the TCP component use in place of 1001, or 0.
int DevicePortFromEnvironment();
