// Adding a device by hand and removing devices: the address and duplicate rules with their messages, the
// entry an add fills, the candidates of the remove dialog and its confirmation.

#include <gtest/gtest.h>

#include "devices/frm_add_device.h"
#include "devices/frm_remove_device.h"
#include "devices/mod_id_list.h"
#include "devices_fixture.h"

namespace {

using devtest::DevicesTest;

// Opens the add dialog from the list window; `inside` runs with the dialog open.
void Add(DevicesTest& f, const std::function<void(FrmAddDevice&)>& inside) {
  // The dialog is modal, so its steps are queued before the click that opens it and run inside
  // that click. The cast holds only because this click opens FrmAddDevice. When Add returns the
  // steps have run, so callers may capture locals by reference.
  f.Forms().QueueModal([inside](ui::Form& form) { inside(static_cast<FrmAddDevice&>(form)); });
  f.Window().LabelAddDevice.UserClick();
}

TEST(AddDevice, OkRightAwayAddsTheDefaultAddressOffline) {
  DevicesTest f;
  // With slot 1 taken, the added device goes to slot 2, the first free one.
  f.ListTcp(1, "10.0.0.1");
  Add(f, [](FrmAddDevice& d) {
    EXPECT_EQ(d.Caption(), "Add Device");
    EXPECT_TRUE(d.Option2[1].Value());
    EXPECT_EQ(d.ComboTypeDev.Text(), "Talvex");
    d.LabelButton[0].UserClick();
    EXPECT_FALSE(d.Loaded());
  });
  const DeviceListEntry& entry = f.t.app.list.DeviceList[2];
  EXPECT_EQ(entry.Listed, kTrue);
  EXPECT_EQ(entry.Address, "192.168.0.100");
  EXPECT_EQ(entry.LinkKind, kLinkTcp);
  EXPECT_EQ(entry.Connected, kFalse);
  EXPECT_EQ(entry.ModelCode, 0);
  EXPECT_EQ(entry.DisplayName, " Talvex ");
  EXPECT_EQ(f.t.app.list.DisplayNames[2], " Talvex ");
  // The header holds the name padded to 16 characters: the leading blank, six letters and nine
  // blanks.
  EXPECT_EQ(FieldText(f.t.app.devices.DeviceHeaders[2].DeviceName), " Talvex         ");
  EXPECT_EQ(f.t.app.devices.DeviceSettings[2].ProgramNames[0], "Default");
  EXPECT_EQ(f.Window().LabelIp[2].Caption(), "192.168.0.100");
  // A row is 240 high, so the second listed device sits at 240.
  EXPECT_EQ(f.Window().FrameTab[2].Top(), 240);
  EXPECT_EQ(f.t.app.listFlags.ListPollSuspended, kFalse);
}

TEST(AddDevice, AddressRules) {
  struct Case {
    const char* name;
    std::vector<const char*> octets;
    const char* message;  // "" when the device is added
    const char* address;
    // The box texts after OK is pressed, whether the device was added or refused.
    std::vector<const char*> shown;
  };
  // A box is turned into a whole number before the checks: 010 becomes 10 and 5.5 becomes 6. A box
  // that is empty, holds a letter or exceeds 16 bits stays as typed and the whole address is
  // refused, though a box before it may already be rewritten, as 007 is to 7.
  const Case cases[] = {
      {"boxes are normalised", {"010", "1", "1", "5.5"}, "", "10.1.1.6", {"10", "1", "1", "6"}},
      {"no range test", {"192", "168", "0", "256"}, "", "192.168.0.256", {"192", "168", "0", "256"}},
      {"empty third box", {"007", "1", "", "1"}, "IP address not correct", "", {"7", "1", "", "1"}},
      {"a letter", {"a", "1", "1", "1"}, "IP address not correct", "", {"a", "1", "1", "1"}},
      {"beyond 16 bits", {"70000", "1", "1", "1"}, "IP address not correct", "", {"70000", "1", "1", "1"}},
      {"listed after normalising", {"192", "168", "000", "100"}, "IP address already on the list!", "",
       {"192", "168", "0", "100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DevicesTest f;
    // This is also the address the dialog opens with. The last case types its third octet as 000,
    // so it is a duplicate only once the boxes are normalised.
    f.ListTcp(1, "192.168.0.100");
    Add(f, [&c](FrmAddDevice& d) {
      int k = 0;
      for (const char* o : c.octets) d.TextSeveralIP[k++].SetText(o);
      d.LabelButton[0].UserClick();
      for (int i = 0; i < 4; ++i) EXPECT_EQ(d.TextSeveralIP[i].Text(), c.shown[i]) << "box " << i;
      EXPECT_EQ(d.Loaded(), *c.message != '\0') << "a refusal keeps the dialog open";
    });
    // The first character is tested because comparing the pointer with a literal would compare
    // addresses, not text.
    if (*c.message == '\0') {
      EXPECT_EQ(f.Messages().Count(), 0);
      EXPECT_EQ(f.t.app.list.DeviceList[2].Address, c.address);
    } else {
      ASSERT_EQ(f.Messages().Count(), 1);
      EXPECT_EQ(f.Messages().Transcript()[0].text, c.message);
      EXPECT_EQ(f.Messages().Transcript()[0].title, "Add");
      EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
      EXPECT_EQ(f.t.app.list.DeviceList[2].Listed, kFalse);
    }
  }
}

TEST(AddDevice, UsbOnlyOnce) {
  DevicesTest f;
  Add(f, [](FrmAddDevice& d) {
    d.Option2[0].UserClick();
    EXPECT_FALSE(d.Frame1[0].Visible());
    d.LabelButton[0].UserClick();
  });
  // The list was empty, so the USB device takes slot 1; the refused second one leaves slot 2
  // unlisted.
  EXPECT_EQ(f.t.app.list.DeviceList[1].Address, "USB");
  EXPECT_EQ(f.t.app.list.DeviceList[1].LinkKind, kLinkUsb);
  Add(f, [](FrmAddDevice& d) {
    d.Option2[0].UserClick();
    d.LabelButton[0].UserClick();
    EXPECT_TRUE(d.Loaded());
    d.LabelButton[1].UserClick();  // Cancel
  });
  EXPECT_EQ(f.Messages().Texts(), std::vector<std::string>{"Device with USB already on the list!"});
  EXPECT_EQ(f.t.app.list.DeviceList[2].Listed, kFalse);
}

TEST(AddDevice, FullListSaysSoWithoutTheDialog) {
  DevicesTest f;
  for (int k = 1; k <= 100; ++k) f.ListTcp(k, "10.0." + std::to_string(k / 256) + "." + std::to_string(k));
  // Clicked directly rather than through Add, since no dialog opens and a queued step would not
  // run.
  f.Window().LabelAddDevice.UserClick();
  EXPECT_TRUE(f.Forms().Modals().empty());
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Max added device is 100");
  EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Information);
}

// Six listed devices: 1 off-line, 2 on-line, 3 in the editor, 4 in a group in use, 5 sharing the
// address of a group member, 6 listed with an empty address.
class RemoveTest : public ::testing::Test {
 protected:
  RemoveTest() {
    App& app = f.t.app;
    for (int k = 1; k <= 6; ++k) f.ListTcp(k, "10.0.0." + std::to_string(k));
    f.Window();
    app.list.DeviceList[2].Connected = kTrue;
    app.list.DeviceList[3].EditorOpen = kTrue;
    app.groups.Groups[1].InUse = kTrue;
    app.groups.Groups[1].Member[4] = kTrue;
    app.groups.Groups[1].Member[40] = kTrue;
    app.views.GetGroupMemberIpCaption = [](int, int m) { return m == 40 ? std::string("10.0.0.5") : "10.0.0.4"; };
    app.list.DeviceList[6].Address = "";
  }
  DevicesTest f;
};

TEST_F(RemoveTest, OnlySafeDevicesAreOffered) {
  FrmRemoveDevice dialog(f.t.app);
  dialog.Load();
  // Of the six, only device 1 is neither connected, open in the editor, tied to a group in use nor
  // without an address.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(dialog.RemoveCandidate[k], k == 1 ? kTrue : kFalse) << k;
  EXPECT_EQ(dialog.FrameTab[1].Top(), 0);
  EXPECT_EQ(dialog.LabelIp[1].Caption(), "10.0.0.1");
  EXPECT_TRUE(dialog.CheckAdd[1].Visible());
  // 5670 is the width without a scroll bar; with one, the dialog is 180 wider.
  EXPECT_EQ(dialog.ScaleWidth(), 5670);
  EXPECT_FALSE(dialog.VScrollList.Visible());
}

TEST_F(RemoveTest, NothingTickedThenNoThenYes) {
  // Button 0 is pressed three times and each press shows one message, so the answers queued below
  // must stand in that order: OK for the notice, then No, then Yes. They have to be queued before
  // LabelRemove is clicked, because that click runs the whole dialog.
  f.Forms().QueueModal([](ui::Form& form) {
    auto& d = static_cast<FrmRemoveDevice&>(form);
    d.LabelButton[0].UserClick();
    EXPECT_TRUE(d.Loaded());
    d.LabelDev[1].UserClick();
    EXPECT_EQ(d.CheckAdd[1].Value(), 1);
    d.LabelButton[0].UserClick();  // answered No below
    EXPECT_TRUE(d.Loaded());
    EXPECT_EQ(d.CheckAdd[1].Value(), 1);
    d.LabelButton[0].UserClick();  // Yes
    EXPECT_FALSE(d.Loaded());
  });
  f.Messages().QueueAnswer(ui::MsgResult::OK);
  f.Messages().QueueAnswer(ui::MsgResult::No);
  f.Messages().QueueAnswer(ui::MsgResult::Yes);
  f.Window().LabelRemove.UserClick();
  const auto& shown = f.Messages().Transcript();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Please select a device");
  EXPECT_EQ(shown[1].text, "Remove selected device(s),\nare you sure?");
  EXPECT_EQ(shown[1].title, "Remove Device(s)");
  const DeviceListEntry& entry = f.t.app.list.DeviceList[1];
  EXPECT_EQ(entry.Listed, kFalse);
  EXPECT_EQ(entry.Address, "");
  // Removal empties the entry but keeps its slot number.
  EXPECT_EQ(entry.DeviceNumber, 1);
  EXPECT_EQ(f.Window().LabelIp[1].Caption(), "");
  EXPECT_EQ(f.Window().FrameTab[2].Top(), 0) << "the list is laid out again";
  EXPECT_EQ(f.t.app.list.DeviceList[2].Listed, kTrue);
}

TEST(RemoveDevices, SixteenCandidatesScrollByOneRow) {
  DevicesTest f;
  for (int k = 1; k <= 16; ++k) f.ListTcp(k, "10.0.0." + std::to_string(k));
  f.Window();
  FrmRemoveDevice dialog(f.t.app);
  dialog.Load();
  // Fifteen rows of 240 fit, so 16 candidates leave one step of scrolling, and that step moves the
  // list up by one row height.
  EXPECT_EQ(dialog.FrameListFix.Height(), 15 * 240);
  EXPECT_TRUE(dialog.VScrollList.Visible());
  EXPECT_EQ(dialog.VScrollList.Max(), 1);
  EXPECT_EQ(dialog.ScaleWidth(), 5850);
  dialog.VScrollList.UserSetValue(1);
  EXPECT_EQ(dialog.FrameListMobile.Top(), -240);
}

TEST(RemoveDevices, NoCandidateShowsTheNotice) {
  DevicesTest f;
  f.ListTcp(1, "10.0.0.1");
  f.Window();
  f.t.app.list.DeviceList[1].Connected = kTrue;
  FrmRemoveDevice dialog(f.t.app);
  dialog.Load();
  EXPECT_TRUE(dialog.FrameInfo.Visible());
  EXPECT_EQ(dialog.LabelInfo.Caption(), "Can not remove device(s) !");
  EXPECT_FALSE(dialog.FrameListFix.Visible());
  EXPECT_EQ(dialog.ScaleWidth(), 5655);
  EXPECT_EQ(dialog.ScaleHeight(), 1545);
  EXPECT_GE(dialog.FrameButtons.Top(), dialog.ScaleHeight()) << "no half of a button shows under the notice";
  // Once a device can be removed again, the buttons are back inside the dialog.
  f.t.app.list.DeviceList[1].Connected = kFalse;
  // The same object is loaded twice, so Load has to undo the layout of the notice, which had
  // pushed the buttons below the visible height.
  dialog.Unload();
  dialog.Load();
  EXPECT_LE(dialog.FrameButtons.Top() + dialog.FrameButtons.Height(), dialog.ScaleHeight());
}

}  // namespace
