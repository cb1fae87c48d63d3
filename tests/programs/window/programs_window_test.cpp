// The program, preset-target and channel-name dialogs in a real X window (run under xvfb), drawn by the Qt
// renderer against an emulated device; each dialog is saved as a screenshot next to the test, and a store
// typed into the real widgets reaches the device.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <string>

#include "editor/frm_edit_label.h"
#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "editor/frm_store_p.h"
#include "programs_fixture.h"
#include "qtview/form_view.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"

namespace {

void Shoot(qtview::Renderer& renderer, ui::Form& form, const char* file) {
  qtview::FormView* view = renderer.ViewOf(form);
  ASSERT_NE(view, nullptr);
  QWidget* window = view->Window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QApplication::processEvents();
  QTest::qWait(50);
  const QPixmap shot = window->grab();
  ASSERT_FALSE(shot.isNull());
  const QString path = QStringLiteral(TALVEX_SCREENSHOT_DIR "/") + QString::fromLatin1(file);
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
}

TEST(ProgramDialogsRealWindow, StoreTypedIntoTheWidgetsReachesTheDevice) {
  qtview::PictureRegistry pictures;
  qtview::Renderer renderer(pictures, 96);
  progtest::ProgramsBench b(3);
  ASSERT_TRUE(b.ok);
  App& app = b.app();
  app.shell.ExtendedPrograms = kTrue;
  for (int s = 0; s < 12; ++s)
    app.devices.DeviceSettings[b.dev()].ProgramNames[s] = "Show " + std::to_string(s + 1) + std::string(s < 9 ? 10 : 9, ' ');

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

}  // namespace
