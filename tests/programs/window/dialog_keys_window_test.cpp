// Escape and Enter in real dialog windows, the keys going through the X server (run under xvfb) over an
// emulated device: Escape in the Recall dialog, whose list has the keyboard, does what its Cancel does;
// Escape in the About window, where no control takes the keyboard and the key reaches the dialog window
// itself, closes it as its close box does; neither sends a frame. Enter in the Edit Device Name box presses
// OK and the device takes the name. Screenshots of the three dialogs are saved beside the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "devices/frm_edit_name.h"
#include "editor/frm_read.h"
#include "programs_desk.h"
#include "programs_fixture.h"
#include "shell/frm_version.h"
#include "x_input.h"

namespace {

using progtest::Shoot;
using progtest::ShowsDesk;
namespace k = testsupport::xkey;

// Shows the form in its own window over the desk and gives its window the keyboard, with `focus` (a
// control's widget, or none) focused.
bool ShowWithKeyboard(ShowsDesk& desk, ui::Form& form, QWidget* (*focus)(ShowsDesk&, ui::Form&)) {
  desk.renderer.Attach(form);
  form.Show();
  QWidget* window = desk.renderer.ViewOf(form)->Window();
  if (!QTest::qWaitForWindowExposed(window)) return false;
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return false;
  if (QWidget* w = focus(desk, form)) {
    w->setFocus(Qt::MouseFocusReason);
    return QTest::qWaitFor([w] { return w->hasFocus(); }, 10000);
  }
  return true;
}

bool Closed(ShowsDesk& desk, ui::Form& form) {
  return QTest::qWaitFor([&] { return !form.Loaded() && !desk.renderer.ViewOf(form)->Window()->isVisible(); },
                         10000);
}

TEST(DialogKeysRealWindow, EscapeClosesAsCancelOrTheCloseBoxAndSendsNothing) {
  testsupport::XInput x;
  ASSERT_TRUE(x.Ok()) << "the X server takes no fake input (libXtst, XTEST)";
  ShowsDesk desk(1);
  ASSERT_TRUE(desk.b.ok);
  desk.b.device().ClearLog();
  {
    SCOPED_TRACE("Recall Program, the list focused");
    FrmRead dialog(desk.b.app());
    ASSERT_TRUE(ShowWithKeyboard(desk, dialog, [](ShowsDesk& d, ui::Form& f) {
      return d.renderer.WidgetOf(static_cast<FrmRead&>(f).List1);
    }));
    Shoot(desk.renderer, dialog, "dialog_keys_recall.png");
    ASSERT_TRUE(x.Key(k::kEscape));
    EXPECT_TRUE(Closed(desk, dialog));
    EXPECT_TRUE(desk.b.t.services.messages.Texts().empty()) << "Cancel asks nothing";
    desk.renderer.Detach(dialog);
  }
  {
    SCOPED_TRACE("About, nothing focused");
    FrmVersion about(desk.b.app());
    ASSERT_TRUE(ShowWithKeyboard(desk, about, [](ShowsDesk&, ui::Form&) -> QWidget* { return nullptr; }));
    Shoot(desk.renderer, about, "dialog_keys_about.png");
    ASSERT_TRUE(x.Key(k::kEscape));
    EXPECT_TRUE(Closed(desk, about));
    desk.renderer.Detach(about);
  }
  EXPECT_TRUE(desk.b.device().FrameLog().empty()) << testsupport::FramesInHex(desk.b.device().FrameLog());
}

TEST(DialogKeysRealWindow, EnterInTheNameBoxPressesOk) {
  testsupport::XInput x;
  ASSERT_TRUE(x.Ok()) << "the X server takes no fake input (libXtst, XTEST)";
  ShowsDesk desk(1);
  ASSERT_TRUE(desk.b.ok);
  FrmEditName dialog(desk.b.app());
  ASSERT_TRUE(ShowWithKeyboard(desk, dialog, [](ShowsDesk& d, ui::Form& f) {
    return d.renderer.WidgetOf(static_cast<FrmEditName&>(f).TextName);
  }));
  auto* box = qobject_cast<QLineEdit*>(desk.renderer.WidgetOf(dialog.TextName));
  ASSERT_NE(box, nullptr);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, "Balcony");
  EXPECT_EQ(dialog.TextName.Text(), "Balcony");
  Shoot(desk.renderer, dialog, "dialog_keys_edit_name.png");
  ASSERT_TRUE(x.Key(k::kReturn));
  EXPECT_TRUE(Closed(desk, dialog));
  const std::string name = "Balcony         ";
  EXPECT_EQ(desk.b.device().MemoryRange(0, kDeviceNameAddress, 16), std::vector<std::uint8_t>(name.begin(), name.end()));
  EXPECT_TRUE(desk.b.t.services.messages.Texts().empty());
  desk.renderer.Detach(dialog);
}

}  // namespace
