/*
 * Turns firmware files and flashing frames into bytes and back, with a CRC-32 over the image and
 * over each frame. File header numbers are little-endian, while frames and their payloads are
 * big-endian, so the two sets of helpers must not be mixed. A sender builds a payload, then wraps
 * it with EncodeFrame; a receiver feeds raw bytes to a FrameReader, takes frames until Next
 * returns false, and decodes their payloads. Only the FrameReader keeps state between calls.
 */
#include "platform/firmware_loader_protocol.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fwproto {
namespace {

// Entry i is what eight single-bit CRC steps make of the byte i, which lets Crc32 handle a whole
// byte per lookup. For i = 0x80, seven shifts bring it down to 1 and the eighth yields 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void SetError(FileError* error, FileError value) {
  if (error) *error = value;
}

}  // namespace

// The inversion on entry undoes the one on exit, so input can be done in pieces: passing the CRC
// of the first part as `crc` with the second part gives the CRC of both joined. With size 0 the
// result is `crc` itself.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

void PutBE16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint16_t GetBE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

std::uint32_t GetBE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// ---- Firmware file ----

std::optional<FirmwareFile> ParseFirmwareFile(const std::vector<std::uint8_t>& bytes, FileError* error) {
  SetError(error, FileError::None);
  if (bytes.size() < kFileHeaderSize) {
    SetError(error, FileError::TooShort);
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), kFileMagic, sizeof kFileMagic) != 0) {
    SetError(error, FileError::BadMagic);
    return std::nullopt;
  }
  if (bytes[4] != kFileFormatVersion) {
    SetError(error, FileError::BadFormatVersion);
    return std::nullopt;
  }
  const std::uint32_t length = GetLE32(&bytes[8]);
  // The header size check above keeps the subtraction from wrapping. The length must match
  // exactly, so a file of 116 bytes passes only with 100 in its header; cut-off files and trailing
  // bytes are both refused.
  if (length == 0 || length > kMaxImageSize || bytes.size() - kFileHeaderSize != length) {
    SetError(error, FileError::BadLength);
    return std::nullopt;
  }
  const std::uint32_t crc = GetLE32(&bytes[12]);
  if (Crc32(bytes.data() + kFileHeaderSize, length) != crc) {
    SetError(error, FileError::BadChecksum);
    return std::nullopt;
  }
  FirmwareFile file;
  file.modelCode = bytes[5];
  file.versionMajor = bytes[6];
  file.versionMinor = bytes[7];
  file.image.assign(bytes.begin() + kFileHeaderSize, bytes.end());
  return file;
}

std::optional<FirmwareFile> ReadFirmwareFile(const std::string& path, FileError* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, FileError::Unreadable);
    return std::nullopt;
  }
  // Never read more than a valid file can hold, so a huge or endless file cannot exhaust memory.
  std::vector<std::uint8_t> bytes;
  // The extra byte keeps an oversized file recognisable: it still arrives longer than allowed and
  // fails with BadLength instead of being cut to a valid size.
  const std::size_t limit = kFileHeaderSize + kMaxImageSize + 1;
  char chunk[65536];
  // A partly filled last chunk fails the stream but still counts in gcount(); the read after it
  // yields 0 and ends the loop.
  while (bytes.size() < limit && in.read(chunk, sizeof chunk).gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  }
  if (in.bad()) {
    SetError(error, FileError::Unreadable);
    return std::nullopt;
  }
  return ParseFirmwareFile(bytes, error);
}

// The order of the pushes fixes the offsets ParseFirmwareFile reads: format version at 4, model at
// 5, version at 6 and 7, length at 8, CRC at 12, image from 16.
std::vector<std::uint8_t> FormatFirmwareFile(const FirmwareFile& file) {
  std::vector<std::uint8_t> out(std::begin(kFileMagic), std::end(kFileMagic));
  out.push_back(kFileFormatVersion);
  out.push_back(file.modelCode);
  out.push_back(file.versionMajor);
  out.push_back(file.versionMinor);
  PutLE32(out, static_cast<std::uint32_t>(file.image.size()));
  PutLE32(out, Crc32(file.image));
  out.insert(out.end(), file.image.begin(), file.image.end());
  return out;
}

// ---- Frames ----

std::vector<std::uint8_t> EncodeFrame(std::uint8_t frameStart, const Frame& frame) {
  std::vector<std::uint8_t> out;
  out.reserve(kFrameHeaderSize + frame.payload.size() + kFrameCrcSize);
  out.push_back(frameStart);
  out.push_back(frame.kind);
  PutBE16(out, frame.sequence);
  PutBE16(out, static_cast<std::uint16_t>(frame.payload.size()));
  out.insert(out.end(), frame.payload.begin(), frame.payload.end());
  // The start byte stays outside the CRC, as FrameReader::Next expects. A 3-byte payload gives 9
  // bytes here, 8 of them covered, and a 13-byte frame in all.
  PutBE32(out, Crc32(out.data() + 1, out.size() - 1));
  return out;
}

std::vector<std::uint8_t> EncodeStart(const StartInfo& info) {
  std::vector<std::uint8_t> out(std::begin(kStartMagic), std::end(kStartMagic));
  PutBE32(out, info.imageLength);
  PutBE32(out, info.imageCrc);
  PutBE16(out, info.blockSize);
  out.push_back(info.modelCode);
  out.push_back(info.versionMajor);
  out.push_back(info.versionMinor);
  return out;
}

std::optional<StartInfo> DecodeStart(const std::vector<std::uint8_t>& payload) {
  // 17 is 4 magic bytes, two 4-byte numbers, a 2-byte block size and three single bytes; testing
  // it first keeps the fixed offsets below in range.
  if (payload.size() != 17 || std::memcmp(payload.data(), kStartMagic, sizeof kStartMagic) != 0) return std::nullopt;
  StartInfo info;
  info.imageLength = GetBE32(&payload[4]);
  info.imageCrc = GetBE32(&payload[8]);
  info.blockSize = GetBE16(&payload[12]);
  info.modelCode = payload[14];
  info.versionMajor = payload[15];
  info.versionMinor = payload[16];
  return info;
}

std::vector<std::uint8_t> EncodeFinish(std::uint32_t imageLength, std::uint32_t imageCrc) {
  std::vector<std::uint8_t> out;
  PutBE32(out, imageLength);
  PutBE32(out, imageCrc);
  return out;
}

bool DecodeFinish(const std::vector<std::uint8_t>& payload, std::uint32_t& imageLength, std::uint32_t& imageCrc) {
  if (payload.size() != 8) return false;
  imageLength = GetBE32(&payload[0]);
  imageCrc = GetBE32(&payload[4]);
  return true;
}

void FrameReader::Feed(const std::uint8_t* data, std::size_t size) { buffer_.insert(buffer_.end(), data, data + size); }

// Returns false when more bytes are needed, keeping a partial frame buffered and leaving both
// outputs alone, so a caller can loop until false after each Feed.
bool FrameReader::Next(Frame& frame, bool& crcOk) {
  for (;;) {
    std::size_t start = 0;
    while (start < buffer_.size() && buffer_[start] != frameStart_) ++start;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
    if (buffer_.size() < kFrameHeaderSize) return false;
    const std::size_t length = GetBE16(&buffer_[4]);
    // Only one byte is dropped, since the real start byte may be among those just read as a
    // header.
    if (length > kMaxPayload) {
      buffer_.erase(buffer_.begin());  // not a frame: look for the next start byte
      continue;
    }
    const std::size_t total = kFrameHeaderSize + length + kFrameCrcSize;
    if (buffer_.size() < total) return false;
    const std::uint32_t expected = GetBE32(&buffer_[kFrameHeaderSize + length]);
    crcOk = Crc32(buffer_.data() + 1, kFrameHeaderSize - 1 + length) == expected;
    frame.kind = buffer_[1];
    frame.sequence = GetBE16(&buffer_[2]);
    frame.payload.assign(buffer_.begin() + kFrameHeaderSize,
                         buffer_.begin() + static_cast<std::ptrdiff_t>(kFrameHeaderSize + length));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(total));
    return true;
  }
}

}  // namespace fwproto
