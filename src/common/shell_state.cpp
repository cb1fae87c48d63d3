#include "common/shell_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

std::string DataPath(const ShellState& shell, const std::string& backslashName) {
  std::string name = backslashName;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  if (shell.AppPath.empty()) return name;
  std::string base = shell.AppPath;
  if (base.back() != '/') base += '/';
  return base + name;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}
