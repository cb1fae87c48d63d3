// The data files when what lies under their name is not a readable file, and the way every file is
// replaced: no reader may throw or take an unreadable file for a missing one, and no writer may follow a
// link planted in the folder or leave a temporary file behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/app.h"
#include "common/file_io.h"
#include "common/frequency_grid.h"
#include "common/init_config.h"
#include "common/pc_config.h"
#include "temp_folder.h"
#include "ui/headless.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

TEST(DataFiles, ReadingTellsMissingFromUnreadable) {
  TempFolder dir;
  std::string bytes = "left over";
  EXPECT_EQ(ReadFileBytes(dir.File("none"), bytes), FileReadResult::Missing);
  fs::create_directory(dir.File("folder"));
  EXPECT_EQ(ReadFileBytes(dir.File("folder"), bytes), FileReadResult::Unreadable);
  EXPECT_EQ(ReadFileBytes("/dev/null", bytes), FileReadResult::Unreadable);  // not a regular file
  dir.Write("big", std::string(2000, 'x'));
  EXPECT_EQ(ReadFileBytes(dir.File("big"), bytes, 1999), FileReadResult::Unreadable);
  EXPECT_EQ(ReadFileBytes(dir.File("big"), bytes, 2000), FileReadResult::Ok);
  EXPECT_EQ(bytes, std::string(2000, 'x'));
}

TEST(DataFiles, AFolderInPlaceOfAReadFileGivesItsCannotBeReadResult) {
  TempFolder dir;
  ShellState shell;
  shell.AppPath = dir.Path();
  fs::create_directory(dir.File("GraphFxy.ini"));
  fs::create_directory(dir.File("init.cfg"));

  const FrequencyGrid grid = ReadFrequencyGrid(dir.File("GraphFxy.ini"));
  EXPECT_EQ(grid.error, GridError::Unreadable);
  EXPECT_EQ(FrequencyGridMessage(grid.error, "/x/GraphFxy.ini"),
            "The frequency grid file /x/GraphFxy.ini cannot be read.\nThe program will close.");

  InitConfigRecord record;
  record.ComPort = 7;
  EXPECT_FALSE(ReadInitConfig(shell, record));
  EXPECT_EQ(record.ComPort, 7);
  // An unreadable "\init.cfg" is never rewritten.
  EXPECT_FALSE(WriteInitConfig(shell, record));
  EXPECT_TRUE(fs::is_directory(dir.File("init.cfg")));
}

TEST(DataFiles, AnUnreadablePcConfigurationIsKeptAndTheListStaysLocked) {
  TempFolder dir;
  ui::HeadlessServices services;
  App app(services.Services());
  app.shell.AppPath = dir.Path();
  app.shell.PasswordHashIterations = 1000;
  password_hash::SetMinimumIterations(1);
  fs::create_directory(dir.File("pconfig.def"));
  PcConfigStore store(app);

  EXPECT_FALSE(store.LoadPcConfig());
  EXPECT_EQ(app.shell.PcConfig.LockAllActive, kTrue);
  EXPECT_FALSE(store.CheckPcPassword(""));  // not the empty password of a missing file
  ASSERT_EQ(services.messages.Count(), 1);
  EXPECT_EQ(services.messages.Transcript()[0].text,
            " The PC configuration file " + dir.File("pconfig.def") +
                " cannot be read.\nIts settings are kept as they are and the device list stays locked; the "
                "administrator password unlocks it. Mend the file to change them.");
  store.SetPcPassword("123456");
  EXPECT_FALSE(store.SavePcConfig());
  EXPECT_TRUE(fs::is_directory(dir.File("pconfig.def")));

  // Once the file can be read again, its settings come back as stored.
  fs::remove(dir.File("pconfig.def"));
  PcConfigRecord stored;
  stored.PcPassword = password_hash::Hash("654321", 1000);
  stored.AutoLockMinutes = 5;
  dir.Write("pconfig.def", EncodePcConfig(stored));
  EXPECT_TRUE(store.LoadPcConfig());
  EXPECT_EQ(app.shell.PcConfig.LockAllActive, kFalse);
  EXPECT_TRUE(store.CheckPcPassword("654321"));
  EXPECT_TRUE(store.SavePcConfig());
}

TEST(DataFiles, ReplacingFollowsNoPlantedLinkAndLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string target = dir.File("pconfig.def");
  dir.Write("victim", "precious");
  // Links under the temporary names an older writer used, and one in place of the file itself.
  ASSERT_EQ(::symlink(dir.File("victim").c_str(), (target + ".tmp" + std::to_string(::getpid())).c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("settings").c_str()), 0);

  ASSERT_TRUE(WriteFileReplacing(target, "new bytes", 0600));
  ASSERT_TRUE(WriteFileReplacing(dir.File("settings"), "settings bytes", 0600));
  EXPECT_EQ(dir.Read("victim"), "precious");
  EXPECT_EQ(dir.Read("pconfig.def"), "new bytes");
  EXPECT_FALSE(fs::is_symlink(dir.File("settings")));
  EXPECT_EQ(dir.Read("settings"), "settings bytes");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 4);  // victim, the old link, pconfig.def, settings: no temporary file is left

  // A folder it cannot write in fails and leaves the old file whole.
  fs::create_directory(dir.File("sub"));
  dir.Write("sub/file", "old");
  fs::create_directory(dir.File("sub/file.d"));
  EXPECT_FALSE(WriteFileReplacing(dir.File("sub/file.d"), "x"));  // a folder cannot be replaced by a file
  EXPECT_EQ(dir.Read("sub/file"), "old");
  int left = 0;
  for (const auto& e : fs::directory_iterator(dir.File("sub"))) {
    (void)e;
    ++left;
  }
  EXPECT_EQ(left, 2);
}

}  // namespace
