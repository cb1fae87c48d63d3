// The standby cover in a real X window (run under xvfb), for each model: a device in standby, its editor open
// on each page in turn, the cover over the pages. Tab round the window stops on no control under the cover,
// and Up, PageUp, Down, End, Space and the wheel played at every stop, a click and the wheel on the cover
// where the page's boxes lie, change no byte of the device and none of the PC's records of it. The editor's
// standby switch then wakes the device: the page's controls take keys again and send. Screenshots of the
// cover and of the woken page are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "common/device_records.h"
#include "editor_desk.h"
#include "screen_grab.h"
#include "window/tab_walk.h"

namespace {

constexpr int kDev = 1;
constexpr int kImageBytes = 768 + 4 * 1536;  // bank 0: the image and the taps
constexpr int kStandbyAddress = 49;

// What the PC holds of the device: its header and program block, its FIR settings, its list entry's standby.
struct PcRecords {
  std::vector<std::uint8_t> bytes;
  FirSettingsTable::value_type fir;
  std::uint8_t listStandby;
  bool operator==(const PcRecords&) const = default;
};

PcRecords Records(App& app) {
  PcRecords r{std::vector<std::uint8_t>(96 + 672), app.fir.FirSettingsApplied[kDev], app.list.DeviceList[kDev].Standby};
  HeaderToBytes(app.devices.DeviceHeaders[kDev], r.bytes.data(), FieldOrder::Record);
  ProgramBlockToBytes(app.devices.ProgramBlocks[kDev], r.bytes.data() + 96, FieldOrder::Record);
  return r;
}

bool Inside(const ui::Control& c, const ui::Control& frame) {
  for (const ui::Control* k = &c; k != nullptr; k = k->Container()) {
    if (k == &frame) return true;
  }
  return false;
}

// Under the cover: on one of the pages, or a value holder whose knob is.
bool UnderCover(const FrmDeviceEditor& e, const ui::Control& c) {
  const ui::Control& face = c.Face() != nullptr ? *c.Face() : c;
  for (int p = 0; p < 3; ++p) {
    if (Inside(c, e.FramePage[p]) || Inside(face, e.FramePage[p])) return true;
  }
  return false;
}

class StandbyCover : public ::testing::TestWithParam<int> {};

TEST_P(StandbyCover, NothingUnderTheCoverTakesInputAndTheWokenPageSends) {
  const int model = GetParam();
  testsupport::EditorDesk desk(model, "Stage " + std::to_string(model), kDev);
  ASSERT_TRUE(desk.added);
  FrmDeviceEditor& e = desk.editor;
  emu::Device& device = desk.device.device();
  App& app = desk.t.app;
  // The device sleeps before its editor opens, and the PC's records say so, as its read left them.
  device.SetMemory(0, kStandbyAddress, {1});
  app.devices.DeviceHeaders[kDev].Standby = 1;
  app.list.DeviceList[kDev].Standby = 1;
  desk.list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(e.Loaded());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));
  QWidget* cover = desk.renderer.WidgetOf(e.FrameStandByON);
  ASSERT_NE(cover, nullptr);

  const auto sleepingWalk = [&](const std::string& page) {
    SCOPED_TRACE(page);
    QApplication::processEvents();
    ASSERT_TRUE(e.FrameStandByON.Visible());
    ASSERT_TRUE(cover->isVisible());
    const std::vector<std::uint8_t> bytes = device.MemoryRange(0, 0, kImageBytes);
    const PcRecords records = Records(app);
    device.ClearLog();
    int stops = 0;
    e.TextFocus.SetFocus();
    testsupport::WalkTab(desk.renderer.WidgetOf(e.TextFocus), 400, [&](QWidget* w) {
      const ui::Control* c = testsupport::ControlOfWidget(desk.renderer, e, w);
      if (c == nullptr) return;  // another window's
      ++stops;
      EXPECT_FALSE(UnderCover(e, *c)) << c->FullName();
      testsupport::PlayValueKeys(w, [] {});
      QTest::keyClick(w, Qt::Key_Space);
      QApplication::processEvents();
    });
    // A click and the wheel on the cover where the page's value boxes and lists lie (every fourth of them:
    // enough, and quick) reach none of them.
    int pressed = 0, seen = 0;
    for (ui::Control* c : e.Controls()) {
      const bool box = c->Kind() == ui::ControlKind::TextBox || c->Kind() == ui::ControlKind::ComboBox;
      if (!box || !c->Shown() || !UnderCover(e, *c) || seen++ % 4 != 0) continue;
      const QWidget* under = desk.renderer.WidgetOf(*c);
      const QPoint at = cover->mapFromGlobal(under->mapToGlobal(under->rect().center()));
      if (!cover->rect().contains(at)) continue;
      ++pressed;
      QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, at);
      QApplication::processEvents();
      EXPECT_NE(QApplication::focusWidget(), under) << c->FullName();
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : cover, Qt::Key_Up);
      testsupport::TurnWheel(cover, true);
    }
    EXPECT_GT(pressed, 0);
    EXPECT_TRUE(device.FrameLog().empty()) << stops << " stops";
    EXPECT_EQ(testsupport::FirstDifference(device.MemoryRange(0, 0, kImageBytes), bytes), -1);
    EXPECT_TRUE(Records(app) == records);
  };

  // The page the editor opened on, then every other page, each put to sleep with the editor's switch.
  sleepingWalk("opened in standby");
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                          "standby_cover_model" + std::to_string(model) + ".png"));
  for (int tab : {0, 4, 12, 13}) {
    e.ImageStandby.UserClick();  // awake
    QApplication::processEvents();
    ASSERT_FALSE(e.FrameStandByON.Visible());
    e.ImgNameTab[tab].UserClick();
    e.ImageStandby.UserClick();  // asleep
    ASSERT_EQ(device.MemoryRange(0, kStandbyAddress, 1)[0], 1);
    sleepingWalk("tab " + std::to_string(tab));
  }

  // Woken by the switch: the delay box of the channel page takes the focus from Tab and its keys send.
  e.ImageStandby.UserClick();
  e.ImgNameTab[4].UserClick();
  QApplication::processEvents();
  ASSERT_EQ(device.MemoryRange(0, kStandbyAddress, 1)[0], 0);
  ASSERT_FALSE(cover->isVisible());
  bool reached = false;
  e.TextFocus.SetFocus();
  testsupport::WalkTab(desk.renderer.WidgetOf(e.TextFocus), 400, [&](QWidget* w) {
    if (testsupport::ControlOfWidget(desk.renderer, e, w) == &e.UpDownDlyA) reached = true;
  });
  EXPECT_TRUE(reached);
  e.UpDownDlyA.SetFocus();
  QApplication::processEvents();
  QWidget* adjust = desk.renderer.WidgetOf(e.UpDownDlyA);
  ASSERT_EQ(QApplication::focusWidget(), adjust);
  const std::vector<std::uint8_t> before = device.MemoryRange(0, 0, kImageBytes);
  device.ClearLog();
  QTest::keyClick(adjust, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_FALSE(device.FrameLog().empty());
  EXPECT_NE(testsupport::FirstDifference(device.MemoryRange(0, 0, kImageBytes), before), -1);
  ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                          "standby_woken_model" + std::to_string(model) + ".png"));
  e.UserClose();
}

INSTANTIATE_TEST_SUITE_P(Models, StandbyCover, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
