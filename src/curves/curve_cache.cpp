#include "curves/curve_cache.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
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

// The file holds each record's doubles as IEEE 754 little-endian values. On a little-endian machine that is
// the curves' own memory, which then moves in one system call for the whole file; elsewhere each record is
// turned through a buffer.
constexpr bool kNativeLayout = std::endian::native == std::endian::little && std::numeric_limits<double>::is_iec559;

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

// Moves the pieces in order through readv or writev, as many calls as the system needs; the bytes moved (a
// read stops short at the end of the file), -1 on an error.
long TransferAll(int fd, std::vector<iovec> pieces, bool write) {
  long done = 0;
  std::size_t first = 0;
  while (first < pieces.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
    const ssize_t n = write ? ::writev(fd, &pieces[first], count) : ::readv(fd, &pieces[first], count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;  // the end of the file (a write of a non-empty piece never moves nothing)
    done += n;
    auto left = static_cast<std::size_t>(n);
    while (first < pieces.size() && left >= pieces[first].iov_len) left -= pieces[first++].iov_len;
    if (left > 0) {
      pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
      pieces[first].iov_len -= left;
    }
  }
  return done;
}

// Reads up to size bytes; the count read (less at the end of the file), -1 on an error.
long ReadUpTo(int fd, unsigned char* data, std::size_t size) { return TransferAll(fd, {iovec{data, size}}, false); }

bool WriteAllBytes(int fd, const unsigned char* data, std::size_t size) {
  return TransferAll(fd, {iovec{const_cast<unsigned char*>(data), size}}, true) == static_cast<long>(size);
}

// Every record from the start of fd.
bool WriteRecords(int fd, std::span<const ResponseCurve* const> records) {
  if (kNativeLayout) {
    std::vector<iovec> pieces;
    pieces.reserve(records.size());
    for (const ResponseCurve* curve : records) pieces.push_back(iovec{const_cast<double*>(curve->data()), kCacheRecordBytes});
    return TransferAll(fd, std::move(pieces), true) == static_cast<long>(records.size() * kCacheRecordBytes);
  }
  std::vector<unsigned char> record(kCacheRecordBytes);
  for (const ResponseCurve* curve : records) {
    PutDoubles(*curve, record.data());
    if (!WriteAllBytes(fd, record.data(), record.size())) return false;
  }
  return true;
}

// Over a file of ours from its start: only the records that differ from what the file holds there are
// written, each where it lies (a file that holds them all is not written at all). The count of records
// written, -1 on a failure.
long WriteChangedRecords(int fd, off_t fileBytes, std::span<const ResponseCurve* const> records) {
  if (!kNativeLayout) return WriteRecords(fd, records) ? static_cast<long>(records.size()) : -1;
  std::vector<unsigned char> held(kCacheRecordBytes);
  std::vector<iovec> run;  // consecutive records to write, from runAt
  off_t runAt = 0;
  long written = 0;
  auto writeRun = [&] {
    if (run.empty()) return true;
    const long bytes = static_cast<long>(run.size() * kCacheRecordBytes);
    const bool ok = ::lseek(fd, runAt, SEEK_SET) == runAt && TransferAll(fd, std::move(run), true) == bytes;
    run.clear();
    return ok;
  };
  for (std::size_t k = 0; k < records.size(); ++k) {
    const auto at = static_cast<off_t>(k * kCacheRecordBytes);
    const auto* curve = reinterpret_cast<const unsigned char*>(records[k]->data());
    bool same = false;
    if (at + static_cast<off_t>(kCacheRecordBytes) <= fileBytes) {
      ssize_t n;
      do n = ::pread(fd, held.data(), held.size(), at);
      while (n < 0 && errno == EINTR);
      same = n == static_cast<ssize_t>(held.size()) && std::memcmp(held.data(), curve, held.size()) == 0;
    }
    if (same) {
      if (!writeRun()) return -1;
      continue;
    }
    if (run.empty()) runAt = at;
    run.push_back(iovec{const_cast<unsigned char*>(curve), kCacheRecordBytes});
    ++written;
  }
  return writeRun() ? written : -1;
}

}  // namespace

bool EnsurePrivateFolder(const std::string& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CacheRead ReadCurveRecords(const std::string& path, std::span<ResponseCurve* const> records, bool* created,
                           std::size_t* touched) {
  if (created) *created = false;
  if (touched) *touched = 0;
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
  if (kNativeLayout) {
    // Only whole records are taken: the read covers as many as the file holds.
    const auto whole = std::min<std::size_t>(static_cast<std::size_t>(st.st_size) / kCacheRecordBytes, records.size());
    std::vector<iovec> pieces;
    pieces.reserve(whole);
    for (std::size_t k = 0; k < whole; ++k) pieces.push_back(iovec{records[k]->data(), kCacheRecordBytes});
    // A failed read may have written into any of them; else the ones the bytes read reached.
    if (touched) *touched = whole;
    const long n = TransferAll(fd.Get(), std::move(pieces), false);
    if (n < 0) return CacheRead::Failed;
    if (touched) *touched = (static_cast<std::size_t>(n) + kCacheRecordBytes - 1) / kCacheRecordBytes;
    return static_cast<std::size_t>(n) == records.size() * kCacheRecordBytes ? CacheRead::Complete : CacheRead::Short;
  }
  std::vector<unsigned char> record(kCacheRecordBytes);
  for (ResponseCurve* curve : records) {
    const long n = ReadUpTo(fd.Get(), record.data(), record.size());
    if (n < 0) return CacheRead::Failed;
    if (static_cast<std::size_t>(n) < record.size()) return CacheRead::Short;  // a partial record is not taken
    GetDoubles(record.data(), *curve);
    if (touched) ++*touched;
  }
  return CacheRead::Complete;
}

bool WriteCurveRecords(const std::string& path, std::span<const ResponseCurve* const> records, long* written) {
  if (written) *written = 0;
  const auto fileBytes = static_cast<off_t>(records.size() * kCacheRecordBytes);
  // A regular file of ours with no other name is written where it lies, and only where it differs:
  // renaming a fresh file over an existing one makes the file system write the new one out at once, which
  // costs several times the write itself, and rewriting curves the file already holds costs the write for
  // nothing. A file that a failed write leaves torn is never trusted, since the caller marks the curves as
  // not computed before the save and marks them again only once it has succeeded.
  fdio::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.Valid()) {
    struct stat st {};
    if (::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid()) {
      const long changed = WriteChangedRecords(fd.Get(), st.st_size, records);
      bool ok = changed >= 0;
      if (ok && st.st_size > fileBytes) ok = ::ftruncate(fd.Get(), fileBytes) == 0;
      if (::close(fd.Release()) != 0) ok = false;
      if (written) *written = std::max(changed, 0L);
      return ok;
    }
    fd.Reset();
  }
  // Anything else (no file yet, a link, a file that is not ours) is replaced by a fresh file, never
  // followed or written through.
  const std::string temp = path + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());  // a leftover of an earlier run with the same process number
  fd = fdio::UniqueFd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.Valid()) return false;
  bool ok = WriteRecords(fd.Get(), records);
  if (::close(fd.Release()) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  if (ok && written) *written = static_cast<long>(records.size());
  return ok;
}

CacheRead ReadCurveFile(const std::string& path, CurveFamilies& families, bool* created) {
  std::vector<ResponseCurve*> records;
  ForEachRecord(families, [&](ResponseCurve& curve) { records.push_back(&curve); });
  std::size_t touched = 0;
  const CacheRead result = ReadCurveRecords(path, records, created, &touched);
  // The rows the file was read into are the file's now: what they were swept for no longer holds. Rows it
  // did not reach (all of them when the file is new or empty) keep their sweeps, which a device shown for
  // the first time then need not compute again where its filters are the same.
  auto forget = [touched](Swept& swept, std::size_t firstRecord) {
    if (firstRecord < touched) swept = {};
  };
  for (int b = 0; b < kCurveBands; ++b) forget(families.BandSwept[static_cast<std::size_t>(b)], 2 * static_cast<std::size_t>(b));
  for (int k = 0; k < kCrossoverFilters; ++k)
    forget(families.CrossoverSwept[static_cast<std::size_t>(k)], 2 * static_cast<std::size_t>(kCurveBands + k));
  for (int ch = 0; ch < kCurveChannels; ++ch)
    if (2 * static_cast<std::size_t>(kCurveBands + kCrossoverFilters + ch) < touched)
      families.TotalSummed[static_cast<std::size_t>(ch)] = {};
  return result;
}

bool WriteCurveFile(const std::string& path, const CurveFamilies& families, long* written) {
  std::vector<const ResponseCurve*> records;
  ForEachRecord(families, [&](const ResponseCurve& curve) { records.push_back(&curve); });
  return WriteCurveRecords(path, records, written);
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
