// Tabs, the signal-flow diagram's clicks and the focus hand-over of the device editor.

#include <gtest/gtest.h>

#include "editor/frm_device_editor.h"
#include "link_app.h"

namespace {

class EditorPagesTest : public ::testing::Test {
 protected:
  EditorPagesTest() {
    t.app.shell.EditorDevice = 1;
    editor.Show();
    redrawsAtStart = editor.Picture1[0].ClsCount();
  }
  // Redraws of the response graph since the editor was shown.
  int Redraws() const { return editor.Picture1[0].ClsCount() - redrawsAtStart; }
  testsupport::LinkTestApp t;
  FrmDeviceEditor editor{t.app};
  int redrawsAtStart = 0;
};

TEST_F(EditorPagesTest, DiagramBlocksSelectTheirChannelOrTheLevelPage) {
  struct Case {
    int element, tab;
  };
  const Case cases[] = {
      {0, 0},     {1, 12},   {2, 0},     {3, 12},  {4, 0},   {5, 0},    // input A: NG Level Delay Pol PEQ Cmp
      {23, 12},   {24, 2},   {35, 3},                                     // input C polarity, C PEQ, D Cmp
      {100, 4},   {101, 4},  {102, 4},   {103, 12}, {104, 12}, {105, 4},  // output 1
      {201, 5},   {405, 7},                                               // output 2 PEQ, output 4 limiter
      {6, -1},    {16, -1},  {99, -1},   {106, -1}, {500, -1}, {-1, -1},  // "All Pass" and unknown elements
  };
  for (const Case& c : cases) EXPECT_EQ(FrmDeviceEditor::DiagramBlockTab(c.element), c.tab) << c.element;
}

TEST_F(EditorPagesTest, ChannelTabSetsPageAndChannelAndRefreshesWithoutSending) {
  editor.ImgNameTab[5].UserClick();
  EXPECT_EQ(t.app.editor.EditorPage, 5);
  EXPECT_EQ(t.app.editor.CurrentChannel, 5);
  EXPECT_EQ(editor.TxtEqFreq[13].Text(), "20");  // the page was filled (output 2's first band)
  EXPECT_EQ(Redraws(), 1);  // the channel's curve
  EXPECT_EQ(t.app.link.SendSuspended, kFalse);
  EXPECT_TRUE(editor.FrameOut.Visible());
  EXPECT_FALSE(editor.FrameIn0.Visible());
  EXPECT_EQ(editor.LblImgNameTab[5].ForeColor(), editor_colors::kOn);
  EXPECT_EQ(editor.ImgNameTab[5].Picture(), editor.TabOn.Picture());
  for (int i = 0; i < 14; ++i)
    if (i != 5) {
      EXPECT_EQ(editor.LblImgNameTab[i].ForeColor(), editor_colors::kOff) << i;
    }

  // The tab already shown does nothing at all.
  editor.TxtEqFreq[13].SetText("1");
  editor.LblImgNameTab[5].UserClick();
  EXPECT_EQ(editor.TxtEqFreq[13].Text(), "1");
  EXPECT_EQ(Redraws(), 1);
}

TEST_F(EditorPagesTest, LevelAndRoutingPagesKeepTheChannel) {
  editor.ImgNameTab[2].UserClick();
  editor.ImgNameTab[13].UserClick();  // the diagram of the routing page keeps the channel
  editor.Label100[23].UserClick();    // "Polarity" of input C
  EXPECT_EQ(t.app.editor.EditorPage, kEditorPageLevel);
  EXPECT_EQ(t.app.editor.CurrentChannel, 2);
  EXPECT_GT(editor.FramePage[1].ZIndex(), editor.FramePage[0].ZIndex());
  EXPECT_GT(editor.FramePage[1].ZIndex(), editor.FramePage[2].ZIndex());
  editor.ImgNameTab[13].UserClick();
  EXPECT_EQ(t.app.editor.EditorPage, kEditorPageRouting);
  EXPECT_EQ(t.app.editor.CurrentChannel, 2);
  editor.Label100[201].UserClick();  // "PEQ" of output 2
  EXPECT_EQ(t.app.editor.EditorPage, 5);
  EXPECT_TRUE(editor.FrameOut.Visible());
}

TEST_F(EditorPagesTest, FocusMovesToTheFocusBoxOnlyAfterItHadAndLostTheFocus) {
  // After the set-up the flag is set: a selection leaves the focus where it is.
  ASSERT_EQ(t.app.editor.FocusBoxActive[1], kTrue);
  editor.TxtEqGain[0].SetFocus();
  editor.ImgNameTab[1].UserClick();
  EXPECT_TRUE(editor.TxtEqGain[0].HasFocus());

  // Once the focus box had the focus and lost it, the next selection hands the focus to it.
  editor.TextFocus.SetFocus();
  editor.TxtEqGain[1].SetFocus();
  EXPECT_EQ(t.app.editor.FocusBoxActive[1], kFalse);
  editor.ImgNameTab[2].UserClick();
  EXPECT_TRUE(editor.TextFocus.HasFocus());
  EXPECT_EQ(t.app.editor.FocusBoxActive[1], kTrue);
}

}  // namespace
