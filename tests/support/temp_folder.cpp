#include "temp_folder.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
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

// Folders are named talvex-test-<pid>-XXXXXX, so that the folders of a test process that has ended can be
// told from those of one still running.
constexpr std::string_view kPrefix = "talvex-test-";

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

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the folders of test processes that have ended without removing them: killed at a time-out or
// by a signal, or ended through _exit().
void RemoveFoldersOfEndedProcesses(const fs::path& temp) {
  std::error_code error;
  for (fs::directory_iterator it(temp, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string rest = name.substr(kPrefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ProcessRuns(static_cast<pid_t>(pid))) continue;
    std::error_code ignored;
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
  live.paths.emplace(path_, ::getpid());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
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
