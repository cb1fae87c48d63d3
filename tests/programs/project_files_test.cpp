/*
 * Checks how the workspace and project files are written, read back and refused. The first tests
 * compare saved files with byte strings built by hand; the round-trip tests then trust that layout
 * and compare whole App states. The damage tests start from one good file and spoil a copy per
 * case, since a load must check the file to its end before it changes the App. Each test works in
 * the folder of its own TestBench, which also records the messages shown and feeds queued answers
 * to the file dialogs. A project load follows a fixed order: read and check, tear down the old
 * session, then replace the state.
 */
#include "programs/project_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/app.h"
#include "common/init_config.h"
#include "common/pc_config.h"
#include "engine/engine_refresh.h"
#include "file_size_limit.h"
#include "group_table.h"
#include "test_app.h"

namespace {

// Builds expected file bytes from the layout tables, independently of the code under test.
struct Golden {
  // The bytes are appended in file order, so the calls must follow the layout exactly; there is no
  // seeking back to fill in a field.
  std::string b;
  void u8(int v) { b.push_back(static_cast<char>(v & 0xFF)); }
  // Low byte first. A true flag passed as -1 comes out as FF FF, because u8 masks each half.
  void i16(int v) { u8(v); u8(v >> 8); }
  // The 64-bit argument takes both signed values such as -1 and full unsigned 32-bit patterns from
  // f32 without changing their low four bytes.
  void i32(std::int64_t v) { for (int s = 0; s < 32; s += 8) u8(static_cast<int>(v >> s)); }
  void f32(float v) { i32(std::bit_cast<std::uint32_t>(v)); }
  // A string is a 16-bit byte count followed by its bytes, without a terminator, so an empty one
  // still takes two bytes.
  void str(const std::string& s) { i16(static_cast<int>(s.size())); b += s; }
  void raw(const std::string& s) { b += s; }
};

// One device entry takes 16 bytes plus the lengths of its address and display name. The defaults
// describe an unlisted entry, where kind is 2 and standby is 1 rather than zero. The offset sums
// further down rely on the 16.
void GoldenEntry(Golden& g, int dev, const std::string& addr = "", int kind = 2, int listed = 0, int model = 0,
                 int standby = 1, const std::string& name = "") {
  g.i16(0);
  g.i16(0);
  g.i16(dev);
  g.str(addr);
  g.i16(kind);
  g.i16(listed);
  g.u8(model);
  g.u8(standby);
  g.str(name);
}

// One group record takes 214 bytes plus its name and parameters. With the 480 parameter bytes and
// an empty name that makes 694, the figure the damage cases use to find the last group.
void GoldenGroup(Golden& g, const std::string& name, int inUse, std::int64_t handle, const std::string& params,
                 int memberDev = -1) {
  g.str(name);
  g.i16(inUse);
  g.i16(0);
  g.i32(handle);
  g.raw(params);
  g.i16(0);
  // There are 101 member flags, for indexes 0 to 100, so index 0 has its two bytes in the file as
  // well. The default of -1 for memberDev matches no index and leaves all flags clear.
  for (int d = 0; d <= 100; ++d) g.i16(d == memberDev ? -1 : 0);
}

}  // namespace

// The size adds up as 2 for the mark, 100 entries of 16, 8 for the list window's position and 8
// groups of 694: 2 + 1600 + 8 + 5552 = 7162. No device is listed and no group is in use, so the
// variable parts are absent.
TEST(WorkspaceLayoutTest, EmptyWorkspaceIs7162BytesInTheTableLayout) {
  TestBench t;
  ASSERT_TRUE(ProjectFiles(*t.app).SaveTempProject());
  const std::string file = TestBench::ReadFile(t.Workspace());
  Golden g;
  g.i16(53);
  for (int dev = 1; dev <= 100; ++dev) GoldenEntry(g, dev);
  g.f32(0);
  g.f32(0);
  for (int k = 0; k < 8; ++k) GoldenGroup(g, "", 0, 255, DefaultGroupParamsFromTable());
  // The expected bytes are measured first, so that a slip in the builder is not mistaken for a
  // fault in the saved file.
  ASSERT_EQ(g.b.size(), 7162u);
  EXPECT_EQ(file.size(), 7162u);
  EXPECT_TRUE(file == g.b);
}

// Sets values near the edges of their fields, such as the last reserved byte and the last tap, so
// that a wrong base or stride moves a byte the comparison sees.
TEST(WorkspaceLayoutTest, ListedDeviceAndGroupInUseSitWhereTheTablesPutThem) {
  TestBench t;
  App& a = *t.app;
  DeviceListEntry& e = a.list.DeviceList[5];
  e.Listed = kTrue;
  e.Address = "10.0.0.5";
  e.ModelCode = 3;
  e.Standby = 0;
  e.DisplayName = "Amp";
  DeviceHeader& h = a.devices.DeviceHeaders[5];
  h.CurrentProgram = 7;
  SetFieldText(h.DeviceName, "AMP-ONE");
  SetFieldText(h.DevicePassword, "secret");
  h.SourcePriority(1, 2) = 0x0B;
  h.Reserved76[19] = 0xEE;
  ProgramBlock& p = a.devices.ProgramBlocks[5];
  p.MasterGain = 120;
  p.InputName(2, 3) = 'x';
  p.Routing(3, 1) = 0x9E;
  p.FirLowPassEdge(1, 0) = 0x4E;
  p.FirLowPassEdge(1, 1) = 0x20;
  p.FirName(3, 15) = 'Z';
  p.Reserved648[23] = 0xAB;
  // Both values have all of their low 24 bits set, one as a negative number and one as a positive
  // one. The file must keep them apart as full 32-bit integers.
  a.devices.FirTaps[5][1][0] = -1;
  a.devices.FirTaps[5][3][511] = 0xFFFFFF;
  GroupRecord& gr = a.groups.Groups[2];
  gr.Name = "G2";
  gr.InUse = kTrue;
  gr.WindowHandle = 4711;
  gr.Member[5] = kTrue;
  gr.Params.MasterGain() = 100;
  a.groups.DeviceListWindowTop = 150;
  a.groups.DeviceListWindowLeft = 300;
  a.groups.GroupWindowTops[2] = 1234.5f;
  a.groups.GroupWindowLefts[2] = 60;
  a.groups.GroupWindowTops[3] = 99;  // group 3 is not in use: its position is not stored

  ASSERT_TRUE(ProjectFiles(a).SaveTempProject());
  const std::string file = TestBench::ReadFile(t.Workspace());

  Golden g;
  g.i16(53);
  for (int dev = 1; dev <= 100; ++dev) {
    if (dev == 5)
      GoldenEntry(g, 5, "10.0.0.5", 2, -1, 3, 0, "Amp");
    else
      GoldenEntry(g, dev);
  }
  // The list window's position follows the 100 entries, and the data of the listed devices comes
  // after it, before any group.
  g.f32(150);
  g.f32(300);
  std::string header(96, '\0');
  header[1] = 7;
  std::memcpy(&header[22], "AMP-ONE         ", 16);  // password bytes 38..43 stay zero
  // Fields held per channel are interleaved: element (o, i) lies at base + o + 4 * i.
  // SourcePriority(1, 2) is therefore at 64 + 1 + 8 = 73, and InputName(2, 3) in the block at 4 +
  // 2 + 12 = 18.
  header[64 + 1 + 4 * 2] = 0x0B;
  header[95] = static_cast<char>(0xEE);
  std::string block(672, '\0');
  block[28] = 120;
  block[4 + 2 + 4 * 3] = 'x';
  block[354 + 3 + 4 * 1] = static_cast<char>(0x9E);
  // The two bytes of one edge frequency are four apart because the outputs are interleaved here
  // too. Output 1 has its high byte at 541 and its low byte at 545.
  block[540 + 1] = 0x4E;
  block[540 + 1 + 4] = 0x20;
  block[568 + 3 + 4 * 15] = 'Z';
  block[671] = static_cast<char>(0xAB);
  g.raw(header);
  g.raw(block);
  // Output by output, 512 taps of four bytes each: 8192 bytes, which with the 96 of the header and
  // the 672 of the block makes 8960 per listed device.
  for (int o = 0; o < 4; ++o)
    for (int k = 0; k < 512; ++k) g.i32(o == 1 && k == 0 ? -1 : (o == 3 && k == 511 ? 0xFFFFFF : 0));
  std::string params = DefaultGroupParamsFromTable();
  params[0] = 100;
  for (int k = 0; k < 8; ++k) {
    if (k == 2)
      GoldenGroup(g, "G2", -1, 4711, params, 5);
    else
      GoldenGroup(g, "", 0, 255, DefaultGroupParamsFromTable());
  }
  // Positions come after all eight groups and only for those in use, so group 2 alone adds eight
  // bytes here.
  g.f32(1234.5f);
  g.f32(60);

  EXPECT_EQ(file.size(), 7162u + 8960u + 8u + 8u + 3u + 2u);
  ASSERT_EQ(file.size(), g.b.size());
  // Comparing byte by byte and stopping at the first difference gives the offset at which the
  // layout went wrong.
  for (std::size_t i = 0; i < file.size(); ++i) ASSERT_EQ(file[i], g.b[i]) << "byte " << i;
}

namespace {

// Three devices (USB and TCP, different models), two groups in use and distinctive parameters.
void FillDistinctiveState(App& a) {
  struct Dev {
    int dev;
    const char* addr;
    std::int16_t kind;
    std::uint8_t model;
    const char* name;
  };
  // The outer blanks in the first name must survive the round trip; a load or save that trimmed
  // names would fail the comparison.
  const Dev devs[] = {{1, "USB", 0, 0, " Talvex "}, {7, "192.168.1.7", 2, 1, "Left stack"},
                      {42, "192.168.1.42", 2, 4, "Sub"}};
  // A fixed seed gives the same bytes on every run, so a failure can be repeated. The arithmetic
  // is unsigned, where overflow wraps by definition.
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<std::uint8_t>(seed >> 16); };
  for (const Dev& d : devs) {
    DeviceListEntry& e = a.list.DeviceList[d.dev];
    e.Listed = kTrue;
    e.Connected = kTrue;  // stored as held
    e.Address = d.addr;
    e.LinkKind = d.kind;
    e.ModelCode = d.model;
    e.Standby = 0;
    e.DisplayName = d.name;
    std::uint8_t hb[96], pb[672];
    for (auto& x : hb) x = next();
    for (auto& x : pb) x = next();
    // Byte 538 of the block is FirType of output 2. It is set before the block is brought into
    // range, so the value checked later is one that step accepted.
    pb[536 + 2] = 4;  // output 2 holds an imported FIR
    HeaderFromBytes(a.devices.DeviceHeaders[d.dev], hb, FieldOrder::Record);
    ProgramBlockFromBytes(a.devices.ProgramBlocks[d.dev], pb, FieldOrder::Record);
    // A state the editors could hold, so that it comes back byte for byte (a load brings bytes outside
    // the editors' ranges into them).
    DeviceHeader& h = a.devices.DeviceHeaders[d.dev];
    // The range depends on the model and on the bridge bytes, so the offer is built from this
    // header's own random bridge bytes, as they stand before the call.
    BringDeviceHeaderIntoRange(h, DeviceOffer{true, d.model, h.BridgeCh12, h.BridgeCh34});
    BringProgramBlockIntoRange(a.devices.ProgramBlocks[d.dev], true);
    // Every third tap is zero or negative, down to -255. The others reach 255 * 40000 = 10200000,
    // above 0x7FFFFF, so codes with bit 23 set are stored as well.
    for (int o = 0; o < 4; ++o)
      for (int k = 0; k < 512; ++k)
        a.devices.FirTaps[d.dev][o][k] = (k % 3 == 0) ? -static_cast<std::int32_t>(next()) : next() * 40000;
  }
  a.groups.Groups[0].Name = " Stage L ";
  a.groups.Groups[0].InUse = kTrue;
  a.groups.Groups[0].Member[7] = kTrue;
  a.groups.Groups[0].Member[42] = kTrue;
  a.groups.Groups[0].MemberCount = 2;
  a.groups.Groups[0].Params.Band(GroupParams::kInputBandGain, 2, 11) = 44;
  // Group 3 is in use without a name or members, so its position must be stored on the strength of
  // InUse alone.
  a.groups.Groups[3].InUse = kTrue;
  a.groups.Groups[3].Params.StereoLink(1) = 1;
  a.groups.Groups[5].Params.MasterGain() = 17;  // a free group keeps its old parameters in the file
  a.groups.DeviceListWindowTop = 435;
  a.groups.DeviceListWindowLeft = 7215;
  a.groups.GroupWindowTops[0] = 30;
  a.groups.GroupWindowLefts[0] = 4500;
  a.groups.GroupWindowTops[3] = 915;
  a.groups.GroupWindowLefts[3] = 15;
}

// Compares what a file is meant to carry, not the two App objects as a whole. The differences a
// load makes on purpose are worked into the expected side: zero password bytes, no open group
// editor and the window handle reset to 255.
void ExpectSameLoadedState(const App& want, const App& got) {
  for (int dev = 1; dev <= 100; ++dev) {
    const DeviceListEntry& w = want.list.DeviceList[dev];
    const DeviceListEntry& g = got.list.DeviceList[dev];
    EXPECT_EQ(g.Connected, w.Connected);
    EXPECT_EQ(g.EditorOpen, w.EditorOpen);
    EXPECT_EQ(g.DeviceNumber, dev);
    EXPECT_EQ(g.Address, w.Address);
    EXPECT_EQ(g.LinkKind, w.LinkKind);
    EXPECT_EQ(g.Listed, w.Listed);
    EXPECT_EQ(g.ModelCode, w.ModelCode);
    EXPECT_EQ(g.Standby, w.Standby);
    EXPECT_EQ(g.DisplayName, w.DisplayName);
    // Unlisted devices have no header, block or taps in the file, so there is nothing to compare
    // for them.
    if (w.Listed != kTrue) continue;
    std::uint8_t wh[96], gh[96], wp[672], gp[672];
    HeaderToBytes(want.devices.DeviceHeaders[dev], wh, FieldOrder::Record);
    HeaderToBytes(got.devices.DeviceHeaders[dev], gh, FieldOrder::Record);
    // Only the expected copy is cleared. The loaded header is compared as it came, so password
    // bytes that reached the file would show here.
    std::memset(wh + 38, 0, 6);
    EXPECT_EQ(0, std::memcmp(wh, gh, 96)) << "header of " << dev;
    for (int i = 38; i < 44; ++i) EXPECT_EQ(gh[i], 0);
    ProgramBlockToBytes(want.devices.ProgramBlocks[dev], wp, FieldOrder::Record);
    ProgramBlockToBytes(got.devices.ProgramBlocks[dev], gp, FieldOrder::Record);
    EXPECT_EQ(0, std::memcmp(wp, gp, 672)) << "block of " << dev;
    EXPECT_EQ(want.devices.FirTaps[dev], got.devices.FirTaps[dev]);
  }
  for (int k = 0; k < 8; ++k) {
    // A copy, because want is const and two of its fields have to be changed before the records
    // can be compared as a whole.
    GroupRecord w = want.groups.Groups[k];
    w.EditorOpen = kFalse;
    w.WindowHandle = 255;
    EXPECT_EQ(got.groups.Groups[k], w) << "group " << k;
    // A group not in use has no position in the file, so the two sides may differ there.
    if (w.InUse == kTrue) {
      EXPECT_EQ(got.groups.GroupWindowTops[k], want.groups.GroupWindowTops[k]);
      EXPECT_EQ(got.groups.GroupWindowLefts[k], want.groups.GroupWindowLefts[k]);
    }
  }
  EXPECT_EQ(got.groups.DeviceListWindowTop, want.groups.DeviceListWindowTop);
  EXPECT_EQ(got.groups.DeviceListWindowLeft, want.groups.DeviceListWindowLeft);
}

}  // namespace

TEST(WorkspaceRoundTripTest, ThreeDevicesAndTwoGroupsComeBackEqual) {
  TestBench t;
  FillDistinctiveState(*t.app);
  // A known password in the header makes sure there is something to blank in the stored copy.
  SetFieldText(t.app->devices.DeviceHeaders[7].DevicePassword, "pa55wd");
  t.app->groups.Groups[0].EditorOpen = kTrue;  // no group editor is open after a load
  t.app->groups.Groups[0].WindowHandle = 9001;
  ProgramBlock& edges = t.app->devices.ProgramBlocks[42];
  edges.FirLowPassEdge(1, 0) = 0x1F;
  edges.FirLowPassEdge(1, 1) = 0x40;
  edges.FirHighPassEdge(1, 0) = 0x00;
  edges.FirHighPassEdge(1, 1) = 0x50;
  ASSERT_TRUE(ProjectFiles(*t.app).SaveTempProject());

  // The password bytes of every stored header are zero.
  const std::string file = TestBench::ReadFile(t.Workspace());
  // Walks the file to the first device header: 2 bytes of mark, then 16 plus two string lengths
  // per entry, then 8 for the list window's position. From there the headers of the three listed
  // devices are 8960 bytes apart.
  std::size_t at = 2;
  for (int dev = 1; dev <= 100; ++dev) {
    const DeviceListEntry& e = t.app->list.DeviceList[dev];
    at += 16 + e.Address.size() + e.DisplayName.size();
  }
  at += 8;
  for (int n = 0; n < 3; ++n, at += 8960)
    for (int i = 38; i < 44; ++i) EXPECT_EQ(file[at + i], 0) << "device " << n << " byte " << i;

  auto loaded = t.NewApp();
  // Set beforehand to show that the load clears these flags; in a new App they might be clear
  // anyway.
  loaded->groups.GroupCurvesComputed.fill(kTrue);
  ProjectFiles files(*loaded);
  std::vector<std::vector<double>> seen;
  files.ComputeFirMagnitude = [&](const std::vector<double>& coefs) {
    seen.push_back(coefs);
    // 8193 values, as a transform of 16384 points gives up to half the sampling rate. The load
    // keeps the first 6827 of them, as the sizes checked below show.
    return std::vector<double>(16384 / 2 + 1, -3.0);
  };
  ASSERT_TRUE(files.LoadTempProject());
  ExpectSameLoadedState(*t.app, *loaded);
  for (Bool16 c : loaded->groups.GroupCurvesComputed) EXPECT_EQ(c, kFalse);

  // FIR settings rebuilt from the loaded blocks; one imported-FIR output per device gets its response.
  const ProgramBlock& b = loaded->devices.ProgramBlocks[42];
  const FirSettings& s = loaded->fir.FirSettingsApplied[42][1];
  // Applied and edited settings must start out equal, or the editor would show a pending change
  // right after a load.
  EXPECT_EQ(s, loaded->fir.FirSettingsEdit[42][1]);
  EXPECT_EQ(s.LowPassEdge, 8000);   // 0x1F 0x40, high byte first
  EXPECT_EQ(s.HighPassEdge, 80);    // 0x00 0x50
  EXPECT_EQ(s.Name, b.FirName.Text(1));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(loaded->fir.ExternalFirResponse[42][2].size(), 6827u);
  EXPECT_EQ(loaded->fir.FirGraphCurve[42].size(), 6827u);
}

// A coefficient is the tap read as a signed 24-bit number and divided by 2097152, which is 2 to
// the power 21. 0x200000 gives 1, and 0x800000 is -8388608 and gives -4. A tap already held as a
// negative number, such as -2, must give the same as its 24-bit form would.
TEST(WorkspaceRoundTripTest, TapsDecodeAsSignedOrUnsigned24BitCodes) {
  const struct {
    std::int32_t tap;
    double coef;
  } cases[] = {{0x200000, 1.0}, {0xFFFFFF, -1.0 / 2097152}, {0x800000, -4.0}, {-2, -2.0 / 2097152},
               {0x7FFFFF, 8388607.0 / 2097152}, {0, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TapToCoefficient(c.tap), c.coef) << c.tap;
}

TEST(WorkspaceRoundTripTest, FirLowPassEdgeRebuiltFromItsTwoBytes) {
  TestBench t;
  ProgramBlock& p = t.app->devices.ProgramBlocks[9];
  p.FirLowPassEdge(2, 0) = 0x4E;
  p.FirLowPassEdge(2, 1) = 0x20;
  p.FirType[2] = 2;
  // The name field is 16 characters wide, so the short name comes back padded with blanks to that
  // width.
  p.FirName.SetText(2, "ext  ");
  ProjectFiles(*t.app).RebuildFirStateAfterLoad(9);
  EXPECT_EQ(t.app->fir.FirSettingsEdit[9][2].LowPassEdge, 20000);
  p.FirHighPassEdge(0, 0) = 0xCB;  // 52183 Hz does not fit a 16-bit setting: held at the largest value
  ProjectFiles(*t.app).RebuildFirStateAfterLoad(9);
  // With 0xCB as the high byte the edge is at least 0xCB00 = 51968, so a plain conversion to a
  // signed 16-bit value would turn negative.
  EXPECT_EQ(t.app->fir.FirSettingsEdit[9][0].HighPassEdge, 32767);
  EXPECT_EQ(t.app->fir.FirSettingsApplied[9][2].Name, "ext             ");
}

TEST(WorkspaceRoundTripTest, StoredBooleanOfOneCountsAsFalse) {
  TestBench t;
  App& a = *t.app;
  a.list.DeviceList[3].Listed = 1;  // not -1: no device data is stored or read
  a.groups.Groups[1].InUse = 1;     // no window position is stored or read
  a.groups.GroupWindowTops[1] = 77;
  ASSERT_TRUE(ProjectFiles(a).SaveTempProject());
  // The size of an empty workspace: neither the 8960 bytes of a device nor the 8 of a window
  // position were added.
  EXPECT_EQ(TestBench::ReadFile(t.Workspace()).size(), 7162u);
  auto loaded = t.NewApp();
  ASSERT_TRUE(ProjectFiles(*loaded).LoadTempProject());
  // The value itself is kept as 1, neither turned into -1 nor cleared. Saving and loading must
  // test for kTrue in the same way, or the reader would lose its place in the file.
  EXPECT_EQ(loaded->list.DeviceList[3].Listed, 1);
  EXPECT_EQ(loaded->groups.Groups[1].InUse, 1);
  EXPECT_EQ(loaded->groups.GroupWindowTops[1], 0.0f);
}

namespace {

struct BadFile {
  // Put into the failure trace, so that a failing check names its case.
  const char* what;
  // Takes the good file by value, so each case spoils its own copy and the cases do not affect
  // each other.
  std::function<std::string(std::string)> damage;
};

// Offsets into the file written by FillDistinctiveState.
std::size_t FirstEntryAddressCount() { return 2 + 6; }

// Adds up the entries before dev. With dev = 101 it passes the whole list and gives the offset of
// the list window's position.
std::size_t EntryOffset(const App& a, int dev) {
  std::size_t at = 2;
  for (int d = 1; d < dev; ++d) at += 16 + a.list.DeviceList[d].Address.size() + a.list.DeviceList[d].DisplayName.size();
  return at;
}

// Every device's header and program block as bytes, and its taps.
struct DeviceDataBytes {
  // Headers and blocks of all devices one after the other, 768 bytes for each index from 0 to 100.
  std::vector<std::uint8_t> bytes;
  std::vector<std::int32_t> taps;
  bool operator==(const DeviceDataBytes&) const = default;
};

// Covers every index, listed or not, so that a partly applied file shows wherever it left its
// data.
DeviceDataBytes DeviceData(const App& a) {
  DeviceDataBytes d;
  for (int dev = 0; dev <= 100; ++dev) {
    std::uint8_t h[96], p[672];
    HeaderToBytes(a.devices.DeviceHeaders[dev], h, FieldOrder::Record);
    ProgramBlockToBytes(a.devices.ProgramBlocks[dev], p, FieldOrder::Record);
    d.bytes.insert(d.bytes.end(), h, h + 96);
    d.bytes.insert(d.bytes.end(), p, p + 672);
    for (const auto& output : a.devices.FirTaps[dev]) d.taps.insert(d.taps.end(), output.begin(), output.end());
  }
  return d;
}

}  // namespace

class DamagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The one good file is 34114 bytes long: 7162 for the empty layout, 3 * 8960 of device data,
    // 47 bytes of device strings, 9 of the group name and 16 for two group positions.
    FillDistinctiveState(*writer.app);
    ASSERT_TRUE(ProjectFiles(*writer.app).SaveTempProject());
    good = TestBench::ReadFile(writer.Workspace());
  }

  // Each case breaks the file in a different part, so that every stage of reading has to report
  // failure. The cut at 12000, for example, falls in the taps of device 7, whose data begins at
  // 10617, when device 1 has already been read whole.
  std::vector<BadFile> Cases() const {
    // Counts back from the end: two groups in use have 8 bytes of position each, and the last
    // group record has 694 bytes because its name is empty. With a name for group 7 this offset
    // would be wrong.
    const std::size_t lastGroupName = good.size() - 16 - (694 + 0) * 1;  // group 7 (empty name) starts here
    return {
        {"wrong mark", [](std::string f) { f[0] = 54; return f; }},
        {"empty file", [](std::string) { return std::string(); }},
        {"one byte", [](std::string) { return std::string("\x35", 1); }},
        {"cut in the device list", [](std::string f) { return f.substr(0, 900); }},
        {"cut in the device data", [](std::string f) { return f.substr(0, 12000); }},
        {"cut in the groups", [lastGroupName](std::string f) { return f.substr(0, lastGroupName + 100); }},
        {"cut in the group positions", [](std::string f) { return f.substr(0, f.size() - 3); }},
        {"negative string count", [](std::string f) { f[FirstEntryAddressCount()] = '\xFE'; f[FirstEntryAddressCount() + 1] = '\xFF'; return f; }},
        {"string count past the end", [](std::string f) { f[FirstEntryAddressCount()] = '\xFF'; f[FirstEntryAddressCount() + 1] = '\x7F'; return f; }},
        {"a byte left over after the last record", [](std::string f) { return f + '\0'; }},
        // An entry too many (an empty one at the head of the list) shifts every later record: read as it stood,
        // the groups and the names would be lost and the next save would write over the file.
        {"one device entry too many", [](std::string f) {
           // The extra entry is a well-formed 16 bytes, so only the records after it, or the
           // length of the file, can give it away.
           Golden extra;
           GoldenEntry(extra, 1);
           return f.insert(2, extra.b);
         }},
    };
  }

  // Kept for the whole test, because its App supplies the string lengths from which EntryOffset
  // finds its way in the good file.
  TestBench writer;
  std::string good;
};

TEST_F(DamagedFileTest, WorkspaceIsIgnoredAndTheStateKept) {
  for (const BadFile& c : Cases()) {
    SCOPED_TRACE(c.what);
    TestBench t;
    const std::string damaged = c.damage(good);
    TestBench::WriteFile(t.Workspace(), damaged);
    App& a = *t.app;
    // State that the file does not contain. If the load replaced or cleared anything before
    // finding the damage, these values would be gone.
    a.list.DeviceList[2].Listed = kTrue;
    a.list.DeviceList[2].Address = "10.1.1.2";
    a.groups.Groups[6].Name = "kept";
    a.groups.Groups[6].InUse = kTrue;
    // Taken before the load, because the check is that the data is unchanged, not that it is
    // empty.
    const DeviceDataBytes before = DeviceData(a);
    EXPECT_FALSE(ProjectFiles(a).LoadTempProject());
    // Nothing of the file was applied: no header, program block or tap of any device changed.
    EXPECT_TRUE(DeviceData(a) == before);
    EXPECT_EQ(a.list.DeviceList[2].Address, "10.1.1.2");
    // The good file lists device 7 and has group 0 in use, so these two would be set if an early
    // part of the file had been applied.
    EXPECT_EQ(a.list.DeviceList[7].Listed, kFalse);
    EXPECT_EQ(a.groups.Groups[6].Name, "kept");
    EXPECT_EQ(a.groups.Groups[0].InUse, kFalse);
    // The damaged file is kept beside the workspace, whole, and the user is told once; the exit's save then
    // writes a new workspace without touching it.
    const std::string kept = (t.base / "tmpPrj-damaged.pgm").string();
    EXPECT_EQ(TestBench::ReadFile(kept), damaged);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].text, " The workspace " + t.Workspace() + " could not be read.\nIt was kept as " +
                                            kept + "; the program starts with an empty workspace.");
    // The move has freed the workspace's name, so this save succeeds and must leave the kept copy
    // alone.
    EXPECT_TRUE(ProjectFiles(a).SaveTempProject());
    EXPECT_EQ(TestBench::ReadFile(kept), damaged);
  }
}

TEST_F(DamagedFileTest, ProjectIsRefusedBeforeTheTearDown) {
  for (const BadFile& c : Cases()) {
    SCOPED_TRACE(c.what);
    TestBench t;
    const std::string path = (t.base / "Project" / "bad.prj").string();
    TestBench::WriteFile(path, c.damage(good));
    App& a = *t.app;
    a.list.DeviceList[2].Listed = kTrue;
    // A connected device gives the tear-down something to log out, so the zero count below means
    // that it did not start.
    a.list.DeviceList[2].Connected = kTrue;
    // Counts log-outs and link closings together; a project that cannot be read must cost the user
    // neither.
    int tornDown = 0;
    a.views.LogoutDevice = [&](int) { ++tornDown; };
    a.views.CloseAllLinks = [&] { ++tornDown; };
    t.files.answers.push_back(path);
    EXPECT_FALSE(ProjectFiles(a).LoadProject());
    EXPECT_EQ(tornDown, 0);
    EXPECT_EQ(a.list.DeviceList[2].Listed, kTrue);
    ASSERT_EQ(t.messages.shown.size(), 1u);
    EXPECT_EQ(t.messages.shown[0].text, " File wrong ");
    EXPECT_EQ(t.messages.shown[0].title, " Error");
    EXPECT_EQ(t.messages.shown[0].icon, ui::MsgIcon::Exclamation);
  }
  // A good file read after the bad ones still loads.
  TestBench t;
  const std::string path = (t.base / "Project" / "good.prj").string();
  TestBench::WriteFile(path, good);
  t.files.answers.push_back(path);
  EXPECT_TRUE(ProjectFiles(*t.app).LoadProject());
  EXPECT_EQ(t.app->list.DeviceList[42].DisplayName, "Sub");
}

TEST_F(DamagedFileTest, UnusablePositionsAreBroughtBack) {
  std::string f = good;
  // The list window's Top lies directly after the 100 entries, and its Left four bytes further on.
  const std::size_t posAt = EntryOffset(*writer.app, 101);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto bits = std::bit_cast<std::uint32_t>(nan);
  // Overwrites the four bytes low byte first, as the file stores a float. The length stays the
  // same, so the file still passes as whole and only the value is bad.
  for (int i = 0; i < 4; ++i) f[posAt + i] = static_cast<char>(bits >> (8 * i));
  const auto huge = std::bit_cast<std::uint32_t>(-1.0e30f);
  const std::size_t groupLeftAt = f.size() - 8 + 4;  // group 3's Left, the last field of the file
  for (int i = 0; i < 4; ++i) f[groupLeftAt + i] = static_cast<char>(huge >> (8 * i));
  TestBench t;
  TestBench::WriteFile(t.Workspace(), f);
  ASSERT_TRUE(ProjectFiles(*t.app).LoadTempProject());
  // Not-a-number has no nearest usable value and becomes 0, while a number that is too large is
  // held at a limit of one million, with its sign. The neighbouring fields must come through
  // unchanged.
  EXPECT_EQ(t.app->groups.DeviceListWindowTop, 0.0f);
  EXPECT_EQ(t.app->groups.DeviceListWindowLeft, 7215.0f);
  EXPECT_EQ(t.app->groups.GroupWindowLefts[3], -1.0e6f);
  EXPECT_EQ(t.app->groups.GroupWindowTops[3], 915.0f);
}

TEST(ProjectLoadTest, MissingFileAndCancelChangeNothing) {
  TestBench t;
  t.app->list.DeviceList[4].Listed = kTrue;
  // An empty answer stands for a cancelled dialog. Cancelling is silent, whereas a name without a
  // file behind it brings up a message.
  t.files.answers.push_back(std::nullopt);
  EXPECT_FALSE(ProjectFiles(*t.app).LoadProject());
  EXPECT_TRUE(t.messages.shown.empty());
  t.files.answers.push_back((t.base / "Project" / "none.prj").string());
  EXPECT_FALSE(ProjectFiles(*t.app).LoadProject());
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].text, " File not found. Try again.");
  EXPECT_EQ(t.messages.shown[0].title, " Error");
  EXPECT_EQ(t.app->list.DeviceList[4].Listed, kTrue);
  ASSERT_EQ(t.files.requests.size(), 2u);
  EXPECT_EQ(t.files.requests[0].filter, "file project (*.prj)|*.prj");
  EXPECT_EQ(t.files.requests[0].initialFolder, (t.base / "Project").string());
  EXPECT_FALSE(t.files.requests[0].save);
}

TEST(ProjectLoadTest, TearsDownThenReplacesTheWholeState) {
  TestBench source;
  FillDistinctiveState(*source.app);
  const std::string path = (source.base / "Project" / "show.prj").string();
  source.files.answers.push_back(path);
  ASSERT_TRUE(ProjectFiles(*source.app).SaveProject());
  EXPECT_TRUE(source.files.requests.back().save);

  TestBench t;
  App& a = *t.app;
  // Device 3 is connected with its editor open, device 8 is connected without one. Only the first
  // may produce an editor closing, but both must be logged out.
  a.list.DeviceList[3] = {kTrue, kTrue, 3, "10.0.0.3", 2, kTrue, 1, 0, "old"};
  a.list.DeviceList[8] = {kTrue, kFalse, 8, "10.0.0.8", 2, kTrue, 1, 0, "old8"};
  a.groups.Groups[1].InUse = kTrue;
  a.groups.Groups[1].EditorOpen = kTrue;
  a.groups.Groups[4].InUse = kTrue;
  // Device 7 is in the file, so curves computed from its old data would be out of date after the
  // load.
  a.devices.CurvesComputed[7] = kTrue;
  std::vector<std::string> log;
  a.views.SetMainPointerBusy = [&](bool on) { log.push_back(on ? "busy" : "normal"); };
  a.views.CloseDeviceEditorByCode = [&](int dev) { log.push_back("close editor " + std::to_string(dev)); };
  // Logs Listed at the moment of the call. The -1 shows that the old list is still in place while
  // the devices are logged out.
  a.views.LogoutDevice = [&](int dev) {
    log.push_back("logout " + std::to_string(dev) + " listed=" + std::to_string(a.list.DeviceList[dev].Listed));
  };
  a.views.CloseAllLinks = [&] { log.push_back("close links"); };
  a.views.CloseGroupEditorByCode = [&] {
    // The flag must already be set when the windows are told to close, and be cleared again once
    // the load is done.
    log.push_back("close group editor by code=" + std::to_string(a.groups.GroupWindowsClosingByCode));
  };
  a.views.CloseGroupWindowByCode = [&](int g) {
    log.push_back("close group " + std::to_string(g) + " by code=" + std::to_string(a.groups.GroupWindowsClosingByCode));
  };
  int blanked = 0;
  a.views.BlankDeviceListRow = [&](int) { ++blanked; };
  t.files.answers.push_back(path);
  ASSERT_TRUE(ProjectFiles(a).LoadProject());

  // The order matters: editors and log-outs come before the links are closed, and the group
  // windows go after that. The busy pointer spans the whole tear-down.
  const std::vector<std::string> want = {"busy",
                                         "close editor 3",
                                         "logout 3 listed=-1",
                                         "logout 8 listed=-1",
                                         "close links",
                                         "close group editor by code=-1",
                                         "close group 1 by code=-1",
                                         "close group 4 by code=-1",
                                         "normal"};
  EXPECT_EQ(log, want);
  // All 100 rows are blanked, not just the two that were listed.
  EXPECT_EQ(blanked, 100);
  EXPECT_EQ(a.groups.GroupWindowsClosingByCode, kFalse);
  ExpectSameLoadedState(*source.app, a);
  EXPECT_EQ(a.list.DeviceList[3].Listed, kFalse);
  EXPECT_EQ(a.list.DeviceList[3].Address, "");
  EXPECT_EQ(a.groups.Groups[4].InUse, kFalse);
  EXPECT_EQ(a.devices.CurvesComputed[7], kFalse);
  EXPECT_TRUE(t.messages.shown.empty());
}

TEST(ProjectSaveTest, WindowPositionsAreTakenFromTheLiveWindows) {
  TestBench t;
  App& a = *t.app;
  a.groups.Groups[2].InUse = kTrue;
  // Returning true tells the save that a live position was supplied, and the save takes it over
  // into the App's own fields before writing.
  a.views.GetDeviceListWindowPosition = [](float& top, float& left) { top = 600; left = 45; return true; };
  a.views.GetGroupWindowPosition = [](int g, float& top, float& left) { top = 100.0f * g; left = 5; return true; };
  const std::string path = (t.base / "Project" / "pos.prj").string();
  t.files.answers.push_back(path);
  ASSERT_TRUE(ProjectFiles(a).SaveProject());
  EXPECT_EQ(a.groups.DeviceListWindowTop, 600);
  EXPECT_EQ(a.groups.GroupWindowTops[2], 200);
  const std::string file = TestBench::ReadFile(path);
  ASSERT_EQ(file.size(), 7162u + 8u);
  float top = 0;
  // The last eight bytes are Top and Left of the only group in use. Group 2 reports 100 * 2 = 200.
  std::memcpy(&top, file.data() + file.size() - 8, 4);
  EXPECT_EQ(top, 200.0f);

  t.files.answers.push_back(std::nullopt);  // cancelled: nothing written
  // Removes the file of the first save, so that its absence afterwards shows that the cancelled
  // save wrote nothing.
  std::filesystem::remove(path);
  EXPECT_FALSE(ProjectFiles(a).SaveProject());
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A save killed in a folder of the user's choosing left its temporary there. The next save into that folder
// removes the temporaries of project saves that have settled, and nothing else: not the user's files, not a
// link or a folder of that name, not a temporary a save of another instance may be writing now.
TEST(ProjectSaveTest, TheChosenFolderLosesTheTemporariesOfInterruptedSaves) {
  namespace fs = std::filesystem;
  TestBench t;
  const fs::path folder = t.base / "shows";
  fs::create_directories(folder);
  // Age is what marks a temporary as settled; one hour is old enough for the save to count it as
  // left over.
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  auto leave = [&](const std::string& name, bool old) {
    TestBench::WriteFile((folder / name).string(), "x");
    if (old) fs::last_write_time(folder / name, anHourAgo);
  };
  // Names that must go: a project name with its ending in either letter case, then ".tmp-" and
  // exactly ten lower-case letters or digits.
  const std::vector<std::string> leftovers = {"Hall.prj.tmp-a1b2c3d4e5", "OTHER.PRJ.tmp-0123456789"};
  // Near misses, each old enough to go but for its name: a suffix too short, in capitals or one
  // character too long, a file that is not a project, and an ending with no name before it.
  // Hall.prj itself is the file the save replaces.
  const std::vector<std::string> others = {"Hall.prj",          "Hall.prj.tmp-short",  "Hall.prj.tmp-ABCDEFGHIJ",
                                           "notes.txt.tmp-a1b2c3d4e5", ".prj.tmp-a1b2c3d4e5",
                                           "Hall.prj.tmp-a1b2c3d4e5x"};
  for (const std::string& name : leftovers) leave(name, true);
  for (const std::string& name : others) leave(name, true);
  // This name fits the pattern with its ten characters, so its recent time is all that keeps it.
  leave("Live.prj.tmp-fresh12345", false);
  fs::create_symlink(folder / "Hall.prj", folder / "Link.prj.tmp-1111111111");
  fs::create_directory(folder / "Dir.prj.tmp-0000000000");

  t.files.answers.push_back((folder / "Hall.prj").string());
  ASSERT_TRUE(ProjectFiles(*t.app).SaveProject());
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::exists(folder / "Live.prj.tmp-fresh12345"));
  // Asks about the link itself; exists() would follow it to Hall.prj and say nothing of the link.
  EXPECT_TRUE(fs::is_symlink(folder / "Link.prj.tmp-1111111111"));
  EXPECT_TRUE(fs::is_directory(folder / "Dir.prj.tmp-0000000000"));
  EXPECT_EQ(TestBench::ReadFile((folder / "Hall.prj").string()).size(), 7162u) << "the save itself went through";
  std::size_t inFolder = 0;
  for ([[maybe_unused]] const fs::directory_entry& e : fs::directory_iterator(folder)) ++inFolder;
  // Nine entries: the six in others, which include the saved Hall.prj, plus the fresh temporary,
  // the link and the folder.
  EXPECT_EQ(inFolder, others.size() + 3) << "the save left no temporary of its own";
}

TEST(ProjectSaveTest, FailedSaveKeepsThePreviousFileWholeAndTellsTheUser) {
  TestBench t;
  FillDistinctiveState(*t.app);
  ASSERT_TRUE(ProjectFiles(*t.app).SaveTempProject());
  const std::string before = TestBench::ReadFile(t.Workspace());

  // The new file cannot be written whole (the disk fills up half-way).
  t.app->list.DeviceList[1].Listed = kFalse;
  {
    // 1000 bytes is less than even an empty workspace needs, so the write fails part of the way.
    // The limit ends with this block, before the later saves.
    testsupport::FileSizeLimit limit(1000);
    EXPECT_FALSE(ProjectFiles(*t.app).SaveTempProject());
  }
  // The old file can only survive if the new one is written in full elsewhere before it takes the
  // old one's place.
  EXPECT_TRUE(TestBench::ReadFile(t.Workspace()) == before);
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].title, " Error");

  // Without the obstacle the save goes through and the next start-up finds it.
  EXPECT_TRUE(ProjectFiles(*t.app).SaveTempProject());
  auto next = t.NewApp();
  ASSERT_TRUE(ProjectFiles(*next).LoadTempProject());
  EXPECT_EQ(next->list.DeviceList[1].Listed, kFalse);
  EXPECT_EQ(next->list.DeviceList[42].Listed, kTrue);
}

TEST(WorkspaceRoundTripTest, ImportedFirResponseComesFromTheSharedDesigner) {
  TestBench t;
  // 6827 points spaced 48000 / 16384 = 2.93 Hz apart; the last one, 6826, lies at about 19998 Hz.
  for (int p = 0; p <= 6826; ++p) t.app->shell.GraphFrequencies.push_back(p * 48000.0f / 16384.0f);
  App& a = *t.app;
  a.list.DeviceList[11].Listed = kTrue;
  a.devices.ProgramBlocks[11].FirType[3] = 4;
  // This tap decodes to a coefficient of 1 and the others stay 0, so the magnitude is 1 at every
  // frequency, which is 0 dB.
  a.devices.FirTaps[11][3][0] = 0x200000;  // a unit impulse: flat at 0 dB
  ASSERT_TRUE(ProjectFiles(a).SaveTempProject());
  auto loaded = t.NewApp();
  // Has to be in place before the load, because the responses are computed during it.
  loaded->shell.GraphFrequencies = a.shell.GraphFrequencies;
  ASSERT_TRUE(ProjectFiles(*loaded).LoadTempProject());
  const std::vector<double>& r = loaded->fir.ExternalFirResponse[11][3];
  ASSERT_EQ(r.size(), 6827u);
  EXPECT_NEAR(r[100], 0.0, 1e-6);
  EXPECT_NEAR(r[6826], 0.0, 1e-6);
  EXPECT_EQ(loaded->fir.FirGraphCurve[11], r);
  // Output 2 has no imported FIR, so no response may be made up for it.
  EXPECT_TRUE(loaded->fir.ExternalFirResponse[11][2].empty());
}

TEST(WorkspaceUnreadableTest, AFolderInPlaceOfTheFilesIsNeverTakenNorOverwritten) {
  // A folder where the workspace belongs cannot be read; it is moved aside like a damaged file. When an
  // earlier damaged copy already holds the name, the next free name is taken.
  TestBench t;
  // A folder exists under the workspace's name but cannot be read as a file, so it must be told
  // apart from a workspace that is simply missing.
  std::filesystem::create_directories(t.Workspace());
  TestBench::WriteFile((t.base / "tmpPrj-damaged.pgm").string(), "older");
  EXPECT_FALSE(ProjectFiles(*t.app).LoadTempProject());
  EXPECT_TRUE(std::filesystem::is_directory(t.base / "tmpPrj-damaged-2.pgm"));
  EXPECT_EQ(TestBench::ReadFile((t.base / "tmpPrj-damaged.pgm").string()), "older");
  ASSERT_EQ(t.messages.shown.size(), 1u);

  // A project file that is a folder is refused as a wrong file, without ending the program.
  t.messages.shown.clear();
  std::filesystem::create_directories(t.base / "Project" / "folder.prj");
  t.files.answers.push_back((t.base / "Project" / "folder.prj").string());
  EXPECT_FALSE(ProjectFiles(*t.app).LoadProject());
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].text, " File wrong ");
}

TEST(WorkspaceUnreadableTest, AWorkspaceThatCannotBeMovedAsideIsNotSavedOver) {
  TestBench t;
  const std::string damaged = "\x35\x00garbage";
  TestBench::WriteFile(t.Workspace(), damaged);
  // Every name beside it is taken, so it cannot be moved.
  TestBench::WriteFile((t.base / "tmpPrj-damaged.pgm").string(), "x");
  // Together with the plain name this takes 999 names, after which the search for a free one gives
  // up.
  for (int n = 2; n <= 999; ++n) TestBench::WriteFile((t.base / ("tmpPrj-damaged-" + std::to_string(n) + ".pgm")).string(), "x");
  EXPECT_FALSE(ProjectFiles(*t.app).LoadTempProject());
  ASSERT_EQ(t.messages.shown.size(), 1u);
  EXPECT_EQ(t.messages.shown[0].text, " The workspace " + t.Workspace() +
                                          " could not be read.\nIt is left as it is, and this session's workspace "
                                          "will not be saved over it.");
  t.app->list.DeviceList[3].Listed = kTrue;
  // This is a new ProjectFiles object, so the refusal must be remembered outside the object that
  // did the failed load.
  EXPECT_FALSE(ProjectFiles(*t.app).SaveTempProject());
  EXPECT_EQ(TestBench::ReadFile(t.Workspace()), damaged);
}

TEST(WorkspaceRoundTripTest, AnUnknownModelCodeIsKeptAsReceived) {
  TestBench source;
  App& a = *source.app;
  a.list.DeviceList[7] = {kFalse, kFalse, 7, "10.0.0.7", 2, kTrue, 9, 0, "Newer"};
  // 255 is the largest value of the code's single byte and would come back as -1 if it were read
  // as signed.
  a.list.DeviceList[8] = {kFalse, kFalse, 8, "10.0.0.8", 2, kTrue, 255, 0, "Newest"};
  ASSERT_TRUE(ProjectFiles(a).SaveTempProject());
  const std::string path = (source.base / "Project" / "models.prj").string();
  source.files.answers.push_back(path);
  ASSERT_TRUE(ProjectFiles(a).SaveProject());

  TestBench t;
  // The workspace has a fixed place in each bench's folder, so it is copied across, while the
  // project file can be opened from where it was saved.
  std::filesystem::copy_file(source.Workspace(), t.Workspace());
  ASSERT_TRUE(ProjectFiles(*t.app).LoadTempProject());
  EXPECT_EQ(t.app->list.DeviceList[7].ModelCode, 9);
  EXPECT_EQ(t.app->list.DeviceList[8].ModelCode, 255);
  EXPECT_EQ(t.app->list.DeviceList[8].DisplayName, "Newest");
  TestBench u;
  u.files.answers.push_back(path);
  ASSERT_TRUE(ProjectFiles(*u.app).LoadProject());
  EXPECT_EQ(u.app->list.DeviceList[7].ModelCode, 9);
  EXPECT_TRUE(u.messages.shown.empty());
}

// A file whose headers hold a speaker drive with fields 0, 1, 2 and 3 (outputs 1 to 4) and whose blocks hold
// 255 in every FIR settings field but one imported FIR's type: the commit gives each entry the speaker drive
// the lists of its own model code offer with the bridge bytes the file holds, and every FIR field, in the
// block and in the settings rebuilt from it, its list's factory value.
TEST(ProjectCommitTest, SpeakerDriveByEachEntrysModelAndFirSettingsOnTheirLists) {
  const struct {
    int dev;
    std::uint8_t model, bridge12, bridge34;
    std::uint8_t drive;  // what the commit leaves
  } cases[] = {
      {1, 0, 0, 0, 0x04},  // "Standard", "70 V": fields 2 and 3 become "Standard"
      {2, 1, 0, 0, 0x24},  // "Standard", "70 V", "100 V": field 3 alone
      {3, 3, 1, 0, 0x04},  // two entries bridged or not
      {4, 4, 1, 0, 0x24},  // bridged: three entries; Normal: "Standard" alone, the fields kept as the bridged list's
      {5, 4, 0, 0, 0x24},
      {6, 9, 0, 0, 0x24},  // a model code the program does not know: some model's list
  };
  TestBench source;
  App& a = *source.app;
  for (const auto& c : cases) {
    a.list.DeviceList[c.dev] = {kFalse, kFalse, static_cast<std::int16_t>(c.dev), "10.0.0.1", 2, kTrue, c.model, 0, "Amp"};
    DeviceHeader& h = a.devices.DeviceHeaders[c.dev];
    // 0xE4 is 11 10 01 00 in binary, two bits per output with output 1 lowest. A field reset to
    // "Standard" becomes 00: with fields 2 and 3 reset, 0x04 is left; with field 3 alone, 0x24.
    h.SpeakerDrive = 0xE4;
    h.BridgeCh12 = c.bridge12;
    h.BridgeCh34 = c.bridge34;
    ProgramBlock& b = a.devices.ProgramBlocks[c.dev];
    for (std::size_t o = 0; o < 4; ++o) {
      // Output 1 keeps a valid type, so the test also shows that correcting its neighbours and its
      // other three fields leaves that type alone.
      b.FirType[o] = o == 1 ? kFirTypeExtFir : 255;
      b.FirTapsIndex[o] = b.FirWindowIndex[o] = b.FirAttenuationIndex[o] = 255;
    }
  }
  ASSERT_TRUE(ProjectFiles(a).SaveTempProject());

  TestBench t;
  std::filesystem::copy_file(source.Workspace(), t.Workspace());
  ProjectFiles files(*t.app);
  // The response is not checked here, so a short dummy curve will do.
  files.ComputeFirMagnitude = [](const std::vector<double>&) { return std::vector<double>(8, 0.0); };
  ASSERT_TRUE(files.LoadTempProject());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << int{c.model} << ", bridge bytes " << int{c.bridge12} << " and "
                                    << int{c.bridge34});
    EXPECT_EQ(t.app->devices.DeviceHeaders[c.dev].SpeakerDrive, c.drive);
    const ProgramBlock& b = t.app->devices.ProgramBlocks[c.dev];
    for (std::size_t o = 0; o < 4; ++o) {
      SCOPED_TRACE(o);
      const int type = o == 1 ? kFirTypeExtFir : kFirTypeBypass;
      // In the order type, taps, attenuation, window; the vectors compared below must list the
      // fields in the same order.
      const std::vector<int> want = {type, 8, kFirAttenuationDefaultIndex, kFirWindowKaiser};
      EXPECT_EQ((std::vector<int>{b.FirType[o], b.FirTapsIndex[o], b.FirAttenuationIndex[o], b.FirWindowIndex[o]}), want);
      for (const FirSettings& s : {t.app->fir.FirSettingsApplied[c.dev][o], t.app->fir.FirSettingsEdit[c.dev][o]})
        EXPECT_EQ((std::vector<int>{s.FirType, s.TapsIndex, s.AttenuationIndex, s.WindowIndex}), want);
    }
  }
}

TEST(StoredFilesTest, NoFileTheProgramWritesHoldsADevicePassword) {
  // Every device's own password stays in memory for the prompts, but the files store its six bytes as zero.
  TestBench t;
  App& a = *t.app;
  FillDistinctiveState(a);
  // Six characters each, filling the whole field, so that a find() over a file's bytes looks for
  // the complete password.
  const std::string passwords[] = {"739184", "K7#q2Z", "505051"};
  const int devs[] = {1, 7, 42};
  for (int i = 0; i < 3; ++i) SetFieldText(a.devices.DeviceHeaders[devs[i]].DevicePassword, passwords[i]);
  a.groups.Groups[0].InUse = kTrue;
  ASSERT_TRUE(ProjectFiles(a).SaveTempProject());
  t.files.answers.push_back((t.base / "Project" / "show.prj").string());
  ASSERT_TRUE(ProjectFiles(a).SaveProject());
  // The two configuration files are written as well, because the rule covers everything the
  // program stores and not only the project formats.
  ASSERT_TRUE(WriteInitConfig(a.shell, a.init.InitConfig));
  ASSERT_TRUE(PcConfigStore(a).SavePcConfig());

  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(t.base)) {
    // The walk also meets folders such as Project, which have no bytes to search.
    if (!e.is_regular_file()) continue;
    ++files;
    const std::string bytes = TestBench::ReadFile(e.path().string());
    for (const std::string& p : passwords) EXPECT_EQ(bytes.find(p), std::string::npos) << e.path() << " holds " << p;
  }
  // Workspace, project, init configuration and PC configuration. Without this count the search
  // would also pass if a writer had left no file.
  EXPECT_EQ(files, 4);
  // The headers come back with zero password bytes; the PC's copy in memory is left as it was.
  TestBench u;
  std::filesystem::copy_file(t.Workspace(), u.Workspace());
  ASSERT_TRUE(ProjectFiles(*u.app).LoadTempProject());
  // Built with a length, because a literal of zero bytes would end at its first character and give
  // an empty string.
  EXPECT_EQ(FieldText(u.app->devices.DeviceHeaders[7].DevicePassword), std::string(6, '\0'));
  EXPECT_EQ(FieldText(a.devices.DeviceHeaders[7].DevicePassword), "K7#q2Z");
}
