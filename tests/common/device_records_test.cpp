/*
 * Checks that a device header and a program block survive conversion between structs and raw
 * bytes. The field visitors report offsets and sizes to an Extent, which shows that the lists tile
 * each record exactly; the round trips then show that reading and writing agree in both field
 * orders. A round trip alone can't tell which order was used, so the Routing test pins down single
 * byte positions. The last test covers text held in a channel field.
 */
#include "common/device_records.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Collects each visited field's offset and size so that the field lists can be checked for gaps.
struct Extent {
  std::vector<std::pair<int, int>> fields;
  void operator()(int offset, const std::uint8_t&) { fields.push_back({offset, 1}); }
  template <std::size_t N>
  void operator()(int offset, const ByteField<N>&) {
    fields.push_back({offset, static_cast<int>(N)});
  }
  template <int N>
  void operator()(int offset, const ChannelField<N>&) {
    fields.push_back({offset, 4 * N});
  }
  // Compares in visiting order, so a list that names its fields out of offset order fails just as
  // one with a gap or an overlap does.
  void ExpectContiguous(int total) const {
    int at = 0;
    for (const auto& [offset, size] : fields) {
      EXPECT_EQ(offset, at);
      at = offset + size;
    }
    EXPECT_EQ(at, total);
  }
};

TEST(FieldLists, CoverTheRecordsWithoutGapsOrOverlaps) {
  const DeviceHeader h{};
  const ProgramBlock p{};
  Extent header;
  ForEachHeaderField(h, header);
  header.ExpectContiguous(kHeaderSize);
  Extent block;
  ForEachProgramField(p, block);
  block.ExpectContiguous(kProgramBlockSize);
}

std::vector<std::uint8_t> Distinct(int n, int seed) {
  std::vector<std::uint8_t> v(static_cast<std::size_t>(n));
  // 7 is odd, so values repeat only every 256 bytes; two bytes swapped at a shorter distance show
  // up as a difference.
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 + seed) & 255);
  return v;
}

TEST(FieldOrderConversions, RoundTripInBothOrders) {
  for (FieldOrder order : {FieldOrder::Device, FieldOrder::Record}) {
    const auto hb = Distinct(kHeaderSize, 3);
    DeviceHeader h;
    HeaderFromBytes(h, hb.data(), order);
    std::vector<std::uint8_t> back(kHeaderSize);
    HeaderToBytes(h, back.data(), order);
    EXPECT_EQ(back, hb);

    const auto pb = Distinct(kProgramBlockSize, 11);
    ProgramBlock p;
    ProgramBlockFromBytes(p, pb.data(), order);
    std::vector<std::uint8_t> pback(kProgramBlockSize);
    ProgramBlockToBytes(p, pback.data(), order);
    EXPECT_EQ(pback, pb);
  }
}

TEST(FieldOrderConversions, RecordOrderIsTheRecordsOwnLayout) {
  // In record order a channel field goes value after value: element (c, k) at base + c + 4k.
  ProgramBlock p;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) p.Routing(c, k) = static_cast<std::uint8_t>(10 * c + k);
  std::vector<std::uint8_t> rec(kProgramBlockSize), dev(kProgramBlockSize);
  ProgramBlockToBytes(p, rec.data(), FieldOrder::Record);
  ProgramBlockToBytes(p, dev.data(), FieldOrder::Device);
  EXPECT_EQ(rec[354 + 2 + 4 * 1], 21);  // output 2, input 1
  // Device order keeps a channel's values together at base + 4c + k, so element (2, 1) sits at 363
  // here and at 360 in record order.
  EXPECT_EQ(dev[354 + 2 * 4 + 1], 21);
  EXPECT_EQ(rec[354 + 1], 10);
  EXPECT_EQ(dev[354 + 1], 1);
}

TEST(ChannelField, TextOfAChannel) {
  ChannelField<6> names;
  names.SetText(1, "Left");
  names.SetText(2, "TooLongName");
  // Short text is padded with spaces to the field's 6 characters, and longer text is cut there.
  EXPECT_EQ(names.Text(1), "Left  ");
  EXPECT_EQ(names.Text(2), "TooLon");
  EXPECT_EQ(names(1, 0), 'L');
  // The raw bytes interleave the channels: character 1 of channel 1 is at 1 + 4 * 1 = 5.
  EXPECT_EQ(names.raw[1 + 4 * 1], 'e');
}

}  // namespace
