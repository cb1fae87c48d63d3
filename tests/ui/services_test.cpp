// The headless services: message box script and transcript, input box, file dialogs and their filters,
// the modal runner, popup menus, screen, locale, network and the event poster.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/file_filter.h"
#include "ui/form.h"
#include "ui/headless.h"

namespace ui {
namespace {

TEST(HeadlessMessageBoxTest, AnswersFromTheScriptThenByDefault) {
  HeadlessMessageBox box;
  box.QueueAnswer(MsgResult::No);
  EXPECT_EQ(box.Show("               Are you sure ? ", "EQ Flat", MsgButtons::YesNo, MsgIcon::None), MsgResult::No);
  struct Case { MsgButtons buttons; MsgResult answer; } const defaults[] = {
      {MsgButtons::OK, MsgResult::OK},         {MsgButtons::OKCancel, MsgResult::OK},
      {MsgButtons::YesNo, MsgResult::Yes},     {MsgButtons::YesNoCancel, MsgResult::Yes},
      {MsgButtons::RetryCancel, MsgResult::Retry}, {MsgButtons::AbortRetryIgnore, MsgResult::Abort},
  };
  for (const auto& c : defaults) EXPECT_EQ(box.Show("t", "", c.buttons, MsgIcon::Exclamation), c.answer);
  // A default the caller names is the answer Enter gives; one beyond the box's buttons is its first.
  struct Named { MsgButtons buttons; MsgDefault named; MsgResult answer; } const named[] = {
      {MsgButtons::YesNo, MsgDefault::Second, MsgResult::No},
      {MsgButtons::YesNoCancel, MsgDefault::Third, MsgResult::Cancel},
      {MsgButtons::AbortRetryIgnore, MsgDefault::Second, MsgResult::Retry},
      {MsgButtons::OK, MsgDefault::Second, MsgResult::OK},
  };
  for (const auto& c : named) {
    EXPECT_EQ(box.Show("t", "", c.buttons, MsgIcon::None, c.named), c.answer);
    EXPECT_EQ(box.Transcript().back().defaultButton, c.named);
  }
  // One scripted answer, six defaults and four named defaults make 11; the transcript keeps
  // scripted and default answers alike, in call order.
  ASSERT_EQ(box.Count(), 11);
  const MessageRecord& first = box.Transcript()[0];
  EXPECT_EQ(first.text, "               Are you sure ? ");
  EXPECT_EQ(first.title, "EQ Flat");
  EXPECT_EQ(first.buttons, MsgButtons::YesNo);
  EXPECT_EQ(first.answer, MsgResult::No);
  EXPECT_EQ(first.defaultButton, MsgDefault::First);
  EXPECT_EQ(box.Transcript()[1].icon, MsgIcon::Exclamation);
}

TEST(HeadlessInputAndFilesTest, ScriptedAnswersAndRecords) {
  HeadlessInputBox input;
  input.QueueAnswer("Stage left");
  input.QueueCancel();
  EXPECT_EQ(input.Ask("Name", "Edit", "old"), "Stage left");
  // A cancelled box returns the empty string and not the old text, so a caller cannot tell Cancel
  // from an emptied field.
  EXPECT_EQ(input.Ask("Name", "Edit", "old"), "");
  EXPECT_EQ(input.Ask("Name", "Edit", "old"), "old");  // OK without typing
  EXPECT_EQ(input.Transcript().size(), 3u);

  HeadlessFileDialog files;
  files.QueueResult("/base/FIR/a.chf");
  FileDialogRequest req{false, "Open", "file preset (*.ChF)|*.chF", "/base/FIR", ""};
  EXPECT_EQ(files.Choose(req), std::optional<std::string>("/base/FIR/a.chf"));
  EXPECT_EQ(files.Choose(req), std::nullopt);  // an empty script cancels
  ASSERT_EQ(files.Requests().size(), 2u);
  EXPECT_EQ(files.Requests()[0].initialFolder, "/base/FIR");
  EXPECT_FALSE(files.Requests()[0].save);
}

TEST(FileFilterTest, ParsesPairsAndMatchesIgnoringCase) {
  // The list alternates description and patterns. Patterns are split at ";" and trimmed, and a
  // last description without a partner, here "All", takes every name.
  const auto f = ParseFileFilter("file preset (*.ChF)|*.chF|Text|*.txt; *.csv|All");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].description, "file preset (*.ChF)");
  EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.txt", "*.csv"}));
  EXPECT_EQ(f[2].patterns, (std::vector<std::string>{"*"}));
  // The dot in a pattern is literal, so "chf" fails "*.chF", and the pattern must cover the whole
  // name, so "preset.chf.bak" fails as well.
  struct Case { int filter; const char* name; bool match; } const cases[] = {
      {0, "PRESET.CHF", true}, {0, "preset.chf", true}, {0, "preset.chf.bak", false}, {0, "chf", false},
      {1, "a.CSV", true},      {1, "a.txt", true},      {1, "a.tx", false},         {2, "anything", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesFilter(f[c.filter], c.name), c.match) << c.name;
  // "*.*" follows the Windows convention and also takes a name without a dot.
  EXPECT_TRUE(WildcardMatch("*.*", "README"));
  EXPECT_TRUE(WildcardMatch("a?c*", "ABCdef"));
  EXPECT_TRUE(ParseFileFilter("").empty());
  // A closing "|" adds no empty pair that would take every file.
  const auto closed = ParseFileFilter("FIR(*.Txt)|*.txt|");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_FALSE(MatchesFilter(closed[0], "a.csv"));
}

class Dialog : public Form {
 public:
  explicit Dialog(Services s) : Form("FrmEditName", s) {}
  TextBox Text1{*this, "Text1"};
  int queries = 0;
  bool refuse = false;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    ++queries;
    lastMode = UnloadMode;
    if (refuse) Cancel = 1;
  }
  // Stays at -1 until a close is asked for, since the mode passed for the close box is 0.
  int lastMode = -1;
};

TEST(HeadlessFormRunnerTest, ScriptActsInsideAndAnOpenDialogIsClosedAsTheUserWould) {
  HeadlessServices hs;
  Dialog d{hs.Services()};
  // The script runs inside the modal Show below, so it has to be queued before it. The cast holds
  // because the dialog shown next is a Dialog.
  hs.forms.QueueModal([](Form& f) { static_cast<Dialog&>(f).Text1.SetText("typed"); });
  d.Show(ShowMode::Modal);
  EXPECT_EQ(d.Text1.Text(), "typed");
  EXPECT_FALSE(d.Loaded());
  EXPECT_EQ(d.lastMode, static_cast<int>(UnloadMode::FormControlMenu));
  ASSERT_EQ(hs.forms.Modals().size(), 1u);
  EXPECT_TRUE(hs.forms.Modals()[0].leftOpen);

  // A form that refuses to close is hidden so the caller goes on.
  d.refuse = true;
  // No script is queued this time, so the runner goes straight to closing. Cancel = 1 keeps the
  // form loaded, yet Show must still return, with the form hidden and no longer modal.
  d.Show(ShowMode::Modal);
  EXPECT_TRUE(d.Loaded());
  EXPECT_FALSE(d.Visible());
  EXPECT_FALSE(d.IsModal());
}

// A main form with a menu of 17 items in a control array, which share one handler that records the
// clicked index. The menus are declared below the constructor but are built before its body runs,
// so the body may already fill and wire them. ShapeEQ becomes the container of each item, and that
// link decides which items its popup offers.
class MainForm : public Form {
 public:
  explicit MainForm(Services s) : Form("MDIFrmMain", s) {
    for (int i = 0; i <= 16; ++i) {
      ShapeEqFilter.Add(i).SetContainer(&ShapeEQ);
      ShapeEqFilter[i].SetCaption("Filter " + std::to_string(i));
    }
    // Wired after the loop, and the elements already added still get the handler; each passes its
    // own index, so item 7 records 7.
    ShapeEqFilter.Wire([this](Menu& m) { m.Click = [this](int Index) { clicked.push_back(Index); }; });
  }
  Menu ShapeEQ{*this, "ShapeEQ"};
  ControlArray<Menu> ShapeEqFilter{*this, "ShapeEqFilter"};
  std::vector<int> clicked;
};

TEST(HeadlessFormRunnerTest, PopupItemClickRunsBeforeThePopupReturns) {
  HeadlessServices hs;
  MainForm main{hs.Services()};
  main.Load();
  main.ShapeEQ.SetVisible(false);  // kept off the menu bar; its items still work in the popup
  EXPECT_EQ(main.ShapeEQ.Items().size(), 17u);
  main.ShapeEqFilter[4].SetChecked(true);
  // Queued before the call because PopupMenu returns only when the popup is over; by then the
  // click handler has run.
  hs.forms.QueuePopupChoice(&main.ShapeEqFilter[7]);
  main.PopupMenu(main.ShapeEQ, 340 + 480 * 2, 760);
  EXPECT_EQ(main.clicked, (std::vector<int>{7}));
  main.ShapeEqFilter[8].SetEnabled(false);
  hs.forms.QueuePopupChoice(&main.ShapeEqFilter[8]);  // disabled: not clicked
  main.PopupMenu(main.ShapeEQ, 0, 0);
  main.PopupMenu(main.ShapeEQ, 0, 0);  // nothing queued: dismissed
  EXPECT_EQ(main.clicked, (std::vector<int>{7}));
  // An item of another menu, or a submenu, is not something this popup shows.
  Menu other{main, "Other"};
  // Both are built on main and declared after it, so they are destroyed first, while their form
  // still exists.
  Menu otherItem{main, "OtherItem"};
  otherItem.SetContainer(&other);
  int otherClicks = 0;
  otherItem.Click = [&](int) { ++otherClicks; };
  hs.forms.QueuePopupChoice(&otherItem);
  main.PopupMenu(main.ShapeEQ, 0, 0);
  EXPECT_EQ(otherClicks, 0);
  EXPECT_EQ(hs.forms.Popups().back().chosen, "");
  EXPECT_EQ(main.clicked, (std::vector<int>{7}));
  // Every popup leaves a record, also when nothing was clicked: the choice of item 7, the disabled
  // item, the dismissal and the foreign item. The first x is 340 + 480 * 2 = 1300.
  ASSERT_EQ(hs.forms.Popups().size(), 4u);
  EXPECT_EQ(hs.forms.Popups()[0].chosen, "ShapeEqFilter(7)");
  EXPECT_EQ(hs.forms.Popups()[0].x, 1300);
  EXPECT_EQ(hs.forms.Popups()[1].chosen, "");
}

TEST(HeadlessServicesTest, BundleAndSettableServices) {
  HeadlessServices hs;
  // The bundle is taken before the settings change and still shows the new values, because it
  // points at the same service objects that hs owns. It must therefore not be used after hs is
  // gone.
  Services s = hs.Services();
  hs.screen.info = ScreenInfo{144, 2560, 1440};
  hs.locale.separator = ',';
  hs.network.addresses = {"192.168.1.20", "10.0.0.5"};
  EXPECT_EQ(s.screen->Screen().dpi, 144);
  EXPECT_EQ(s.screen->Screen().widthPx, 2560);
  EXPECT_EQ(s.locale->DecimalSeparator(), ',');
  EXPECT_EQ(s.network->LocalIPv4Addresses().front(), "192.168.1.20");
  EXPECT_EQ(s.clock, &hs.clock);

  std::vector<int> ran;
  s.events->Post([&] {
    ran.push_back(1);
    hs.events.Post([&] { ran.push_back(2); });
  });
  EXPECT_TRUE(ran.empty());  // nothing runs until the loop does
  // The count is 2 because an event posted by a running event is run in the same call, after the
  // one that posted it.
  EXPECT_EQ(hs.events.RunPending(), 2);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ui
