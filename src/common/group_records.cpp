/*
 * Builds the default parameter block of a group, puts group records back to the free state and
 * derives two read-only views, a program label and a channel's link targets. One template writes
 * both the input and the output side, so the sides differ only in the offsets and the band table
 * handed to it. ResetGroups builds the block once and copies it into each record, and the
 * GroupState constructor runs it, so a new state starts with these defaults.
 */
#include "common/group_records.h"

#include "common/channel_links.h"
#include "ui/text.h"

namespace {

struct DefaultBand {
  std::uint8_t type;
  std::uint16_t frequencyHz;
};

// Band types: 0 "Bell", 2 "HiSh2", 5 "LoSh2".
constexpr std::array<DefaultBand, kGroupInputBands> kInputBands = {{
    {5, 250}, {0, 25}, {0, 50}, {0, 100}, {0, 200}, {0, 400}, {0, 800},
    {0, 1600}, {0, 3200}, {0, 6400}, {0, 12800}, {2, 4000}, {0, 4000},
}};
constexpr std::array<DefaultBand, kGroupOutputBands> kOutputBands = {{
    {5, 250}, {0, 1000}, {0, 2000}, {2, 4000},
}};

constexpr std::uint8_t kDefaultGainCode = 120;  // 0 dB
constexpr std::uint8_t kDefaultQCode = 9;
constexpr std::uint8_t kDefaultEqGainCode = 30;  // 0 dB
constexpr std::uint8_t kReserved341Default = 7;

struct SideOffsets {
  int gain, eqBypass, bandType, freqHi, freqLo, q, bandGain;
};

// N decides how many bands are written and must fit the room between two field offsets. With 13
// input bands, band types take 4 x 13 = 52 bytes, 81..132, and the next field starts at 133.
template <std::size_t N>
void FillSide(GroupParams& p, const SideOffsets& o, const std::array<DefaultBand, N>& bands) {
  for (int c = 0; c < 4; ++c) {
    p.Channel(o.gain, c) = kDefaultGainCode;
    p.Channel(o.eqBypass, c) = 1;
    for (int k = 0; k < static_cast<int>(N); ++k) {
      const DefaultBand& b = bands[static_cast<std::size_t>(k)];
      p.Band(o.bandType, c, k) = b.type;
      // A frequency needs two bytes, held in separate fields: 4000 is stored as 15 and 160, since
      // 15 x 256 + 160 = 4000.
      p.Band(o.freqHi, c, k) = static_cast<std::uint8_t>(b.frequencyHz >> 8);
      p.Band(o.freqLo, c, k) = static_cast<std::uint8_t>(b.frequencyHz & 0xFF);
      p.Band(o.q, c, k) = kDefaultQCode;
      p.Band(o.bandGain, c, k) = kDefaultEqGainCode;
    }
  }
}

}  // namespace

GroupParams BuildDefaultGroupParams() {
  // The block starts as all zeros, so whatever is not set below, such as mutes, delays, band
  // bypass and link bytes, stays 0.
  GroupParams p;
  FillSide(p,
           {GroupParams::kInputGain, GroupParams::kInputEqBypass, GroupParams::kInputBandType,
            GroupParams::kInputBandFreqHi, GroupParams::kInputBandFreqLo, GroupParams::kInputBandQ,
            GroupParams::kInputBandGain},
           kInputBands);
  FillSide(p,
           {GroupParams::kOutputGain, GroupParams::kOutputEqBypass, GroupParams::kOutputBandType,
            GroupParams::kOutputBandFreqHi, GroupParams::kOutputBandFreqLo, GroupParams::kOutputBandQ,
            GroupParams::kOutputBandGain},
           kOutputBands);
  p.MasterGain() = kDefaultGainCode;
  p.At(GroupParams::kReserved341) = kReserved341Default;
  return p;
}

// Touches the records only; saved window positions, the computed-curve flags and the closing flag
// keep their values.
void ResetGroups(GroupState& state) {
  const GroupParams defaults = BuildDefaultGroupParams();
  for (GroupRecord& g : state.Groups) {
    g.Name.clear();
    g.InUse = kFalse;
    g.EditorOpen = kFalse;
    g.WindowHandle = kNoGroupWindow;
    g.Params = defaults;
    g.MemberCount = 0;
    g.Member.fill(kFalse);
  }
}

// The member initialisers have already run here and left each parameter block all zero; this call
// puts in the defaults.
GroupState::GroupState() { ResetGroups(*this); }

std::string ProgramLabel(const DeviceState& devices, int dev) {
  if (!ValidDevice(dev)) return {};
  const DeviceHeader& header = devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  const ProgramBlock& block = devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  // The mask keeps the slot in 0..127, so the number shown runs from P1 to P128; a stored 132
  // gives 4 and shows as P5.
  return std::string("P") + std::to_string((header.CurrentProgram & 127) + 1) + ":" + ui::Trim(FieldText(block.ProgramName));
}

std::vector<int> GroupLinkTargets(const GroupParams& params, int ch) {
  // LinkTargets takes 16-bit arrays, so the link bytes are widened into local copies and the
  // parameter set stays untouched.
  std::array<std::int16_t, 8> linkOut{};
  std::array<std::int16_t, kStereoPairCount> stereo{};
  for (int i = 0; i < 8; ++i) linkOut[static_cast<std::size_t>(i)] = params.At(GroupParams::kLinkOut + i);
  for (int k = 0; k < kStereoPairCount; ++k) stereo[static_cast<std::size_t>(k)] = params.At(GroupParams::kStereoLink + k);
  return LinkTargets(linkOut, stereo, ch);
}
