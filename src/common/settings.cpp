/*
 * Converts the settings text to a Settings value and back, and manages the administrator password
 * held in it as a hash. Reading runs from ReadSettingsFile through ParseSettings, which takes the
 * two known keys and sets other non-blank lines aside; saving runs from SaveSettings through
 * FormatSettings, which writes those lines back. SetAdminPassword changes only the value in
 * memory, so RunSetAdminPassword reads the file first, then hashes, then saves, and stops at the
 * first step that fails.
 */
#include "common/settings.h"

#include <istream>
#include <ostream>
#include <vector>

#include "common/shell_state.h"
#include "ui/services.h"
#include "ui/text.h"

namespace {

constexpr const char* kDevicePasswordKey = "default_device_password";
constexpr const char* kAdminHashKey = "admin_password_hash";

// Settings lines may be indented with tabs.
constexpr std::string_view kLineBlanks = " \t";

std::string Trim(const std::string& s) { return ui::Trim(s, kLineBlanks); }

// The lines of a text whose lines end in CR, LF or CR LF, as editors on any system write them; a last
// line without an ending counts too.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF is stepped over as one ending: in "a\r\nb" end is 1 and start becomes 3, while in
    // "a\rb" it becomes 2.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace

bool IsValidDevicePassword(const std::string& text) {
  if (text.size() != 6) return false;
  for (char c : text) {
    // Comparing with '0' and '9' accepts ASCII digits only, whatever the locale.
    if (c < '0' || c > '9') return false;
  }
  return true;
}

Settings ParseSettings(const std::string& text) {
  Settings settings;
  for (const std::string& line : TextLines(text)) {
    const std::string trimmed = Trim(line);
    // The first '=' splits the line, so "k=a=b" has the key "k" and the value "a=b".
    const std::size_t eq = trimmed.find('=');
    if (trimmed.empty() || trimmed.front() == '#' || eq == std::string::npos) {
      // The untrimmed line is kept, so its indentation survives a save; blank lines are dropped.
      if (!trimmed.empty()) settings.OtherLines.push_back(line);
      continue;
    }
    const std::string key = Trim(trimmed.substr(0, eq));
    const std::string value = Trim(trimmed.substr(eq + 1));
    if (key == kDevicePasswordKey) {
      // When a key is repeated the last valid value wins; an invalid one leaves the earlier value
      // standing.
      if (IsValidDevicePassword(value)) settings.DefaultDevicePassword = value;
    } else if (key == kAdminHashKey) {
      // Only a well-formed stored form is taken; a plain text here would otherwise become a password.
      if (value.empty() || password_hash::IsStoredForm(value)) settings.AdminPasswordHash = value;
    } else {
      settings.OtherLines.push_back(line);
    }
  }
  return settings;
}

// The known keys come first wherever they stood in the file, then the other lines in their old
// order, each ending in LF.
std::string FormatSettings(const Settings& settings) {
  std::string out;
  out += std::string(kDevicePasswordKey) + "=" + settings.DefaultDevicePassword + "\n";
  out += std::string(kAdminHashKey) + "=" + settings.AdminPasswordHash + "\n";
  for (const std::string& line : settings.OtherLines) out += line + "\n";
  return out;
}

FileReadResult ReadSettingsFile(const std::string& path, Settings& settings) {
  // Resetting first keeps values from an earlier use of the object out of a failed read.
  settings = Settings{};
  std::string text;
  const FileReadResult read = ReadFileBytes(path, text, kMaxSettingsBytes);
  if (read == FileReadResult::Ok) settings = ParseSettings(text);
  return read;
}

Settings LoadSettings(const std::string& path) {
  Settings settings;
  ReadSettingsFile(path, settings);
  return settings;
}

// The size limit and the defaults are spelled out in this text, so it must follow changes to
// kMaxSettingsBytes or Settings.
std::string SettingsUnreadableMessage(const std::string& path) {
  return "The settings file " + path +
         " cannot be read: it is not a readable regular file of at most 1 MB.\n"
         "The program goes on with the default settings (device password 000000, no administrator password) and "
         "leaves the file as it is.";
}

Settings LoadStartupSettings(const std::string& baseDirectory, ui::MessageBoxService* messages) {
  const std::string path = SettingsPath(baseDirectory);
  Settings settings;
  // The read comes first in the condition, so settings is filled even when messages is null. A
  // missing file gives the defaults without a message.
  if (ReadSettingsFile(path, settings) == FileReadResult::Unreadable && messages != nullptr) {
    messages->Show(SettingsUnreadableMessage(path), "Settings", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
  return settings;
}

bool SaveSettings(const Settings& settings, const std::string& path) {
  // Mode 0600 means read and write for the owner alone; the text holds the device password in the
  // clear.
  return WriteFileReplacing(path, FormatSettings(settings), 0600);
}

std::string SettingsPath(const std::string& baseDirectory) {
  // Without a base directory the bare name is used, relative to the current directory.
  if (baseDirectory.empty()) return kSettingsFileName;
  std::string base = baseDirectory;
  if (base.back() != '/') base += '/';
  return base + kSettingsFileName;
}

bool SetAdminPassword(Settings& settings, const std::string& password, int iterations) {
  if (password.empty()) {
    settings.AdminPasswordHash.clear();
    return true;
  }
  std::string stored = password_hash::Hash(password, iterations);
  // An empty result means hashing failed. Storing it would clear the current password, so the old
  // hash stays.
  if (stored.empty()) return false;
  settings.AdminPasswordHash = std::move(stored);
  return true;
}

bool CheckAdminPassword(const Settings& settings, const std::string& password) {
  // With no hash set, every password is refused, the empty one included.
  if (settings.AdminPasswordHash.empty()) return false;
  return password_hash::Verify(password, settings.AdminPasswordHash);
}

int RunSetAdminPassword(std::istream& in, std::ostream& out, const std::string& baseDirectory, int iterations) {
  std::string password;
  std::getline(in, password);
  // getline removes only the LF; a CR left by a CR LF ending would make "123456" seven long.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (!password.empty() && password.size() != 6) {
    out << "The administrator password must have six characters.\n";
    // Status 2 marks rejected input, before the file is read; status 1 marks a failed read, hash
    // or write.
    return 2;
  }
  const std::string path = SettingsPath(baseDirectory);
  Settings settings;
  // A missing file passes this test, and the save below then creates it from the defaults.
  if (ReadSettingsFile(path, settings) == FileReadResult::Unreadable) {
    // Its other lines are unknown: a rewrite would lose them, or replace what stands there with a file.
    out << "The settings file " << path << " cannot be read (it is not a readable regular file of at most 1 MB); it is left as it is.\n";
    return 1;
  }
  if (!SetAdminPassword(settings, password, iterations)) {
    out << "The password could not be hashed (no random source).\n";
    return 1;
  }
  if (!SaveSettings(settings, path)) {
    out << "Could not write " << path << ".\n";
    return 1;
  }
  out << (password.empty() ? "The administrator password was cleared in " : "The administrator password was stored in ")
      << path << ".\n";
  return 0;
}
