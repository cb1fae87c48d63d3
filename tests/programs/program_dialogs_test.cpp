// The store and recall dialogs of the device editor and the dialog for several devices, driven as a user
// would: filling, keeping list and position in step, refusing names, asking before acting, and running the
// store or recall against emulated devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/frm_read.h"
#include "editor/frm_store.h"
#include "editor/frm_store_p.h"
#include "editor/program_dialogs.h"
#include "engine/engine_refresh.h"
#include "failure_points.h"
#include "fir_edit_pending.h"
#include "link/commands.h"
#include "pc_records.h"
#include "programs/device_load.h"
#include "programs/program_store.h"
#include "programs_fixture.h"
#include "ui/text.h"

namespace {

using progtest::ProgramsBench;
using ui::MsgResult;

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

// The dialog for several devices shown, the bench's first `devices` devices ticked, position `slot` chosen
// with the name "Eve" and OK confirmed; a silent device costs the short reply wait.
void ConfirmOnDevices(ProgramsBench& b, FrmStoreP& dialog, int devices, int slot) {
  dialog.Show();
  for (int i = 0; i < devices; ++i) dialog.Check1[b.dev(i)].UserClick();
  dialog.Combo1.UserChoose(slot);
  dialog.Text1.SetText("Eve");
  b.t.services.messages.QueueAnswer(MsgResult::Yes);
  testsupport::SilentDeviceWaits silentWaits(b.app());
  dialog.LabelButton[0].UserClick();
}

TEST(FrmStore, OpensOnPositionOneWithTheNameOfSlotZero) {
  ProgramsBench b;
  App& app = b.app();
  for (Bool16 extended : {kFalse, kTrue}) {
    app.shell.ExtendedPrograms = extended;
    FrmStore dialog(app);
    dialog.Load();
    const int count = extended == kTrue ? 50 : 20;
    EXPECT_EQ(dialog.List1.ListCount(), count);
    EXPECT_EQ(dialog.Combo1.ListCount(), count);
    EXPECT_EQ(dialog.Combo1.List(count - 1), std::to_string(count));
    EXPECT_EQ(dialog.List1.ListIndex(), 0);
    EXPECT_EQ(dialog.Combo1.ListIndex(), 0);
    EXPECT_EQ(dialog.List1.List(0), "01: " + app.devices.DeviceSettings[b.dev()].ProgramNames[0]);
    // The name without the blanks that pad it to 16 characters, so that the box takes typing.
    EXPECT_EQ(dialog.Text1.Text(), ui::TrimTrailing(app.devices.DeviceSettings[b.dev()].ProgramNames[0]));
    EXPECT_FALSE(dialog.ProgressBar1.Visible());
    EXPECT_EQ(dialog.Caption(), "Store Program");
  }
}

TEST(FrmStore, ListAndPositionFollowEachOther) {
  ProgramsBench b;
  App& app = b.app();
  app.devices.DeviceSettings[b.dev()].ProgramNames[11] = " Twelve         ";
  app.shell.ExtendedPrograms = kTrue;
  FrmStore dialog(app);
  dialog.Load();
  EXPECT_EQ(dialog.List1.List(11), "12:  Twelve         ");
  EXPECT_EQ(dialog.List1.List(8), "09: " + app.devices.DeviceSettings[b.dev()].ProgramNames[8]);
  dialog.List1.UserChoose(11);
  dialog.List1.UserDblClick();
  EXPECT_EQ(dialog.Text1.Text(), " Twelve");  // its leading blank is the name's own
  EXPECT_EQ(dialog.Combo1.ListIndex(), 11);
  dialog.Text1.SetText("Mine");
  dialog.Combo1.UserChoose(30);
  EXPECT_EQ(dialog.List1.ListIndex(), 30);
  EXPECT_EQ(dialog.Text1.Text(), "Mine");
}

TEST(FrmStore, RefusedNamesAndNoSendNothing) {
  ProgramsBench b;
  App& app = b.app();
  FrmStore dialog(app);
  dialog.Show();
  b.device().ClearLog();
  // A name of blanks would be stored as blanks only: no name either.
  for (const char* name : {"", " ", "    "}) {
    dialog.Text1.SetText(name);
    dialog.LblShowCursor[1].UserClick();
  }
  dialog.Text1.SetText("Kept");
  b.t.services.messages.QueueAnswer(MsgResult::No);
  dialog.ImgBtnCursor[1].UserClick();
  const auto& shown = b.t.services.messages.Transcript();
  ASSERT_EQ(shown.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[static_cast<std::size_t>(i)].text, "Please input the Name !");
    EXPECT_EQ(shown[static_cast<std::size_t>(i)].title, "Edit Names");
  }
  EXPECT_EQ(shown[3].text, "               Are you sure ? ");
  EXPECT_EQ(shown[3].title, "Store Program");
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_TRUE(b.device().FrameLog().empty());

  // A double-byte key empties the box; single-byte characters, 128..255 included, are typed.
  int key = -20000;
  dialog.Text1.KeyPress(-1, key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(dialog.Text1.Text(), "");
  // The message names the symbols with plain commas, which the single-byte code page holds.
  EXPECT_EQ(shown.back().text, "Please use the following symbols: 0 - 9, A - Z, a - z, < >, (), -_+=... ASCII Chars");
  for (const char c : shown.back().text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  dialog.Text1.UserType("Gr\xFC\xDF" "e 1234567890123");
  EXPECT_EQ(dialog.Text1.Text(), "Gr\xFC\xDF" "e 1234567890");  // at most 16 characters

  // Pasted text holding a character the code page cannot hold, first, in the middle or last: the same
  // message each time and the box emptied; a "?" of its own is taken.
  struct Paste {
    const char* text;
    std::vector<int> codes;
  };
  for (const Paste& p : {Paste{"?ab", {-0x4E2D, 0, 0}}, Paste{"a?b", {0, -0x4E2D, 0}}, Paste{"ab?", {0, 0, -0x4E2D}}}) {
    const std::size_t before = shown.size();
    dialog.Text1.SetText("x");
    dialog.Text1.SetSelStart(1);
    dialog.Text1.UserPaste(p.text, p.codes);
    EXPECT_EQ(dialog.Text1.Text(), "") << p.text;
    ASSERT_EQ(shown.size(), before + 1) << p.text;
    EXPECT_EQ(shown.back().text, program_dialogs::kAsciiOnlyMessage);
  }
  const std::size_t before = shown.size();
  dialog.Text1.UserPaste("?ab");
  dialog.Text1.UserPaste("c?");
  EXPECT_EQ(dialog.Text1.Text(), "?abc?");
  EXPECT_EQ(shown.size(), before);

  dialog.LblShowCursor[0].UserClick();
  EXPECT_FALSE(dialog.Loaded());
}

TEST(FrmStore, ConfirmedStoreReachesTheDeviceAndCloses) {
  ProgramsBench b;
  App& app = b.app();
  FrmStore dialog(app);
  dialog.Show();
  dialog.Combo1.UserChoose(6);
  dialog.Text1.SetText("Choir");
  b.t.services.messages.QueueAnswer(MsgResult::Yes);
  dialog.LblShowCursor[1].UserClick();
  EXPECT_EQ(b.device().MemoryRange(1, 8192 * 6 + 632, 16), Bytes("Choir           "));
  EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - program loaded: Choir           ");
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_EQ(dialog.MousePointer(), ui::vbDefault);
}

TEST(FrmRead, ListsFiftySlotsAndRecallsTheChosenOneAfterYes) {
  ProgramsBench b;
  App& app = b.app();
  app.shell.ExtendedPrograms = kFalse;
  std::vector<std::uint8_t> block = b.device().MemoryRange(0, 96, 672);
  block[632] = 'Q';
  b.device().SetMemory(1, 8192 * 44, block);
  b.device().SetSlotEmpty(44, false);
  FrmRead dialog(app);
  dialog.Show();
  EXPECT_EQ(dialog.List1.ListCount(), 50);
  EXPECT_EQ(dialog.List1.ListIndex(), 0);
  EXPECT_FALSE(dialog.Label2.Visible());
  EXPECT_EQ(dialog.Caption(), "Recall Program");

  dialog.List1.UserChoose(44);
  b.t.services.messages.QueueAnswer(MsgResult::No);
  dialog.LblShowCursor[1].UserClick();
  EXPECT_TRUE(dialog.Loaded());
  EXPECT_EQ(b.device().CountOf(CmdRecallProgram), 0);

  b.t.services.messages.QueueAnswer(MsgResult::Yes);
  dialog.ImgBtnCursor[1].UserClick();
  EXPECT_EQ(b.t.services.messages.Transcript()[0].text, "Overwrite current editing, are you sure ? ");
  EXPECT_EQ(b.device().CountOf(CmdRecallProgram), 1);
  EXPECT_EQ(app.devices.ProgramBlocks[b.dev()].ProgramName[0], 'Q');
  EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, 44);
  EXPECT_EQ(app.devices.ExtendedProgramLoaded[b.dev()], kTrue);
  EXPECT_FALSE(dialog.Loaded());
}

// ---- several devices ------------------------------------------------------------------------------------

TEST(FrmStoreP, BoxesForTheNetworkedDevicesInColumnsOfTwentyFive) {
  ProgramsBench b(0);
  App& app = b.app();
  for (int dev = 1; dev <= 31; ++dev) {
    DeviceListEntry& e = app.list.DeviceList[static_cast<std::size_t>(dev)];
    e.Listed = kTrue;
    e.LinkKind = dev == 3 ? kLinkUsb : kLinkTcp;
    e.Address = dev == 3 ? "USB" : "10.0.0." + std::to_string(dev);
    e.Connected = ToBool16(dev != 4);
  }
  FrmStoreP dialog(app);
  dialog.Load();
  EXPECT_FALSE(dialog.Check1[3].Visible());  // the USB device
  EXPECT_EQ(dialog.Check1[3].Top(), 11780);
  EXPECT_TRUE(dialog.Check1[4].Visible());  // off-line: greyed
  EXPECT_FALSE(dialog.Check1[4].Enabled());
  dialog.Check1[4].UserClick();
  EXPECT_EQ(dialog.Check1[4].Value(), 0);
  struct Place {
    int dev, left, top;
  };
  // Places 0..29 go to devices 1, 2, 4, 5, ..., 31: device 27 is place 25, the first of column 1.
  for (const Place& p : {Place{1, 120, 300}, Place{2, 120, 540}, Place{4, 120, 780}, Place{26, 120, 6060},
                         Place{27, 3060, 300}, Place{31, 3060, 1260}}) {
    SCOPED_TRACE(p.dev);
    EXPECT_TRUE(dialog.Check1[p.dev].Visible());
    EXPECT_EQ(dialog.Check1[p.dev].Left(), p.left);
    EXPECT_EQ(dialog.Check1[p.dev].Top(), p.top);
    EXPECT_EQ(dialog.Check1[p.dev].Caption(), "10.0.0." + std::to_string(p.dev));
  }
  EXPECT_FALSE(dialog.Check1[32].Visible());
  EXPECT_FALSE(dialog.Check1[32].Enabled());

  dialog.Check1[5].UserClick();
  EXPECT_EQ(dialog.Check1[5].ForeColor(), 33023);
  dialog.Check1[5].UserClick();
  EXPECT_EQ(dialog.Check1[5].ForeColor(), 0xC0C0C0);
}

TEST(FrmStoreP, ModesPositionsAndTheTestsBeforeActing) {
  ProgramsBench b;
  App& app = b.app();
  struct Case {
    std::int16_t action;
    Bool16 extended;
    const char* caption;
    const char* button;
    int positions;
    bool nameShown;
  };
  for (const Case& c : {Case{0, kFalse, "Store to device(s)", "Store", 20, true},
                        Case{0, kTrue, "Store to device(s)", "Store", 50, true},
                        Case{1, kFalse, "Recall from device(s)", "Recall", 50, false}}) {
    SCOPED_TRACE(c.caption);
    b.t.services.messages.ClearTranscript();
    app.shell.DialogAction = c.action;
    app.shell.ExtendedPrograms = c.extended;
    FrmStoreP dialog(app);
    dialog.Show();
    EXPECT_EQ(dialog.Caption(), c.caption);
    EXPECT_EQ(dialog.LblBtn[0].Caption(), c.button);
    EXPECT_EQ(dialog.Combo1.ListCount(), c.positions);
    EXPECT_EQ(dialog.Combo1.ListIndex(), 0);
    EXPECT_EQ(dialog.Text1.Visible(), c.nameShown);
    // Nothing ticked: told before any name test.
    dialog.LabelButton[0].UserClick();
    ASSERT_EQ(b.Messages().size(), 1u);
    EXPECT_EQ(b.Messages()[0], "Please select a Destination");
    EXPECT_EQ(b.t.services.messages.Transcript()[0].title, "Copy");
    dialog.Check1[b.dev()].UserClick();
    if (c.action == 0) {
      dialog.LabelButton[0].UserClick();
      EXPECT_EQ(b.Messages().back(), "Please input the Name !");
      dialog.Text1.SetText("x");
    }
    b.t.services.messages.QueueAnswer(MsgResult::No);
    dialog.LabelButton[0].UserClick();
    EXPECT_EQ(b.Messages().back(), "               Are you sure ? ");
    EXPECT_TRUE(dialog.Loaded());
    dialog.LabelButton[1].UserClick();
    EXPECT_FALSE(dialog.Loaded());
  }
}

// Escape does what Cancel does, in both modes and with everything filled in: the dialog closes, nothing
// is sent and nothing asked.
TEST(FrmStoreP, EscapeCancelsStoreAndRecall) {
  ProgramsBench b;
  App& app = b.app();
  for (std::int16_t action : {0, 1}) {
    SCOPED_TRACE(action);
    app.shell.DialogAction = action;
    FrmStoreP dialog(app);
    dialog.Show();
    dialog.Check1[b.dev()].UserClick();
    if (action == 0) dialog.Text1.SetText("Live");
    b.device().ClearLog();
    EXPECT_EQ(dialog.EscapeControl(), &dialog.LabelButton[1]);
    EXPECT_TRUE(dialog.UserEscape());
    EXPECT_FALSE(dialog.Loaded());
    EXPECT_TRUE(b.device().FrameLog().empty());
    EXPECT_TRUE(b.Messages().empty());
  }
}

// The editor open on the middle device: the store changes no setting there, so the editor keeps showing
// what it showed and its caption names the stored program.
TEST(FrmStoreP, StoreOnThreeDevicesOneSilentNamesTheStoredProgramInTheEditor) {
  ProgramsBench b(3);
  App& app = b.app();
  b.device(2).InjectFault({emu::Fault::Silent});
  progtest::EditorFillProbe probe(app);
  app.shell.CurrentDevice = static_cast<std::int16_t>(b.dev(1));
  app.list.DeviceList[b.dev(1)].EditorOpen = kTrue;
  app.shell.DialogAction = 0;
  FrmStoreP dialog(app);
  ConfirmOnDevices(b, dialog, 3, 2);

  for (int i : {0, 1}) {
    EXPECT_EQ(b.device(i).MemoryRange(1, 8192 * 2 + 632, 16), Bytes("Eve             "));
    EXPECT_EQ(app.devices.DeviceSettings[b.dev(i)].ProgramNames[2], "Eve             ");
  }
  EXPECT_EQ(app.list.DeviceList[b.dev(2)].Connected, kFalse);
  EXPECT_EQ(b.caption, "IP:127.0.0.3 Talvex - program loaded: Eve             ");
  EXPECT_FALSE(probe.EditorFilled()) << "the editor shows what it showed";
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);
  EXPECT_EQ(app.listFlags.EditorNeedsReload, kFalse);
  EXPECT_FALSE(dialog.Loaded());
}

// Two devices lose the reply to the recall (or the store) itself: one message names both with what the
// run left; the PC keeps their records, and the editor open on one of them shows them, under its caption
// as before: a failed recall shows them again, a failed store leaves what the editor showed.
TEST(FrmStoreP, TwoDevicesLosingTheReplyAreToldOnceAndTheEditorShowsThePcsRecords) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "store" : "recall");
    ProgramsBench b(2);
    App& app = b.app();
    progtest::FillSlots(b);
    const std::vector<std::uint8_t> block = b.device(0).MemoryRange(1, 8192 * 3, 672);
    b.device(1).SetMemory(1, 8192 * 3, block);
    b.device(1).SetSlotEmpty(3, false);
    const auto before = app.devices.ProgramBlocks[b.dev(1)].InputBandGain.raw;
    const auto names = app.devices.DeviceSettings[b.dev(1)].ProgramNames;
    for (int i = 0; i < 2; ++i) b.device(i).InjectFault({emu::Fault::Silent, mode == 0 ? CmdStoreProgram : CmdRecallProgram});
    progtest::EditorFillProbe probe(app);
    app.shell.CurrentDevice = static_cast<std::int16_t>(b.dev(1));
    app.list.DeviceList[b.dev(1)].EditorOpen = kTrue;
    RefreshEditorFromRecords(app, true);
    const std::string pcMasterGain = probe.editor.GainText[8].Text();
    probe.editor.GainText[8].SetText("?");
    app.shell.DialogAction = static_cast<std::int16_t>(mode);
    FrmStoreP dialog(app);
    ConfirmOnDevices(b, dialog, 2, 3);
    const std::string both = "127.0.0.2, 127.0.0.3";
    const std::string left = mode == 0 ? "may have stored the live program in position 4, under the new name"
                                       : "muted, and may now run the recalled program";  // each in standby
    const std::string operation = mode == 0 ? "program store" : "program recall";
    const std::vector<std::string> told = b.Messages();
    ASSERT_EQ(told.size(), 2u);  // the question, then the one message
    EXPECT_EQ(told[1], " The system closed the communication with the device " + both + "\n\nThe " + operation +
                           " stopped part-way: the devices " + both + " are off-line and " + left +
                           ".\n\nThe PC keeps its settings of each device from before the " + operation +
                           ". To go on, connect each device with \"Load current settings to Device\" to give it "
                           "those settings again, or with \"Read current settings from Device\" to take what it holds" +
                           (mode == 0 ? ", then repeat the program store." : "."));
    EXPECT_EQ(app.devices.ProgramBlocks[b.dev(1)].InputBandGain.raw, before);
    EXPECT_EQ(app.devices.DeviceSettings[b.dev(1)].ProgramNames, names);
    EXPECT_EQ(probe.editor.GainText[8].Text(), mode == 1 ? pcMasterGain : "?");
    EXPECT_EQ(b.caption, "untouched");
    if (mode == 1) {
      EXPECT_EQ(progtest::LiveName(b.device(1)), "Show4") << "the device ran the recall";
    } else {
      EXPECT_EQ(b.device(1).MemoryRange(1, 8192 * 3 + 632, 16), Bytes("Eve             ")) << "the device stored";
    }
  }
}

// A recall on two devices, one slot empty: the empty one is named; the editor open on the device that
// recalled shows the recalled program (its master gain, the caption naming the program read), while an
// editor open on a device not ticked is left alone.
TEST(FrmStoreP, RecallShowsTheRecalledProgramInTheEditorAndReportsTheEmptySlots) {
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "the editor's device ticked" : "the editor on a device not ticked");
    ProgramsBench b(3);
    App& app = b.app();
    std::vector<std::uint8_t> block = b.device(0).MemoryRange(0, 96, 672);
    block[28] = 99;  // the master gain
    const std::string name = "Evening         ";
    std::copy(name.begin(), name.end(), block.begin() + 632);
    b.device(0).SetMemory(1, 8192 * 9, block);
    b.device(0).SetSlotEmpty(9, false);
    progtest::EditorFillProbe probe(app);
    const int shown = ticked ? b.dev(0) : b.dev(2);
    app.shell.CurrentDevice = static_cast<std::int16_t>(shown);
    app.list.DeviceList[shown].EditorOpen = kTrue;
    RefreshEditorFromRecords(app, true);
    const std::string pcMasterGain = probe.editor.GainText[8].Text();
    app.shell.DialogAction = 1;
    FrmStoreP dialog(app);
    dialog.Show();
    dialog.Check1[b.dev(0)].UserClick();
    dialog.Check1[b.dev(1)].UserClick();
    dialog.Combo1.UserChoose(9);
    b.t.services.messages.QueueAnswer(MsgResult::Yes);
    dialog.LabelButton[0].UserClick();
    EXPECT_EQ(app.devices.DeviceHeaders[b.dev(0)].CurrentProgram, 9);
    EXPECT_EQ(app.devices.DeviceHeaders[b.dev(1)].CurrentProgram, 0);
    EXPECT_EQ(b.Messages().back(), "Preset empty\n127.0.0.3");
    EXPECT_EQ(app.devices.CurvesComputed[b.dev(1)], kFalse);
    if (ticked) {
      EXPECT_NE(probe.editor.GainText[8].Text(), pcMasterGain) << "the recalled master gain";
      EXPECT_EQ(b.caption, "IP:127.0.0.2 Talvex - program loaded: Evening         ");
    } else {
      EXPECT_EQ(probe.editor.GainText[8].Text(), pcMasterGain);
      EXPECT_EQ(b.caption, "untouched");
    }
  }
}

}  // namespace

// ---- on the device the editor shows, with a FIR edit pending ----------------------------------------------

namespace {

// The editor set up on the device, every output on a designed FIR, the device holding the PC's copy and a
// program of another master gain in position 4; on output 1's page a band pass is chosen and not yet sent.
// The store and recall dialogs of the editor and of the toolbar then run on the device.
enum class Dialog { EditorRecall, ToolbarRecall, EditorStore, ToolbarStore };

struct DialogRun {
  Dialog dialog;
  const char* what;  // a test name's part
  emu::FaultPlan fault;
  bool fails;
};

void PrintTo(const DialogRun& run, std::ostream* os) { *os << run.what; }

class DialogsOnTheEditorsDevice : public ::testing::TestWithParam<DialogRun> {
 protected:
  static constexpr int kSlot = 3;

  void SetUp() override {
    ASSERT_TRUE(b_.ok);
    App& app = b_.app();
    // Playing: no standby cover over the pages, no mute around the toolbar's recall.
    testsupport::GiveQuietState(app, dev_, b_.device(), {"playing", {0, 0, 0, 0, 20}});
    progtest::GiveDesignedFirs(app, dev_);
    ASSERT_TRUE(DeviceLoad(app).LoadPcSettings(static_cast<std::int16_t>(dev_)));
    std::vector<std::uint8_t> stored = b_.device().MemoryRange(0, kProgramBlockAddress, kProgramBlockSize);
    stored[28] = 99;  // the master gain
    b_.device().SetMemory(1, 8192 * kSlot, stored);
    b_.device().SetSlotEmpty(kSlot, false);

    ASSERT_TRUE(progtest::PendBandPassOnOutputOne(b_, editor_, dev_));
    masterGain_ = editor_.GainText[8].Text();
    b_.device().ClearLog();
  }

  void TearDown() override { editor_.UserClose(); }

  // The dialog run to the end on position 4 (the name "Eve" for a store), Yes to its question.
  void Run(Dialog dialog, const emu::FaultPlan& fault) {
    App& app = b_.app();
    b_.device().InjectFault(fault);
    testsupport::SilentDeviceWaits silentWaits(app);
    b_.t.services.messages.QueueAnswer(MsgResult::Yes);
    if (dialog == Dialog::EditorRecall) {
      FrmRead read(app);
      read.Show();
      read.List1.UserChoose(kSlot);
      read.LblShowCursor[1].UserClick();
    } else if (dialog == Dialog::EditorStore) {
      FrmStore store(app);
      store.Show();
      store.Combo1.UserChoose(kSlot);
      store.Text1.SetText("Eve");
      store.LblShowCursor[1].UserClick();
    } else {
      app.shell.DialogAction = dialog == Dialog::ToolbarRecall ? 1 : 0;
      FrmStoreP several(app);
      several.Show();
      several.Check1[dev_].UserClick();
      several.Combo1.UserChoose(kSlot);
      if (dialog == Dialog::ToolbarStore) several.Text1.SetText("Eve");
      several.LabelButton[0].UserClick();
    }
    b_.device().ClearFault();
  }

  progtest::ProgramsBench b_{1};
  const int dev_ = b_.dev();
  FrmDeviceEditor editor_{b_.app()};
  std::string masterGain_;  // what the editor shows of the PC's master gain
};

}  // namespace

// A store or recall that fails at any of its commands or at the recall's first read-back: one message, the
// PC's records of the device as before the click, the FIR curves among them (never curves worked out of
// the pending edit), the editor showing them with the edit still pending on its panel, under its caption as
// before. A good store, which changes no setting, leaves the FIR curves and the pending edit alike and only
// names the stored program in the caption.
TEST_P(DialogsOnTheEditorsDevice, FailedOrStoredTheFirCurvesStayAsBeforeAndTheEditShowsPending) {
  App& app = b_.app();
  const auto d = static_cast<std::size_t>(dev_);
  const DialogRun& c = GetParam();
  const testsupport::PcRecords before = testsupport::HeldRecords(app, dev_);
  const std::string caption = editor_.Caption();
  Run(c.dialog, c.fault);

  const testsupport::PcRecords after = testsupport::HeldRecords(app, dev_);
  EXPECT_TRUE(after.firCurves == before.firCurves) << "the FIR curves as before";
  EXPECT_TRUE(after.firCurvesSaved == before.firCurvesSaved);
  EXPECT_TRUE(after.firGraphCurve == before.firGraphCurve);
  EXPECT_EQ(app.fir.FirUpdatePending[d][0], kTrue);
  EXPECT_EQ(editor_.ComboHpLpType.ListIndex(), kFirTypeBandPass) << "the edit still pending on the panel";
  EXPECT_EQ(editor_.GainText[8].Text(), masterGain_);
  if (c.fails) {
    EXPECT_EQ(app.list.DeviceList[d].Connected, kFalse);
    EXPECT_TRUE(after == before) << "changed: " << testsupport::RecordsThatDiffer(before, after);
    ASSERT_EQ(b_.Messages().size(), 2u) << "the question, then the one message";
    EXPECT_NE(b_.Messages()[1].find("stopped part-way"), std::string::npos) << b_.Messages()[1];
    EXPECT_EQ(editor_.Caption(), caption);
  } else {
    EXPECT_EQ(app.list.DeviceList[d].Connected, kTrue);
    EXPECT_EQ(b_.Messages().size(), 1u) << "the question alone";
    EXPECT_EQ(editor_.Caption(), "IP:127.0.0.2 Talvex - program loaded: Eve             ");
    EXPECT_EQ(progtest::LiveName(b_.device()), "Eve");
  }
}

INSTANTIATE_TEST_SUITE_P(
    , DialogsOnTheEditorsDevice,
    ::testing::Values(
        DialogRun{Dialog::EditorRecall, "editors_recall_unanswered", {emu::Fault::Silent, CmdRecallProgram}, true},
        DialogRun{Dialog::EditorRecall,
                  "editors_recall_first_read_back_unanswered",
                  {emu::Fault::Silent, CmdReadMemory},
                  true},
        DialogRun{Dialog::ToolbarRecall, "toolbars_recall_unanswered", {emu::Fault::Silent, CmdRecallProgram}, true},
        DialogRun{Dialog::ToolbarRecall,
                  "toolbars_recall_first_read_back_unanswered",
                  {emu::Fault::Silent, CmdReadMemory},
                  true},
        DialogRun{
            Dialog::EditorStore, "editors_store_name_write_unanswered", {emu::Fault::Silent, CmdWriteMemory}, true},
        DialogRun{Dialog::EditorStore, "editors_store_unanswered", {emu::Fault::Silent, CmdStoreProgram}, true},
        DialogRun{Dialog::EditorStore, "editors_good_store", {}, false},
        DialogRun{
            Dialog::ToolbarStore, "toolbars_store_name_write_unanswered", {emu::Fault::Silent, CmdWriteMemory}, true},
        DialogRun{Dialog::ToolbarStore, "toolbars_store_unanswered", {emu::Fault::Silent, CmdStoreProgram}, true},
        DialogRun{Dialog::ToolbarStore, "toolbars_good_store", {}, false}),
    [](const ::testing::TestParamInfo<DialogRun>& info) { return std::string(info.param.what); });

// ---- the row chosen is the position used ----------------------------------------------------------------

namespace {

using progtest::FillSlots;
using progtest::LiveName;
using progtest::SlotsChanged;

}  // namespace

// However the user picks a position — a click on its row (what the window hands over for a press), a double
// click, the arrow keys, or the position box — the row shown chosen, "Select position" and the slot the
// store writes in the device's bank 1 are one and the same; a click or a double click also puts the row's
// name in the name box, the position box leaves it alone. The recall dialog recalls the row shown chosen,
// and the dialog for several devices stores into and recalls the position in its box.
TEST(StoreAndRecallDialogs, TheRowShownChosenIsThePositionWritten) {
  using Choose = std::function<void(ui::ListBox& list, ui::ComboBox* box, int position)>;
  struct Way {
    const char* name;
    Choose choose;
    bool copiesName;
  };
  const Way ways[] = {
      {"a single click", [](ui::ListBox& list, ui::ComboBox*, int p) { list.UserChoose(p); }, true},
      {"a double click",
       [](ui::ListBox& list, ui::ComboBox*, int p) {
         list.UserChoose(p);
         list.UserDblClick();
       },
       true},
      {"the arrow keys",
       [](ui::ListBox& list, ui::ComboBox*, int p) {
         for (int k = 0; k < p; ++k) list.UserKeyDown(ui::vbKeyDown);
       },
       true},
      {"the position box", [](ui::ListBox&, ui::ComboBox* box, int p) { box->UserChoose(p); }, false},
  };
  for (const Way& way : ways) {
    for (const int p : {1, 12, 37}) {
      SCOPED_TRACE(std::string(way.name) + ", position " + std::to_string(p + 1));
      {  // Store.
        ProgramsBench b;
        App& app = b.app();
        app.shell.ExtendedPrograms = kTrue;
        FillSlots(b);
        FrmStore dialog(app);
        dialog.Show();
        dialog.Text1.SetText("Typed");
        way.choose(dialog.List1, &dialog.Combo1, p);
        EXPECT_EQ(dialog.List1.ListIndex(), p);
        EXPECT_EQ(dialog.Combo1.ListIndex(), p);
        EXPECT_EQ(dialog.Text1.Text(), way.copiesName ? "Show" + std::to_string(p + 1) : "Typed");
        const std::vector<std::uint8_t> before = b.device().MemoryRange(1, 0, 8192 * kProgramSlotCount);
        dialog.Text1.SetText("Night");
        b.t.services.messages.QueueAnswer(MsgResult::Yes);
        dialog.LblShowCursor[1].UserClick();
        const std::vector<std::uint8_t> after = b.device().MemoryRange(1, 0, 8192 * kProgramSlotCount);
        EXPECT_EQ(SlotsChanged(before, after), std::vector<int>{p}) << "the slot written is the row highlighted";
        EXPECT_EQ(b.device().MemoryRange(1, 8192 * p + 632, 16), Bytes("Night           "));
        EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, p);
      }
      if (way.copiesName) {  // Recall: a list without a position box.
        ProgramsBench b;
        App& app = b.app();
        FillSlots(b);
        FrmRead dialog(app);
        dialog.Show();
        way.choose(dialog.List1, nullptr, p);
        EXPECT_EQ(dialog.List1.ListIndex(), p);
        b.t.services.messages.QueueAnswer(MsgResult::Yes);
        dialog.LblShowCursor[1].UserClick();
        EXPECT_EQ(LiveName(b.device()), "Show" + std::to_string(p + 1));
        EXPECT_EQ(app.devices.DeviceHeaders[b.dev()].CurrentProgram, p);
      } else {  // Several devices: the position box alone.
        for (const int mode : {0, 1}) {
          SCOPED_TRACE(mode == 0 ? "store on several devices" : "recall on several devices");
          ProgramsBench b(2);
          App& app = b.app();
          FillSlots(b);
          app.shell.ExtendedPrograms = kTrue;
          app.shell.DialogAction = static_cast<std::int16_t>(mode);
          FrmStoreP dialog(app);
          dialog.Show();
          dialog.Check1[b.dev(0)].UserClick();
          dialog.Combo1.UserChoose(p);
          dialog.Text1.SetText("Night");
          const std::vector<std::uint8_t> before = b.device().MemoryRange(1, 0, 8192 * kProgramSlotCount);
          b.t.services.messages.QueueAnswer(MsgResult::Yes);
          dialog.LabelButton[0].UserClick();
          const std::vector<std::uint8_t> after = b.device().MemoryRange(1, 0, 8192 * kProgramSlotCount);
          EXPECT_EQ(SlotsChanged(before, after), mode == 0 ? std::vector<int>{p} : std::vector<int>{});
          EXPECT_EQ(LiveName(b.device()), mode == 0 ? "Night" : "Show" + std::to_string(p + 1));
          EXPECT_EQ(app.devices.DeviceHeaders[b.dev(0)].CurrentProgram, p);
          EXPECT_EQ(b.device(1).CountOf(CmdStoreProgram) + b.device(1).CountOf(CmdRecallProgram), 0) << "unticked";
        }
      }
    }
  }
}
