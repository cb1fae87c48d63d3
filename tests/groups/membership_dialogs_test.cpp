// The add-members and remove-members dialogs of a group window: which devices they offer, their rows and
// sizes, and what OK and Remove change in the group's record and window.

#include "groups/frm_add_dev_to_group.h"
#include "groups/frm_remove_device_grp.h"

#include <gtest/gtest.h>

#include "groups_fixture.h"

namespace {

using grouptest::GroupsTest;

// Queues a script for the next modal form, so it has to be called before the click that opens the
// dialog. The script is copied into the queued lambda and outlives this call. The static_cast
// checks nothing: the dialog that opens next must be of the type named here.
template <class Dialog>
void Inside(GroupsTest& f, std::function<void(Dialog&)> inside) {
  f.Forms().QueueModal([inside](ui::Form& form) { inside(static_cast<Dialog&>(form)); });
}

// Device 3 is ticked in the dialog while member 5 keeps its tick, so the group should end with
// exactly those two. Devices 2 (USB), 4 (odd link kind) and 6 (not listed) cover the reasons for a
// row not to be offered.
TEST(AddMembers, OffersTheListedTcpDevicesAndAddsTheTickedOnes) {
  GroupsTest f;
  f.ListTcp(1, "10.0.0.1");
  f.ListUsb(2);
  f.ListTcp(3, "10.0.0.3");  // off-line: offered all the same
  f.ListTcp(4, "10.0.0.4");
  f.t.app.list.DeviceList[4].LinkKind = 1;  // only a damaged file gives such a device
  f.ListTcp(5, "10.0.0.5");
  FrmGroup& w = f.Group(0, "Front", {5});
  Inside<FrmAddDevtoGroup>(f, [](FrmAddDevtoGroup& d) {
    EXPECT_EQ(d.Caption(), "Add device(s) to Group: Front");
    for (int dev : {1, 3, 5}) {
      EXPECT_TRUE(d.CheckAdd[dev].Visible()) << dev;
      EXPECT_TRUE(d.LabelStatus[dev].Visible()) << dev;
    }
    for (int dev : {2, 4, 6}) {
      EXPECT_FALSE(d.CheckAdd[dev].Visible()) << dev;
      EXPECT_EQ(d.LabelIp[dev].Caption(), "") << dev;
    }
    EXPECT_EQ(d.CheckAdd[5].Value(), 1) << "the member is ticked";
    EXPECT_EQ(d.CheckAdd[1].Value(), 0);
    EXPECT_EQ(d.LabelIp[3].Caption(), "10.0.0.3");
    EXPECT_EQ(d.LabelStatus[3].Caption(), "Off-line");
    EXPECT_EQ(d.ImgStandby[3].Width(), 195);
    // The offered devices first, then the empty rows.
    EXPECT_EQ(d.FrameTab[1].Top(), 0);
    // Rows are 240 high and packed by slot, not by device number: 1, 3 and 5 take slots 0 to 2, so
    // device 2, the first one not offered, lands in slot 3 at 3 * 240 = 720.
    EXPECT_EQ(d.FrameTab[3].Top(), 240);
    EXPECT_EQ(d.FrameTab[5].Top(), 480);
    EXPECT_EQ(d.FrameTab[2].Top(), 720);
    EXPECT_EQ(d.FrameListFix.Height(), 7695);
    EXPECT_EQ(d.VScrollList.Max(), 68);
    d.LabelDev_Click(3);
    d.LabelDev_Click(0);  // the column titles do nothing
    d.LabelButton_Click(0);
    EXPECT_FALSE(d.Loaded());
  });
  // The queued script runs inside this click, so the checks below see the group after the dialog
  // has closed.
  w.LabelAddToGroup.UserClick();
  EXPECT_EQ(f.Members(0), (std::vector<int>{3, 5}));
  EXPECT_EQ(w.LabelIp[3].Caption(), "10.0.0.3");
  EXPECT_EQ(w.LabelType[3].Caption(), f.Window().LabelType[3].Caption());
  EXPECT_EQ(w.LabelStatus[3].Caption(), "Off-line");
  EXPECT_EQ(w.LabelPreset[3].Caption(), "P1:FACTORY PRESET");
  // Rows follow the device number, not the order of joining: the new member 3 goes above 5, which
  // moves down to 240.
  EXPECT_EQ(w.FrameTab[3].Top(), 0) << "the window arranges itself afterwards";
  EXPECT_EQ(w.FrameTab[5].Top(), 240);
  EXPECT_EQ(w.ScaleHeight(), 900 + 2 * 240);
}

TEST(AddMembers, NothingTickedWarnsAndUntickedMembersStay) {
  GroupsTest f;
  f.ListTcp(1, "10.0.0.1");
  f.ListTcp(2, "10.0.0.2");
  FrmGroup& w = f.Group(0, "Front", {});
  // Capturing f by reference works because the script runs during the click below, while f is
  // still alive.
  Inside<FrmAddDevtoGroup>(f, [&](FrmAddDevtoGroup& d) {
    d.LabelButton_Click(0);
    EXPECT_TRUE(d.Loaded()) << "the dialog stays open";
    ASSERT_EQ(f.Messages().Count(), 1);
    EXPECT_EQ(f.Messages().Transcript()[0].text, "Please select a device");
    EXPECT_EQ(f.Messages().Transcript()[0].title, "Add to Group");
    EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
    // Sets the tick directly, whereas LabelDev_Click toggles it. The same open dialog then accepts
    // the second press.
    d.CheckAdd[1].SetValue(1);
    d.LabelButton_Click(0);
  });
  w.LabelAddToGroup.UserClick();
  EXPECT_EQ(f.Members(0), (std::vector<int>{1}));

  // OK with the member ticked as it was adds nothing; unticking it does not remove it.
  Inside<FrmAddDevtoGroup>(f, [](FrmAddDevtoGroup& d) {
    // The dialog starts with the ticks of the current members, so OK finds a ticked row and closes
    // without the warning.
    EXPECT_EQ(d.CheckAdd[1].Value(), 1);
    d.LabelButton_Click(0);
    EXPECT_FALSE(d.Loaded());
  });
  w.LabelAddToGroup.UserClick();
  Inside<FrmAddDevtoGroup>(f, [](FrmAddDevtoGroup& d) {
    // The click toggles: device 1 goes from ticked to unticked and device 2 the other way. The
    // result {1, 2} shows that OK only adds.
    d.LabelDev_Click(1);
    d.LabelDev_Click(2);
    d.LabelButton_Click(0);
  });
  w.LabelAddToGroup.UserClick();
  EXPECT_EQ(f.Members(0), (std::vector<int>{1, 2}));
  // The count runs over the whole test, so 1 means that neither later dialog warned.
  EXPECT_EQ(f.Messages().Count(), 1);
}

// Devices 1 and 2 are each ruled out by a different condition, one on-line and one open in the
// editor, which leaves 3 and 4 to offer.
TEST(RemoveMembers, OffersOfflineMembersNotInTheEditorAndClosesTheGaps) {
  GroupsTest f;
  for (int dev = 1; dev <= 4; ++dev) f.ListTcp(dev, "10.0.0." + std::to_string(dev));
  FrmGroup& w = f.Group(0, "Front", {1, 2, 3, 4});
  App& app = f.t.app;
  app.list.DeviceList[1].Connected = kTrue;
  app.list.DeviceList[2].EditorOpen = kTrue;
  Inside<FrmRemoveDeviceGrp>(f, [](FrmRemoveDeviceGrp& d) {
    EXPECT_EQ(d.Caption(), "Remove device(s) from Group: Front");
    EXPECT_FALSE(d.FrameInfo.Visible());
    for (int dev : {1, 2}) {
      EXPECT_FALSE(d.CheckAdd[dev].Visible()) << dev;
      EXPECT_EQ(d.FrameTab[dev].Left(), FrmRemoveDeviceGrp::kOutOfSight) << dev;
      EXPECT_EQ(d.LabelIp[dev].Caption(), "") << dev;
    }
    EXPECT_EQ(d.FrameTab[3].Top(), 0);
    EXPECT_EQ(d.FrameTab[4].Top(), 240);
    EXPECT_EQ(d.CheckAdd[3].Value(), 0);
    EXPECT_EQ(d.LabelIp[4].Caption(), "10.0.0.4");
    EXPECT_EQ(d.LabelPreset[4].Caption(), "P1:FACTORY PRESET");
    // Two offered rows of 240 each.
    EXPECT_EQ(d.FrameListFix.Height(), 480);
    EXPECT_EQ(d.FrameListFix.Width(), 6720);
    // The dialog's outer size is the list's height + 360 + the button row + 600.
    EXPECT_EQ(d.Width(), 6915);
    EXPECT_EQ(d.Height(), 480 + 360 + d.FrameButtons.Height() + 600);
    EXPECT_FALSE(d.ShapeTappo.Visible());
    EXPECT_EQ(d.FrameButtons.Top(), d.FrameListFix.Top() + 480 + 100);
    EXPECT_LE(d.FrameButtons.Top() + d.FrameButtons.Height(), d.ScaleHeight()) << "the buttons lie inside the frame";
    d.LabelDev_Click(3);
    d.CheckAdd[1].SetValue(1);  // a member that is not offered never leaves
    d.LabelButton_Click(0);
  });
  w.LabelRemove.UserClick();
  // Device 3 leaves, while device 1 stays although its hidden box was ticked: a tick alone is not
  // enough for removal.
  EXPECT_EQ(f.Members(0), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(w.LabelIp[3].Caption(), "");
  EXPECT_EQ(w.FrameTab[3].Left(), FrmGroup::kOutOfSight);
  EXPECT_EQ(w.FrameTab[1].Top(), 0);
  EXPECT_EQ(w.FrameTab[2].Top(), 240);
  // Device 4 moves up from the fourth slot (720) to the third (480) once row 3 is cleared and
  // moved out of sight.
  EXPECT_EQ(w.FrameTab[4].Top(), 480);
  EXPECT_EQ(w.ScaleHeight(), 900 + 3 * 240);

  // Remove with nothing ticked only closes.
  Inside<FrmRemoveDeviceGrp>(f, [](FrmRemoveDeviceGrp& d) { d.LabelButton_Click(0); });
  w.LabelRemove.UserClick();
  EXPECT_EQ(f.Members(0), (std::vector<int>{1, 2, 4}));
}

// Covers both ends of the layout: more rows than the list can show, then no removable device at
// all.
TEST(RemoveMembers, SizesForNoneAndForManyRemovable) {
  GroupsTest f;
  for (int dev = 1; dev <= 17; ++dev) f.ListTcp(dev, "10.0.0." + std::to_string(dev));
  FrmGroup& w = f.Group(0, "Front", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
  Inside<FrmRemoveDeviceGrp>(f, [](FrmRemoveDeviceGrp& d) {
    EXPECT_TRUE(d.ShapeTappo.Visible());
    EXPECT_TRUE(d.VScrollList.Visible());
    // The list shows 3600 / 240 = 15 rows, so 17 members leave 2 steps to scroll.
    EXPECT_EQ(d.VScrollList.Max(), 2);
    EXPECT_EQ(d.FrameListFix.Width(), 6900);
    EXPECT_EQ(d.FrameListFix.Height(), 3600);
    EXPECT_EQ(d.FrameListMobile.Height(), 17 * 240);
    EXPECT_EQ(d.Width(), 7110);
    EXPECT_EQ(d.Height(), 5055);
    EXPECT_LE(d.FrameButtons.Top() + d.FrameButtons.Height(), d.ScaleHeight());
    EXPECT_LE(d.FrameListFix.Left() + d.FrameListFix.Width(), d.ScaleWidth());
    // Nothing is ticked before this press, because the second half needs all 17 members still in
    // the group.
    d.LabelButton_Click(1);
  });
  w.LabelRemove.UserClick();

  // Putting every member on-line leaves nothing to remove, so the same dialog now shows its notice
  // instead of the list.
  for (int dev = 1; dev <= 17; ++dev) f.t.app.list.DeviceList[dev].Connected = kTrue;
  Inside<FrmRemoveDeviceGrp>(f, [](FrmRemoveDeviceGrp& d) {
    EXPECT_TRUE(d.FrameInfo.Visible());
    EXPECT_EQ(d.LabelInfo.Caption(), "Can not remove device(s) !");
    EXPECT_FALSE(d.FrameListFix.Visible());
    EXPECT_FALSE(d.ShapeTappo.Visible());
    EXPECT_EQ(d.Height(), 1545);
    EXPECT_EQ(d.Width(), 6915);
    // The buttons are expected below the visible area, so the window's height is what keeps them
    // out of view.
    EXPECT_GE(d.FrameButtons.Top(), d.ScaleHeight()) << "only the notice shows";
    EXPECT_LE(d.FrameInfo.Top() + d.FrameInfo.Height(), d.ScaleHeight()) << "the notice lies inside the frame";
    EXPECT_EQ(d.Caption(), "Remove device(s) from Group: Front");
  });
  w.LabelRemove.UserClick();
  EXPECT_EQ(f.Members(0).size(), 17u);
}

}  // namespace
