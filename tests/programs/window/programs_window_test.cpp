// The program, preset-target and channel-name dialogs in a real X window (run under xvfb), drawn by the Qt
// renderer against an emulated device; each dialog is saved as a screenshot next to the test, and a store
// typed into the real widgets reaches the device.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/frm_edit_label.h"
#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "editor/frm_store_p.h"
#include "editor/program_dialogs.h"
#include "programs_desk.h"
#include "programs_fixture.h"
#include "qtview/dialogs.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

namespace {

using progtest::Shoot;
using progtest::ShowsDesk;

TEST(ProgramDialogsRealWindow, StoreTypedIntoTheWidgetsReachesTheDevice) {
  ShowsDesk desk(3);
  qtview::Renderer& renderer = desk.renderer;
  progtest::ProgramsBench& b = desk.b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();

  FrmStore store(app);
  renderer.Attach(store);
  store.Show();
  Shoot(renderer, store, "frm_store.png");
  auto* list = qobject_cast<QListWidget*>(renderer.WidgetOf(store.List1));
  auto* name = qobject_cast<QLineEdit*>(renderer.WidgetOf(store.Text1));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(list->count(), 50);
  EXPECT_TRUE(list->isWrapping());  // the entries flow into columns
  name->selectAll();
  QTest::keyClicks(name, "Matinee");
  QApplication::processEvents();
  EXPECT_EQ(store.Text1.Text(), "Matinee");
  b.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  store.LblShowCursor[1].UserClick();
  EXPECT_EQ(b.device().MemoryRange(1, 632, 7), std::vector<std::uint8_t>({'M', 'a', 't', 'i', 'n', 'e', 'e'}));
  renderer.Detach(store);

  FrmRead read(app);
  renderer.Attach(read);
  read.Show();
  Shoot(renderer, read, "frm_read.png");
  renderer.Detach(read);

  app.shell.DialogAction = 0;
  FrmStoreP several(app);
  renderer.Attach(several);
  several.Show();
  several.Check1[b.dev(1)].UserClick();
  Shoot(renderer, several, "frm_store_p.png");
  renderer.Detach(several);

  const char* channelNames[8] = {" Vox  ", " Gtr  ", " Keys ", "Drums ", "  FL  ", "  FR  ", " Sub  ", " Mon  "};
  for (int ch = 0; ch < 8; ++ch) app.devices.ChannelNames[b.dev()][ch] = channelNames[ch];
  FrmEditLabel names(app);
  renderer.Attach(names);
  names.Show();
  Shoot(renderer, names, "frm_edit_label.png");
  renderer.Detach(names);
}

// A single real click on the row "02:" makes position 2 the one "Select position" shows and the one Store
// writes (the stored "Show 1" in position 1 is kept); a position chosen in the box highlights its row.
TEST(ProgramDialogsRealWindow, TheClickedRowIsThePositionStoreWrites) {
  ShowsDesk desk(1);
  qtview::Renderer& renderer = desk.renderer;
  progtest::ProgramsBench& b = desk.b;
  ASSERT_TRUE(b.ok);
  FrmStore store(b.app());
  renderer.Attach(store);
  store.Show();
  auto* list = qobject_cast<QListWidget*>(renderer.WidgetOf(store.List1));
  auto* position = qobject_cast<QComboBox*>(renderer.WidgetOf(store.Combo1));
  auto* name = qobject_cast<QLineEdit*>(renderer.WidgetOf(store.Text1));
  ASSERT_TRUE(list != nullptr && position != nullptr && name != nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));

  // The position box first: 37 highlights "37:", in sight.
  emit position->activated(36);
  QApplication::processEvents();
  EXPECT_EQ(list->currentRow(), 36);
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(36))));
  Shoot(renderer, store, "frm_store_position_37.png");

  const QRect row = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QApplication::processEvents();
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(position->currentText(), "2");
  EXPECT_EQ(name->text(), "Show 2");
  Shoot(renderer, store, "frm_store_row_02_clicked.png");
  const std::vector<std::uint8_t> first = b.device().MemoryRange(1, 0, 8192);
  b.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  store.LblShowCursor[1].UserClick();
  const std::vector<std::uint8_t> stored = b.device().MemoryRange(1, 8192 + 632, 6);
  EXPECT_EQ(std::string(stored.begin(), stored.end()), "Show 2");
  EXPECT_EQ(b.device().MemoryRange(1, 0, 8192), first) << "position 1 kept";
  renderer.Detach(store);
}

void SendKey(QWidget* w, const QString& text) {
  QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, text, Qt::NoModifier);
  QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, text, Qt::NoModifier);
  QApplication::processEvents();
}

void Commit(QWidget* w, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(w, &event);
  QApplication::processEvents();
}

// A fresh store dialog holds the name of slot 1 without its pad, so typing goes on after it; a name of
// blanks is no name; characters the code page cannot hold, typed, committed by an input method or
// pasted at the start, are refused with the message and empty the box.
TEST(ProgramDialogsRealWindow, NameBoxesTakeTypingAndRefuseDoubleByteCharacters) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  progtest::ProgramsBench b;
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.devices.DeviceSettings[b.dev()].ProgramNames[0] = "Show 1          ";
  const std::string refused = program_dialogs::kAsciiOnlyMessage;

  FrmStore store(app);
  renderer.Attach(store);
  store.Show();
  auto* name = qobject_cast<QLineEdit*>(renderer.WidgetOf(store.Text1));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "Show 1");
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClicks(name, " late");
  QApplication::processEvents();
  EXPECT_EQ(store.Text1.Text(), "Show 1 late");
  EXPECT_EQ(name->text(), "Show 1 late");
  Shoot(renderer, store, "frm_store_typed.png");

  // Each way in for a character outside the code page, and a "?" of the user's own that stays.
  const std::size_t before = b.Messages().size();
  SendKey(name, QString::fromUtf8("\u4E2D"));
  EXPECT_EQ(store.Text1.Text(), "");
  EXPECT_EQ(name->text(), "");
  QTest::keyClicks(name, "Hall?");
  Commit(name, QString::fromUtf8("\u540D\u524D"));  // one message for the whole commit
  EXPECT_EQ(store.Text1.Text(), "");
  // Pasted, the character first or after others.
  for (const char* pasted : {"\u97F3\u697D Night", "Night \u97F3"}) {
    QApplication::clipboard()->setText(QString::fromUtf8(pasted));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(store.Text1.Text(), "") << pasted;
  }
  EXPECT_EQ(b.Messages().size(), before + 4);
  for (std::size_t i = before; i < b.Messages().size(); ++i) EXPECT_EQ(b.Messages()[i], refused);
  QTest::keyClicks(name, "Hall?");
  EXPECT_EQ(store.Text1.Text(), "Hall?");

  // The message as the user sees it.
  qtview::QtMessageBoxService qtMessages;
  ui::MessageBoxService* headless = app.svc.messages;
  app.svc.messages = &qtMessages;
  QTimer::singleShot(300, [] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    box->grab().save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/name_box_refused.png"), "PNG");
    std::printf("screenshot: %s\n", TALVEX_SCREENSHOT_DIR "/name_box_refused.png");
    box->close();
  });
  SendKey(name, QString::fromUtf8("\u4E2D"));
  app.svc.messages = headless;

  // Blanks only: no name, nothing sent.
  name->selectAll();
  QTest::keyClicks(name, "   ");
  EXPECT_EQ(store.Text1.Text(), "   ");
  b.device().ClearLog();
  store.LblShowCursor[1].UserClick();
  EXPECT_EQ(b.Messages().back(), "Please input the Name !");
  EXPECT_TRUE(b.device().FrameLog().empty());
  EXPECT_TRUE(store.Loaded());
  renderer.Detach(store);

  // The channel names open without the blanks that centre them, so a box of six takes more letters.
  const char* centred[8] = {"  Vox ", " Gtr  ", " Keys ", "Drums ", "  FL  ", "  FR  ", " Sub  ", " Mon  "};
  for (int ch = 0; ch < 8; ++ch) app.devices.ChannelNames[b.dev()][ch] = centred[ch];
  FrmEditLabel names(app);
  renderer.Attach(names);
  names.Show();
  auto* vox = qobject_cast<QLineEdit*>(renderer.WidgetOf(names.Text1[0]));
  ASSERT_NE(vox, nullptr);
  EXPECT_EQ(vox->text(), "Vox");
  QTest::mouseClick(vox, Qt::LeftButton);
  QTest::keyClick(vox, Qt::Key_End);
  QTest::keyClicks(vox, "al");
  EXPECT_EQ(names.Text1[0].Text(), "Voxal");
  SendKey(vox, QString::fromUtf8("\u4E2D"));
  EXPECT_EQ(names.Text1[0].Text(), "");
  EXPECT_EQ(b.Messages().back(), refused);
  QTest::keyClicks(vox, "Lead");
  Shoot(renderer, names, "frm_edit_label_typed.png");
  b.device().ClearLog();
  b.t.services.messages.QueueAnswer(ui::MsgResult::Yes);
  names.LblShowCursor[0].UserClick();
  EXPECT_EQ(b.device().MemoryRange(0, 100, 6), std::vector<std::uint8_t>({' ', 'L', 'e', 'a', 'd', ' '}));
  // centred again by the rule for three letters
  EXPECT_EQ(b.device().MemoryRange(0, 106, 6), std::vector<std::uint8_t>({' ', ' ', 'G', 't', 'r', ' '}));
  renderer.Detach(names);
}

}  // namespace
