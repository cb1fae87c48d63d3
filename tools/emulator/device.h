#pragma once
// An emulated amplifier: its memory banks, its answers to every frame of the device's command set (and
// silence to any other frame) and their effects on memory, settable identity, meters, temperatures and
// active sources, stored programs, fault injection, a log of every frame received and a hook that sees
// memory after each one. Thread-safe: servers feed it from their threads while tests read and change it.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

inline constexpr int kHeaderSize = 96;
inline constexpr int kImageSize = 768;
inline constexpr int kTapBytesPerOutput = 1536;
inline constexpr int kOutputs = 4;
inline constexpr int kBank0Size = kImageSize + kOutputs * kTapBytesPerOutput;  // 6912
inline constexpr int kProgramSpacing = 8192;
inline constexpr int kProgramSlots = 50;
inline constexpr int kBank1Size = kProgramSpacing * kProgramSlots;
inline constexpr int kStoredNameOffset = 632;  // a stored program's name, as in the live program block
inline constexpr int kStoredTapsOffset = 672;  // the taps follow the 672-byte program block

struct Identity {
  std::uint8_t id = 1;
  std::uint8_t model = 0;
  std::uint8_t byte5 = 0;
  std::uint8_t byte6 = 0;
};

enum class Fault {
  None,
  Silent,         // no reply at all
  ShortReply,     // only the first `shortLength` bytes of the reply
  Garbage,        // a reply of the right length made of junk bytes (identify byte 4 is not 0x55)
  Late,           // the reply after `lateMs`
  Close,          // the connection is closed instead of a reply (a pseudo-terminal stays silent)
  CloseMidReply,  // half the reply, then the connection is closed
  Flood,          // junk without end in place of the reply, until the connection closes, the fault is
                  // cleared or replaced, or the server stops
  SpoiltByte,     // the reply with its byte `spoiltByte` flipped in its lowest bit (a negative index counts
                  // from the end: -1 the end byte), as a garbling line would leave it
};

struct FaultPlan {
  Fault kind = Fault::None;
  int onlyCommand = -1;  // -1: every command; else only frames with this command byte
  int count = -1;        // how many matching frames it hits; -1 until cleared
  int lateMs = 0;
  int shortLength = 5;
  int after = 0;  // matching frames answered normally before the fault starts
  int spoiltByte = 0;
};

struct LoggedFrame {
  std::vector<std::uint8_t> bytes;
  std::uint8_t command = 0;
};

// What the server does after a frame: send `reply` (after `delayMs`), then close when `close`.
struct Action {
  std::vector<std::uint8_t> reply;
  int delayMs = 0;
  bool close = false;
  bool flood = false;  // then junk without end, for as long as Device::Flooding() holds
};

// Bytes the firmware loader side may take over: given the incoming bytes, fills `out` with what to send
// back. While a handler is set, frames are not parsed.
using RawByteHandler = std::function<void(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)>;

// The boot code's share of the port (tools/emulator/firmware_port.h): offered every chunk of bytes that
// arrives between device frames; returns true when it took them (filling `out` with its answer), false to
// leave them to the device's frame parser.
using LoaderByteHook = std::function<bool(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)>;

// Told of every frame once it has taken its effect on memory, before its reply goes out, with bank 0 as it
// then stands. It runs on the serving thread with the device locked, so it must not call the device.
using FrameHook = std::function<void(const LoggedFrame& frame, const std::vector<std::uint8_t>& bank0)>;

// A whole frame of the device's command set: a known command, and for a memory read a count of 16 or 48,
// for a memory write a count of 1, 6, 12, 16 or 48. The device answers these and no other.
bool InCommandSet(const std::vector<std::uint8_t>& frame);

class Device {
 public:
  explicit Device(Identity identity = {});

  // Identity and the values the device reports.
  void SetIdentity(const Identity& identity);
  Identity GetIdentity() const;
  void SetLevels(const std::array<std::uint8_t, 8>& levels);
  void SetTemperatures(const std::array<std::uint8_t, 4>& temperatures);
  void SetActiveSources(const std::array<std::uint8_t, 4>& sources);
  void SetFirmware(std::uint8_t major, std::uint8_t minor);
  void SetSlotEmpty(int slot, bool empty);
  bool SlotEmpty(int slot) const;

  // Memory: bank 0 = header, program block and taps; bank 1 = the stored programs.
  std::uint8_t Memory(int bank, int address) const;
  std::vector<std::uint8_t> MemoryRange(int bank, int address, int count) const;
  void SetMemory(int bank, int address, const std::vector<std::uint8_t>& bytes);

  // Faults.
  void InjectFault(const FaultPlan& plan);
  void ClearFault();
  // True from a flood's start until the fault is cleared or another one injected.
  bool Flooding() const { return flooding_.load(); }

  // The log of received frames, and the frames outside the command set: an unknown command byte, or a
  // memory read of another count than 16 or 48, or a write of another count than 1, 6, 12, 16 or 48.
  // Those take no effect and get no reply.
  std::vector<LoggedFrame> FrameLog() const;
  std::vector<LoggedFrame> UnknownFrames() const;
  // The first frames outside the command set since the device was made (at most kRefusedKept), whatever
  // ClearLog and the log limit did since: empty while every frame it got was one it answers.
  static constexpr std::size_t kRefusedKept = 16;
  std::vector<LoggedFrame> RefusedSinceStart() const;
  int CountOf(std::uint8_t command) const;  // every frame with this command byte since the last ClearLog
  void ClearLog();
  // Keeps at most about `frames` of the latest frames in the log (0 = all), so that a device serving for
  // hours does not grow without end; CountOf still counts every frame.
  void SetLogLimit(std::size_t frames);
  int DroppedBytes() const;  // bytes thrown away while looking for a frame start

  void SetRawByteHandler(RawByteHandler handler);
  void SetLoaderByteHook(LoaderByteHook hook);
  void SetFrameHook(FrameHook hook);  // an empty hook removes it

  // One connection's byte stream: assembles frames and answers them.
  class Session {
   public:
    explicit Session(Device& device) : device_(device) {}
    std::vector<Action> Feed(const std::uint8_t* data, std::size_t size);

   private:
    Device& device_;
    std::vector<std::uint8_t> pending_;
  };

  // Answers one complete frame.
  Action Handle(const std::vector<std::uint8_t>& frame);

 private:
  std::vector<std::uint8_t> Reply(std::uint8_t cmd, const std::array<std::uint8_t, 8>& data) const;
  std::vector<std::uint8_t> Execute(const std::vector<std::uint8_t>& frame);
  void SetBit(int address, int bit, bool on);
  void Put(int address, std::uint8_t value);
  Action ApplyFault(std::uint8_t cmd, std::vector<std::uint8_t> reply);

  mutable std::mutex mutex_;
  Identity identity_;
  std::vector<std::uint8_t> bank0_;
  std::vector<std::uint8_t> bank1_;
  std::array<bool, kProgramSlots> slotEmpty_{};
  std::array<std::uint8_t, 8> levels_{};
  std::array<std::uint8_t, 4> temperatures_{};
  std::array<std::uint8_t, 4> activeSources_{};
  FaultPlan fault_;
  std::atomic<bool> flooding_{false};
  std::vector<LoggedFrame> log_;
  std::vector<LoggedFrame> unknown_;
  std::vector<LoggedFrame> refusedSinceStart_;
  std::array<int, 256> counts_{};
  std::size_t logLimit_ = 0;
  int dropped_ = 0;
  RawByteHandler raw_;
  LoaderByteHook loader_;
  FrameHook frameHook_;
};

}  // namespace emu
