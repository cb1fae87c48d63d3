// The list lock in the group editor, over two emulated members whose own lock bytes stay 0 (so that only
// the editor's rule stands between an edit and the members): every procedure that stores, mirrors or
// sends, called directly, and every way a user reaches one past the disabled frames (keys on a focused
// hidden gain slider, a drag the lock overtook, the "Yes" to the flat-EQ question after a lock that landed
// while it stood) leaves the group's parameter set, the members' records and the members' memory as they
// were and sends no frame; the same call without the lock does send or store, so each row is a real edit.
// Also: the page refresh gives back both EQ frames of the side shown after an unlock, and the EQ loops,
// like the level loops, leave the members alone while sending is suspended.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/edit_lock.h"
#include "engine/flag_scope.h"
#include "group_engine/group_eq.h"
#include "group_engine/group_level.h"
#include "group_members.h"
#include "groups/frm_edit_group.h"
#include "groups/group_editor_opening.h"
#include "link/commands.h"

namespace {

using grouptest::DistinctParams;
using grouptest::GroupMembers;

// What an edit may change: the group's parameter set, and of each member the PC's records and the device.
struct Stored {
  GroupParams params;
  std::vector<std::vector<std::uint8_t>> pc, device;  // per member: header then program block
};

// The first part in which two states differ, "" when they agree.
std::string Difference(const Stored& a, const Stored& b) {
  for (int i = 0; i < kGroupParamsSize; ++i)
    if (a.params.At(i) != b.params.At(i)) return "group parameter byte " + std::to_string(i);
  for (std::size_t d = 0; d < a.pc.size(); ++d) {
    for (std::size_t i = 0; i < a.pc[d].size(); ++i)
      if (a.pc[d][i] != b.pc[d][i]) return "member " + std::to_string(d) + " PC byte " + std::to_string(i);
    for (std::size_t i = 0; i < a.device[d].size(); ++i)
      if (a.device[d][i] != b.device[d][i]) return "member " + std::to_string(d) + " device byte " + std::to_string(i);
  }
  return "";
}

class GroupEditorLock : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m.ok);
    GroupParams& p = m.params();
    p = DistinctParams();
    for (int c = 0; c < 4; ++c) {
      p.Channel(GroupParams::kInputEqBypass, c) = 0;
      p.Channel(GroupParams::kOutputEqBypass, c) = 0;
    }
    p.StereoLink(0) = 1;  // inputs A and B: every mirror of input A has a target
    OpenGroupEditor(app, 0);
    ASSERT_NE(holder.Window(), nullptr);
    m.ClearLogs();
  }

  FrmEditGroup& W() { return *holder.Window(); }
  // The list locked as far as the group editor goes (the flag and the editor's frames).
  void SetListLock(bool on) {
    app.shell.PcConfig.LockAllActive = on ? kTrue : kFalse;
    app.views.GroupEditorSetGuiLock();
  }
  Stored Snapshot() {
    Stored s{m.params(), {}, {}};
    for (int i = 0; i < 2; ++i) {
      std::vector<std::uint8_t> pc(kHeaderSize);
      HeaderToBytes(m.header(i), pc.data(), FieldOrder::Device);
      const std::vector<std::uint8_t> block = m.PcProgramBlock(i);
      pc.insert(pc.end(), block.begin(), block.end());
      s.pc.push_back(pc);
      s.device.push_back(m.device(i).MemoryRange(0, 0, kHeaderSize + kProgramBlockSize));
    }
    return s;
  }
  int FramesSent() {
    return static_cast<int>(m.device(0).FrameLog().size() + m.device(1).FrameLog().size());
  }

  GroupMembers m{{{1, 0}, {2, 0}}};
  App& app = m.app();
  GroupEditorWindow holder{app};
};

enum class Effect { Sends, Stores };

// A row runs its edit; `lockLands` is where the lock lands during it (a no-op in the unlocked run).
struct Row {
  const char* name;
  int channel;
  Effect unlocked;
  std::function<void(const std::function<void()>& lockLands)> run;
  bool answered = false;  // a question's answer or a menu choice that the lock overtook: the user is told
};

TEST_F(GroupEditorLock, NoPathStoresOrSendsWhileTheListIsLocked) {
  FrmEditGroup& w = W();
  ModGroupEq eq(app);
  ModGroupLevel level(app);
  // A band slider moved by code (no event), as a control the user changed would hold it.
  const auto moveSlider = [&](int b) { w.Slider2[b].SetValue(w.Slider2[b].Value() == 10 ? 11 : 10); };
  const std::vector<Row> rows = {
      // The procedures, reached directly.
      {"master gain", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupApplyMasterGain(8); }},
      {"master mute toggle", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupToggleMasterMute(); }},
      {"standby toggle", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupToggleStandby(); }},
      {"channel mute toggle", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupToggleChannelMute(); }},
      {"polarity", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupApplyPolarity(0); }},
      {"delay", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupApplyDelay(); }},
      {"mute mirror", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupCopyMuteToLinkedChannels(); }},
      {"polarity mirror", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupCopyPolarityToLinkedChannels(); }},
      {"delay mirror", 0, Effect::Sends, [&](auto& lock) { lock(); level.GroupCopyDelayToLinkedChannels(); }},
      {"band shown and stored", 0, Effect::Stores, [&](auto& lock) { lock(); moveSlider(2); eq.GroupShowEqBand(2); }},
      {"band edit", 0, Effect::Sends, [&](auto& lock) { lock(); moveSlider(2); eq.GroupBandEdited(2); }},
      {"band mirror", 0, Effect::Stores, [&](auto& lock) { lock(); eq.GroupCopyEqBandToLinkedChannels(3); }},
      {"band send", 0, Effect::Sends, [&](auto& lock) { lock(); eq.GroupApplyEqBand(4); }},
      {"band slider set by code", 4, Effect::Sends,
       [&](auto& lock) { lock(); eq.GroupSetBandSlider(14, w.Slider2[14].Value() == 5 ? 6 : 5); }},
      {"band bypass toggle", 0, Effect::Stores, [&](auto& lock) { lock(); eq.GroupToggleBandBypass(5); }},
      {"band type chosen in the menu after a lock landed while it stood", 0, Effect::Sends,
       [&](auto& lock) {
         lock();
         app.editor.SelectedEqBand = 6;
         eq.GroupApplyEqType((m.params().Band(GroupParams::kInputBandType, 0, 6) + 1) % 17);
       },
       true},
      {"typed frequency", 0, Effect::Sends,
       [&](auto& lock) {
         lock();
         w.TxtEqFreq[7].SetText(w.TxtEqFreq[7].Text() == "900" ? "901" : "900");
         eq.GroupTypedFrequency(7);
       }},
      {"channel EQ bypass", 0, Effect::Sends, [&](auto& lock) { lock(); eq.GroupApplyEqBypass(0); }},
      {"EQ bypass mirror", 0, Effect::Sends, [&](auto& lock) { lock(); eq.GroupCopyEqBypassToLinkedChannels(); }},
      {"flat EQ bands", 0, Effect::Sends, [&](auto& lock) { lock(); eq.GroupRefreshEqBandsAfterFlat(); }},
      {"flat EQ mirror", 0, Effect::Stores, [&](auto& lock) { lock(); eq.GroupFlatEq(); }},
      {"flat EQ confirmed", 0, Effect::Sends, [&](auto& lock) { lock(); eq.GroupFlatEqConfirmed(); }},
      // The user's ways past the disabled frames: the hidden gain sliders sit outside them.
      {"Up keys on a focused band slider", 0, Effect::Sends,
       [&](auto& lock) {
         ASSERT_TRUE(w.Slider2[8].UserFocus());
         lock();
         w.Slider2[8].UserKeyDown(ui::vbKeyUp);
         w.Slider2[8].UserKeyDown(ui::vbKeyUp);
       }},
      {"Down key on an output band slider", 5, Effect::Sends,
       [&](auto& lock) {
         ASSERT_TRUE(w.Slider2[15].UserFocus());
         lock();
         w.Slider2[15].UserKeyDown(ui::vbKeyDown);
       }},
      {"band knob dragged, locked mid-drag", 0, Effect::Sends,
       [&](auto& lock) {
         w.ImgEQGain[9].UserMouseDown(1, 0, 100, 100);
         lock();
         w.ImgEQGain[9].UserMouseMove(1, 0, 100, 160);
         w.ImgEQGain[9].UserMouseUp(1, 0, 100, 160);
       }},
      {"band marker pressed and dragged", 0, Effect::Sends,
       [&](auto& lock) {
         lock();
         eq.GroupMarkerDown(10);
         eq.GroupMarkerMove(10, 400, 60);
         eq.GroupMarkerUp(10);
       }},
      {"\"Yes\" to the flat-EQ question after a lock landed while it stood", 0, Effect::Sends,
       [&](auto& lock) {
         m.t.services.messages.QueueAnswer(ui::MsgResult::Yes, [&] { lock(); });
         w.BtnFlatEQ[0].UserClick();
       },
       true},
      // The link boxes only steer the mirroring; their bytes are the group's all the same.
      {"link box stored", 0, Effect::Stores,
       [&](auto& lock) {
         lock();
         {
           FlagScope refresh(app.editor.RefreshInProgress, kTrue);
           w.CheckLinkOut[6].SetValue(m.params().LinkOut(6) == 0 ? 1 : 0);
         }
         level.LoadLinkSingle(6);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The page shown afresh with bells in use on input A and outputs 1 and 2, input A's away from 0 dB (so
    // that the flat EQ rows change them).
    GroupParams& p = m.params();
    for (int b = 0; b < 13; ++b) {
      p.Band(GroupParams::kInputBandType, 0, b) = 0;
      p.Band(GroupParams::kInputBandBypass, 0, b) = 0;
      p.Band(GroupParams::kInputBandGain, 0, b) = 40;
    }
    for (int c : {0, 1}) {
      for (int b = 0; b < 4; ++b) {
        p.Band(GroupParams::kOutputBandType, c, b) = 0;
        p.Band(GroupParams::kOutputBandBypass, c, b) = 0;
      }
    }
    w.ImgNameTab[row.channel == 0 ? 1 : 0].UserClick();
    w.ImgNameTab[row.channel].UserClick();
    m.ClearLogs();
    const Stored locked = Snapshot();
    m.t.services.messages.ClearTranscript();
    row.run([&] { SetListLock(true); });
    EXPECT_EQ(FramesSent(), 0);
    EXPECT_EQ(Difference(locked, Snapshot()), "");
    // Told exactly once after a question or menu that the lock overtook; a refused key, drag or call says
    // nothing, as a click on a disabled control would not.
    const std::vector<std::string> told = m.t.services.messages.Texts();
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(kListLockedText)), row.answered ? 1 : 0);
    if (row.answered) {
      EXPECT_EQ(told.back(), kListLockedText);
    }
    app.editor.DragActive = kFalse;  // a press the lock cut off has no release to end it
    SetListLock(false);

    const Stored unlocked = Snapshot();
    row.run([] {});
    if (row.unlocked == Effect::Sends) {
      EXPECT_GT(FramesSent(), 0);
    } else {
      EXPECT_NE(Difference(unlocked, Snapshot()), "");
    }
    app.editor.DragActive = kFalse;
  }
}

// An unlock gives back the EQ pair of the side on show only; the page refresh of a later tab change gives
// its own side both frames as the lock and the channel's EQ bypass say (the switches by the lock alone).
TEST_F(GroupEditorLock, APageShownAfterAnUnlockHasBothEqFramesOfItsSide) {
  FrmEditGroup& w = W();
  m.params().Channel(GroupParams::kInputEqBypass, 2) = 1;  // input C's EQ bypassed
  struct Step {
    const char* what;
    int lock;  // -1 unchanged, 0 unlock, 1 lock, before the tab is shown
    int ch;
    bool switches, bands;  // FrameEqBtn(s), FrameEq(s)
  };
  w.ImgNameTab[5].UserClick();
  SetListLock(true);
  const Step steps[] = {
      {"unlocked on output 2, then input A", 0, 0, true, true},
      {"locked, input C", 1, 2, false, false},
      {"unlocked on input C, then output 3", 0, 6, true, true},
      {"input C, bypassed", -1, 2, true, false},
      {"locked, output 1", 1, 4, false, false},
      {"unlocked on output 1, then input D", 0, 3, true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.lock >= 0) SetListLock(step.lock == 1);
    w.ImgNameTab[step.ch].UserClick();
    const int s = step.ch < 4 ? 0 : 1;
    EXPECT_EQ(w.FrameEqBtn[s].Enabled(), step.switches);
    EXPECT_EQ(w.FrameEq[s].Enabled(), step.bands);
    EXPECT_EQ(w.CheckEqByp[s].InputEnabled(), step.switches);
  }
  // The "Bypass" box of the page shown after the unlock works: the channel's EQ bypass reaches the members.
  m.ClearLogs();
  w.CheckEqByp[0].UserClick();
  EXPECT_EQ(m.params().Channel(GroupParams::kInputEqBypass, 3), 1);
  EXPECT_EQ(m.device(0).CountOf(CmdSetEqBypass), 1);
}

// While sending is suspended (the editor filled from the parameter set) the EQ loops, like the level
// loops, run for no member: no frame, and the members' records stay what the members hold.
TEST_F(GroupEditorLock, WhileSendingIsSuspendedNoMemberLoopWritesAMembersRecords) {
  ModGroupEq eq(app);
  ModGroupLevel level(app);
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"band", [&] { eq.GroupApplyEqBand(2); }},
      {"every band of the channel", [&] { eq.GroupSendAllEqBands(); }},
      {"EQ bypass", [&] { eq.GroupApplyEqBypass(0); }},
      {"EQ bypass mirror", [&] { eq.GroupCopyEqBypassToLinkedChannels(); }},
      {"delay", [&] { level.GroupApplyDelay(); }},
      {"master gain", [&] { level.GroupApplyMasterGain(8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.ClearLogs();
    const Stored before = Snapshot();
    {
      FlagScope quiet(app.link.SendSuspended, kTrue);
      c.run();
    }
    EXPECT_EQ(FramesSent(), 0);
    const Stored after = Snapshot();
    EXPECT_EQ(after.pc, before.pc);
    EXPECT_EQ(after.device, before.device);
    // Sending again, the same call does reach the members.
    c.run();
    EXPECT_GT(FramesSent(), 0);
  }
}

}  // namespace
