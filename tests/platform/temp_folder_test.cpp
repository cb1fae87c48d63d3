// The tests' temporary folders are removed also by test processes that end without their destructors: one
// that ends through exit() with a test still on its stack, and one that is killed. A folder goes only once its
// owner has ended, also when the pid in its name means nothing here (a process in another PID namespace).

#include "temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "wait.h"

namespace {

using testsupport::TempFolder;

std::vector<std::string> TestFolders(const std::string& in) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(in)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("talvex-test-", 0) == 0) names.push_back(name);
  }
  return names;
}

// The file beside a folder whose lock its owner holds (named so by temp_folder.cpp).
std::string LockFileOf(const std::string& folder) {
  const std::filesystem::path path(folder);
  return (path.parent_path() / ("." + path.filename().string() + ".owner-lock")).string();
}

// The start of the name of every folder the process makes.
std::string PrefixOf(pid_t pid) { return "talvex-test-" + std::to_string(pid) + "-"; }

// Runs `child` in a forked process; returns the child's id.
pid_t RunChild(void (*child)()) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  return pid;
}

TEST(TempFolder, ProcessesEndingWithoutTheirDestructorsLeaveNoFolder) {
  TempFolder scratch;
  testsupport::ScopedEnv tmp("TMPDIR", scratch.Path());

  // Ends through exit() while its folder is on the stack: the exit handler removes the folder.
  const pid_t exiting = RunChild([] {
    TempFolder folder;
    folder.Write("left", "x");
    std::exit(0);
  });
  ASSERT_GT(exiting, 0);
  ASSERT_EQ(::waitpid(exiting, nullptr, 0), exiting);
  EXPECT_TRUE(TestFolders(scratch.Path()).empty());

  // Killed while it holds its folder: the folder stays until the next test process makes its first one.
  const pid_t killed = RunChild([] {
    TempFolder folder;
    ::pause();
  });
  ASSERT_GT(killed, 0);
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    const auto names = TestFolders(scratch.Path());
    return names.size() == 1 && names[0].rfind(PrefixOf(killed), 0) == 0;
  }));
  ::kill(killed, SIGKILL);
  ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
  ASSERT_EQ(TestFolders(scratch.Path()).size(), 1u);

  // The next test process's first folder removes the killed one's and keeps the folder of one still running.
  TempFolder running;
  const pid_t next = RunChild([] {
    TempFolder folder;
    ::_exit(0);  // leaves its own folder, as a killed process would
  });
  ASSERT_GT(next, 0);
  ASSERT_EQ(::waitpid(next, nullptr, 0), next);
  const auto names = TestFolders(scratch.Path());
  const auto madeBy = [&](pid_t pid) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(PrefixOf(pid), 0) == 0; });
  };
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(madeBy(killed), 0);
  EXPECT_EQ(madeBy(::getpid()), 1);
  EXPECT_EQ(madeBy(next), 1);
}

// Everything in `in`, hidden entries too.
std::vector<std::string> Entries(const std::string& in) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(in)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(TempFolder, AProcessKilledAtAnyPointOfMakingOrRemovingAFolderLeavesNothingTheNextSweepMisses) {
  TempFolder scratch;
  testsupport::ScopedEnv tmp("TMPDIR", scratch.Path());

  // Each round's process makes and removes folders without end and is killed wherever it happens to be; the
  // next round's first folder sweeps what the one before left.
  for (int round = 0; round < 40; ++round) {
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t churner = ::fork();
    ASSERT_GE(churner, 0);
    if (churner == 0) {
      ::close(started[0]);
      { TempFolder first; }
      if (::write(started[1], "1", 1) != 1) ::_exit(1);
      for (;;) {
        TempFolder folder;
      }
    }
    ::close(started[1]);
    char byte = 0;
    EXPECT_EQ(::read(started[0], &byte, 1), 1);
    ::close(started[0]);
    ::kill(churner, SIGKILL);
    ASSERT_EQ(::waitpid(churner, nullptr, 0), churner);
  }

  const pid_t sweeper = RunChild([] { TempFolder folder; });
  ASSERT_GT(sweeper, 0);
  ASSERT_EQ(::waitpid(sweeper, nullptr, 0), sweeper);
  EXPECT_EQ(Entries(scratch.Path()), std::vector<std::string>{});
}

TEST(TempFolder, AFolderStaysWhileItsOwnerRunsWhateverItsNameSays) {
  TempFolder scratch;
  testsupport::ScopedEnv tmp("TMPDIR", scratch.Path());

  // A pid that runs nowhere here: a child that has ended and been reaped.
  const pid_t gone = RunChild([] {});
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  static std::string foreignName;
  foreignName = PrefixOf(gone) + "abcdef";

  // The owner, as a process of another PID namespace looks from here: its folder carries a pid that does
  // not run in this one. It keeps its folder (and the lock in it) under that name.
  const pid_t owner = RunChild([] {
    TempFolder folder;
    folder.Write("data", "x");
    const std::string renamed = (std::filesystem::path(folder.Path()).parent_path() / foreignName).string();
    std::filesystem::rename(LockFileOf(folder.Path()), LockFileOf(renamed));
    std::filesystem::rename(folder.Path(), renamed);
    ::pause();
  });
  ASSERT_GT(owner, 0);
  const auto folders = [&] { return TestFolders(scratch.Path()); };
  ASSERT_TRUE(testsupport::WaitUntil([&] { return folders() == std::vector<std::string>{foreignName}; }));

  // Another test process's first folder sweeps: the running owner's folder stays, with what it holds.
  const pid_t sweeper = RunChild([] { TempFolder folder; });
  ASSERT_GT(sweeper, 0);
  ASSERT_EQ(::waitpid(sweeper, nullptr, 0), sweeper);
  EXPECT_EQ(folders(), std::vector<std::string>{foreignName});
  EXPECT_TRUE(std::filesystem::exists(scratch.File(foreignName + "/data")));

  // Once the owner has ended, the next sweep removes its folder.
  ::kill(owner, SIGKILL);
  ASSERT_EQ(::waitpid(owner, nullptr, 0), owner);
  const pid_t next = RunChild([] { TempFolder folder; });
  ASSERT_GT(next, 0);
  ASSERT_EQ(::waitpid(next, nullptr, 0), next);
  EXPECT_TRUE(folders().empty());
  EXPECT_FALSE(std::filesystem::exists(LockFileOf(scratch.File(foreignName))));
}

}  // namespace
