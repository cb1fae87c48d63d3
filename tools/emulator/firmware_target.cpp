/*
 * Plays the receiving end of a firmware update as a small state machine. Receive feeds raw bytes
 * to the frame reader, passes each complete frame to Handle and joins the replies. An accepted
 * start opens a transfer, data blocks then append to pending_ in sequence, and a finish that
 * passes its checks moves pending_ to flash_. The injected faults act on the way, some in Handle
 * and the lost replies in Receive.
 */
#include "firmware_target.h"

#include <algorithm>

namespace emu {

FirmwareTarget::FirmwareTarget(std::uint8_t modelCode, std::uint8_t frameStart)
    : modelCode_(modelCode), frameStart_(frameStart), reader_(frameStart) {}

bool FirmwareTarget::IsLoaderFrame(const std::uint8_t* data, std::size_t size) const {
  if (size < 2 || data[0] != frameStart_) return false;
  return data[1] == fwproto::kStart || data[1] == fwproto::kData || data[1] == fwproto::kFinish;
}

std::vector<std::uint8_t> FirmwareTarget::Receive(const std::uint8_t* data, std::size_t size) {
  reader_.Feed(data, size);
  std::vector<std::uint8_t> out;
  fwproto::Frame frame;
  bool crcOk = false;
  while (reader_.Next(frame, crcOk)) {
    const std::vector<std::uint8_t> reply = Handle(frame, crcOk);
    if (reply.empty()) continue;
    // With a value of 3, replies 3, 6 and 9 are dropped. Handle has already run by then, so the
    // state has moved on and the host's repeat meets the duplicate handling there.
    if (faults_.loseEveryNthReply > 0 && ++replies_ % faults_.loseEveryNthReply == 0) continue;
    out.insert(out.end(), reply.begin(), reply.end());
  }
  return out;
}

std::vector<std::uint8_t> FirmwareTarget::Reply(const fwproto::Frame& request, std::uint8_t status) const {
  return fwproto::EncodeFrame(
      frameStart_, {static_cast<std::uint8_t>(request.kind | fwproto::kReplyFlag), request.sequence, {status}});
}

std::vector<std::uint8_t> FirmwareTarget::Handle(const fwproto::Frame& frame, bool crcOk) {
  if (silent_) return {};
  if (frame.kind != fwproto::kStart && frame.kind != fwproto::kData && frame.kind != fwproto::kFinish) return {};
  if (faults_.corruptBlocks && frame.kind == fwproto::kData) crcOk = false;
  // A damaged frame is answered before its payload is looked at and leaves the transfer as it was,
  // so the host can send the same frame again.
  if (!crcOk) {
    ++damaged_;
    return Reply(frame, fwproto::kBadFrame);
  }

  if (frame.kind == fwproto::kStart) {
    ++starts_;
    // A start ends the running transfer even if it is refused below; data blocks then get
    // kOutOfSequence until another start is accepted.
    started_ = false;
    const std::optional<fwproto::StartInfo> info = fwproto::DecodeStart(frame.payload);
    if (faults_.flashProtected) return Reply(frame, fwproto::kProtected);
    if (faults_.eraseFails) return Reply(frame, fwproto::kEraseFailed);
    if (faults_.notAvailable || !info || (info->modelCode != fwproto::kAnyModel && info->modelCode != modelCode_) ||
        info->blockSize != fwproto::kBlockSize || info->imageLength == 0 ||
        info->imageLength > fwproto::kMaxImageSize) {
      return Reply(frame, fwproto::kNotAvailable);
    }
    info_ = *info;
    flashed_ = false;  // the application flash is erased
    pending_.clear();
    pending_.reserve(info_.imageLength);
    nextBlock_ = 0;
    started_ = true;
    return Reply(frame, fwproto::kOk);
  }

  if (frame.kind == fwproto::kData) {
    if (!started_) return Reply(frame, fwproto::kOutOfSequence);
    // A block sent again because its acknowledgement was lost is acknowledged again, not stored twice.
    if (nextBlock_ > 0 && frame.sequence == static_cast<std::uint16_t>(nextBlock_ - 1)) {
      return Reply(frame, fwproto::kOk);
    }
    if (frame.sequence != static_cast<std::uint16_t>(nextBlock_)) return Reply(frame, fwproto::kOutOfSequence);
    // With a value of 3, three blocks are accepted and the next new one is swallowed. The count
    // runs on across transfers, as a start does not reset it, and silent_ stays set for the life
    // of the object.
    if (faults_.silentAfterBlocks >= 0 && blocksAccepted_ >= faults_.silentAfterBlocks) {
      silent_ = true;
      return {};
    }
    if (faults_.writeFails) return Reply(frame, fwproto::kWriteFailed);
    const std::size_t offset = nextBlock_ * info_.blockSize;
    if (offset >= info_.imageLength) return Reply(frame, fwproto::kOutOfSequence);
    // Only the last block may be shorter. If blocks held 256 bytes, an image of 600 would need
    // 256, 256 and 600 - 512 = 88.
    const std::size_t expected = std::min<std::size_t>(info_.blockSize, info_.imageLength - offset);
    if (frame.payload.size() != expected) return Reply(frame, fwproto::kOutOfSequence);
    pending_.insert(pending_.end(), frame.payload.begin(), frame.payload.end());
    // The block is still acknowledged, so the damage shows only when the finish compares the CRC.
    // pending_[0] exists because `expected` is at least 1 here.
    if (faults_.corruptImage && nextBlock_ == 0) pending_[0] ^= 0x5A;
    ++nextBlock_;
    ++blocksAccepted_;
    return Reply(frame, fwproto::kOk);
  }

  // Finish: the whole image must have arrived and match the announced length and CRC. A finish sent
  // again because its answer was lost gets the same answer.
  std::uint32_t length = 0;
  std::uint32_t crc = 0;
  const bool decoded = fwproto::DecodeFinish(frame.payload, length, crc);
  if (!started_) {
    // info_ still describes the last accepted start, and flashed_ tells that its image was
    // completed.
    const bool repeated = decoded && flashed_ && length == info_.imageLength && crc == info_.imageCrc;
    return Reply(frame, repeated ? fwproto::kOk : fwproto::kOutOfSequence);
  }
  // A finish closes the transfer whatever the verdict, so after a mismatch the host has to begin
  // again with a start.
  started_ = false;
  if (!decoded || length != info_.imageLength || crc != info_.imageCrc || pending_.size() != info_.imageLength ||
      fwproto::Crc32(pending_) != info_.imageCrc) {
    flashed_ = false;
    return Reply(frame, fwproto::kImageMismatch);
  }
  flash_ = std::move(pending_);
  pending_.clear();
  flashed_ = true;
  ++flashCount_;
  versionMajor_ = info_.versionMajor;
  versionMinor_ = info_.versionMinor;
  return Reply(frame, fwproto::kOk);
}

}  // namespace emu
