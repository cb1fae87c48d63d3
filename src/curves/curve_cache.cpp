#include "curves/curve_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fd_io.h"

namespace curves {

namespace {

// Every record of the families in file order: band magnitude and phase per band, then per crossover
// filter, then per channel total.
template <class Families, class Visit>
void ForEachRecord(Families& c, Visit&& visit) {
  for (int b = 0; b < kCurveBands; ++b) {
    visit(c.BandMagnitude[static_cast<std::size_t>(b)]);
    visit(c.BandPhase[static_cast<std::size_t>(b)]);
  }
  for (int k = 0; k < kCrossoverFilters; ++k) {
    visit(c.CrossoverMagnitude[static_cast<std::size_t>(k)]);
    visit(c.CrossoverPhase[static_cast<std::size_t>(k)]);
  }
  for (int ch = 0; ch < kCurveChannels; ++ch) {
    visit(c.TotalMagnitude[static_cast<std::size_t>(ch)]);
    visit(c.TotalPhase[static_cast<std::size_t>(ch)]);
  }
}

// Doubles to and from the file's little-endian bytes.
void PutDoubles(const ResponseCurve& curve, unsigned char* out) {
  for (std::size_t i = 0; i < curve.size(); ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, &curve[i], sizeof bits);
    for (int b = 0; b < 8; ++b) out[8 * i + static_cast<std::size_t>(b)] = static_cast<unsigned char>(bits >> (8 * b));
  }
}

void GetDoubles(const unsigned char* in, ResponseCurve& curve) {
  for (std::size_t i = 0; i < curve.size(); ++i) {
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= static_cast<std::uint64_t>(in[8 * i + static_cast<std::size_t>(b)]) << (8 * b);
    std::memcpy(&curve[i], &bits, sizeof bits);
  }
}

// Reads up to size bytes; the count read (less at the end of the file), -1 on an error.
long ReadUpTo(int fd, unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool WriteAllBytes(int fd, const unsigned char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool EnsurePrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CacheRead ReadCurveRecords(const std::string& path, std::span<ResponseCurve* const> records, bool* created) {
  if (created) *created = false;
  fdio::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) {
    if (errno != ENOENT) return CacheRead::Failed;
    // An absent file is created empty, as the first load of a device leaves it; O_EXCL so that nothing
    // that appeared meanwhile is opened instead.
    fd = fdio::UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid()) return CacheRead::Failed;
    if (created) *created = true;
    return CacheRead::Short;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return CacheRead::Failed;
  std::vector<unsigned char> record(kCacheRecordBytes);
  for (ResponseCurve* curve : records) {
    const long n = ReadUpTo(fd.Get(), record.data(), record.size());
    if (n < 0) return CacheRead::Failed;
    if (static_cast<std::size_t>(n) < record.size()) return CacheRead::Short;  // a partial record is not taken
    GetDoubles(record.data(), *curve);
  }
  return CacheRead::Complete;
}

bool WriteCurveRecords(const std::string& path, std::span<const ResponseCurve* const> records) {
  const std::string temp = path + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());  // a leftover of an earlier run with the same process number
  fdio::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.Valid()) return false;
  std::vector<unsigned char> record(kCacheRecordBytes);
  bool ok = true;
  for (const ResponseCurve* curve : records) {
    PutDoubles(*curve, record.data());
    ok = WriteAllBytes(fd.Get(), record.data(), record.size());
    if (!ok) break;
  }
  if (::close(fd.Release()) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

CacheRead ReadCurveFile(const std::string& path, CurveFamilies& families, bool* created) {
  std::vector<ResponseCurve*> records;
  ForEachRecord(families, [&](ResponseCurve& curve) { records.push_back(&curve); });
  return ReadCurveRecords(path, records, created);
}

bool WriteCurveFile(const std::string& path, const CurveFamilies& families) {
  std::vector<const ResponseCurve*> records;
  ForEachRecord(families, [&](const ResponseCurve& curve) { records.push_back(&curve); });
  return WriteCurveRecords(path, records);
}

bool IsCurveFileTemporary(const std::string& name) {
  auto digits = [&](std::size_t& at) {
    const std::size_t from = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
    return at > from;
  };
  if (name.compare(0, 2, "yf") != 0) return false;
  std::size_t at = 2;
  if (at < name.size() && name[at] == 'g') ++at;
  if (!digits(at) || name.compare(at, 4, ".new") != 0) return false;
  at += 4;
  return digits(at) && at == name.size();
}

}  // namespace curves
