#include "temp_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// Folders are named talvex-test-<pid>-XXXXXX (the pid tells a reader whose folder it is). Whether the owner
// still runs is told by a lock, not by the pid: a test process in another PID namespace may share the
// temporary directory, and its pid means nothing here. The owner holds an flock on the folder's lock file
// for the folder's life (the kernel lets go of it however the process ends).
//
// The lock file comes first and the folder only once its lock is held, so that a process killed at any
// point leaves nothing that a sweep does not find: a lock file whose lock can be taken belongs to an owner
// that has ended, or to one that has made the file and not yet locked it. A sweep removes both; an owner
// of the second kind finds its file gone once it holds the lock, and tries a new name.
constexpr std::string_view kPrefix = "talvex-test-";
// A suffix of its own: the lock files named ".lock" were made after their folders by an earlier form of these
// tests, which may still run beside this one on a shared machine, and the two sweeps never take each other's
// files.
constexpr std::string_view kLockSuffix = ".owner-lock";

// The lock file of <dir>/<name> is <dir>/.<name>.owner-lock: beside the folder, so that the folder holds only
// what its test puts there, and hidden, so that it does not look like a folder of the tests.
std::string LockFileOf(const std::string& folder) {
  const fs::path path(folder);
  std::string name = ".";
  name += path.filename().string();
  name += kLockSuffix;
  return (path.parent_path() / name).string();
}

// The folder whose lock file is at `lockFile` (the inverse of LockFileOf), or "" for a name of no lock file.
std::string FolderOfLockFile(const fs::path& lockFile) {
  const std::string file = lockFile.filename().string();
  const std::string_view name = file;
  if (name.size() <= 1 + kPrefix.size() + kLockSuffix.size() || name[0] != '.' ||
      name.substr(1, kPrefix.size()) != kPrefix || name.substr(name.size() - kLockSuffix.size()) != kLockSuffix) {
    return "";
  }
  return (lockFile.parent_path() / std::string(name.substr(1, name.size() - 1 - kLockSuffix.size()))).string();
}

// The folders made in this process, with the process that made each (a forked child inherits its parent's
// list). A process that ends through exit() skips the destructors of the tests still on its stack, so an
// exit handler removes what its own process made and still holds. Never destroyed: the handler may run
// after the statics are gone.
struct LiveFolders {
  std::mutex mutex;
  std::map<std::string, pid_t> paths;
  bool exitHandler = false;
  pid_t swept = 0;  // the process that has removed the folders of ended ones
};
LiveFolders& Live() {
  static auto* live = new LiveFolders;
  return *live;
}

// Removes a folder and then its lock file, by one that holds the lock. The lock file goes last: while it
// stands no other owner can take its name, so the folder removed is never a new owner's.
void RemoveFolder(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
  ::unlink(LockFileOf(path).c_str());
}

void RemoveLiveFolders() {
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  for (auto it = live.paths.begin(); it != live.paths.end();) {
    if (it->second != ::getpid()) {
      ++it;  // a forked child leaves its parent's folders alone
      continue;
    }
    RemoveFolder(it->first);
    it = live.paths.erase(it);
  }
}

// Whether `fd` is still the file named `name` (a sweep may have removed it, and another owner may have
// taken the name since).
bool StillNamed(int fd, const std::string& name) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
         named.st_dev == held.st_dev;
}

// Makes a fresh lock file in `temp` and takes its lock; returns the descriptor that holds it (kept open,
// not inherited by programs the tests start) and sets `folder` to the folder it is the lock of, or returns
// -1 when the file could not be made or a sweep removed it before its lock was held.
int HoldNewOwnerLock(const fs::path& temp, std::string& folder) {
  const std::string name = std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX";
  std::string pattern = (temp / ("." + name + std::string(kLockSuffix))).string();
  const int fd = ::mkostemps(pattern.data(), static_cast<int>(kLockSuffix.size()), O_CLOEXEC);
  if (fd < 0) return -1;
  // Blocking: a sweeper that found the file before its lock was held may hold the lock for a moment.
  int locked;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0 || !StillNamed(fd, pattern)) {
    ::close(fd);  // a file left unlocked goes with the next sweep
    return -1;
  }
  folder = FolderOfLockFile(pattern);
  return fd;
}

// The lock of an owner known to have ended, held (the descriptor), or -1: the lock can be taken and the
// file is still the one at that name. A lock file whose lock its owner holds stays, with its folder.
int LockOfEndedOwner(const std::string& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, lockFile)) return fd;
  ::close(fd);
  return -1;
}

// Removes the folders (and lock files) of test processes that have ended without removing them: killed at a
// time-out or by a signal, or ended through _exit(), at whatever point of making or removing a folder.
void RemoveFoldersOfEndedProcesses(const fs::path& temp) {
  std::error_code error;
  for (fs::directory_iterator it(temp, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string folder = FolderOfLockFile(it->path());
    if (folder.empty()) continue;
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    const int lock = LockOfEndedOwner(it->path().string());
    if (lock < 0) continue;
    RemoveFolder(folder);
    ::close(lock);
  }
}

}  // namespace

TempFolder::TempFolder() {
  const fs::path temp = fs::temp_directory_path();
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  if (!live.exitHandler) live.exitHandler = std::atexit(RemoveLiveFolders) == 0;
  if (live.swept != ::getpid()) {
    live.swept = ::getpid();
    RemoveFoldersOfEndedProcesses(temp);
  }
  // A lock file removed by a sweep before its lock was held, or a name whose folder still stands (one
  // that a sweep could not remove whole), makes the next name be tried.
  for (int attempt = 0; lock_ < 0; ++attempt) {
    if (attempt == 8) throw std::runtime_error("cannot create a temporary folder");
    std::string folder;
    const int lock = HoldNewOwnerLock(temp, folder);
    if (lock < 0) continue;
    if (::mkdir(folder.c_str(), 0700) != 0) {
      ::unlink(LockFileOf(folder).c_str());
      ::close(lock);
      continue;
    }
    path_ = folder;
    lock_ = lock;
  }
  live.paths.emplace(path_, ::getpid());
}

TempFolder::~TempFolder() {
  RemoveFolder(path_);
  ::close(lock_);
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.paths.erase(path_);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

}  // namespace testsupport
