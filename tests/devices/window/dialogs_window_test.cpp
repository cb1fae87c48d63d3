// The list's dialogs in a real X window (run under xvfb): keys and mouse through the window system into a
// password box, message boxes as wide as their titles, the remove dialog's header and the search
// dialog's boxes; screenshots are saved next to the test.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "common/edit_lock.h"
#include "devices/frm_id_list.h"
#include "devices/frm_pwd_main.h"
#include "devices/frm_remove_device.h"
#include "devices/frm_search.h"
#include "devices_fixture.h"
#include "qtview/dialogs.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

// A renderer at 96 DPI and an App whose forms it shows.
struct RealWindow {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  devtest::DevicesTest f;
  RealWindow() { f.t.app.svc.forms = &renderer; }
};

void SaveShot(QWidget* window, const char* name) {
  QApplication::processEvents();
  QTest::qWait(100);
  const QPixmap shot = window->grab();
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
}

// The x pixel of the boundary before character `position` of a line edit.
int XOfPosition(QLineEdit& line, int position) {
  const int y = line.height() / 2;
  for (int x = 0; x < line.width(); ++x) {
    if (line.cursorPositionAt(QPoint(x, y)) >= position) return x;
  }
  return line.width() - 1;
}

TEST(PasswordBoxRealWindow, SelectAllSelectionsAndTypingOverThem) {
  RealWindow w;
  qtview::Renderer& renderer = w.renderer;
  devtest::DevicesTest& f = w.f;
  FrmPwdMain prompt(f.t.app);
  renderer.Attach(prompt);
  prompt.Show();
  QWidget* window = renderer.ViewOf(prompt)->Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto* line = qobject_cast<QLineEdit*>(renderer.WidgetOf(prompt.Text1));
  ASSERT_NE(line, nullptr);
  window->activateWindow();
  line->setFocus();
  QApplication::processEvents();

  QTest::keyClicks(line, "12345");
  EXPECT_EQ(prompt.Password.Text(), "12345");
  EXPECT_EQ(line->text(), QStringLiteral("*****")) << "the widget holds only the stars";
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(line->selectedText().size(), 5);
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClicks(line, "12");
  EXPECT_EQ(prompt.Password.Text(), "12") << "typing over the whole selection, not behind the old text";

  QTest::keyClick(line, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(line->selectedText().size(), 2);
  QTest::keyClicks(line, "abcd");
  QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(line->cursorPosition(), 2) << "the caret stays where the toolkit put it";
  QTest::keyClicks(line, "Z");
  EXPECT_EQ(prompt.Password.Text(), "abZ");

  // A drag with the mouse from the first boundary to the third selects "bZ"; typing replaces it.
  QTest::mousePress(line, Qt::LeftButton, {}, QPoint(XOfPosition(*line, 1), line->height() / 2));
  QTest::mouseMove(line, QPoint(XOfPosition(*line, 3), line->height() / 2));
  QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(XOfPosition(*line, 3), line->height() / 2));
  EXPECT_EQ(prompt.Text1.SelStart(), 1);
  EXPECT_EQ(prompt.Text1.SelLength(), 2);
  QTest::keyClicks(line, "9");
  EXPECT_EQ(prompt.Password.Text(), "a9");
  EXPECT_EQ(line->text(), QStringLiteral("**"));

  // Nothing copies the password out through the clipboard.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(line, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_EQ(prompt.Password.Text(), "a9");
  SaveShot(window, "password_box.png");
  renderer.Detach(prompt);
}

// Message boxes whose text is shorter than their title still show the whole title in the title bar.
TEST(MessageBoxRealWindow, AtLeastAsWideAsItsTitle) {
  qtview::QtMessageBoxService messages;
  const struct {
    const char* title;
    const char* text;
    ui::MsgIcon icon;
    ui::MsgButtons buttons;
  } boxes[] = {{"Old Password", "Password wrong", ui::MsgIcon::Exclamation, ui::MsgButtons::OK},
               {"Remove Device(s)", "Please select a device", ui::MsgIcon::Exclamation, ui::MsgButtons::OK},
               {"Remove Device(s)", "Remove selected device(s),\nare you sure?", ui::MsgIcon::None,
                ui::MsgButtons::YesNo},
               // A change that the list's lock refused after its dialog or question.
               {kLockedTitle, kListLockedText, ui::MsgIcon::Exclamation, ui::MsgButtons::OK}};
  bool first = true;
  for (const auto& b : boxes) {
    int width = 0;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      watch.stop();
      width = box->width();
      if (first) SaveShot(box, "message_box_title.png");
      if (std::string(b.title) == kLockedTitle) SaveShot(box, "list_locked_message.png");
      first = false;
      if (QAbstractButton* escape = box->escapeButton()) escape->click();
      else box->reject();
    });
    watch.start();
    messages.Show(b.text, b.title, b.buttons, b.icon);
    EXPECT_GE(width, qtview::TitleBarWidth(QString::fromLatin1(b.title))) << b.title << ": " << b.text;
  }
}

// The remove dialog's column titles fit their labels, and with nothing to remove no button shows.
TEST(RemoveDialogRealWindow, HeaderIsWholeAndTheNoticeHasNoHalfButtons) {
  RealWindow w;
  qtview::Renderer& renderer = w.renderer;
  devtest::DevicesTest& f = w.f;
  f.ListTcp(1, "10.0.0.1");
  f.ListTcp(2, "10.0.0.2");
  f.Window();
  FrmRemoveDevice dialog(f.t.app);
  renderer.Attach(dialog);
  dialog.Show();
  QWidget* window = renderer.ViewOf(dialog)->Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  for (ui::Label* title : {&dialog.LabelIp[0], &dialog.LabelType[0], &dialog.LabelStatus[0], &dialog.LabelPreset[0],
                           &dialog.LabelPreset[1]}) {
    auto* label = qobject_cast<QLabel*>(renderer.WidgetOf(*title));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << title->Caption();
  }
  SaveShot(window, "remove_dialog.png");
  dialog.Unload();

  f.t.app.list.DeviceList[1].Connected = kTrue;
  f.t.app.list.DeviceList[2].Connected = kTrue;
  dialog.Show();
  window = renderer.ViewOf(dialog)->Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QWidget* surface = renderer.ViewOf(dialog)->Surface();
  for (int k = 0; k < 2; ++k) {
    for (ui::Control* part : {static_cast<ui::Control*>(&dialog.ImageButton[k]), static_cast<ui::Control*>(&dialog.LabelScan[k])}) {
      QWidget* w = renderer.WidgetOf(*part);
      ASSERT_NE(w, nullptr);
      const QRect shown(w->mapTo(surface, QPoint(0, 0)), w->size());
      EXPECT_FALSE(shown.intersects(surface->rect())) << part->FullName() << " shows inside the notice dialog";
    }
  }
  SaveShot(window, "remove_dialog_notice.png");
  renderer.Detach(dialog);
}

// The ink of a picture, as the box around its dark pixels.
QRect DarkInk(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (QColor(image.pixel(x, y)).lightness() < 90) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// The strip's command signs sit in the middle of their buttons, and the addresses keep off the edge.
TEST(DeviceListRealWindow, StripSignsAreCentredAndAddressesHaveAMargin) {
  RealWindow w;
  qtview::Renderer& renderer = w.renderer;
  devtest::DevicesTest& f = w.f;
  f.ListTcp(1, "10.0.0.1");
  ui::Form frame("MDIFrmMain", f.t.app.svc);
  frame.SetMdiContainer(true);
  frame.Move(0, 0, 1024 * 15, 768 * 15);
  FrmIdList list(f.t.app);
  renderer.Attach(frame);
  renderer.Attach(list);
  frame.Show();
  list.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(renderer.MainFrame()));
  QWidget* surface = renderer.ViewOf(list)->Surface();
  QApplication::processEvents();
  for (int k : {2, 5, 6, 7, 8, 9}) {
    QWidget* cell = renderer.WidgetOf(list.ImageCommand[k]);
    ASSERT_NE(cell, nullptr);
    const QImage face = cell->grab().toImage();
    const QRect ink = DarkInk(face.copy(face.rect().adjusted(2, 2, -2, -2)));
    ASSERT_FALSE(ink.isEmpty()) << "command " << k << " shows its sign";
    const QPointF off = QRectF(ink).center() - QRectF(face.rect().adjusted(2, 2, -2, -2)).translated(-2, -2).center();
    EXPECT_LE(std::abs(off.x()), 1.5) << "command " << k;
    EXPECT_LE(std::abs(off.y()), 1.5) << "command " << k;
  }
  QWidget* address = renderer.WidgetOf(list.LabelIp[1]);
  ASSERT_NE(address, nullptr);
  EXPECT_GE(address->mapTo(surface, QPoint(0, 0)).x(), 4);

  // The title drags the window as the strip does.
  auto* title = renderer.WidgetOf(list.LabelTitleBar);
  ASSERT_NE(title, nullptr);
  const int left = list.Left();
  QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 8));
  QTest::mouseMove(title, QPoint(40, 8));
  QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 8));
  EXPECT_EQ(list.Left(), left + 30 * 15);
  SaveShot(renderer.ViewOf(list)->Window(), "device_list_strip.png");
  // The strip four times as large, to look at the signs.
  const QPixmap strip = surface->grab(QRect(0, 0, surface->width(), 30));
  strip.scaled(strip.size() * 4).save(QStringLiteral(TALVEX_SCREENSHOT_DIR "/device_list_strip_x4.png"), "PNG");
  renderer.Detach(list);
  renderer.Detach(frame);
}

// A search box that corrects a typed value leaves the caret at its end, in the real box too.
TEST(SearchDialogRealWindow, CorrectedBoxKeepsTheCaretAtTheEnd) {
  RealWindow w;
  qtview::Renderer& renderer = w.renderer;
  devtest::DevicesTest& f = w.f;
  f.t.services.network.addresses = {"192.168.1.5"};
  f.Links();
  FrmSearch dialog(f.t.app);
  renderer.Attach(dialog);
  dialog.Show();
  QWidget* window = renderer.ViewOf(dialog)->Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  auto* box = qobject_cast<QLineEdit*>(renderer.WidgetOf(dialog.TextSeveralIP[0]));
  ASSERT_NE(box, nullptr);
  window->activateWindow();
  box->setFocus();
  QApplication::processEvents();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, "0");
  EXPECT_EQ(box->text(), QStringLiteral("1"));
  EXPECT_EQ(box->cursorPosition(), 1);
  QTest::keyClicks(box, "92");
  EXPECT_EQ(box->text(), QStringLiteral("192"));
  EXPECT_EQ(dialog.TextSeveralIP[4].Text(), "192");
  SaveShot(window, "search_dialog.png");
  dialog.Unload();
  renderer.Detach(dialog);
}

}  // namespace
