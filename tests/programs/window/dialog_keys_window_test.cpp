// Escape and Enter in real dialog windows, the keys going through the X server (run under xvfb) over an
// emulated device: Escape in the Recall dialog, whose list has the keyboard, does what its Cancel does;
// Escape in the About window, where no control takes the keyboard and the key reaches the dialog window
// itself, closes it as its close box does; neither sends a frame. Enter in the Edit Device Name box presses
// OK and the device takes the name. Tab, Space, the arrows and Enter finish the Auto-Lock and the connect
// dialogs, the focus showing on their picture buttons. Screenshots of the dialogs are saved beside the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <string>
#include <vector>

#include "common/device_records.h"
#include "devices/frm_auto_lock.h"
#include "devices/frm_connect.h"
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

// The control whose widget has the keyboard, in Qt's eyes and the toolkit's alike.
bool FocusOn(ShowsDesk& desk, const ui::Control& c) {
  QWidget* w = desk.renderer.WidgetOf(c);
  return QTest::qWaitFor([&] { return w != nullptr && w->hasFocus() && c.HasFocus(); }, 10000);
}

// Auto-Lock by keyboard alone: Up on the minutes, Tab to the box and Space ticks it, Tab to Confirm (its
// picture button shows the focus), Shift+Tab back and Tab again, Enter confirms.
TEST(DialogKeysRealWindow, TabSpaceAndEnterFinishAutoLockOnItsPictureButtons) {
  testsupport::XInput x;
  ASSERT_TRUE(x.Ok()) << "the X server takes no fake input (libXtst, XTEST)";
  ShowsDesk desk(1);
  ASSERT_TRUE(desk.b.ok);
  App& app = desk.b.app();
  app.shell.PcConfig.AutoLockMinutes = 5;
  app.shell.PcConfig.AutoLockEnabled = kFalse;
  FrmAutoLock dialog(app);
  ASSERT_TRUE(ShowWithKeyboard(desk, dialog, [](ShowsDesk& d, ui::Form& f) {
    return d.renderer.WidgetOf(static_cast<FrmAutoLock&>(f).UpDown1);
  }));
  ASSERT_TRUE(FocusOn(desk, dialog.UpDown1));
  ASSERT_TRUE(x.Key(k::kUp));
  EXPECT_EQ(dialog.UpDown1.Value(), 6);
  ASSERT_TRUE(x.Key(k::kTab));
  ASSERT_TRUE(FocusOn(desk, dialog.Check1));
  ASSERT_TRUE(x.Key(k::kSpace));
  EXPECT_EQ(dialog.Check1.Value(), 1);
  ASSERT_TRUE(x.Key(k::kTab));
  ASSERT_TRUE(FocusOn(desk, dialog.LblBtn[0]));
  Shoot(desk.renderer, dialog, "dialog_keys_auto_lock_confirm_focused.png");
  ASSERT_TRUE(x.Key(k::kTab));
  ASSERT_TRUE(FocusOn(desk, dialog.LblBtn[1]));
  ASSERT_TRUE(x.Key(k::kTab, k::kShift));
  ASSERT_TRUE(FocusOn(desk, dialog.LblBtn[0]));
  ASSERT_TRUE(x.Key(k::kReturn));
  EXPECT_TRUE(Closed(desk, dialog));
  EXPECT_EQ(app.shell.PcConfig.AutoLockMinutes, 6);
  EXPECT_EQ(app.shell.PcConfig.AutoLockEnabled, kTrue);
  desk.renderer.Detach(dialog);
}

// The connect dialog by keyboard alone: Tab to the Read / Load pair, Down chooses Load, Tab to OK (its
// picture button shows the focus), Enter presses it, and the device takes the PC's settings.
TEST(DialogKeysRealWindow, TheArrowsChooseLoadAndEnterConnects) {
  testsupport::XInput x;
  ASSERT_TRUE(x.Ok()) << "the X server takes no fake input (libXtst, XTEST)";
  ShowsDesk desk(1);
  ASSERT_TRUE(desk.b.ok);
  App& app = desk.b.app();
  const int dev = desk.b.dev();
  app.list.DeviceList[dev].Connected = kFalse;
  app.listFlags.ConnectOneMode = kTrue;
  app.listFlags.ConnectTargetDevice = static_cast<std::int16_t>(dev);
  app.devices.ProgramBlocks[dev].MasterGain = 55;
  desk.b.device().SetMemory(0, 96 + 28, {77});
  FrmConnect dialog(app);
  ASSERT_TRUE(ShowWithKeyboard(desk, dialog, [](ShowsDesk&, ui::Form&) -> QWidget* { return nullptr; }));
  // From wherever the window put the focus as it opened, Tab comes round to the pair's one stop, the chosen
  // Read, within the dialog's three stops.
  for (int n = 0; n < 3 && !dialog.OptionModeConnect[1].HasFocus(); ++n) ASSERT_TRUE(x.Key(k::kTab));
  ASSERT_TRUE(FocusOn(desk, dialog.OptionModeConnect[1]));
  ASSERT_TRUE(x.Key(k::kDown));
  EXPECT_TRUE(dialog.OptionModeConnect[0].Value());
  ASSERT_TRUE(FocusOn(desk, dialog.OptionModeConnect[0]));
  Shoot(desk.renderer, dialog, "dialog_keys_connect_load_chosen.png");
  ASSERT_TRUE(x.Key(k::kTab));
  ASSERT_TRUE(FocusOn(desk, dialog.LabelButton[0]));  // the click area over OK's picture
  Shoot(desk.renderer, dialog, "dialog_keys_connect_ok_focused.png");
  ASSERT_TRUE(x.Key(k::kReturn));
  EXPECT_TRUE(Closed(desk, dialog));
  EXPECT_TRUE(desk.b.t.services.messages.Texts().empty());
  EXPECT_EQ(app.list.DeviceList[dev].Connected, kTrue);
  EXPECT_EQ(desk.b.device().MemoryRange(0, 96 + 28, 1), std::vector<std::uint8_t>{55});
  desk.renderer.Detach(dialog);
}

}  // namespace
