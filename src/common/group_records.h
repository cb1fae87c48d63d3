#pragma once
// The eight device groups: their records, the 480-byte group parameter set with its defaults, and the
// saved window positions that the workspace and project files carry.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/device_records.h"
#include "common/types.h"

inline constexpr int kGroupParamsSize = 480;
inline constexpr std::int32_t kNoGroupWindow = 255;  // GroupRecord.WindowHandle of a group without a window
inline constexpr int kGroupInputBands = 13;
inline constexpr int kGroupOutputBands = 4;

// The group parameter set: a plain block of unsigned bytes copied, stored and loaded as a unit. Per-channel
// fields hold one byte per channel c at base + c, per-band fields one byte at base + c + 4 x band.
struct GroupParams {
  // Field offsets within the block.
  static constexpr int kMasterGain = 0;
  static constexpr int kInputMute = 1;
  static constexpr int kInputGain = 5;
  static constexpr int kInputDelayHi = 9;
  static constexpr int kInputDelayLo = 13;
  static constexpr int kInputDelayFine = 17;
  static constexpr int kInputPolarity = 21;
  static constexpr int kInputEqBypass = 25;
  static constexpr int kInputBandBypass = 29;
  static constexpr int kInputBandType = 81;
  static constexpr int kInputBandFreqHi = 133;
  static constexpr int kInputBandFreqLo = 185;
  static constexpr int kInputBandQ = 237;
  static constexpr int kInputBandGain = 289;
  static constexpr int kReserved341 = 341;
  static constexpr int kOutputMute = 342;
  static constexpr int kOutputGain = 346;
  static constexpr int kOutputDelayHi = 350;
  static constexpr int kOutputDelayLo = 354;
  static constexpr int kOutputDelayFine = 358;
  static constexpr int kOutputPolarity = 362;
  static constexpr int kOutputEqBypass = 366;
  static constexpr int kOutputBandBypass = 370;
  static constexpr int kOutputBandType = 386;
  static constexpr int kOutputBandFreqHi = 402;
  static constexpr int kOutputBandFreqLo = 418;
  static constexpr int kOutputBandQ = 434;
  static constexpr int kOutputBandGain = 450;
  static constexpr int kMasterMute = 466;
  static constexpr int kStandby = 467;
  static constexpr int kLinkOut = 468;     // 8 bytes, channels 0..7 (inputs A..D, outputs 1..4)
  static constexpr int kStereoLink = 476;  // 4 bytes, pairs A-B, C-D, 1-2, 3-4

  std::array<std::uint8_t, kGroupParamsSize> Bytes{};

  std::uint8_t& At(int offset) { return Bytes.at(static_cast<std::size_t>(offset)); }
  std::uint8_t At(int offset) const { return Bytes.at(static_cast<std::size_t>(offset)); }
  // A per-channel field: channel c 0..3 of its side.
  std::uint8_t& Channel(int base, int c) { return At(base + c); }
  std::uint8_t Channel(int base, int c) const { return At(base + c); }
  // A per-band field: channel c 0..3 of its side, band 0..12 (inputs) or 0..3 (outputs).
  std::uint8_t& Band(int base, int c, int band) { return At(base + c + 4 * band); }
  std::uint8_t Band(int base, int c, int band) const { return At(base + c + 4 * band); }

  std::uint8_t& MasterGain() { return At(kMasterGain); }
  std::uint8_t& MasterMute() { return At(kMasterMute); }
  std::uint8_t& Standby() { return At(kStandby); }
  std::uint8_t& LinkOut(int ch) { return At(kLinkOut + ch); }
  std::uint8_t& StereoLink(int pair) { return At(kStereoLink + pair); }

  bool operator==(const GroupParams&) const = default;
};

// One group. Booleans are 16-bit, held as stored; only -1 counts as True.
struct GroupRecord {
  std::string Name;  // as typed (Windows-1252 bytes); "" when not in use
  Bool16 InUse = kFalse;
  Bool16 EditorOpen = kFalse;
  std::int32_t WindowHandle = kNoGroupWindow;
  GroupParams Params;
  std::int16_t MemberCount = 0;
  std::array<Bool16, kDeviceCount> Member{};  // devices 0..100; only 1..100 are ever set

  bool operator==(const GroupRecord&) const = default;
};

using Groups = std::array<GroupRecord, kGroupCount>;

struct GroupState {
  ::Groups Groups;
  std::array<Bool16, kGroupCount> GroupCurvesComputed{};  // band curves of the group computed in this run

  // Saved window positions in twips, written by the workspace and project files and applied by the
  // device list window and the group windows when they open.
  float DeviceListWindowTop = 0.0f;
  float DeviceListWindowLeft = 0.0f;
  std::array<float, kGroupCount> GroupWindowTops{};
  std::array<float, kGroupCount> GroupWindowLefts{};

  // Set while the project loader closes the group editor and the group windows by code (the group goes to
  // Views::CloseGroupWindowByCode).
  Bool16 GroupWindowsClosingByCode = kFalse;

  GroupState();
};

// The default group parameter set; every call returns the same bytes.
GroupParams BuildDefaultGroupParams();

// Sets all eight records to the free state with the default parameters. Opens or closes no window.
void ResetGroups(GroupState& state);

// A device's program label in the group windows: "P", its current slot + 1, ":", the program name without
// blanks at either end ("P5:Live"). Empty for a device number outside 0..100.
std::string ProgramLabel(const DeviceState& devices, int dev);

// The link targets of group editor channel ch (0..7) in the parameter set: the stereo partner alone when
// ch's pair is stereo-linked; else, when ch's link-out byte is set, every other channel of its side whose
// link-out byte is set, in ascending order; else none. Only a byte of exactly 1 counts.
std::vector<int> GroupLinkTargets(const GroupParams& params, int ch);
