/*
 * Closes the main window as a user would, with three emulated TCP devices connected, and checks
 * the whole way out: the question, the logouts, the closed links, the deleted curve caches, the
 * written workspace and the end of the program. The fixture connects the devices, plants the cache
 * files and then clears the link's log, so what is logged later belongs to the test. The answer to
 * the question has to be queued before UserClose. The order of the logouts is read from the link's
 * log, and their arrival from the devices.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/app.h"
#include "editor/frm_device_editor.h"
#include "link/commands.h"
#include "shell/mdi_frm_main.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellApp;
using testsupport::EmulatedTcpDevice;

class ExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (EmulatedTcpDevice* d : {&d2, &d7, &d40}) t.Route(*d);
    main.Show();
    ASSERT_FALSE(main.LoadFailed());
    // Connected in the order 40, 2, 7, so that logouts in the order 2, 7, 40 show an order by slot
    // and not by time of connection.
    ASSERT_TRUE(t.ConnectTcp(40, d40));
    ASSERT_TRUE(t.ConnectTcp(2, d2));
    ASSERT_TRUE(t.ConnectTcp(7, d7));
    // Counts the end of the program in place of ending it, so the test can look at what is left
    // behind.
    t.app.views.EndProgram = [this] { ++ended; };
    // yf7 and yfg2 get a flag below and yf8 gets none: the exit deletes by flag, so yf8 has to
    // survive it.
    for (const char* name : {"tmp/yf7", "tmp/yf8", "tmp/yfg2"}) std::ofstream(t.base.File(name)) << "curves";
    t.app.shell.CurveCacheSaved[7] = kTrue;
    t.app.shell.GroupCurveCacheSaved[2] = kTrue;
    t.app.shell.CurveCacheSaved[9] = kTrue;  // flagged, but its file is already gone
    // Both lists are cleared together, because LogoutSlots pairs them by index.
    t.tcp->sentSlots.clear();
    t.tcp->sentCommands.clear();
  }
  std::vector<int> LogoutSlots() const {
    std::vector<int> slots;
    for (std::size_t i = 0; i < t.tcp->sentSlots.size(); ++i) {
      if (t.tcp->sentCommands[i] == CmdLogout) slots.push_back(t.tcp->sentSlots[i]);
    }
    return slots;
  }

  // Declared before t, the devices outlive it and main, so links still open at the end of a test
  // are torn down while their devices exist.
  EmulatedTcpDevice d2{{2}, "127.0.0.2"}, d7{{7}, "127.0.0.3"}, d40{{40}, "127.0.0.4"};
  ShellApp t;
  MDIFrmMain main{t.app};
  int ended = 0;
};

TEST_F(ExitTest, NoLeavesEverythingAsItWas) {
  t.services.messages.QueueAnswer(ui::MsgResult::No);
  EXPECT_FALSE(main.UserClose());
  ASSERT_EQ(t.services.messages.Count(), 1);
  const ui::MessageRecord& box = t.services.messages.Transcript()[0];
  EXPECT_EQ(box.text, "               Are you sure ? ");
  EXPECT_EQ(box.title, "Exit");
  EXPECT_EQ(box.buttons, ui::MsgButtons::YesNo);
  EXPECT_TRUE(main.Loaded());
  EXPECT_TRUE(LogoutSlots().empty());
  EXPECT_TRUE(t.app.TcpLink->IsConnected(2));
  EXPECT_TRUE(std::filesystem::exists(t.base.File("tmp/yf7")));
  EXPECT_FALSE(std::filesystem::exists(t.base.File("tmpPrj.pgm")));
  EXPECT_EQ(ended, 0);
}

TEST_F(ExitTest, YesLogsOutInOrderClosesLinksDeletesCachesAndWritesTheWorkspace) {
  t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  EXPECT_TRUE(main.UserClose());
  EXPECT_EQ(LogoutSlots(), (std::vector<int>{2, 7, 40}));
  for (EmulatedTcpDevice* d : {&d2, &d7, &d40}) EXPECT_EQ(d->device().CountOf(CmdLogout), 1);
  for (int dev : {2, 7, 40}) EXPECT_FALSE(t.app.TcpLink->IsConnected(dev)) << dev;
  EXPECT_FALSE(std::filesystem::exists(t.base.File("tmp/yf7")));
  EXPECT_FALSE(std::filesystem::exists(t.base.File("tmp/yfg2")));
  EXPECT_TRUE(std::filesystem::exists(t.base.File("tmp/yf8"))) << "a file of an earlier run is not this run's";
  EXPECT_EQ(t.app.shell.CurveCacheSaved[7], kFalse);
  // The file of slot 9 was already missing; its flag is cleared all the same.
  EXPECT_EQ(t.app.shell.CurveCacheSaved[9], kFalse);
  EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[2], kFalse);
  EXPECT_TRUE(std::filesystem::exists(t.base.File("tmpPrj.pgm")));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(t.app.shell.EndRequested, kTrue);

  // The next start's load finds the workspace: the three devices listed, off-line.
  App next(t.services.Services());
  // The folder and the link factory must be set before Show, because the new window loads the
  // workspace from that folder as it opens.
  next.shell.AppPath = t.base.Path();
  next.shell.Factories.MakeTcpLink = t.app.shell.Factories.MakeTcpLink;
  MDIFrmMain nextMain(next);
  nextMain.Show();
  ASSERT_FALSE(nextMain.LoadFailed());
  for (int dev : {2, 7, 40}) {
    EXPECT_EQ(next.list.DeviceList[static_cast<std::size_t>(dev)].Listed, kTrue) << dev;
    EXPECT_EQ(next.list.DeviceList[static_cast<std::size_t>(dev)].Address,
              t.app.list.DeviceList[static_cast<std::size_t>(dev)].Address) << dev;
  }
  EXPECT_EQ(next.list.DeviceList[3].Listed, kFalse);
}

TEST_F(ExitTest, ASilentDeviceDoesNotStopTheExit) {
  // Device 7 is the middle one in the logout order, so its silence shows whether device 40 still
  // gets its logout. Slot 7 stays in the expected list because the frame is sent even though no
  // reply comes.
  d7.device().InjectFault({emu::Fault::Silent, CmdLogout});
  t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);
    EXPECT_TRUE(main.UserClose());
  }
  EXPECT_EQ(LogoutSlots(), (std::vector<int>{2, 7, 40}));
  EXPECT_EQ(d40.device().CountOf(CmdLogout), 1);
  for (int dev : {2, 7, 40}) EXPECT_FALSE(t.app.TcpLink->IsConnected(dev)) << dev;
  EXPECT_FALSE(std::filesystem::exists(t.base.File("tmp/yf7")));
  EXPECT_TRUE(std::filesystem::exists(t.base.File("tmpPrj.pgm")));
  EXPECT_EQ(ended, 1);
}

// The device editor open on device 7, its meter poll running, then the exit. Once the exit sequence has
// begun, no window's timer ticks again: the rest of the run (a box the sequence shows for a device that
// does not answer its logout, inside which timers tick, and the event loop until the program ends) sends
// nothing more to any device and opens no new connection. Each device's last frame is its logout.
void ExitWithTheEditorPolling(ShellApp& t, MDIFrmMain& main, EmulatedTcpDevice& d7,
                              const std::vector<EmulatedTcpDevice*>& devices) {
  FrmDeviceEditor editor{t.app};
  t.app.link.DeviceIds[7] = 7;
  t.app.shell.EditorDevice = 7;
  editor.Show();
  t.app.list.DeviceList[7].EditorOpen = kTrue;
  t.services.clock.Advance(1000);
  ASSERT_EQ(d7.device().CountOf(CmdGetLevels), 1) << "the meter poll runs";
  const int connections = d7.ConnectionsServed();
  t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  // Lets two seconds pass inside each box. This includes the question, when the exit has not begun
  // and the meter may still be polled, so the checks below look at each device's last frame and
  // not at the number of polls.
  t.services.messages.OnShow = [&t](const ui::MessageRecord&) { t.services.clock.Advance(2000); };
  {
    testsupport::SilentDeviceWaits silentWaits(t.app);
    EXPECT_TRUE(main.UserClose());
  }
  t.services.messages.OnShow = nullptr;
  // Plays the event loop after the window has closed: a timer still alive could poll or reconnect
  // here, and device 7's last frame would no longer be its logout.
  t.services.clock.Advance(5000);
  for (EmulatedTcpDevice* d : devices) {
    const std::vector<emu::LoggedFrame> frames = d->device().FrameLog();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().command, CmdLogout) << d->Address();
    EXPECT_EQ(d->device().CountOf(CmdLogout), 1) << d->Address();
  }
  EXPECT_EQ(d7.ConnectionsServed(), connections) << "no new connection after the logout";
}

TEST_F(ExitTest, NoDeviceHearsAnythingAfterItsLogoutNorTheEditorsMeterPoll) {
  ExitWithTheEditorPolling(t, main, d7, {&d2, &d7, &d40});
  EXPECT_EQ(t.services.messages.Count(), 1);
  EXPECT_EQ(ended, 1);
}

TEST_F(ExitTest, NorInsideTheBoxOfALogoutThatFailed) {
  // Device 40 is logged out last, so its box opens when 2 and 7 have had their logouts. A meter
  // poll inside it would put a frame after device 7's logout.
  d40.device().InjectFault({emu::Fault::Silent, CmdLogout});
  ExitWithTheEditorPolling(t, main, d7, {&d2, &d7, &d40});
  EXPECT_EQ(t.services.messages.Count(), 2) << "the question, then the box of device 40's silence";
  EXPECT_EQ(ended, 1);
}

}  // namespace
