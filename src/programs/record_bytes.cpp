/*
 * Stores headers and program blocks as fixed-size runs of bytes in record field order, each
 * passing through a local array, so that a read that comes up short returns false before the
 * caller's record is touched.
 */
#include "programs/record_bytes.h"

#include <array>

void PutDeviceHeader(ByteWriter& out, const DeviceHeader& header) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  HeaderToBytes(header, bytes.data(), FieldOrder::Record);
  // Zeroed after packing, which would otherwise put the password back: bytes 38 to 43 go out as 0,
  // while the record in memory keeps its own.
  for (int i = 0; i < kPasswordSize; ++i) bytes[kPasswordOffset + i] = 0;
  out.Bytes(bytes.data(), bytes.size());
}

bool GetDeviceHeader(ByteReader& in, DeviceHeader& header) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  if (!in.Bytes(bytes.data(), bytes.size())) return false;
  // Has to come before the unpacking, which copies these bytes into the record.
  for (int i = 0; i < kPasswordSize; ++i) bytes[kPasswordOffset + i] = 0;
  HeaderFromBytes(header, bytes.data(), FieldOrder::Record);
  return true;
}

void PutProgramBlock(ByteWriter& out, const ProgramBlock& block) {
  std::array<std::uint8_t, kProgramBlockSize> bytes{};
  ProgramBlockToBytes(block, bytes.data(), FieldOrder::Record);
  out.Bytes(bytes.data(), bytes.size());
}

bool GetProgramBlock(ByteReader& in, ProgramBlock& block) {
  std::array<std::uint8_t, kProgramBlockSize> bytes{};
  if (!in.Bytes(bytes.data(), bytes.size())) return false;
  ProgramBlockFromBytes(block, bytes.data(), FieldOrder::Record);
  return true;
}
