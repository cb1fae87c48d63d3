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
// for the folder's life (the kernel lets go of it however the process ends) and writes one byte into the
// file once it holds it; a sweeper that can take the lock of a file with that byte knows the owner has
// ended.
constexpr std::string_view kPrefix = "talvex-test-";

// The lock file of <dir>/<name> is <dir>/.<name>.lock: beside the folder, so that the folder holds only what
// its test puts there, and hidden, so that it does not look like a folder of the tests.
std::string LockFileOf(const std::string& folder) {
  const fs::path path(folder);
  return (path.parent_path() / ("." + path.filename().string() + ".lock")).string();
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

// Removes a folder and its lock file. The lock file goes first: a folder without one is left alone by
// every sweep.
void RemoveFolder(const std::string& path) {
  ::unlink(LockFileOf(path).c_str());
  std::error_code ignored;
  fs::remove_all(path, ignored);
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

// Takes the lock of the folder at `path` for its owner; returns the descriptor that holds it (kept open,
// not inherited by programs the tests start), or -1.
int HoldOwnerLock(const std::string& path) {
  const int fd = ::open(LockFileOf(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // Blocking: a sweeper that opened the empty file may hold the lock for a moment; it leaves an empty
  // file alone.
  int locked;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0 || ::write(fd, "1", 1) != 1) {
    ::unlink(LockFileOf(path).c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

// The lock of a folder whose owner is known to have ended, held (the descriptor), or -1: the lock file is
// there, holds the owner's byte, its lock can be taken, and it is still the file at that name. A folder
// without the file (its owner is making it) or whose lock is held stays.
int LockOfEndedOwner(const fs::path& folder) {
  const std::string lockFile = LockFileOf(folder.string());
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat held {}, named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_size > 0 &&
      ::stat(lockFile.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
    return fd;
  }
  ::close(fd);
  return -1;
}

// Removes the folders of test processes that have ended without removing them: killed at a time-out or
// by a signal, or ended through _exit().
void RemoveFoldersOfEndedProcesses(const fs::path& temp) {
  std::error_code error;
  for (fs::directory_iterator it(temp, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    std::error_code ignored;
    if (!it->is_directory(ignored) || it->is_symlink(ignored)) continue;
    const int lock = LockOfEndedOwner(it->path());
    if (lock < 0) continue;
    RemoveFolder(it->path().string());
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
  // A lock file left by a folder of the same name that a sweep is removing makes the next name be tried.
  for (int attempt = 0; lock_ < 0; ++attempt) {
    std::string pattern = (temp / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (attempt == 8 || ::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
    lock_ = HoldOwnerLock(path_);
    if (lock_ < 0) ::rmdir(path_.c_str());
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
