/*
 * Builds the eight argument bytes of a command frame, tells whether a frame belongs to the command
 * set, and gives the reply length and wait that go with a command. A caller fills a CommandArgs
 * through one of the args builders, and FrameInCommandSet judges command and arguments together.
 * The functions keep no state, so they can be called in any order.
 */
#include "link/commands.h"

#include <algorithm>

// Searches the list instead of testing a range, because the codes have gaps: 0x1E, 0x25 and 0x26
// are not commands.
bool IsDeviceCommand(DeviceCommand cmd) {
  return std::find(kDeviceCommands.begin(), kDeviceCommands.end(), cmd) != kDeviceCommands.end();
}

bool MemoryReadCountListed(int count) { return count == 16 || count == 48; }

bool MemoryWriteCountListed(int count) {
  return count == 1 || count == 6 || count == 12 || count == 16 || count == 48;
}

bool FrameInCommandSet(DeviceCommand cmd, const CommandArgs& a) {
  if (!IsDeviceCommand(cmd)) return false;
  // a1 is the bank: a read takes the live memory or the stored programs, a write the live memory alone.
  if (cmd == CmdReadMemory) return (a[0] == kBankLive || a[0] == kBankPrograms) && MemoryReadCountListed(a[4]);
  // a[4] is a5, as the array counts from 0. A write of 6 bytes to the live bank passes; 7 bytes,
  // or any count to the programs bank, fails.
  if (cmd == CmdWriteMemory) return a[0] == kBankLive && MemoryWriteCountListed(a[4]);
  return true;
}

int ReplyLengthFor(DeviceCommand cmd, std::uint8_t a5) {
  // A count of 16 gives 21 bytes, 48 gives 53.
  if (cmd == CmdReadMemory) return ReadMemoryReplyLength(a5);
  if (cmd == CmdGetIpSettings) return kIpSettingsReplyLength;
  return kReplyLength;
}

int ReplyTimeoutMsFor(DeviceCommand cmd) {
  switch (cmd) {
    case CmdReadMemory:
    case CmdWriteMemory:
    case CmdApplyFir:
    case CmdStoreProgram:
    case CmdRecallProgram:
    case CmdApplyImage:
      return 10000;
    case CmdGetLevels:
    case CmdLogout:
      return 2000;
    // Takes in codes outside the command set too, so there is an answer for every byte.
    default:
      return 3000;
  }
}

namespace args {

namespace {
// Hi and Lo split a 16-bit value for the frame: 1000 (0x03E8) gives 3 and 232.
std::uint8_t Hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t Lo(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
}  // namespace

CommandArgs None() { return {}; }
// Braces with fewer than eight values leave the rest zero, which is how the builders clear unused
// arguments.
CommandArgs Standby(std::uint8_t standby) { return {standby}; }
CommandArgs InputSource(std::uint8_t input, std::uint8_t source) { return {input, source}; }
CommandArgs MasterMute(std::uint8_t muted) { return {muted}; }
CommandArgs MasterGain(std::uint8_t gainCode) { return {gainCode}; }
CommandArgs MasterVolume(std::uint8_t volume) { return {volume}; }
CommandArgs Routing(std::uint8_t input, std::uint8_t output, std::uint8_t routingByte) {
  return {input, output, routingByte};
}
CommandArgs ChannelGain(std::uint8_t channel, std::uint8_t side, std::uint8_t gainCode) {
  return {channel, side, gainCode};
}
CommandArgs ChannelMute(std::uint8_t channel, std::uint8_t side, std::uint8_t muted) { return {channel, side, muted}; }
// The milliseconds arrive already split into two bytes, unlike the frequencies below, which the
// builders split.
CommandArgs ChannelDelay(std::uint8_t channel, std::uint8_t side, std::uint8_t msHigh, std::uint8_t msLow,
                         std::uint8_t fine) {
  return {channel, side, msHigh, msLow, fine};
}
CommandArgs ChannelPolarity(std::uint8_t channel, std::uint8_t side, std::uint8_t inverted) {
  return {channel, side, inverted};
}
CommandArgs EqBypass(std::uint8_t channel, std::uint8_t side, std::uint8_t bypassed) {
  return {channel, side, bypassed};
}
CommandArgs EqBand(std::uint8_t channel, std::uint8_t band, std::uint8_t bandBypass, std::uint8_t type,
                   std::uint16_t frequencyHz, std::uint8_t qCode, std::uint8_t gainCode) {
  // Uses all eight arguments, with the frequency in a5 and a6. There is no side argument: the
  // command code, input or output band, tells that.
  return {channel, band, bandBypass, type, Hi(frequencyHz), Lo(frequencyHz), qCode, gainCode};
}
CommandArgs Compressor(std::uint8_t input, std::uint8_t bypassed, std::uint8_t threshold, std::uint8_t ratio,
                       std::uint8_t knee, std::uint8_t release, std::uint8_t attack, std::uint8_t makeUp) {
  return {input, bypassed, threshold, ratio, knee, release, attack, makeUp};
}
CommandArgs CrossoverMode(std::uint8_t output, std::uint8_t fir) { return {output, fir}; }
CommandArgs IirCrossover(std::uint8_t output, std::uint8_t lowPass, std::uint16_t frequencyHz, std::uint8_t slope) {
  return {output, lowPass, Hi(frequencyHz), Lo(frequencyHz), slope};
}
CommandArgs ApplyFir(std::uint8_t output) { return {output}; }
CommandArgs Limiter(std::uint8_t output, std::uint8_t enabled, std::uint8_t attack, std::uint8_t release,
                    std::uint8_t threshold) {
  return {output, enabled, attack, release, threshold};
}
// Release comes before attack here and in Compressor, but after it in Limiter; the parameters
// share one type, so the compiler does not notice a swap.
CommandArgs NoiseGate(std::uint8_t input, std::uint8_t bypassed, std::uint8_t threshold, std::uint8_t release,
                      std::uint8_t attack) {
  return {input, bypassed, threshold, release, attack};
}
CommandArgs NoiseGenerator(std::uint8_t on, std::uint8_t type, std::uint8_t level) { return {on, type, level}; }
CommandArgs IpAddress(const std::array<std::uint8_t, 4>& ip, std::uint8_t mode) {
  return {ip[0], ip[1], ip[2], ip[3], mode};
}
CommandArgs FourOctets(const std::array<std::uint8_t, 4>& octets) {
  return {octets[0], octets[1], octets[2], octets[3]};
}
CommandArgs BridgeMode(std::uint8_t ch12, std::uint8_t ch34) { return {ch12, ch34}; }
CommandArgs ProgramSlot(std::uint8_t slot) { return {slot}; }
CommandArgs Memory(std::uint8_t bank, std::uint32_t address, std::uint8_t count) {
  // Address bits above 24 are dropped; 0x012345 goes out as 0x01, 0x23, 0x45.
  return {bank, static_cast<std::uint8_t>((address >> 16) & 0xFF), static_cast<std::uint8_t>((address >> 8) & 0xFF),
          static_cast<std::uint8_t>(address & 0xFF), count};
}
CommandArgs OneByte(std::uint8_t value) { return {value}; }
CommandArgs DspCoefficient(std::uint8_t dsp, std::uint16_t address, std::int32_t value24) {
  // Unsigned so that the shifts work on the two's complement bits: -2 goes out as 0xFF, 0xFF,
  // 0xFE.
  const auto v = static_cast<std::uint32_t>(value24);
  return {dsp,
          Hi(address),
          Lo(address),
          static_cast<std::uint8_t>((v >> 16) & 0xFF),
          static_cast<std::uint8_t>((v >> 8) & 0xFF),
          static_cast<std::uint8_t>(v & 0xFF)};
}

}  // namespace args
