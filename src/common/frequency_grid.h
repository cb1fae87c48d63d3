#pragma once
// The frequency grid "\GraphFxy.ini": a 16-bit little-endian count N (the last point index, 0..6826),
// then N + 1 little-endian single-precision frequencies in Hz. Bytes after the last frequency are ignored.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kFrequencyGridFile = "\\GraphFxy.ini";

enum class GridError { None, Missing, Unreadable, CountOutOfRange, Short };

struct FrequencyGrid {
  GridError error = GridError::None;
  std::int16_t lastPoint = 0;
  std::vector<float> frequencies;  // lastPoint + 1 entries when error is None
};

// Parses the file's bytes.
FrequencyGrid ParseFrequencyGrid(const std::string& bytes);
// Reads and parses the file; a missing file gives GridError::Missing, one that is there but cannot be read
// (a folder in its place, no permission) GridError::Unreadable.
FrequencyGrid ReadFrequencyGrid(const std::string& path);

// The message shown for a grid that cannot be used; empty for GridError::None.
std::string FrequencyGridMessage(GridError error, const std::string& path);
