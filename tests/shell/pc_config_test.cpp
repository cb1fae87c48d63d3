/*
 * Tests how the PC settings, a password with the auto-lock values, are turned into the bytes of
 * pconfig.def and back. PcConfigStore works on the record in app.shell: loading replaces it,
 * saving writes it out, and a password still in plain text is hashed on the way to the file. The
 * tests write crafted files or change the record, then compare file bytes, record fields and
 * password checks. They also cover a missing or cut-off file, a failing random source and a folder
 * that does not exist.
 */
#include <gtest/gtest.h>

#include "common/app.h"
#include "common/pc_config.h"
#include "failing_random.h"
#include "temp_folder.h"

namespace {

class PcConfigTest : public ::testing::Test {
 protected:
  // The members are built in the order dir, app, store, as store needs a finished app. AppPath has
  // to be set before the first load or save, since it decides where pconfig.def lies.
  PcConfigTest() : app(ui::Services{}), store(app) {
    app.shell.AppPath = dir.str();
    app.shell.PasswordHashIterations = 1000;
    // This minimum holds for the whole process. Under the program's own one, 600000, a hash made
    // with the 1000 iterations above would be refused by every check.
    password_hash::SetMinimumIterations(1);  // quick hashes for the tests
  }
  testsupport::TempFolder dir;
  App app;
  PcConfigStore store;
};

// Takes ints so that 0xFF can be written without a cast, and appends byte by byte so that zeros do
// not end the string.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST_F(PcConfigTest, KnownRecordHasExactBytes) {
  PcConfigRecord record;
  record.PcPassword = "ab";
  record.AutoLockMinutes = 5;
  record.LockAllActive = kTrue;
  record.AutoLockEnabled = kTrue;
  // Two bytes of password length, the password, four bytes of minutes and two bytes for each flag,
  // low byte first; a true flag is FF FF. The encoder writes the password as it finds it, because
  // hashing is the store's task.
  EXPECT_EQ(EncodePcConfig(record), Bytes({2, 0, 'a', 'b', 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(DecodePcConfig(EncodePcConfig(record)).PcPassword, "ab");
}

TEST_F(PcConfigTest, SavedFileIsTenPlusNBytesEndingWithTheSettings) {
  app.shell.PcConfig.AutoLockMinutes = 5;
  app.shell.PcConfig.LockAllActive = kTrue;
  app.shell.PcConfig.AutoLockEnabled = kTrue;
  store.SetPcPassword("123456");
  ASSERT_TRUE(store.SavePcConfig());
  const std::string bytes = dir.Read("pconfig.def");
  // The casts keep a length byte above 127 from turning negative as a signed char and spoiling the
  // sum.
  const std::size_t n = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
  // The ten fixed bytes are 2 for the length, 4 for the minutes and 2 for each of the two flags.
  ASSERT_EQ(bytes.size(), 10 + n);
  EXPECT_EQ(bytes.substr(2, n), app.shell.PcConfig.PcPassword);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), Bytes({5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(dir.Exists("pconfig.def.tmp" + std::to_string(::getpid())));
}

TEST_F(PcConfigTest, MissingFileIsCreatedEmptyWithDefaults) {
  app.shell.PcConfig.AutoLockMinutes = 9;  // whatever was there before the load
  store.LoadPcConfig();
  EXPECT_TRUE(dir.Exists("pconfig.def"));
  EXPECT_EQ(dir.Read("pconfig.def"), "");
  EXPECT_EQ(app.shell.PcConfig.PcPassword, "");
  EXPECT_EQ(app.shell.PcConfig.AutoLockMinutes, 0);
  EXPECT_EQ(app.shell.PcConfig.LockAllActive, kFalse);
  EXPECT_EQ(app.shell.PcConfig.AutoLockEnabled, kFalse);
  // With no password stored the empty one is accepted, unlike the administrator password, where an
  // empty setting accepts nothing.
  EXPECT_TRUE(store.CheckPcPassword(""));
  EXPECT_FALSE(store.CheckPcPassword("0"));
}

TEST_F(PcConfigTest, ShortAndLongFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string password;
    int minutes;
    Bool16 lockAll;
    Bool16 autoLock;
  };
  // Fields are read in order, and the first one that is not complete keeps its default together
  // with all that follow. Minutes cut to 7, 0 give 0 and not 7, while a complete 7 stays valid
  // even if the flag after it is cut. The length is signed, so FF FF is -1 and yields no password.
  const Case cases[] = {
      {"one byte", Bytes({3}), "", 0, kFalse, kFalse},
      {"ends inside the password", Bytes({3, 0, 'a'}), "", 0, kFalse, kFalse},
      {"negative length", Bytes({0xFF, 0xFF, 'a', 1, 0, 0, 0}), "", 0, kFalse, kFalse},
      {"ends inside the minutes", Bytes({1, 0, 'x', 7, 0}), "x", 0, kFalse, kFalse},
      {"ends inside the lock flag", Bytes({1, 0, 'x', 7, 0, 0, 0, 0xFF}), "x", 7, kFalse, kFalse},
      {"no auto-lock flag", Bytes({0, 0, 7, 0, 0, 0, 0xFF, 0xFF}), "", 7, kTrue, kFalse},
      {"extra bytes ignored", Bytes({1, 0, 'x', 7, 0, 0, 0, 0, 0, 0xFF, 0xFF, 1, 2, 3}), "x", 7, kFalse, kTrue},
  };
  for (const Case& c : cases) {
    dir.Write("pconfig.def", c.bytes);
    // The same store loads each case, so a load has to replace what the one before left in the
    // record.
    store.LoadPcConfig();
    EXPECT_EQ(app.shell.PcConfig.PcPassword, c.password) << c.name;
    EXPECT_EQ(app.shell.PcConfig.AutoLockMinutes, c.minutes) << c.name;
    EXPECT_EQ(app.shell.PcConfig.LockAllActive, c.lockAll) << c.name;
    EXPECT_EQ(app.shell.PcConfig.AutoLockEnabled, c.autoLock) << c.name;
  }
}

TEST_F(PcConfigTest, PlainPasswordIsAcceptedThenHashedAtTheNextSave) {
  // Six characters of plain password, then one minute and both flags off.
  dir.Write("pconfig.def", Bytes({6, 0, 'A', 'b', 'c', '1', '2', '3', 1, 0, 0, 0, 0, 0, 0, 0}));
  store.LoadPcConfig();
  EXPECT_TRUE(store.CheckPcPassword("Abc123"));
  EXPECT_FALSE(store.CheckPcPassword("abc123"));
  EXPECT_FALSE(store.CheckPcPassword("Abc12"));
  ASSERT_TRUE(store.SavePcConfig());
  const std::string bytes = dir.Read("pconfig.def");
  EXPECT_EQ(bytes.find("Abc123"), std::string::npos);
  // Loading again proves that the hash in the file, and not just the record in memory, still
  // accepts the password.
  store.LoadPcConfig();
  EXPECT_TRUE(password_hash::IsStoredForm(app.shell.PcConfig.PcPassword));
  EXPECT_TRUE(store.CheckPcPassword("Abc123"));
  EXPECT_FALSE(store.CheckPcPassword("abc123"));
  EXPECT_EQ(app.shell.PcConfig.AutoLockMinutes, 1);
}

TEST_F(PcConfigTest, SetPcPasswordStoresAFreshHash) {
  store.SetPcPassword("999999");
  const std::string first = app.shell.PcConfig.PcPassword;
  EXPECT_TRUE(password_hash::IsStoredForm(first));
  EXPECT_TRUE(store.CheckPcPassword("999999"));
  EXPECT_FALSE(store.CheckPcPassword("99999"));
  store.SetPcPassword("999999");
  // A new salt is drawn each time, so the same password gives a different text.
  EXPECT_NE(app.shell.PcConfig.PcPassword, first);
}

TEST_F(PcConfigTest, WithoutARandomSourceNoPasswordReachesTheFileInTheClear) {
  store.SetPcPassword("111111");
  ASSERT_TRUE(store.SavePcConfig());
  const std::string saved = dir.Read("pconfig.def");
  {
    testsupport::FailingRandomSource noRandom;
    // A failed hash is an empty string. It must not be stored as it is, because an empty password
    // field lets the empty password in.
    EXPECT_EQ(password_hash::Hash("222222", 1000), "");
    // A new password that cannot be hashed leaves the old one in force.
    store.SetPcPassword("222222");
    EXPECT_TRUE(store.CheckPcPassword("111111"));
    EXPECT_FALSE(store.CheckPcPassword("222222"));
    // A plain password (as an older file keeps it) is refused by the save: the file stays as it was.
    app.shell.PcConfig.PcPassword = "333333";
    EXPECT_FALSE(store.SavePcConfig());
    EXPECT_EQ(dir.Read("pconfig.def"), saved);
  }
  // With a random source the same save stores its hash.
  ASSERT_TRUE(store.SavePcConfig());
  // The refused save left the plain password in the record, so this later one could still hash it
  // and lose nothing.
  EXPECT_EQ(dir.Read("pconfig.def").find("333333"), std::string::npos);
  store.LoadPcConfig();
  EXPECT_TRUE(store.CheckPcPassword("333333"));
}

TEST_F(PcConfigTest, UnwritableBaseDirectoryReportsFailureAndKeepsState) {
  // The store looks up AppPath when it saves, so changing it after construction takes effect. The
  // save does not create the missing folders.
  app.shell.AppPath = dir.File("missing/folder");
  store.SetPcPassword("1");
  EXPECT_FALSE(store.SavePcConfig());
  // The check uses the record in memory, so the new password counts although it never reached a
  // file.
  EXPECT_TRUE(store.CheckPcPassword("1"));
}

}  // namespace
