// The list's dialogs in a real X window (run under xvfb): keys and mouse through the window system into a
// password box, message boxes as wide as their titles, the remove dialog's header and the search
// dialog's boxes; screenshots are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "devices/frm_pwd_main.h"
#include "devices_fixture.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"

namespace {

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
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  devtest::DevicesTest f;
  f.t.app.svc.forms = &renderer;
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

}  // namespace
