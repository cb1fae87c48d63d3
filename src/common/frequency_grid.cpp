/*
 * Turns the bytes of a grid file into point frequencies, or into the error that
 * FrequencyGridMessage puts into words. ReadFrequencyGrid fetches the bytes and leaves their
 * checking to ParseFrequencyGrid. Each failure returns before lastPoint and frequencies are set,
 * so a grid with an error has no points.
 */
#include "common/frequency_grid.h"

#include <cstring>

#include "common/file_io.h"
#include "common/shell_state.h"

FrequencyGrid ParseFrequencyGrid(const std::string& bytes) {
  FrequencyGrid grid;
  if (bytes.size() < 2) {
    grid.error = GridError::Short;
    return grid;
  }
  const auto lo = static_cast<unsigned char>(bytes[0]);
  const auto hi = static_cast<unsigned char>(bytes[1]);
  // Low byte first: AA 1A gives 1AAA hex, 6826. The signed type makes FF FF -1, which the range
  // test below refuses.
  const auto count = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  if (count < 0 || count > kGraphPointLastMax) {
    grid.error = GridError::CountOutOfRange;
    return grid;
  }
  const std::size_t points = static_cast<std::size_t>(count) + 1;
  // The count is the last index, so 0 still needs one frequency and 6 bytes, and 6826 needs 27310.
  if (bytes.size() < 2 + 4 * points) {
    grid.error = GridError::Short;
    return grid;
  }
  grid.lastPoint = count;
  grid.frequencies.resize(points);
  for (std::size_t p = 0; p < points; ++p) {
    std::uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) {
      // Shifting the bytes together gives the same bits on a host of either byte order; memcpy
      // then reads them as a float.
      bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 + 4 * p + b])) << (8 * b);
    }
    float value;
    std::memcpy(&value, &bits, sizeof value);
    grid.frequencies[p] = value;
  }
  return grid;
}

FrequencyGrid ReadFrequencyGrid(const std::string& path) {
  std::string bytes;
  switch (ReadFileBytes(path, bytes)) {
    case FileReadResult::Ok:
      return ParseFrequencyGrid(bytes);
    case FileReadResult::Missing: {
      FrequencyGrid grid;
      grid.error = GridError::Missing;
      return grid;
    }
    case FileReadResult::Unreadable:
      break;
  }
  FrequencyGrid grid;
  grid.error = GridError::Unreadable;
  return grid;
}

std::string FrequencyGridMessage(GridError error, const std::string& path) {
  switch (error) {
    case GridError::None:
      return {};
    case GridError::Missing:
      return "The frequency grid file " + path + " could not be opened.\nThe program will close.";
    case GridError::Unreadable:
      return "The frequency grid file " + path + " cannot be read.\nThe program will close.";
    case GridError::CountOutOfRange:
      return "The frequency grid file " + path + " announces a point count outside 0..6826.\n"
             "The program will close.";
    case GridError::Short:
      return "The frequency grid file " + path + " is shorter than its point count announces.\n"
             "The program will close.";
  }
  return {};
}
