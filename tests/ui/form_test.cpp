// Form life cycle: Show loads first, QueryUnload and Unload may cancel, unloading hides the form and
// drops the focus, and resizes reach Form_Resize.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless.h"

namespace ui {
namespace {

class LifeForm : public Form {
 public:
  explicit LifeForm(Services s) : Form("FrmDeviceEditor", s) { SetMdiChild(true); }
  TextBox Text1{*this, "Text1"};
  std::vector<std::string> log;
  int cancelQuery = 0;
  int cancelUnload = 0;
  void Form_Load() override { log.push_back("Load"); }
  void Form_Activate() override { log.push_back("Activate"); }
  void Form_Resize() override {
    log.push_back(GetWindowState() == WindowState::Minimized ? "Resize(min)" : "Resize");
  }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    log.push_back("QueryUnload(" + std::to_string(UnloadMode) + ")");
    Cancel = cancelQuery;
  }
  void Form_Unload(int& Cancel) override {
    log.push_back("Unload");
    Cancel = cancelUnload;
  }
};

TEST(FormTest, LifeCycle) {
  HeadlessServices hs;
  LifeForm f{hs.Services()};
  EXPECT_FALSE(f.Loaded());
  f.Show();
  f.Show();  // already shown: nothing more
  EXPECT_TRUE(f.Loaded());
  EXPECT_TRUE(f.Visible());
  EXPECT_TRUE(f.MdiChild());
  f.Text1.SetFocus();
  f.UserSetWindowState(WindowState::Minimized);
  f.UserResize(15180, 9270);
  EXPECT_EQ(f.ScaleWidth(), 15180);

  f.cancelQuery = 1;
  EXPECT_FALSE(f.UserClose());
  f.cancelQuery = 0;
  f.cancelUnload = 1;
  EXPECT_FALSE(f.Unload());
  EXPECT_TRUE(f.Loaded());
  f.cancelUnload = 0;
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.Loaded());
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.ActiveControl(), nullptr);
  EXPECT_EQ(f.Text1.UserKeyPress('a'), 0);  // an unloaded form takes no input
  EXPECT_EQ(f.log, (std::vector<std::string>{"Load", "Activate", "Resize(min)", "Resize", "QueryUnload(0)",
                                             "QueryUnload(1)", "Unload", "QueryUnload(1)", "Unload"}));
  EXPECT_EQ(f.Find("Text1"), &f.Text1);
  EXPECT_EQ(f.Find("Nope"), nullptr);
}

TEST(FormTest, ClientSizeAndOuterSizeMoveTogether) {
  HeadlessServices hs;
  LifeForm f{hs.Services()};
  const int frameW = f.Width() - f.ScaleWidth();
  f.SetClientSize(17280, 9270);
  EXPECT_EQ(f.Width() - f.ScaleWidth(), frameW);
  f.SetClientSize(-1, 100);  // keeps the width
  EXPECT_EQ(f.ScaleWidth(), 17280);
  EXPECT_EQ(f.ScaleHeight(), 100);
}

TEST(FormTest, ABorderlessFormIsAllClientArea) {
  HeadlessServices hs;
  LifeForm f{hs.Services()};
  f.SetBorderStyle(0);
  EXPECT_EQ(f.Width(), f.ScaleWidth());
  EXPECT_EQ(f.Height(), f.ScaleHeight());
  f.SetClientSize(6135, 900);
  EXPECT_EQ(f.Width(), 6135);
  EXPECT_EQ(f.Height(), 900);
  f.Move(10, 20, 6300, 4500);
  EXPECT_EQ(f.ScaleWidth(), 6300);
  EXPECT_EQ(f.ScaleHeight(), 4500);
}

// Escape clicks the Cancel command button when the form has one, else the cancel control it names, and
// only one that takes input; a form without either ignores Escape.
TEST(FormTest, EscapeClicksTheCancelThatTakesInput) {
  HeadlessServices hs;
  Form f("FrmDialog", hs.Services());
  Label area(f, "LabelButton", 1);
  CommandButton button(f, "Command1");
  std::vector<std::string> clicks;
  area.Click = [&](int) { clicks.push_back("area"); };
  button.Click = [&](int) { clicks.push_back("button"); };
  f.Show();
  EXPECT_EQ(f.EscapeControl(), nullptr);
  EXPECT_FALSE(f.UserEscape());
  f.SetCancelControl(&area);
  EXPECT_TRUE(f.UserEscape());
  button.SetCancel(true);
  EXPECT_TRUE(f.UserEscape());
  button.SetEnabled(false);
  EXPECT_TRUE(f.UserEscape());
  area.SetVisible(false);
  EXPECT_FALSE(f.UserEscape());
  EXPECT_EQ(clicks, (std::vector<std::string>{"area", "button", "area"}));
}

}  // namespace
}  // namespace ui
