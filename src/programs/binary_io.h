#pragma once
// Little-endian writing and bounds-checked reading of the binary file fields: 8-, 16- and 32-bit integers,
// 32-bit floats and strings stored as a 16-bit count followed by that many 8-bit characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends fields to a byte string.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void I16(std::int16_t v);
  void I32(std::int32_t v);
  void F32(float v);
  void Bytes(const std::uint8_t* data, std::size_t count);
  void Zeros(std::size_t count) { bytes_.append(count, '\0'); }
  // A 16-bit count, then the bytes. Longer texts are cut at 32767 bytes, the most a count can say.
  void Str(const std::string& text);

  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// Reads fields from a byte string. A read past the end, or a string whose count is negative or larger than
// what is left, fails: it returns false, and every later read fails too.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  bool U8(std::uint8_t& v);
  bool I16(std::int16_t& v);
  bool I32(std::int32_t& v);
  bool F32(float& v);
  bool Bytes(std::uint8_t* data, std::size_t count);
  bool Skip(std::size_t count);
  bool Str(std::string& text);

  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == bytes_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  bool Take(std::size_t count, const char*& at);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};
