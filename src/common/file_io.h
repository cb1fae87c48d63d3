#pragma once
// Reading a whole data file without exceptions, and replacing one safely: the new bytes go to a temporary
// file of a unique name in the same folder, created exclusively, and are renamed over the old file once
// they are on disk.

#include <cstddef>
#include <string>

enum class FileReadResult {
  Ok,          // the bytes are in the output
  Missing,     // there is no such file
  Unreadable,  // it is there but cannot be read: no permission, a folder or a device in its place, an I/O error,
               // or larger than the reader allows
};

// Reads the regular file at `path` whole into `bytes` (at most maxBytes).
FileReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::size_t maxBytes = 64u << 20);

// Writes `bytes` to a fresh temporary file beside `path` (permission bits `mode`), syncs it, renames it over
// `path` and syncs the folder. False when any step fails; the old file is then left as it was and the
// temporary file removed.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode = 0644);
