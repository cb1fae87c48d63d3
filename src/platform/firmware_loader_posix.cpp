// FirmwareLoaderComponent: the host side of the flashing protocol, over the serial component's port.

#include <chrono>
#include <vector>

#include "platform/firmware_loader.h"
#include "platform/firmware_loader_protocol.h"
#include "platform/serial_link.h"

namespace {

using Clock = std::chrono::steady_clock;

// Damaged covers a reply whose checksum is wrong, one without a status byte and, once Transact
// gives up, a device that kept rejecting the request's frame.
enum class Outcome { Reply, TimedOut, Damaged, PortLost };

// status has meaning only with Outcome::Reply. The default outcome is TimedOut, so AwaitReply can
// return its untouched result when the time runs out.
struct Exchange {
  Outcome outcome = Outcome::TimedOut;
  std::uint8_t status = 0;
};

// Rounds down to whole milliseconds and stops at 0: with 0.6 ms left, or a deadline already past,
// it gives 0, which AwaitReply takes as time over.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

struct FirmwareLoaderComponent::Impl {
  FirmwareLoaderOptions options;
  std::uint8_t frameStart = fwproto::kDefaultFrameStart;
  // Exists only while Update runs; AwaitReply and Transact use it unchecked, so Update must have
  // opened it first.
  std::unique_ptr<SerialLinkComponent> port;

  // Waits for the reply to (kind, sequence) until `deadline`; replies to other requests are skipped.
  Exchange AwaitReply(std::uint8_t kind, std::uint16_t sequence, Clock::time_point deadline) {
    Exchange result;
    std::vector<std::uint8_t> one(1);
    for (;;) {
      // Hunt for the start byte.
      do {
        // Worked out anew for each byte, so a stream of noise or of other replies can't stretch
        // the wait beyond the deadline.
        const int left = RemainingMs(deadline);
        if (left == 0) return result;
        const std::int32_t r = port->Receive(one, left);
        if (r == 4) return result;
        if (r != 0) return {Outcome::PortLost, 0};
      } while (one[0] != frameStart);
      // The start byte is already consumed, so indexes are one lower than in the whole frame: kind
      // at 0, sequence at 1..2, payload length at 3..4.
      std::vector<std::uint8_t> header(fwproto::kFrameHeaderSize - 1);
      if (port->Receive(header, RemainingMs(deadline)) != 0) return result;
      const std::size_t length = fwproto::GetBE16(&header[3]);
      // The start byte's value can also occur inside other data. Dropping an impossible length
      // here avoids waiting for a payload that isn't coming; the hunt resumes behind the bytes
      // already read.
      if (length > fwproto::kMaxPayload) continue;  // not a frame start after all
      std::vector<std::uint8_t> rest(length + fwproto::kFrameCrcSize);
      if (port->Receive(rest, RemainingMs(deadline)) != 0) return result;
      // The checksum covers the header without its start byte, then the payload.
      std::vector<std::uint8_t> covered = header;
      covered.insert(covered.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
      // Returns at once instead of waiting for the deadline, so Transact can send again straight
      // away.
      if (fwproto::Crc32(covered) != fwproto::GetBE32(&rest[length])) return {Outcome::Damaged, 0};
      // Start and finish both use sequence 0, so the kind is needed to tell their replies apart.
      if (header[0] != (kind | fwproto::kReplyFlag) || fwproto::GetBE16(&header[1]) != sequence) continue;
      // Without a payload, rest[0] would be a checksum byte, not a status.
      if (length < 1) return {Outcome::Damaged, 0};
      return {Outcome::Reply, rest[0]};
    }
  }

  // Sends one request up to `attempts` times until the device gives an answer other than "send again".
  Exchange Transact(const fwproto::Frame& request, int timeoutMs, int attempts) {
    // Encoded once, so every resend carries the same bytes and sequence, and a late reply to an
    // earlier send still counts.
    const std::vector<std::uint8_t> bytes = fwproto::EncodeFrame(frameStart, request);
    Exchange last;
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (port->Send(bytes) != 0) return {Outcome::PortLost, 0};
      last = AwaitReply(request.kind, request.sequence, Clock::now() + std::chrono::milliseconds(timeoutMs));
      if (last.outcome == Outcome::PortLost) return last;
      // Any status but kBadFrame is final, refusals included; a time-out or damaged reply uses up
      // one attempt.
      if (last.outcome == Outcome::Reply && last.status != fwproto::kBadFrame) return last;
      // If this was the last attempt, the caller then reports a checksum error instead of reading
      // kBadFrame as a refusal.
      if (last.outcome == Outcome::Reply) last.outcome = Outcome::Damaged;
    }
    return last;
  }
};

namespace {

// The event code for a failed exchange, or for a device's refusal.
std::int32_t FailureCode(const Exchange& e, std::int32_t codeWhenSilent) {
  // Expects an exchange that did not succeed: a Reply with kOk would come out as kFwWriteFailed.
  // Silence means no connection at the start, but a time-out once the device has answered, hence
  // codeWhenSilent.
  switch (e.outcome) {
    case Outcome::TimedOut:
      return codeWhenSilent;
    case Outcome::Damaged:
      return kFwChecksumError;
    case Outcome::PortLost:
      return kFwCannotConnect;
    case Outcome::Reply:
      break;
  }
  switch (e.status) {
    case fwproto::kProtected:
      return kFwFlashProtected;
    case fwproto::kEraseFailed:
      return kFwEraseFailed;
    case fwproto::kWriteFailed:
      return kFwWriteFailed;
    case fwproto::kNotAvailable:
      return kFwNotAvailable;
    case fwproto::kImageMismatch:
      return kFwChecksumError;
    case fwproto::kOutOfSequence:
      return kFwWriteFailed;
    default:
      return kFwWriteFailed;
  }
}

const char* ErrorText(std::int32_t code) {
  switch (code) {
    case kFwWrongFile:
      return "wrong firmware file";
    case kFwFlashProtected:
      return "flash protected";
    case kFwEraseFailed:
      return "erase failed";
    case kFwWriteFailed:
      return "write failed";
    case kFwCannotConnect:
      return "no connection";
    case kFwTimeout:
      return "time-out";
    case kFwChecksumError:
      return "checksum error";
    case kFwNotAvailable:
      return "not available";
    default:
      return "";
  }
}

}  // namespace

FirmwareLoaderComponent::FirmwareLoaderComponent() : FirmwareLoaderComponent(FirmwareLoaderOptions{}) {}

FirmwareLoaderComponent::FirmwareLoaderComponent(FirmwareLoaderOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
FirmwareLoaderComponent::~FirmwareLoaderComponent() = default;

std::int32_t FirmwareLoaderComponent::SetFrameStart(std::uint8_t frameStart) {
  impl_->frameStart = frameStart;
  return 0;
}

std::int32_t FirmwareLoaderComponent::Update(const std::string& filePath, const std::string& portName,
                                             std::int32_t baudRate) {
  // -1 means no progress was reported yet; fail then gives 0 percent.
  int lastPercent = -1;
  const auto progress = [&](const std::string& text, int percent) {
    if (FwLoadProgress) FwLoadProgress(kFwProgress, text, percent);
    lastPercent = percent;
  };
  // Closes the port before raising the event, so the handler runs with it already released.
  // Returns the code so that callers can leave with it directly.
  const auto fail = [&](std::int32_t code) {
    if (impl_->port) impl_->port->Close();
    impl_->port.reset();
    if (FwLoadProgress) FwLoadProgress(code, ErrorText(code), lastPercent < 0 ? 0 : lastPercent);
    return code;
  };

  // Read before the port is opened, so an unusable file leaves the device untouched.
  const std::optional<fwproto::FirmwareFile> file = fwproto::ReadFirmwareFile(filePath);
  if (!file) return fail(kFwWrongFile);

  impl_->port = std::make_unique<SerialLinkComponent>(SerialLinkOptions{impl_->options.portsFolder});
  if (impl_->port->Open(portName, baudRate) != 0) return fail(kFwCannotConnect);

  const FirmwareLoaderOptions& o = impl_->options;
  const std::uint32_t length = static_cast<std::uint32_t>(file->image.size());
  const std::uint32_t crc = fwproto::Crc32(file->image);

  progress(" Connecting", 0);
  fwproto::StartInfo info;
  info.imageLength = length;
  info.imageCrc = crc;
  info.blockSize = fwproto::kBlockSize;
  info.modelCode = file->modelCode;
  info.versionMajor = file->versionMajor;
  info.versionMinor = file->versionMinor;
  Exchange e = impl_->Transact({fwproto::kStart, 0, fwproto::EncodeStart(info)}, o.startTimeoutMs, o.startAttempts);
  if (e.outcome != Outcome::Reply || e.status != fwproto::kOk) return fail(FailureCode(e, kFwCannotConnect));

  // Rounds up: an image of kBlockSize + 1 bytes takes two blocks, the second holding one byte.
  const std::size_t blocks = (length + fwproto::kBlockSize - 1) / fwproto::kBlockSize;
  progress(" Writing", 0);
  for (std::size_t b = 0; b < blocks; ++b) {
    const std::size_t from = b * fwproto::kBlockSize;
    const std::size_t to = std::min<std::size_t>(from + fwproto::kBlockSize, length);
    fwproto::Frame data{fwproto::kData, static_cast<std::uint16_t>(b),
                        std::vector<std::uint8_t>(file->image.begin() + static_cast<std::ptrdiff_t>(from),
                                                  file->image.begin() + static_cast<std::ptrdiff_t>(to))};
    e = impl_->Transact(data, o.blockTimeoutMs, o.blockAttempts);
    if (e.outcome != Outcome::Reply || e.status != fwproto::kOk) return fail(FailureCode(e, kFwTimeout));
    // Writing runs to 99 %; the last percent is the device's check of the whole image.
    const int percent = static_cast<int>((b + 1) * 99 / blocks);
    // Raises an event only when the whole percent changes: 4 blocks give 24, 49, 74 and 99, while
    // the first two of 200 blocks stay at 0 and raise none.
    if (percent != lastPercent) progress(" Writing", percent);
  }

  progress(" Verifying", 99);
  // Repeats the length and checksum announced in the start request.
  e = impl_->Transact({fwproto::kFinish, 0, fwproto::EncodeFinish(length, crc)}, o.finishTimeoutMs, o.blockAttempts);
  if (e.outcome != Outcome::Reply || e.status != fwproto::kOk) return fail(FailureCode(e, kFwTimeout));

  impl_->port->Close();
  impl_->port.reset();
  progress(" Done", 100);
  return 0;
}
