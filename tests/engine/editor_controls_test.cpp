// The editor's control set: every array holds exactly the elements the rest of the system addresses.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controls/editor_controls.h"
#include "ui/headless.h"

namespace {

// Builds the editor's controls on headless UI services and compares each control array with a
// written-out expectation. Indexes() is compared as an ordered vector, so a missing element, an
// extra one or a changed order fails alike. Arrays with holes get explicit lists, while gapless
// ones use the inclusive Range helper, which gives an empty list when last is below first. The
// final test pins the upper limits of the sliders and up-downs. Every test gets its own fixture,
// so no control state carries over.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

class EditorControlsTest : public ::testing::Test {
 protected:
  // Must stay declared before the editor, whose initializer calls services.Services().
  ui::HeadlessServices services;
  EditorControls editor{services.Services()};
};

TEST_F(EditorControlsTest, SparseArraysHoldTheirListedElements) {
  std::vector<int> blocks;
  // Eight groups of six consecutive indexes give 48 elements, for example 10 to 15 for base 10.
  // The two single additions below make it 50.
  for (int base : {0, 10, 20, 30, 100, 200, 300, 400})
    for (int s = 0; s < 6; ++s) blocks.push_back(base + s);
  blocks.push_back(6);
  blocks.push_back(16);
  // 6 and 16 were appended after 405, and the comparison is by position, so the list has to be in
  // ascending order first.
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(editor.Label100.Indexes(), blocks);
  EXPECT_EQ(editor.ImgBlock.Indexes(), blocks);
  EXPECT_EQ(editor.Timer1.Indexes(), std::vector<int>{35});
  EXPECT_EQ(editor.Label8.Indexes(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 21, 22}));
  EXPECT_EQ(editor.FrameGain.Indexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}));
  EXPECT_EQ(editor.LblNameTab.Indexes(), (std::vector<int>{0, 7, 12, 13}));
  EXPECT_EQ(editor.Line100.Indexes(), (std::vector<int>{2, 3, 4, 6, 7, 8, 9, 10}));
  EXPECT_EQ(editor.Label2.Indexes(), (std::vector<int>{0, 1, 3, 8}));
  EXPECT_EQ(editor.Frame8.Indexes(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(editor.Frame20.Exists(4) && editor.Frame22.Exists(8) && editor.FrameGenLev.Exists(0) &&
              editor.Frame6.Exists(0) && editor.Label3.Exists(8) && editor.Label13.Exists(0) &&
              editor.LabelMix.Exists(13));
}

TEST_F(EditorControlsTest, DenseArraysCoverTheirRanges) {
  EXPECT_EQ(editor.ShapeLed.Indexes(), Range(0, 125));
  EXPECT_EQ(editor.ShapeLedLim.Indexes(), Range(0, 8));
  EXPECT_EQ(editor.ImgNameTab.Indexes(), Range(0, 13));
  EXPECT_EQ(editor.LblImgNameTab.Indexes(), Range(0, 13));
  EXPECT_EQ(editor.Slider1.Indexes(), Range(0, 10));
  EXPECT_EQ(editor.GainText.Indexes(), Range(0, 10));
  EXPECT_EQ(editor.GainSl.Indexes(), Range(0, 10));
  EXPECT_EQ(editor.Check2.Indexes(), Range(0, 8));
  EXPECT_EQ(editor.FramePhase.Indexes(), Range(0, 8));
  EXPECT_EQ(editor.ImgMute.Indexes(), Range(0, 7));
  EXPECT_EQ(editor.ImgMuteG.Indexes(), Range(0, 8));
  // The loop works only while the three arrays share one type, because the element type of the
  // pointer list is deduced.
  for (auto* a : {&editor.TxtEqGain, &editor.TxtEqFreq, &editor.TxtEqQ}) EXPECT_EQ(a->Indexes(), Range(0, 16));
  EXPECT_EQ(editor.Slider2.Indexes(), Range(0, 16));
  EXPECT_EQ(editor.UDEqQ.Indexes(), Range(0, 16));
  EXPECT_EQ(editor.Label5.Indexes(), Range(0, 16));
  EXPECT_EQ(editor.SliderMix.Indexes(), Range(0, 15));
  EXPECT_EQ(editor.FrameMix.Indexes(), Range(0, 15));
  EXPECT_EQ(editor.LineOut1.Indexes(), Range(0, 15));
  EXPECT_EQ(editor.CheckLinkOut.Indexes(), Range(0, 7));
  EXPECT_EQ(editor.CheckLinkStereo.Indexes(), Range(0, 3));
  EXPECT_EQ(editor.SliderCmp.Indexes(), Range(0, 5));
  EXPECT_EQ(editor.FrameCmpPar.Indexes(), Range(0, 5));
  EXPECT_EQ(editor.LabelCmpPar.Indexes(), Range(0, 8));
  EXPECT_EQ(editor.ImgFirType.Indexes(), Range(0, 4));
  EXPECT_EQ(editor.ImageBtn.Indexes(), Range(0, 11));
  EXPECT_EQ(editor.FrameOutputLevelLock.Indexes(), Range(0, 3));
}

TEST_F(EditorControlsTest, KnobHoldersHaveTheirStepCounts) {
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(editor.Slider1[i].Max(), i == 9 ? 100 : 240) << i;
  // Sixty steps of half a dB span the EQ gain: position 0 is +15 dB, 30 is 0 dB and 60 is -15 dB.
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(editor.Slider2[i].Max(), 60);
  // Each table is indexed by element number, so its order is part of the expectation: SliderLim[1]
  // must stop at 49.
  const int ng[] = {6, 12, 28}, lim[] = {150, 49, 40}, cmp[] = {150, 30, 100, 29, 29, 240};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(editor.SliderNG[i].Max(), ng[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(editor.SliderLim[i].Max(), lim[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(editor.SliderCmp[i].Max(), cmp[i]);
  EXPECT_EQ(editor.SliderNoiseLev.Max(), 40);
  EXPECT_EQ(editor.UpDownDlyA.Max(), 500);
  EXPECT_EQ(editor.UpDownDlyF.Max(), 96);
  EXPECT_EQ(editor.ComboHpLpS[0].ListCount(), 13);
}

}  // namespace
