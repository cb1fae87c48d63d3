// The group editor's controls: every control the group modules name exists with its element numbers, the
// band sets sit in the frame of their side, and everything a user sees lies inside the client area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/group_controls.h"
#include "link_app.h"

namespace {

// Gives the element numbers an array really holds, for any control type. The result is compared as
// a vector, so order matters as well as content: a gap, an extra element or a different order
// fails the row.
template <class T>
std::vector<int> Indexes(const ui::ControlArray<T>& a) {
  return a.Indexes();
}

// Both ends are included, so Range(0, 16) gives 17 numbers; a `to` below `from` gives an empty
// vector.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

class GroupEditorControlsTest : public ::testing::Test {
 protected:
  // Declared before `c` because the controls are built from its services: members are constructed
  // in this order and destroyed in reverse, so `t` outlives the controls.
  testsupport::LinkTestApp t;
  GroupEditorControls c{t.app.svc};
};

TEST_F(GroupEditorControlsTest, ControlArraysHoldTheirElementNumbers) {
  // The arrays compared with this have element 8 alone; there is no element 0 to fall back on.
  const std::vector<int> one8 = {8};
  const std::vector<int> sides = {0, 1};
  // One set per EQ band: 0 to 12 belong to side 0 and 13 to 16 to side 1.
  const std::vector<int> sets = Range(0, 16);
  struct Case {
    const char* name;
    std::vector<int> got, want;
  };
  // The amplitude labels are numbered in two runs, 0 to 6 and 10 to 16, with 7 to 9 left out: 14
  // labels in all.
  std::vector<int> amp = Range(0, 6);
  for (int i = 10; i <= 16; ++i) amp.push_back(i);
  const Case cases[] = {
      {"FrameGain", Indexes(c.FrameGain), one8},       {"GainSl", Indexes(c.GainSl), one8},
      {"ImgGainSl", Indexes(c.ImgGainSl), one8},       {"FrameGainSl", Indexes(c.FrameGainSl), one8},
      {"GainText", Indexes(c.GainText), one8},         {"LabelGainSl", Indexes(c.LabelGainSl), one8},
      {"Slider1", Indexes(c.Slider1), one8},           {"FramePhase", Indexes(c.FramePhase), {0, 1, 2, 8}},
      {"OptionDly", Indexes(c.OptionDly), sides},      {"CheckLinkOut", Indexes(c.CheckLinkOut), Range(0, 7)},
      {"LblLinkOut", Indexes(c.LblLinkOut), Range(0, 7)}, {"CheckLinkStereo", Indexes(c.CheckLinkStereo), Range(0, 3)},
      {"LblLinkStereo", Indexes(c.LblLinkStereo), Range(0, 3)}, {"ImgNameTab", Indexes(c.ImgNameTab), Range(0, 7)},
      {"LblImgNameTab", Indexes(c.LblImgNameTab), Range(0, 7)}, {"LblNameTab", Indexes(c.LblNameTab), {0, 7}},
      {"FrameEqBtn", Indexes(c.FrameEqBtn), sides},    {"CheckEqByp", Indexes(c.CheckEqByp), sides},
      {"LblFlatEQ", Indexes(c.LblFlatEQ), sides},      {"BtnFlatEQ", Indexes(c.BtnFlatEQ), sides},
      {"FrameEq", Indexes(c.FrameEq), sides},          {"FrameEqsl", Indexes(c.FrameEqsl), sides},
      {"Frame280", Indexes(c.Frame280), sets},         {"LblEQType", Indexes(c.LblEQType), sets},
      {"ImgEQType", Indexes(c.ImgEQType), sets},       {"ImgEQGain", Indexes(c.ImgEQGain), sets},
      {"TxtEqGain", Indexes(c.TxtEqGain), sets},       {"TxtEqFreq", Indexes(c.TxtEqFreq), sets},
      {"TxtEqQ", Indexes(c.TxtEqQ), sets},             {"UDEqQ", Indexes(c.UDEqQ), sets},
      {"LblEQsByp", Indexes(c.LblEQsByp), sets},       {"ImgEQSByps", Indexes(c.ImgEQSByps), sets},
      {"Slider2", Indexes(c.Slider2), sets},           {"Frame10", Indexes(c.Frame10), {0}},
      {"Picture1", Indexes(c.Picture1), {0}},          {"Label5", Indexes(c.Label5), sets},
      {"LblFreqGraph", Indexes(c.LblFreqGraph), Range(0, 4)}, {"LblAmpGraph", Indexes(c.LblAmpGraph), amp},
      {"OptionGraph", Indexes(c.OptionGraph), sides},  {"Image12", Indexes(c.Image12), sides},
  };
  // Non-fatal checks, so one run reports every array whose numbers differ, each by its name.
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.name;
}

TEST_F(GroupEditorControlsTest, BandSetsSitInTheFrameOfTheirSideWithTheirRanges) {
  for (int k = 0; k <= 16; ++k) {
    const ui::Control* side = c.Frame280[k].Container();
    // Set 12 is the last one in FrameEq(0) and set 13 the first one in FrameEq(1).
    EXPECT_EQ(side, &c.FrameEq[k < 13 ? 0 : 1]) << k;
    EXPECT_EQ(c.ImgEQGain[k].Container(), &c.Frame280[k]) << k;
    EXPECT_EQ(c.Slider2[k].Max(), 60) << k;
    EXPECT_EQ(c.UDEqQ[k].Max(), 100) << k;
    // The band markers of both sides share the one graph picture, so their container doesn't
    // depend on k.
    EXPECT_EQ(c.Label5[k].Container(), &c.Picture1[0]) << k;
    // Captions count from 1 on each side: set 12 reads "13", set 13 starts again at "1" and set 16
    // reads "4".
    EXPECT_EQ(c.Frame280[k].Caption(), std::to_string(k < 13 ? k + 1 : k - 12)) << k;
  }
  // The slider runs opposite to the stored gain: the window shows a master gain of 100 at 240 -
  // 100 = 140, so this maximum is part of that conversion.
  EXPECT_EQ(c.Slider1[8].Max(), 240);
  // These delay limits are the larger, input ones; for an output the page holds the values to 340
  // and 48 itself.
  EXPECT_EQ(c.UpDownDlyA.Max(), 500);
  EXPECT_EQ(c.UpDownDlyF.Max(), 96);
  // The two sides' frames lie on top of each other, and so do their switches.
  for (auto* pair : {&c.FrameEq, &c.FrameEqBtn}) {
    EXPECT_EQ((*pair)[0].Left(), (*pair)[1].Left());
    EXPECT_EQ((*pair)[0].Top(), (*pair)[1].Top());
  }
  // The band bypass switch does not sit in the band frame the bypass disables.
  EXPECT_NE(c.CheckEqByp[0].Container(), &c.FrameEq[0]);
}

TEST_F(GroupEditorControlsTest, WhatTheUserSeesLiesInsideTheClientAreaAndHoldersOutside) {
  for (ui::Control* k : c.Controls()) {
    if (k->Container() != nullptr) continue;  // top-level controls only: their children are clipped by them
    // Compared by name, so both elements of FrameEqsl count as holders.
    const bool holder = k == &c.FramePictures || k->Name() == "FrameEqsl";
    // Edges are inclusive: a control whose right or bottom edge equals the client size still
    // counts as inside.
    const bool inside = k->Left() >= 0 && k->Top() >= 0 && k->Left() + k->Width() <= GroupEditorControls::kClientWidth &&
                        k->Top() + k->Height() <= GroupEditorControls::kClientHeight;
    // A holder has to start at or beyond the right edge; its vertical position and size are not
    // checked.
    if (holder)
      EXPECT_GE(k->Left(), GroupEditorControls::kClientWidth) << k->FullName();
    else
      EXPECT_TRUE(inside) << k->FullName();
  }
  // The hidden sliders are out of sight too.
  EXPECT_GE(c.Slider1[8].Left(), c.FrameGain[8].Width());
}

}  // namespace
