// Locking and unlocking the whole device list against two emulated devices over loopback TCP, the
// refusals while the list is locked, the auto-lock's lock without a prompt and the auto-lock dialog.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/pc_config.h"
#include "common/settings.h"
#include "devices/frm_auto_lock.h"
#include "devices/frm_pwd_main.h"
#include "devices_fixture.h"
#include "link/commands.h"

namespace {

using devtest::DevicesTest;

// Drives the lock commands of the list window and follows their effect to the devices, the list's
// pictures and the saved configuration. The fixture stores both passwords, lists three devices and
// connects two of them to emulators. A test queues what the user does in a dialog, then clicks,
// because the dialog runs inside the click. Each emulator's frame log shows what was sent, while
// its memory shows whether the lock byte took effect.
constexpr const char* kPcPassword = "pc1234";
constexpr const char* kAdminPassword = "adm!n1";

// Two listed TCP devices on-line (1 and 2) and one listed off-line (3), passwords set.
class LockAllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both the iteration count and its minimum are lowered before the passwords are stored, since
    // storing them computes the hashes.
    f.t.app.shell.PasswordHashIterations = 1;
    password_hash::SetMinimumIterations(1);  // quick hashes for the tests
    PcConfigStore(f.t.app).SetPcPassword(kPcPassword);
    f.StoreAdminPassword(kAdminPassword);
    first = &f.Emulate("127.0.0.2", emu::Identity{0x21, 0, 0, 0});
    second = &f.Emulate("127.0.0.3", emu::Identity{0x22, 0, 0, 0});
    f.Links();
    f.ListTcp(1, "127.0.0.2");
    f.ListTcp(2, "127.0.0.3");
    f.ListTcp(3, "127.0.0.4");
    // Creates the window before the devices connect; the reference itself is not needed here.
    FrmIdList& w = f.Window();
    (void)w;
    Connect(1, 0x21);
    Connect(2, 0x22);
    // Drops whatever the setup sent, so the tests can count frames from zero.
    first->device().ClearLog();
    second->device().ClearLog();
  }

  // Opens the link and then sets by hand the connected state and the id. The id must equal the
  // first identity byte of the emulator, as it goes into the frames sent to it. A failed ASSERT
  // leaves only this helper, not SetUp.
  void Connect(int dev, std::uint8_t id) {
    DeviceListEntry& entry = f.t.app.list.DeviceList[dev];
    ASSERT_EQ(f.t.app.TcpLink->Connect(dev, entry.Address, 1001, 200), 0);
    entry.Connected = kTrue;
    f.t.app.link.DeviceIds[dev] = id;
  }

  // The next lock-all prompt gets `typed` and Enter.
  void AnswerPrompt(const std::string& typed) {
    // The text is captured by value because the action runs later, when the prompt opens. The cast
    // is unchecked, so the next modal form has to be the password prompt.
    f.Forms().QueueModal([typed](ui::Form& form) {
      auto& prompt = static_cast<FrmPwdMain&>(form);
      prompt.Text1.UserType(typed);
      prompt.Text1.UserKeyPress(13);
    });
  }

  // Reads the file from disk and not the record in memory, so a flag that was changed but not
  // saved is noticed.
  PcConfigRecord SavedConfig() const {
    std::ifstream in(DataPath(f.t.app.shell, kPcConfigFile), std::ios::binary);
    return DecodePcConfig(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  // The frame expected for one lock write: the id is the third byte and the new value stands just
  // before the closing 0xF7. 0x3E is 62, the offset the tests read back with Memory(0, 62).
  // Locking device 0x21 gives F0 55 21 20 00 00 00 3E 01 01 F7.
  static std::vector<std::uint8_t> LockFrame(std::uint8_t id, std::uint8_t value) {
    return {0xF0, 0x55, id, 0x20, 0x00, 0x00, 0x00, 0x3E, 0x01, value, 0xF7};
  }

  DevicesTest f;
  testsupport::EmulatedTcpDevice* first = nullptr;
  testsupport::EmulatedTcpDevice* second = nullptr;
};

TEST_F(LockAllTest, LockAllWritesTheLockByteOfEveryOnLineDeviceAndSavesTheFlag) {
  FrmIdList& w = f.Window();
  AnswerPrompt(kPcPassword);
  w.LabelLockAll_Click();

  ASSERT_EQ(f.Forms().Modals().size(), 1u);
  EXPECT_EQ(f.Forms().Modals()[0].formName, "FrmPwdMain");
  EXPECT_FALSE(f.Forms().Modals()[0].leftOpen);
  // One frame per device: the lock is a single write, with no other traffic in between.
  ASSERT_EQ(first->device().FrameLog().size(), 1u);
  EXPECT_EQ(first->device().FrameLog()[0].bytes, LockFrame(0x21, 1));
  ASSERT_EQ(second->device().FrameLog().size(), 1u);
  EXPECT_EQ(second->device().FrameLog()[0].bytes, LockFrame(0x22, 1));
  EXPECT_EQ(first->device().Memory(0, 62), 1);
  EXPECT_EQ(second->device().Memory(0, 62), 1);
  // Device 3 is off-line and gets no frame, yet its list entry is marked locked like the others.
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(f.t.app.devices.DeviceHeaders[d].Locked, 1) << d;
    EXPECT_EQ(w.ImageStatusLock[d].Picture(), w.ImageLocked.Picture()) << d;
  }
  EXPECT_EQ(w.ImageLockAll.Picture(), w.ImgLocked.Picture());
  EXPECT_EQ(f.t.app.shell.PcConfig.LockAllActive, kTrue);
  EXPECT_EQ(SavedConfig().LockAllActive, kTrue);
  // Polling of the list must be running again once the command is done.
  EXPECT_EQ(f.t.app.listFlags.ListPollSuspended, kFalse);
  EXPECT_EQ(f.Messages().Count(), 0);

  // The administrator's password is accepted by the same prompt as the PC password used for
  // locking.
  AnswerPrompt(kAdminPassword);
  w.LabelUlockAll_Click();
  ASSERT_EQ(first->device().FrameLog().size(), 2u);
  EXPECT_EQ(first->device().FrameLog()[1].bytes, LockFrame(0x21, 0));
  EXPECT_EQ(second->device().FrameLog()[1].bytes, LockFrame(0x22, 0));
  EXPECT_EQ(first->device().Memory(0, 62), 0);
  for (int d = 1; d <= 3; ++d) EXPECT_EQ(w.ImageStatusLock[d].Picture(), w.ImageUnLocked.Picture()) << d;
  EXPECT_EQ(w.ImageLockAll.Picture(), w.Imglock.Picture());
  EXPECT_EQ(SavedConfig().LockAllActive, kFalse);
}

TEST_F(LockAllTest, EditorAndGroupEditorFollowTheLock) {
  FrmIdList& w = f.Window();
  // Only device 2 has its editor open, so the editor hooks are expected once for each command,
  // although two devices are written.
  f.t.app.list.DeviceList[2].EditorOpen = kTrue;
  f.t.app.groups.Groups[3].InUse = kTrue;
  f.t.app.groups.Groups[3].EditorOpen = kTrue;
  f.t.app.groups.Groups[5].InUse = kTrue;  // no editor open: left alone
  std::vector<std::string> calls;
  f.t.app.views.SetEditorLockButton = [&](const std::string& caption, int color, const std::string& tip) {
    calls.push_back(caption + "/" + std::to_string(color) + "/" + tip);
  };
  f.t.app.views.ShowEditorLockState = [&] { calls.push_back("editor state"); };
  f.t.app.views.GroupEditorSetGuiLock = [&] {
    // Records the flag as it stands during the call: the group editor reads the lock state itself,
    // so the flag must be changed before this hook runs.
    calls.push_back(std::string("group ") + (f.t.app.shell.PcConfig.LockAllActive == kTrue ? "locked" : "free"));
  };
  AnswerPrompt(kPcPassword);
  w.LabelLockAll_Click();
  AnswerPrompt(kPcPassword);
  w.LabelUlockAll_Click();
  // The order matters too: button, editor state, then group. A single group entry for each command
  // shows that group 5 was skipped.
  EXPECT_EQ(calls, (std::vector<std::string>{"Locked/255/Unlock Device", "editor state", "group locked",
                                             "Lock/12632256/Lock Device", "editor state", "group free"}));
}

TEST_F(LockAllTest, CancelledOrRefusedPromptChangesNothing) {
  FrmIdList& w = f.Window();
  const std::string pictureBefore = w.ImageLockAll.Picture();
  // The close box: nothing typed.
  f.Forms().QueueModal([](ui::Form&) {});
  w.LabelLockAll_Click();
  // A wrong password, then the close box.
  f.Forms().QueueModal([](ui::Form& form) {
    auto& prompt = static_cast<FrmPwdMain&>(form);
    prompt.Text1.UserType("wrong1");
    prompt.Text1.UserKeyPress(13);
    // After a refusal the prompt clears both fields and waits for another try.
    EXPECT_TRUE(prompt.Text1.Text().empty());
    EXPECT_TRUE(prompt.Password.Text().empty());
  });
  w.LabelUlockAll_Click();

  EXPECT_TRUE(first->device().FrameLog().empty());
  EXPECT_TRUE(second->device().FrameLog().empty());
  EXPECT_EQ(f.t.app.shell.PcConfig.LockAllActive, kFalse);
  EXPECT_EQ(f.t.app.admin.PasswordAccepted, kFalse);
  EXPECT_EQ(w.ImageLockAll.Picture(), pictureBefore);
  EXPECT_EQ(f.t.app.devices.DeviceHeaders[1].Locked, 0);
  // Only the wrong password gives a message; closing the prompt is silent.
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Password wrong");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Insert Password");
  EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Information);
}

TEST_F(LockAllTest, PromptCaptionFollowsTheCommand) {
  FrmIdList& w = f.Window();
  std::vector<std::string> captions;
  // One queued action for each click. Neither types a password, so both commands are abandoned
  // after the caption has been read.
  for (int pass = 0; pass < 2; ++pass) {
    f.Forms().QueueModal([&captions](ui::Form& form) { captions.push_back(form.Caption()); });
  }
  w.LabelLockAll_Click();
  w.LabelUlockAll_Click();
  EXPECT_EQ(captions, (std::vector<std::string>{"Lock All", "Unlock All"}));
}

TEST_F(LockAllTest, AutoLockLocksWithoutAPrompt) {
  FrmIdList& w = f.Window();
  // With this flag set the command skips the prompt; the test clears it again itself so that later
  // commands ask for a password.
  f.t.app.shell.LockWithoutPassword = kTrue;
  w.LabelLockAll_Click();
  f.t.app.shell.LockWithoutPassword = kFalse;
  EXPECT_TRUE(f.Forms().Modals().empty());
  EXPECT_EQ(first->device().Memory(0, 62), 1);
  EXPECT_EQ(f.t.app.shell.PcConfig.LockAllActive, kTrue);
}

TEST_F(LockAllTest, WhileLockedTheDeviceCommandsAreRefusedAndTheLockCommandsStayAvailable) {
  FrmIdList& w = f.Window();
  // Locking without a prompt keeps the list of modal forms empty, which the checks in the loop and
  // the count of two at the end rely on.
  f.t.app.shell.LockWithoutPassword = kTrue;
  w.LabelLockAll_Click();
  f.t.app.shell.LockWithoutPassword = kFalse;
  first->device().ClearLog();
  second->device().ClearLog();

  for (const devtest::RefusedCommand& c : devtest::CommandsRefusedWhileLocked(w)) {
    SCOPED_TRACE(c.what);
    // Clicks through the control, as a user would, instead of calling the handler.
    c.control->UserClick();
    EXPECT_TRUE(f.Forms().Modals().empty());
    EXPECT_EQ(f.Messages().Count(), 0);
    EXPECT_TRUE(first->device().FrameLog().empty());
    EXPECT_TRUE(second->device().FrameLog().empty());
    EXPECT_EQ(f.t.app.list.DeviceList[1].Connected, kTrue);
    EXPECT_TRUE(f.t.app.TcpLink->IsConnected(1));
    EXPECT_EQ(f.t.app.list.DeviceList[3].Connected, kFalse);
  }

  w.LabelAutoLock_Click();
  // Queued only after the auto-lock dialog has been and gone; queued earlier, the answer would go
  // to that dialog and be cast to the wrong form.
  AnswerPrompt(kPcPassword);
  w.LabelUlockAll_Click();
  ASSERT_EQ(f.Forms().Modals().size(), 2u);
  EXPECT_EQ(f.Forms().Modals()[0].formName, "FrmAutoLock");
  EXPECT_EQ(f.t.app.shell.PcConfig.LockAllActive, kFalse);
}

// The auto-lock dialog: stored minutes are clamped on opening, Confirm saves and restarts the countdown.
TEST_F(LockAllTest, AutoLockDialogClampsSavesAndRestartsTheCountdown) {
  FrmIdList& w = f.Window();
  struct Case {
    std::int32_t stored;
    int shown;
  };
  // The minutes are held between 1 and 30: 0 is raised to 1, 45 is cut to 30 and 5 stays.
  for (const Case c : {Case{0, 1}, Case{45, 30}, Case{5, 5}}) {
    f.t.app.shell.PcConfig.AutoLockMinutes = c.stored;
    std::string label;
    f.Forms().QueueModal([&label](ui::Form& form) {
      auto& dialog = static_cast<FrmAutoLock&>(form);
      label = dialog.Label1.Caption();
      // Cancel does not bring the stored value back: the clamping on opening has already changed
      // the record in memory.
      dialog.LblBtn_Click(1);  // Cancel
    });
    w.LabelAutoLock_Click();
    EXPECT_EQ(label, std::to_string(c.shown) + " min") << c.stored;
    EXPECT_EQ(f.t.app.shell.PcConfig.AutoLockMinutes, c.shown) << "clamped in memory";
  }

  f.Forms().QueueModal([](ui::Form& form) {
    auto& dialog = static_cast<FrmAutoLock&>(form);
    // Starts from the 5 left by the last case above, so one step up gives 6.
    dialog.UpDown1.UserUp();
    EXPECT_EQ(dialog.Label1.Caption(), "6 min");
    dialog.Check1.UserClick();
    dialog.LblBtn_Click(0);
  });
  w.LabelAutoLock_Click();
  EXPECT_EQ(f.t.app.shell.PcConfig.AutoLockMinutes, 6);
  EXPECT_EQ(f.t.app.shell.PcConfig.AutoLockEnabled, kTrue);
  // The countdown is reloaded with twice the minutes: 6 gives 12.
  EXPECT_EQ(f.t.app.shell.AutoLockCountdown, 12);
  EXPECT_EQ(w.ImageAutoLock.Picture(), w.ImgAutoLockOn.Picture());
  EXPECT_EQ(SavedConfig().AutoLockMinutes, 6);
  EXPECT_EQ(SavedConfig().AutoLockEnabled, kTrue);

  // Confirming with "Enable" cleared saves the switch off and still reloads the countdown.
  f.t.app.shell.AutoLockCountdown = 1;
  f.Forms().QueueModal([](ui::Form& form) {
    auto& dialog = static_cast<FrmAutoLock&>(form);
    // The box opens checked from the previous save, so one click clears it.
    dialog.Check1.UserClick();
    dialog.LblBtn_Click(0);
  });
  w.LabelAutoLock_Click();
  EXPECT_EQ(SavedConfig().AutoLockEnabled, kFalse);
  // Back to 12 from the 1 set above, although auto-lock is now off.
  EXPECT_EQ(f.t.app.shell.AutoLockCountdown, 12);
  EXPECT_EQ(w.ImageAutoLock.Picture(), w.ImgAutoLockOff.Picture());
  EXPECT_EQ(f.t.app.listFlags.ListPollSuspended, kFalse);
}

}  // namespace
