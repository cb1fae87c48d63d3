/*
 * Builds the expected 480-byte block as a string: constant runs first, then band types and
 * frequencies for four channels. Bytes not written stay zero.
 */
#pragma once
// The default group parameter block written out from the group parameter tables, for comparing against.

#include <string>

inline std::string DefaultGroupParamsFromTable() {
  std::string p(480, '\0');
  // Both ends are included, so set(5, 8, 120) writes four bytes, one per channel.
  auto set = [&](int first, int last, int v) {
    for (int i = first; i <= last; ++i) p[i] = static_cast<char>(v);
  };
  set(0, 0, 120);
  set(5, 8, 120);
  set(25, 28, 1);
  set(237, 288, 9);
  set(289, 340, 30);
  set(341, 341, 7);
  set(346, 349, 120);
  set(366, 369, 1);
  set(434, 449, 9);
  set(450, 465, 30);
  const int inFreq[13] = {250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000, 4000};
  const int inType[13] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  const int outFreq[4] = {250, 1000, 2000, 4000};
  const int outType[4] = {5, 0, 0, 2};
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 13; ++k) {
      // Channels lie side by side within a band: band 5 of channel 2 is at 81 + 2 + 20 = 103.
      p[81 + c + 4 * k] = static_cast<char>(inType[k]);
      p[133 + c + 4 * k] = static_cast<char>(inFreq[k] >> 8);
      p[185 + c + 4 * k] = static_cast<char>(inFreq[k] & 0xFF);
    }
    for (int k = 0; k < 4; ++k) {
      p[386 + c + 4 * k] = static_cast<char>(outType[k]);
      // High and low bytes are in separate runs: 1000 Hz gives 3 at 406 and 232 at 422 for channel
      // 0.
      p[402 + c + 4 * k] = static_cast<char>(outFreq[k] >> 8);
      p[418 + c + 4 * k] = static_cast<char>(outFreq[k] & 0xFF);
    }
  }
  return p;
}
