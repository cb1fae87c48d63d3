#pragma once
// The firmware file (.sfu) and the flashing protocol spoken between the firmware loader and a device's
// boot code over its serial port. docs/firmware-protocol.md describes both; the loader
// (firmware_loader.h) and the device emulator share this one implementation of them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fwproto {

// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320, initial value and final xor 0xFFFFFFFF).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
inline std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes) { return Crc32(bytes.data(), bytes.size()); }

// ---- Firmware file ----

inline constexpr char kFileMagic[4] = {'T', 'S', 'F', 'U'};
inline constexpr std::uint8_t kFileFormatVersion = 1;
inline constexpr std::size_t kFileHeaderSize = 16;
inline constexpr std::uint32_t kMaxImageSize = 4u * 1024u * 1024u;
inline constexpr std::uint8_t kAnyModel = 0xFF;

struct FirmwareFile {
  std::uint8_t modelCode = kAnyModel;  // the model the image is for, kAnyModel for every model
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 0;
  std::vector<std::uint8_t> image;
};

enum class FileError { None, Unreadable, TooShort, BadMagic, BadFormatVersion, BadLength, BadChecksum };

// Checks and unpacks the bytes of a firmware file. On failure `error` says why and nothing is returned.
std::optional<FirmwareFile> ParseFirmwareFile(const std::vector<std::uint8_t>& bytes, FileError* error = nullptr);
// Reads and checks a firmware file from disk.
std::optional<FirmwareFile> ReadFirmwareFile(const std::string& path, FileError* error = nullptr);
// The bytes of a firmware file holding `file` (used by tools and tests to make .sfu files).
std::vector<std::uint8_t> FormatFirmwareFile(const FirmwareFile& file);

// ---- Frames ----

inline constexpr std::uint8_t kDefaultFrameStart = 0xF0;
inline constexpr std::size_t kFrameHeaderSize = 6;  // start, kind, sequence (2), length (2)
inline constexpr std::size_t kFrameCrcSize = 4;
inline constexpr std::size_t kMaxPayload = 1024;
inline constexpr std::uint16_t kBlockSize = 256;  // image bytes per data block

enum Kind : std::uint8_t {
  kStart = 0x01,      // host: image length, image CRC, block size, model, version
  kData = 0x02,       // host: one numbered block of the image
  kFinish = 0x03,     // host: image length and CRC again; the device checks what it received
  kReplyFlag = 0x80,  // device replies carry the request's kind with this bit set and its sequence
};

// Status byte of a device reply (its whole payload).
enum Status : std::uint8_t {
  kOk = 0,
  kProtected = 1,  // the flash is write protected
  kEraseFailed = 2,
  kNotAvailable = 3,  // no update possible: wrong model, image too large, boot code missing
  kBadFrame = 4,      // the request's CRC did not match: send it again
  kWriteFailed = 5,
  kOutOfSequence = 6,  // a data block out of order, or data before a start
  kImageMismatch = 7,  // the final check of the whole image failed
};

struct Frame {
  std::uint8_t kind = 0;
  std::uint16_t sequence = 0;
  std::vector<std::uint8_t> payload;
};

std::vector<std::uint8_t> EncodeFrame(std::uint8_t frameStart, const Frame& frame);

// The payload of a start frame.
struct StartInfo {
  std::uint32_t imageLength = 0;
  std::uint32_t imageCrc = 0;
  std::uint16_t blockSize = kBlockSize;
  std::uint8_t modelCode = kAnyModel;
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 0;
};
inline constexpr char kStartMagic[4] = {'T', 'V', 'F', 'W'};
std::vector<std::uint8_t> EncodeStart(const StartInfo& info);
std::optional<StartInfo> DecodeStart(const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> EncodeFinish(std::uint32_t imageLength, std::uint32_t imageCrc);
bool DecodeFinish(const std::vector<std::uint8_t>& payload, std::uint32_t& imageLength, std::uint32_t& imageCrc);

// Collects frames from a byte stream: bytes before a start byte are skipped, a frame whose length is
// impossible is dropped by skipping its start byte. Feed bytes, then take the frames found.
class FrameReader {
 public:
  explicit FrameReader(std::uint8_t frameStart = kDefaultFrameStart) : frameStart_(frameStart) {}

  void SetFrameStart(std::uint8_t frameStart) { frameStart_ = frameStart; }
  void Feed(const std::uint8_t* data, std::size_t size);
  // The next complete frame. `crcOk` tells whether its CRC matched; a damaged frame still reports its
  // kind and sequence as received, so that the receiver can answer it.
  bool Next(Frame& frame, bool& crcOk);
  void Clear() { buffer_.clear(); }
  std::size_t Buffered() const { return buffer_.size(); }

 private:
  std::uint8_t frameStart_;
  std::vector<std::uint8_t> buffer_;
};

void PutBE16(std::vector<std::uint8_t>& out, std::uint16_t value);
void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t value);
std::uint16_t GetBE16(const std::uint8_t* p);
std::uint32_t GetBE32(const std::uint8_t* p);

}  // namespace fwproto
