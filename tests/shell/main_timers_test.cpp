/*
 * Runs the main window's two timers on a test clock: one asks connected devices for their status
 * and shows their temperatures, the other locks the device list after a set time. The poll tests
 * route emulated TCP devices to the window, advance the clock one tick at a time and compare the
 * slots that were asked. The auto-lock fixture replaces the list window's hooks with recorders,
 * while the last test works with the real list window and password form. Each test shows the main
 * window before it moves the clock.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/app.h"
#include "devices/frm_id_list.h"
#include "devices/frm_pwd_main.h"
#include "link/commands.h"
#include "shell/mdi_frm_main.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellApp;
using testsupport::EmulatedTcpDevice;

// A loaded main window with devices routed to emulators; the list window's temperature cells are kept
// here, with a count of writes.
class PollTest : public ::testing::Test {
 protected:
  // Routes are laid before the connections are made, and the temperature hooks come last, so
  // tempWrites starts at the first poll. A failed ASSERT leaves only this helper, not the test
  // that called it.
  void LoadWith(std::initializer_list<std::pair<int, EmulatedTcpDevice*>> devices) {
    for (auto& [dev, emu] : devices) t.Route(*emu);
    main.Show();
    ASSERT_FALSE(main.LoadFailed());
    for (auto& [dev, emu] : devices) ASSERT_TRUE(t.ConnectTcp(dev, *emu)) << dev;
    // A cell never written reads as an empty string, because operator[] creates it. A first
    // reading of "0" therefore still counts as a change and is written.
    t.app.views.GetListTempCaption = [this](int dev, int i) { return temps[{dev, i}]; };
    t.app.views.SetListTempCaption = [this](int dev, int i, const std::string& c) {
      temps[{dev, i}] = c;
      ++tempWrites;
    };
  }
  // The devices sent a status request by the next poll tick.
  std::vector<int> PolledByNextTick() {
    t.tcp->sentSlots.clear();
    t.tcp->sentCommands.clear();
    // The interval is read anew at each call: it is 4000 ms until the first poll has run and 1000
    // ms after it, so a fixed step would either miss a tick or run several.
    t.services.clock.Advance(main.TimerCheckDev.Interval());
    std::vector<int> polled;
    // The two vectors run in parallel, entry i of both belonging to the same send. They must be
    // cleared together or slots and commands would no longer match.
    for (std::size_t i = 0; i < t.tcp->sentSlots.size(); ++i) {
      if (t.tcp->sentCommands[i] == CmdGetStatus) polled.push_back(t.tcp->sentSlots[i]);
    }
    return polled;
  }

  // Must stay above main, which is built on t.app and has to be destroyed before it.
  ShellApp t;
  MDIFrmMain main{t.app};
  std::map<std::pair<int, int>, std::string> temps;
  int tempWrites = 0;
};

TEST_F(PollTest, WindowsOfTenDeviceNumbers) {
  EmulatedTcpDevice d5({5}, "127.0.0.2"), d15({15}, "127.0.0.3"), d100({100}, "127.0.0.4");
  LoadWith({{5, &d5}, {15, &d15}, {100, &d100}});
  // The first tick moves the window start from 0 to 10 before it polls, so 15 comes before 5.
  // Ticks 2 to 9 pass over numbers without a device, tick 10 reaches 100, tick 11 wraps round to 5
  // and tick 12 is back at 15.
  EXPECT_EQ(PolledByNextTick(), std::vector<int>{15});
  for (int tick = 2; tick <= 9; ++tick) EXPECT_TRUE(PolledByNextTick().empty()) << tick;
  EXPECT_EQ(PolledByNextTick(), std::vector<int>{100});
  EXPECT_EQ(PolledByNextTick(), std::vector<int>{5});
  EXPECT_EQ(PolledByNextTick(), std::vector<int>{15});
  EXPECT_EQ(d15.device().CountOf(CmdGetStatus), 2);
  EXPECT_EQ(d5.device().CountOf(CmdGetStatus), 1);
}

TEST_F(PollTest, TemperaturesShownAndWrittenOnlyWhenChanged) {
  EmulatedTcpDevice d12({12}, "127.0.0.2");
  // The top bit is no part of the shown value: 0x9E is 0x80 + 30 and appears as "30". The others
  // have it clear and appear as 32, 31 and 0.
  d12.device().SetTemperatures({0x9E, 0x20, 0x1F, 0x00});
  LoadWith({{12, &d12}});
  PolledByNextTick();
  EXPECT_EQ(temps[std::make_pair(12, 1)], "30");
  EXPECT_EQ(temps[std::make_pair(12, 2)], "32");
  EXPECT_EQ(temps[std::make_pair(12, 3)], "31");
  EXPECT_EQ(temps[std::make_pair(12, 4)], "0");
  EXPECT_EQ(tempWrites, 4);
  d12.device().SetTemperatures({0x9E, 0x21, 0x1F, 0x00});
  // Eleven ticks are one full round of the windows, so device 12 is asked exactly once more. Only
  // its second value differs, which makes one write and not four.
  for (int tick = 0; tick < 11; ++tick) PolledByNextTick();
  EXPECT_EQ(temps[std::make_pair(12, 2)], "33");
  EXPECT_EQ(tempWrites, 5);
  EXPECT_EQ(t.app.link.SilentOffline, kFalse);
}

TEST_F(PollTest, SkipsDevicesNotConnectedOrInTheEditorAndWhileSuspended) {
  EmulatedTcpDevice d11({11}, "127.0.0.2"), d13({13}, "127.0.0.3"), d14({14}, "127.0.0.4");
  LoadWith({{11, &d11}, {13, &d13}, {14, &d14}});
  // The flags are changed after the connections stand, so the emulators could still answer. Only
  // the poll's own checks keep 11 and 13 from being asked.
  t.app.list.DeviceList[11].Connected = kFalse;
  t.app.list.DeviceList[13].EditorOpen = kTrue;
  t.app.listFlags.ListPollSuspended = kTrue;
  EXPECT_TRUE(PolledByNextTick().empty());
  EXPECT_EQ(main.TimerCheckDev.Interval(), 4000) << "a suspended tick leaves the interval alone";
  EXPECT_EQ(t.app.shell.PollWindowStart, 0);
  t.app.listFlags.ListPollSuspended = kFalse;
  // The suspended tick did not move the window start, so this one still takes the window from 10.
  // Of the three devices in it only 14 is both connected and without an open editor.
  EXPECT_EQ(PolledByNextTick(), std::vector<int>{14});
  EXPECT_EQ(d11.device().CountOf(CmdGetStatus) + d13.device().CountOf(CmdGetStatus), 0);
}

TEST_F(PollTest, SilentDeviceGoesOffLineWithoutAMessage) {
  EmulatedTcpDevice d16({16}, "127.0.0.2"), d17({17}, "127.0.0.3");
  LoadWith({{16, &d16}, {17, &d17}});
  temps[{16, 1}] = "41";
  // Only the status request goes unanswered, so the connection made in LoadWith is not affected.
  d16.device().InjectFault({emu::Fault::Silent, CmdGetStatus});
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);
    // Device 17 is asked in the same tick, after 16 failed to answer: one silent device must not
    // end the round for the rest.
    EXPECT_EQ(PolledByNextTick(), (std::vector<int>{16, 17}));
  }
  EXPECT_EQ(t.app.list.DeviceList[16].Connected, kFalse);
  EXPECT_EQ(t.app.list.DeviceList[16].Listed, kTrue);
  EXPECT_EQ(t.StatusCaption(16), "Off-line");
  EXPECT_FALSE(t.app.TcpLink->IsConnected(16));
  EXPECT_EQ(t.tcp->disconnected, std::vector<int>{16});
  EXPECT_EQ(temps[std::make_pair(16, 1)], "41") << "the last temperatures stay";
  EXPECT_EQ(t.app.list.DeviceList[17].Connected, kTrue);
  EXPECT_EQ(t.services.messages.Count(), 0);
  EXPECT_EQ(t.app.link.SilentOffline, kFalse);
}

class AutoLockTest : public ::testing::Test {
 protected:
  AutoLockTest() {
    t.app.views.ListLockAll = [this] {
      // Notes the flag as it stands during the call. The timer sets it just for the lock and
      // clears it afterwards, so a look at it after the tick would always find kFalse.
      lockedWithoutPassword.push_back(t.app.shell.LockWithoutPassword != kFalse);
    };
    t.app.views.ShowListLockedPicture = [this] { ++lockedPictures; };
  }
  // The settings are written after Show, so that nothing done while the window loads can replace
  // them.
  void Load(bool autoLock, bool locked, int minutes) {
    main.Show();
    t.app.shell.PcConfig.AutoLockEnabled = ToBool16(autoLock);
    t.app.shell.PcConfig.LockAllActive = ToBool16(locked);
    t.app.shell.PcConfig.AutoLockMinutes = minutes;
  }
  void Tick() { t.services.clock.Advance(30000); }

  ShellApp t;
  MDIFrmMain main{t.app};
  std::vector<bool> lockedWithoutPassword;
  int lockedPictures = 0;
};

TEST_F(AutoLockTest, FirstTickLocksAnUnlockedListAtOnce) {
  // The countdown starts at 0 and is not loaded from the five minutes until a tick finds the list
  // locked. An unlocked list is therefore locked at the first tick.
  Load(true, false, 5);
  t.services.clock.Advance(29999);
  EXPECT_TRUE(lockedWithoutPassword.empty());
  t.services.clock.Advance(1);
  EXPECT_EQ(lockedWithoutPassword, std::vector<bool>{true});
  EXPECT_EQ(lockedPictures, 1);
  EXPECT_EQ(t.app.shell.PcConfig.LockAllActive, kTrue);
  EXPECT_EQ(t.app.shell.LockWithoutPassword, kFalse);
  EXPECT_EQ(main.TimerAutoLock.Interval(), 30000);
}

TEST_F(AutoLockTest, LocksAgainAtTheSecondTickAfterAnUnlock) {
  Load(true, true, 1);
  Tick();
  // A tick that finds the list locked reloads the countdown with two ticks of 30 seconds for each
  // minute, here 1 * 2 = 2.
  EXPECT_EQ(t.app.shell.AutoLockCountdown, 2);
  t.app.shell.PcConfig.LockAllActive = kFalse;  // the user unlocks the list
  Tick();
  EXPECT_EQ(t.app.shell.AutoLockCountdown, 1);
  EXPECT_TRUE(lockedWithoutPassword.empty());
  Tick();
  EXPECT_EQ(lockedWithoutPassword, std::vector<bool>{true});
  EXPECT_EQ(t.services.inputs.Transcript().size(), 0u) << "no password prompt";
}

TEST_F(AutoLockTest, OffNeitherReloadsNorCounts) {
  Load(false, true, 3);
  // A value that a reload would change: three minutes would give 6. It has to stay 4 through one
  // tick with the list locked and two with it unlocked.
  t.app.shell.AutoLockCountdown = 4;
  Tick();
  EXPECT_EQ(t.app.shell.AutoLockCountdown, 4);
  t.app.shell.PcConfig.LockAllActive = kFalse;
  Tick();
  Tick();
  EXPECT_EQ(t.app.shell.AutoLockCountdown, 4);
  EXPECT_TRUE(lockedWithoutPassword.empty());
  EXPECT_EQ(main.TimerAutoLock.Ticks(), 3);
}

// The auto-lock counts the set minutes from the user's unlock, however soon after an auto-lock the unlock
// came: the list stays unlocked that long and locks itself at the end, on the test clock. Before, the
// countdown stayed 0 until a tick found the list locked, so an unlock within a tick of the auto-lock was
// locked again at the next tick.
TEST(AutoLockAfterAnUnlock, KeepsTheListUnlockedTheSetMinutes) {
  struct Case {
    int minutes;
    int unlockAfterMs;  // the unlock that long after the auto-lock
  };
  // No case ends on a multiple of 30000 ms. With {1, 1000} the unlock comes at 31000 and the lock
  // is due at 91000, between the plain ticks at 90000 and 120000, so counting those ticks alone
  // could not meet it.
  for (const Case c : {Case{1, 1000}, Case{1, 29000}, Case{2, 15000}, Case{5, 4000}}) {
    SCOPED_TRACE(std::to_string(c.minutes) + " min, unlocked " + std::to_string(c.unlockAfterMs) + " ms after");
    ShellApp t;
    MDIFrmMain main{t.app};
    main.Show();
    FrmIdList list(t.app);
    list.Load();
    PcConfigRecord& config = t.app.shell.PcConfig;
    config.AutoLockEnabled = kTrue;
    config.AutoLockMinutes = c.minutes;
    config.LockAllActive = kFalse;
    t.services.clock.Advance(30000);  // the first tick finds the countdown at 0
    ASSERT_EQ(config.LockAllActive, kTrue) << "auto-locked";
    t.services.clock.Advance(c.unlockAfterMs);
    // Queued before the click, because the password form is modal and has to be answered while
    // LabelUlockAll_Click is still running.
    t.services.forms.QueueModal([](ui::Form& form) {  // the empty password and Enter
      static_cast<FrmPwdMain&>(form).Text1.UserKeyPress(13);
    });
    list.LabelUlockAll_Click();
    ASSERT_EQ(config.LockAllActive, kFalse) << "unlocked";
    t.services.clock.Advance(c.minutes * 60000 - 1);
    EXPECT_EQ(config.LockAllActive, kFalse) << "still unlocked just before the set minutes are up";
    t.services.clock.Advance(1);
    EXPECT_EQ(config.LockAllActive, kTrue) << "locked the set minutes after the unlock";
    EXPECT_EQ(t.services.forms.Modals().size(), 1u) << "the auto-lock asks no password";
  }
}

}  // namespace
