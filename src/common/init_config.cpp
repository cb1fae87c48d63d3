/*
 * Converts the settings record to and from its 28-byte form and moves that form between memory and
 * disk. EncodeInitConfig and DecodeInitConfig share one order of 16-bit values: 0 is the port,
 * 1..5 the reserved values, 6..13 the search range. A change to that order must be made in both.
 * Writing reads the present file first, so that only the record's own bytes change.
 */
#include "common/init_config.h"

#include <algorithm>
#include <fstream>

#include "common/file_io.h"
#include "common/shell_state.h"

std::array<std::uint8_t, kInitConfigSize> EncodeInitConfig(const InitConfigRecord& record) {
  std::array<std::int16_t, kInitConfigSize / 2> values{};
  values[0] = record.ComPort;
  for (int i = 0; i < 5; ++i) values[1 + i] = record.Reserved2[i];
  for (int i = 0; i < 8; ++i) values[6 + i] = record.SearchRange[i];
  std::array<std::uint8_t, kInitConfigSize> bytes{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The unsigned form makes the shift well defined for negative values: -2 becomes FFFE and is
    // stored as FE, FF.
    const auto v = static_cast<std::uint16_t>(values[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  return bytes;
}

void DecodeInitConfig(const std::uint8_t* bytes, std::size_t size, InitConfigRecord& record) {
  // Halving drops an odd last byte, and the cap ignores bytes past the record. Five bytes give two
  // values, so only ComPort and Reserved2[0] are replaced.
  const std::size_t count = std::min<std::size_t>(size, kInitConfigSize) / 2;
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    if (i == 0) {
      record.ComPort = v;
    } else if (i < 6) {
      record.Reserved2[i - 1] = v;
    } else {
      record.SearchRange[i - 6] = v;
    }
  }
}

bool ReadInitConfig(const ShellState& shell, InitConfigRecord& record) {
  const std::string path = DataPath(shell, kInitConfigFileName);
  std::string bytes;
  switch (ReadFileBytes(path, bytes)) {
    case FileReadResult::Ok:
      DecodeInitConfig(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), record);
      return true;
    case FileReadResult::Missing: {
      // Opening the file creates it when it is missing.
      std::ofstream create(path, std::ios::binary | std::ios::app);
      // True here means that the file could be opened, not that values were read; the record keeps
      // what the caller put in it.
      return static_cast<bool>(create);
    }
    case FileReadResult::Unreadable:
      break;
  }
  return false;
}

bool WriteInitConfig(const ShellState& shell, const InitConfigRecord& record) {
  const std::string path = DataPath(shell, kInitConfigFileName);
  std::string bytes;
  // The bytes after the record must survive the rewrite: a file that is there but cannot be read is left
  // alone.
  if (ReadFileBytes(path, bytes) == FileReadResult::Unreadable) return false;
  // The copy below writes 28 bytes in place, so a shorter buffer must grow first. A 40-byte file
  // is not resized and keeps its bytes 28..39.
  if (bytes.size() < kInitConfigSize) bytes.resize(kInitConfigSize);
  const auto record_bytes = EncodeInitConfig(record);
  std::copy(record_bytes.begin(), record_bytes.end(), bytes.begin());
  return WriteFileReplacing(path, bytes);
}
