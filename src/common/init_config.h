#pragma once
// "\init.cfg": the USB device's serial port number and the address range of the last TCP/IP search, kept
// as a 28-byte record of little-endian 16-bit values with nothing around it.

#include <array>
#include <cstdint>
#include <string>

#include "common/types.h"

struct ShellState;

inline constexpr const char* kInitConfigFileName = "\\init.cfg";
inline constexpr int kInitConfigSize = 28;

struct InitConfigRecord {
  std::int16_t ComPort = 0;                   // the port is opened as "COM" & ComPort; 0 in a new record
  std::array<std::int16_t, 5> Reserved2{};    // kept as read, never interpreted
  std::array<std::int16_t, 8> SearchRange{};  // start octets 1..4, then end octets 1..4
};

struct InitConfigState {
  InitConfigRecord InitConfig;
};

// The record's 28 bytes, least significant byte first.
std::array<std::uint8_t, kInitConfigSize> EncodeInitConfig(const InitConfigRecord& record);
// Replaces the fields that `size` bytes cover (whole 16-bit values); the rest of `record` stays as it was.
void DecodeInitConfig(const std::uint8_t* bytes, std::size_t size, InitConfigRecord& record);

// Reads the first 28 bytes of "\init.cfg" under AppPath into `record`. A missing file is created empty
// and leaves the record as it was; a short file replaces only what it holds. False when the file could
// not be opened or created.
bool ReadInitConfig(const ShellState& shell, InitConfigRecord& record);

// Writes the record over the first 28 bytes of "\init.cfg", keeping any bytes after them. The new content
// goes to a temporary file that then replaces the old one, so a failed write leaves the old file whole.
// False when it could not be written.
bool WriteInitConfig(const ShellState& shell, const InitConfigRecord& record);
