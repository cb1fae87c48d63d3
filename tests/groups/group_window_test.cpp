// The group windows without a display: layout for the member count, the title and the handle, dragging,
// the commands' refusals, opening the device editor from a member row, creating and renaming groups.

#include "groups/frm_group.h"

#include <gtest/gtest.h>

#include "groups_fixture.h"

namespace {

using grouptest::GroupsTest;

// One window is laid out again for each case: the member flags are edited straight in the record
// and ArrangeGroupWindow is called. Because the window is reused, a case also shows that nothing
// of the previous layout is left behind.
TEST(GroupWindow, LayoutFollowsTheMemberCount) {
  GroupsTest f;
  for (int dev = 1; dev <= 20; ++dev) f.ListTcp(dev, "10.0.0." + std::to_string(dev));
  FrmGroup& w = f.Group(0, "Hang", {});
  struct Case {
    int members;
    int width, height, imageWidth, listWidth;
    bool list, scroll;
    // Rows that don't fit in the 15 visible ones: 16 members give 1, 20 give 5.
    int scrollMax;
  };
  // A window without members is 900 high and each row adds 240, up to 15 rows: 1 member gives 900
  // + 240 = 1140, 15 give 900 + 3600 = 4500. From 16 on the height stays and the window widens for
  // the scroll bar. The listWidth of -1 is a filler, as the width is not compared while the list
  // is hidden.
  const Case cases[] = {
      {0, 6135, 900, 6140, -1, false, false, 0},
      {1, 6135, 1140, 6140, 6000, true, false, 0},
      {15, 6135, 4500, 6140, 6000, true, false, 0},
      {16, 6300, 4500, 6340, 6240, true, true, 1},
      {20, 6300, 4500, 6340, 6240, true, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    GroupRecord& record = f.t.app.groups.Groups[0];
    // Clearing every flag first makes the members exactly devices 1 to c.members, whatever the
    // case before set.
    record.Member.fill(kFalse);
    for (int dev = 1; dev <= c.members; ++dev) record.Member[dev] = kTrue;
    // Starts from a scrolled list so that the later check for value 0 means something. The
    // 20-member case, for instance, begins at 1, the maximum left by the 16-member case.
    w.VScrollList.SetValue(w.VScrollList.Max());
    f.t.app.views.ArrangeGroupWindow(0);
    EXPECT_EQ(w.ScaleWidth(), c.width);
    EXPECT_EQ(w.ScaleHeight(), c.height);
    EXPECT_EQ(w.Image1.Width(), c.imageWidth);
    EXPECT_EQ(w.FrameListFix.Visible(), c.list);
    EXPECT_EQ(w.VScrollList.Visible(), c.scroll);
    EXPECT_EQ(w.ShapeTappo.Visible(), c.scroll);
    if (c.list) {
      EXPECT_EQ(w.FrameListFix.Width(), c.listWidth);
      EXPECT_EQ(w.FrameListFix.Height(), std::min(c.members, 15) * 240);
      EXPECT_EQ(w.VScrollList.Value(), 0) << "the rows scroll back to the top";
      EXPECT_EQ(w.FrameListMobile.Top(), 0);
    }
    // The maximum matters only while the bar shows, so the zeros in the other cases are not
    // compared.
    if (c.scroll) {
      EXPECT_EQ(w.VScrollList.Max(), c.scrollMax);
    }
  }
}

TEST(GroupWindow, MembersStackInDeviceOrderAndScroll) {
  GroupsTest f;
  for (int dev : {3, 5, 7, 9}) f.ListTcp(dev, "10.0.0." + std::to_string(dev));
  // The members are passed out of order and device 5 is listed but left out, so the row positions
  // can come only from the device number and the membership.
  FrmGroup& w = f.Group(1, "Subs", {7, 3, 9});
  EXPECT_EQ(w.FrameTab[3].Top(), 0);
  EXPECT_EQ(w.FrameTab[7].Top(), 240);
  EXPECT_EQ(w.FrameTab[9].Top(), 480);
  for (int dev : {3, 7, 9}) EXPECT_EQ(w.FrameTab[dev].Left(), 0) << dev;
  // The row of a listed device that is not a member is parked at kOutOfSight instead of taking a
  // slot in the stack.
  EXPECT_EQ(w.FrameTab[5].Left(), FrmGroup::kOutOfSight);
  EXPECT_EQ(w.LabelIp[7].Caption(), "10.0.0.7");
  EXPECT_EQ(w.LabelStatus[7].Caption(), "Off-line");
  EXPECT_EQ(w.LabelPreset[7].Caption(), "P1:FACTORY PRESET") << "the default image's program";
  // Adding 5 later puts it between 3 and 7.
  f.t.app.groups.Groups[1].Member[5] = kTrue;
  // Setting the flag moves no row by itself; the arranging does. The rows are now 3, 5, 7, 9 at 0,
  // 240, 480, 720, so device 9 moves down by one row from 480.
  f.windows.ArrangeGroupWindow(1);
  EXPECT_EQ(w.FrameTab[5].Top(), 240);
  EXPECT_EQ(w.FrameTab[9].Top(), 720);

  // One scroll step is one row, so value 1 shifts the inner frame up by 240. This holds even with
  // four rows, where all of them fit.
  w.VScrollList.SetValue(1);
  EXPECT_EQ(w.FrameListMobile.Top(), -240);
}

TEST(GroupWindow, TitleHandleAndDrag) {
  GroupsTest f;
  FrmGroup& w = f.Group(2, "", {});
  EXPECT_EQ(w.LabelTitleBar.Caption(), "Group: ") << "an empty name leaves the prefix alone";
  EXPECT_EQ(f.t.app.groups.Groups[2].WindowHandle, w.WindowHandle());
  EXPECT_NE(w.WindowHandle(), kNoGroupWindow);
  EXPECT_EQ(w.FindGroup(), 2);
  // Creating the window has also made its group the active one for the group editor.
  EXPECT_EQ(f.t.app.groupEditor.ActiveGroup, 2);
  EXPECT_TRUE(w.MdiChild());
  EXPECT_EQ(w.BorderStyle(), 0);

  // Raw 8-bit names go to the title as they are.
  f.t.app.groups.Groups[2].Name = "B\xFChne  ";
  // The title follows the record only when ShowTitle runs. The two trailing spaces of the name
  // must survive, so trimming would fail here. In the literal, the hex escape ends before the h,
  // which is no hex digit.
  w.ShowTitle(2);
  EXPECT_EQ(w.LabelTitleBar.Caption(), "Group: B\xFChne  ");

  w.Move(1000, 2000);
  // The drag moves the window by the distance from the press point: 400 - 100 = 300 to the right
  // and 250 - 100 = 150 down, from 1000, 2000 to 1300, 2150.
  w.LabelMoveFrm_MouseDown(1, 0, 100, 100);
  w.LabelMoveFrm_MouseMove(1, 0, 400, 250);
  EXPECT_EQ(w.Left(), 1300);
  EXPECT_EQ(w.Top(), 2150);
  w.LabelMoveFrm_MouseUp(1, 0, 400, 250);
  w.LabelMoveFrm_MouseMove(0, 0, 900, 900);
  EXPECT_EQ(w.Left(), 1300) << "no drag after the release";

  float top = 0, left = 0;
  // The position comes back through the two reference arguments, top before left, and must match
  // where the drag ended.
  ASSERT_TRUE(f.t.app.views.GetGroupWindowPosition(2, top, left));
  EXPECT_EQ(top, 2150);
  EXPECT_EQ(left, 1300);
}

TEST(GroupWindow, CommandsDoNothingWhileTheListIsLockedOrTheGroupEditorIsOpen) {
  GroupsTest f;
  f.ListTcp(1, "10.0.0.1");
  f.ListTcp(2, "10.0.0.2");
  FrmGroup& w = f.Group(0, "Front", {1, 2});
  App& app = f.t.app;
  struct Command {
    const char* what;
    ui::Label* label;
    // False for the two standby commands: the pass with the group editor open skips them, and only
    // the list lock is expected to stop them here.
    bool refusedByEditor;
  };
  const Command commands[] = {{"remove members", &w.LabelRemove, true},     {"add members", &w.LabelAddToGroup, true},
                              {"settings", &w.LabelSetting, true},          {"connect", &w.LabelConnect, true},
                              {"disconnect", &w.LabelDisconnect, true},     {"synchronise", &w.LabelSyncGrp, true},
                              {"remove group", &w.LabelCloseFrm, true},     {"standby on", &w.LabelAllStandbyON, false},
                              {"standby off", &w.LabelAllStandbyOFF, false}};
  const GroupRecord before = app.groups.Groups[0];
  // The two devices start with opposite standby values, so either standby command would change one
  // of them if it got through.
  app.list.DeviceList[1].Standby = 0;
  app.list.DeviceList[2].Standby = 1;
  for (const bool locked : {true, false}) {
    f.Lock(locked);
    // Each pass has a single reason to refuse: first the lock with the editor flag off, then the
    // editor flag with the lock released.
    app.groups.Groups[0].EditorOpen = locked ? kFalse : kTrue;
    for (const Command& c : commands) {
      if (!locked && !c.refusedByEditor) continue;
      SCOPED_TRACE(std::string(c.what) + (locked ? " while locked" : " with the group editor open"));
      c.label->UserClick();
      EXPECT_EQ(f.Messages().Count(), 0);
      EXPECT_TRUE(f.Forms().Modals().empty());
      EXPECT_TRUE(w.Loaded());
      EXPECT_EQ(app.list.DeviceList[1].Standby, 0);
      EXPECT_EQ(app.list.DeviceList[2].Standby, 1);
      GroupRecord now = app.groups.Groups[0];
      // The test itself sets EditorOpen in the second pass, so it is reset in the copy before the
      // whole record is compared with the snapshot.
      now.EditorOpen = kFalse;
      EXPECT_EQ(now, before);
    }
  }
}

TEST(GroupWindow, CommandsOfAnEmptyGroup) {
  GroupsTest f;
  FrmGroup& w = f.Group(0, "Empty", {});
  w.LabelConnect.UserClick();
  w.LabelDisconnect.UserClick();
  w.LabelAllStandbyON.UserClick();
  EXPECT_TRUE(f.Forms().Modals().empty());
  EXPECT_EQ(f.Messages().Count(), 0);
  EXPECT_EQ(f.t.app.groups.Groups[0].Params.Standby(), 0) << "no members: the group's standby byte stays";
  // The commands must not leave the busy flag set when there was no member to work on.
  EXPECT_EQ(f.t.app.listFlags.ListBusy, kFalse);
  // Synchronising is the one command here that reports the empty group. It runs after the check
  // for zero messages, so the single message counted below is its own.
  w.LabelSyncGrp.UserClick();
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Empty Group");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Synchronize all devices");
  EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
}

TEST(GroupWindow, MemberRowDoubleClickOpensTheDeviceEditor) {
  GroupsTest f;
  f.ListTcp(2, "10.0.0.2");
  f.ListTcp(3, "10.0.0.3");
  FrmGroup& w = f.Group(0, "Front", {2, 3});
  App& app = f.t.app;
  int closes = 0, shows = 0, setups = 0;
  app.views.CloseGroupEditorIfOpen = [&] { ++closes; };
  // The two editor hooks are replaced by counters that also copy EditorDevice to CurrentDevice.
  // The checks on CurrentDevice below rest on that copy, and the counts tell a first opening from
  // a new setup of the open editor.
  app.views.EditorShow = [&] {
    ++shows;
    app.shell.CurrentDevice = app.shell.EditorDevice;
  };
  app.views.EditorInitGUI = [&] {
    ++setups;
    app.shell.CurrentDevice = app.shell.EditorDevice;
  };
  f.Lock(true);  // not refused while the list is locked

  w.LabelDev[0].UserDblClick();
  EXPECT_EQ(closes, 0) << "the column titles do nothing";

  w.LabelDev[2].UserDblClick();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(app.shell.CurrentDevice, 2);
  EXPECT_EQ(app.list.DeviceList[2].EditorOpen, kTrue);

  // Device 2 is already in the editor: the group editor is closed once more, but the device editor
  // is neither shown nor set up again, so the sum stays 1.
  w.LabelDev[2].UserDblClick();
  EXPECT_EQ(closes, 2) << "only the group editor is closed";
  EXPECT_EQ(shows + setups, 1);

  w.LabelDev[3].UserDblClick();
  EXPECT_EQ(setups, 1) << "the open editor is set up again for the other device";
  EXPECT_EQ(app.list.DeviceList[2].EditorOpen, kFalse);
  EXPECT_EQ(app.list.DeviceList[3].EditorOpen, kTrue);
  EXPECT_EQ(app.shell.CurrentDevice, 3);
  // The busy flag has to be down again once the switch to another device is over.
  EXPECT_EQ(app.listFlags.EditorBusy, kFalse);
  EXPECT_EQ(w.LabelDev[3].MousePointer(), ui::vbCustom);
}

TEST(GroupWindow, TitleDoubleClickOpensTheGroupEditorEvenWhileLocked) {
  GroupsTest f;
  FrmGroup& w = f.Group(3, "Fills", {});
  App& app = f.t.app;
  int shows = 0;
  // The hook only counts, so the EditorOpen flag and GroupEditorGroup checked below are set by the
  // code under test before or after it calls the hook.
  app.views.ShowGroupEditor = [&] { ++shows; };
  f.Lock(true);
  w.LabelMoveFrm.UserDblClick();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(app.groups.Groups[3].EditorOpen, kTrue);
  EXPECT_EQ(app.groupEditor.GroupEditorGroup, 3);
  w.LabelMoveFrm.UserDblClick();
  EXPECT_EQ(shows, 1) << "open on this group already";
}

// The add-group dialog run from the main window's Add Group, typing `name` and pressing OK.
void AddGroup(GroupsTest& f, const std::string& name) {
  // DialogAction 0 selects the add mode, which the handler confirms by the caption. The handler
  // has to be queued before the dialog is shown, since it plays the user while the dialog is up.
  f.t.app.shell.DialogAction = 0;
  f.Forms().QueueModal([name](ui::Form& form) {
    auto& dialog = static_cast<FrmAddGroup&>(form);
    EXPECT_EQ(dialog.Caption(), "Add Group");
    EXPECT_EQ(dialog.TextNameGroup.Text(), "Default");
    dialog.TextNameGroup.SetText(name);
    dialog.LabelButton_Click(0);
  });
  f.t.app.views.ShowAddGroupDialog();
}

TEST(AddGroup, TakesTheLowestFreeRecordWithDefaultsAndOpensItsWindow) {
  GroupsTest f;
  App& app = f.t.app;
  // Records 0 and 2 are taken, so the first new group must land in the gap at 1 and the second in
  // 3.
  f.Group(0, "Left", {});
  f.Group(2, "Right", {});
  // Record 1 held a group before: its parameters and curves are not the new group's.
  app.groups.Groups[1].Params.MasterGain() = 7;
  app.groups.Groups[1].Member[5] = kTrue;
  app.groups.GroupCurvesComputed[1] = kTrue;

  AddGroup(f, "  Subs ");
  const GroupRecord& g = app.groups.Groups[1];
  EXPECT_EQ(g.Name, "  Subs ") << "kept as typed";
  EXPECT_EQ(g.InUse, kTrue);
  EXPECT_EQ(g.EditorOpen, kFalse);
  EXPECT_EQ(g.Params, BuildDefaultGroupParams());
  EXPECT_EQ(g.Member[5], kFalse);
  EXPECT_EQ(app.groups.GroupCurvesComputed[1], kFalse);
  FrmGroup* w = f.windows.Loaded(1);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(g.WindowHandle, w->WindowHandle());
  // The prefix ends in one space and the name starts with two, hence three spaces in the title.
  EXPECT_EQ(w->LabelTitleBar.Caption(), "Group:   Subs ");
  EXPECT_EQ(w->ScaleHeight(), 900);

  // An empty name is accepted and creates a group like any other.
  AddGroup(f, "");
  EXPECT_EQ(app.groups.Groups[3].InUse, kTrue);
  EXPECT_EQ(f.windows.Loaded(3)->LabelTitleBar.Caption(), "Group: ");
}

TEST(AddGroup, AllEightInUseKeepsTheDialogOpen) {
  GroupsTest f;
  for (int g = 0; g < 8; ++g) f.Group(g, "G" + std::to_string(g), {});
  bool stillOpen = false;
  f.Forms().QueueModal([&](ui::Form& form) {
    auto& dialog = static_cast<FrmAddGroup&>(form);
    dialog.LabelButton_Click(0);
    // Read inside the handler right after OK, while the dialog is still being run, so it tells
    // whether the click itself closed it.
    stillOpen = dialog.Loaded();
  });
  f.t.app.shell.DialogAction = 0;
  f.t.app.views.ShowAddGroupDialog();
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Max Group number is 8");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Add Group");
  EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
}

TEST(GroupSettings, RenamesTheGroupAndItsTitle) {
  GroupsTest f;
  FrmGroup& w = f.Group(4, "Fills", {});
  f.Forms().QueueModal([](ui::Form& form) {
    auto& dialog = static_cast<FrmAddGroup&>(form);
    EXPECT_EQ(dialog.Caption(), "Group Settings");
    EXPECT_EQ(dialog.TextNameGroup.Text(), "Fills");
    dialog.TextNameGroup.SetText("Delays");
    dialog.LabelButton_Click(0);
  });
  // The settings command opens the same dialog in its rename mode, with the current name filled
  // in. OK writes the record and refreshes the title without a separate ShowTitle call in the
  // test.
  w.LabelSetting.UserClick();
  EXPECT_EQ(f.t.app.groups.Groups[4].Name, "Delays");
  EXPECT_EQ(w.LabelTitleBar.Caption(), "Group: Delays");

  // Cancel changes nothing.
  f.Forms().QueueModal([](ui::Form& form) {
    auto& dialog = static_cast<FrmAddGroup&>(form);
    dialog.TextNameGroup.SetText("Other");
    dialog.LabelButton_Click(1);
  });
  w.LabelSetting.UserClick();
  EXPECT_EQ(f.t.app.groups.Groups[4].Name, "Delays");
}

// Escape does what Cancel does, in the settings and in the add mode of the dialog: it closes, and neither
// the name nor the groups change.
TEST(GroupSettings, EscapeCancelsLikeCancel) {
  GroupsTest f;
  FrmGroup& w = f.Group(4, "Fills", {});
  for (bool settings : {true, false}) {
    SCOPED_TRACE(settings ? "Group Settings" : "Add Group");
    bool closed = false;
    f.Forms().QueueModal([&](ui::Form& form) {
      auto& dialog = static_cast<FrmAddGroup&>(form);
      EXPECT_EQ(dialog.Caption(), settings ? "Group Settings" : "Add Group");
      // Typing a different name first makes a wrongly accepted Escape visible, as a renamed group
      // 4 or as a newly used record.
      dialog.TextNameGroup.SetText("Other");
      EXPECT_TRUE(dialog.UserEscape());
      closed = !dialog.Loaded();
    });
    if (settings) {
      w.LabelSetting.UserClick();
    } else {
      f.t.app.shell.DialogAction = 0;
      f.t.app.views.ShowAddGroupDialog();
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(f.t.app.groups.Groups[4].Name, "Fills");
    // Only record 4 may be in use. A group added by mistake would take the lowest free record, 0,
    // and fail here.
    for (int g = 0; g < 8; ++g) EXPECT_EQ(f.t.app.groups.Groups[g].InUse, ToBool16(g == 4)) << g;
    EXPECT_EQ(f.Messages().Count(), 0);
  }
}

}  // namespace
