/*
 * Checks typed passwords and runs the prompt that toggles the lock of the device in CurrentDevice.
 * PasswordPrompt owns the box and turns Enter into a call of Confirm, which each derived prompt
 * supplies; other keys pass through PasswordEntry. FrmPassword's Confirm asks ModPasswords, then
 * changes the header's lock byte and sends it to the device.
 */
#include "devices/frm_password.h"

#include "common/app.h"
#include "common/password_hash.h"
#include "common/pc_config.h"
#include "common/settings.h"
#include "devices/dialog_buttons.h"
#include "devices/frm_id_list.h"
#include "link/rxtx.h"

namespace {

constexpr int kBoxWidth = 2400;
constexpr int kBoxHeight = 315;

}  // namespace

bool ModPasswords::IsAdministratorPassword(const std::string& typed) const {
  // The setting is read from the settings file each time, as a restart would read it: a password set or
  // cleared with --set-admin-password while the program runs counts from the next prompt on.
  app_.settings.AdminPasswordHash = LoadSettings(SettingsPath(app_.shell.AppPath)).AdminPasswordHash;
  // Only the hash was taken over from the file; the other values in app_.settings stay as they
  // are.
  return CheckAdminPassword(app_.settings, typed);
}

bool ModPasswords::IsPcPassword(const std::string& typed) const { return PcConfigStore(app_).CheckPcPassword(typed); }

bool ModPasswords::IsDevicePassword(int dev, const std::string& typed) const {
  // Numbers outside 0..kMaxDevice match nothing and never reach the array.
  if (dev < 0 || dev > kMaxDevice) return false;
  const auto& stored = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)].DevicePassword;
  return password_hash::ConstantTimeEquals(typed, std::string(stored.begin(), stored.end()));
}

ModPasswords::NewPasswordCheck ModPasswords::CheckNewPassword(const std::string& typed) {
  if (typed.size() != kPasswordLength) return NewPasswordCheck::WrongLength;
  for (char c : typed) {
    // Read as unsigned, a byte such as 0xE9 counts as 233 and falls to the upper limit instead of
    // turning negative.
    const int code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127) return NewPasswordCheck::SymbolNotAdmitted;
  }
  return NewPasswordCheck::Ok;
}

// Keeps a reference, so the box must outlive the entry; PasswordPrompt declares Text1 before
// Password for that reason.
PasswordEntry::PasswordEntry(ui::TextBox& box) : box_(box) {
  box_.SetMaxLength(kPasswordLength);
  box_.SetPasswordChar("*");
}

void PasswordEntry::KeyPress(int& KeyAscii) {
  // Setting the code to 0 swallows the key.
  if (KeyAscii == ui::vbKeyTab || KeyAscii > 255) KeyAscii = 0;
}

void PasswordEntry::Clear() { box_.SetText(""); }

PasswordPrompt::PasswordPrompt(App& app, std::string name) : ui::Form(std::move(name), app.svc), app_(app) {
  SetBorderStyle(3);
  SetClientSize(3000, 1065);
  Label1.Place(nullptr, 300, 150, kBoxWidth, 255);
  Label1.SetCaption("Insert Password");
  Text1.Place(nullptr, 300, 450, kBoxWidth, kBoxHeight);
  Text1.KeyPress = [this](int, int& KeyAscii) { Text1_KeyPress(KeyAscii); };
}

void PasswordPrompt::Text1_KeyPress(int& KeyAscii) {
  if (KeyAscii != ui::vbKeyReturn) {
    Password.KeyPress(KeyAscii);
    return;
  }
  // Enter is used up here, so that it does not reach the box as a character.
  KeyAscii = 0;
  try {
    Confirm();
  } catch (...) {
    RefusePassword();
  }
}

void PasswordPrompt::RefusePassword() {
  // The box is emptied only after the message has been closed.
  app_.svc.messages->Show(kPasswordWrong, kInsertPasswordTitle, ui::MsgButtons::OK, ui::MsgIcon::Information);
  Password.Clear();
}

FrmPassword::FrmPassword(App& app) : PasswordPrompt(app, "FrmPassword") {}

void FrmPassword::Form_Load() {
  Password.Clear();
  const DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // Names what Confirm will do, which is the opposite of the present state.
  SetCaption(DeviceLocked(header) ? "Unlock Device" : "Lock Device");
}

void FrmPassword::Confirm() {
  const ModPasswords passwords(app_);
  const std::string typed = Password.Text();
  if (!passwords.IsAdministratorPassword(typed) && !passwords.IsPcPassword(typed)) {
    RefusePassword();
    return;
  }
  const std::int16_t dev = app_.shell.CurrentDevice;
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  // The byte is kept as it was, so that a failed send can put back exactly this value.
  const std::uint8_t previous = header.Locked;
  const std::uint8_t locked = DeviceLocked(header) ? 0 : 1;
  header.Locked = locked;
  // The byte to write must be in TxData before the command that sends it.
  app_.link.TxData[0] = locked;
  if (ModRxTx(app_).SendCommand(dev, CmdWriteMemory, args::Memory(kBankLive, kLockAddress, 1)) != 0) {
    // The device did not take the new value: keep the copy as it was, so that trying again sends the
    // same change instead of toggling back.
    header.Locked = previous;
    return;
  }
  Unload();
}
