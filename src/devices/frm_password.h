#pragma once
// The password rules of the administration dialogs, and FrmPassword, the prompt that locks or unlocks the
// device open in the device editor. Three passwords take part: the PC password (kept hashed in the PC
// configuration), the device's own six-character password (header bytes 38..43) and the administrator
// password (a setting kept only as a salted hash, accepted by every prompt; none when it is not set), read
// from the settings file whenever a prompt checks it.

#include <cstdint>
#include <string>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

inline constexpr const char* kPasswordWrong = "Password wrong";
inline constexpr const char* kInsertPasswordTitle = "Insert Password";

// Which passwords a typed text matches.
class ModPasswords {
 public:
  explicit ModPasswords(App& app) : app_(app) {}

  enum class NewPasswordCheck { Ok, WrongLength, SymbolNotAdmitted };

  bool IsAdministratorPassword(const std::string& typed) const;
  bool IsPcPassword(const std::string& typed) const;
  // Exactly the six characters of the device's header bytes 38..43, case-sensitive.
  bool IsDevicePassword(int dev, const std::string& typed) const;
  // A new password has exactly six characters, each with a code in 32..127.
  static NewPasswordCheck CheckNewPassword(const std::string& typed);

 private:
  App& app_;
};

// A password box: it takes at most six characters and shows a "*" for each; the typed text is the box's
// own (a renderer is only ever given the stars). Editing is the box's: select all, Shift and mouse
// selections, typing or deleting over a selection. Feed it every key of the box's KeyPress except Enter.
class PasswordEntry {
 public:
  explicit PasswordEntry(ui::TextBox& box);

  // Drops what cannot be part of a password (Tab, codes beyond one byte); the rest is the box's editing.
  void KeyPress(int& KeyAscii);
  const std::string& Text() const { return box_.Text(); }
  // Empties the box.
  void Clear();

 private:
  ui::TextBox& box_;
};

// A one-box password prompt: the label "Insert Password" over the box Text1, no buttons, Enter confirms.
// An unexpected failure while confirming is shown as a wrong password.
class PasswordPrompt : public ui::Form {
 public:
  PasswordPrompt(App& app, std::string name);

  void Text1_KeyPress(int& KeyAscii);

  ui::Label Label1{*this, "Label1"};
  ui::TextBox Text1{*this, "Text1"};
  PasswordEntry Password{Text1};

 protected:
  // Checks the typed text and acts on it.
  virtual void Confirm() = 0;
  // "Password wrong" (title "Insert Password") and an empty box.
  void RefusePassword();

  App& app_;
};

// Locks or unlocks CurrentDevice once the PC or the administrator password is typed.
class FrmPassword : public PasswordPrompt {
 public:
  explicit FrmPassword(App& app);

  void Form_Load() override;

 private:
  void Confirm() override;
};
