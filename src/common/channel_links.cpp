/*
 * Converts a device's link and stereo flags to and from two header bytes, the lowest channel of a
 * side in the lowest bits, and works out from the same flags which channels follow an edit.
 */
#include "common/channel_links.h"

std::uint8_t EncodeLinkByte(const std::array<std::int16_t, 8>& linkFlags, int first, std::int16_t stereoLow,
                            std::int16_t stereoHigh) {
  const auto flag = [&](int k) { return static_cast<int>(linkFlags[static_cast<std::size_t>(first + k)]); };
  // 10 is 2 + 4 * 2, field 2 for both channels; the 160 below is the same shifted up four bits.
  const int low = stereoLow != 0 ? 10 : 4 * flag(1) + flag(0);
  const int high = stereoHigh != 0 ? 160 : 64 * flag(3) + 16 * flag(2);
  return static_cast<std::uint8_t>((low + high) & 0xFF);
}

void DecodeLinkBytes(std::uint8_t inputLinks, std::uint8_t outputLinks, std::array<std::int16_t, 8>& linkFlags,
                     std::array<std::int16_t, kStereoPairCount>& stereoFlags) {
  for (int k = 0; k < 8; ++k) {
    const std::uint8_t byte = k < 4 ? inputLinks : outputLinks;
    // For k = 5, an output byte of 0x24 is shifted right by 2 and masked, giving field 1.
    const int field = (byte >> (2 * (k % 4))) & 3;
    auto& link = linkFlags[static_cast<std::size_t>(k)];
    auto& stereo = stereoFlags[static_cast<std::size_t>(StereoPairOf(k))];
    switch (field) {
      case 0: link = 0; stereo = 0; break;
      case 1: link = 1; stereo = 0; break;
      case 2: link = 0; stereo = 1; break;
      default: break;  // never written by the program: leave the channel as it was
    }
  }
}

std::vector<int> LinkTargets(const std::array<std::int16_t, 8>& linkFlags,
                             const std::array<std::int16_t, kStereoPairCount>& stereoFlags, int c) {
  std::vector<int> targets;
  if (c < 0 || c > 7) return targets;
  if (stereoFlags[static_cast<std::size_t>(StereoPairOf(c))] == 1) {
    targets.push_back(PairPartner(c));
    return targets;
  }
  if (linkFlags[static_cast<std::size_t>(c)] != 1) return targets;
  // A link set stays within its side: with flags 1, 4, 5 and 7 set, c = 5 gives 4 and 7.
  const int first = c < 4 ? 0 : 4;
  for (int k = first; k < first + 4; ++k)
    if (k != c && linkFlags[static_cast<std::size_t>(k)] == 1) targets.push_back(k);
  return targets;
}
