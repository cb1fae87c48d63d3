// Store and Recall as the user's hand picks the row, with the mouse and keys going through the X server
// (run under xvfb): the row the list is left highlighting is the slot written into the emulated device's
// bank, or the program recalled from it.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "programs_desk.h"
#include "programs_fixture.h"
#include "x_input.h"

namespace {

using progtest::Shoot;
using progtest::ShowsDesk;

// The centre of a row of the list, in its viewport.
QPoint RowAt(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

// The rows the list highlights.
std::vector<int> Highlighted(QListWidget* list) {
  std::vector<int> rows;
  for (QListWidgetItem* item : list->selectedItems()) rows.push_back(list->row(item));
  return rows;
}

// A press on one row, the pointer dragged over the rows between, the release on another.
bool Slip(testsupport::XInput& x, QListWidget* list, int from, int to) {
  x.MoveTo(list->viewport(), RowAt(list, from));
  if (!x.Press()) return false;
  for (int r = from; r != to;) {
    r += to > from ? 1 : -1;
    x.MoveTo(list->viewport(), RowAt(list, r));
  }
  return x.Release();
}

// Opens the position box's list with a click, as the user does, and waits until the X server has the list
// where Qt placed it (Qt moves it to fit the screen once it is shown).
bool OpenPopup(testsupport::XInput& x, QComboBox* box) {
  return x.Click(box, box->rect().center()) && QTest::qWaitFor([box] {
           QWidget* popup = box->view()->window();
           return popup->isVisible() && popup->mapToGlobal(QPoint(0, 0)) == popup->geometry().topLeft();
         }, 10000);
}

// The store or the recall dialog shown over an emulated device whose slots hold "Show1" .. "Show50".
template <class Dialog>
class DialogOnDesk {
 public:
  DialogOnDesk() {
    progtest::FillSlots(desk.b);
    desk.renderer.Attach(dialog);
    dialog.Show();
  }
  ~DialogOnDesk() { desk.renderer.Detach(dialog); }
  QListWidget* List() { return qobject_cast<QListWidget*>(desk.renderer.WidgetOf(dialog.List1)); }
  emu::Device& device() { return desk.b.device(); }
  int CurrentProgram() { return desk.b.app().devices.DeviceHeaders[desk.b.dev()].CurrentProgram; }
  // The device answered, and the dialog's window has the keyboard.
  bool Ready() {
    if (!desk.b.ok || List() == nullptr) return false;
    List()->window()->activateWindow();
    return QTest::qWaitForWindowActive(List()->window());
  }
  // The list highlights row p alone, its current row is p, and the toolkit has p chosen.
  void ExpectHighlighted(int p) {
    EXPECT_EQ(List()->currentRow(), p);
    EXPECT_EQ(Highlighted(List()), std::vector<int>{p});
    EXPECT_EQ(dialog.List1.ListIndex(), p);
  }
  // A click on Store or Recall, answered Yes, and the dialog has closed.
  bool PressTheButton(testsupport::XInput& x) {
    QWidget* button = desk.renderer.WidgetOf(dialog.LblShowCursor[1]);
    if (button == nullptr) return false;
    desk.b.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
    return x.Click(button, button->rect().center()) && QTest::qWaitFor([this] { return !dialog.Loaded(); }, 10000);
  }

  ShowsDesk desk{1};
  Dialog dialog{desk.b.app()};
};

// One way the user picks a row: what the hand does, the row the list then highlights, and whether the name
// box takes that row's name (a pick in the list) or keeps what it held (a pick in the position box).
struct Pick {
  const char* name;
  std::function<bool(testsupport::XInput&, QListWidget*, QComboBox*)> act;
  int row;
  bool inList;
  const char* shot = nullptr;  // the screenshot's name, after the pick
};

// However the user's hand picks the row (a press and release on it, a press on one row released on
// another, a double click, the keys, a Ctrl+click, the position box's list, keys and wheel), the row the
// list highlights is the position "Select position" shows, the name box holds that row's name, Store
// overwrites that slot in the device's bank and no other, and Recall brings that slot's program in.
TEST(ProgramRowsRealWindow, TheRowTheHandLeavesHighlightedIsTheSlotWrittenOrRecalled) {
  using testsupport::XInput;
  namespace k = testsupport::xkey;
  XInput x;
  ASSERT_TRUE(x.Ok()) << "the X server takes no fake input (libXtst, XTEST)";
  const auto focusList = [](XInput& in, QListWidget* list) { return in.Click(list->viewport(), RowAt(list, 0)); };
  const Pick picks[] = {
      {"press and release on 02:", [](XInput& in, QListWidget* l, QComboBox*) { return in.Click(l->viewport(), RowAt(l, 1)); },
       1, true},
      {"press on 02:, released on 05:", [](XInput& in, QListWidget* l, QComboBox*) { return Slip(in, l, 1, 4); }, 4, true,
       "slipped"},
      {"press on 06:, slipped back to 03:", [](XInput& in, QListWidget* l, QComboBox*) { return Slip(in, l, 5, 2); }, 2,
       true},
      {"a double click on 13:",
       [](XInput& in, QListWidget* l, QComboBox*) { return in.DoubleClick(l->viewport(), RowAt(l, 12)); }, 12, true},
      {"a click on the chosen 01:, Down three times, Up",
       [focusList](XInput& in, QListWidget* l, QComboBox*) {
         return focusList(in, l) && in.Key(k::kDown) && in.Key(k::kDown) && in.Key(k::kDown) && in.Key(k::kUp);
       },
       2, true},
      {"End, then Up",
       [focusList](XInput& in, QListWidget* l, QComboBox*) { return focusList(in, l) && in.Key(k::kEnd) && in.Key(k::kUp); },
       48, true},
      {"Down twice, then Home",
       [focusList](XInput& in, QListWidget* l, QComboBox*) {
         return focusList(in, l) && in.Key(k::kDown) && in.Key(k::kDown) && in.Key(k::kHome);
       },
       0, true},
      {"Alt+Down, a key the native list takes itself",
       [focusList](XInput& in, QListWidget* l, QComboBox*) { return focusList(in, l) && in.Key(k::kDown, k::kAlt); }, 1,
       true},
      // Keys bring the highlight to 04: first, so that the Ctrl+click is no second click of a double click.
      {"04: chosen by keys, then a Ctrl+click on it",
       [focusList](XInput& in, QListWidget* l, QComboBox*) {
         return focusList(in, l) && in.Key(k::kDown) && in.Key(k::kDown) && in.Key(k::kDown) &&
                in.Hold(k::kControl, true) && in.Click(l->viewport(), RowAt(l, 3)) && in.Hold(k::kControl, false);
       },
       3, true},
      {"the position box's list, 7 clicked",
       [](XInput& in, QListWidget*, QComboBox* box) {
         if (!OpenPopup(in, box)) return false;
         QAbstractItemView* view = box->view();
         // The row's middle across the list's width (an entry's rectangle may run past the list's edge).
         const QPoint at(view->viewport()->width() / 2, view->visualRect(box->model()->index(6, 0)).center().y());
         return in.Click(view->viewport(), at) &&
                QTest::qWaitFor([view] { return !view->isVisible(); }, 10000);
       },
       6, false, "position_popup"},
      {"the position box's list, Down three times and Enter",
       [](XInput& in, QListWidget*, QComboBox* box) {
         return OpenPopup(in, box) && in.Key(k::kDown) && in.Key(k::kDown) && in.Key(k::kDown) && in.Key(k::kReturn) &&
                QTest::qWaitFor([box] { return !box->view()->isVisible(); }, 10000);
       },
       3, false},
      {"three notches of the wheel down over the position box",
       [](XInput& in, QListWidget*, QComboBox* box) {
         in.MoveTo(box, box->rect().center());
         return in.Click(box, box->rect().center(), 5) && in.Click(box, box->rect().center(), 5) &&
                in.Click(box, box->rect().center(), 5);
       },
       3, false},
  };
  for (const Pick& pick : picks) {
    const int p = pick.row;
    SCOPED_TRACE(pick.name);
    {  // Store.
      DialogOnDesk<FrmStore> run;
      FrmStore& store = run.dialog;
      auto* position = qobject_cast<QComboBox*>(run.desk.renderer.WidgetOf(store.Combo1));
      auto* name = qobject_cast<QLineEdit*>(run.desk.renderer.WidgetOf(store.Text1));
      ASSERT_TRUE(run.Ready() && position != nullptr && name != nullptr);
      ASSERT_TRUE(pick.act(x, run.List(), position));
      run.ExpectHighlighted(p);
      EXPECT_EQ(position->currentIndex(), p);
      EXPECT_EQ(store.Combo1.ListIndex(), p);
      EXPECT_EQ(name->text().toStdString(), pick.inList ? "Show" + std::to_string(p + 1) : "Show1");
      if (pick.shot != nullptr) Shoot(run.desk.renderer, store, (std::string("frm_store_") + pick.shot + ".png").c_str());
      store.Text1.SetText("Night");
      const std::vector<std::uint8_t> before = run.device().MemoryRange(1, 0, 8192 * kProgramSlotCount);
      ASSERT_TRUE(run.PressTheButton(x));
      const std::vector<std::uint8_t> after = run.device().MemoryRange(1, 0, 8192 * kProgramSlotCount);
      EXPECT_EQ(progtest::SlotsChanged(before, after), std::vector<int>{p});
      const std::vector<std::uint8_t> stored = run.device().MemoryRange(1, 8192 * p + 632, 16);
      EXPECT_EQ(std::string(stored.begin(), stored.end()), "Night           ");
      EXPECT_EQ(run.CurrentProgram(), p);
    }
    if (!pick.inList) continue;
    {  // Recall.
      DialogOnDesk<FrmRead> run;
      ASSERT_TRUE(run.Ready());
      ASSERT_TRUE(pick.act(x, run.List(), nullptr));
      run.ExpectHighlighted(p);
      if (pick.shot != nullptr) Shoot(run.desk.renderer, run.dialog, (std::string("frm_read_") + pick.shot + ".png").c_str());
      ASSERT_TRUE(run.PressTheButton(x));
      EXPECT_EQ(progtest::LiveName(run.device()), "Show" + std::to_string(p + 1));
      EXPECT_EQ(run.CurrentProgram(), p);
    }
  }
}

}  // namespace
