// The device list rows: layout, captions, standby pictures, names between header and list, and the
// standby command.

#include "devices/mod_id_list.h"

#include <gtest/gtest.h>

#include "devices_fixture.h"
#include "link/commands.h"

namespace {

using devtest::DevicesTest;

// Counts the caption writes the renderer is told of.
class CaptionCounter : public ui::FormObserver {
 public:
  // Counts by full name, such as "LabelStatus(2)", which keeps the rows of a control array apart.
  // Changes of other properties are ignored.
  void ControlChanged(ui::Control& control, ui::Prop what) override {
    if (what == ui::Prop::Caption) ++writes[control.FullName()];
  }
  void FormChanged(ui::Form&, ui::Prop) override {}
  void RefreshRequested(ui::Form&, ui::Control*) override {}
  // Reading a name that was never counted adds it with 0, so a test can ask for any control
  // directly.
  std::map<std::string, int> writes;
};

TEST(DeviceListRows, LayoutPutsListedDevicesFirstInNumberOrder) {
  DevicesTest f;
  // Listed in falling order on purpose: if rows followed the order of listing, 7 would come out
  // above 3.
  f.ListTcp(7, "10.0.0.7");
  f.ListTcp(3, "10.0.0.3");
  FrmIdList& w = f.Window();
  EXPECT_EQ(w.FrameTab[3].Top(), 0);
  EXPECT_EQ(w.FrameTab[7].Top(), 240);
  // The unlisted rows follow the two listed ones, also by number. Row 1 is third, at 2 * 240 =
  // 480, row 4 is fifth, at 960, and row 100 is last, at 99 * 240 = 23760.
  const int rest[] = {1, 2, 4, 5, 6, 8, 9, 100};
  const int tops[] = {480, 720, 960, 1200, 1440, 1680, 1920, 240 * 99};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w.FrameTab[rest[i]].Top(), tops[i]) << "row " << rest[i];
  EXPECT_EQ(w.FrameListMobile.Height(), 24000);
}

TEST(DeviceListRows, RowShowsEntryAndStateCaptionsWrittenOnlyOnChange) {
  DevicesTest f;
  f.ListTcp(2, "10.0.0.2");
  FrmIdList& w = f.Window();
  EXPECT_EQ(w.LabelIp[2].Caption(), "10.0.0.2");
  EXPECT_EQ(w.LabelType[2].Caption(), " Talvex ");
  EXPECT_EQ(w.LabelStatus[2].Caption(), "Off-line");
  EXPECT_EQ(w.LabelStatus[2].ToolTipText(), "Switch On-Line/Off-Line");
  EXPECT_EQ(w.LabelTemp1[2].Caption(), "25");
  EXPECT_TRUE(w.ImageStatusLock[2].Visible());

  CaptionCounter counter;
  // Attached after the window is loaded, so the captions written by Load do not count.
  w.SetObserver(&counter);
  ModIdList rows(f.t.app);
  rows.ShowDeviceOnlineState(2);
  EXPECT_EQ(counter.writes["LabelStatus(2)"], 0) << "an unchanged caption is not written again";
  f.t.app.list.DeviceList[2].Connected = kTrue;
  rows.ShowDeviceOnlineState(2);
  // The second call finds "On-line" already in place, so the count below stays at 1.
  rows.ShowDeviceOnlineState(2);
  EXPECT_EQ(w.LabelStatus[2].Caption(), "On-line");
  EXPECT_EQ(counter.writes["LabelStatus(2)"], 1);
  // The counter is declared after the fixture and so is destroyed before it. Detaching it keeps
  // the window from holding a pointer to a dead observer.
  w.SetObserver(nullptr);
  EXPECT_EQ(w.LabelStatus[0].Caption(), "STATUS");
}

TEST(DeviceListRows, StandbyPictureAndTooltip) {
  DevicesTest f;
  f.ListTcp(4, "10.0.0.4");
  FrmIdList& w = f.Window();
  ModIdList rows(f.t.app);
  const struct {
    std::uint8_t standby;
    const char* tip;
    const char* picture;
  } cases[] = {{1, "Standby=ON", list_pictures::kStandbyOn},
               {0, "Standby=OFF", list_pictures::kStandbyOff},
               {2, "Standby=ON", list_pictures::kStandbyOn},  // off its list: as the quiet rule reads it
               {0xC7, "Standby=ON", list_pictures::kStandbyOn}};
  // Only 0 shows as off. Every other byte, listed or not, has to give both the ON tooltip and the
  // ON picture.
  for (const auto& c : cases) {
    f.t.app.list.DeviceList[4].Standby = c.standby;
    rows.ShowStandbyState(4);
    EXPECT_EQ(w.ImgStandby[4].ToolTipText(), c.tip) << int(c.standby);
    EXPECT_EQ(w.ImgStandby[4].Picture(), c.picture) << int(c.standby);
  }
}

TEST(DeviceListRows, ClearRowEmptiesItAndKeepsItsPlace) {
  DevicesTest f;
  f.ListTcp(5, "10.0.0.5");
  FrmIdList& w = f.Window();
  // Remembered before clearing, because ClearDeviceRow empties the controls of the row but must
  // not move it.
  const int top = w.FrameTab[5].Top();
  ModIdList(f.t.app).ClearDeviceRow(5);
  EXPECT_EQ(w.LabelIp[5].Caption(), "");
  EXPECT_EQ(w.LabelType[5].Caption(), "");
  EXPECT_FALSE(w.LabelStatus[5].Visible());
  EXPECT_FALSE(w.ImgStandby[5].Visible());
  EXPECT_FALSE(w.ImageStatusLock[5].Visible());
  EXPECT_EQ(w.LabelTemp4[5].Caption(), "");
  EXPECT_EQ(w.FrameTab[5].Top(), top);
}

TEST(DeviceListRows, DeviceNameBetweenHeaderAndList) {
  DevicesTest f;
  ModIdList rows(f.t.app);
  DeviceHeader& header = f.t.app.devices.DeviceHeaders[6];
  SetFieldText(header.DeviceName, "  Abcde");
  // The two leading blanks are dropped on the way out of the header.
  EXPECT_EQ(rows.GetDeviceName(6), "Abcde");

  std::string shortName = "Amp1";
  rows.SetDeviceName(6, shortName);
  // SetDeviceName also changes the caller's string: "Amp1" is filled up with 12 blanks to the
  // field's 16 characters.
  EXPECT_EQ(shortName, "Amp1            ");
  EXPECT_EQ(FieldText(header.DeviceName), "Amp1            ");
  std::string longName = "ABCDEFGHIJKLMNOPQRST";
  rows.SetDeviceName(6, longName);
  // A name longer than the field keeps its 20 characters in the caller's string, while the header
  // takes the first 16. An empty name becomes 16 blanks.
  EXPECT_EQ(longName, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(FieldText(header.DeviceName), "ABCDEFGHIJKLMNOP");
  std::string empty;
  rows.SetDeviceName(6, empty);
  EXPECT_EQ(empty, std::string(16, ' '));

  f.ListTcp(6, "10.0.0.6");
  FrmIdList& w = f.Window();
  SetFieldText(header.DeviceName, "Stage left");
  // Carries the header's name to the list entry and from there to the row's caption, so both must
  // change in one call.
  rows.RefreshDeviceName(6);
  EXPECT_EQ(f.t.app.list.DeviceList[6].DisplayName, "Stage left");
  EXPECT_EQ(w.LabelType[6].Caption(), "Stage left");
  rows.RefreshDeviceName(9);  // unlisted: the entry stays as it is
  EXPECT_EQ(f.t.app.list.DeviceList[9].DisplayName, "");
}

TEST(DeviceListRows, StandbyReachesOnlyAnOnlineDeviceAndAlwaysThePcCopy) {
  struct Case {
    const char* what;
    bool online;
    std::uint8_t standby;
    int framesSent;
    std::uint8_t deviceStandby;  // memory address 49 afterwards (7 = untouched)
    const char* tip;
  };
  const Case cases[] = {
      {"off-line into standby: the PC copy only", false, 1, 0, 7, "Standby=ON"},
      {"off-line out of standby", false, 0, 0, 7, "Standby=OFF"},
      {"on-line out of standby", true, 0, 1, 0, "Standby=OFF"},
      {"on-line into standby", true, 1, 1, 1, "Standby=ON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so no connection, frame count or standby byte carries over to
    // the next.
    DevicesTest f;
    auto& dev = f.Emulate("127.0.0.1");
    f.Links();
    f.ListTcp(3, dev.Address());
    FrmIdList& w = f.Window();
    if (c.online) {
      ASSERT_EQ(f.t.app.TcpLink->Connect(3, dev.Address(), 1001, 200), 0);
      f.t.app.list.DeviceList[3].Connected = kTrue;
    }
    // 7 is neither of the two values a command sends, so a byte that still holds 7 was not
    // written. The header gets the same mark to show that the PC copy is written in each case.
    dev.device().SetMemory(0, 49, {7});
    f.t.app.devices.DeviceHeaders[3].Standby = 7;
    f.t.app.list.DeviceList[3].Standby = c.standby;
    // Takes the wanted state from the list entry, which the caller has to set first, copies it to
    // the header and sends a frame only if the device is on-line.
    ModIdList(f.t.app).SendDeviceStandby(3);
    EXPECT_EQ(f.t.app.devices.DeviceHeaders[3].Standby, c.standby);
    EXPECT_EQ(w.ImgStandby[3].ToolTipText(), c.tip);
    EXPECT_EQ(dev.device().CountOf(CmdSetStandby), c.framesSent);
    EXPECT_EQ(dev.device().Memory(0, 49), c.deviceStandby);
  }
}

}  // namespace
