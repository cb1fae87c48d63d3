/*
 * Checks the start-up window on headless services: the boxes it shows for small screens, the
 * values it sets in the App, its scaling and its timed hand-over to the main window and the device
 * list. Screen and locale are set first, then Show runs the start-up, and advancing the test clock
 * brings on the hand-over. SplashTest holds one start-up for a whole test, while Startup gives
 * each row of a table its own App and windows. The last test calls SetClientSize on a plain form.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "common/app.h"
#include "shell/frm_splash.h"
#include "shell/mdi_frm_main.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellApp;

// Runs a test in another working directory and goes back afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// A fresh start-up: the App, the main window and the start-up window over it.
struct Startup {
  // The members are built before this body runs, so screen and locale are set after the windows
  // exist but before Show.
  explicit Startup(int dpi = 96, int width = 1920, int height = 1080, char separator = '.') {
    t.services.screen.info = {dpi, width, height};
    t.services.locale.separator = separator;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& box : t.services.messages.Transcript()) titles.push_back(box.title);
    return titles;
  }
  // The order matters: main refers to t.app, and splash to both.
  ShellApp t;
  MDIFrmMain main{t.app};
  frmSplash splash{t.app, main};
};

class SplashTest : public ::testing::Test {
 protected:
  // cwd is declared after t, so the base directory's path is there to enter, and the old working
  // directory is restored before t is destroyed.
  SplashTest() : cwd(t.base.Path()) {
    t.app.shell.AppPath.clear();  // the splash decides it
    // Reads main.Loaded() at the moment of the call, so the flag tells whether the main window was
    // loaded before the list was asked for.
    t.app.views.ShowDeviceList = [this] { listShownAfterLoad = main.Loaded(); ++listShown; };
  }
  void Start(int dpi, int width, int height, char separator = '.') {
    t.services.screen.info = {dpi, width, height};
    t.services.locale.separator = separator;
    splash.Show();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& box : t.services.messages.Transcript()) titles.push_back(box.title);
    return titles;
  }

  ShellApp t;
  WorkingDirectory cwd;
  MDIFrmMain main{t.app};
  frmSplash splash{t.app, main};
  int listShown = 0;
  bool listShownAfterLoad = false;
};

// The minimum of 800x600 holds for each side: 1024x480 fails by height, 640x1024 by width, and
// exactly 800x600 passes it yet still gets the size box. At 120 dpi a width of 1280 warns with
// height 800 but not with 960.
TEST_F(SplashTest, ScreenWarnings) {
  struct Case {
    int dpi, width, height;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {96, 1024, 768, {}},
      {120, 1280, 800, {"QVR4 Series"}},
      {96, 1024, 480, {"QVR4 Series", "Warning"}},
      {96, 640, 1024, {"QVR4 Series", "Warning"}},
      {96, 800, 600, {"QVR4 Series"}},
      {120, 1280, 960, {}},
  };
  for (const Case& c : cases) {
    Startup start(c.dpi, c.width, c.height);
    start.splash.Show();
    EXPECT_EQ(start.Titles(), c.titles) << c.dpi << " " << c.width << "x" << c.height;
  }
}

TEST_F(SplashTest, WarningTexts) {
  Start(96, 640, 480);
  // Stops the test here on a wrong count, since the boxes are read by index below.
  ASSERT_EQ(t.services.messages.Count(), 2);
  const auto& size = t.services.messages.Transcript()[0];
  EXPECT_EQ(size.text,
            "The size of the edit window exceed the size of the monitor\n"
            "please try to set the monitor resolution to 96dpi (small icon)");
  EXPECT_EQ(size.icon, ui::MsgIcon::Information);
  const auto& minimum = t.services.messages.Transcript()[1];
  EXPECT_EQ(minimum.text, "Minimum display resolution is 800x600");
  EXPECT_EQ(minimum.icon, ui::MsgIcon::None);
  EXPECT_EQ(minimum.buttons, ui::MsgButtons::OK);
}

TEST_F(SplashTest, ValuesAtBothScales) {
  Start(96, 1920, 1080);
  EXPECT_DOUBLE_EQ(t.app.shell.DpiScale, 1.0);
  // At 96 dpi a pixel is 15 twips: 752 pixels give 11280 and 406 give 6090. The logo at 4 and 384
  // pixels gives 60 and 5760, and at 12 twips, below, 48 and 4608.
  EXPECT_EQ(splash.Width(), 11280);
  EXPECT_EQ(splash.Height(), 6090);
  EXPECT_EQ(splash.ImageTorvelIFir.Left(), 60);
  EXPECT_EQ(splash.ImageTorvelIFir.Top(), 5760);
  EXPECT_EQ(splash.Caption(), "");
  // The fixture cleared AppPath, so this value comes from the start-up itself.
  EXPECT_EQ(t.app.shell.AppPath, std::filesystem::current_path().string());
  EXPECT_EQ(t.app.shell.AppPath, std::filesystem::path(t.base.Path()).string());
  EXPECT_EQ(t.app.shell.ProgramVersion, "3.4.2");
  EXPECT_EQ(t.app.shell.ExtendedPrograms, kFalse);
  EXPECT_EQ(t.app.shell.TestMode, kFalse);
  EXPECT_EQ(t.app.shell.DecimalComma, 0);

  Startup hi(120);
  frmSplash& hiSplash = hi.splash;
  hiSplash.Show();
  EXPECT_DOUBLE_EQ(hi.t.app.shell.DpiScale, 1.25);
  EXPECT_EQ(hiSplash.Width(), 9024);   // 752 pixels of 12 twips
  EXPECT_EQ(hiSplash.Height(), 4872);  // 406 pixels
  EXPECT_EQ(hiSplash.ImageTorvelIFir.Left(), 48);
  EXPECT_EQ(hiSplash.ImageTorvelIFir.Top(), 4608);
}

TEST_F(SplashTest, DecimalCommaForAnySeparatorButAPoint) {
  const std::pair<char, int> cases[] = {{',', 1}, {';', 1}, {'.', 0}};
  for (const auto& [sep, comma] : cases) {
    Startup start(96, 1920, 1080, sep);
    start.splash.Show();
    EXPECT_EQ(start.t.app.shell.DecimalComma, comma) << sep;
  }
}

TEST_F(SplashTest, HandOverAfter2000MsShowsMainThenTheList) {
  Start(96, 1920, 1080);
  // One millisecond short of the hand-over nothing may have happened yet; the next single step
  // must trigger it.
  t.services.clock.Advance(1999);
  EXPECT_FALSE(main.Loaded());
  EXPECT_EQ(t.app.shell.ExtendedPrograms, kFalse);
  t.services.clock.Advance(1);
  EXPECT_TRUE(main.Loaded());
  EXPECT_TRUE(main.Visible());
  EXPECT_EQ(listShown, 1);
  EXPECT_TRUE(listShownAfterLoad);
  EXPECT_FALSE(splash.Loaded());
  EXPECT_EQ(t.app.shell.ExtendedPrograms, kTrue);
  EXPECT_EQ(t.app.shell.TestMode, kFalse);
  EXPECT_EQ(t.app.shell.GraphPointLast, 6826) << "the grid is read from the working directory";
  t.services.clock.Advance(10000);
  EXPECT_EQ(listShown, 1) << "the hand-over runs once";
}

TEST_F(SplashTest, SKeyDuringTheWaitSwitchesOnTestMode) {
  const std::pair<int, Bool16> cases[] = {{'s', kTrue}, {'S', kTrue}, {'x', kFalse}};
  for (const auto& [key, expected] : cases) {
    Startup start;
    App& app = start.t.app;
    start.splash.Show();
    start.splash.PictureSplash.UserKeyPress(key);
    EXPECT_EQ(app.shell.TestMode, expected) << static_cast<char>(key);
    // The key switches on both flags at once. After the wait ExtendedPrograms is on whatever the
    // key was, so only TestMode still tells the cases apart.
    EXPECT_EQ(app.shell.ExtendedPrograms, expected) << static_cast<char>(key);
    start.t.services.clock.Advance(2000);
    EXPECT_EQ(app.shell.TestMode, expected);
    EXPECT_EQ(app.shell.ExtendedPrograms, kTrue);
  }
}

TEST_F(SplashTest, FailedLoadShowsNoDeviceList) {
  // Takes away the grid that ShellApp copied in, so the load at the hand-over fails; the start-up
  // window must still unload.
  std::filesystem::remove(t.base.File("GraphFxy.ini"));
  Start(96, 1920, 1080);
  t.services.clock.Advance(2000);
  EXPECT_TRUE(main.LoadFailed());
  EXPECT_EQ(listShown, 0);
  EXPECT_FALSE(splash.Loaded());
}

}  // namespace

namespace {

TEST(SetClientSizeRoutine, GivesTheClientAreaInPixelsAtTheScale) {
  ui::HeadlessServices services;
  ui::Form form("FrmDeviceEditor", services.Services());
  SetClientSize(form, 1.25, 1012, 618);
  EXPECT_EQ(form.ScaleWidth(), 12144);  // 1012 pixels of 12 twips
  EXPECT_EQ(form.ScaleHeight(), 7416);
  // At scale 1.0 a pixel is 15 twips, so 1152 pixels give 17280.
  SetClientSize(form, 1.0, 1152, -1);
  EXPECT_EQ(form.ScaleWidth(), 17280);
  EXPECT_EQ(form.ScaleHeight(), 7416) << "height -1 keeps the present height";
  const int width = form.Width();
  SetClientSize(form, 0.0, 10, 10);
  EXPECT_EQ(form.Width(), width) << "without a usable scale the window is left unchanged";
}

}  // namespace
