#pragma once
// The per-device records that mirror a device's memory image (header, program block, FIR taps) and the
// decoded editor values, with the per-device state that reading a device fills.
//
// A field of four channels by n values ("channel field") is kept in record order: element (c, k) at
// base + c + 4 x k. The device image holds it at base + c x n + k. Conversions between the two go field by
// field through the field lists below (ForEachHeaderField, ForEachProgramField).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/numeric.h"
#include "common/tables.h"
#include "common/types.h"

// The one reading of a stored on/off byte (a header's master mute and standby, a flag of the program
// block, a group's parameter set or a file), whoever holds it: any byte but 0 is on, so a master mute or
// standby byte that a device, a file or the PC holds off its list (2, C7) reads as muted, in standby. Every
// picture shows SwitchOn, every sender sends SwitchByte (0 or 1), and every click stores ToggledSwitch, so
// a click does what the picture showed and leaves the PC and the device holding 0 or 1.
constexpr bool SwitchOn(std::uint8_t stored) { return stored != 0; }
constexpr std::uint8_t SwitchByte(std::uint8_t stored) { return SwitchOn(stored) ? 1 : 0; }
constexpr std::uint8_t ToggledSwitch(std::uint8_t stored) { return SwitchOn(stored) ? 0 : 1; }

// The noise generator's highest level code (0 dBu); the editor's noise panel offers 0..40.
inline constexpr int kNoiseLevelMax = 40;

inline constexpr int kHeaderSize = 96;          // device memory 0..95
inline constexpr int kProgramBlockSize = 672;   // device memory 96..767
inline constexpr int kImageSize = kHeaderSize + kProgramBlockSize;
inline constexpr int kProgramBlockAddress = kHeaderSize;
inline constexpr int kOutputCount = 4;
inline constexpr int kTapCount = 512;
inline constexpr int kTapBytes = 3 * kTapCount;  // 1536 bytes of one output's taps in device memory
inline constexpr int kProgramSlotCount = 50;
inline constexpr int kProgramNameLength = 16;
inline constexpr std::int32_t kTapUnity = 2097152;  // 2^21, a coefficient of 1.0

// Four channels by N values, stored in record order: element (c, k) at c + 4 x k.
template <int N>
struct ChannelField {
  static constexpr int kValues = N;
  static constexpr int kSize = 4 * N;
  std::array<std::uint8_t, kSize> raw{};

  std::uint8_t& operator()(int c, int k) { return raw[static_cast<std::size_t>(c + 4 * k)]; }
  std::uint8_t operator()(int c, int k) const { return raw[static_cast<std::size_t>(c + 4 * k)]; }
  // Offset of element (c, k) within the field in record order and in device order.
  static constexpr int RecordIndex(int c, int k) { return c + 4 * k; }
  static constexpr int DeviceIndex(int c, int k) { return c * N + k; }
  // The N values of channel c as 8-bit text (channel names, FIR names).
  std::string Text(int c) const {
    std::string s;
    for (int k = 0; k < N; ++k) s.push_back(static_cast<char>((*this)(c, k)));
    return s;
  }
  // Writes text into channel c: N bytes, cut or padded with `pad`.
  void SetText(int c, const std::string& text, std::uint8_t pad = ' ') {
    for (int k = 0; k < N; ++k)
      (*this)(c, k) = k < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[k]) : pad;
  }
};

template <std::size_t N>
using ByteField = std::array<std::uint8_t, N>;

// Text of a plain byte field, one character per byte (blanks kept).
template <std::size_t N>
std::string FieldText(const ByteField<N>& f) {
  return std::string(f.begin(), f.end());
}
// Writes text into a byte field: N bytes, cut or padded with `pad`.
template <std::size_t N>
void SetFieldText(ByteField<N>& f, const std::string& text, std::uint8_t pad = ' ') {
  for (std::size_t i = 0; i < N; ++i) f[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
}

// Header fields that are also written to a device on their own (device memory address and length).
inline constexpr int kDeviceNameAddress = 22;
inline constexpr int kDeviceNameLength = 16;
inline constexpr int kDevicePasswordAddress = 38;
inline constexpr int kPasswordLength = 6;
inline constexpr int kMasterMuteAddress = 48;
inline constexpr int kLockAddress = 62;

// The 96-byte device header, device memory 0..95. Record offset = device address except SourcePriority.
struct DeviceHeader {
  std::uint8_t Reserved0 = 0;                // 0
  std::uint8_t CurrentProgram = 0;           // 1: bits 0..6 program slot
  ByteField<2> FirmwareVersion{};            // 2..3: major, minor
  ByteField<4> IpAddress{};                  // 4..7
  ByteField<4> SubnetMask{};                 // 8..11
  ByteField<4> Gateway{};                    // 12..15
  ByteField<6> Reserved16{};                 // 16..21
  ByteField<kDeviceNameLength> DeviceName{};  // 22..37
  ByteField<kPasswordLength> DevicePassword{};  // 38..43
  std::uint8_t BridgeCh12 = 0;               // 44
  std::uint8_t BridgeCh34 = 0;               // 45
  std::uint8_t InputLinks = 0;               // 46
  std::uint8_t OutputLinks = 0;              // 47
  std::uint8_t MasterMute = 0;               // 48
  std::uint8_t Standby = 0;                  // 49
  std::uint8_t NoiseGenOn = 0;               // 50
  std::uint8_t NoiseGenType = 0;             // 51
  std::uint8_t NoiseGenLevel = 0;            // 52
  ByteField<5> Reserved53{};                 // 53..57
  std::uint8_t DelayUnit = 0;                // 58
  std::uint8_t SpeakerDrive = 0;             // 59
  std::uint8_t IpMode = 0;                   // 60
  std::uint8_t AdcHeadroom = 0;              // 61
  std::uint8_t Locked = 0;                   // 62
  std::uint8_t SourceAutoSwitch = 0;         // 63
  ChannelField<3> SourcePriority{};          // 64..75: (input, own source)
  ByteField<20> Reserved76{};                // 76..95
};

// The header bytes that are the PC's settings rather than the device's own identity and network bytes,
// which a load or a whole-device copy takes over: those that go up with the header image (links, speaker
// drive, ADC headroom, automatic source switch, source priority) and those set by their own commands
// (noise generator, master mute, standby).
void PutImageOperatingBytes(DeviceHeader& to, const DeviceHeader& from);
void PutCommandedOperatingBytes(DeviceHeader& to, const DeviceHeader& from);
inline void PutOperatingBytes(DeviceHeader& to, const DeviceHeader& from) {
  PutImageOperatingBytes(to, from);
  PutCommandedOperatingBytes(to, from);
}

// The one reading of a header's master mute, standby and noise generator bytes (48..52) that a device, a
// file or the PC may hold off their lists: a byte the program cannot trust is taken as its quiet value, never
// as on. The master mute and standby read by SwitchOn. The generator is on only when its byte is 1 and its
// type (0 white, 1 pink) and level code (0..kNoiseLevelMax) are on their lists; any other on byte, type or
// level reads as the generator off.
constexpr bool NoiseTypeListed(std::uint8_t type) { return type <= 1; }
constexpr bool NoiseLevelListed(std::uint8_t level) { return level <= kNoiseLevelMax; }
constexpr bool NoiseGeneratorOn(const DeviceHeader& h) {
  return h.NoiseGenOn == 1 && NoiseTypeListed(h.NoiseGenType) && NoiseLevelListed(h.NoiseGenLevel);
}
// The header's quiet bytes as they read: master mute and standby 0 or 1, the generator on (1) only as
// NoiseGeneratorOn reads it, a type off its list white (0), a level off its list 0 (-40 dBu, the quietest).
void BringQuietBytesIntoRange(DeviceHeader& header);

// The one reading of a device's lock byte (62): 1 is locked, every other byte unlocked. The row's and the
// editor's pictures, the editor's panels, the lock dialog, the list's standby commands and the group
// senders all read it so, so a device shown unlocked is one they act on.
constexpr bool DeviceLocked(const DeviceHeader& h) { return h.Locked == 1; }

static_assert(offsetof(DeviceHeader, DeviceName) == kDeviceNameAddress);
static_assert(offsetof(DeviceHeader, DevicePassword) == kDevicePasswordAddress);
static_assert(offsetof(DeviceHeader, MasterMute) == kMasterMuteAddress);
static_assert(offsetof(DeviceHeader, Locked) == kLockAddress);

// The 672-byte program block, device memory 96..767 (offset j at address 96 + j).
struct ProgramBlock {
  ByteField<4> InputSource{};                // 0
  ChannelField<6> InputName{};               // 4
  std::uint8_t MasterGain = 0;               // 28
  std::uint8_t InputMutes = 0;               // 29
  ByteField<4> InputGain{};                  // 30
  ByteField<4> InputDelayHi{};               // 34
  ByteField<4> InputDelayLo{};               // 38
  ByteField<4> InputDelayFine{};             // 42
  std::uint8_t InputPolarity = 0;            // 46
  std::uint8_t GateBypass = 0;               // 47
  ByteField<4> GateThreshold{};              // 48
  ByteField<4> GateAttack{};                 // 52
  ByteField<4> GateRelease{};                // 56
  std::uint8_t InputEqBypass = 0;            // 60
  ChannelField<2> InputBandBypass{};         // 61: (input, 0 bands 0..7 / 1 bands 8..12)
  ChannelField<13> InputBandType{};          // 69
  ChannelField<13> InputBandFreqHi{};        // 121
  ChannelField<13> InputBandFreqLo{};        // 173
  ChannelField<13> InputBandQ{};             // 225
  ChannelField<13> InputBandGain{};          // 277
  std::uint8_t CompBypass = 0;               // 329
  ByteField<4> CompThreshold{};              // 330
  ByteField<4> CompAttack{};                 // 334
  ByteField<4> CompRelease{};                // 338
  ByteField<4> CompRatio{};                  // 342
  ByteField<4> CompKnee{};                   // 346
  ByteField<4> CompMakeUp{};                 // 350
  ChannelField<4> Routing{};                 // 354: (output, input)
  ChannelField<6> OutputName{};              // 370
  std::uint8_t MasterVolume = 0;             // 394
  std::uint8_t OutputMutes = 0;              // 395
  ByteField<4> OutputGain{};                 // 396
  ByteField<4> OutputDelayHi{};              // 400
  ByteField<4> OutputDelayLo{};              // 404
  ByteField<4> OutputDelayFine{};            // 408
  std::uint8_t OutputPolarity = 0;           // 412
  std::uint8_t LimiterFlags = 0;             // 413
  ByteField<4> LimiterThreshold{};           // 414
  ByteField<4> LimiterAttack{};              // 418
  ByteField<4> LimiterRelease{};             // 422
  std::uint8_t OutputEqBypass = 0;           // 426
  ByteField<4> OutputBandBypass{};           // 427
  ChannelField<4> OutputBandType{};          // 431
  ChannelField<4> OutputBandFreqHi{};        // 447
  ChannelField<4> OutputBandFreqLo{};        // 463
  ChannelField<4> OutputBandQ{};             // 479
  ChannelField<4> OutputBandGain{};          // 495
  std::uint8_t FirModeBits = 0;              // 511
  ByteField<4> HighPassSlope{};              // 512
  ByteField<4> HighPassFreqHi{};             // 516
  ByteField<4> HighPassFreqLo{};             // 520
  ByteField<4> LowPassSlope{};               // 524
  ByteField<4> LowPassFreqHi{};              // 528
  ByteField<4> LowPassFreqLo{};              // 532
  ByteField<4> FirType{};                    // 536
  ChannelField<2> FirLowPassEdge{};          // 540: (output, 0 high / 1 low byte)
  ChannelField<2> FirHighPassEdge{};         // 548
  ByteField<4> FirTapsIndex{};               // 556
  ByteField<4> FirAttenuationIndex{};        // 560
  ByteField<4> FirWindowIndex{};             // 564
  ChannelField<16> FirName{};                // 568
  ByteField<16> ProgramName{};               // 632
  ByteField<24> Reserved648{};               // 648
};

// A device's 768-byte memory image in device order (byte i = bank 0 address i).
using DeviceImage = std::array<std::uint8_t, kImageSize>;

// One output's 512 taps: 24-bit patterns in 32-bit elements (designed taps signed, taps read from a
// device as the unsigned pattern 0..16777215; a pattern above 8388607 stands for pattern - 2^24).
using OutputTaps = std::array<std::int32_t, kTapCount>;
using DeviceTaps = std::array<OutputTaps, kOutputCount>;  // the four outputs of one device

// The coefficient a tap stands for (2^21 = 1.0): a value above 0x7FFFFF is a 24-bit two's complement
// negative (the form taps read from a device take); a signed value is taken as it is.
double TapToCoefficient(std::int32_t tap);
// The coefficients of one output's taps, in tap order.
std::vector<double> TapCoefficients(const OutputTaps& taps);

// One output's taps as device memory holds them: tap t at bytes 3t..3t+2, its 24-bit pattern high byte
// first (a signed tap as its 24-bit two's complement).
std::array<std::uint8_t, kTapBytes> EncodeTaps(const OutputTaps& taps);
// The taps of kTapBytes bytes in device order, each as its unsigned 24-bit pattern 0..16777215.
void DecodeTaps(const std::uint8_t* bytes, OutputTaps& taps);

// Decoded editor values of one device. Fields are named as the editor code uses them; fields owned by the
// editor engine (band and crossover values, markers) are added in their place, in record order.
inline constexpr int kEditorChannelCount = 8;  // 0..3 inputs A..D, 4..7 outputs 1..4
inline constexpr int kCrossoverFilterCount = 8;  // 2 x output + 0 high-pass / 1 low-pass edge

inline constexpr std::int16_t kIdentityUnknown = -1;  // no identify reply byte is negative

struct DeviceSettingsRecord {
  // EQ bands in the device's 68-band numbering (ChannelFirstBand(channel) + band index).
  std::array<double, kBandCount> BandGain{};        // dB; 0 for a bypassed band after a program load
  std::array<double, kBandCount> BandFreq{};        // Hz
  std::array<double, kBandCount> BandQ{};           // Q as a number, decoded by the band type
  std::array<std::int16_t, kBandCount> BandBypass{};  // 1 = band bypassed
  std::array<std::int16_t, kBandCount> BandType{};    // filter shape 0..16
  std::array<std::int16_t, kEditorChannelCount> ChannelEqBypass{};  // 1 = the channel's whole EQ bypassed
  std::array<std::int16_t, kEditorChannelCount> CrossoverMode{};    // outputs 4..7: 0 IIR, 1 FIR
  std::array<double, kCrossoverFilterCount> CrossoverFreq{};   // Hz of each IIR crossover edge
  std::array<double, kCrossoverFilterCount> CrossoverSlope{};  // slope index 0..12 of the same edge
  std::array<std::string, kProgramSlotCount> ProgramNames;  // 16 characters each as read
  std::string LoadedProgramName;                            // name of the current program
  std::int16_t IdentifyByte5 = 0;                           // identify reply byte 5, not interpreted
  // Identify reply byte 6, non-zero when the device has no "Network" input; kIdentityUnknown while the
  // device under this number has not identified itself since its records were made or taken from a file.
  std::int16_t IdentifyByte6 = kIdentityUnknown;
  std::int16_t ModelCode = 0;                               // 0..4 into ModelNames
  std::array<std::int16_t, kEditorChannelCount> ShowBandMarkers{};  // 1 = the channel's band markers shown
};

// Whether the device may be offered the "Network" input source: it has one by its last identify reply, or
// it has not identified itself since (nothing is judged by an earlier device's reply; a load decides once
// the device has identified).
inline bool NetworkInputOffered(const DeviceSettingsRecord& s) {
  return s.IdentifyByte6 == 0 || s.IdentifyByte6 == kIdentityUnknown;
}

// Per-device state that mirrors the devices: every vector holds device numbers 0..100.
struct DeviceState {
  DeviceState()
      : DeviceHeaders(kDeviceCount),
        ProgramBlocks(kDeviceCount),
        DeviceSettings(kDeviceCount),
        ChannelNames(kDeviceCount),
        FirTaps(kDeviceCount),
        CurvesComputed(kDeviceCount, kFalse),
        FirmwareVersions(kDeviceCount),
        OldFirmware(kDeviceCount, kFalse),
        NoSourcePriority(kDeviceCount, kFalse),
        HideLockButtons(kDeviceCount, kFalse),
        ExtendedProgramLoaded(kDeviceCount, kFalse) {
    ImageBuffer.fill(0);
    for (auto& outputs : FirTaps)
      for (auto& taps : outputs) taps.fill(0);
  }

  std::vector<DeviceHeader> DeviceHeaders;
  std::vector<ProgramBlock> ProgramBlocks;
  std::vector<DeviceSettingsRecord> DeviceSettings;
  // The channel names the editor shows, per device and channel 0..7 (8-bit text as typed or read).
  std::vector<std::array<std::string, kEditorChannelCount>> ChannelNames;
  std::vector<DeviceTaps> FirTaps;              // [dev][output][tap]
  std::vector<Bool16> CurvesComputed;            // EQ band curves of the device computed
  std::vector<std::string> FirmwareVersions;     // "major.minor" of every device read
  std::vector<Bool16> OldFirmware;               // firmware below 3.0
  std::vector<Bool16> NoSourcePriority;
  std::vector<Bool16> HideLockButtons;
  std::vector<Bool16> ExtendedProgramLoaded;     // current program is position 21..50
  DeviceImage ImageBuffer{};                     // staging area of every whole-image transfer
  AddressByteArray AddressBytes{};               // scratch of PutLongBE
};

// Calls visit(offset, field) for every field of a header in record order; field is a std::uint8_t, a
// ByteField<N> or a ChannelField<N> (const when the header is).
template <class Header, class Visit>
void ForEachHeaderField(Header& h, Visit&& visit) {
  visit(0, h.Reserved0);
  visit(1, h.CurrentProgram);
  visit(2, h.FirmwareVersion);
  visit(4, h.IpAddress);
  visit(8, h.SubnetMask);
  visit(12, h.Gateway);
  visit(16, h.Reserved16);
  visit(22, h.DeviceName);
  visit(38, h.DevicePassword);
  visit(44, h.BridgeCh12);
  visit(45, h.BridgeCh34);
  visit(46, h.InputLinks);
  visit(47, h.OutputLinks);
  visit(48, h.MasterMute);
  visit(49, h.Standby);
  visit(50, h.NoiseGenOn);
  visit(51, h.NoiseGenType);
  visit(52, h.NoiseGenLevel);
  visit(53, h.Reserved53);
  visit(58, h.DelayUnit);
  visit(59, h.SpeakerDrive);
  visit(60, h.IpMode);
  visit(61, h.AdcHeadroom);
  visit(62, h.Locked);
  visit(63, h.SourceAutoSwitch);
  visit(64, h.SourcePriority);
  visit(76, h.Reserved76);
}

// The same for a program block; offsets are program block offsets (device address - 96).
template <class Block, class Visit>
void ForEachProgramField(Block& p, Visit&& visit) {
  visit(0, p.InputSource);
  visit(4, p.InputName);
  visit(28, p.MasterGain);
  visit(29, p.InputMutes);
  visit(30, p.InputGain);
  visit(34, p.InputDelayHi);
  visit(38, p.InputDelayLo);
  visit(42, p.InputDelayFine);
  visit(46, p.InputPolarity);
  visit(47, p.GateBypass);
  visit(48, p.GateThreshold);
  visit(52, p.GateAttack);
  visit(56, p.GateRelease);
  visit(60, p.InputEqBypass);
  visit(61, p.InputBandBypass);
  visit(69, p.InputBandType);
  visit(121, p.InputBandFreqHi);
  visit(173, p.InputBandFreqLo);
  visit(225, p.InputBandQ);
  visit(277, p.InputBandGain);
  visit(329, p.CompBypass);
  visit(330, p.CompThreshold);
  visit(334, p.CompAttack);
  visit(338, p.CompRelease);
  visit(342, p.CompRatio);
  visit(346, p.CompKnee);
  visit(350, p.CompMakeUp);
  visit(354, p.Routing);
  visit(370, p.OutputName);
  visit(394, p.MasterVolume);
  visit(395, p.OutputMutes);
  visit(396, p.OutputGain);
  visit(400, p.OutputDelayHi);
  visit(404, p.OutputDelayLo);
  visit(408, p.OutputDelayFine);
  visit(412, p.OutputPolarity);
  visit(413, p.LimiterFlags);
  visit(414, p.LimiterThreshold);
  visit(418, p.LimiterAttack);
  visit(422, p.LimiterRelease);
  visit(426, p.OutputEqBypass);
  visit(427, p.OutputBandBypass);
  visit(431, p.OutputBandType);
  visit(447, p.OutputBandFreqHi);
  visit(463, p.OutputBandFreqLo);
  visit(479, p.OutputBandQ);
  visit(495, p.OutputBandGain);
  visit(511, p.FirModeBits);
  visit(512, p.HighPassSlope);
  visit(516, p.HighPassFreqHi);
  visit(520, p.HighPassFreqLo);
  visit(524, p.LowPassSlope);
  visit(528, p.LowPassFreqHi);
  visit(532, p.LowPassFreqLo);
  visit(536, p.FirType);
  visit(540, p.FirLowPassEdge);
  visit(548, p.FirHighPassEdge);
  visit(556, p.FirTapsIndex);
  visit(560, p.FirAttenuationIndex);
  visit(564, p.FirWindowIndex);
  visit(568, p.FirName);
  visit(632, p.ProgramName);
  visit(648, p.Reserved648);
}

// Which byte order a conversion uses: the device image (channel fields channel after channel) or the
// record order (channel fields value after value), which is also the order of the header and program block
// in workspace, project and preset files.
enum class FieldOrder { Device, Record };

// Copies a header to and from 96 bytes (bytes[0..95]) in the given order.
void HeaderToBytes(const DeviceHeader& h, std::uint8_t* bytes, FieldOrder order);
void HeaderFromBytes(DeviceHeader& h, const std::uint8_t* bytes, FieldOrder order);
// Copies a program block to and from 672 bytes (bytes[0..671] = offsets 0..671) in the given order.
void ProgramBlockToBytes(const ProgramBlock& p, std::uint8_t* bytes, FieldOrder order);
void ProgramBlockFromBytes(ProgramBlock& p, const std::uint8_t* bytes, FieldOrder order);

// True when dev is a device number 0..100 that indexes the per-device arrays.
inline constexpr bool ValidDevice(int dev) { return dev >= 0 && dev < kDeviceCount; }
