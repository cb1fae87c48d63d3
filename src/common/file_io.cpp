/*
 * Reads whole files under a size limit, replaces files through a temporary neighbour, and clears
 * away temporaries left behind. A replacement runs through CreateTemporary, WriteAll,
 * SyncRetrying, close and rename in that order, so the target's name leads to either the old bytes
 * or the complete new ones. The name built in CreateTemporary and the pattern tested in
 * IsReplacingTemporaryOf must stay alike, or a clean-up that relies on that test would miss the
 * leftovers.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

// Closes the descriptor on every way out.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// "b.prj" gives ".", "/b.prj" gives "/" and "a/b.prj" gives "a", so the result can be opened as a
// folder in each case.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so each pass resumes at done: if 60 of 100 bytes
    // went out, the next asks for 40 from offset 60.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;  // interrupted before anything was written: try again
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int SyncRetrying(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// A temporary name beside `path` that no other file has: created with O_EXCL, so an existing file or a
// link planted under that name is never opened, let alone followed.
int CreateTemporary(const std::string& path, unsigned mode, std::string& temp) {
  std::random_device random;
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".tmp-";
    for (int i = 0; i < 10; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) return fd;
    // A taken name or an interrupted open gets another random name, up to 100 tries; other errors,
    // such as a missing folder, would only repeat.
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

}  // namespace

FileReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  bytes.clear();
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting on a named pipe that has no writer; the regular-file
    // test below then turns the pipe away.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENOENT ? FileReadResult::Missing : FileReadResult::Unreadable;
  FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return FileReadResult::Unreadable;
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return FileReadResult::Unreadable;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return FileReadResult::Unreadable;
    }
    if (n == 0) break;
    // Counted again while reading, as the file may grow after fstat gave its size.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      bytes.clear();
      return FileReadResult::Unreadable;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return FileReadResult::Ok;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode) {
  std::string temp;
  const int fd = CreateTemporary(path, mode, temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  if (ok && SyncRetrying(fd) != 0) ok = false;
  // Closing comes before the rename because it can still report a failed write, which must leave
  // the old file in place.
  if (::close(fd) != 0 && errno != EINTR) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename lives in the folder: sync it so that the new name survives a power cut as well.
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place here, so a folder that cannot be opened or synced does not
  // make the result false.
  if (dir >= 0) {
    SyncRetrying(dir);
    ::close(dir);
  }
  return true;
}

bool IsReplacingTemporaryOf(const std::string& name, const std::string& target) {
  const std::string stem = target + ".tmp-";
  if (name.size() != stem.size() + 10 || name.compare(0, stem.size(), stem) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(stem.size()), name.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

bool IsReplacingTemporaryWithExtension(const std::string& name, const std::string& extension) {
  constexpr std::size_t kTail = 5 + 10;  // ".tmp-" and the ten letters
  // With ".prj" the name needs at least 20 characters, "a.prj.tmp-" and ten more; this also keeps
  // the subtraction below from wrapping.
  if (name.size() <= kTail + extension.size()) return false;
  const std::string target = name.substr(0, name.size() - kTail);
  if (!IsReplacingTemporaryOf(name, target)) return false;
  return std::equal(extension.begin(), extension.end(), target.end() - static_cast<std::ptrdiff_t>(extension.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

int RemoveLeftoverFiles(const std::string& folder, const std::function<bool(const std::string&)>& isLeftover) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  const auto settled = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    if (!isLeftover(entry.path().filename().string())) continue;
    std::error_code e;
    // symlink_status looks at the entry itself, so a link to a regular file is not taken for one.
    if (!fs::is_regular_file(entry.symlink_status(e)) || e) continue;
    const auto written = fs::last_write_time(entry.path(), e);
    if (e || written > settled) continue;
    if (fs::remove(entry.path(), e) && !e) ++removed;
  }
  return removed;
}
