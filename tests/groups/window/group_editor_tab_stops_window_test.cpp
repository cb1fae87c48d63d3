// Tab through the group editor in a real X window (run under xvfb), for a group of one member of each
// model: with every channel's EQ bypassed (a fresh device's default), Tab from Master Gain through an input
// and an output page stops on no control that looks disabled or is not on screen (a band's gain holder
// follows its knob; the other side's holders follow their hidden frame), nothing is sent and the member's
// memory stays as it was. With the EQ on, Tab reaches the side's band holders whose knobs are enabled (not
// those of a band whose type has no gain) and the value keys and the wheel change the member. Screenshots of the bypassed EQ and of a focused band knob are saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "group_engine/group_senders.h"
#include "group_members.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "link/strict_failures.h"
#include "qtview/main_frame_window.h"
#include "qtview/pictures.h"
#include "qtview/renderer.h"
#include "screen_grab.h"
#include "window/tab_walk.h"

namespace {

constexpr int kImageBytes = 768;

struct Desk {
  explicit Desk(int model) : members({{1, model}}) {
    members.app().svc.forms = &renderer;
    frame.SetMdiContainer(true);
    frame.SetCaption("VEK Talvex");
    frame.Move(0, 0, 1120 * 15, 760 * 15);
    renderer.Attach(frame);
    frame.Show();
  }
  ~Desk() { renderer.Detach(frame); }
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  qtview::PictureRegistry pictures;
  qtview::Renderer renderer{pictures, 96};
  grouptest::GroupMembers members;
  ui::Form frame{"MDIFrmMain", members.app().svc};
  GroupEditorWindow holder{members.app(), [this](ui::Form& form) { renderer.Attach(form); }};

  std::vector<std::uint8_t> Bytes() { return members.device(0).MemoryRange(0, 0, kImageBytes); }
};

// Tabs through the page of tab `tab` from Master Gain's box.
testsupport::TabWalk TabThrough(Desk& d, FrmEditGroup& w, int tab) {
  w.ImgNameTab[tab].UserClick();
  QApplication::processEvents();
  w.GainText[8].SetFocus();
  return testsupport::TabThroughPage(d.renderer, w, d.renderer.WidgetOf(w.GainText[8]), "tab " + std::to_string(tab),
                                     d.members.device(0), kImageBytes);
}

class GroupEditorTabStops : public ::testing::TestWithParam<int> {};

TEST_P(GroupEditorTabStops, NoStopLooksDisabledOrIsOffScreenAndTheBandKnobsTakeKeysWhenOn) {
  const int model = GetParam();
  Desk d(model);
  ASSERT_TRUE(d.members.ok);
  App& app = d.members.app();
  GroupParams& p = d.members.params();
  for (int c = 0; c < 4; ++c) p.Channel(GroupParams::kInputEqBypass, c) = 1;
  for (int c = 0; c < 8; ++c) p.Channel(GroupParams::kOutputEqBypass, c) = 1;
  {
    StrictFailureReport report(app);
    ModGroupSenders(app).SyncGroupToDevice(0, d.members.dev(0));
  }
  OpenGroupEditor(app, 0);
  ASSERT_NE(d.holder.Window(), nullptr);
  FrmEditGroup& w = *d.holder.Window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.renderer.MainFrame()));
  QApplication::processEvents();

  const std::vector<std::uint8_t> off = d.Bytes();
  d.members.device(0).ClearLog();
  std::vector<std::string> wrong;
  for (int tab : {0, 4, 0}) {
    const testsupport::TabWalk walk = TabThrough(d, w, tab);
    EXPECT_GT(walk.stops.size(), 3u) << tab;
    wrong.insert(wrong.end(), walk.wrong.begin(), walk.wrong.end());
    for (const ui::Control* c : walk.stops) EXPECT_NE(c->Name(), "Slider2") << "tab " << tab << ": " << c->FullName();
    if (tab == 0) {
      ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                              "group_tab_stops_model" + std::to_string(model) + "_bypassed.png"));
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " stops, the first " << wrong.front();
  EXPECT_TRUE(d.members.device(0).FrameLog().empty());
  EXPECT_EQ(testsupport::FirstDifference(d.Bytes(), off), -1);

  // The EQ on, on an input and an output: the side's band holders are stops and take the keys.
  for (int tab : {0, 4}) {
    const int s = tab == 0 ? 0 : 1;
    w.ImgNameTab[tab].UserClick();
    w.CheckEqByp[s].UserClick();
    QApplication::processEvents();
    ASSERT_TRUE(w.FrameEq[s].Enabled()) << tab;
    const testsupport::TabWalk walk = TabThrough(d, w, tab);
    EXPECT_TRUE(walk.wrong.empty()) << walk.wrong.front();
    const int first = s == 0 ? 0 : 13;
    const int last = s == 0 ? 12 : 16;
    // A band whose type has no gain (a high-pass) shows its knob disabled: its holder is no stop either.
    int knob = -1;
    for (int k = first; k <= last; ++k) {
      const bool on = d.renderer.WidgetOf(w.ImgEQGain[k])->isEnabled();
      if (on && knob < 0) knob = k;
      EXPECT_EQ(walk.Has(w.Slider2[k]), on) << k;
    }
    ASSERT_GE(knob, 0);
    w.Slider2[knob].SetFocus();
    QApplication::processEvents();
    QWidget* widget = d.renderer.WidgetOf(w.Slider2[knob]);
    ASSERT_EQ(QApplication::focusWidget(), widget);
    d.members.device(0).ClearLog();
    std::vector<std::uint8_t> last_ = d.Bytes();
    int changes = 0;
    testsupport::PlayValueKeys(widget, [&] {
      const std::vector<std::uint8_t> now = d.Bytes();
      if (now != last_) ++changes;
      last_ = now;
    });
    EXPECT_GE(changes, 3) << tab;
    if (tab == 0) {
      ASSERT_TRUE(testsupport::SaveScreenshot(TALVEX_SCREENSHOT_DIR,
                                              "group_tab_stops_model" + std::to_string(model) + "_focused_knob.png"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Models, GroupEditorTabStops, ::testing::Values(0, 1, 2, 3, 4));

}  // namespace
