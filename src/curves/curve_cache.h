#pragma once
// The curve cache file "tmp/yf<n>": the curve families as 168 records of 6827 little-endian doubles, no
// header: band b's magnitude and phase, then each crossover filter's, then each channel total's. The record
// routines serve every curve file (the group editor's "tmp/yfg<g>" has its own list of records).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/curve_state.h"

namespace curves {

inline constexpr int kCacheRecordCount = 2 * (kCurveBands + kCrossoverFilters + kCurveChannels);  // 168
inline constexpr std::size_t kCacheRecordBytes = sizeof(double) * kGraphPointCount;              // 54616
inline constexpr std::size_t kCacheFileBytes = kCacheRecordBytes * kCacheRecordCount;            // 9175488

enum class CacheRead {
  Complete,  // every record read
  Short,     // the file ended early (an empty file just created included); the records read are in place
  Failed,    // the file could not be opened as a regular file
};

// Creates the folder with mode 0700 when it is missing; false when it cannot be made or is not a folder.
bool EnsurePrivateFolder(const std::string& folder);

// Opens path for reading without following a link, creating it empty when absent (created is then set),
// and reads the records, one curve after the other in the order given. Anything but a regular file is
// left alone (Failed). `touched`, when given, gets the number of records from the first on that the read
// may have changed (the rest hold what they held).
CacheRead ReadCurveRecords(const std::string& path, std::span<ResponseCurve* const> records, bool* created = nullptr,
                           std::size_t* touched = nullptr);
// Writes the records in the order given to path: over the file there when it is a regular file of ours with
// no other name, and then only the records that differ from what it holds (none when it holds them all),
// else to a fresh file beside it that is then renamed over path (a link at path is replaced, never
// followed). False when the file could not be written whole: a file written over may then be torn, a
// replaced one stays as it was. `written`, when given, gets the number of records written.
bool WriteCurveRecords(const std::string& path, std::span<const ResponseCurve* const> records,
                       long* written = nullptr);

// The device curve families as the records of their file. The read forgets what the rows it changed were
// swept or summed from (CurveFamilies::BandSwept, CrossoverSwept, TotalSummed).
CacheRead ReadCurveFile(const std::string& path, CurveFamilies& families, bool* created = nullptr);
bool WriteCurveFile(const std::string& path, const CurveFamilies& families, long* written = nullptr);
// Runs a cache file's save, `write`, with `trusted` (the flag that lets the next opening take the file's
// curves) cleared meanwhile and set back as it was once the save succeeded, so that a save cut short at
// any point leaves the file untrusted. Returns what write returned.
template <class Write>
bool SaveUntrustedMeanwhile(Bool16& trusted, Write&& write) {
  const Bool16 was = trusted;
  trusted = kFalse;
  const bool ok = write();
  if (ok) trusted = was;
  return ok;
}

// Whether `name` (without its folder) is the temporary name WriteCurveRecords writes a cache file under
// before renaming it: "yf" and a device number, or "yfg" and a group number, then ".new" and a process
// number.
bool IsCurveFileTemporary(const std::string& name);

}  // namespace curves
