#pragma once
// State kept by the program and preset procedures between calls.

#include <array>
#include <cstdint>

#include "common/device_records.h"

inline constexpr int kPresetTapRows = 8;  // rows 0..3 (outputs 0..3) are used

struct ProgramsState {
  // The coefficients of the last preset file loaded, coefficient x 2^21, per output.
  std::array<OutputTaps, kPresetTapRows> PresetTaps{};
};
