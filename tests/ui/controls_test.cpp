// Control arrays, containers and z-order, code-write notifications, focus, the disabled-frame rule,
// KeyPress rewriting, mouse capture and slider keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless.h"
#include "ui/picture_box.h"

namespace ui {
namespace {

class TestForm : public Form {
 public:
  explicit TestForm(Services s) : Form("TestForm", s) { SetClientSize(15180, 9270); }
  Frame Frame1{*this, "Frame1"};
  Frame Frame2{*this, "Frame2"};
  CheckBox Check1{*this, "Check1"};
  TextBox Text1{*this, "Text1"};
  ComboBox Combo1{*this, "Combo1"};
  ListBox List1{*this, "List1"};
  UpDown UpDown1{*this, "UpDown1"};
  Slider Slider1{*this, "Slider1"};
  ScrollBar Scroll1{*this, "Scroll1"};
  ControlArray<OptionButton> Option1{*this, "Option1"};
  ControlArray<Label> Label8{*this, "Label8"};
  ControlArray<Image> Img{*this, "Img"};
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Load(); }
  HeadlessServices hs;
  TestForm form{hs.Services()};
  std::vector<std::string> log;
};

TEST_F(ControlsTest, SparseArrayAcrossContainers) {
  for (int i : {0, 1, 2, 3, 5, 6, 9, 21, 22}) form.Label8.Add(i, i < 5 ? &form.Frame1 : &form.Frame2, 100 * i, 0, 90, 90);
  EXPECT_EQ(form.Label8.Count(), 9);
  EXPECT_EQ(form.Label8.LBound(), 0);
  EXPECT_EQ(form.Label8.UBound(), 22);
  EXPECT_FALSE(form.Label8.Exists(4));
  EXPECT_THROW(form.Label8[4], std::out_of_range);
  EXPECT_EQ(form.Label8[21].Container(), &form.Frame2);
  EXPECT_EQ(form.Label8[3].Container(), &form.Frame1);
  EXPECT_EQ(form.Label8[21].Index(), 21);
  EXPECT_EQ(form.Find("Label8", 22), &form.Label8[22]);
  EXPECT_EQ(form.Label8[22].FullName(), "Label8(22)");

  // Wiring applies to present and later elements, and the handler receives the Index.
  std::vector<int> clicked;
  form.Label8.Wire([&](Label& l) { l.Click = [&](int Index) { clicked.push_back(Index); }; });
  form.Label8.Add(40);
  form.Label8[21].UserClick();
  form.Label8[40].UserClick();
  EXPECT_EQ(clicked, (std::vector<int>{21, 40}));

  form.Label8.Remove(21);
  EXPECT_FALSE(form.Label8.Exists(21));
  EXPECT_EQ(form.Find("Label8", 21), nullptr);
  EXPECT_EQ(form.Frame2.Children().size(), 4u);  // 5, 6, 9 and 22
}

TEST_F(ControlsTest, GeometryIsRelativeToTheContainerAndClippedControlsStayUsable) {
  form.Frame1.Place(nullptr, 1000, 2000, 3000, 2000);
  form.Slider1.Place(&form.Frame1, 3500, 100, 300, 1000);  // beyond the frame's right edge
  EXPECT_EQ(form.Slider1.Left(), 3500);
  EXPECT_EQ(form.Slider1.FormLeft(), 4500);
  EXPECT_EQ(form.Slider1.FormTop(), 2100);
  EXPECT_TRUE(form.Slider1.Visible());
  EXPECT_TRUE(form.Slider1.InputEnabled());
  EXPECT_TRUE(form.Slider1.SetFocus());
  EXPECT_TRUE(form.Slider1.HasFocus());
  form.Slider1.UserKeyDown(vbKeyDown);
  EXPECT_EQ(form.Slider1.Value(), 1);
  // The clipped part is not on screen, so the mouse cannot reach it there.
  for (Control* c : form.Controls())
    if (c->Container() == nullptr && c != &form.Frame1) c->SetVisible(false);
  EXPECT_EQ(form.ControlAt(4600, 2200), nullptr);
  form.Frame1.SetWidth(4000);
  EXPECT_EQ(form.ControlAt(4600, 2200), &form.Slider1);
}

TEST_F(ControlsTest, ZOrderWithinLayersAndHitTest) {
  form.Frame1.Place(nullptr, 0, 0, 2000, 2000);
  form.Frame2.Place(nullptr, 0, 0, 2000, 2000);
  form.Img.Add(0, nullptr, 0, 0, 2000, 2000);
  form.Label8.Add(0, nullptr, 0, 0, 2000, 2000);
  form.Check1.Place(&form.Frame1, 100, 100, 500, 300);
  // Back to front: windowless first (the later label over the image), then windowed in creation order
  // (Text1, Combo1, ... are windowed as well, all at 0,0 but off the hit point).
  const auto& top = form.Children();
  EXPECT_EQ(top[0], &form.Img[0]);
  EXPECT_EQ(top[1], &form.Label8[0]);
  for (Control* c : form.Controls())
    if (c->Container() == nullptr && !c->IsWindowless() && c != &form.Frame1 && c != &form.Frame2) c->SetVisible(false);
  EXPECT_EQ(form.ControlAt(50, 50), &form.Frame2);  // Frame2 was created after Frame1
  form.Frame1.ZOrder(0);
  EXPECT_EQ(form.ControlAt(50, 50), &form.Frame1);
  EXPECT_EQ(form.ControlAt(150, 150), &form.Check1);  // the deepest control under the point
  // A windowless control brought to the front stays under the windowed ones.
  form.Img[0].ZOrder(0);
  EXPECT_LT(form.Img[0].ZIndex(), form.Frame1.ZIndex());
  EXPECT_GT(form.Img[0].ZIndex(), form.Label8[0].ZIndex());
  form.Frame1.ZOrder(1);
  EXPECT_EQ(form.ControlAt(50, 50), &form.Frame2);
  form.Frame1.SetVisible(false);
  form.Frame2.SetVisible(false);
  EXPECT_EQ(form.ControlAt(50, 50), &form.Img[0]);
}

// Code writes: which raise their event, and a write of the held value raises nothing.
struct WriteCase {
  const char* name;
  std::function<void(TestForm&)> write;
  int expected;
};

TEST_F(ControlsTest, CodeWriteNotifications) {
  int events = 0;
  form.Check1.Click = [&](int) { ++events; };
  form.Text1.Change = [&](int) { ++events; };
  form.Combo1.Click = [&](int) { ++events; };
  form.List1.Click = [&](int) { ++events; };
  form.UpDown1.Change = [&](int) { ++events; };
  form.Slider1.Change = [&](int) { ++events; };
  form.Scroll1.Change = [&](int) { ++events; };
  for (const char* s : {"a", "b", "c"}) {
    form.Combo1.AddItem(s);
    form.List1.AddItem(s);
  }
  form.UpDown1.SetMax(100);
  form.Slider1.SetMax(100);
  const WriteCase cases[] = {
      {"check box set raises Click", [](TestForm& f) { f.Check1.SetValue(1); }, 1},
      {"check box same value raises nothing", [](TestForm& f) { f.Check1.SetValue(1); }, 0},
      {"check box cleared raises Click", [](TestForm& f) { f.Check1.SetValue(0); }, 1},
      {"text set raises Change", [](TestForm& f) { f.Text1.SetText("12"); }, 1},
      {"same text raises nothing", [](TestForm& f) { f.Text1.SetText("12"); }, 0},
      {"combo index raises Click", [](TestForm& f) { f.Combo1.SetListIndex(1); }, 1},
      {"same combo index raises nothing", [](TestForm& f) { f.Combo1.SetListIndex(1); }, 0},
      {"combo index out of range ignored", [](TestForm& f) { f.Combo1.SetListIndex(7); }, 0},
      {"user choosing the selected entry raises Click", [](TestForm& f) { f.Combo1.UserChoose(1); }, 1},
      {"list index raises Click", [](TestForm& f) { f.List1.SetListIndex(2); }, 1},
      {"combo Clear raises nothing", [](TestForm& f) { f.Combo1.Clear(); }, 0},
      {"updown value raises Change", [](TestForm& f) { f.UpDown1.SetValue(40); }, 1},
      {"updown same value raises nothing", [](TestForm& f) { f.UpDown1.SetValue(40); }, 0},
      {"updown above Max clamps and raises", [](TestForm& f) { f.UpDown1.SetValue(500); }, 1},
      {"updown user step at Max raises nothing", [](TestForm& f) { f.UpDown1.UserUp(); }, 0},
      {"updown user step raises Change", [](TestForm& f) { f.UpDown1.UserDown(); }, 1},
      {"slider code write raises nothing", [](TestForm& f) { f.Slider1.SetValue(30); }, 0},
      {"slider user move raises Change", [](TestForm& f) { f.Slider1.UserSetValue(31); }, 1},
      {"slider key raises Change", [](TestForm& f) { f.Slider1.UserKeyDown(vbKeyPageDown); }, 1},
      {"scroll bar code write raises Change", [](TestForm& f) { f.Scroll1.SetValue(9); }, 1},
  };
  for (const auto& c : cases) {
    events = 0;
    c.write(form);
    EXPECT_EQ(events, c.expected) << c.name;
  }
  EXPECT_EQ(form.Combo1.ListIndex(), -1);
  EXPECT_EQ(form.UpDown1.Value(), 99);
  EXPECT_EQ(form.Slider1.Value(), 36);
}

TEST_F(ControlsTest, OptionButtonsExcludeEachOtherPerContainer) {
  form.Option1.Add(0, &form.Frame1, 0, 0, 500, 200);
  form.Option1.Add(1, &form.Frame1, 0, 300, 500, 200);
  form.Option1.Add(2, &form.Frame2, 0, 0, 500, 200);
  std::vector<int> clicks;
  form.Option1.Wire([&](OptionButton& o) { o.Click = [&](int i) { clicks.push_back(i); }; });
  form.Option1[2].SetValue(true);
  form.Option1[0].SetValue(true);
  form.Option1[1].SetValue(true);
  EXPECT_FALSE(form.Option1[0].Value());
  EXPECT_TRUE(form.Option1[1].Value());
  EXPECT_TRUE(form.Option1[2].Value());  // another container
  form.Option1[1].SetValue(true);       // already set: nothing
  form.Option1[1].UserClick();          // the user's click always raises
  form.Option1[0].UserClick();
  EXPECT_EQ(clicks, (std::vector<int>{2, 0, 1, 1, 0}));
  EXPECT_TRUE(form.Option1[0].Value());
  EXPECT_FALSE(form.Option1[1].Value());
}

// The keys that choose, on a dialog laid out as the program's are: two options in a frame and one beside
// it, a check box, a disabled option, and picture buttons whose click area (a label) acts as a button.
// Tab stops at each button that takes input and at one option per container (the chosen one); Space
// toggles the check box and chooses a focused option; the arrows move the choice round the options of a
// container, passing one that takes no input; Space and Enter click a focused button, which takes Enter
// before the form's default.
TEST_F(ControlsTest, SpaceArrowsAndEnterChooseAndTabStopsAtTheButtons) {
  form.Frame1.Place(nullptr, 0, 0, 3000, 1500);
  for (int i = 0; i < 3; ++i) form.Option1.Add(i, &form.Frame1, 120, 120 + 360 * i, 2000, 300);
  form.Option1[1].SetEnabled(false);
  form.Option1.Add(3, nullptr, 3300, 120, 2000, 300);
  form.Check1.Place(nullptr, 3300, 600, 2000, 300);
  form.Img.Add(0, nullptr, 120, 2000, 1215, 375);  // a picture: no stop
  Label& ok = form.Label8.Add(0, nullptr, 120, 2000, 1215, 375);
  Label& cancel = form.Label8.Add(1, nullptr, 1500, 2000, 1215, 375);
  Label& caption = form.Label8.Add(2, nullptr, 3000, 2000, 1215, 375);  // a plain label: no stop
  ok.SetActsAsButton(true);
  cancel.SetActsAsButton(true);
  form.SetDefaultControl(&ok);
  form.SetCancelControl(&cancel);
  form.Option1.Wire([&](OptionButton& o) { o.Click = [&](int i) { log.push_back("Option1(" + std::to_string(i) + ")"); }; });
  form.Check1.Click = [&](int) { log.push_back("Check1"); };
  form.Label8.Wire([&](Label& l) { l.Click = [&](int i) { log.push_back("Label8(" + std::to_string(i) + ")"); }; });
  for (Control* c : std::vector<Control*>{&form.Frame2, &form.Text1, &form.Combo1, &form.List1, &form.UpDown1,
                                          &form.Slider1, &form.Scroll1})
    c->SetVisible(false);
  form.Option1[0].SetValue(true);
  log.clear();

  EXPECT_TRUE(ok.CanFocus());
  EXPECT_FALSE(caption.CanFocus());
  EXPECT_FALSE(form.Img[0].CanFocus());
  const auto stops = [&] {
    std::vector<std::string> names;
    for (const Control* at = nullptr; (at = form.NextTabStop(at)) != nullptr;) {
      if (!names.empty() && names.front() == at->FullName()) break;
      names.push_back(at->FullName());
    }
    return names;
  };
  EXPECT_EQ(stops(), (std::vector<std::string>{"Check1", "Option1(0)", "Option1(3)", "Label8(0)", "Label8(1)"}));

  ASSERT_EQ(form.UserTab(), &form.Check1);
  form.UserKeyDown(vbKeySpace);
  EXPECT_EQ(form.Check1.Value(), 1);
  EXPECT_TRUE(form.UserEnter()) << "Enter on a check box presses the default";
  EXPECT_TRUE(form.Check1.HasFocus()) << "the focus stays where the user was";
  ASSERT_EQ(form.UserTab(), &form.Option1[0]);
  form.UserKeyDown(vbKeyDown);  // past the disabled option
  EXPECT_TRUE(form.Option1[2].Value() && form.Option1[2].HasFocus() && !form.Option1[0].Value());
  form.UserKeyDown(vbKeyRight);  // round to the first
  EXPECT_TRUE(form.Option1[0].Value() && form.Option1[0].HasFocus());
  form.UserKeyDown(vbKeyUp);
  EXPECT_TRUE(form.Option1[2].Value());
  EXPECT_FALSE(form.Option1[3].Value()) << "another container's option stays";
  EXPECT_EQ(stops()[1], "Option1(2)") << "the chosen option is the container's stop";
  ASSERT_EQ(form.UserTab(), &form.Option1[3]);
  form.UserKeyDown(vbKeySpace);
  EXPECT_TRUE(form.Option1[3].Value());
  form.UserKeyDown(vbKeyDown);  // the only option of its container: nothing moves
  EXPECT_TRUE(form.Option1[3].HasFocus());
  ASSERT_EQ(form.UserTab(), &ok);
  ASSERT_EQ(form.UserTab(), &cancel);
  ASSERT_EQ(form.UserTab(true), &ok) << "Shift+Tab goes back";
  ASSERT_EQ(form.UserTab(), &cancel);
  EXPECT_FALSE(form.UserEnter()) << "the focused button takes Enter itself";
  form.UserKeyDown(vbKeyReturn);
  form.UserKeyDown(vbKeySpace);
  cancel.SetEnabled(false);
  EXPECT_EQ(stops().back(), "Label8(0)") << "a disabled button is no stop";
  EXPECT_EQ(log, (std::vector<std::string>{"Check1", "Label8(0)", "Option1(2)", "Option1(0)", "Option1(2)",
                                           "Option1(3)", "Label8(1)", "Label8(1)"}));
}

// Tab into a single-line box selects its text, so that what is typed replaces it (an address octet typed
// over); a multi-line box keeps its caret.
TEST_F(ControlsTest, TabIntoABoxSelectsItsTextAndTypingReplacesIt) {
  for (Control* c : form.Controls()) c->SetVisible(c == &form.Text1);
  form.Text1.SetText("192");
  ASSERT_EQ(form.UserTab(), &form.Text1);
  EXPECT_EQ(form.Text1.SelStart(), 0);
  EXPECT_EQ(form.Text1.SelLength(), 3);
  form.Text1.UserType("10");
  EXPECT_EQ(form.Text1.Text(), "10");
  form.Text1.SetMultiLine(true);
  form.Text1.SetSelStart(1);
  ASSERT_EQ(form.UserTab(), nullptr) << "no other stop: the focus stays";
  EXPECT_EQ(form.Text1.SelLength(), 0);
}

TEST_F(ControlsTest, SetFocusRaisesLostThenGot) {
  form.Text1.GotFocus = [&](int) { log.push_back("Text1.Got"); };
  form.Text1.LostFocus = [&](int) { log.push_back("Text1.Lost"); };
  form.Slider1.GotFocus = [&](int) { log.push_back("Slider1.Got"); };
  form.Slider1.LostFocus = [&](int) { log.push_back("Slider1.Lost"); };
  form.Text1.SetFocus();
  form.Text1.SetFocus();  // already focused: nothing
  form.Slider1.SetFocus();
  form.Label8.Add(0);
  EXPECT_FALSE(form.Label8[0].SetFocus());  // windowless
  EXPECT_EQ(form.ActiveControl(), &form.Slider1);
  form.Text1.UserMouseDown(vbLeftButton, 0, 10, 10);  // a click into the box focuses it
  EXPECT_EQ(log, (std::vector<std::string>{"Text1.Got", "Text1.Lost", "Slider1.Got", "Slider1.Lost", "Text1.Got"}));
}

TEST_F(ControlsTest, DisabledFrameBlocksChildrenWhoseEnabledStays) {
  form.Frame1.Place(nullptr, 0, 0, 3000, 3000);
  form.Img.Add(0, &form.Frame1, 100, 100, 600, 600);
  form.Check1.Place(&form.Frame1, 100, 800, 600, 300);
  form.Slider1.Place(&form.Frame2, 0, 0, 300, 1000);
  int downs = 0, clicks = 0, changes = 0;
  form.Img[0].MouseDown = [&](int, int, int, float, float) { ++downs; };
  form.Check1.Click = [&](int) { ++clicks; };
  form.Slider1.Change = [&](int) { ++changes; };
  form.Frame1.SetEnabled(false);
  EXPECT_TRUE(form.Img[0].Enabled());
  EXPECT_TRUE(form.Check1.Enabled());
  EXPECT_FALSE(form.Check1.InputEnabled());
  form.Img[0].UserMouseDown(vbLeftButton, 0, 10, 10);
  form.UserMouseDownAt(vbLeftButton, 0, 150, 150);
  form.Check1.UserClick();
  EXPECT_EQ(form.Check1.UserKeyPress('a'), 0);
  form.Slider1.SetFocus();
  form.Slider1.UserKeyDown(vbKeyDown);  // a slider in another frame stays usable
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(form.Check1.Value(), 0);
  EXPECT_EQ(changes, 1);
  // Code still sets the blocked box, with its notification.
  form.Check1.SetValue(1);
  EXPECT_EQ(clicks, 1);
  form.Frame1.SetEnabled(true);
  form.Img[0].UserMouseDown(vbLeftButton, 0, 10, 10);
  EXPECT_EQ(downs, 1);
}

TEST_F(ControlsTest, KeyPressRewritesTheTypedKey) {
  form.Text1.SetText("12");
  form.Text1.SetSelStart(2);
  form.Text1.SetFocus();
  form.Text1.KeyPress = [](int, int& KeyAscii) {
    if (KeyAscii == 'x') KeyAscii = 0;             // dropped
    else if (KeyAscii == 13) KeyAscii = 63;        // Enter after a failed check becomes "?"
    else if (KeyAscii == 'k') KeyAscii = ' ';      // replaced by a blank
  };
  struct Case { int key; int effective; const char* text; } const cases[] = {
      {'3', '3', "123"}, {'x', 0, "123"}, {13, 63, "123?"}, {'k', ' ', "123? "}, {8, 8, "123?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(form.UserKeyPress(c.key), c.effective) << c.key;
    EXPECT_EQ(form.Text1.Text(), c.text) << c.key;
  }
  // Enter that reaches a single-line box inserts nothing; a selection is replaced by typing.
  form.Text1.KeyPress = nullptr;
  form.Text1.UserKeyPress(13);
  EXPECT_EQ(form.Text1.Text(), "123?");
  form.Text1.SetSelStart(0);
  form.Text1.SetSelLength(3);
  form.Text1.UserType("9");
  EXPECT_EQ(form.Text1.Text(), "9?");
  EXPECT_EQ(form.Text1.SelStart(), 1);
  int changes = 0;
  form.Text1.Change = [&](int) { ++changes; };
  form.Text1.UserKeyPress(22);  // paste is the native box's: nothing here
  EXPECT_EQ(changes, 0);
}

// Selections run from an anchor to the caret: Shift moves only the caret, a plain arrow collapses the
// selection to its near end, Ctrl+A takes everything; each key is checked on "abcdef" with the caret at 3.
TEST_F(ControlsTest, SelectionKeysMoveTheCaretFromTheAnchor) {
  form.Text1.SetFocus();
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> keys;  // key code and shift state; code 0 types Ctrl+A
    int selStart, selLength, caret;
  } const cases[] = {
      {"Shift+Left", {{vbKeyLeft, vbShiftMask}}, 2, 1, 2},
      {"Shift+Right twice", {{vbKeyRight, vbShiftMask}, {vbKeyRight, vbShiftMask}}, 3, 2, 5},
      {"Shift+Home", {{vbKeyHome, vbShiftMask}}, 0, 3, 0},
      {"Shift+End", {{vbKeyEnd, vbShiftMask}}, 3, 3, 6},
      {"back over the anchor", {{vbKeyRight, vbShiftMask}, {vbKeyLeft, vbShiftMask}, {vbKeyLeft, vbShiftMask}}, 2, 1, 2},
      {"Left collapses to the start", {{vbKeyEnd, vbShiftMask}, {vbKeyLeft, 0}}, 3, 0, 3},
      {"Right collapses to the end", {{vbKeyHome, vbShiftMask}, {vbKeyRight, 0}}, 3, 0, 3},
      {"Shift+Left stops at the start", {{vbKeyHome, 0}, {vbKeyLeft, vbShiftMask}}, 0, 0, 0},
      {"Ctrl+A", {{0, 0}}, 0, 6, 6},
  };
  for (const Case& c : cases) {
    form.Text1.SetText("abcdef");
    form.Text1.SetSelStart(3);
    for (const auto& [code, shift] : c.keys) {
      if (code == 0) {
        form.Text1.UserKeyDown('A', vbCtrlMask);
        form.Text1.UserKeyPress(1);
      } else {
        form.Text1.UserKeyDown(code, shift);
      }
    }
    EXPECT_EQ(form.Text1.SelStart(), c.selStart) << c.what;
    EXPECT_EQ(form.Text1.SelLength(), c.selLength) << c.what;
    EXPECT_EQ(form.Text1.Caret(), c.caret) << c.what;
  }
  // The editing keys act before the box's key filter, which never sees them: a filter that drops every
  // key, or turns every key but the digits into a blank, leaves select all and the clipboard keys alone.
  std::vector<int> filtered;
  for (const bool drop : {true, false}) {
    form.Text1.KeyPress = [&filtered, drop](int, int& KeyAscii) {
      filtered.push_back(KeyAscii);
      if (KeyAscii < '0' || KeyAscii > '9') KeyAscii = drop ? 0 : ' ';
    };
    form.Text1.SetText("5.884");
    form.Text1.SetSelStart(2);
    for (const int key : {3, 24, 22, 1}) EXPECT_EQ(form.Text1.UserKeyPress(key), key) << key;
    EXPECT_EQ(form.Text1.SelLength(), 5) << drop;
    EXPECT_EQ(form.Text1.Text(), "5.884") << "the clipboard keys change nothing here";
    form.Text1.UserKeyPress('9');
    EXPECT_EQ(form.Text1.Text(), "9") << drop;
  }
  EXPECT_EQ(filtered, (std::vector<int>{'9', '9'}));
  form.Text1.KeyPress = nullptr;
  // Ctrl+A selects in a locked box too, which still cannot be changed.
  form.Text1.SetText("abcdef");
  form.Text1.SetLocked(true);
  form.Text1.UserKeyPress(1);
  form.Text1.UserKeyPress(8);
  form.Text1.UserKeyDown(vbKeyDelete);
  EXPECT_EQ(form.Text1.SelLength(), 6);
  EXPECT_EQ(form.Text1.Text(), "abcdef");
}

TEST_F(ControlsTest, PasswordCharShowsOneCharacterPerCharacterAndKeepsTheText) {
  form.Text1.SetPasswordChar("#!");
  EXPECT_EQ(form.Text1.PasswordChar(), "#");
  form.Text1.SetText("a b\xe9");
  EXPECT_EQ(form.Text1.Text(), "a b\xe9");
  EXPECT_EQ(form.Text1.DisplayText(), "####");
  form.Text1.SetPasswordChar("");
  EXPECT_EQ(form.Text1.DisplayText(), "a b\xe9");
}

TEST_F(ControlsTest, PasteReplacesTheSelectionWithoutKeyPress) {
  int keys = 0, changes = 0;
  form.Text1.KeyPress = [&](int, int&) { ++keys; };
  form.Text1.Change = [&](int) { ++changes; };
  form.Text1.SetText("1000");
  form.Text1.SetSelStart(1);
  form.Text1.SetSelLength(2);
  changes = 0;
  struct Case { const char* paste; const char* text; int changes; } const cases[] = {
      {"2,5", "12,50", 1},       // thousands-looking text arrives whole; the form decides how to read it
      {"", "12,50", 0},          // nothing pasted, nothing changed
      {"7\r\n8", "12,570", 1},  // a single-line box takes the first line
  };
  for (const auto& c : cases) {
    changes = 0;
    form.Text1.UserPaste(c.paste);
    EXPECT_EQ(form.Text1.Text(), c.text) << c.paste;
    EXPECT_EQ(changes, c.changes) << c.paste;
  }
  EXPECT_EQ(keys, 0);
  EXPECT_EQ(form.Text1.SelStart(), 5);
  form.Text1.SetLocked(true);
  form.Text1.UserPaste("9");
  form.Text1.SetLocked(false);
  form.Frame1.Place(nullptr, 0, 0, 1000, 1000);
  form.Text1.SetContainer(&form.Frame1);
  form.Frame1.SetEnabled(false);
  form.Text1.UserPaste("9");
  EXPECT_EQ(form.Text1.Text(), "12,570");
}

// Characters the code page cannot hold come in as "?" that still tell what they stand for, through every
// edit; text written by code never does.
TEST_F(ControlsTest, UnheldCharactersKeepTheirCodesThroughEdits) {
  const int han = -0x4E2D;
  form.Text1.SetMaxLength(5);
  form.Text1.UserPaste("?b?", {han, 0, 0});  // the second "?" is a typed one
  EXPECT_EQ(form.Text1.Text(), "?b?");
  EXPECT_EQ((std::vector<int>{form.Text1.CharCode(0), form.Text1.CharCode(1), form.Text1.CharCode(2)}),
            (std::vector<int>{han, 'b', '?'}));
  form.Text1.SetSelStart(0);
  form.Text1.UserType("a");
  EXPECT_EQ(form.Text1.CharCode(0), 'a');
  EXPECT_EQ(form.Text1.CharCode(1), han);
  form.Text1.SetSelStart(5);
  form.Text1.UserPaste("??", {han, han});  // beyond the length limit: one fits
  EXPECT_EQ(form.Text1.Text(), "a?b??");
  EXPECT_EQ(form.Text1.CharCode(4), han);
  EXPECT_EQ(form.Text1.CharCode(5), 0);
  form.Text1.SetSelStart(0);
  form.Text1.UserKeyDown(ui::vbKeyDelete);
  EXPECT_EQ(form.Text1.CharCode(0), han);
  int changes = 0;
  form.Text1.Change = [&](int) { ++changes; };
  form.Text1.UserEdit("x?", {0, han}, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.Text1.CharCode(1), han);
  EXPECT_EQ(form.Text1.Caret(), 1);
  form.Text1.SetText("x?");  // the same text from code: now a plain "?", without a change
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form.Text1.CharCode(1), '?');
  int key = 0;
  form.Text1.KeyPress = [&](int, int& k) { key = k; };
  EXPECT_EQ(form.Text1.UserKeyPress(han), han);  // a double-byte key the handler leaves is dropped
  EXPECT_EQ(key, han);
  EXPECT_EQ(form.Text1.Text(), "x?");
}

TEST_F(ControlsTest, MouseCaptureFromPressToReleaseInControlTwips) {
  form.Frame1.Place(nullptr, 1000, 1000, 4000, 4000);
  form.Img.Add(3, &form.Frame1, 500, 500, 600, 600);
  std::vector<std::string> ev;
  auto rec = [&](const char* what) {
    return [&ev, what](int Index, int Button, int, float X, float Y) {
      ev.push_back(std::string(what) + std::to_string(Index) + ":" + std::to_string(Button) + "@" +
                   std::to_string(static_cast<int>(X)) + "," + std::to_string(static_cast<int>(Y)));
    };
  };
  form.Img[3].MouseDown = rec("down");
  form.Img[3].MouseMove = rec("move");
  form.Img[3].MouseUp = rec("up");
  form.UserMouseMoveAt(0, 0, 1510, 1520);               // hover, no button
  form.UserMouseDownAt(vbLeftButton, 0, 1600, 1600);    // press inside
  form.UserMouseMoveAt(vbLeftButton, 0, 9000, 200);     // dragged far outside: still ours
  form.UserMouseUpAt(vbLeftButton, 0, 9000, 200);
  form.UserMouseMoveAt(vbLeftButton, 0, 9000, 200);     // after the release: nobody's
  EXPECT_EQ(ev, (std::vector<std::string>{"move3:0@10,20", "down3:1@100,100", "move3:1@7500,-1300",
                                          "up3:1@7500,-1300"}));
  EXPECT_EQ(form.MouseCapture(), nullptr);
}

TEST_F(ControlsTest, SliderKeysFollowTheToolkitDirection) {
  form.Slider1.SetOrientation(sldVertical);
  form.Slider1.SetMax(40);
  form.Slider1.SetValue(20);
  form.Slider1.SetFocus();
  struct Case { int key; int value; } const cases[] = {
      {vbKeyUp, 19}, {vbKeyLeft, 18}, {vbKeyDown, 19}, {vbKeyRight, 20}, {vbKeyPageUp, 15},
      {vbKeyPageDown, 20}, {vbKeyHome, 0}, {vbKeyUp, 0}, {vbKeyEnd, 40}, {vbKeyPageDown, 40},
  };
  int changes = 0;
  form.Slider1.Change = [&](int) { ++changes; };
  int expectedChanges = 0, last = 20;
  for (const auto& c : cases) {
    form.UserKeyDown(c.key);
    if (c.value != last) ++expectedChanges;
    last = c.value;
    EXPECT_EQ(form.Slider1.Value(), c.value) << c.key;
  }
  EXPECT_EQ(changes, expectedChanges);
}

TEST_F(ControlsTest, ListsKeepTheSelectionOnInsertAndRemove) {
  for (int i = 0; i < 4; ++i) form.Combo1.AddItem(std::to_string(i));
  form.Combo1.SetListIndex(2);
  form.Combo1.AddItem("first", 0);
  EXPECT_EQ(form.Combo1.ListIndex(), 3);
  EXPECT_EQ(form.Combo1.Text(), "2");
  EXPECT_EQ(form.Combo1.FindItem("first"), 0);
  form.Combo1.RemoveItem(3);
  EXPECT_EQ(form.Combo1.ListIndex(), -1);
  EXPECT_EQ(form.Combo1.List(99), "");
}

class RecordingObserver : public FormObserver {
 public:
  void ControlChanged(Control& c, Prop p) override { changes.push_back(c.FullName() + ":" + std::to_string(int(p))); }
  void FormChanged(Form&, Prop) override {}
  void RefreshRequested(Form&, Control* c) override { refreshed.push_back(c); }
  std::vector<std::string> changes;
  std::vector<Control*> refreshed;
};

TEST_F(ControlsTest, ObserverSeesChangedPropertiesOnly) {
  RecordingObserver obs;
  form.SetObserver(&obs);
  form.Check1.SetForeColor(33023);
  form.Check1.SetForeColor(33023);
  form.Check1.SetCaption("On");
  form.Check1.Refresh();
  EXPECT_EQ(form.Check1.ForeColor(), 33023);
  EXPECT_EQ(obs.changes, (std::vector<std::string>{"Check1:" + std::to_string(int(Prop::ForeColor)),
                                                   "Check1:" + std::to_string(int(Prop::Caption))}));
  EXPECT_EQ(obs.refreshed, (std::vector<Control*>{&form.Check1}));
  form.SetObserver(nullptr);
}

// A user's choice in a list always has the renderer show the entry the toolkit holds, so the native list
// never stays on a row the toolkit did not take: the entry chosen, or, for a choice refused (no such entry,
// input blocked), the one held before. Click comes only for a choice taken.
TEST_F(ControlsTest, AUserChoiceInAListHasTheRendererShowTheEntryHeld) {
  for (const char* s : {"a", "b", "c"}) form.List1.AddItem(s);
  form.List1.SetListIndex(1);
  int clicks = 0;
  form.List1.Click = [&](int) { ++clicks; };
  RecordingObserver obs;
  form.SetObserver(&obs);
  form.List1.UserChoose(2);
  form.List1.UserChoose(5);
  form.List1.SetEnabled(false);
  form.List1.UserChoose(0);
  form.SetObserver(nullptr);
  const std::string shown = "List1:" + std::to_string(int(Prop::ListIndex));
  EXPECT_EQ(std::count(obs.changes.begin(), obs.changes.end(), shown), 3);
  EXPECT_EQ(form.List1.ListIndex(), 2);
  EXPECT_EQ(clicks, 1);
}

// While refreshes are deferred (nested deferrals included) neither a control's nor the form's Refresh paints
// at once: each asks for the next paint instead; the changes themselves reach the renderer as ever, and
// Refresh paints at once again when the last deferral has ended, which the observer hears of once.
TEST_F(ControlsTest, DeferredRefreshesWaitForTheNextPaintUntilTheLastDeferralEnds) {
  struct DeferralObserver : RecordingObserver {
    std::vector<Control*> deferred;
    int ended = 0;
    void DeferredRefreshRequested(Form&, Control* control) override { deferred.push_back(control); }
    void RefreshDeferralEnded(Form&) override { ++ended; }
  } obs;
  form.SetObserver(&obs);
  {
    const Form::RefreshDeferral outer(form);
    {
      const Form::RefreshDeferral inner(form);
      form.Check1.SetCaption("On");
      form.Check1.Refresh();
    }
    EXPECT_TRUE(form.RefreshDeferred());
    EXPECT_EQ(obs.ended, 0);
    form.Refresh();
  }
  EXPECT_FALSE(form.RefreshDeferred());
  EXPECT_EQ(obs.ended, 1);
  EXPECT_EQ(obs.changes, (std::vector<std::string>{"Check1:" + std::to_string(int(Prop::Caption))}));
  EXPECT_TRUE(obs.refreshed.empty());
  EXPECT_EQ(obs.deferred, (std::vector<Control*>{&form.Check1, nullptr}));
  form.Check1.Refresh();
  form.Refresh();
  EXPECT_EQ(obs.refreshed, (std::vector<Control*>{&form.Check1, nullptr}));
  form.SetObserver(nullptr);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A knob's hidden value holder bound to the knob it stands for, as the editors lay them out: the knob in a
// strip in a section frame on a page; the holder in a frame of its own out of sight; a box beside it and a
// focus sink that is no Tab stop.
class HolderForm : public Form {
 public:
  explicit HolderForm(Services s) : Form("HolderForm", s) {
    SetClientSize(6000, 4000);
    Page.Place(nullptr, 0, 0, 6000, 4000);
    Section.Place(&Page, 0, 0, 3000, 3000);
    Strip.Place(&Section, 100, 100, 600, 2000);
    Knob.Place(&Strip, 100, 500, 255, 255);
    Box.Place(&Page, 3500, 100, 900, 285);
    HolderFrame.Place(nullptr, 9000, 0, 1000, 2000);  // right of the client area
    Holder.Place(&HolderFrame, 60, 60, 255, 1500);
    Holder.SetOrientation(sldVertical);
    Holder.SetMax(60);
    Holder.SetValue(30);
    Holder.SetFace(&Knob);
    Sink.Place(nullptr, 12000, 0, 255, 285);
    Sink.SetTabStop(false);
  }
  Frame Page{*this, "Page"};
  Frame Section{*this, "Section"};
  Frame Strip{*this, "Strip"};
  Image Knob{*this, "Knob"};
  TextBox Box{*this, "Box"};
  Frame HolderFrame{*this, "HolderFrame"};
  Slider Holder{*this, "Holder"};
  TextBox Sink{*this, "Sink"};
};

// What looks disabled or is not on screen takes no input: the holder follows its face's Enabled and Visible
// through every container of the face (and its own), for Tab, the keys and the user's moves; code still
// writes it.
TEST(HolderFaceTest, AHolderTakesInputOnlyWhileItsFaceLooksEnabledAndIsShown) {
  HeadlessServices hs;
  HolderForm f{hs.Services()};
  f.Load();
  struct Case {
    const char* what;
    Control* control;
    void (Control::*set)(bool);
    bool takes;
  } const cases[] = {
      {"all enabled and shown", nullptr, nullptr, true},
      {"knob disabled", &f.Knob, &Control::SetEnabled, false},
      {"knob hidden", &f.Knob, &Control::SetVisible, false},
      {"strip disabled (a bypassed gate)", &f.Strip, &Control::SetEnabled, false},
      {"section disabled (a bypassed EQ)", &f.Section, &Control::SetEnabled, false},
      {"section hidden (the other side's)", &f.Section, &Control::SetVisible, false},
      {"page hidden (another page)", &f.Page, &Control::SetVisible, false},
      {"holder's own frame disabled", &f.HolderFrame, &Control::SetEnabled, false},
      {"holder itself disabled", &f.Holder, &Control::SetEnabled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.control) (c.control->*c.set)(false);
    int changes = 0;
    f.Holder.Change = [&](int) { ++changes; };
    f.Box.SetFocus();
    EXPECT_EQ(f.Holder.InputEnabled(), c.takes);
    EXPECT_EQ(f.Holder.TakesFocus(), c.takes);
    // Tab from the box: to the holder, or round to the box itself past the holder and the sink.
    EXPECT_EQ(f.NextTabStop(&f.Box), c.takes ? static_cast<Control*>(&f.Holder) : nullptr);
    EXPECT_EQ(f.UserTab(), c.takes ? static_cast<Control*>(&f.Holder) : nullptr);
    EXPECT_EQ(f.UserTab(true), c.takes ? static_cast<Control*>(&f.Box) : nullptr);
    EXPECT_EQ(f.Holder.UserFocus(), c.takes);
    // Keys, a drag of the thumb (the wheel's way in) and a press, the holder having the focus from code.
    f.Holder.SetFocus();
    for (int key : {vbKeyUp, vbKeyPageUp, vbKeyDown, vbKeyEnd}) f.UserKeyDown(key);
    f.Holder.UserSetValue(10);
    f.Holder.UserMouseDown(vbLeftButton, 0, 10, 10);
    EXPECT_EQ(changes, c.takes ? 5 : 0);
    EXPECT_EQ(f.Holder.Value(), c.takes ? 10 : 30);
    f.Holder.SetValue(30);  // code writes whatever the face
    EXPECT_EQ(f.Holder.Value(), 30);
    if (c.control) (c.control->*c.set)(true);
  }
  // The sink takes the focus from code and from its box being pressed, never from Tab.
  EXPECT_TRUE(f.Sink.TakesFocus());
  f.Holder.SetEnabled(false);
  f.Box.SetFocus();
  EXPECT_EQ(f.UserTab(), nullptr);
  EXPECT_TRUE(f.Sink.SetFocus());
  EXPECT_EQ(f.UserTab(), &f.Box);
}

TEST(HolderFaceTest, AFaceThatGoesAwayOrLeadsBackIsNoFace) {
  HeadlessServices hs;
  HolderForm f{hs.Services()};
  f.Load();
  {
    Image other{f, "Other"};
    other.SetVisible(false);
    f.Holder.SetFace(&other);
    EXPECT_FALSE(f.Holder.InputEnabled());
  }
  EXPECT_EQ(f.Holder.Face(), nullptr);
  EXPECT_TRUE(f.Holder.InputEnabled());
  f.Holder.SetFace(&f.Knob);
  f.Knob.SetFace(&f.Holder);  // would lead back: refused
  EXPECT_EQ(f.Knob.Face(), nullptr);
  f.Knob.SetVisible(false);
  EXPECT_FALSE(f.Holder.InputEnabled());
}

}  // namespace
}  // namespace ui
