#pragma once
// Reading a whole data file without exceptions, and replacing one safely: the new bytes go to a temporary
// file of a unique name in the same folder, created exclusively, and are renamed over the old file once
// they are on disk.

#include <cstddef>
#include <functional>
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

// Whether `name` (without its folder) is the temporary name WriteFileReplacing gives the file `target`:
// target, ".tmp-" and ten lower-case letters or digits.
bool IsReplacingTemporaryOf(const std::string& name, const std::string& target);

// Whether `name` is the temporary name WriteFileReplacing gives some file whose name ends in `extension`
// (".prj"; compared without regard to case) after at least one other character: the saves of files the
// user names.
bool IsReplacingTemporaryWithExtension(const std::string& name, const std::string& extension);

// Removes from `folder` the regular files an interrupted save left behind: those whose names `isLeftover`
// accepts and that were last written over a minute ago, so that a save running in another instance at
// this moment keeps its file. Links, folders and every other name stay. Returns how many it removed.
int RemoveLeftoverFiles(const std::string& folder, const std::function<bool(const std::string&)>& isLeftover);
