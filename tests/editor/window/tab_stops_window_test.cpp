// Tab through the device editor in a real X window (run under xvfb), for each model: with the gate, the
// compressor, both EQs and the limiter of the channels shown switched off, Tab through the input, output,
// level and routing pages stops on no control that looks disabled or is not on screen (a knob's value
// holder follows its knob), and the value keys and the wheel played at such a stop would send nothing:
// the device's memory stays as it was. With the sections on, Tab reaches their knobs' holders and the same
// keys change the device. Screenshots of a bypassed section and of a focused knob are saved next to the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "editor_desk.h"
#include "screen_grab.h"
#include "window/tab_walk.h"

namespace {

constexpr int kDev = 1;
constexpr int kImageBytes = 768 + 4 * 1536;  // bank 0: the image and the taps

std::vector<std::uint8_t> DeviceBytes(testsupport::EmulatedTcpDevice& d) { return d.device().MemoryRange(0, 0, kImageBytes); }

// Clicks the section's box (as the toolkit does for a click) until `frame` is as wanted.
void Switch(ui::CheckBox& box, const ui::Control& frame, bool enabled) {
  for (int n = 0; n < 2 && frame.Enabled() != enabled; ++n) box.UserClick();
  QApplication::processEvents();
  ASSERT_EQ(frame.Enabled(), enabled) << box.FullName();
}

void Sections(FrmDeviceEditor& e, bool on) {
  e.ImgNameTab[0].UserClick();
  Switch(e.CheckNGByp, e.NGFrame[0], on);
  Switch(e.CheckCmpByp, e.FrameCmpPar[0], on);
  Switch(e.CheckEqByp[0], e.FrameEq[0], on);
  e.ImgNameTab[4].UserClick();
  Switch(e.CheckLimByp, e.FrameLimPar[0], on);
  Switch(e.CheckEqByp[1], e.FrameEq[1], on);
}

// Tabs through the page of tab `tab` from the focus sink.
testsupport::TabWalk TabThrough(testsupport::EditorDesk& desk, int tab) {
  FrmDeviceEditor& e = desk.editor;
  e.ImgNameTab[tab].UserClick();
  QApplication::processEvents();
  e.TextFocus.SetFocus();
  return testsupport::TabThroughPage(desk.renderer, e, desk.renderer.WidgetOf(e.TextFocus), "tab " + std::to_string(tab),
                                     desk.device.device(), kImageBytes);
}

class EditorTabStops : public ::testing::TestWithParam<int> {};

TEST_P(EditorTabStops, NoStopLooksDisabledOrIsOffScreenAndTheSectionsKnobsTakeKeysWhenOn) {
  const int model = GetParam();
  testsupport::EditorDesk desk(model, "Stage " + std::to_string(model), kDev);
  ASSERT_TRUE(desk.added);
  FrmDeviceEditor& e = desk.editor;
  desk.list.LabelDev[kDev].UserDblClick();
  ASSERT_TRUE(e.Loaded());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(desk.renderer.MainFrame()));

  // Every section that can be switched off, off; then Tab through every page.
  Sections(e, false);
  const std::vector<std::uint8_t> off = DeviceBytes(desk.device);
  desk.device.device().ClearLog();
  std::vector<std::string> wrong;
  for (int tab : {0, 4, 12, 13}) {
    const testsupport::TabWalk w = TabThrough(desk, tab);
    EXPECT_GT(w.stops.size(), 3u) << tab;
    wrong.insert(wrong.end(), w.wrong.begin(), w.wrong.end());
    for (const ui::Control* c : w.stops) {
      // Nothing of a section switched off, of another page or of the other side.
      EXPECT_FALSE(c->Name() == "SliderNG" || c->Name() == "SliderCmp" || c->Name() == "Slider2" ||
                   c->Name() == "SliderLim" || c->Name() == "ComboHpLpType")
          << "tab " << tab << ": " << c->FullName();
    }
    if (tab == 0) {
      ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                              "tab_stops_model" + std::to_string(model) + "_bypassed.png"));
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " stops, the first " << wrong.front();
  EXPECT_TRUE(desk.device.device().FrameLog().empty());
  EXPECT_EQ(testsupport::FirstDifference(DeviceBytes(desk.device), off), -1);

  // The sections on: their knobs' holders are stops, and the value keys and the wheel change the device.
  Sections(e, true);
  struct Side {
    int tab;
    std::vector<ui::Slider*> holders;
  };
  std::vector<Side> sides(2);
  sides[0].tab = 0;
  for (int i = 0; i < 3; ++i) sides[0].holders.push_back(&e.SliderNG[i]);
  for (int i = 0; i < 6; ++i) sides[0].holders.push_back(&e.SliderCmp[i]);
  for (int i = 0; i < 13; ++i) sides[0].holders.push_back(&e.Slider2[i]);
  sides[1].tab = 4;
  for (int i = 0; i < 3; ++i) sides[1].holders.push_back(&e.SliderLim[i]);
  for (int i = 13; i < 17; ++i) sides[1].holders.push_back(&e.Slider2[i]);
  for (const Side& side : sides) {
    const testsupport::TabWalk w = TabThrough(desk, side.tab);
    EXPECT_TRUE(w.wrong.empty()) << w.wrong.front();
    // A band whose type has no gain shows its knob disabled: its holder is no stop either.
    for (ui::Slider* h : side.holders)
      EXPECT_EQ(w.Has(*h), desk.renderer.WidgetOf(*h->Face())->isEnabled()) << h->FullName();
    // The first and the last holder of the side: keys and the wheel change the device.
    for (ui::Slider* h : {side.holders.front(), side.holders.back()}) {
      h->SetFocus();
      QApplication::processEvents();
      QWidget* widget = desk.renderer.WidgetOf(*h);
      ASSERT_EQ(QApplication::focusWidget(), widget) << h->FullName();
      desk.device.device().ClearLog();
      std::vector<std::uint8_t> last = DeviceBytes(desk.device);
      int changes = 0;
      testsupport::PlayValueKeys(widget, [&] {
        const std::vector<std::uint8_t> now = DeviceBytes(desk.device);
        if (now != last) ++changes;
        last = now;
      });
      EXPECT_GE(changes, 3) << h->FullName();
      EXPECT_FALSE(desk.device.device().FrameLog().empty()) << h->FullName();
      if (side.tab == 0 && h == side.holders.front()) {
        ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                                "tab_stops_model" + std::to_string(model) + "_focused_knob.png"));
      }
    }
  }
  e.UserClose();
}

INSTANTIATE_TEST_SUITE_P(Models, EditorTabStops, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
