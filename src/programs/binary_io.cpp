/*
 * Turns integers, floats and strings into little-endian bytes and back. The writer builds its
 * wider numbers from single bytes, lowest first. The reader passes every request through Take,
 * which checks the length and moves the position. A failed read leaves the number it was to fill
 * unchanged, so a caller can read a run of fields and test ok() once at the end.
 */
#include "programs/binary_io.h"

#include <bit>
#include <cstring>

void ByteWriter::I16(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  U8(static_cast<std::uint8_t>(u & 0xFF));
  U8(static_cast<std::uint8_t>(u >> 8));
}

void ByteWriter::I32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) U8(static_cast<std::uint8_t>((u >> shift) & 0xFF));
}

void ByteWriter::F32(float v) { I32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v))); }

void ByteWriter::Bytes(const std::uint8_t* data, std::size_t count) {
  bytes_.append(reinterpret_cast<const char*>(data), count);
}

void ByteWriter::Str(const std::string& text) {
  // The cut counts bytes, so it can fall inside a multi-byte character. A text of 40000 bytes gets
  // the count 32767, stored as FF 7F.
  const std::size_t n = text.size() > 32767 ? 32767 : text.size();
  I16(static_cast<std::int16_t>(n));
  bytes_.append(text, 0, n);
}

bool ByteReader::Take(std::size_t count, const char*& at) {
  // Comparing with what is left cannot wrap, since pos_ never passes the size; pos_ + count could
  // overflow for a huge count.
  if (!ok_ || count > bytes_.size() - pos_) {
    ok_ = false;
    return false;
  }
  at = bytes_.data() + pos_;
  pos_ += count;
  return true;
}

bool ByteReader::U8(std::uint8_t& v) {
  const char* at = nullptr;
  if (!Take(1, at)) return false;
  v = static_cast<std::uint8_t>(at[0]);
  return true;
}

bool ByteReader::I16(std::int16_t& v) {
  const char* at = nullptr;
  if (!Take(2, at)) return false;
  const auto lo = static_cast<std::uint8_t>(at[0]);
  const auto hi = static_cast<std::uint8_t>(at[1]);
  v = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  return true;
}

bool ByteReader::I32(std::int32_t& v) {
  const char* at = nullptr;
  if (!Take(4, at)) return false;
  std::uint32_t u = 0;
  // Starts at the highest byte: 78 56 34 12 gives 0x12345678.
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<std::uint8_t>(at[i]);
  v = static_cast<std::int32_t>(u);
  return true;
}

bool ByteReader::F32(float& v) {
  std::int32_t raw = 0;
  if (!I32(raw)) return false;
  v = std::bit_cast<float>(static_cast<std::uint32_t>(raw));
  return true;
}

bool ByteReader::Bytes(std::uint8_t* data, std::size_t count) {
  const char* at = nullptr;
  if (!Take(count, at)) return false;
  // memcpy must not get a null pointer even for zero bytes, so an empty read stops here.
  if (count > 0) std::memcpy(data, at, count);
  return true;
}

bool ByteReader::Skip(std::size_t count) {
  const char* at = nullptr;
  return Take(count, at);
}

bool ByteReader::Str(std::string& text) {
  std::int16_t n = 0;
  if (!I16(n)) return false;
  if (n < 0) {
    ok_ = false;
    return false;
  }
  const char* at = nullptr;
  if (!Take(static_cast<std::size_t>(n), at)) return false;
  text.assign(at, static_cast<std::size_t>(n));
  return true;
}
