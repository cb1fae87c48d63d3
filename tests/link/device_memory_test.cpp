// The device image: packing the header and program block to and from ImageBuffer, the default image,
// and reading a device's memory from an emulated device (over loopback TCP, and through a fake link that
// stops answering midway).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "common/default_image.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "link_app.h"
#include "pc_records.h"

namespace {

using testsupport::EmulatedTcpDevice;
using testsupport::LinkTestApp;

// Checks the conversion between the flat image in ImageBuffer and the PC's records, and the reads
// that fill those records from a device. The packing tests write known bytes to the buffer and
// follow them through unpack and pack, while the read tests prepare an emulated device, run
// DeviceMemory against it and compare both the frames sent and the records left behind. Most read
// tests share PrepareDevice for the device's memory, and the failure tests add FailingPeer, which
// cuts the link after a chosen number of frames, and MakeDistinctive, which fills the PC side with
// values that would show a partial update.
constexpr int kDev = 7;

// ---- packing -------------------------------------------------------------------------------------------

DeviceImage Distinctive() {
  DeviceImage img{};
  // Since 13 is odd, 256 neighbouring bytes are all different (byte 0 is 7, byte 1 is 20), so a
  // field copied from an offset less than 256 away shows up as a wrong value.
  for (int i = 0; i < kImageSize; ++i) img[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 13 + 7) & 255);
  return img;
}

TEST(ImagePacking, UnpackThenPackGivesBackTheImageAndTheRecords) {
  LinkTestApp t;
  DeviceImagePacking packing(t.app);
  const DeviceImage img = Distinctive();
  t.app.devices.ImageBuffer = img;
  ASSERT_TRUE(packing.UnpackDeviceHeader(kDev));
  ASSERT_TRUE(packing.UnpackProgramBlock(kDev));
  // Cleared so that the comparison below passes only if the two pack calls write every byte
  // themselves; bytes left from the first image would otherwise hide a field that is not packed.
  t.app.devices.ImageBuffer.fill(0);
  ASSERT_TRUE(packing.PackDeviceHeader(kDev));
  ASSERT_TRUE(packing.PackProgramBlock(kDev));
  EXPECT_EQ(t.app.devices.ImageBuffer, img);

  // The reverse: records -> image -> records, compared in record order.
  std::vector<std::uint8_t> h1(kHeaderSize), h2(kHeaderSize), p1(kProgramBlockSize), p2(kProgramBlockSize);
  // Record order is the layout the records hold in memory, which differs from the image for the
  // per-channel fields. Comparing in it shows that device 0, unpacked from the repacked buffer,
  // equals device 7 field by field.
  HeaderToBytes(t.app.devices.DeviceHeaders[kDev], h1.data(), FieldOrder::Record);
  ProgramBlockToBytes(t.app.devices.ProgramBlocks[kDev], p1.data(), FieldOrder::Record);
  ASSERT_TRUE(packing.UnpackDeviceHeader(0));
  ASSERT_TRUE(packing.UnpackProgramBlock(0));
  HeaderToBytes(t.app.devices.DeviceHeaders[0], h2.data(), FieldOrder::Record);
  ProgramBlockToBytes(t.app.devices.ProgramBlocks[0], p2.data(), FieldOrder::Record);
  EXPECT_EQ(h1, h2);
  EXPECT_EQ(p1, p2);
  // Only the channel fields move: a single byte, a shape-4 field and the texts keep their offsets.
  EXPECT_EQ(t.app.devices.DeviceHeaders[kDev].Locked, img[62]);
  // The program block starts at image byte 96, so a field at block offset 399 comes from image
  // byte 495, which holds (495 * 13 + 7) & 255 = 42.
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].OutputGain[3], img[96 + 399]);
  EXPECT_EQ(FieldText(t.app.devices.ProgramBlocks[kDev].ProgramName),
            std::string(img.begin() + 728, img.begin() + 744));
  // The last byte of the block: 96 + 648 + 23 = 767, the end of the image, so a block copied one
  // byte short fails here.
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].Reserved648[23], img[767]);
}

TEST(ImagePacking, ChannelFieldsAreReorderedAsTheRecordsHoldThem) {
  LinkTestApp t;
  DeviceImagePacking packing(t.app);
  auto& buf = t.app.devices.ImageBuffer;
  // Each run holds its own index as its value, so the record bytes read back later tell which
  // image position they came from. Image bytes 165 and 450 are block offsets 69 and 354, the ones
  // used in the checks on p.
  for (int i = 0; i < 12; ++i) buf[64 + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 52; ++i) buf[165 + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 16; ++i) buf[450 + i] = static_cast<std::uint8_t>(i);
  packing.UnpackDeviceHeader(kDev);
  packing.UnpackProgramBlock(kDev);

  std::vector<std::uint8_t> h(kHeaderSize), p(kProgramBlockSize);
  HeaderToBytes(t.app.devices.DeviceHeaders[kDev], h.data(), FieldOrder::Record);
  ProgramBlockToBytes(t.app.devices.ProgramBlocks[kDev], p.data(), FieldOrder::Record);
  // The image keeps three bytes together for each of four channels, the record four channels
  // together for each of three values. Record position c + 4 * k therefore holds image position 3
  // * c + k: position 5 (c = 1, k = 1) holds 4.
  EXPECT_EQ(std::vector<std::uint8_t>(h.begin() + 64, h.begin() + 76),
            (std::vector<std::uint8_t>{0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11}));
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 13; ++k) EXPECT_EQ(p[69 + c + 4 * k], 13 * c + k);
  EXPECT_EQ(p[70], 13);  // input B, band 0
  for (int o = 0; o < 4; ++o)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[354 + o + 4 * i], 4 * o + i);
  // Routing takes the output first and the input second: output 2, input 1 is image byte 450 + 4 *
  // 2 + 1 = 459.
  EXPECT_EQ(t.app.devices.ProgramBlocks[kDev].Routing(2, 1), buf[459]);
}

TEST(ImagePacking, EachHalfLeavesTheOtherAloneAndBadNumbersCopyNothing) {
  LinkTestApp t;
  DeviceImagePacking packing(t.app);
  auto& buf = t.app.devices.ImageBuffer;
  buf = Distinctive();
  packing.UnpackProgramBlock(kDev);
  // A copy, not a reference, so that it still shows the block as it was after the header has been
  // unpacked below.
  const ProgramBlock before = t.app.devices.ProgramBlocks[kDev];

  // A FIR settings block staged in bytes 0..95 survives packing the program block.
  for (int i = 0; i < 96; ++i) buf[static_cast<std::size_t>(i)] = 0xEE;
  packing.PackProgramBlock(kDev);
  for (int i = 0; i < 96; ++i) EXPECT_EQ(buf[static_cast<std::size_t>(i)], 0xEE);
  // Unpacking the header does not touch the program block nor buffer bytes 96..767.
  const DeviceImage snapshot = buf;
  packing.UnpackDeviceHeader(kDev);
  EXPECT_EQ(buf, snapshot);
  std::vector<std::uint8_t> a(kProgramBlockSize), b(kProgramBlockSize);
  ProgramBlockToBytes(before, a.data(), FieldOrder::Record);
  ProgramBlockToBytes(t.app.devices.ProgramBlocks[kDev], b.data(), FieldOrder::Record);
  EXPECT_EQ(a, b);
  packing.PackDeviceHeader(kDev);
  EXPECT_TRUE(std::equal(buf.begin() + 96, buf.end(), snapshot.begin() + 96));

  // Numbers outside the device table are refused by the return value, and the buffer compared
  // after the loop shows that a refused pack wrote nothing into it.
  for (int bad : {-1, 101}) {
    EXPECT_FALSE(packing.UnpackDeviceHeader(bad));
    EXPECT_FALSE(packing.PackDeviceHeader(bad));
    EXPECT_FALSE(packing.UnpackProgramBlock(bad));
    EXPECT_FALSE(packing.PackProgramBlock(bad));
  }
  EXPECT_EQ(buf, snapshot);
}

// ---- default image -------------------------------------------------------------------------------------

TEST(LoadDefaultImage, GivesTheDefaultsAndThePasswordSetting) {
  LinkTestApp t;
  t.app.settings.DefaultDevicePassword = "271828";
  // Set beforehand to a value the test can recognise, because loading the defaults must not
  // replace the firmware version.
  t.app.devices.FirmwareVersions[kDev] = "3.1";
  t.app.devices.DeviceSettings[kDev].ModelCode = 0;
  DeviceMemory(t.app).LoadDefaultImage(kDev);

  const DeviceHeader& h = t.app.devices.DeviceHeaders[kDev];
  EXPECT_EQ(FieldText(h.DevicePassword), "271828");
  EXPECT_EQ(FieldText(h.DeviceName), "QVR4-1200N      ");
  EXPECT_EQ(h.DelayUnit, 0);
  EXPECT_EQ(t.app.list.DeviceList[kDev].Standby, 1);
  EXPECT_EQ(t.app.devices.FirmwareVersions[kDev], "3.1");  // left as it was
  const auto& s = t.app.devices.DeviceSettings[kDev];
  for (const auto& name : s.ProgramNames) EXPECT_EQ(name, "Default");
  EXPECT_EQ(s.LoadedProgramName, "Default");
  for (int o = 0; o < 4; ++o) {
    const auto& taps = t.app.devices.FirTaps[kDev][o];
    // 2097152 is 0x200000, which is 1.0 in the tap format with 21 fractional bits. With the other
    // 511 taps at zero the filter passes the signal unchanged.
    EXPECT_EQ(taps[0], 2097152);
    EXPECT_EQ(std::count(taps.begin(), taps.end(), 0), 511);
    const FirSettings& f = t.app.fir.FirSettingsApplied[kDev][o];
    EXPECT_EQ(f.FirType, 3);
    EXPECT_EQ(f.TapsIndex, 8);
    EXPECT_EQ(f.LowPassEdge, 3000);
    EXPECT_EQ(f.HighPassEdge, 1000);
    EXPECT_EQ(f.AttenuationIndex, 59);
    EXPECT_EQ(f.WindowIndex, 1);
    // Sixteen NUL characters, not an empty string: the name keeps the full width of its field, and
    // a comparison with "" would fail.
    EXPECT_EQ(f.Name, std::string(16, '\0'));
    // The edit copy must start equal to the applied settings, otherwise the defaults would look
    // like an edit not yet applied.
    EXPECT_EQ(t.app.fir.FirSettingsEdit[kDev][o], f);
  }
  // The buffer holds the default image afterwards.
  EXPECT_EQ(t.app.devices.ImageBuffer, DefaultDeviceImage("271828"));
}

TEST(LoadDefaultImage, ModelTwoRoutesInputsOneAndTwoToOutputThree) {
  for (int model = 0; model < 5; ++model) {
    // A new app for each model, so that routing values loaded for one model cannot carry over into
    // the next check.
    LinkTestApp t;
    t.app.devices.DeviceSettings[kDev].ModelCode = static_cast<std::int16_t>(model);
    DeviceMemory(t.app).LoadDefaultImage(kDev);
    const ProgramBlock& p = t.app.devices.ProgramBlocks[kDev];
    // Only model 2 differs from the others, and only for inputs 0 and 1 of output 2; the values
    // for inputs 2 and 3 are the same for all five models.
    const int expected = model == 2 ? 158 : 30;
    EXPECT_EQ(p.Routing(2, 0), expected) << model;
    EXPECT_EQ(p.Routing(2, 1), expected) << model;
    EXPECT_EQ(p.Routing(2, 2), 158) << model;
    EXPECT_EQ(p.Routing(2, 3), 30) << model;
    // Image byte 450 + 4 * 2 + 0 = 458 is input 0 of output 2, so the buffer must carry the
    // model's change as well as the record.
    EXPECT_EQ(t.app.devices.ImageBuffer[458], expected);
  }
}

// ---- reading an emulated device ------------------------------------------------------------------------

std::string SlotName(int k) {
  std::string n = "Prog" + std::to_string(k);
  // Padded with spaces to the 16 bytes of a stored name: "Prog7" gets 11 of them. The reads keep
  // the padding, so the same string serves for writing the device and for the expected value.
  return n + std::string(16 - n.size(), ' ');
}

// A device with a distinctive image, outputs 1 and 3 set to an external FIR, program 25 current (bit 7
// set), firmware 3.10 and named stored programs.
void PrepareDevice(emu::Device& d) {
  DeviceImage img = Distinctive();
  // 0x99 is 0x80 + 25: the low seven bits are the program number and bit 7 is set on top. A reader
  // that does not mask the bit would look for slot 153.
  img[1] = 0x99;
  img[2] = 3;
  img[3] = 10;
  const std::string name = "Stage amp 1     ";
  std::copy(name.begin(), name.end(), img.begin() + 22);
  // Type 4 is the external FIR, the only type whose taps are read from the device, so a block read
  // continues with outputs 1 and 3 and skips 0 and 2.
  const std::uint8_t types[4] = {0, 4, 3, 4};
  for (int o = 0; o < 4; ++o) {
    img[static_cast<std::size_t>(632 + o)] = types[o];
    const int lp = 3000 + o, hp = 1000 + o;
    // The edges are two bytes each, high byte first: 3003 for output 3 is 0x0BBB, stored as 0x0B,
    // 0xBB. Adding the output number gives each output its own value, so settings swapped between
    // outputs are noticed.
    img[static_cast<std::size_t>(636 + 2 * o)] = static_cast<std::uint8_t>(lp >> 8);
    img[static_cast<std::size_t>(637 + 2 * o)] = static_cast<std::uint8_t>(lp & 255);
    img[static_cast<std::size_t>(644 + 2 * o)] = static_cast<std::uint8_t>(hp >> 8);
    img[static_cast<std::size_t>(645 + 2 * o)] = static_cast<std::uint8_t>(hp & 255);
    img[static_cast<std::size_t>(652 + o)] = static_cast<std::uint8_t>(o + 2);
  }
  d.SetMemory(0, 0, std::vector<std::uint8_t>(img.begin(), img.end()));
  for (int o = 0; o < 4; ++o) {
    std::vector<std::uint8_t> taps(1536, 0);
    for (int t = 0; t < 512; ++t) {
      // Output 3 gets a single tap of 0x100000, which is 0.5, so its curve is flat and known in
      // advance. The other outputs get varied 24-bit patterns, which make a lost or misplaced tap
      // visible; the unsigned arithmetic wraps before the mask cuts it to 24 bits.
      const std::uint32_t v = o == 3 ? (t == 0 ? 0x100000u : 0u) : ((t * 40503u + 0x123456u * (o + 1)) & 0xFFFFFFu);
      taps[static_cast<std::size_t>(3 * t)] = static_cast<std::uint8_t>(v >> 16);
      taps[static_cast<std::size_t>(3 * t + 1)] = static_cast<std::uint8_t>(v >> 8);
      taps[static_cast<std::size_t>(3 * t + 2)] = static_cast<std::uint8_t>(v);
    }
    // The taps follow the 768-byte image directly, 512 taps of 3 bytes for each output, so output
    // 3 starts at 768 + 4608 = 5376.
    d.SetMemory(0, 768 + 1536 * o, taps);
  }
  for (int k = 0; k < 50; ++k) {
    const std::string n = SlotName(k);
    // Stored programs lie 8192 bytes apart in bank 1, with the name at offset 632 of each, the
    // same offset as ProgramName within a program block.
    d.SetMemory(1, 8192 * k + 632, std::vector<std::uint8_t>(n.begin(), n.end()));
  }
}

void UseSmallGrid(App& app) {
  app.shell.GraphFrequencies = {20.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f};
  // The index of the last point, not the number of points, so it must stay one less than the size
  // of the list above. The curves computed from taps have one value for each grid point.
  app.shell.GraphPointLast = 4;
}

std::vector<std::uint8_t> ReadFrame(std::uint8_t id, int bank, int address, int count) {
  // A read request is 13 bytes with a 24-bit address, high byte first. The name of slot 49 is at
  // 8192 * 49 + 632 = 402040 = 0x062278, sent as 06 22 78, so the third address byte is needed for
  // the later slots.
  return {0xF0,
          0x55,
          id,
          0x1F,
          static_cast<std::uint8_t>(bank),
          static_cast<std::uint8_t>(address >> 16),
          static_cast<std::uint8_t>(address >> 8),
          static_cast<std::uint8_t>(address),
          static_cast<std::uint8_t>(count),
          0,
          0,
          0,
          0xF7};
}

void ReadsEveryRecordInOrder(LinkTestApp& t, emu::Device& device);

// The same reads over loopback TCP and over the pseudo-terminal of the USB device.
TEST(ReadDeviceMemory, ConnectReadFillsTheRecordsInTheExactSequenceOverBothLinks) {
  for (bool usb : {false, true}) {
    SCOPED_TRACE(usb ? "USB pseudo-terminal" : "loopback TCP");
    LinkTestApp t;
    UseSmallGrid(t.app);
    testsupport::PortsFolder ports;
    // Only one of the two is made in a pass; both are held out here so that the chosen device
    // outlives the branch that creates it and still answers during the reads.
    std::unique_ptr<EmulatedTcpDevice> tcp;
    std::unique_ptr<testsupport::EmulatedPtyDevice> pty;
    if (usb) {
      pty = std::make_unique<testsupport::EmulatedPtyDevice>(emu::Identity{0x21, 0});
      ports.Link(3, pty->Path());
      t.UseRealLinks(SerialLinkOptions{ports.Path()});
      t.AddUsbDevice(kDev, 3);
    } else {
      tcp = std::make_unique<EmulatedTcpDevice>(emu::Identity{0x21, 0}, "127.0.0.1");
      ASSERT_TRUE(t.AddTcpDevice(kDev, *tcp));
    }
    emu::Device& device = usb ? pty->device() : tcp->device();
    PrepareDevice(device);
    ASSERT_EQ(ModRxTx(t.app).IdentifyDevice(kDev), kTrue);
    ReadsEveryRecordInOrder(t, device);
  }
}

void ReadsEveryRecordInOrder(LinkTestApp& t, emu::Device& device) {
  // Drops the frames of the identification done by the caller, so the log compared below starts
  // with the first block read.
  device.ClearLog();
  // Taps of outputs that are not read stay as the PC had them.
  t.app.devices.FirTaps[kDev][0].fill(77);
  t.app.devices.FirTaps[kDev][2].fill(88);

  DeviceMemory memory(t.app);
  ASSERT_TRUE(memory.ReadProgramBlock(kDev));
  ASSERT_TRUE(memory.ReadHeaderAndProgramNames(kDev));

  std::vector<std::vector<std::uint8_t>> expected;
  // 14 reads of 48 bytes cover the 672 bytes of the block, the last one starting at 720. With 64
  // tap reads, 2 header reads and 50 names this makes 130 frames in all.
  for (int k = 0; k < 14; ++k) expected.push_back(ReadFrame(0x21, 0, 96 + 48 * k, 48));
  // 32 reads of 48 bytes make the 1536 bytes of one output's taps; the outputs without an external
  // FIR must not appear in the log at all.
  for (int o : {1, 3})
    for (int k = 0; k < 32; ++k) expected.push_back(ReadFrame(0x21, 0, 768 + 1536 * o + 48 * k, 48));
  expected.push_back(ReadFrame(0x21, 0, 0, 48));
  expected.push_back(ReadFrame(0x21, 0, 48, 48));
  for (int k = 0; k < 50; ++k) expected.push_back(ReadFrame(0x21, 1, 8192 * k + 632, 16));
  const auto log = device.FrameLog();
  // Stops the test when the counts differ, because the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(log.size(), expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].bytes, expected[i]) << "frame " << i;

  // Packing the records again gives the device's memory.
  DeviceImagePacking packing(t.app);
  t.app.devices.ImageBuffer.fill(0);
  packing.PackDeviceHeader(kDev);
  packing.PackProgramBlock(kDev);
  const auto mem = device.MemoryRange(0, 0, 768);
  EXPECT_EQ(std::vector<std::uint8_t>(t.app.devices.ImageBuffer.begin(), t.app.devices.ImageBuffer.end()), mem);

  // Taps as their unsigned 24-bit patterns, only for the external-FIR outputs.
  const auto tapBytes = device.MemoryRange(0, 768 + 1536, 1536);
  for (int tp = 0; tp < 512; ++tp) {
    // Not sign-extended: 0xFFFFFF is kept as 16777215 and not as -1, although as a coefficient it
    // is negative.
    const std::int32_t v = tapBytes[3 * tp] * 65536 + tapBytes[3 * tp + 1] * 256 + tapBytes[3 * tp + 2];
    EXPECT_EQ(t.app.devices.FirTaps[kDev][1][tp], v) << tp;
  }
  EXPECT_EQ(t.app.devices.FirTaps[kDev][3][0], 0x100000);
  EXPECT_EQ(t.app.devices.FirTaps[kDev][0][5], 77);
  EXPECT_EQ(t.app.devices.FirTaps[kDev][2][5], 88);

  // The FIR curves of output 3 (a tap of 0.5): -6 dB at every grid point; the graph shows the last read.
  for (int p = 0; p <= 4; ++p) {
    EXPECT_NEAR(t.app.fir.ExternalFirResponse[kDev][3][p], -6.0206, 1e-3) << p;
    // There is one graph curve per device, overwritten by each tap read, so it ends as the curve
    // of output 3 and not of output 1.
    EXPECT_NEAR(t.app.fir.FirGraphCurve[kDev][p], -6.0206, 1e-3) << p;
  }
  EXPECT_EQ(t.app.fir.ExternalFirResponse[kDev][1].size(), 5u);

  // FIR settings from the block.
  for (int o = 0; o < 4; ++o) {
    const FirSettings& f = t.app.fir.FirSettingsApplied[kDev][o];
    EXPECT_EQ(f.LowPassEdge, 3000 + o);
    EXPECT_EQ(f.HighPassEdge, 1000 + o);
    EXPECT_EQ(f.TapsIndex, o + 2);
    EXPECT_EQ(t.app.fir.FirSettingsEdit[kDev][o], f);
  }
  EXPECT_EQ(t.app.fir.FirSettingsApplied[kDev][1].FirType, 4);

  // Header-derived state.
  EXPECT_EQ(t.app.devices.FirmwareVersions[kDev], "3.10");
  EXPECT_EQ(t.app.devices.OldFirmware[kDev], kFalse);
  EXPECT_EQ(t.app.devices.NoSourcePriority[kDev], kFalse);
  EXPECT_EQ(t.app.devices.HideLockButtons[kDev], kTrue);
  EXPECT_EQ(t.app.list.DisplayNames[kDev], "Stage amp 1     ");
  const auto& s = t.app.devices.DeviceSettings[kDev];
  for (int k = 0; k < 50; ++k) EXPECT_EQ(s.ProgramNames[k], SlotName(k));
  // The device reports 0x99; without bit 7 that is slot 25, whose stored name becomes the loaded
  // program's name.
  EXPECT_EQ(s.LoadedProgramName, SlotName(25));
  EXPECT_EQ(t.app.devices.ExtendedProgramLoaded[kDev], kTrue);
  EXPECT_TRUE(device.UnknownFrames().empty());
}

TEST(ReadDeviceMemory, FirmwareAndCurrentProgramEdges) {
  struct Case {
    std::uint8_t major, minor, program;
    const char* text;
    Bool16 old, extended;
    std::string loaded;
  };
  // The rows sit on the limits: 2.9 counts as old firmware and 3.0 does not, program 19 is not
  // extended and 20 is. Minor version 10 must read "3.10", and 0x80 | 20 must find slot 20. Only
  // slots 0 to 49 have names, so 120 gives an empty one.
  const Case cases[] = {
      {2, 9, 19, "2.9", kTrue, kFalse, SlotName(19)},
      {3, 0, 0x80 | 20, "3.0", kFalse, kTrue, SlotName(20)},
      {3, 10, 49, "3.10", kFalse, kTrue, SlotName(49)},
      {4, 1, 120, "4.1", kFalse, kTrue, ""},  // slot 120 names no stored program
  };
  EmulatedTcpDevice emulated({0x21, 0}, "127.0.0.1");
  PrepareDevice(emulated.device());
  // One app serves all the rows, so each read must also replace what the row before left: the
  // empty name of the last row has to overwrite the name of slot 49.
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  for (const auto& c : cases) {
    emulated.device().SetMemory(0, 1, {c.program, c.major, c.minor});
    ASSERT_TRUE(DeviceMemory(t.app).ReadHeaderAndProgramNames(kDev));
    EXPECT_EQ(t.app.devices.FirmwareVersions[kDev], c.text);
    EXPECT_EQ(t.app.devices.OldFirmware[kDev], c.old) << c.text;
    EXPECT_EQ(t.app.devices.ExtendedProgramLoaded[kDev], c.extended) << c.text;
    EXPECT_EQ(t.app.devices.DeviceSettings[kDev].LoadedProgramName, c.loaded) << c.text;
  }
}

TEST(ReadDeviceMemory, WithoutExternalFirNoTapsAreRead) {
  EmulatedTcpDevice emulated({0x21, 0}, "127.0.0.1");
  PrepareDevice(emulated.device());
  // None of the four types is 4, so the block read must end after its own 14 frames, even with the
  // FIR crossovers switched on in the next line.
  emulated.device().SetMemory(0, 632, {0, 1, 3, 2});
  emulated.device().SetMemory(0, 607, {0x0F});  // every output on its FIR crossover
  LinkTestApp t;
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  ASSERT_TRUE(DeviceMemory(t.app).ReadProgramBlock(kDev));
  EXPECT_EQ(emulated.device().CountOf(0x1F), 14);
}

TEST(ReadDeviceMemory, TapPatternsDecodeToCoefficients) {
  // 20 00 00 = 1.0, FF FF FF = -2^-21, 80 00 00 = -4.0, 7F FF FF = 4 - 2^-21: a single tap of each gives
  // that gain at every frequency.
  struct Case {
    std::uint32_t pattern;
    double gain;
  };
  // The gains are magnitudes, because a response in dB has no sign: 0x800000 stands for -4.0 but
  // gives 4.0, about +12.04 dB, and 0xFFFFFF gives 2^-21, about -126.4 dB.
  const Case cases[] = {{0x200000, 1.0}, {0xFFFFFF, 1.0 / 2097152}, {0x800000, 4.0}, {0x7FFFFF, 4.0 - 1.0 / 2097152}};
  EmulatedTcpDevice emulated({0x21, 0}, "127.0.0.1");
  LinkTestApp t;
  UseSmallGrid(t.app);
  ASSERT_TRUE(t.AddTcpDevice(kDev, emulated));
  for (const auto& c : cases) {
    std::vector<std::uint8_t> taps(1536, 0);
    taps[0] = static_cast<std::uint8_t>(c.pattern >> 16);
    taps[1] = static_cast<std::uint8_t>(c.pattern >> 8);
    taps[2] = static_cast<std::uint8_t>(c.pattern);
    emulated.device().SetMemory(0, 768, taps);
    ASSERT_TRUE(DeviceMemory(t.app).ReadFirTaps(kDev, 0));
    EXPECT_EQ(t.app.devices.FirTaps[kDev][0][0], static_cast<std::int32_t>(c.pattern));
    // Index 2 is the 1000 Hz point of the small grid. A single tap has the same gain at all
    // frequencies, so one point is enough.
    EXPECT_NEAR(t.app.fir.ExternalFirResponse[kDev][0][2], 20 * std::log10(c.gain), 1e-6) << c.pattern;
  }
}

// ---- reads that fail midway ----------------------------------------------------------------------------

struct FailingPeer {
  explicit FailingPeer(int framesAnswered) {
    tcp = &t.UseFakeTcp();
    tcp->peer.device = &device;
    // The limit is counted in bytes and a request has 13, so the link takes exactly this many
    // whole frames and fails on the next one.
    tcp->peer.acceptBytes = 13 * framesAnswered;
    t.AddFakeTcpDevice(kDev);
    PrepareDevice(device);
    UseSmallGrid(t.app);
  }
  // Declared before the app so that it is destroyed after it: the fake link in the app holds a
  // pointer to this device.
  emu::Device device{{0x21, 0}};
  LinkTestApp t;
  testsupport::FakeTcpLink* tcp = nullptr;
};

// Records of the PC unlike anything the device holds.
void MakeDistinctive(App& app) {
  std::vector<std::uint8_t> bytes(kHeaderSize);
  for (int i = 0; i < kHeaderSize; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(200 - i);
  HeaderFromBytes(app.devices.DeviceHeaders[kDev], bytes.data(), FieldOrder::Record);
  app.devices.ProgramBlocks[kDev].MasterGain = 3;
  app.devices.ProgramBlocks[kDev].FirType[1] = 2;
  for (int o = 0; o < kOutputCount; ++o) {
    // Derived from the block just changed, so this must come after the FirType line; the PC then
    // starts from settings that agree with its own block.
    app.fir.FirSettingsApplied[kDev][o] = FirSettingsFromProgramBlock(app.devices.ProgramBlocks[kDev], o);
    app.fir.FirSettingsEdit[kDev][o] = app.fir.FirSettingsApplied[kDev][o];
    app.devices.FirTaps[kDev][o].fill(70 + o);
    app.fir.ExternalFirResponse[kDev][o] = {1.0 + o, 2, 3, 4, 5};
  }
  app.fir.FirGraphCurve[kDev] = {9, 9, 9, 9, 9};
  app.devices.DeviceSettings[kDev].ProgramNames.fill("old");
  app.devices.DeviceSettings[kDev].LoadedProgramName = "old current";
  app.devices.FirmwareVersions[kDev] = "1.0";
  app.devices.OldFirmware[kDev] = kTrue;
  app.devices.HideLockButtons[kDev] = kFalse;
  app.devices.NoSourcePriority[kDev] = kTrue;
  app.list.DisplayNames[kDev] = "kept name";
}

// A read that fails at any of its frames takes nothing: every PC record is as it was, the part read before
// the failure included, and the read that failed was the last one sent. The device's block sets outputs 1
// and 3 to an imported FIR, so the block read goes on to their taps.
TEST(ReadDeviceMemoryFailure, AReadFailingAtAnyFrameLeavesEveryPcRecordAsItWas) {
  enum class Read { Block, Header, Both };
  // The number answered is also the index of the frame that fails. The order is 0 to 13 for the
  // block, 14 to 45 for output 1, 46 to 77 for output 3, then 2 header reads and 50 names. So 14 +
  // 32 = 46 is output 3's first tap read, and 14 + 64 + 2 + 49 = 129 is the last frame.
  const struct {
    const char* what;
    Read read;
    int answered;
  } cases[] = {{"first block read", Read::Block, 0},
               {"block read", Read::Block, 5},
               {"last block read", Read::Block, 13},
               {"output 1's first tap read", Read::Block, 14},
               {"output 1's tap read", Read::Block, 14 + 10},
               {"output 3's first tap read, output 1 read whole", Read::Block, 14 + 32},
               {"last tap read", Read::Block, 14 + 63},
               {"first header read", Read::Header, 0},
               {"second header read", Read::Header, 1},
               {"first name read", Read::Header, 2},
               {"name read at slot five", Read::Header, 2 + 5},
               {"last name read", Read::Header, 2 + 49},
               {"header read after the whole block", Read::Both, 14 + 64 + 1},
               {"last name read after the whole block", Read::Both, 14 + 64 + 2 + 49}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FailingPeer f(c.answered);
    App& app = f.t.app;
    MakeDistinctive(app);
    const testsupport::PcRecords before = testsupport::HeldRecords(app, kDev);
    DeviceMemory memory(app);
    switch (c.read) {
      case Read::Block:
        EXPECT_FALSE(memory.ReadProgramBlock(kDev));
        break;
      case Read::Header:
        EXPECT_FALSE(memory.ReadHeaderAndProgramNames(kDev));
        break;
      case Read::Both: {
        // Both reads gather into one reading that is never taken here. The calls without a reading
        // store their result as soon as they succeed, so the finished block would already be in
        // the PC's records when the header read fails.
        DeviceReading reading;
        ASSERT_TRUE(memory.ReadProgramBlock(kDev, reading));
        EXPECT_FALSE(memory.ReadHeaderAndProgramNames(kDev, reading));
        break;
      }
    }
    const testsupport::PcRecords after = testsupport::HeldRecords(app, kDev);
    EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
    // One frame more than was answered: the failing request itself is counted, and nothing is sent
    // after it, neither a repeat nor the next read.
    EXPECT_EQ(f.tcp->peer.sent.size(), static_cast<std::size_t>(c.answered + 1));
  }
}

// Read whole, a reading is taken at once: what the block's and the header's reads gathered lands together.
TEST(ReadDeviceMemory, AReadingIsTakenWholeOnlyWhenTaken) {
  // Far more than the 130 frames a complete read needs, so the link does not fail in this test.
  FailingPeer f(1000);
  App& app = f.t.app;
  MakeDistinctive(app);
  const testsupport::PcRecords before = testsupport::HeldRecords(app, kDev);
  DeviceMemory memory(app);
  DeviceReading reading;
  ASSERT_TRUE(memory.ReadProgramBlock(kDev, reading));
  ASSERT_TRUE(memory.ReadHeaderAndProgramNames(kDev, reading));
  EXPECT_TRUE(testsupport::HeldRecords(app, kDev) == before) << "nothing is taken while the reads go on";
  memory.TakeReading(kDev, reading);
  EXPECT_EQ(app.devices.ProgramBlocks[kDev].FirType[3], kFirTypeExtFir);
  EXPECT_EQ(app.fir.FirSettingsApplied[kDev][3].LowPassEdge, 3003);
  EXPECT_EQ(app.devices.FirTaps[kDev][3][0], 0x100000);
  EXPECT_EQ(app.devices.FirTaps[kDev][0][0], 70) << "an output not read keeps the PC's taps";
  EXPECT_EQ(app.devices.FirmwareVersions[kDev], "3.10");
  EXPECT_EQ(app.list.DisplayNames[kDev], "Stage amp 1     ");
  EXPECT_EQ(app.devices.DeviceSettings[kDev].ProgramNames[49], SlotName(49));
  EXPECT_EQ(app.devices.DeviceSettings[kDev].LoadedProgramName, SlotName(25));
}

TEST(ReadDeviceMemoryFailure, NothingIsTakenFromADeviceThatIsOfflineOrWhileSendingIsSuspended) {
  FailingPeer f(1000);
  // A marker value: the prepared device holds 83 at this place (image byte 124), so a block taken
  // by mistake would change it.
  f.t.app.devices.ProgramBlocks[kDev].MasterGain = 3;
  f.t.app.link.SendSuspended = kTrue;
  EXPECT_FALSE(DeviceMemory(f.t.app).ReadProgramBlock(kDev));
  // Lifted again before the device goes off-line, so that the next two refusals come from the
  // connection state and not from the suspension.
  f.t.app.link.SendSuspended = kFalse;
  f.t.app.list.DeviceList[kDev].Connected = kFalse;
  EXPECT_FALSE(DeviceMemory(f.t.app).ReadHeaderAndProgramNames(kDev));
  EXPECT_FALSE(DeviceMemory(f.t.app).ReadFirTaps(kDev, 0));
  EXPECT_EQ(f.t.app.devices.ProgramBlocks[kDev].MasterGain, 3);
  EXPECT_TRUE(f.tcp->peer.sent.empty());
  EXPECT_FALSE(DeviceMemory(f.t.app).ReadFirTaps(kDev, 4));
  EXPECT_FALSE(DeviceMemory(f.t.app).ReadProgramBlock(101));
}

TEST(ReadDeviceMemoryFailure, ACountTheCommandSetDoesNotListReadsNothing) {
  // The count is checked before it is narrowed to the frame's one byte: 304 would go out as 48, 272 as 16.
  FailingPeer f(100000);
  std::vector<std::uint8_t> dest(400, 0xAB);
  // The refused counts include neighbours of 16 and 48, and 64, which fits in a byte but is still
  // not a listed count. The value -208 would also become 48 when cut to one byte, since -208 + 256
  // = 48.
  for (const int count : {0, 1, 15, 17, 47, 49, 64, 272, 304, -208}) {
    SCOPED_TRACE(count);
    EXPECT_FALSE(DeviceMemory(f.t.app).ReadMemory(kDev, kBankLive, 0, count, dest.data()));
    EXPECT_EQ(f.tcp->peer.sentCount, 0u);
  }
  EXPECT_TRUE(std::all_of(dest.begin(), dest.end(), [](std::uint8_t b) { return b == 0xAB; }));
  // A refused count is the caller's error and not a link failure, so the device must stay
  // connected.
  EXPECT_EQ(f.t.app.list.DeviceList[kDev].Connected, kTrue);
  for (const int count : {16, 48}) {
    EXPECT_TRUE(DeviceMemory(f.t.app).ReadMemory(kDev, kBankLive, 0, count, dest.data())) << count;
  }
  EXPECT_EQ(f.tcp->peer.sentCount, 2u);
}

}  // namespace
