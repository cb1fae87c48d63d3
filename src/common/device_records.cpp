/*
 * Converts the header and program block records to and from flat bytes, and FIR taps to and from
 * 3-byte patterns and coefficients. The four record conversions walk the shared field lists with
 * one copying visitor, so an offset is written once and serves both directions. The remaining
 * functions copy chosen header bytes between records or force the switch and noise bytes onto
 * their lists.
 */
#include "common/device_records.h"

namespace {

// Copies every field between a record and a byte range; channel fields are placed by the chosen order.
class FieldCopy {
 public:
  // One pointer is null in each use: fields of a const record pick the overloads that write
  // through out_, fields of a mutable record those that read through in_. The constness of the
  // record passed to the field list therefore has to match the pointer supplied.
  FieldCopy(std::uint8_t* out, const std::uint8_t* in, FieldOrder order) : out_(out), in_(in), order_(order) {}

  // Record -> bytes
  void operator()(int offset, const std::uint8_t& v) const { out_[offset] = v; }
  template <std::size_t N>
  void operator()(int offset, const ByteField<N>& f) const {
    for (std::size_t i = 0; i < N; ++i) out_[offset + static_cast<int>(i)] = f[i];
  }
  template <int N>
  void operator()(int offset, const ChannelField<N>& f) const {
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < N; ++k) out_[offset + Index<N>(c, k)] = f(c, k);
  }

  // Bytes -> record
  void operator()(int offset, std::uint8_t& v) const { v = in_[offset]; }
  template <std::size_t N>
  void operator()(int offset, ByteField<N>& f) const {
    for (std::size_t i = 0; i < N; ++i) f[i] = in_[offset + static_cast<int>(i)];
  }
  template <int N>
  void operator()(int offset, ChannelField<N>& f) const {
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < N; ++k) f(c, k) = in_[offset + Index<N>(c, k)];
  }

 private:
  template <int N>
  int Index(int c, int k) const {
    // With N = 13, element (1, 2) sits at 1 x 13 + 2 = 15 in device order but at 1 + 4 x 2 = 9 in
    // record order.
    return order_ == FieldOrder::Device ? ChannelField<N>::DeviceIndex(c, k) : ChannelField<N>::RecordIndex(c, k);
  }

  std::uint8_t* out_;
  const std::uint8_t* in_;
  FieldOrder order_;
};

}  // namespace

void PutImageOperatingBytes(DeviceHeader& to, const DeviceHeader& from) {
  to.InputLinks = from.InputLinks;
  to.OutputLinks = from.OutputLinks;
  to.SpeakerDrive = from.SpeakerDrive;
  to.AdcHeadroom = from.AdcHeadroom;
  to.SourceAutoSwitch = from.SourceAutoSwitch;
  to.SourcePriority = from.SourcePriority;
}

void PutCommandedOperatingBytes(DeviceHeader& to, const DeviceHeader& from) {
  to.NoiseGenOn = from.NoiseGenOn;
  to.NoiseGenType = from.NoiseGenType;
  to.NoiseGenLevel = from.NoiseGenLevel;
  to.MasterMute = from.MasterMute;
  to.Standby = from.Standby;
}

void BringQuietBytesIntoRange(DeviceHeader& header) {
  header.MasterMute = SwitchByte(header.MasterMute);
  header.Standby = SwitchByte(header.Standby);
  // Must run before the type and level are corrected: on = 1 with type 5 reads as off here,
  // whereas after type 5 became 0 it would read as on and start the noise.
  header.NoiseGenOn = NoiseGeneratorOn(header) ? 1 : 0;
  if (!NoiseTypeListed(header.NoiseGenType)) header.NoiseGenType = 0;
  if (!NoiseLevelListed(header.NoiseGenLevel)) header.NoiseGenLevel = 0;
}

void HeaderToBytes(const DeviceHeader& h, std::uint8_t* bytes, FieldOrder order) {
  ForEachHeaderField(h, FieldCopy(bytes, nullptr, order));
}

void HeaderFromBytes(DeviceHeader& h, const std::uint8_t* bytes, FieldOrder order) {
  ForEachHeaderField(h, FieldCopy(nullptr, bytes, order));
}

void ProgramBlockToBytes(const ProgramBlock& p, std::uint8_t* bytes, FieldOrder order) {
  ForEachProgramField(p, FieldCopy(bytes, nullptr, order));
}

void ProgramBlockFromBytes(ProgramBlock& p, const std::uint8_t* bytes, FieldOrder order) {
  ForEachProgramField(p, FieldCopy(nullptr, bytes, order));
}

double TapToCoefficient(std::int32_t tap) {
  // Example: 14680064 (0xE00000) minus 2^24 is -2097152, which gives -1.0; a designed tap of
  // -2097152 skips the subtraction and gives the same.
  const double value = tap > 0x7FFFFF ? static_cast<double>(tap) - 16777216.0 : static_cast<double>(tap);
  return value / static_cast<double>(kTapUnity);
}

std::vector<double> TapCoefficients(const OutputTaps& taps) {
  std::vector<double> coefficients(taps.size());
  for (std::size_t t = 0; t < taps.size(); ++t) coefficients[t] = TapToCoefficient(taps[t]);
  return coefficients;
}

std::array<std::uint8_t, kTapBytes> EncodeTaps(const OutputTaps& taps) {
  std::array<std::uint8_t, kTapBytes> bytes{};
  for (std::size_t t = 0; t < taps.size(); ++t) {
    // A tap of -2 becomes the pattern 0xFFFFFE, stored as FF, FF, FE.
    const auto pattern = static_cast<std::uint32_t>(taps[t]) & 0xFFFFFFu;
    bytes[3 * t] = static_cast<std::uint8_t>(pattern >> 16);
    bytes[3 * t + 1] = static_cast<std::uint8_t>(pattern >> 8);
    bytes[3 * t + 2] = static_cast<std::uint8_t>(pattern);
  }
  return bytes;
}

void DecodeTaps(const std::uint8_t* bytes, OutputTaps& taps) {
  for (std::size_t t = 0; t < taps.size(); ++t) {
    // No sign is restored: FF, FF, FE gives 16777214, so a negative tap comes back from EncodeTaps
    // as a different integer with the same coefficient.
    taps[t] = bytes[3 * t] * 65536 + bytes[3 * t + 1] * 256 + bytes[3 * t + 2];
  }
}
