#pragma once
// The program's settings, kept in "talvex.settings" in the base directory as key=value lines:
//   default_device_password=000000      six ASCII digits, sent to a device that asks for a password
//   admin_password_hash=pbkdf2-sha256$...  the administrator password's stored form; empty accepts none
// Lines may end in CR, LF or CR LF. Unknown keys and comment lines are kept as they were when the file is
// saved again; a bad value is ignored and its default used.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/password_hash.h"

namespace ui {
class MessageBoxService;
}

inline constexpr const char* kSettingsFileName = "talvex.settings";

struct Settings {
  std::string DefaultDevicePassword = "000000";
  std::string AdminPasswordHash;  // empty: no administrator password is accepted
  // Lines of the file this program does not know, kept in order for the next save.
  std::vector<std::string> OtherLines;
};

// True for six ASCII digits.
bool IsValidDevicePassword(const std::string& text);

// Parses the file's text; never fails (bad lines fall back to defaults, unknown ones are kept).
Settings ParseSettings(const std::string& text);
std::string FormatSettings(const Settings& settings);

// A settings file holds a few lines; a larger one is not read.
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// Reads `path` into `settings` as the other data files are read (ReadFileBytes): only a regular file of at
// most kMaxSettingsBytes, so a pipe, a device or a huge file in its place neither blocks nor fills memory.
// A missing or unreadable file leaves the defaults; the result tells which it was.
FileReadResult ReadSettingsFile(const std::string& path, Settings& settings);
// The same for a caller that needs the settings only.
Settings LoadSettings(const std::string& path);
// The start-up's read of the base directory's settings file. One that is there but cannot be read is told
// to the user through `messages` (titled "Settings"), and the program goes on with the defaults.
Settings LoadStartupSettings(const std::string& baseDirectory, ui::MessageBoxService* messages);
// The message given then.
std::string SettingsUnreadableMessage(const std::string& path);
// Writes `path` through a temporary name and a rename. False when it could not be written.
bool SaveSettings(const Settings& settings, const std::string& path);

// The settings file of a base directory.
std::string SettingsPath(const std::string& baseDirectory);

// Stores the stored form of `password` as the administrator password. An empty password clears the
// setting, so that no administrator password is accepted. False when hashing failed.
bool SetAdminPassword(Settings& settings, const std::string& password,
                      int iterations = password_hash::kDefaultIterations);

// True only when an administrator password is set and `password` matches it.
bool CheckAdminPassword(const Settings& settings, const std::string& password);

// The command line's "--set-admin-password": reads the new administrator password (six characters; an
// empty line clears it) from the first line of `in`, stores its hash in the settings file of
// `baseDirectory` and reports to `out`. Returns the process exit status (0 = stored). A settings file that
// is there but cannot be read is left as it is (1).
int RunSetAdminPassword(std::istream& in, std::ostream& out, const std::string& baseDirectory,
                        int iterations = password_hash::kDefaultIterations);
