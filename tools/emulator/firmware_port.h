#pragma once
// Puts the boot code of the flashing protocol on an emulated device's serial port, beside the device
// commands: loader frames (and everything while a transfer runs) go to a FirmwareTarget, all other
// bytes to the device. After a successful update the device reports the new firmware version.

#include <mutex>

#include "device.h"
#include "firmware_target.h"

namespace emu {

class FirmwarePort {
 public:
  explicit FirmwarePort(Device& device);
  ~FirmwarePort();
  FirmwarePort(const FirmwarePort&) = delete;
  FirmwarePort& operator=(const FirmwarePort&) = delete;

  void SetFaults(const FirmwareFaults& faults);

  // What the boot code holds and saw (copies, safe while the port serves).
  bool Flashed() const;
  std::vector<std::uint8_t> FlashedImage() const;
  int StartsReceived() const;
  int BlocksAccepted() const;
  int DamagedFrames() const;

 private:
  bool Offer(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

  Device& device_;
  mutable std::mutex mutex_;
  FirmwareTarget target_;
  bool inTransfer_ = false;  // bytes go to the boot code until the transfer ends
};

}  // namespace emu
