// "\init.cfg" and the device list entries.

#include "common/init_config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/device_list.h"
#include "common/shell_state.h"
#include "emulated_devices.h"
#include "file_size_limit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty result, just like an empty file, so a test that must
// tell them apart has to check for existence itself.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for output truncates, so the file afterwards holds exactly these bytes.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file is 28 bytes of 16-bit values, low byte first: the port at byte 0, the search range from
// byte 12, reserved values between them. 192 is therefore stored as C0 00, and 100 at the end as
// 64 00.
TEST(InitConfig, SearchRangeAndPortAreStoredLittleEndian) {
  testsupport::TempFolder base;
  ShellState shell;
  shell.AppPath = base.Path();
  InitConfigRecord record;
  record.ComPort = 3;
  record.SearchRange = {192, 168, 0, 1, 192, 168, 0, 100};
  ASSERT_TRUE(WriteInitConfig(shell, record));
  EXPECT_EQ(ReadFile(base.File("init.cfg")),
            (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0xA8, 0, 0, 0, 1, 0, 0xC0, 0, 0xA8, 0, 0, 0, 0x64, 0}));
  // Reading into a fresh record proves that the values come from the file and not from the record
  // just written.
  InitConfigRecord back;
  ASSERT_TRUE(ReadInitConfig(shell, back));
  EXPECT_EQ(back.ComPort, 3);
  EXPECT_EQ(back.SearchRange, record.SearchRange);
}

// A missing file counts as success: the read creates it with no content, and the record keeps the
// defaults it had.
TEST(InitConfig, MissingFileIsCreatedEmptyAndLeavesTheRecord) {
  testsupport::TempFolder base;
  ShellState shell;
  shell.AppPath = base.Path();
  InitConfigRecord record;
  ASSERT_TRUE(ReadInitConfig(shell, record));
  EXPECT_EQ(record.ComPort, 0);
  EXPECT_EQ(record.SearchRange, (std::array<std::int16_t, 8>{}));
  // ReadFile returns nothing for a missing file too, so the next check alone would not show that
  // the file was created.
  EXPECT_TRUE(std::ifstream(base.File("init.cfg")).good());
  EXPECT_TRUE(ReadFile(base.File("init.cfg")).empty());
}

// Writing replaces the 28 bytes of the record and keeps whatever follows. Reserved values survive
// only because the caller reads the record first and writes the same one back.
TEST(InitConfig, LongerFileKeepsItsTailAndReservedValuesGoBackAsRead) {
  testsupport::TempFolder base;
  ShellState shell;
  shell.AppPath = base.Path();
  Bytes file(28, 0);
  file[2] = 0x34;
  file[3] = 0x12;  // Reserved2[0]
  // Three bytes past the record's 28 make up the tail, giving the 31 bytes expected after the
  // write.
  file.insert(file.end(), {9, 8, 7});
  WriteFile(base.File("init.cfg"), file);
  InitConfigRecord record;
  ASSERT_TRUE(ReadInitConfig(shell, record));
  EXPECT_EQ(record.Reserved2[0], 0x1234);
  record.ComPort = 7;
  ASSERT_TRUE(WriteInitConfig(shell, record));
  const Bytes after = ReadFile(base.File("init.cfg"));
  ASSERT_EQ(after.size(), 31u);
  EXPECT_EQ(after[0], 7);
  EXPECT_EQ(after[2], 0x34);
  EXPECT_EQ(after[3], 0x12);
  EXPECT_EQ(Bytes(after.end() - 3, after.end()), (Bytes{9, 8, 7}));
}

TEST(InitConfig, ShortFileReplacesOnlyWhatItHolds) {
  testsupport::TempFolder base;
  ShellState shell;
  shell.AppPath = base.Path();
  // Three bytes hold one whole value, the port 5, and only the low byte of Reserved2[0].
  WriteFile(base.File("init.cfg"), {5, 0, 1});
  InitConfigRecord record;
  // Set beforehand to something other than the default, so that a read which clears the fields the
  // file doesn't reach would be noticed.
  record.SearchRange[0] = 10;
  ASSERT_TRUE(ReadInitConfig(shell, record));
  EXPECT_EQ(record.ComPort, 5);
  EXPECT_EQ(record.Reserved2[0], 0);  // half a value is not taken
  EXPECT_EQ(record.SearchRange[0], 10);
}

// Two kinds of failure are covered: a folder that doesn't exist, and a write that breaks off part
// of the way through.
TEST(InitConfig, FailedWriteLeavesTheFileOnDiskAsItWas) {
  ShellState missing;
  missing.AppPath = "/nonexistent-talvex-folder";
  InitConfigRecord record;
  record.ComPort = 4;
  EXPECT_FALSE(WriteInitConfig(missing, record));
  EXPECT_FALSE(std::ifstream("/nonexistent-talvex-folder/init.cfg").good());

  // A file that is there stays whole when its replacement cannot be written whole, and no temporary file
  // is left beside it.
  testsupport::TempFolder base;
  ShellState shell;
  shell.AppPath = base.Path();
  // A full record with port 5, 10 as the first search value (byte 12) and a three-byte tail. The
  // record to be written differs in port and range, so even a partial overwrite changes the
  // comparison.
  Bytes kept(28, 0);
  kept[0] = 5;
  kept[12] = 10;
  kept.insert(kept.end(), {9, 8, 7});
  WriteFile(base.File("init.cfg"), kept);
  record.ComPort = 9;
  record.SearchRange = {192, 168, 0, 1, 192, 168, 0, 100};
  {
    // Ten bytes is less than the 31 the new file needs, so the write can't complete. The block
    // keeps the limit to this one call.
    testsupport::FileSizeLimit limit(10);
    EXPECT_FALSE(WriteInitConfig(shell, record));
  }
  EXPECT_EQ(ReadFile(base.File("init.cfg")), kept);
  // One entry in the folder means init.cfg alone; a temporary file left behind would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(DeviceList, ClearResetsAnEntryToItsFreshValues) {
  DeviceListState list;
  DeviceListEntry& e = list.DeviceList[5];
  // The entry starts out with values unlike the fresh ones, such as number 9 in slot 5 and Standby
  // 0, so a field that the reset forgets is caught.
  e = {kTrue, kTrue, 9, "10.0.0.5", kLinkUsb, kTrue, 3, 0, "Hall"};
  ClearDeviceListEntry(list, 5);
  EXPECT_EQ(e.Connected, kFalse);
  EXPECT_EQ(e.EditorOpen, kFalse);
  // The number returns to the entry's own index, not to zero.
  EXPECT_EQ(e.DeviceNumber, 5);
  EXPECT_EQ(e.Address, "");
  EXPECT_EQ(e.LinkKind, 2);
  EXPECT_EQ(e.Listed, kFalse);
  EXPECT_EQ(e.ModelCode, 0);
  EXPECT_EQ(e.Standby, 1);
  EXPECT_EQ(e.DisplayName, "");
  ClearDeviceListEntry(list, 101);  // outside the list: nothing happens
  ClearDeviceListEntry(list, -1);
  // Neither of these entries was cleared here, so their numbers come from the construction of the
  // list; index 100 is still inside it, and DeviceListBuffer is numbered the same way.
  EXPECT_EQ(list.DeviceList[100].DeviceNumber, 100);
  EXPECT_EQ(list.DeviceListBuffer[42].DeviceNumber, 42);
}

}  // namespace
