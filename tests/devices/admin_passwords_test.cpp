// The password rules of the administration dialogs, the password boxes, locking one device and changing
// the device and PC passwords, against an emulated device over loopback TCP.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/pc_config.h"
#include "common/settings.h"
#include "devices/frm_change_password.h"
#include "devices/frm_password.h"
#include "devices/frm_pwd_main.h"
#include "devices_fixture.h"

namespace {

using devtest::DevicesTest;

// The three passwords differ from one another and each has six characters, the length
// CheckNewPassword demands, so a typed text can be traced to exactly one of the checks.
constexpr const char* kPcPassword = "Pc-123";
constexpr const char* kAdminPassword = "Adm#42";
constexpr const char* kDevicePassword = "dev777";

// Starts each test with device 4 listed, connected to the emulator and selected as the current
// device, and with all three passwords stored: the PC password through PcConfigStore, the
// administrator password through StoreAdminPassword, the device password in the PC's copy of the
// device header. Tests alter app() directly and drive the dialogs through QueueModal, whose
// callback plays the user while ShowModal runs, so it must be queued first.
class PasswordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both iteration settings come before SetPcPassword, so that they are already in force when
    // the password is stored.
    app().shell.PasswordHashIterations = 1;
    password_hash::SetMinimumIterations(1);  // quick hashes for the tests
    PcConfigStore(app()).SetPcPassword(kPcPassword);
    f.StoreAdminPassword(kAdminPassword);
    device = &f.Emulate("127.0.0.5", emu::Identity{0x31, 0, 0, 0});
    f.Links();
    f.ListTcp(4, "127.0.0.5");
    SetFieldText(app().devices.DeviceHeaders[4].DevicePassword, kDevicePassword);
    DeviceListEntry& entry = app().list.DeviceList[4];
    // The link is opened directly instead of through the connect dialog, so no frame reaches the
    // device's log and tests can count from zero. A failed assertion in SetUp also keeps the test
    // body from running.
    ASSERT_EQ(app().TcpLink->Connect(4, entry.Address, 1001, 200), 0);
    entry.Connected = kTrue;
    // This must be the first byte of the emulated identity above; it comes back as the third byte
    // of the frames the tests expect.
    app().link.DeviceIds[4] = 0x31;
    app().shell.CurrentDevice = 4;
  }

  App& app() { return f.t.app; }

  // Types into a password box the way a user does, then presses Enter when asked.
  static void Type(ui::TextBox& box, const std::string& text, bool enter) {
    // With enter false the text just stays in the box, which the change dialog's tests need
    // because they submit with a click.
    box.UserType(text);
    if (enter) box.UserKeyPress(13);
  }

  DevicesTest f;
  testsupport::EmulatedTcpDevice* device = nullptr;
};

// Which typed texts each kind of password accepts.
TEST_F(PasswordsTest, RulesTable) {
  const ModPasswords passwords(app());
  struct Row {
    const char* name;
    std::string typed;
    bool pc, admin, device;
  };
  // No text satisfies two checks. "dev77" and "dev7777" are the device password one character
  // short and one too long, so a comparison of only the common prefix would fail here.
  const Row rows[] = {
      {"PC password", kPcPassword, true, false, false},
      {"administrator password", kAdminPassword, false, true, false},
      {"device password", kDevicePassword, false, false, true},
      {"PC password in other case", "pC-123", false, false, false},
      {"empty", "", false, false, false},
      {"too short", "dev77", false, false, false},
      {"device password and more", "dev7777", false, false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(passwords.IsPcPassword(r.typed), r.pc) << r.name;
    EXPECT_EQ(passwords.IsAdministratorPassword(r.typed), r.admin) << r.name;
    EXPECT_EQ(passwords.IsDevicePassword(4, r.typed), r.device) << r.name;
  }

  using Check = ModPasswords::NewPasswordCheck;
  struct NewRow {
    const char* name;
    std::string typed;
    Check expected;
  };
  // The rows sit on the edges of the rules: exactly six characters, with codes 32 to 127 admitted
  // and 31 and 233 refused. Both refused symbols stand in texts of six characters, so the length
  // check cannot answer for them. Their literals are split because a hex escape would swallow a
  // following "e" or "f" as another digit.
  const NewRow fresh[] = {
      {"six printable", "ab CD9", Check::Ok},
      {"code 127 is admitted", std::string("abcde\x7f"), Check::Ok},
      {"code 32 at the start", " bcdef", Check::Ok},
      {"empty", "", Check::WrongLength},
      {"five", "abcde", Check::WrongLength},
      {"seven", "abcdefg", Check::WrongLength},
      {"accented letter", std::string("abcd\xe9") + "f", Check::SymbolNotAdmitted},
      {"control character", std::string("abc\x1f") + "ef", Check::SymbolNotAdmitted},
  };
  for (const NewRow& r : fresh) EXPECT_EQ(ModPasswords::CheckNewPassword(r.typed), r.expected) << r.name;
}

// An empty administrator setting means that there is no such password, so even the empty text is
// refused, whereas an empty PC password accepts the empty box.
TEST_F(PasswordsTest, WithoutTheSettingNoAdministratorPasswordIsAccepted) {
  f.StoreAdminPassword("");
  const ModPasswords passwords(app());
  EXPECT_FALSE(passwords.IsAdministratorPassword(""));
  EXPECT_FALSE(passwords.IsAdministratorPassword(kAdminPassword));
  std::filesystem::remove(SettingsPath(app().shell.AppPath));
  EXPECT_FALSE(passwords.IsAdministratorPassword(kAdminPassword)) << "no settings file: none, as after a restart";
}

// The administrator password set or cleared with --set-admin-password while the program runs counts from
// the next prompt on, without a restart: the lock-all prompt refuses a new password, takes it once it is
// set, and refuses the old one; once it is cleared, it takes none.
TEST_F(PasswordsTest, AnAdministratorPasswordSetWhileTheProgramRunsCountsAtTheNextPrompt) {
  app().shell.DialogTarget = 1;
  // Each call shows a new prompt and returns the flag it leaves behind. Since refusals are
  // expected right after acceptances, a prompt must not leave an earlier kTrue standing.
  const auto accepted = [this](const std::string& typed) {
    FrmPwdMain prompt(app());
    f.Forms().QueueModal([typed](ui::Form& form) {
      Type(static_cast<FrmPwdMain&>(form).Text1, typed, true);
      // An accepted password has already unloaded the prompt; a refused one leaves it open, and
      // Escape then ends the modal.
      if (form.Loaded()) form.UserEscape();
    });
    app().svc.forms->ShowModal(prompt);
    return app().admin.PasswordAccepted == kTrue;
  };
  constexpr const char* kNew = "New#99";
  EXPECT_TRUE(accepted(kAdminPassword));
  EXPECT_FALSE(accepted(kNew));
  f.StoreAdminPassword(kNew);
  EXPECT_TRUE(accepted(kNew));
  EXPECT_FALSE(accepted(kAdminPassword));
  f.StoreAdminPassword("");
  EXPECT_FALSE(accepted(kNew));
  EXPECT_TRUE(accepted(kPcPassword)) << "the PC password is not the setting's";
}

TEST_F(PasswordsTest, EmptyPcPasswordAcceptsTheEmptyBox) {
  // Clears the value in memory only, which is enough for the prompt to count the PC password as
  // empty.
  app().shell.PcConfig.PcPassword.clear();
  app().shell.DialogTarget = 1;
  FrmPwdMain prompt(app());
  f.Forms().QueueModal([](ui::Form& form) { Type(static_cast<FrmPwdMain&>(form).Text1, "", true); });
  app().svc.forms->ShowModal(prompt);
  EXPECT_EQ(app().admin.PasswordAccepted, kTrue);
  // The callback never presses Escape, so a closed form shows that Enter alone ended the prompt.
  EXPECT_FALSE(f.Forms().Modals()[0].leftOpen);
}

TEST_F(PasswordsTest, PasswordBoxShowsStarsKeepsSixCharactersAndDropsClipboardKeys) {
  FrmPwdMain prompt(app());
  prompt.Load();
  prompt.Show();
  // Text1 shows only stars while Password holds the real text, and both must keep the same length.
  // Of the eight characters typed, six stay; backspace then leaves "abcde", and codes 22 and 9
  // change nothing.
  prompt.Text1.UserType("abcdefgh");
  EXPECT_EQ(prompt.Text1.DisplayText(), "******");
  EXPECT_EQ(prompt.Password.Text(), "abcdef");
  prompt.Text1.UserKeyPress(8);   // backspace
  prompt.Text1.UserKeyPress(22);  // paste
  prompt.Text1.UserKeyPress(9);   // a tab never becomes part of a password
  EXPECT_EQ(prompt.Text1.DisplayText(), "*****");
  EXPECT_EQ(prompt.Password.Text(), "abcde");
  // Text set by the program must reach Password as well, replacing what was typed before.
  prompt.Text1.SetText("pw");
  EXPECT_EQ(prompt.Text1.DisplayText(), "**");
  EXPECT_EQ(prompt.Password.Text(), "pw");
}

// A password box edits like any password field: what is selected is replaced or removed, and typing
// never lands behind an old text the user cannot see.
TEST_F(PasswordsTest, PasswordBoxSelectionsAreReplacedByTypingAndRemovedByDeleting) {
  FrmPwdMain prompt(app());
  prompt.Load();
  prompt.Show();
  ui::TextBox& box = prompt.Text1;
  struct Step {
    const char* what;
    std::function<void()> keys;
    const char* password;
  };
  // The steps share one box and each starts from the text the previous one left, so their order
  // matters: "12", "xy", "", "abZ", "aQZ", "aQ".
  const Step steps[] = {
      {"Ctrl+A, Backspace, 12",
       [&box] {
         box.UserKeyDown('A', ui::vbCtrlMask);
         box.UserKeyPress(1);
         box.UserKeyPress(8);
         box.UserType("12");
       },
       "12"},
      {"Ctrl+A, then typing replaces", [&box] { box.UserKeyPress(1); box.UserType("xy"); }, "xy"},
      {"Shift+Home selects back to the start, Delete removes it",
       [&box] {
         box.UserKeyDown(ui::vbKeyHome, ui::vbShiftMask);
         box.UserKeyDown(ui::vbKeyDelete);
       },
       ""},
      {"Shift+Left twice selects the last two", [&box] {
         box.UserType("abcd");
         box.UserKeyDown(ui::vbKeyLeft, ui::vbShiftMask);
         box.UserKeyDown(ui::vbKeyLeft, ui::vbShiftMask);
         box.UserType("Z");
       }, "abZ"},
      {"a mouse selection in the middle is typed over",
       [&box] {
         // In "abZ" this selects the "b" with the caret at its left end. Typing "Q" gives "aQZ"
         // and leaves the caret after the "Q", which is where the next step's Shift+End starts,
         // selecting just the "Z".
         box.UserSelect(2, 1);  // dragged from after "b" back to after "a"
         box.UserType("Q");
       },
       "aQZ"},
      {"Shift+End from the caret, then Backspace", [&box] {
         box.UserKeyDown(ui::vbKeyEnd, ui::vbShiftMask);
         box.UserKeyPress(8);
       }, "aQ"},
  };
  for (const Step& step : steps) {
    step.keys();
    EXPECT_EQ(prompt.Password.Text(), step.password) << step.what;
    EXPECT_EQ(box.DisplayText(), std::string(std::string(step.password).size(), '*')) << step.what;
  }
  // Six characters at most, also when typing over a selection.
  box.UserType("12345678");
  // "aQ" leaves room for four more characters, so only "1234" of the typed digits is kept.
  EXPECT_EQ(prompt.Password.Text(), "aQ1234");
  // With all six characters selected the whole length is free again, so the first six of the nine
  // typed digits fit.
  box.UserSelect(0, 6);
  box.UserType("987654321");
  EXPECT_EQ(prompt.Password.Text(), "987654");
}

TEST_F(PasswordsTest, LockOneDeviceAcceptsPcAndAdministratorButNotTheDevicePassword) {
  // Header byte 2 counts as unlocked: the prompt offers "Lock Device" and an accepted password writes 1.
  app().devices.DeviceHeaders[4].Locked = 2;
  FrmPassword dialog(app());
  std::string caption;
  f.Forms().QueueModal([&caption](ui::Form& form) {
    auto& d = static_cast<FrmPassword&>(form);
    caption = d.Caption();
    Type(d.Text1, kDevicePassword, true);
    // The refused text must be gone before the next attempt, or the PC password would be typed
    // behind it and cut off at six characters.
    EXPECT_TRUE(d.Text1.Text().empty());
    Type(d.Text1, kPcPassword, true);
  });
  app().svc.forms->ShowModal(dialog);
  EXPECT_EQ(caption, "Lock Device");
  EXPECT_FALSE(f.Forms().Modals()[0].leftOpen);
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Password wrong");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Insert Password");
  // One frame in the log shows that the refused device password sent nothing to the device.
  ASSERT_EQ(device->device().FrameLog().size(), 1u);
  // The third byte is the device id, 0x3E is address 62, the byte read back below, and the two
  // bytes before the closing 0xF7 are the length 1 and the value 1.
  EXPECT_EQ(device->device().FrameLog()[0].bytes,
            (std::vector<std::uint8_t>{0xF0, 0x55, 0x31, 0x20, 0x00, 0x00, 0x00, 0x3E, 0x01, 0x01, 0xF7}));
  EXPECT_EQ(device->device().Memory(0, 62), 1);
  EXPECT_EQ(app().devices.DeviceHeaders[4].Locked, 1);

  // The same dialog object is shown again. Its caption and the value it writes now follow from
  // Locked being 1, so this time it unlocks.
  f.Forms().QueueModal([&caption](ui::Form& form) {
    caption = form.Caption();
    Type(static_cast<FrmPassword&>(form).Text1, kAdminPassword, true);
  });
  app().svc.forms->ShowModal(dialog);
  EXPECT_EQ(caption, "Unlock Device");
  EXPECT_EQ(device->device().Memory(0, 62), 0);
  EXPECT_EQ(app().devices.DeviceHeaders[4].Locked, 0);
}

// A write that gets no answer leaves the PC's copy as it was, so the retry sends the same change again.
TEST_F(PasswordsTest, FailedLockWriteKeepsTheCopyAndTheRetrySendsTheSameValue) {
  // The fault covers a single frame: the first write goes unanswered and the retry is answered
  // normally.
  device->device().InjectFault({emu::Fault::Silent, -1, 1});
  FrmPassword dialog(app());
  f.Forms().QueueModal([this](ui::Form& form) {
    auto& d = static_cast<FrmPassword&>(form);
    {
      // The shortened waits end with this block, so the retry, which does get an answer, runs with
      // the normal ones.
      testsupport::SilentDeviceWaits silentWaits(app());
      Type(d.Text1, kPcPassword, true);
    }
    EXPECT_TRUE(d.Visible()) << "stays open after a failed write";
    // The value to write is derived from this copy. Were it changed before the device answered,
    // the retry would send 0 instead of 1.
    EXPECT_EQ(app().devices.DeviceHeaders[4].Locked, 0);
    Type(d.Text1, kPcPassword, true);
  });
  app().svc.forms->ShowModal(dialog);
  const auto log = device->device().FrameLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].bytes[9], 1);
  EXPECT_EQ(log[1].bytes[9], 1) << "the retry locks again instead of toggling back";
  EXPECT_EQ(device->device().Memory(0, 62), 1);
  EXPECT_EQ(app().devices.DeviceHeaders[4].Locked, 1);
  EXPECT_FALSE(f.Forms().Modals()[0].leftOpen);
}

TEST_F(PasswordsTest, ChangeDevicePassword) {
  // Target 0 makes the dialog change the password of the current device; target 1, used further
  // down, makes it change the PC password.
  app().shell.DialogTarget = 0;
  FrmChangePassword dialog(app());
  f.Forms().QueueModal([](ui::Form& form) {
    auto& d = static_cast<FrmChangePassword&>(form);
    EXPECT_EQ(d.Caption(), "Change Password");
    // A wrong old password empties only the old box.
    Type(d.Text2, kPcPassword, false);
    Type(d.Text3, "new001", false);
    d.LblShowCursor.UserClick();
    EXPECT_TRUE(d.OldPassword.Text().empty());
    EXPECT_EQ(d.NewPassword.Text(), "new001");
    // A short new password empties only the new box.
    Type(d.Text2, kDevicePassword, false);
    // Backspace cuts "new001" to five characters, so the correct old password passes and the
    // length rule is what refuses.
    d.Text3.UserKeyPress(8);
    // The image is clicked here and the label elsewhere, since both submit the dialog.
    d.ImgBtnCursor.UserClick();
    EXPECT_EQ(d.OldPassword.Text(), kDevicePassword);
    EXPECT_TRUE(d.NewPassword.Text().empty());
    Type(d.Text3, "new001", false);
    d.LblShowCursor.UserClick();
  });
  app().svc.forms->ShowModal(dialog);
  EXPECT_FALSE(f.Forms().Modals()[0].leftOpen);
  const auto texts = f.Messages().Texts();
  EXPECT_EQ(texts, (std::vector<std::string>{"Password wrong", "Password wrong, please input 6 chars"}));
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Old Password");
  EXPECT_EQ(f.Messages().Transcript()[1].title, "New Password");
  // Neither refused attempt wrote to the device; only the third, valid one did.
  ASSERT_EQ(device->device().FrameLog().size(), 1u);
  EXPECT_EQ(device->device().FrameLog()[0].bytes,
            (std::vector<std::uint8_t>{0xF0, 0x55, 0x31, 0x20, 0x00, 0x00, 0x00, 0x26, 0x06, 'n', 'e', 'w', '0', '0',
                                       '1', 0xF7}));
  // Address 38 is the 0x26 in the frame above, and its length byte 6 covers the whole password.
  EXPECT_EQ(device->device().MemoryRange(0, 38, 6), (std::vector<std::uint8_t>{'n', 'e', 'w', '0', '0', '1'}));
  EXPECT_EQ(FieldText(app().devices.DeviceHeaders[4].DevicePassword), "new001");
}

TEST_F(PasswordsTest, UnmatchableDevicePasswordGivesWayToTheAdministratorPassword) {
  auto& stored = app().devices.DeviceHeaders[4].DevicePassword;
  // Codes such as 0x01 and 0xFF lie outside the admitted range of 32 to 127, so this stored
  // password could not be entered as a new one. As stored is a reference, the last check reads
  // what the dialog put in its place.
  stored = {0x01, 0x02, 0xFF, 0x00, 0x7F, 0x80};
  app().shell.DialogTarget = 0;
  FrmChangePassword dialog(app());
  f.Forms().QueueModal([](ui::Form& form) {
    auto& d = static_cast<FrmChangePassword&>(form);
    Type(d.Text2, kAdminPassword, false);
    // The literal is split so that the hex escape ends after "e9"; the text then has six
    // characters and only the symbol rule can refuse it.
    Type(d.Text3,
         "abc\xe9"
         "ef",
         false);  // an accented letter
    d.LblShowCursor.UserClick();
    EXPECT_TRUE(d.NewPassword.Text().empty());
    EXPECT_EQ(d.OldPassword.Text(), kAdminPassword);
    Type(d.Text3, "zz9zz9", false);
    d.LblShowCursor.UserClick();
  });
  app().svc.forms->ShowModal(dialog);
  EXPECT_EQ(f.Messages().Texts(), (std::vector<std::string>{"Password wrong, symbol(s) not admitted"}));
  EXPECT_EQ(FieldText(stored), "zz9zz9");
}

TEST_F(PasswordsTest, DevicePasswordCannotBeChangedWhileOffLineAndAFailedWriteKeepsTheCopy) {
  app().list.DeviceList[4].Connected = kFalse;
  app().shell.DialogTarget = 0;
  FrmChangePassword offline(app());
  // Load alone is enough here, because the buttons are already disabled by then for a device that
  // is off-line.
  offline.Load();
  EXPECT_FALSE(offline.LblShowCursor.Enabled());
  EXPECT_FALSE(offline.ImgBtnCursor.Enabled());

  app().list.DeviceList[4].Connected = kTrue;
  device->device().InjectFault({emu::Fault::Silent, -1, 1});
  // A second dialog is created once the device counts as connected again, so that it loads with
  // its buttons enabled.
  FrmChangePassword dialog(app());
  f.Forms().QueueModal([](ui::Form& form) {
    auto& d = static_cast<FrmChangePassword&>(form);
    Type(d.Text2, kDevicePassword, false);
    Type(d.Text3, "qwerty", false);
    d.LblShowCursor.UserClick();
    EXPECT_TRUE(d.Visible());
  });
  {
    testsupport::SilentDeviceWaits silentWaits(app());
    app().svc.forms->ShowModal(dialog);
  }
  EXPECT_EQ(FieldText(app().devices.DeviceHeaders[4].DevicePassword), kDevicePassword);
  // The callback returns without closing the dialog, so leftOpen confirms that the failed write
  // did not close it either.
  EXPECT_TRUE(f.Forms().Modals()[0].leftOpen);
}

TEST_F(PasswordsTest, ChangePcPasswordStoresOnlyItsHash) {
  app().shell.DialogTarget = 1;
  app().list.DeviceList[4].Connected = kFalse;  // no effect on the PC password
  // The hooks must be installed before ShowChangePasswordDialog is called below, as the dialog is
  // opened through them.
  InstallAdministrationHooks(app());            // the main window's "Change password" button opens it this way
  f.Forms().QueueModal([](ui::Form& form) {
    auto& d = static_cast<FrmChangePassword&>(form);
    // Device 4 is off-line, which would disable this button for a device password but must not for
    // the PC password.
    EXPECT_TRUE(d.LblShowCursor.Enabled());
    Type(d.Text2, kPcPassword, false);
    Type(d.Text3, "Next-1", false);
    d.LblShowCursor.UserClick();
  });
  app().views.ShowChangePasswordDialog();
  ASSERT_EQ(f.Forms().Modals().size(), 1u);
  EXPECT_EQ(f.Forms().Modals()[0].formName, "FrmChangePassword");
  EXPECT_EQ(f.Messages().Count(), 0);
  const ModPasswords passwords(app());
  EXPECT_TRUE(passwords.IsPcPassword("Next-1"));
  EXPECT_FALSE(passwords.IsPcPassword(kPcPassword));
  // The stored string must have the form of a hash and must not contain the new password as
  // readable text.
  const std::string stored = app().shell.PcConfig.PcPassword;
  EXPECT_TRUE(password_hash::IsStoredForm(stored));
  EXPECT_EQ(stored.find("Next-1"), std::string::npos);
}

}  // namespace
