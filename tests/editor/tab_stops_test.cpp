// The device editor's Tab stops for every model layout (both channel modes where the model has them), with
// every section that can be switched off off, and on: headless, each stop Tab reaches on each page stands
// for something enabled and on screen (its face for a value holder out of sight: inside the window and
// every container of it); the sections' knob holders are stops only while their sections are on.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "editor/frm_device_editor.h"
#include "engine/engine_standby.h"
#include "link_app.h"

namespace {

// The part of the control inside every container and the form's client area is not empty.
bool OnScreen(const ui::Control& c) {
  long x0 = c.Left(), y0 = c.Top(), x1 = x0 + c.Width(), y1 = y0 + c.Height();  // in the container's twips
  for (const ui::Control* k = c.Container(); k != nullptr; k = k->Container()) {
    x0 = std::max(x0, 0L), y0 = std::max(y0, 0L);
    x1 = std::min<long>(x1, k->Width()), y1 = std::min<long>(y1, k->Height());
    if (x0 >= x1 || y0 >= y1) return false;
    x0 += k->Left(), x1 += k->Left(), y0 += k->Top(), y1 += k->Top();
  }
  x0 = std::max(x0, 0L), y0 = std::max(y0, 0L);
  x1 = std::min<long>(x1, c.Parent().ScaleWidth()), y1 = std::min<long>(y1, c.Parent().ScaleHeight());
  return x0 < x1 && y0 < y1;
}

// Every stop of the page shown, once round from the start.
std::vector<const ui::Control*> Stops(ui::Form& f) {
  std::vector<const ui::Control*> stops;
  const ui::Control* at = nullptr;
  while (const ui::Control* next = f.NextTabStop(at)) {
    if (std::find(stops.begin(), stops.end(), next) != stops.end()) break;
    stops.push_back(next);
    at = next;
  }
  return stops;
}

struct Layout {
  int model;
  bool bridged;
};

class EditorTabStopsTest : public ::testing::TestWithParam<Layout> {};

TEST_P(EditorTabStopsTest, EveryStopIsEnabledAndOnScreenAndTheSectionsKnobsFollowTheirSections) {
  const Layout layout = GetParam();
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "sections on" : "sections off");
    testsupport::LinkTestApp t;
    t.app.shell.EditorDevice = 1;
    t.app.devices.DeviceSettings[1].ModelCode = static_cast<std::int16_t>(layout.model);
    DeviceHeader& hdr = t.app.devices.DeviceHeaders[1];
    hdr.BridgeCh12 = hdr.BridgeCh34 = layout.bridged ? 1 : 0;
    ProgramBlock& pb = t.app.devices.ProgramBlocks[1];
    const std::uint8_t off = on ? 0 : 0x0F;
    pb.GateBypass = pb.CompBypass = pb.InputEqBypass = pb.OutputEqBypass = pb.LimiterFlags = off;
    FrmDeviceEditor editor{t.app};
    editor.Show();
    std::set<const ui::Control*> reached;
    for (int tab = 0; tab < 14; ++tab) {
      if (!editor.ImgNameTab[tab].Shown() || !OnScreen(editor.ImgNameTab[tab])) continue;
      editor.ImgNameTab[tab].UserClick();
      if (tab == 0 || tab == 4) {
        const bool input = tab == 0;
        for (const ui::Control* section : {input ? static_cast<const ui::Control*>(&editor.NGFrame[0])
                                                 : static_cast<const ui::Control*>(&editor.FrameLimPar[0]),
                                           input ? static_cast<const ui::Control*>(&editor.FrameCmpPar[0])
                                                 : static_cast<const ui::Control*>(&editor.FrameLimPar[2]),
                                           static_cast<const ui::Control*>(&editor.FrameEq[input ? 0 : 1])})
          ASSERT_EQ(section->Enabled(), on) << section->FullName();
      }
      for (const ui::Control* c : Stops(editor)) {
        reached.insert(c);
        const ui::Control& face = c->Face() != nullptr ? *c->Face() : *c;
        EXPECT_TRUE(face.Usable() && OnScreen(face)) << "tab " << tab << ": " << c->FullName();
      }
    }
    // The sections' knobs, as their sections are; the FIR type list never (the FIR frame is not shown).
    for (const ui::ControlArray<ui::Slider>* holders : {&editor.SliderNG, &editor.SliderCmp, &editor.SliderLim}) {
      for (const ui::Slider* h : holders->Elements()) EXPECT_EQ(reached.count(h), on ? 1u : 0u) << h->FullName();
    }
    for (int k = 0; k < 17; ++k) EXPECT_EQ(reached.count(&editor.Slider2[k]), on ? 1u : 0u) << k;
    EXPECT_EQ(reached.count(&editor.ComboHpLpType), 0u);
    EXPECT_EQ(reached.count(&editor.TextFocus), 0u);
    // Cross-point holders follow their cells: those of the model's layout only.
    for (int k = 0; k < 16; ++k)
      EXPECT_EQ(reached.count(&editor.SliderMix[k]), editor.FrameMix[k].Visible() ? 1u : 0u) << k;
  }
}

bool Inside(const ui::Control& c, const ui::Control& frame) {
  for (const ui::Control* k = &c; k != nullptr; k = k->Container()) {
    if (k == &frame) return true;
  }
  return false;
}

// Frames drawn over the pages hide what lies under them: in standby the cover hides every page, so no
// control of a page (nor a holder whose knob is on one) is a stop or takes keys, and the same stops as before
// come back when the device wakes; the standby switch beside the cover works throughout. In a bridged pair
// the lock frames hide the second output's gain and polarity boxes on the level page.
TEST_P(EditorTabStopsTest, NothingUnderTheStandbyCoverOrABridgedPairsLockIsAStop) {
  const Layout layout = GetParam();
  testsupport::LinkTestApp t;
  t.app.shell.EditorDevice = 1;
  t.app.devices.DeviceSettings[1].ModelCode = static_cast<std::int16_t>(layout.model);
  DeviceHeader& hdr = t.app.devices.DeviceHeaders[1];
  hdr.BridgeCh12 = hdr.BridgeCh34 = layout.bridged ? 1 : 0;
  FrmDeviceEditor editor{t.app};
  editor.Show();
  const auto onAPage = [&](const ui::Control& c) {
    const ui::Control& face = c.Face() != nullptr ? *c.Face() : c;
    for (int p = 0; p < 3; ++p) {
      if (Inside(c, editor.FramePage[p]) || Inside(face, editor.FramePage[p])) return true;
    }
    return false;
  };
  const auto standby = [&](bool on) {
    hdr.Standby = on ? 1 : 0;
    ModStandby(t.app).CopyStandbyToListAndShow(1, true);
    ASSERT_EQ(editor.FrameStandByON.Visible(), on);
  };
  for (int tab : {0, 4, 12, 13}) {
    SCOPED_TRACE("tab " + std::to_string(tab));
    editor.ImgNameTab[tab].UserClick();
    const std::vector<const ui::Control*> awake = Stops(editor);
    EXPECT_GT(std::count_if(awake.begin(), awake.end(), [&](const ui::Control* c) { return onAPage(*c); }), 3);
    standby(true);
    for (const ui::Control* c : Stops(editor)) EXPECT_FALSE(onAPage(*c)) << c->FullName();
    for (const ui::Control* c : editor.Controls()) {
      if (onAPage(*c) && c->Shown()) {
        EXPECT_FALSE(c->InputEnabled()) << c->FullName();
      }
    }
    EXPECT_TRUE(editor.ImageStandby.InputEnabled());
    standby(false);
    EXPECT_EQ(Stops(editor), awake);
    if (tab != 12) continue;
    // The level page: the lock frames over the second output of each bridged pair.
    for (int ch : {5, 7}) {
      if (!editor.FramePhase[ch].Shown()) continue;  // no such output in the model
      for (const ui::Control* c : {static_cast<const ui::Control*>(&editor.Check2[ch]),
                                   static_cast<const ui::Control*>(&editor.GainText[ch]),
                                   static_cast<const ui::Control*>(&editor.Slider1[ch])}) {
        const bool stop = std::find(awake.begin(), awake.end(), c) != awake.end();
        EXPECT_EQ(stop, !layout.bridged) << c->FullName();
        EXPECT_EQ(c->InputEnabled(), !layout.bridged) << c->FullName();
      }
    }
    for (int ch : {4, 6}) {
      if (!editor.FramePhase[ch].Shown()) continue;
      EXPECT_NE(std::find(awake.begin(), awake.end(), &editor.Check2[ch]), awake.end()) << ch;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EditorTabStopsTest,
                         ::testing::Values(Layout{0, false}, Layout{1, false}, Layout{2, false}, Layout{3, false},
                                           Layout{3, true}, Layout{4, false}, Layout{4, true}));

}  // namespace
