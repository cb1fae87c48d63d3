#pragma once
// Shared scalar conventions: 16-bit booleans hold -1 for True and 0 for False wherever they are stored.

#include <cstdint>

using Bool16 = std::int16_t;
inline constexpr Bool16 kTrue = -1;
inline constexpr Bool16 kFalse = 0;
inline constexpr Bool16 ToBool16(bool b) { return b ? kTrue : kFalse; }

inline constexpr int kMaxDevice = 100;  // device numbers 0..100; listed devices use 1..100
inline constexpr int kDeviceCount = kMaxDevice + 1;
inline constexpr int kGroupCount = 8;
