/*
 * Plays the device's side of a framed byte protocol on top of two memory banks. Session::Feed
 * gathers incoming bytes into frames and passes each to Handle, which logs it, checks it against
 * the command set, lets Execute change or read memory, and finally lets ApplyFault alter the
 * finished reply. One mutex guards the banks, logs, counters, hooks and fault plan. Public methods
 * and Feed take it themselves, while the private helpers expect Handle to hold it. Set commands
 * write straight into the live bank, so a later memory read, store or recall works on the same
 * bytes.
 */
#include "device.h"

#include "common/default_image.h"
#include "common/tables.h"

#include <algorithm>
#include <cstring>

namespace emu {

namespace {

constexpr std::uint8_t kStart0 = 0xF0;
constexpr std::uint8_t kStart1 = 0x55;
constexpr std::uint8_t kEnd = 0xF7;
// Two start bytes, id, command, eight data bytes and the end byte: 2 + 1 + 1 + 8 + 1 = 13. Memory
// writes are the exception, their length follows from their count.
constexpr int kShortFrame = 13;

// Command bytes of the protocol.
enum : std::uint8_t {
  kIdentify = 0x00, kStandby = 0x01, kInputSource = 0x02, kMasterMute = 0x03, kMasterGain = 0x04,
  kMasterVolume = 0x05, kRouting = 0x06, kChannelGain = 0x07, kChannelMute = 0x08, kChannelDelay = 0x09,
  kPolarity = 0x0A, kEqBypass = 0x0B, kInputBand = 0x0C, kOutputBand = 0x0D, kCompressor = 0x0E,
  kLogout = 0x0F, kCrossoverMode = 0x10, kIirCrossover = 0x11, kApplyFir = 0x12, kLimiter = 0x13,
  kNoiseGate = 0x14, kNoiseGenerator = 0x15, kIpAddress = 0x16, kSubnetMask = 0x17, kGateway = 0x18,
  kBridgeMode = 0x19, kGetStatus = 0x1A, kGetLevels = 0x1B, kRecall = 0x1C, kStore = 0x1D,
  kReadMemory = 0x1F, kWriteMemory = 0x20, kSpeakerDrive = 0x21, kAdcHeadroom = 0x22, kApplyImage = 0x23,
  kActiveSources = 0x24, kGetIpSettings = 0x27, kDspCoefficient = 0x40,
};

// Commands 0x00 to 0x1D run without a gap, so one comparison covers them; the higher ones are
// listed singly, which leaves out values such as 0x1E and 0x25. A new command must be accepted
// here too, or Handle refuses it before Execute sees it.
bool KnownCommand(std::uint8_t c) {
  return c <= kStore || c == kReadMemory || c == kWriteMemory || c == kSpeakerDrive || c == kAdcHeadroom ||
         c == kApplyImage || c == kActiveSources || c == kGetIpSettings || c == kDspCoefficient;
}

// The counts a memory read and a memory write take (byte 8 of the frame); the device answers no other.
bool ReadCountTaken(int count) { return count == 16 || count == 48; }
bool WriteCountTaken(int count) { return count == 1 || count == 6 || count == 12 || count == 16 || count == 48; }

// Device addresses of the fields the set commands change (program block fields at 96 + offset).
constexpr int kAddrCurrentProgram = 1;
constexpr int kAddrFirmware = 2;
constexpr int kAddrIp = 4, kAddrMask = 8, kAddrGateway = 12;
constexpr int kAddrName = 22;
constexpr const char* kFactoryPassword = "000000";
constexpr int kAddrBridge12 = 44, kAddrBridge34 = 45;
// Addresses below 96 belong to the header, which a recall leaves alone apart from the current
// program number. Mute, standby and noise settings therefore survive a change of program.
constexpr int kAddrMasterMute = 48, kAddrStandby = 49, kAddrNoise = 50;
constexpr int kAddrSpeakerDrive = 59, kAddrIpMode = 60, kAddrAdcHeadroom = 61;
constexpr int kAddrInputSource = 96, kAddrMasterGain = 124, kAddrInputMutes = 125, kAddrInputGain = 126;
// Per-channel fields are arrays of four bytes, one for each channel: the high delay byte of
// channel 2 (counted from 0) is at 130 + 2 = 132.
constexpr int kAddrInputDelayHi = 130, kAddrInputDelayLo = 134, kAddrInputDelayFine = 138;
constexpr int kAddrInputPolarity = 142, kAddrGateBypass = 143, kAddrGateThreshold = 144;
constexpr int kAddrGateAttack = 148, kAddrGateRelease = 152, kAddrInputEqBypass = 156;
// Band fields are stored channel by channel, 13 bytes each, so a field spans 4 * 13 = 52 bytes:
// types start at 165 and the next field at 217. The bypass flags take two bytes per channel,
// because 13 bits do not fit in one.
constexpr int kAddrInputBandBypass = 157, kAddrInputBandType = 165, kAddrInputBandFreqHi = 217;
constexpr int kAddrInputBandFreqLo = 269, kAddrInputBandQ = 321, kAddrInputBandGain = 373;
constexpr int kAddrCompBypass = 425, kAddrCompThreshold = 426, kAddrCompAttack = 430, kAddrCompRelease = 434;
constexpr int kAddrCompRatio = 438, kAddrCompKnee = 442, kAddrCompMakeUp = 446, kAddrRouting = 450;
constexpr int kAddrMasterVolume = 490, kAddrOutputMutes = 491, kAddrOutputGain = 492;
constexpr int kAddrOutputDelayHi = 496, kAddrOutputDelayLo = 500, kAddrOutputDelayFine = 504;
constexpr int kAddrOutputPolarity = 508, kAddrLimiterFlags = 509, kAddrLimiterThreshold = 510;
constexpr int kAddrLimiterAttack = 514, kAddrLimiterRelease = 518, kAddrOutputEqBypass = 522;
constexpr int kAddrOutputBandBypass = 523, kAddrOutputBandType = 527, kAddrOutputBandFreqHi = 543;
constexpr int kAddrOutputBandFreqLo = 559, kAddrOutputBandQ = 575, kAddrOutputBandGain = 591;
constexpr int kAddrFirModeBits = 607, kAddrHighPassSlope = 608, kAddrHighPassHi = 612, kAddrHighPassLo = 616;
constexpr int kAddrLowPassSlope = 620, kAddrLowPassHi = 624, kAddrLowPassLo = 628;
constexpr int kInputBands = 13, kOutputBands = 4;

// Gives exactly `size` bytes: short text is filled up with spaces and long text is cut, with no
// terminating zero. "AB" at size 4 becomes 'A', 'B', ' ', ' '.
std::vector<std::uint8_t> Padded(const std::string& text, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, ' ');
  std::copy_n(text.begin(), std::min(size, text.size()), bytes.begin());
  return bytes;
}

}  // namespace

// The size test comes first because bytes 3, 4 and 8 are read below it. Writes are judged before
// the 13-byte minimum, since a write of one byte is a whole frame at 1 + 10 = 11 bytes.
bool InCommandSet(const std::vector<std::uint8_t>& f) {
  if (f.size() < 9) return false;
  const std::uint8_t cmd = f[3];
  // A memory write goes to the live bank (0) alone; a read takes the live bank or the stored programs (1).
  if (cmd == kWriteMemory) return f[4] == 0 && WriteCountTaken(f[8]) && f.size() >= static_cast<std::size_t>(f[8]) + 10;
  if (f.size() < static_cast<std::size_t>(kShortFrame) || !KnownCommand(cmd)) return false;
  return cmd != kReadMemory || (f[4] <= 1 && ReadCountTaken(f[8]));
}

// The default image goes in first and the later steps overwrite parts of it, so their order
// against the copy matters. The image must fit in bank 0, as the copy has no bound of its own.
Device::Device(Identity identity) : identity_(identity), bank0_(kBank0Size, 0), bank1_(kBank1Size, 0) {
  // Fresh from the factory: the default image a PC gives a device of this model, firmware 3.1, and a unit
  // impulse (1.0, 2^21 as 24 bits high byte first) as the first tap of every output, and its network settings.
  const DeviceImage image = DefaultDeviceImage(kFactoryPassword);
  std::copy(image.begin(), image.end(), bank0_.begin());
  // Routing cells lie at 450 + 4 * output + input, counted from 0: output 2 with inputs 0 and 1
  // gives 458 and 459.
  if (identity.model == 2) {
    // Three outputs: inputs 1 and 2 reach output 3 at 0 dB.
    bank0_[458] = 158;
    bank0_[459] = 158;
  }
  bank0_[kAddrFirmware] = 3;
  bank0_[kAddrFirmware + 1] = 1;
  // Its model's name as its device name, so that devices of different models tell apart in the list.
  const std::string model = ModelNameOf(identity.model);
  const auto first = model.find_first_not_of(' ');
  // Spaces around the model name are trimmed before padding to the 16-byte field. A name of spaces
  // alone has no first character to find and becomes 16 spaces.
  const auto name = Padded(first == std::string::npos ? std::string() : model.substr(first, model.find_last_not_of(' ') - first + 1), 16);
  std::copy(name.begin(), name.end(), bank0_.begin() + kAddrName);
  // The network settings a device leaves the factory with.
  const std::uint8_t ip[4] = {192, 168, 1, 100}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 168, 1, 1};
  std::memcpy(&bank0_[kAddrIp], ip, 4);
  std::memcpy(&bank0_[kAddrMask], mask, 4);
  std::memcpy(&bank0_[kAddrGateway], gw, 4);
  // Each output's taps take 1536 bytes after the 768-byte image, so the first taps are at 768,
  // 2304, 3840 and 5376. Only the high byte needs setting, because the bank starts out zeroed and
  // 0x20 00 00 is 2^21.
  for (int o = 0; o < kOutputs; ++o) bank0_[kImageSize + kTapBytesPerOutput * o] = 0x20;
  for (int k = 0; k < kProgramSlots; ++k) {
    const auto empty = Padded("", 16);
    std::copy(empty.begin(), empty.end(), bank1_.begin() + kProgramSpacing * k + kStoredNameOffset);
  }
  // Recall goes by these flags and not by the stored bytes, so every slot answers as empty until a
  // store or SetSlotEmpty changes its flag.
  slotEmpty_.fill(true);
  temperatures_.fill(35);
}

void Device::SetIdentity(const Identity& identity) {
  std::lock_guard lock(mutex_);
  identity_ = identity;
}
Identity Device::GetIdentity() const {
  std::lock_guard lock(mutex_);
  return identity_;
}
void Device::SetLevels(const std::array<std::uint8_t, 8>& levels) {
  std::lock_guard lock(mutex_);
  levels_ = levels;
}
void Device::SetTemperatures(const std::array<std::uint8_t, 4>& temperatures) {
  std::lock_guard lock(mutex_);
  temperatures_ = temperatures;
}
void Device::SetActiveSources(const std::array<std::uint8_t, 4>& sources) {
  std::lock_guard lock(mutex_);
  activeSources_ = sources;
}
// Major and minor sit in two neighbouring header bytes, where a memory read finds them. A memory
// write or SetMemory over addresses 2 and 3 replaces them.
void Device::SetFirmware(std::uint8_t major, std::uint8_t minor) {
  std::lock_guard lock(mutex_);
  bank0_[kAddrFirmware] = major;
  bank0_[kAddrFirmware + 1] = minor;
}
// Changes the flag alone and leaves the slot's bytes in bank 1. Marking a slot as filled makes a
// recall load whatever is there; a slot number out of range is ignored.
void Device::SetSlotEmpty(int slot, bool empty) {
  std::lock_guard lock(mutex_);
  if (slot >= 0 && slot < kProgramSlots) slotEmpty_[slot] = empty;
}
// A slot number outside 0 to 49 counts as empty, in line with recall, which refuses it the same
// way.
bool Device::SlotEmpty(int slot) const {
  std::lock_guard lock(mutex_);
  return slot < 0 || slot >= kProgramSlots || slotEmpty_[slot];
}

// Any bank number other than 0 means the stored programs. An address outside the bank reads as 0,
// which cannot be told from a stored zero.
std::uint8_t Device::Memory(int bank, int address) const {
  std::lock_guard lock(mutex_);
  const auto& mem = bank == 0 ? bank0_ : bank1_;
  return (address >= 0 && address < static_cast<int>(mem.size())) ? mem[address] : 0;
}

// The result has `count` bytes even where the range leaves the bank; those places stay 0. Four
// bytes from 6910 in bank 0 give two real bytes and two zeros. A negative count gives an empty
// result.
std::vector<std::uint8_t> Device::MemoryRange(int bank, int address, int count) const {
  std::lock_guard lock(mutex_);
  const auto& mem = bank == 0 ? bank0_ : bank1_;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(count, 0)), 0);
  for (int i = 0; i < count; ++i) {
    const int a = address + i;
    if (a >= 0 && a < static_cast<int>(mem.size())) out[i] = mem[a];
  }
  return out;
}

// Writes past either end of the bank are dropped byte by byte, and the rest still land. This is no
// frame, so nothing is logged, the frame hook is not called and a slot's empty flag stays as it
// was.
void Device::SetMemory(int bank, int address, const std::vector<std::uint8_t>& bytes) {
  std::lock_guard lock(mutex_);
  auto& mem = bank == 0 ? bank0_ : bank1_;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int a = address + static_cast<int>(i);
    if (a >= 0 && a < static_cast<int>(mem.size())) mem[a] = bytes[i];
  }
}

// The device counts down `after` and `count` in its own copy of the plan, so injecting the same
// plan again starts it afresh. Clearing the flag ends a flood that an earlier plan began.
void Device::InjectFault(const FaultPlan& plan) {
  std::lock_guard lock(mutex_);
  fault_ = plan;
  flooding_.store(false);
}
void Device::ClearFault() {
  std::lock_guard lock(mutex_);
  fault_ = FaultPlan{};
  flooding_.store(false);
}

std::vector<LoggedFrame> Device::FrameLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}
std::vector<LoggedFrame> Device::UnknownFrames() const {
  std::lock_guard lock(mutex_);
  return unknown_;
}
std::vector<LoggedFrame> Device::RefusedSinceStart() const {
  std::lock_guard lock(mutex_);
  return refusedSinceStart_;
}
int Device::CountOf(std::uint8_t command) const {
  std::lock_guard lock(mutex_);
  return counts_[command];
}
// The refused frames kept since the start are left out on purpose, so that a check on them still
// holds after a test clears its log.
void Device::ClearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
  unknown_.clear();
  counts_.fill(0);
  dropped_ = 0;
}
// Nothing is trimmed at once: Handle applies the new limit when the next frame arrives. The same
// limit holds for the log of unknown frames.
void Device::SetLogLimit(std::size_t frames) {
  std::lock_guard lock(mutex_);
  logLimit_ = frames;
}
int Device::DroppedBytes() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

// Takes precedence over the loader hook and the frame parser in Feed; an empty handler brings both
// back. Feed calls a copy, so a call already under way may finish with the old handler after this
// returns.
void Device::SetRawByteHandler(RawByteHandler handler) {
  std::lock_guard lock(mutex_);
  raw_ = std::move(handler);
}

void Device::SetLoaderByteHook(LoaderByteHook hook) {
  std::lock_guard lock(mutex_);
  loader_ = std::move(hook);
}

// Handle calls the hook with the mutex held, so this waits for a frame in progress, and once it
// returns the old hook is no longer running.
void Device::SetFrameHook(FrameHook hook) {
  std::lock_guard lock(mutex_);
  frameHook_ = std::move(hook);
}

// Returns the actions in the order of the frames that caused them. One chunk may complete several
// frames or none; an unfinished frame waits in pending_ for the next call.
std::vector<Action> Device::Session::Feed(const std::uint8_t* data, std::size_t size) {
  std::vector<Action> actions;
  {
    // Handlers are copied under the lock and called after it is released, so they may use the
    // device's public methods, which lock the same non-recursive mutex. The lock must also be gone
    // before Handle is called below.
    std::unique_lock lock(device_.mutex_);
    if (device_.raw_) {
      RawByteHandler handler = device_.raw_;
      lock.unlock();
      Action a;
      handler(data, size, a.reply);
      if (!a.reply.empty()) actions.push_back(std::move(a));
      return actions;
    }
    // The hook is offered bytes only between frames. With part of a frame pending, the chunk may
    // be the rest of it and must go to the parser.
    if (device_.loader_ && pending_.empty()) {
      LoaderByteHook hook = device_.loader_;
      lock.unlock();
      Action a;
      // When the hook declines, anything it put in the reply is thrown away and the same bytes go
      // on to the parser.
      if (hook(data, size, a.reply)) {
        if (!a.reply.empty()) actions.push_back(std::move(a));
        return actions;
      }
    }
  }
  pending_.insert(pending_.end(), data, data + size);
  for (;;) {
    // Look for a frame start; bytes before it are dropped.
    std::size_t skip = 0;
    // A start byte at the very end of the buffer is kept, as its partner may come with the next
    // chunk. For 12 F0 55 one byte is skipped; for 12 F0 also one, and F0 waits.
    while (skip < pending_.size() &&
           !(pending_[skip] == kStart0 && (skip + 1 >= pending_.size() || pending_[skip + 1] == kStart1))) {
      ++skip;
    }
    if (skip > 0) {
      {
        std::lock_guard lock(device_.mutex_);
        device_.dropped_ += static_cast<int>(skip);
      }
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(skip));
    }
    if (pending_.size() < 4) break;
    std::size_t length = kShortFrame;
    // A write carries its count in byte 8, so nine bytes are needed before its length is known:
    // nine before the data, the data and an end byte. A count of 16 makes 26 bytes. A count the
    // device refuses is still cut out whole, so its data is not searched for frame starts.
    if (pending_[3] == kWriteMemory) {
      if (pending_.size() < 9) break;
      length = static_cast<std::size_t>(pending_[8]) + 10;
    }
    if (pending_.size() < length) break;
    std::vector<std::uint8_t> frame(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
    actions.push_back(device_.Handle(frame));
    // After a close nothing more is answered in this call, even if further whole frames are
    // pending.
    if (actions.back().close) break;
  }
  return actions;
}

// Builds the 13-byte answer: the data fills bytes 4 to 11 and the end byte is at 12. It reads
// identity_ without locking, so the caller must hold the mutex.
std::vector<std::uint8_t> Device::Reply(std::uint8_t cmd, const std::array<std::uint8_t, 8>& data) const {
  std::vector<std::uint8_t> r(kShortFrame);
  r[0] = kStart0;
  r[1] = kStart1;
  r[2] = identity_.id;
  r[3] = cmd;
  std::copy(data.begin(), data.end(), r.begin() + 4);
  r[kShortFrame - 1] = kEnd;
  return r;
}

void Device::Put(int address, std::uint8_t value) {
  if (address >= 0 && address < kBank0Size) bank0_[address] = value;
}

// Changes one bit and keeps the other seven, which hold the flags of other channels or bands. An
// address or bit out of range changes nothing.
void Device::SetBit(int address, int bit, bool on) {
  if (address < 0 || address >= kBank0Size || bit < 0 || bit > 7) return;
  if (on) {
    bank0_[address] = static_cast<std::uint8_t>(bank0_[address] | (1u << bit));
  } else {
    bank0_[address] = static_cast<std::uint8_t>(bank0_[address] & ~(1u << bit));
  }
}

// Relies on Handle having passed the frame through InCommandSet, since it indexes without checking
// the size. Arguments out of range leave memory alone but still get the normal reply; only recall
// reports a failure.
std::vector<std::uint8_t> Device::Execute(const std::vector<std::uint8_t>& f) {
  const std::uint8_t cmd = f[3];
  std::array<std::uint8_t, 8> data{};
  // Handled before the arguments are unpacked, because a one-byte write has 11 bytes and f[11]
  // would lie beyond its end. The address is 24 bits, high byte first: 00 01 C2 is 450. Bytes that
  // would fall past the bank are dropped.
  if (cmd == kWriteMemory) {
    const int bank = f[4];
    const int address = (f[5] << 16) | (f[6] << 8) | f[7];
    const int count = f[8];
    auto& mem = bank == 0 ? bank0_ : bank1_;
    for (int i = 0; i < count; ++i) {
      const int a = address + i;
      if (a < static_cast<int>(mem.size())) mem[a] = f[9 + i];
    }
    return Reply(cmd, data);
  }
  const std::uint8_t a1 = f[4], a2 = f[5], a3 = f[6], a4 = f[7], a5 = f[8], a6 = f[9], a7 = f[10], a8 = f[11];
  const bool channelOk = a1 < 4 && a2 < 2;  // channel commands: a1 channel 0..3, a2 side
  const bool output = a2 == 1;
  switch (cmd) {
    case kIdentify:
      data = {0x55, identity_.byte5, identity_.byte6, identity_.model, 0, 0, 0, 0};
      break;
    case kStandby: Put(kAddrStandby, a1); break;
    case kInputSource:
      if (a1 < 4) Put(kAddrInputSource + a1, a2);
      break;
    case kMasterMute: Put(kAddrMasterMute, a1); break;
    case kMasterGain: Put(kAddrMasterGain, a1); break;
    case kMasterVolume: Put(kAddrMasterVolume, a1); break;
    case kRouting:
      // The frame names the input first, but memory is laid out by output: input 1 to output 2,
      // counted from 0, goes to 450 + 8 + 1 = 459.
      if (a1 < 4 && a2 < 4) Put(kAddrRouting + 4 * a2 + a1, a3);
      break;
    case kChannelGain:
      if (channelOk) Put((output ? kAddrOutputGain : kAddrInputGain) + a1, a3);
      break;
    case kChannelMute:
      if (channelOk) SetBit(output ? kAddrOutputMutes : kAddrInputMutes, a1, a3 != 0);
      break;
    case kChannelDelay:
      if (channelOk) {
        Put((output ? kAddrOutputDelayHi : kAddrInputDelayHi) + a1, a3);
        Put((output ? kAddrOutputDelayLo : kAddrInputDelayLo) + a1, a4);
        Put((output ? kAddrOutputDelayFine : kAddrInputDelayFine) + a1, a5);
      }
      break;
    case kPolarity:
      if (channelOk) SetBit(output ? kAddrOutputPolarity : kAddrInputPolarity, a1, a3 != 0);
      break;
    case kEqBypass:
      if (channelOk) SetBit(output ? kAddrOutputEqBypass : kAddrInputEqBypass, a1, a3 != 0);
      break;
    case kInputBand:
      if (a1 < 4 && a2 < kInputBands) {
        const int c = a1, b = a2;
        // Bands 0 to 7 use the channel's first bypass byte and 8 to 12 its second. Channel 1, band
        // 9 sets bit 1 of address 157 + 2 + 1 = 160, and its type goes to 165 + 13 + 9 = 187.
        SetBit(kAddrInputBandBypass + 2 * c + (b < 8 ? 0 : 1), b < 8 ? b : b - 8, a3 != 0);
        Put(kAddrInputBandType + kInputBands * c + b, a4);
        Put(kAddrInputBandFreqHi + kInputBands * c + b, a5);
        Put(kAddrInputBandFreqLo + kInputBands * c + b, a6);
        Put(kAddrInputBandQ + kInputBands * c + b, a7);
        Put(kAddrInputBandGain + kInputBands * c + b, a8);
      }
      break;
    case kOutputBand:
      if (a1 < 4 && a2 < kOutputBands) {
        const int c = a1, b = a2;
        SetBit(kAddrOutputBandBypass + c, b, a3 != 0);
        Put(kAddrOutputBandType + kOutputBands * c + b, a4);
        Put(kAddrOutputBandFreqHi + kOutputBands * c + b, a5);
        Put(kAddrOutputBandFreqLo + kOutputBands * c + b, a6);
        Put(kAddrOutputBandQ + kOutputBands * c + b, a7);
        Put(kAddrOutputBandGain + kOutputBands * c + b, a8);
      }
      break;
    case kCompressor:
      // The frame's order differs from that in memory: ratio and knee come before release and
      // attack here, so the arguments cannot be copied as one run. The limiter and the noise gate
      // below also have orders of their own.
      if (a1 < 4) {
        SetBit(kAddrCompBypass, a1, a2 != 0);
        Put(kAddrCompThreshold + a1, a3);
        Put(kAddrCompRatio + a1, a4);
        Put(kAddrCompKnee + a1, a5);
        Put(kAddrCompRelease + a1, a6);
        Put(kAddrCompAttack + a1, a7);
        Put(kAddrCompMakeUp + a1, a8);
      }
      break;
    case kCrossoverMode:
      if (a1 < 4) SetBit(kAddrFirModeBits, a1, a2 != 0);
      break;
    case kIirCrossover:
      if (a1 < 4) {
        // Side 1 is the low-pass filter and any other value the high-pass. The two frequency bytes
        // come before the slope in the frame, while in memory the slope comes first.
        const bool lowPass = a2 == 1;
        Put((lowPass ? kAddrLowPassSlope : kAddrHighPassSlope) + a1, a5);
        Put((lowPass ? kAddrLowPassHi : kAddrHighPassHi) + a1, a3);
        Put((lowPass ? kAddrLowPassLo : kAddrHighPassLo) + a1, a4);
      }
      break;
    case kLimiter:
      if (a1 < 4) {
        SetBit(kAddrLimiterFlags, a1, a2 != 0);
        Put(kAddrLimiterAttack + a1, a3);
        Put(kAddrLimiterRelease + a1, a4);
        Put(kAddrLimiterThreshold + a1, a5);
      }
      break;
    case kNoiseGate:
      if (a1 < 4) {
        SetBit(kAddrGateBypass, a1, a2 != 0);
        Put(kAddrGateThreshold + a1, a3);
        Put(kAddrGateRelease + a1, a4);
        Put(kAddrGateAttack + a1, a5);
      }
      break;
    case kNoiseGenerator:
      Put(kAddrNoise, a1);
      Put(kAddrNoise + 1, a2);
      Put(kAddrNoise + 2, a3);
      break;
    case kIpAddress:
      for (int i = 0; i < 4; ++i) Put(kAddrIp + i, f[4 + i]);
      Put(kAddrIpMode, a5);
      break;
    case kSubnetMask:
      for (int i = 0; i < 4; ++i) Put(kAddrMask + i, f[4 + i]);
      break;
    case kGateway:
      for (int i = 0; i < 4; ++i) Put(kAddrGateway + i, f[4 + i]);
      break;
    case kBridgeMode:
      Put(kAddrBridge12, a1);
      Put(kAddrBridge34, a2);
      break;
    case kGetStatus:
      // The temperatures take the last four data bytes, and the first four stay 0.
      for (int i = 0; i < 4; ++i) data[4 + i] = temperatures_[i];
      break;
    case kGetLevels:
      data = levels_;
      break;
    case kRecall:
      // An empty or missing slot answers 0xFF in the first data byte and leaves the live bank
      // untouched.
      if (a1 >= kProgramSlots || slotEmpty_[a1]) {
        data[0] = 0xFF;
      } else {
        // Slot 2 starts at 16384. Its first 672 bytes go to address 96 onwards and its taps, from
        // 17056, to 768 onwards. The header is not part of a stored program, so the network
        // settings stay, and the current program number is set separately.
        const int base = kProgramSpacing * a1;
        std::copy_n(bank1_.begin() + base, kImageSize - kHeaderSize, bank0_.begin() + kHeaderSize);
        std::copy_n(bank1_.begin() + base + kStoredTapsOffset, kOutputs * kTapBytesPerOutput,
                    bank0_.begin() + kImageSize);
        bank0_[kAddrCurrentProgram] = a1;
      }
      break;
    case kStore:
      // Copies the same two blocks as recall in the other direction; the sizes and offsets of the
      // two must agree. Clearing the empty flag is what lets a later recall succeed.
      if (a1 < kProgramSlots) {
        const int base = kProgramSpacing * a1;
        std::copy_n(bank0_.begin() + kHeaderSize, kImageSize - kHeaderSize, bank1_.begin() + base);
        std::copy_n(bank0_.begin() + kImageSize, kOutputs * kTapBytesPerOutput,
                    bank1_.begin() + base + kStoredTapsOffset);
        slotEmpty_[a1] = false;
        bank0_[kAddrCurrentProgram] = a1;
      }
      break;
    // The reply's length follows the count, 21 bytes for 16 and 53 for 48, so it is built here and
    // not by Reply. Places past the end of the bank read as 0.
    case kReadMemory: {
      const int address = (a2 << 16) | (a3 << 8) | a4;
      const auto& mem = a1 == 0 ? bank0_ : bank1_;
      std::vector<std::uint8_t> r{kStart0, kStart1, identity_.id, cmd};
      for (int i = 0; i < a5; ++i) {
        const int a = address + i;
        r.push_back(a < static_cast<int>(mem.size()) ? mem[a] : 0);
      }
      r.push_back(kEnd);
      return r;
    }
    case kSpeakerDrive: Put(kAddrSpeakerDrive, a1); break;
    case kAdcHeadroom: Put(kAddrAdcHeadroom, a1); break;
    case kActiveSources:
      for (int i = 0; i < 4; ++i) data[i] = activeSources_[i];
      break;
    case kGetIpSettings: {
      std::vector<std::uint8_t> r{kStart0, kStart1, identity_.id, cmd};
      // Address, mask and gateway lie next to each other at 4 to 15, so one copy of 12 bytes takes
      // all three and the reply is 17 bytes long.
      r.insert(r.end(), bank0_.begin() + kAddrIp, bank0_.begin() + kAddrGateway + 4);
      r.push_back(kEnd);
      return r;
    }
    default:  // logout, apply FIR, apply image, DSP coefficient: recorded only
      break;
  }
  return Reply(cmd, data);
}

// Runs after the command has taken effect, so a fault changes what the sender hears and not what
// memory holds. Frames of other commands use up neither `after` nor `count`. With after 2 and
// count 1, two matching frames are answered normally, the third is hit and the fourth is normal
// again.
Action Device::ApplyFault(std::uint8_t cmd, std::vector<std::uint8_t> reply) {
  Action action;
  action.reply = std::move(reply);
  if (fault_.kind == Fault::None || fault_.count == 0) return action;
  if (fault_.onlyCommand >= 0 && fault_.onlyCommand != cmd) return action;
  if (fault_.after > 0) {
    --fault_.after;
    return action;
  }
  // A negative count is never lowered, so such a fault goes on until it is cleared or replaced.
  if (fault_.count > 0) --fault_.count;
  switch (fault_.kind) {
    case Fault::Silent:
      action.reply.clear();
      break;
    case Fault::ShortReply:
      action.reply.resize(std::min<std::size_t>(action.reply.size(), static_cast<std::size_t>(fault_.shortLength)));
      break;
    case Fault::Garbage:
      // The pattern starts 3C 61 86 AB D0, so neither the start byte nor byte 4 of an identify
      // reply (0x55) comes out right.
      for (std::size_t i = 0; i < action.reply.size(); ++i) action.reply[i] = static_cast<std::uint8_t>(0x3C + 37 * i);
      break;
    case Fault::SpoiltByte:
      if (!action.reply.empty()) {
        const auto size = static_cast<int>(action.reply.size());
        // For a 13-byte reply, -1 means index 12, where the end byte F7 becomes F6. An index
        // outside the reply leaves it as it is.
        const int i = fault_.spoiltByte < 0 ? size + fault_.spoiltByte : fault_.spoiltByte;
        if (i >= 0 && i < size) action.reply[static_cast<std::size_t>(i)] ^= 0x01;
      }
      break;
    case Fault::Late:
      action.delayMs = fault_.lateMs;
      break;
    case Fault::Close:
      action.reply.clear();
      action.close = true;
      break;
    case Fault::CloseMidReply:
      action.reply.resize(action.reply.size() / 2);
      action.close = true;
      break;
    case Fault::Flood:
      action.reply.clear();
      action.flood = true;
      flooding_.store(true);
      break;
    case Fault::None:
      break;
  }
  return action;
}

// Holds the mutex from logging to the finished action, so frames from several sessions take effect
// one after another and the hook sees memory exactly as its frame left it.
Action Device::Handle(const std::vector<std::uint8_t>& frame) {
  std::lock_guard lock(mutex_);
  // A frame too short to have a command byte is counted under 0xFF; counts_ has 256 entries, so
  // any command byte is a valid index.
  const std::uint8_t cmd = frame.size() > 3 ? frame[3] : 0xFF;
  ++counts_[cmd];
  // Past the limit the older half goes at once, so that trimming costs little per frame.
  auto keep = [this](std::vector<LoggedFrame>& log) {
    if (logLimit_ > 0 && log.size() >= logLimit_) {
      // With a limit of 100, the 101st frame finds 100 entries, drops the oldest 50 and is then
      // added as the 51st.
      log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - logLimit_ / 2));
    }
  };
  keep(log_);
  log_.push_back(LoggedFrame{frame, cmd});
  // Incomplete frames are logged and counted but are not listed as unknown, and the hook is not
  // told. Feed passes on whole frames, so this concerns direct callers.
  if (cmd == kWriteMemory) {
    if (frame.size() < 10 || frame.size() < static_cast<std::size_t>(frame[8]) + 10) return Action{};
  } else if (frame.size() < static_cast<std::size_t>(kShortFrame)) {
    return Action{};
  }
  if (!InCommandSet(frame)) {
    // Outside the command set: no effect and no reply, so the sender's wait runs out as on a real device.
    keep(unknown_);
    unknown_.push_back(LoggedFrame{frame, cmd});
    if (refusedSinceStart_.size() < kRefusedKept) refusedSinceStart_.push_back(LoggedFrame{frame, cmd});
    // The hook hears of refused frames as well; ApplyFault is not reached, so they do not use up a
    // fault's count.
    if (frameHook_) frameHook_(log_.back(), bank0_);
    return Action{};
  }
  std::vector<std::uint8_t> reply = Execute(frame);
  // Called before the fault is applied, so the hook sees the frame's effect even when the reply is
  // then dropped or spoilt.
  if (frameHook_) frameHook_(log_.back(), bank0_);
  return ApplyFault(cmd, std::move(reply));
}

}  // namespace emu
