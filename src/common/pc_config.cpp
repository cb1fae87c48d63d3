#include "common/pc_config.h"

#include <fstream>

#include "common/app.h"
#include "common/file_io.h"
#include "common/password_hash.h"
#include "ui/services.h"

namespace {

void PutLE(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool GetLE(const std::string& in, std::size_t& pos, int bytes, std::uint32_t& value) {
  if (pos + static_cast<std::size_t>(bytes) > in.size()) return false;
  value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
  pos += static_cast<std::size_t>(bytes);
  return true;
}

}  // namespace

std::string EncodePcConfig(const PcConfigRecord& record) {
  std::string out;
  const std::size_t n = std::min<std::size_t>(record.PcPassword.size(), 0x7FFF);
  PutLE(out, static_cast<std::uint32_t>(n), 2);
  out.append(record.PcPassword, 0, n);
  PutLE(out, static_cast<std::uint32_t>(record.AutoLockMinutes), 4);
  PutLE(out, static_cast<std::uint16_t>(record.LockAllActive), 2);
  PutLE(out, static_cast<std::uint16_t>(record.AutoLockEnabled), 2);
  return out;
}

PcConfigRecord DecodePcConfig(const std::string& bytes) {
  PcConfigRecord record;
  std::size_t pos = 0;
  std::uint32_t value = 0;
  if (!GetLE(bytes, pos, 2, value)) return record;
  const auto n = static_cast<std::int16_t>(value);
  if (n < 0 || pos + static_cast<std::size_t>(n) > bytes.size()) return record;
  record.PcPassword = bytes.substr(pos, static_cast<std::size_t>(n));
  pos += static_cast<std::size_t>(n);
  if (!GetLE(bytes, pos, 4, value)) return record;
  record.AutoLockMinutes = static_cast<std::int32_t>(value);
  if (!GetLE(bytes, pos, 2, value)) return record;
  record.LockAllActive = static_cast<Bool16>(static_cast<std::int16_t>(value));
  if (!GetLE(bytes, pos, 2, value)) return record;
  record.AutoLockEnabled = static_cast<Bool16>(static_cast<std::int16_t>(value));
  return record;
}

bool PcConfigStore::LoadPcConfig() {
  const std::string path = DataPath(app_.shell, kPcConfigFile);
  std::string bytes;
  switch (ReadFileBytes(path, bytes)) {
    case FileReadResult::Ok:
      app_.shell.PcConfig = DecodePcConfig(bytes);
      app_.shell.PcConfigUnreadable = kFalse;
      return true;
    case FileReadResult::Missing: {
      app_.shell.PcConfig = PcConfigRecord{};
      app_.shell.PcConfigUnreadable = kFalse;
      std::ofstream create(path, std::ios::binary | std::ios::app);
      return true;
    }
    case FileReadResult::Unreadable:
      break;
  }
  // The stored settings are unknown, not absent: the file is never written over, no text passes for the PC
  // password, and the list stays locked (only the administrator password unlocks it, for this run).
  app_.shell.PcConfig = PcConfigRecord{};
  app_.shell.PcConfig.LockAllActive = kTrue;
  app_.shell.PcConfigUnreadable = kTrue;
  if (app_.svc.messages != nullptr) {
    app_.svc.messages->Show(" The PC configuration file " + path +
                                " cannot be read.\nIts settings are kept as they are and the device list stays "
                                "locked; the administrator password unlocks it. Mend the file to change them.",
                            "PC configuration", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  }
  return false;
}

bool PcConfigStore::SavePcConfig() {
  if (app_.shell.PcConfigUnreadable == kTrue) return false;  // the settings stored there stay untouched
  PcConfigRecord& config = app_.shell.PcConfig;
  if (!password_hash::IsStoredForm(config.PcPassword)) SetPcPassword(config.PcPassword);
  // A password that could not be hashed is never written in the clear: the save fails instead.
  if (!config.PcPassword.empty() && !password_hash::IsStoredForm(config.PcPassword)) return false;
  return WriteFileReplacing(DataPath(app_.shell, kPcConfigFile), EncodePcConfig(config), 0600);
}

void PcConfigStore::SetPcPassword(const std::string& text) {
  std::string stored = password_hash::Hash(text, app_.shell.PasswordHashIterations);
  // Without a random source the password cannot be hashed; keeping the old stored form is safer than
  // writing the new one in the clear.
  if (!stored.empty()) app_.shell.PcConfig.PcPassword = std::move(stored);
}

bool PcConfigStore::CheckPcPassword(const std::string& text) const {
  if (app_.shell.PcConfigUnreadable == kTrue) return false;  // the stored password is not known
  const std::string& stored = app_.shell.PcConfig.PcPassword;
  if (password_hash::IsStoredForm(stored)) return password_hash::Verify(text, stored);
  return password_hash::ConstantTimeEquals(text, stored);
}
