#pragma once
// The serial port of the one USB device (a virtual COM port). "COMn" (n = 1..64) names
// $TALVEX_PORTS/COMn when that folder is set and holds the name, else /dev/ttyUSB<n-1>, else
// /dev/ttyACM<n-1>. The port is opened exclusively, raw 8N1. Results: 0 = done, other values = failed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SerialLinkOptions {
  // Folder that maps "COMn" to device paths; unset reads TALVEX_PORTS from the environment.
  std::optional<std::string> portsFolder;
};

class SerialLinkComponent {
 public:
  SerialLinkComponent();
  explicit SerialLinkComponent(SerialLinkOptions options);
  virtual ~SerialLinkComponent();
  SerialLinkComponent(const SerialLinkComponent&) = delete;
  SerialLinkComponent& operator=(const SerialLinkComponent&) = delete;

  // Opens "COMn" at `baud` (57600, or 115200 for the firmware loader); 0 = open.
  virtual std::int32_t Open(const std::string& portName, std::int32_t baud);
  virtual std::int32_t Close();
  virtual bool IsOpen();
  // Discards bytes left over from earlier replies, then writes the whole frame; 0 = written. More waiting
  // bytes than a reply's leftovers can be (a peer that keeps sending) fail the send with 3, the port
  // staying open.
  virtual std::int32_t Send(const std::vector<std::uint8_t>& frame);
  // Fills `buffer` (sized by the caller to the expected length) within timeoutMs; 0 = filled. After a
  // time-out or a short reply the input is drained until the line is quiet and then flushed.
  virtual std::int32_t Receive(std::vector<std::uint8_t>& buffer, std::int32_t timeoutMs);

  // The device path "COMn" stands for, or empty when the name is not COM1..COM64.
  std::string ResolvePort(const std::string& portName) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
