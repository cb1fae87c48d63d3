#pragma once
// The device command set: command bytes, the argument layouts the callers fill, and each command's reply
// length and time-out in the two senders.

#include <array>
#include <cstdint>

using DeviceCommand = std::uint8_t;

inline constexpr DeviceCommand CmdIdentify = 0x00;
inline constexpr DeviceCommand CmdSetStandby = 0x01;
inline constexpr DeviceCommand CmdSetInputSource = 0x02;
inline constexpr DeviceCommand CmdSetMasterMute = 0x03;
inline constexpr DeviceCommand CmdSetMasterGain = 0x04;
inline constexpr DeviceCommand CmdSetMasterVolume = 0x05;
inline constexpr DeviceCommand CmdSetRouting = 0x06;
inline constexpr DeviceCommand CmdSetChannelGain = 0x07;
inline constexpr DeviceCommand CmdSetChannelMute = 0x08;
inline constexpr DeviceCommand CmdSetChannelDelay = 0x09;
inline constexpr DeviceCommand CmdSetChannelPolarity = 0x0A;
inline constexpr DeviceCommand CmdSetEqBypass = 0x0B;
inline constexpr DeviceCommand CmdSetInputEqBand = 0x0C;
inline constexpr DeviceCommand CmdSetOutputEqBand = 0x0D;
inline constexpr DeviceCommand CmdSetCompressor = 0x0E;
inline constexpr DeviceCommand CmdLogout = 0x0F;
inline constexpr DeviceCommand CmdSetCrossoverMode = 0x10;
inline constexpr DeviceCommand CmdSetIirCrossover = 0x11;
inline constexpr DeviceCommand CmdApplyFir = 0x12;
inline constexpr DeviceCommand CmdSetLimiter = 0x13;
inline constexpr DeviceCommand CmdSetNoiseGate = 0x14;
inline constexpr DeviceCommand CmdSetNoiseGenerator = 0x15;
inline constexpr DeviceCommand CmdSetIpAddress = 0x16;
inline constexpr DeviceCommand CmdSetSubnetMask = 0x17;
inline constexpr DeviceCommand CmdSetGateway = 0x18;
inline constexpr DeviceCommand CmdSetBridgeMode = 0x19;
inline constexpr DeviceCommand CmdGetStatus = 0x1A;
inline constexpr DeviceCommand CmdGetLevels = 0x1B;
inline constexpr DeviceCommand CmdRecallProgram = 0x1C;
inline constexpr DeviceCommand CmdStoreProgram = 0x1D;
inline constexpr DeviceCommand CmdReadMemory = 0x1F;
inline constexpr DeviceCommand CmdWriteMemory = 0x20;
inline constexpr DeviceCommand CmdSetSpeakerDrive = 0x21;
inline constexpr DeviceCommand CmdSetAdcHeadroom = 0x22;
inline constexpr DeviceCommand CmdApplyImage = 0x23;
inline constexpr DeviceCommand CmdGetActiveSources = 0x24;
inline constexpr DeviceCommand CmdGetIpSettings = 0x27;
inline constexpr DeviceCommand CmdWriteDspCoefficient = 0x40;

// Every command the system sends, in code order.
inline constexpr std::array<DeviceCommand, 38> kDeviceCommands = {
    CmdIdentify,         CmdSetStandby,         CmdSetInputSource,     CmdSetMasterMute,
    CmdSetMasterGain,    CmdSetMasterVolume,    CmdSetRouting,         CmdSetChannelGain,
    CmdSetChannelMute,   CmdSetChannelDelay,    CmdSetChannelPolarity, CmdSetEqBypass,
    CmdSetInputEqBand,   CmdSetOutputEqBand,    CmdSetCompressor,      CmdLogout,
    CmdSetCrossoverMode, CmdSetIirCrossover,    CmdApplyFir,           CmdSetLimiter,
    CmdSetNoiseGate,     CmdSetNoiseGenerator,  CmdSetIpAddress,       CmdSetSubnetMask,
    CmdSetGateway,       CmdSetBridgeMode,      CmdGetStatus,          CmdGetLevels,
    CmdRecallProgram,    CmdStoreProgram,       CmdReadMemory,         CmdWriteMemory,
    CmdSetSpeakerDrive,  CmdSetAdcHeadroom,     CmdApplyImage,         CmdGetActiveSources,
    CmdGetIpSettings,    CmdWriteDspCoefficient};

bool IsDeviceCommand(DeviceCommand cmd);

inline constexpr std::uint8_t kSideInput = 0;
inline constexpr std::uint8_t kSideOutput = 1;
inline constexpr std::uint8_t kBankLive = 0;
inline constexpr std::uint8_t kBankPrograms = 1;
inline constexpr int kMaxWriteCount = 64;  // the most data bytes a memory write's frame can carry

// The counts (a5) the command set lists: 16 or 48 bytes for a memory read; 1, 6, 12, 16 or 48 for a memory
// write. A device answers no other count.
bool MemoryReadCountListed(int count);
bool MemoryWriteCountListed(int count);

// Reply length of a short reply, of the IP settings reply, and the length of a memory read's reply.
inline constexpr int kReplyLength = 13;
inline constexpr int kIpSettingsReplyLength = 17;
inline constexpr int ReadMemoryReplyLength(int count) { return count + 5; }

// Reply length the senders wait for: a5 + 5 for a memory read, 17 for the IP settings, else 13.
int ReplyLengthFor(DeviceCommand cmd, std::uint8_t a5);
// Reply wait of the senders in ms.
int ReplyTimeoutMsFor(DeviceCommand cmd);

// Arguments a1..a8 of one command frame.
using CommandArgs = std::array<std::uint8_t, 8>;

// A frame the command set lists: a known command, and for a memory read a listed bank (live or programs)
// and count (a5), for a memory write the live bank and a listed count. The senders send no other frame.
bool FrameInCommandSet(DeviceCommand cmd, const CommandArgs& a);

// Argument builders: each returns a1..a8 with every argument the command does not use set to 0.
namespace args {
CommandArgs None();
CommandArgs Standby(std::uint8_t standby);
CommandArgs InputSource(std::uint8_t input, std::uint8_t source);
CommandArgs MasterMute(std::uint8_t muted);
CommandArgs MasterGain(std::uint8_t gainCode);
CommandArgs MasterVolume(std::uint8_t volume);
CommandArgs Routing(std::uint8_t input, std::uint8_t output, std::uint8_t routingByte);
CommandArgs ChannelGain(std::uint8_t channel, std::uint8_t side, std::uint8_t gainCode);
CommandArgs ChannelMute(std::uint8_t channel, std::uint8_t side, std::uint8_t muted);
CommandArgs ChannelDelay(std::uint8_t channel, std::uint8_t side, std::uint8_t msHigh, std::uint8_t msLow,
                         std::uint8_t fine);
CommandArgs ChannelPolarity(std::uint8_t channel, std::uint8_t side, std::uint8_t inverted);
CommandArgs EqBypass(std::uint8_t channel, std::uint8_t side, std::uint8_t bypassed);
// CmdSetInputEqBand and CmdSetOutputEqBand.
CommandArgs EqBand(std::uint8_t channel, std::uint8_t band, std::uint8_t bandBypass, std::uint8_t type,
                   std::uint16_t frequencyHz, std::uint8_t qCode, std::uint8_t gainCode);
CommandArgs Compressor(std::uint8_t input, std::uint8_t bypassed, std::uint8_t threshold, std::uint8_t ratio,
                       std::uint8_t knee, std::uint8_t release, std::uint8_t attack, std::uint8_t makeUp);
CommandArgs CrossoverMode(std::uint8_t output, std::uint8_t fir);
CommandArgs IirCrossover(std::uint8_t output, std::uint8_t lowPass, std::uint16_t frequencyHz, std::uint8_t slope);
CommandArgs ApplyFir(std::uint8_t output);
CommandArgs Limiter(std::uint8_t output, std::uint8_t enabled, std::uint8_t attack, std::uint8_t release,
                    std::uint8_t threshold);
CommandArgs NoiseGate(std::uint8_t input, std::uint8_t bypassed, std::uint8_t threshold, std::uint8_t release,
                      std::uint8_t attack);
CommandArgs NoiseGenerator(std::uint8_t on, std::uint8_t type, std::uint8_t level);
CommandArgs IpAddress(const std::array<std::uint8_t, 4>& ip, std::uint8_t mode);
CommandArgs FourOctets(const std::array<std::uint8_t, 4>& octets);  // subnet mask, gateway
CommandArgs BridgeMode(std::uint8_t ch12, std::uint8_t ch34);
CommandArgs ProgramSlot(std::uint8_t slot);  // recall and store
// CmdReadMemory and CmdWriteMemory: a1 = bank, a2..a4 = 24-bit address high byte first, a5 = count.
CommandArgs Memory(std::uint8_t bank, std::uint32_t address, std::uint8_t count);
CommandArgs OneByte(std::uint8_t value);  // speaker drive, ADC headroom
CommandArgs DspCoefficient(std::uint8_t dsp, std::uint16_t address, std::int32_t value24);
}  // namespace args
