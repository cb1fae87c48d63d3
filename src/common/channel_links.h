#pragma once
// The channel links of every device: the link set of each side (inputs, outputs) and the four stereo
// pairs A-B, C-D, 1-2, 3-4. The device keeps them in header bytes 46 (inputs) and 47 (outputs), two bits a
// channel: 0 not linked, 1 member of the link set, 2 stereo-linked with the pair partner, 3 unused.

#include <array>
#include <cstdint>
#include <vector>

#include "common/types.h"

inline constexpr int kStereoPairCount = 4;

struct ChannelLinkState {
  ChannelLinkState() : LinkFlags(kDeviceCount), StereoFlags(kDeviceCount) {
    for (auto& f : LinkFlags) f.fill(0);
    for (auto& f : StereoFlags) f.fill(0);
  }

  // LinkFlags[dev][ch] = 1: channel ch (0..3 inputs, 4..7 outputs) is a member of its side's link set.
  std::vector<std::array<std::int16_t, 8>> LinkFlags;
  // StereoFlags[dev][pair]: StereoLinkInAB, StereoLinkInCD, StereoLinkOut12, StereoLinkOut34.
  std::vector<std::array<std::int16_t, kStereoPairCount>> StereoFlags;

  std::int16_t& StereoLinkInAB(int dev) { return StereoFlags[static_cast<std::size_t>(dev)][0]; }
  std::int16_t& StereoLinkInCD(int dev) { return StereoFlags[static_cast<std::size_t>(dev)][1]; }
  std::int16_t& StereoLinkOut12(int dev) { return StereoFlags[static_cast<std::size_t>(dev)][2]; }
  std::int16_t& StereoLinkOut34(int dev) { return StereoFlags[static_cast<std::size_t>(dev)][3]; }
};

// The pair (0..3) channel ch (0..7) belongs to, and its partner in that pair.
inline constexpr int StereoPairOf(int ch) { return ch / 2; }
inline constexpr int PairPartner(int ch) { return ch ^ 1; }

// The header byte of one side from the link flags of its four channels (first = 0 for inputs, 4 for
// outputs) and the side's two stereo flags: a stereo pair writes 2 for both its channels whatever their
// link flags say.
std::uint8_t EncodeLinkByte(const std::array<std::int16_t, 8>& linkFlags, int first, std::int16_t stereoLow,
                            std::int16_t stereoHigh);

// Decodes header bytes 46 and 47 into the flags of one device: field 0 clears the channel's link flag and
// its pair's stereo flag, 1 sets the link flag and clears the stereo flag, 2 clears the link flag and sets
// the stereo flag, 3 leaves both as they were. The second channel of a pair decides the pair's flag.
void DecodeLinkBytes(std::uint8_t inputLinks, std::uint8_t outputLinks, std::array<std::int16_t, 8>& linkFlags,
                     std::array<std::int16_t, kStereoPairCount>& stereoFlags);

// The channels an edit of channel c (0..7) of a device is copied to: the stereo partner when c's pair is
// stereo-linked; else, when c is in its side's link set, every other member of that side in ascending
// order; else none. Only the value 1 counts as set.
std::vector<int> LinkTargets(const std::array<std::int16_t, 8>& linkFlags,
                             const std::array<std::int16_t, kStereoPairCount>& stereoFlags, int c);
