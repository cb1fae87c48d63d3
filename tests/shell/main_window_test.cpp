/*
 * Checks what loading the main window sets up and how it gives up. A good load reads the frequency
 * grid from GraphFxy.ini, creates the links and filter designs, clears leftovers of interrupted
 * saves and starts the timers. A bad grid or a failed TCP initialization shows one message, calls
 * EndProgram and leaves LoadFailed set. The tests prepare the base folder and the hooks first,
 * then call Show and look at the application state, the files and the message transcript.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/app.h"
#include "link/commands.h"
#include "platform/filter_design.h"
#include "platform/serial_link.h"
#include "shell/mdi_frm_main.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellApp;
using testsupport::EmulatedTcpDevice;

TEST(MainWindowLoad, CreatesComponentsGridAndTimers) {
  ShellApp t;
  MDIFrmMain main(t.app);
  // The caption is there before Show, so it does not depend on a load that succeeds.
  EXPECT_EQ(main.Caption(), "VEK Talvex");
  main.Show();
  ASSERT_FALSE(main.LoadFailed());
  EXPECT_FALSE(main.ShapeEQ.Visible());
  EXPECT_EQ(main.ShapeEqFilter.Count(), 17);
  EXPECT_EQ(main.ShapeEqFilter[7].Caption(), "Low Pass 1st");
  // GraphPointLast is the index of the last point and not a count, hence one frequency more than
  // its value.
  EXPECT_EQ(t.app.shell.GraphPointLast, 6826);
  EXPECT_EQ(t.app.shell.GraphFrequencies.size(), 6827u);
  ASSERT_NE(t.app.TcpLink, nullptr);
  ASSERT_NE(t.app.SerialLink, nullptr);
  // Loading only creates the serial link object; no port is opened yet.
  EXPECT_FALSE(t.app.SerialLink->IsOpen());
  ASSERT_EQ(t.app.FilterDesigns.size(), 808u);
  for (const auto& design : t.app.FilterDesigns) EXPECT_EQ(design->SampleRate(), 48000);
  ASSERT_NE(t.app.SharedFilterDesign, nullptr);
  EXPECT_EQ(t.app.shell.FirImportFolder, t.app.shell.AppPath);
  EXPECT_TRUE(std::filesystem::exists(t.base.File("pconfig.def")));
  EXPECT_TRUE(std::filesystem::is_directory(t.base.File("tmp")));
  // A first start in a folder without pconfig.def is an ordinary case and must not bother the
  // user.
  EXPECT_EQ(t.services.messages.Count(), 0);
  EXPECT_EQ(main.TimerAutoLock.Interval(), 30000);
  EXPECT_TRUE(main.TimerCheckDev.Enabled());
  EXPECT_EQ(main.TimerCheckDev.Interval(), 4000);
}

// What saves interrupted in an earlier run left is removed at start-up: the data files' temporaries beside
// them, the curve caches' in tmp, and the projects' and presets' in their folders. Nothing else goes, nor a
// file a save running now may still write.
TEST(MainWindowLoad, RemovesTheLeftoversOfInterruptedSaves) {
  namespace fs = std::filesystem;
  ShellApp t;
  fs::create_directories(t.base.File("tmp"));
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Back-dating matters: a file with a matching name but a recent time is taken for a save still
  // under way and is kept.
  auto leave = [&](const std::string& name, bool old) {
    t.base.Write(name, std::string(100, 'x'));
    if (old) fs::last_write_time(t.base.File(name), anHourAgo);
  };
  // A data file's temporary ends in ".tmp-" and ten lower-case letters or digits, a curve cache's
  // in ".new" and a number. The extension of the project or preset itself may be in either case,
  // as SHOW.PRJ and b.Q47 show.
  const std::vector<std::string> leftovers = {"tmpPrj.pgm.tmp-a1b2c3d4e5",       "pconfig.def.tmp-0123456789",
                                              "talvex.settings.tmp-zzzzzzzzzz",  "tmp/yf7.new4242",
                                              "tmp/yfg3.new17",                  "Project/Live.prj.tmp-a1b2c3d4e5",
                                              "Project/SHOW.PRJ.tmp-0123456789", "Preset/a.q41.tmp-a1b2c3d4e5",
                                              "QVR4_700HS/b.Q47.tmp-zz00zz00zz"};
  // Each name misses the pattern in one respect: a suffix too short, too long or in capitals, a
  // project temporary outside its folder, ".new" without a number, an unknown cache name, no name
  // before ".prj", or an extension that does not belong in that folder.
  const std::vector<std::string> others = {"tmpPrj.pgm.tmp-short",         "tmpPrj.pgm.tmp-ABCDEFGHIJ",
                                           "Live.prj.tmp-a1b2c3d4e5",      "Eeprom.txt",
                                           "tmp/yf7",                      "tmp/yf7.new",
                                           "tmp/yfx.new12",                "tmp/notes.new12",
                                           "init.cfg.tmp-a1b2c3d4e5x",     "Project/Live.prj",
                                           "Project/.prj.tmp-a1b2c3d4e5",  "Project/notes.txt.tmp-a1b2c3d4e5",
                                           "Project/Live.prj.tmp-short",   "Preset/a.q22.tmp-a1b2c3d4e5",
                                           "QVR2_2400H/b.q22.tmp-a1b2c3d4e5x"};
  for (const char* folder : {"Preset", "Project", "QVR2_2400H", "QVR4_700HS"}) fs::create_directories(t.base.File(folder));
  for (const std::string& name : leftovers) leave(name, true);
  // These are made old as well, so that only their name or place can be what keeps them.
  for (const std::string& name : others) leave(name, true);
  leave("Eeprom.txt.tmp-fresh12345", false);  // written just now: a save of another run may be under way
  fs::create_directory(t.base.File("init.cfg.tmp-0000000000"));
  fs::create_symlink(t.base.File("Eeprom.txt"), t.base.File("Eeprom.txt.tmp-1111111111"));

  MDIFrmMain main(t.app);
  main.Show();
  ASSERT_FALSE(main.LoadFailed());
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(t.base.File(name))) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(t.base.File(name))) << name;
  EXPECT_TRUE(fs::exists(t.base.File("Eeprom.txt.tmp-fresh12345")));
  EXPECT_TRUE(fs::is_directory(t.base.File("init.cfg.tmp-0000000000")));
  // Looks at the link itself, where exists() would follow it to Eeprom.txt. That target is among
  // the others checked above and has to survive too.
  EXPECT_TRUE(fs::is_symlink(t.base.File("Eeprom.txt.tmp-1111111111")));
}

TEST(MainWindowLoad, TimersFirstTickAt4000And30000) {
  ShellApp t;
  MDIFrmMain main(t.app);
  main.Show();
  t.services.clock.Advance(3999);
  EXPECT_EQ(main.TimerCheckDev.Ticks(), 0);
  t.services.clock.Advance(1);
  EXPECT_EQ(main.TimerCheckDev.Ticks(), 1);
  // The long first interval is used once; the first tick shortens it to 1000 ms for the polls that
  // follow.
  EXPECT_EQ(main.TimerCheckDev.Interval(), 1000);
  EXPECT_EQ(t.app.shell.PollWindowStart, 10);
  t.services.clock.Advance(1000);
  EXPECT_EQ(main.TimerCheckDev.Ticks(), 2);
  EXPECT_EQ(main.TimerAutoLock.Ticks(), 0);
  // 3999 + 1 + 1000 = 5000 ms have passed by now, so this step ends exactly at 30000.
  t.services.clock.Advance(30000 - 5000);
  EXPECT_EQ(main.TimerAutoLock.Ticks(), 1);
}

// The smallest valid grid. The file starts with the index of the last point as two bytes, low byte
// first, followed by four-byte floats, so an index of 0 still needs one value.
TEST(MainWindowLoad, OnePointGrid) {
  // With false the fixture puts no GraphFxy.ini in place, and the test supplies its own.
  ShellApp t(false);
  std::string bytes(2, '\0');
  // The length is given because the text contains zero bytes, at which a plain literal would end.
  // The bytes 00 00 80 3F are the float 1.0, low byte first.
  bytes += std::string("\0\0\x80\x3f", 4);  // 1.0 Hz
  {
    std::ofstream out(t.base.File("GraphFxy.ini"), std::ios::binary);
    out << bytes;
  }
  MDIFrmMain main(t.app);
  main.Show();
  ASSERT_FALSE(main.LoadFailed());
  EXPECT_EQ(t.app.shell.GraphPointLast, 0);
  ASSERT_EQ(t.app.shell.GraphFrequencies.size(), 1u);
  EXPECT_FLOAT_EQ(t.app.shell.GraphFrequencies[0], 1.0f);
}

TEST(MainWindowLoad, FailingTcpInitEndsBeforeAnythingElse) {
  // One positive and one negative result, so a check for a single sign would not pass.
  for (int result : {1, -1}) {
    ShellApp t;
    t.initResult = result;
    bool ended = false;
    // This hook returns, unlike a real end of the program. The load must therefore stop by itself,
    // which the checks on SerialLink, the filter designs and the groups confirm.
    t.app.views.EndProgram = [&] { ended = true; };
    MDIFrmMain main(t.app);
    main.Show();
    EXPECT_TRUE(main.LoadFailed());
    EXPECT_TRUE(ended);
    ASSERT_EQ(t.services.messages.Count(), 1);
    const ui::MessageRecord& box = t.services.messages.Transcript()[0];
    EXPECT_EQ(box.text, "Wrong TCP initialization!");
    EXPECT_EQ(box.title, "Wirelane");
    EXPECT_EQ(box.icon, ui::MsgIcon::Critical);
    EXPECT_EQ(box.buttons, ui::MsgButtons::OK);
    EXPECT_EQ(t.app.SerialLink, nullptr);
    EXPECT_TRUE(t.app.FilterDesigns.empty());
    EXPECT_EQ(t.app.SharedFilterDesign, nullptr);
    EXPECT_EQ(t.app.groups.Groups[0].WindowHandle, kNoGroupWindow);
    // Long enough for the first tick of both timers, had they been started.
    t.services.clock.Advance(60000);
    EXPECT_EQ(main.TimerCheckDev.Ticks(), 0);
    EXPECT_EQ(main.TimerAutoLock.Ticks(), 0);
    // Closing after the failure runs no exit sequence: no question, no workspace.
    main.UserClose();
    EXPECT_EQ(t.services.messages.Count(), 1);
    EXPECT_FALSE(std::filesystem::exists(t.base.File("tmpPrj.pgm")));
  }
}

TEST(MainWindowLoad, UnusableGridEndsWithAMessage) {
  struct Case {
    const char* name;
    std::string bytes;
    bool write;
  };
  // The second case names 5 as its last index and so needs six floats, but holds one. The third
  // has 0x1AAB = 6827 as its last index and brings all 6828 floats, so only the upper limit can
  // refuse it, not the file size.
  const Case cases[] = {
      {"missing", "", false},
      {"shorter than its count", std::string("\x05\x00\x00\x00\x80\x3f", 6), true},
      {"count above 6826", std::string("\xab\x1a", 2) + std::string(6828 * 4, '\0'), true},
  };
  for (const Case& c : cases) {
    ShellApp t(false);
    // The stream closes at the end of this block, so the bytes are on disk before the window reads
    // them.
    if (c.write) {
      std::ofstream out(t.base.File("GraphFxy.ini"), std::ios::binary);
      out << c.bytes;
    }
    bool ended = false;
    t.app.views.EndProgram = [&] { ended = true; };
    MDIFrmMain main(t.app);
    main.Show();
    EXPECT_TRUE(main.LoadFailed()) << c.name;
    EXPECT_TRUE(ended) << c.name;
    ASSERT_EQ(t.services.messages.Count(), 1) << c.name;
    EXPECT_NE(t.services.messages.Transcript()[0].text.find("GraphFxy.ini"), std::string::npos) << c.name;
    // A load refused for its grid leaves no TCP link behind.
    EXPECT_EQ(t.app.TcpLink, nullptr) << c.name;
  }
}

}  // namespace
