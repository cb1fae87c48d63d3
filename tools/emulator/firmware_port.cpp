/*
 * Splits the bytes of an emulated device's serial port between its boot code and its command
 * handling. The constructor hooks Offer into the device: a true return means the boot code took
 * the bytes, a false one leaves them to the device. After construction target_ and inTransfer_ are
 * used under mutex_, so other threads can set faults or read results meanwhile.
 */
#include "firmware_port.h"

namespace emu {

FirmwarePort::FirmwarePort(Device& device) : device_(device), target_(device.GetIdentity().model) {
  device_.SetLoaderByteHook([this](const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    return Offer(data, size, out);
  });
}

FirmwarePort::~FirmwarePort() { device_.SetLoaderByteHook({}); }

void FirmwarePort::SetFaults(const FirmwareFaults& faults) {
  std::lock_guard lock(mutex_);
  target_.SetFaults(faults);
}

bool FirmwarePort::Offer(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
  bool flashedNow = false;
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  {
    std::lock_guard lock(mutex_);
    if (!inTransfer_ && !target_.IsLoaderFrame(data, size)) return false;
    // Flashed() stays true when a finish is repeated, while the count rises only on a new flash.
    const int flashesBefore = target_.FlashCount();
    out = target_.Receive(data, size);
    // A hung boot code swallows everything; otherwise the port is the boot code's until the transfer ends.
    inTransfer_ = target_.Receiving() || target_.Silent();
    flashedNow = target_.FlashCount() != flashesBefore;
    major = target_.VersionMajor();
    minor = target_.VersionMinor();
  }
  // Runs after the lock is released, so mutex_ is not held during a call into the device.
  if (flashedNow) device_.SetFirmware(major, minor);
  return true;
}

bool FirmwarePort::Flashed() const {
  std::lock_guard lock(mutex_);
  return target_.Flashed();
}

std::vector<std::uint8_t> FirmwarePort::FlashedImage() const {
  std::lock_guard lock(mutex_);
  return target_.FlashedImage();
}

int FirmwarePort::StartsReceived() const {
  std::lock_guard lock(mutex_);
  return target_.StartsReceived();
}

int FirmwarePort::BlocksAccepted() const {
  std::lock_guard lock(mutex_);
  return target_.BlocksAccepted();
}

int FirmwarePort::DamagedFrames() const {
  std::lock_guard lock(mutex_);
  return target_.DamagedFrames();
}

}  // namespace emu
