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
// temporary directory, and its pid means nothing here. The owner holds an flock on kLockName inside its
// folder for the folder's life (the kernel lets go of it however the process ends) and writes one byte
// into the file once it holds it; a sweeper that can take the lock of a file with that byte knows the
// owner has ended.
constexpr std::string_view kPrefix = "talvex-test-";
constexpr const char* kLockName = ".owner-lock";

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

void RemoveLiveFolders() {
  LiveFolders& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  std::error_code ignored;
  for (auto it = live.paths.begin(); it != live.paths.end();) {
    if (it->second != ::getpid()) {
      ++it;  // a forked child leaves its parent's folders alone
      continue;
    }
    fs::remove_all(it->first, ignored);
    it = live.paths.erase(it);
  }
}

// Takes the lock of the folder at `path` for its owner; returns the descriptor that holds it (kept open,
// not inherited by programs the tests start).
int HoldOwnerLock(const std::string& path) {
  const int fd = ::open((path + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // Blocking: a sweeper that opened the empty file may hold the lock for a moment; it leaves an empty
  // file alone.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return -1;
    }
  }
  if (::write(fd, "1", 1) != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// True when the folder's owner is known to have ended: its lock file is there, holds the owner's byte, and
// the lock can be taken. A folder without the file (its owner is making it) or whose lock is held stays.
bool OwnerEnded(const fs::path& folder) {
  const int fd = ::open((folder / kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  const bool ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && st.st_size > 0;
  ::close(fd);
  return ended;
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
    if (!it->is_directory(ignored) || it->is_symlink(ignored) || !OwnerEnded(it->path())) continue;
    fs::remove_all(it->path(), ignored);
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
  std::string pattern = (temp / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
  lock_ = HoldOwnerLock(path_);
  if (lock_ < 0) {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    throw std::runtime_error("cannot lock a temporary folder");
  }
  live.paths.emplace(path_, ::getpid());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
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
