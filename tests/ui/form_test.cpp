// Form life cycle: Show loads first, QueryUnload and Unload may cancel, unloading hides the form and
// drops the focus, and resizes reach Form_Resize.

#include <gtest/gtest.h>

#include <functional>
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
// only one that takes input; with a Cancel that takes none Escape does nothing (it does not close the form).
TEST(FormTest, EscapeClicksTheCancelThatTakesInput) {
  HeadlessServices hs;
  Form f("FrmDialog", hs.Services());
  Label area(f, "LabelButton", 1);
  CommandButton button(f, "Command1");
  std::vector<std::string> clicks;
  area.Click = [&](int) { clicks.push_back("area"); };
  button.Click = [&](int) { clicks.push_back("button"); };
  f.Show();
  f.SetCancelControl(&area);
  EXPECT_TRUE(f.UserEscape());
  button.SetCancel(true);
  EXPECT_TRUE(f.UserEscape());
  button.SetEnabled(false);
  EXPECT_TRUE(f.UserEscape());
  area.SetVisible(false);
  EXPECT_EQ(f.EscapeControl(), nullptr);
  EXPECT_FALSE(f.UserEscape());
  EXPECT_TRUE(f.Loaded()) << "a Cancel that takes no input leaves the form open";
  EXPECT_EQ(clicks, (std::vector<std::string>{"area", "button", "area"}));
}

// A form without a Cancel closes on Escape as with its close box (QueryUnload mode 0, which may refuse),
// when it is a window of its own with a close box: not an MDI child in the frame, not the frame, not a
// window without a control box or a border. A disabled form takes no Escape.
TEST(FormTest, EscapeWithoutACancelIsTheCloseBox) {
  HeadlessServices hs;
  struct Row {
    const char* what;
    std::function<void(LifeForm&)> set;
    bool closes;
  };
  const Row rows[] = {
      {"a dialog", [](LifeForm& f) { f.SetMdiChild(false); }, true},
      {"a fixed tool window", [](LifeForm& f) { f.SetMdiChild(false); f.SetBorderStyle(4); }, true},
      {"an MDI child shown modally", [](LifeForm& f) { f.SetModal(true); }, true},
      {"an MDI child", [](LifeForm&) {}, false},
      {"the MDI frame", [](LifeForm& f) { f.SetMdiChild(false); f.SetMdiContainer(true); }, false},
      {"without a control box", [](LifeForm& f) { f.SetMdiChild(false); f.SetControlBox(false); }, false},
      {"frameless", [](LifeForm& f) { f.SetMdiChild(false); f.SetBorderStyle(0); }, false},
      {"disabled", [](LifeForm& f) { f.SetMdiChild(false); f.SetEnabled(false); }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    LifeForm f{hs.Services()};
    r.set(f);
    f.Show();
    f.log.clear();
    EXPECT_EQ(f.UserEscape(), r.closes);
    EXPECT_EQ(f.Loaded(), !r.closes);
    const std::vector<std::string> closing{"QueryUnload(0)", "Unload"};
    EXPECT_EQ(f.log, r.closes ? closing : std::vector<std::string>());
  }
  LifeForm refusing{hs.Services()};
  refusing.SetMdiChild(false);
  refusing.cancelQuery = 1;
  refusing.Show();
  EXPECT_TRUE(refusing.UserEscape());
  EXPECT_TRUE(refusing.Loaded()) << "the form's QueryUnload refused, as for its close box";
}

// Enter clicks the Default command button, else the default control the form names, and only one that
// takes input; not while the focus is on a command button or in a multi-line box.
TEST(FormTest, EnterClicksTheDefaultThatTakesInput) {
  HeadlessServices hs;
  Form f("FrmDialog", hs.Services());
  TextBox name(f, "Text1");
  TextBox notes(f, "Text2");
  notes.SetMultiLine(true);
  Label area(f, "LabelButton", 0);
  CommandButton button(f, "Command1");
  std::vector<std::string> clicks;
  area.Click = [&](int) { clicks.push_back("area"); };
  button.Click = [&](int) { clicks.push_back("button"); };
  f.Show();
  ASSERT_TRUE(name.UserFocus());
  EXPECT_FALSE(f.UserEnter()) << "no default yet";
  f.SetDefaultControl(&area);
  EXPECT_EQ(f.EnterControl(), &area);
  EXPECT_TRUE(f.UserEnter());
  button.SetDefault(true);
  EXPECT_TRUE(f.UserEnter());
  ASSERT_TRUE(notes.UserFocus());
  EXPECT_FALSE(f.UserEnter()) << "a new line";
  ASSERT_TRUE(button.UserFocus());
  EXPECT_FALSE(f.UserEnter()) << "the button takes Enter itself";
  ASSERT_TRUE(name.UserFocus());
  button.SetEnabled(false);
  EXPECT_TRUE(f.UserEnter());
  area.SetEnabled(false);
  EXPECT_FALSE(f.UserEnter());
  EXPECT_EQ(clicks, (std::vector<std::string>{"area", "button", "area"}));
}

}  // namespace
}  // namespace ui
