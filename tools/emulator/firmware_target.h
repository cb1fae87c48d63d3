#pragma once
// The boot code side of the flashing protocol (docs/firmware-protocol.md) as an emulated device runs it
// on its serial port: it takes the loader's frames, keeps the image it receives, checks it at the end
// and answers every frame. Faults can be switched on to try the loader's failure paths.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/firmware_loader_protocol.h"

namespace emu {

struct FirmwareFaults {
  bool flashProtected = false;  // the start is refused: the flash is protected
  bool eraseFails = false;      // the start is refused: erasing failed
  bool notAvailable = false;    // the start is refused: no update possible on this device
  bool writeFails = false;      // every data block is refused: writing failed
  bool corruptBlocks = false;   // every data block arrives damaged, so its CRC never matches
  bool corruptImage = false;    // one stored byte is damaged, so the final check of the image fails
  int silentAfterBlocks = -1;   // after this many accepted blocks the device answers nothing more
  int loseEveryNthReply = 0;    // every n-th answer is lost on the way (the request itself was handled)
};

class FirmwareTarget {
 public:
  explicit FirmwareTarget(std::uint8_t modelCode, std::uint8_t frameStart = fwproto::kDefaultFrameStart);

  void SetFaults(const FirmwareFaults& faults) { faults_ = faults; }

  // True when the bytes at `data` begin a loader frame rather than a device command frame
  // (F0 55 ...): a frame start byte followed by one of the loader's request kinds.
  bool IsLoaderFrame(const std::uint8_t* data, std::size_t size) const;

  // Takes bytes from the host and returns the bytes to send back (possibly none).
  std::vector<std::uint8_t> Receive(const std::uint8_t* data, std::size_t size);

  // Drops a half-received frame (the host went quiet in the middle of one).
  void ResetReader() { reader_.Clear(); }

  // What the device holds and saw.
  // A transfer is under way (or a frame half received): every byte belongs to the boot code.
  bool Receiving() const { return started_ || reader_.Buffered() > 0; }
  bool Silent() const { return silent_; }
  bool Flashed() const { return flashed_; }
  int FlashCount() const { return flashCount_; }
  const std::vector<std::uint8_t>& FlashedImage() const { return flash_; }
  std::uint8_t VersionMajor() const { return versionMajor_; }
  std::uint8_t VersionMinor() const { return versionMinor_; }
  int StartsReceived() const { return starts_; }
  int BlocksAccepted() const { return blocksAccepted_; }
  int DamagedFrames() const { return damaged_; }

 private:
  std::vector<std::uint8_t> Handle(const fwproto::Frame& frame, bool crcOk);
  std::vector<std::uint8_t> Reply(const fwproto::Frame& request, std::uint8_t status) const;

  std::uint8_t modelCode_;
  std::uint8_t frameStart_;
  FirmwareFaults faults_;
  fwproto::FrameReader reader_;

  bool started_ = false;
  bool silent_ = false;
  fwproto::StartInfo info_;
  std::vector<std::uint8_t> pending_;  // the image being received
  std::size_t nextBlock_ = 0;

  bool flashed_ = false;
  int flashCount_ = 0;
  std::vector<std::uint8_t> flash_;
  std::uint8_t versionMajor_ = 0;
  std::uint8_t versionMinor_ = 0;
  int starts_ = 0;
  int blocksAccepted_ = 0;
  int damaged_ = 0;
  int replies_ = 0;
};

}  // namespace emu
