// The group editor window against a group of emulated members: opening (the device editor closed first,
// output 1 built, input A shown), what each channel's page shows, the tab change that sends nothing, stored
// bytes beyond the controls' ranges, the list lock, switching to another group and closing.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/shell_state.h"
#include "group_members.h"
#include "group_engine/group_graph.h"
#include "link/commands.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"

namespace {

using grouptest::DistinctParams;
using grouptest::GroupMembers;

constexpr int kOn = editor_colors::kOn;
constexpr int kOff = editor_colors::kOff;

// The value of a field of DistinctParams: n numbers every band of every channel, as there.
int BandNumber(int ch, int b) { return (ch % 4) * 17 + (ch >= 4 ? 13 : 0) + b; }
int BandHz(int ch, int b) { return 40 + 97 * BandNumber(ch, b); }

class GroupEditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m.ok);
    m.params() = DistinctParams();
    GroupRecord& hall = app.groups.Groups[1];
    hall.InUse = kTrue;
    hall.Name = "Hall";
    hall.Params = BuildDefaultGroupParams();
    hall.Member[static_cast<std::size_t>(m.dev(0))] = kTrue;
    m.ClearLogs();
  }

  FrmEditGroup& W() { return *holder.Window(); }
  int FramesSent() {
    int n = 0;
    for (std::size_t i = 0; i < m.emulated.size(); ++i) n += static_cast<int>(m.device(static_cast<int>(i)).FrameLog().size());
    return n;
  }
  void Lock(bool on) { app.shell.PcConfig.LockAllActive = on ? kTrue : kFalse; }
  std::vector<bool> ParameterFramesEnabled() {
    FrmEditGroup& w = W();
    std::vector<bool> e;
    for (ui::Control* f : std::initializer_list<ui::Control*>{
             &w.Frame10[0], &w.FrameInLink, &w.FrameOutLink, &w.FrameEqBtn[0], &w.FrameEqBtn[1], &w.FrameDly,
             &w.FrameEq[0], &w.FrameEq[1], &w.FrameGain[8], &w.FramePhase[0], &w.FramePhase[1], &w.FramePhase[2],
             &w.FramePhase[8]})
      e.push_back(f->Enabled());
    return e;
  }

  GroupMembers m{{{1, 0}, {2, 1}}};
  App& app = m.app();
  GroupEditorWindow holder{app};
};

TEST_F(GroupEditorWindowTest, OpeningShowsInputAAfterBuildingOutput1) {
  GroupParams& p = m.params();
  p.LinkOut(2) = 1;
  p.StereoLink(3) = 1;
  OpenGroupEditor(app, 0);

  ASSERT_NE(holder.Window(), nullptr);
  FrmEditGroup& w = W();
  EXPECT_TRUE(w.Loaded());
  EXPECT_EQ(app.views.GroupEditor, &w);
  EXPECT_EQ(app.groups.Groups[0].EditorOpen, kTrue);
  EXPECT_EQ(app.groupEditor.GroupEditorGroup, 0);
  EXPECT_EQ(app.groupEditor.GroupEditorChannel, 0);
  EXPECT_EQ(w.Caption(), "Edit Group: Stage");
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(w.ImgNameTab[i].Picture(), i == 0 ? w.TabOn.Picture() : w.TabOff.Picture()) << i;
    EXPECT_EQ(w.LblImgNameTab[i].ForeColor(), i == 0 ? kOn : kOff) << i;
  }
  // Input A fills sets 0..12; sets 13..16 still hold output 1, built first.
  for (int b = 0; b < 13; ++b) {
    EXPECT_EQ(w.TxtEqFreq[b].Text(), std::to_string(BandHz(0, b))) << b;
    EXPECT_EQ(w.UDEqQ[b].Value(), BandNumber(0, b) % 50 + 3) << b;
    EXPECT_EQ(w.Slider2[b].Value(), 60 - BandNumber(0, b) % 61) << b;
  }
  for (int b = 0; b < 4; ++b) EXPECT_EQ(w.TxtEqFreq[13 + b].Text(), std::to_string(BandHz(4, b))) << b;
  EXPECT_TRUE(w.FrameEq[0].Enabled());
  EXPECT_FALSE(w.FrameEq[1].Enabled());
  EXPECT_GT(w.FrameEq[0].ZIndex(), w.FrameEq[1].ZIndex());
  // Master controls and links.
  EXPECT_EQ(w.Slider1[8].Value(), 240 - 100);
  EXPECT_EQ(w.ImageMuteMaster.Picture(), w.ImgMuteON.Picture());
  EXPECT_EQ(w.ImageStandBy.Picture(), w.ImgStandbyOff.Picture());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w.CheckLinkOut[i].Value(), i == 2 ? 1 : 0) << i;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w.CheckLinkStereo[k].Value(), k == 3 ? 1 : 0) << k;
  EXPECT_EQ(app.groupEditor.GroupDelayUnit, 0);
  EXPECT_TRUE(w.OptionDly[0].Value());
}

TEST_F(GroupEditorWindowTest, EachTabShowsItsChannelAndSendsNothing) {
  OpenGroupEditor(app, 0);
  FrmEditGroup& w = W();
  m.ClearLogs();
  for (int ch : {5, 1, 6, 3, 4, 2, 7, 0}) {
    w.LblImgNameTab[ch].UserClick();
    const int c = ch % 4;
    const bool out = ch >= 4;
    const int first = out ? 13 : 0;
    EXPECT_EQ(app.groupEditor.GroupEditorChannel, ch);
    EXPECT_EQ(w.LblImgNameTab[ch].ForeColor(), kOn) << ch;
    EXPECT_EQ(w.ImgNameTab[ch].Picture(), w.TabOn.Picture()) << ch;
    EXPECT_EQ(w.UpDownDlyA.Value(), (c % 2) * 256 + 30 + c) << ch;
    EXPECT_EQ(w.UpDownDlyF.Value(), 5 + c) << ch;
    EXPECT_EQ(w.CheckEqByp[out ? 1 : 0].Value(), c == 1 ? 1 : 0) << ch;
    for (int b = 0; b < (out ? 4 : 13); ++b) EXPECT_EQ(w.TxtEqFreq[first + b].Text(), std::to_string(BandHz(ch, b))) << ch;
    EXPECT_EQ(w.FrameEq[out ? 1 : 0].Enabled(), c != 1) << ch;  // a bypassed EQ keeps its frame disabled
    EXPECT_EQ(w.FrameEq[out ? 0 : 1].Enabled(), false) << ch;
    EXPECT_EQ(w.Check2.Value(), c >= 2 ? 1 : 0) << ch;
    EXPECT_EQ(w.Check2.ForeColor(), c >= 2 ? kOn : kOff) << ch;
    EXPECT_EQ(w.ImgMuteG.Picture(), c % 2 == 0 ? w.ImgMuteON.Picture() : w.ImgMuteOFF.Picture()) << ch;
    EXPECT_EQ(w.FrameDly.Caption(), "Delay [ ms ]");
  }
  EXPECT_EQ(FramesSent(), 0);
  EXPECT_EQ(app.link.SendSuspended, kFalse);

  // The tab already shown: nothing is filled again.
  m.params().Band(GroupParams::kInputBandFreqHi, 0, 0) = 7;
  w.ImgNameTab[0].UserClick();
  EXPECT_EQ(w.TxtEqFreq[0].Text(), std::to_string(BandHz(0, 0)));
}

TEST_F(GroupEditorWindowTest, StoredBytesBeyondTheControlsRangesAreHeldAtUse) {
  GroupParams& p = m.params();
  struct Case {
    int ch, ms, fine, shownMs, shownFine;
  };
  const Case cases[] = {
      {4, 400, 60, 340, 48},  // an output's whole milliseconds and fine steps
      {5, 340, 48, 340, 48},
      {0, 600, 120, 500, 96},  // an input holds its own, larger range
      {1, 450, 90, 450, 90},
  };
  for (const Case& k : cases) {
    const bool out = k.ch >= 4;
    const int c = k.ch % 4;
    p.Channel(out ? GroupParams::kOutputDelayHi : GroupParams::kInputDelayHi, c) = static_cast<std::uint8_t>(k.ms >> 8);
    p.Channel(out ? GroupParams::kOutputDelayLo : GroupParams::kInputDelayLo, c) = static_cast<std::uint8_t>(k.ms & 0xFF);
    p.Channel(out ? GroupParams::kOutputDelayFine : GroupParams::kInputDelayFine, c) = static_cast<std::uint8_t>(k.fine);
  }
  // Band bytes: a frequency high byte of 200 (no overflow), a Q code and a gain code above their ranges.
  p.Band(GroupParams::kInputBandFreqHi, 2, 0) = 200;
  p.Band(GroupParams::kInputBandFreqLo, 2, 0) = 10;
  p.Band(GroupParams::kInputBandQ, 2, 1) = 150;
  p.Band(GroupParams::kInputBandGain, 2, 2) = 90;
  OpenGroupEditor(app, 0);
  FrmEditGroup& w = W();
  for (const Case& k : cases) {
    w.ImgNameTab[k.ch].UserClick();
    EXPECT_EQ(w.UpDownDlyA.Value(), k.shownMs) << k.ch;
    EXPECT_EQ(w.UpDownDlyF.Value(), k.shownFine) << k.ch;
  }
  // Stored back as shown.
  EXPECT_EQ(p.Channel(GroupParams::kOutputDelayHi, 0) * 256 + p.Channel(GroupParams::kOutputDelayLo, 0), 340);
  EXPECT_EQ(p.Channel(GroupParams::kOutputDelayFine, 0), 48);
  EXPECT_EQ(p.Channel(GroupParams::kInputDelayHi, 0) * 256 + p.Channel(GroupParams::kInputDelayLo, 0), 500);
  EXPECT_EQ(p.Channel(GroupParams::kInputDelayFine, 0), 96);
  EXPECT_EQ(p.Channel(GroupParams::kInputDelayHi, 1) * 256 + p.Channel(GroupParams::kInputDelayLo, 1), 450);
  w.ImgNameTab[2].UserClick();
  EXPECT_EQ(w.TxtEqFreq[0].Text(), "20000");  // 51210 Hz read in 32 bits, shown and stored at the top
  EXPECT_EQ(p.Band(GroupParams::kInputBandFreqHi, 2, 0) * 256 + p.Band(GroupParams::kInputBandFreqLo, 2, 0), 20000);
  EXPECT_EQ(w.UDEqQ[1].Value(), 100);
  EXPECT_EQ(w.Slider2[2].Value(), 0);
}

TEST_F(GroupEditorWindowTest, ALockedListDisablesEveryParameterFrameAndOpeningSendsNothing) {
  Lock(true);
  OpenGroupEditor(app, 0);
  EXPECT_EQ(ParameterFramesEnabled(), std::vector<bool>(13, false));
  W().ImgNameTab[6].UserClick();
  EXPECT_FALSE(W().FrameEq[1].Enabled());  // the page refresh enables the side's EQ frame, the lock keeps it off
  EXPECT_FALSE(W().FrameGain[8].Enabled());
  EXPECT_FALSE(W().Frame10[0].Enabled());
  // Switching under the lock sends nothing either.
  OpenGroupEditor(app, 1);
  EXPECT_EQ(FramesSent(), 0);
  EXPECT_EQ(app.link.SendSuspended, kFalse);

  // Unlocking (the device list's command) enables every frame but the EQ pair of the other side.
  Lock(false);
  ASSERT_TRUE(app.views.GroupEditorSetGuiLock);
  app.views.GroupEditorSetGuiLock();
  std::vector<bool> want(13, true);
  want[3] = false;  // FrameEqBtn(0): output 3 is on show
  want[6] = false;  // FrameEq(0)
  want[7] = false;  // FrameEq(1): output 3 of group 1 has its EQ bypassed (the default set)
  EXPECT_EQ(ParameterFramesEnabled(), want);
}

TEST_F(GroupEditorWindowTest, OpeningSendsTheMasterGainOnceToEveryMemberUnlessTheListIsLocked) {
  m.params().MasterGain() = 100;
  OpenGroupEditor(app, 0);
  for (int i = 0; i < 2; ++i) {
    const auto log = m.device(i).FrameLog();
    ASSERT_EQ(log.size(), 1u) << i;
    EXPECT_EQ(log[0].command, CmdSetMasterGain) << i;
    EXPECT_EQ(m.block(i).MasterGain, 100) << i;
  }
  // Switching sends the new group's gain to its members; a tab change sends nothing.
  m.ClearLogs();
  app.groups.Groups[1].Params.MasterGain() = 80;
  OpenGroupEditor(app, 1);
  EXPECT_EQ(m.device(0).CountOf(CmdSetMasterGain), 1);
  EXPECT_EQ(m.device(1).FrameLog().size(), 0u);  // not a member of the second group
  CloseGroupEditorIfOpen(app);

  // Locked: neither opening nor switching reaches a member, nor changes the members' records.
  m.ClearLogs();
  m.block(0).MasterGain = 7;
  Lock(true);
  OpenGroupEditor(app, 0);
  OpenGroupEditor(app, 1);
  EXPECT_EQ(FramesSent(), 0);
  EXPECT_EQ(m.block(0).MasterGain, 7);
  EXPECT_EQ(W().Slider1[8].Value(), 240 - 80);  // the gain is still shown
}

// The load selects the option of the view in use without a redraw of its own: opened in the phase view,
// the graph is cleared and drawn as often as in the magnitude view (output 1, then input A), never on the
// curves the previous opening left.
TEST_F(GroupEditorWindowTest, OpeningInThePhaseViewDrawsTheGraphNoMoreOftenThanInTheMagnitudeView) {
  int clears[2] = {};
  for (int view : {0, 1}) {
    app.groupEditor.GroupGraphViewMode = static_cast<std::int16_t>(view);
    OpenGroupEditor(app, 0);
    clears[view] = W().Picture1[0].ClsCount();
    EXPECT_TRUE(W().OptionGraph[view].Value()) << view;
    EXPECT_EQ(app.groupEditor.GroupGraphViewMode, view);
    CloseGroupEditorIfOpen(app);
    m.t.services.events.RunPending();  // the closed window goes
  }
  EXPECT_EQ(clears[0], 2);
  EXPECT_EQ(clears[1], clears[0]);
}

// The opening draws input A's graph as a tab click on input A does, whatever passing through output 1's
// page left undrawn; output 1's totals are summed all the same, as its tab would sum them.
TEST_F(GroupEditorWindowTest, OpeningDrawsInputAsGraphAsItsTabDoesAndSumsOutput1sTotals) {
  OpenGroupEditor(app, 0);
  FrmEditGroup& w = W();
  const std::vector<ui::DrawOp> opened = w.Picture1[0].DisplayList();
  const ResponseCurve output1 = app.groupEditor.Curves.Channel(4).GroupTotalMagnitude[4];
  w.LblImgNameTab[4].UserClick();
  EXPECT_TRUE(app.groupEditor.Curves.Channel(4).GroupTotalMagnitude[4] == output1);
  w.LblImgNameTab[0].UserClick();
  EXPECT_FALSE(opened.empty());
  EXPECT_TRUE(w.Picture1[0].DisplayList() == opened);  // compared whole, not printed
}

// The old group's curves reach its file once the new group is shown (at the latest before that file is
// read again).
TEST_F(GroupEditorWindowTest, SwitchingWritesTheOldGroupsCacheOnceTheNewGroupIsShown) {
  // A short grid with 1 kHz at point 4; input A's first band a bell of +6 dB there in group 0, flat in group 1.
  app.shell.GraphFrequencies = {10, 20, 100, 500, 1000, 2000, 10000, 20000};
  app.shell.GraphPointLast = 7;
  auto bell = [](GroupParams& p, int gainCode) {
    p.Band(GroupParams::kInputBandType, 0, 0) = 0;
    p.Band(GroupParams::kInputBandBypass, 0, 0) = 0;
    p.Band(GroupParams::kInputBandFreqHi, 0, 0) = 1000 >> 8;
    p.Band(GroupParams::kInputBandFreqLo, 0, 0) = 1000 & 0xFF;
    p.Band(GroupParams::kInputBandGain, 0, 0) = static_cast<std::uint8_t>(gainCode);
  };
  bell(m.params(), 42);
  bell(app.groups.Groups[1].Params, 30);
  const auto inMemory = [&] { return app.groupEditor.Curves.Channel(0).GroupBandMagnitude[0][4]; };
  const auto inFile = [&](int g) {
    std::ifstream f(DataPath(app.shell, ModGroupGraph::GroupCacheName(g)), std::ios::binary);
    double v = -99;
    f.seekg(4 * sizeof(double));
    f.read(reinterpret_cast<char*>(&v), sizeof v);
    return v;
  };

  OpenGroupEditor(app, 0);
  EXPECT_NEAR(inMemory(), 6.0, 0.01);
  OpenGroupEditor(app, 1);
  EXPECT_NEAR(inMemory(), 0.0, 0.01);
  m.t.services.events.RunPending();  // the event loop, once group 1 is on the screen
  EXPECT_NEAR(inFile(0), 6.0, 0.01);  // group 0's curves

  // Group 0's curves come back from its cache: computed once per run, not again.
  bell(m.params(), 30);
  OpenGroupEditor(app, 0);
  EXPECT_NEAR(inMemory(), 6.0, 0.01);
  m.t.services.events.RunPending();
  EXPECT_NEAR(inFile(1), 0.0, 0.01);
  CloseGroupEditorIfOpen(app);
  EXPECT_EQ(app.shell.GroupCurveCacheSaved[0], kTrue);
  EXPECT_EQ(app.shell.GroupCurveCacheSaved[1], kTrue);
}

// Back and forth without a change: group 0's file is not written again, and group 0 comes back with the
// curves its first opening computed.
TEST_F(GroupEditorWindowTest, SwitchingWithoutACurveChangeLeavesTheCacheFileAsItWas) {
  const std::string file = DataPath(app.shell, ModGroupGraph::GroupCacheName(0));
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto switchTo = [&](int g) {
    OpenGroupEditor(app, g);
    m.t.services.events.RunPending();
  };
  switchTo(0);
  const auto first = std::make_unique<GroupCurveFamilies>(app.groupEditor.Curves.Whole());
  switchTo(1);
  switchTo(0);
  const std::string saved = bytes();
  ASSERT_EQ(saved.size(), kGroupCacheFileBytes);
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), past, 0), 0);
  switchTo(1);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "the file was written";
  EXPECT_EQ(bytes(), saved);
  switchTo(0);
  EXPECT_EQ(std::memcmp(first.get(), &app.groupEditor.Curves.Whole(), sizeof(GroupCurveFamilies)), 0);
}

TEST_F(GroupEditorWindowTest, SwitchingToAnotherGroupKeepsTheTabAndShowsThatGroup) {
  OpenGroupEditor(app, 0);
  FrmEditGroup* first = holder.Window();
  first->ImgNameTab[6].UserClick();
  OpenGroupEditor(app, 1);

  EXPECT_EQ(holder.Window(), first);
  EXPECT_EQ(app.groups.Groups[0].EditorOpen, kFalse);
  EXPECT_EQ(app.groups.Groups[1].EditorOpen, kTrue);
  EXPECT_EQ(app.groupEditor.GroupEditorGroup, 1);
  EXPECT_EQ(app.groupEditor.GroupEditorChannel, 6);
  EXPECT_EQ(W().Caption(), "Edit Group: Hall");
  const GroupParams defaults = BuildDefaultGroupParams();
  EXPECT_EQ(W().TxtEqFreq[13].Text(),
            std::to_string(defaults.Band(GroupParams::kOutputBandFreqHi, 2, 0) * 256 +
                           defaults.Band(GroupParams::kOutputBandFreqLo, 2, 0)));

  // The group already open: nothing is set up again.
  app.groups.Groups[1].Name = "Renamed";
  OpenGroupEditor(app, 1);
  EXPECT_EQ(W().Caption(), "Edit Group: Hall");
}

TEST_F(GroupEditorWindowTest, ClosingClearsTheGroupsFlagAndTheWindowGoesAfterwards) {
  OpenGroupEditor(app, 0);
  app.groupEditor.GroupDelayUnit = 1;
  ASSERT_TRUE(app.views.CloseGroupEditorIfOpen);
  app.views.CloseGroupEditorIfOpen();
  EXPECT_EQ(app.groups.Groups[0].EditorOpen, kFalse);
  EXPECT_FALSE(W().Loaded());
  EXPECT_EQ(app.views.GroupEditor, nullptr);
  EXPECT_FALSE(app.views.GroupEditorSetGuiLock);
  m.t.services.events.RunPending();
  EXPECT_EQ(holder.Window(), nullptr);

  // Opened again: a new window, the delay unit back to milliseconds; the user's close box clears the flag.
  OpenGroupEditor(app, 0);
  ASSERT_NE(holder.Window(), nullptr);
  EXPECT_EQ(app.groupEditor.GroupDelayUnit, 0);
  EXPECT_EQ(app.views.GroupEditor, holder.Window());
  W().Unload(ui::UnloadMode::FormControlMenu);
  EXPECT_EQ(app.groups.Groups[0].EditorOpen, kFalse);

  // A group not in use opens nothing.
  app.groups.Groups[2].InUse = kFalse;
  OpenGroupEditor(app, 2);
  EXPECT_EQ(app.groups.Groups[2].EditorOpen, kFalse);
}

// With the next window made in advance (as the program does), that window sets no hooks until it is shown,
// each opening takes it, and the closed window's drop makes the next one: every opening starts afresh.
TEST_F(GroupEditorWindowTest, AWindowMadeInAdvanceWaitsUnhookedAndEveryOpeningGetsAFreshOne) {
  holder.Prepare();
  FrmEditGroup* made = holder.Prepared();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->Loaded());
  EXPECT_EQ(holder.Window(), nullptr);
  EXPECT_EQ(app.views.GroupEditor, nullptr);
  EXPECT_FALSE(app.views.GroupEditorInitFrom);
  EXPECT_FALSE(app.views.CloseGroupEditorByCode);

  OpenGroupEditor(app, 0);
  EXPECT_EQ(holder.Window(), made);
  EXPECT_EQ(holder.Prepared(), nullptr);
  EXPECT_EQ(app.views.GroupEditor, made);
  EXPECT_EQ(W().Caption(), "Edit Group: " + app.groups.Groups[0].Name);
  W().ImgNameTab[6].UserClick();
  app.groupEditor.GroupDelayUnit = 1;

  CloseGroupEditorIfOpen(app);
  EXPECT_EQ(app.views.GroupEditor, nullptr);
  m.t.services.events.RunPending();  // the closed window goes; the next one is made after the paint
  EXPECT_EQ(holder.Window(), nullptr);
  FrmEditGroup* next = holder.Prepared();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->Loaded());
  EXPECT_EQ(app.views.GroupEditor, nullptr);
  EXPECT_FALSE(app.views.GroupEditorSetGuiLock);

  OpenGroupEditor(app, 1);
  EXPECT_EQ(holder.Window(), next);
  EXPECT_EQ(W().Caption(), "Edit Group: Hall");
  EXPECT_EQ(app.groupEditor.GroupEditorChannel, 0);
  EXPECT_EQ(app.groupEditor.GroupDelayUnit, 0);
  EXPECT_EQ(W().LblImgNameTab[0].ForeColor(), kOn);
  EXPECT_EQ(W().LblImgNameTab[6].ForeColor(), kOff);
  EXPECT_EQ(app.views.GroupEditor, next);
}

// An opening computes the bands of the channel on show at once and the other channels' once the window has
// painted. Whatever comes first (the event loop, a tab change, a quick switch to another group, a close)
// finds the bands as a computation of them all at once gives them, in memory and in the group's file.
TEST_F(GroupEditorWindowTest, BandsComputedAfterThePaintAreWholeWhateverComesFirst) {
  std::vector<float> grid;
  for (int q = 0; q <= 400; ++q) grid.push_back(static_cast<float>(10 * std::pow(2400.0, q / 400.0)));
  app.shell.GraphFrequencies = grid;
  app.shell.GraphPointLast = 400;
  // The reference, from the parameter set as the page refresh stores it back.
  OpenGroupEditor(app, 0);
  CloseGroupEditorIfOpen(app);
  m.t.services.events.RunPending();
  ModGroupGraph graph(app);
  graph.ComputeGroupAllBandCurves(0);
  const auto full = std::make_unique<GroupCurveFamilies>(app.groupEditor.Curves.Whole());
  // The points of the grid.
  const std::size_t points = static_cast<std::size_t>(CurvePointLast(app.shell)) + 1;
  ASSERT_EQ(points, grid.size());
  const auto same = [&](const ResponseCurve& a, const ResponseCurve& b) {
    return std::memcmp(a.data(), b.data(), points * sizeof(double)) == 0;
  };
  const auto sameBand = [&](const GroupCurveFamilies& c, int n) {
    const auto k = static_cast<std::size_t>(n);
    return same(c.GroupBandMagnitude[k], full->GroupBandMagnitude[k]) && same(c.GroupBandPhase[k], full->GroupBandPhase[k]);
  };
  // Computed already, not by this read.
  const auto channelRight = [&](int ch) {
    bool right = (app.groupEditor.Curves.PendingChannels() & (1u << ch)) == 0;
    for (int b = 0; b < (ch < 4 ? kGroupInputBands : kGroupOutputBands); ++b)
      right = right && sameBand(app.groupEditor.Curves.Channel(ch), ChannelFirstBand[static_cast<std::size_t>(ch)] + b);
    return right;
  };
  const auto everyBandRight = [&] {
    bool right = true;
    for (int ch = 0; ch < kCurveChannels; ++ch) right = right && channelRight(ch);
    return right;
  };
  const std::string file = DataPath(app.shell, ModGroupGraph::GroupCacheName(0));
  // The file's band records (magnitude, then phase, of each band) against the whole computation.
  const auto fileRight = [&] {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kGroupCacheFileBytes) return false;
    const std::size_t record = sizeof(ResponseCurve);
    for (std::size_t n = 0; n < static_cast<std::size_t>(kCurveBands); ++n) {
      if (std::memcmp(bytes.data() + 2 * n * record, full->GroupBandMagnitude[n].data(), points * sizeof(double)) != 0 ||
          std::memcmp(bytes.data() + (2 * n + 1) * record, full->GroupBandPhase[n].data(), points * sizeof(double)) != 0)
        return false;
    }
    return true;
  };

  struct Case {
    const char* what;
    std::function<void()> first;  // what comes before the event loop runs
  };
  const std::vector<Case> cases = {
      {"the event loop", [] {}},
      {"a tab change",
       [&] {
         W().ImgNameTab[6].UserClick();
         EXPECT_TRUE(channelRight(6));
       }},
      {"a quick switch to another group", [&] { OpenGroupEditor(app, 1); }},
      {"a close", [&] { CloseGroupEditorIfOpen(app); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseGroupEditorIfOpen(app);
    m.t.services.events.RunPending();
    std::remove(file.c_str());
    app.groups.GroupCurvesComputed[0] = kFalse;
    std::memset(static_cast<void*>(&app.groupEditor.Curves.Fresh()), 0x55, sizeof(GroupCurveFamilies));

    OpenGroupEditor(app, 0);
    EXPECT_TRUE(channelRight(0));  // on show
    EXPECT_NE(app.groupEditor.Curves.PendingChannels(), 0);
    c.first();
    if (W().Loaded() && app.groupEditor.GroupEditorGroup == 0) {
      m.t.services.events.RunPending();
      EXPECT_EQ(app.groupEditor.Curves.PendingChannels(), 0);
      EXPECT_TRUE(everyBandRight());
    }
    CloseGroupEditorIfOpen(app);
    m.t.services.events.RunPending();
    EXPECT_TRUE(fileRight());
  }
}

TEST_F(GroupEditorWindowTest, OpeningClosesTheDeviceEditorFirst) {
  app.list.DeviceList[2].EditorOpen = kTrue;
  std::vector<std::string> calls;
  app.views.CloseDeviceEditorByCode = [&](int dev) {
    calls.push_back("close " + std::to_string(dev) + (app.listFlags.ListBusy == kTrue ? " busy" : "") +
                    (holder.Window() != nullptr ? " after" : ""));
  };
  OpenGroupEditor(app, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"close 2 busy"});
  EXPECT_EQ(app.list.DeviceList[2].EditorOpen, kFalse);
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);
  EXPECT_TRUE(W().Loaded());
}

}  // namespace
