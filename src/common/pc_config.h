#pragma once
// The PC-side lock settings kept in "\pconfig.def": the PC password (as a salted hash), the auto-lock
// delay and switch, and whether the whole device list is locked.

#include <cstdint>
#include <string>

#include "common/types.h"

struct App;

// One record from the first byte of the file, little-endian, no gaps:
//   2 bytes n, n password bytes, 4 bytes AutoLockMinutes, 2 bytes LockAllActive, 2 bytes AutoLockEnabled.
struct PcConfigRecord {
  std::string PcPassword;  // stored form: a password hash, or (from an older file) the plain password
  std::int32_t AutoLockMinutes = 0;
  Bool16 LockAllActive = kFalse;
  Bool16 AutoLockEnabled = kFalse;
};

inline constexpr const char* kPcConfigFile = "\\pconfig.def";

// The file's bytes for a record, and the record a file's bytes hold: fields the bytes do not hold
// completely keep their defaults, bytes after the record are ignored.
std::string EncodePcConfig(const PcConfigRecord& record);
PcConfigRecord DecodePcConfig(const std::string& bytes);

// Reads and writes App::shell.PcConfig.
class PcConfigStore {
 public:
  explicit PcConfigStore(App& app) : app_(app) {}

  // Reads the file into PcConfig; a missing file is created empty and the defaults apply. A file that is
  // there but cannot be read leaves the list locked, accepts no PC password and is never saved over for
  // the rest of the run; the user is told, and the result is false.
  bool LoadPcConfig();
  // Writes PcConfig; a plain stored password is replaced by its hash first. False when the file could
  // not be written (the old file is then left whole).
  bool SavePcConfig();
  // Makes `text` the PC password: stores its hash with a new salt. The caller saves afterwards.
  void SetPcPassword(const std::string& text);
  // True when `text` is the PC password (constant-time compare for both stored forms).
  bool CheckPcPassword(const std::string& text) const;

 private:
  App& app_;
};
