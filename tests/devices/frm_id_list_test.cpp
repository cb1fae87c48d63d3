// The device list window: its load, the lock-all refusals, scrolling and dragging, disconnecting, standby
// and the double click that opens a device in the editor.

#include "devices/frm_id_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "devices/mod_id_list.h"
#include "devices_fixture.h"
#include "link/commands.h"
#include "shell/mdi_frm_main.h"

namespace {

using devtest::DevicesTest;

// The entry starts with its on-line and editor flags set, as if left over from an earlier session.
// Load has to clear both, but keeps the model code and the name and copies them to the device
// settings and to DisplayNames.
TEST(DeviceListWindow, LoadShowsEveryListedDeviceOffline) {
  DevicesTest f;
  App& app = f.t.app;
  f.ListTcp(2, "10.0.0.2");
  app.list.DeviceList[2].Connected = kTrue;
  app.list.DeviceList[2].EditorOpen = kTrue;
  app.list.DeviceList[2].ModelCode = 3;
  app.list.DeviceList[2].DisplayName = "Stage";
  app.list.DeviceList[7].Address = "stale";  // an unlisted entry is reset
  app.groups.DeviceListWindowTop = 300;
  app.groups.DeviceListWindowLeft = 120;
  // Curves marked as computed belong to the earlier state, so Load has to drop this mark as well.
  app.devices.CurvesComputed[2] = kTrue;
  FrmIdList& w = f.Window();
  EXPECT_EQ(w.Caption(), "Device List");
  EXPECT_EQ(w.ScaleWidth(), 6840);
  EXPECT_EQ(w.ScaleHeight(), 8550);
  EXPECT_EQ(app.list.DeviceList[2].Connected, kFalse);
  EXPECT_EQ(app.list.DeviceList[2].EditorOpen, kFalse);
  EXPECT_EQ(app.devices.DeviceSettings[2].ModelCode, 3);
  EXPECT_EQ(app.list.DisplayNames[2], "Stage");
  EXPECT_EQ(app.devices.CurvesComputed[2], kFalse);
  EXPECT_EQ(app.list.DeviceList[7].Address, "");
  EXPECT_EQ(w.LabelType[2].Caption(), "Stage");
  EXPECT_EQ(w.LabelIp[2].ForeColor(), 0xFFFFFF);
  EXPECT_EQ(w.Top(), 300);
  EXPECT_EQ(w.Left(), 120);
  EXPECT_EQ(app.views.DeviceListWindow, &w);
  // Load also installs this callback. Calling it here shows that it reaches the row of this very
  // window; the assertion comes first because calling an empty std::function would throw.
  ASSERT_TRUE(app.views.SetListStatusCaption);
  app.views.SetListStatusCaption(2, "Off-line");
  EXPECT_EQ(w.LabelStatus[2].Caption(), "Off-line");
}

// A project of one device opened over a list of three: rows 2 and 3, one locked and with temperatures the
// poll wrote, keep nothing of their devices; row 1 shows the project's device.
TEST(DeviceListWindow, OpeningAProjectOfFewerDevicesLeavesNothingInTheRowsPastThem) {
  DevicesTest f;
  App& app = f.t.app;
  MDIFrmMain main(app);
  f.ListTcp(1, "10.0.0.1");
  // Saved while only device 1 is listed, so the file holds one device. Devices 2 and 3 are added
  // afterwards and must go when it is opened.
  const std::string project = f.SaveProject(main, "one.prj");
  ASSERT_TRUE(std::filesystem::exists(project));
  f.ListTcp(2, "10.0.0.2");
  f.ListTcp(3, "10.0.0.3");
  app.devices.DeviceHeaders[3].Locked = 1;
  FrmIdList& w = f.Window();
  // Makes sure the lock picture is showing before the project is opened. Without this, the later
  // check for a hidden picture could pass on a row that had never shown one.
  ASSERT_TRUE(w.ImageStatusLock[3].Visible());
  w.LabelTemp(2, 3).SetCaption("47");

  f.OpenProject(main, project);
  EXPECT_EQ(app.list.DeviceList[1].Listed, kTrue);
  EXPECT_EQ(w.LabelIp[1].Caption(), "10.0.0.1");
  // Row 1 is still filled after the opening, which rules out a version that simply empties all
  // rows.
  EXPECT_EQ(w.LabelTemp(1, 1).Caption(), "25");
  EXPECT_TRUE(w.ImageStatusLock[1].Visible());
  EXPECT_TRUE(w.LabelStatus[1].Visible());
  for (int dev : {2, 3}) {
    EXPECT_EQ(app.list.DeviceList[dev].Listed, kFalse) << dev;
    for (ui::Label* label : {&w.LabelIp[dev], &w.LabelType[dev], &w.LabelStatus[dev], &w.LabelTemp1[dev],
                             &w.LabelTemp2[dev], &w.LabelTemp3[dev], &w.LabelTemp4[dev]})
      EXPECT_EQ(label->Caption(), "") << label->Name() << "(" << dev << ")";
    EXPECT_FALSE(w.LabelStatus[dev].Visible()) << dev;
    EXPECT_FALSE(w.ImgStandby[dev].Visible()) << dev;
    EXPECT_FALSE(w.ImageStatusLock[dev].Visible()) << dev;
  }
}

TEST(DeviceListWindow, EveryCommandCellHasItsTooltipAndSomethingToRecognise) {
  DevicesTest f;
  FrmIdList& w = f.Window();
  struct Cell {
    ui::Label* label;
    const char* tip;
  };
  // The order matters: cells[k] is paired with ImageCommand[k] in the loop below, so a new cell
  // has to go in at the index of its picture.
  const Cell cells[] = {{&w.LabelAutoLock, "Set Auto Lock"},
                        {&w.LabelLockAll, "Set all device(s) Locked"},
                        {&w.LabelUlockAll, "Set all device(s) Unlocked"},
                        {&w.LabelAllStandbyOFF, "Set all device(s) in Power ON"},
                        {&w.LabelAllStandbyON, "Set all device(s) in Standby"},
                        {&w.LabelConnect, "Connect all device(s)"},
                        {&w.LabelDisconnect, "Disconnect all device(s)"},
                        {&w.LabelAddDevice, "Add device"},
                        {&w.LabelRemove, "Remove device"},
                        {&w.LabelSearchDev, "Search device(s)"}};
  std::set<std::string> pictures;
  for (int k = 0; k < 10; ++k) {
    const Cell& cell = cells[k];
    EXPECT_EQ(cell.label->ToolTipText(), cell.tip);
    if (k < 2) continue;  // the lock-all and auto-lock state pictures
    const std::string picture = w.ImageCommand[k].Picture();
    ASSERT_FALSE(picture.empty()) << cell.tip;
    // Every cell shows a picture of its own (a bare button would say nothing).
    EXPECT_NE(picture, list_pictures::kCommand) << cell.tip;
    pictures.insert(picture);
  }
  // Ten cells less the two skipped ones leave eight pictures. A set drops duplicates, so a size of
  // eight means that no two of these cells share a picture.
  EXPECT_EQ(pictures.size(), 8u);
  // Index 3 is the "Power ON" cell and index 4 the "Standby" cell, so the OFF picture belongs to
  // the first and the ON picture to the second.
  EXPECT_EQ(w.ImageCommand[3].Picture(), w.ImageStandByOFF.Picture());
  EXPECT_EQ(w.ImageCommand[4].Picture(), w.ImageStandByON.Picture());
}

TEST(DeviceListWindow, LockAllRefusesTheDeviceCommands) {
  DevicesTest f;
  auto& link = f.t.UseFakeTcp();
  f.t.AddFakeTcpDevice(1, "10.0.0.1");
  f.ListTcp(3, "10.0.0.3");
  FrmIdList& w = f.Window();
  // Set after Window(), because Load marks the listed devices as off-line. Device 1 is on-line and
  // in standby and device 3 is off-line, so the row commands would have a state to change if they
  // were not refused.
  f.t.app.list.DeviceList[1].Connected = kTrue;
  f.t.app.list.DeviceList[1].Standby = 1;
  f.t.app.shell.PcConfig.LockAllActive = kTrue;
  // Drops whatever the setup sent, so a frame found in the loop can only come from a refused
  // click.
  link.peer.sent.clear();
  for (const devtest::RefusedCommand& c : devtest::CommandsRefusedWhileLocked(w)) {
    SCOPED_TRACE(c.what);
    c.control->UserClick();
    // A refusal is silent: no message, no form and no frame. It must also leave both list flags
    // down, so a command may not raise them and then return early.
    EXPECT_EQ(f.Messages().Count(), 0);
    EXPECT_TRUE(f.Forms().Modals().empty());
    EXPECT_TRUE(link.peer.sent.empty());
    EXPECT_EQ(f.t.app.list.DeviceList[1].Connected, kTrue);
    EXPECT_EQ(f.t.app.list.DeviceList[1].Standby, 1);
    EXPECT_EQ(f.t.app.list.DeviceList[3].Connected, kFalse);
    EXPECT_EQ(f.t.app.listFlags.ListBusy, kFalse);
    EXPECT_EQ(f.t.app.listFlags.ListPollSuspended, kFalse);
  }
  // Scrolling and double clicks still work.
  w.VScrollList.UserSetValue(68);
  EXPECT_EQ(w.FrameListMobile.Top(), -68 * 240);
  w.LabelDev[1].UserDblClick();
  EXPECT_EQ(f.t.app.list.DeviceList[1].EditorOpen, kTrue);
}

TEST(DeviceListWindow, ScrollAtTheEndShowsTheLastRowAtTheBottom) {
  DevicesTest f;
  FrmIdList& w = f.Window();
  // The viewport is 7695 twips high and a row 240, so 32 whole rows fit (32 * 240 = 7680). With
  // 100 rows, the last useful scroll position is 100 - 32 = 68.
  EXPECT_EQ(w.VScrollList.Max(), 68);
  EXPECT_EQ(w.FrameListFix.Height(), 7695);
  w.VScrollList.UserSetValue(68);
  // One scroll step moves the strip of rows up by one row, so position 68 puts it at -16320. Row
  // 100 starts at 99 * 240 = 23760, and its bottom edge is at 23760 + 240 - 16320 = 7680.
  EXPECT_EQ(w.FrameListMobile.Top(), -68 * 240);
  // The bottom of the 100th row, 7680 twips down, is the last thing the 7695-twip viewport shows.
  EXPECT_EQ(w.FrameListMobile.Top() + w.FrameTab[100].Top() + 240, 7680);
}

TEST(DeviceListWindow, DraggingTheStripMovesTheWindow) {
  DevicesTest f;
  FrmIdList& w = f.Window();
  w.Move(1000, 2000);
  w.LabelMoveFrm.UserMouseDown(ui::vbLeftButton, 0, 100, 50);
  // The window moves by the distance from the point of the press: left is 1000 + (400 - 100) =
  // 1300 and top is 2000 + (20 - 50) = 1970.
  w.LabelMoveFrm.UserMouseMove(ui::vbLeftButton, 0, 400, 20);
  EXPECT_EQ(w.Left(), 1300);
  EXPECT_EQ(w.Top(), 1970);
  w.LabelMoveFrm.UserMouseUp(ui::vbLeftButton, 0, 400, 20);
  // The button is up now. If the drag were still active, this move would push the window 800 twips
  // further to the right.
  w.LabelMoveFrm.UserMouseMove(0, 0, 900, 900);
  EXPECT_EQ(w.Left(), 1300);
}

// The pointer grabs whatever lies on top at that spot of the strip: the bare strip or the title on it.
TEST(DeviceListWindow, DraggingTheTitleMovesTheWindowLikeTheStrip) {
  DevicesTest f;
  FrmIdList& w = f.Window();
  w.Show();
  const struct {
    const char* what;
    float x, y;
    const ui::Control* hit;
  } grips[] = {{"the title", 300, 150, &w.LabelTitleBar}, {"the bare strip", 1550, 200, &w.LabelMoveFrm}};
  for (const auto& grip : grips) {
    w.Move(1000, 2000);
    // Checks which control lies under the pointer first, so that a drag caught by the wrong
    // control cannot pass for the one being tested.
    ASSERT_EQ(w.ControlAt(grip.x, grip.y), grip.hit) << grip.what;
    w.UserMouseDownAt(ui::vbLeftButton, 0, grip.x, grip.y);
    // The window follows the pointer, so the pointer stays at the same spot of the moved window.
    w.UserMouseMoveAt(ui::vbLeftButton, 0, grip.x + 450, grip.y - 30);
    // The pointer went 450 to the right and 30 up, which gives 1000 + 450 = 1450 and 2000 - 30 =
    // 1970.
    EXPECT_EQ(w.Left(), 1450) << grip.what;
    EXPECT_EQ(w.Top(), 1970) << grip.what;
    w.UserMouseUpAt(ui::vbLeftButton, 0, grip.x, grip.y);
    w.UserMouseMoveAt(0, 0, grip.x + 900, grip.y + 900);
    EXPECT_EQ(w.Left(), 1450) << grip.what << ": released";
  }
}

// Runs the same click twice, first answered No and then Yes. The first pass must leave the flag
// and the link alone, so that the second pass can show the whole disconnect from an unchanged
// start.
TEST(DeviceListWindow, DisconnectAskedAndAnsweredNoChangesNothing) {
  DevicesTest f;
  auto& link = f.t.UseFakeTcp();
  f.t.AddFakeTcpDevice(3, "10.0.0.3");
  FrmIdList& w = f.Window();
  // The flag goes up only after the window is loaded, since loading clears it. The click then asks
  // about disconnecting rather than trying to connect.
  f.t.app.list.DeviceList[3].Connected = kTrue;
  link.peer.sent.clear();
  // The answer has to be queued before the click, because the click asks its question and acts on
  // the answer before it returns.
  f.Messages().QueueAnswer(ui::MsgResult::No);
  w.LabelStatus[3].UserClick();
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Disconnect Device: 10.0.0.3,\nare you sure?");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Disconnect");
  EXPECT_EQ(f.t.app.list.DeviceList[3].Connected, kTrue);
  EXPECT_TRUE(link.peer.sent.empty());

  f.Messages().QueueAnswer(ui::MsgResult::Yes);
  w.LabelStatus[3].UserClick();
  EXPECT_EQ(f.t.app.list.DeviceList[3].Connected, kFalse);
  ASSERT_EQ(link.peer.sent.size(), 1u);
  // Byte 3 of a frame is the command, after the two lead bytes and the device id. The logout must
  // be the only frame sent.
  EXPECT_EQ(link.peer.sent[0][3], CmdLogout);
  EXPECT_FALSE(link.IsConnected(3));
  EXPECT_EQ(w.LabelStatus[3].Caption(), "Off-line");
  EXPECT_EQ(f.t.app.listFlags.ListBusy, kFalse);
}

// Three emulated devices, 1 and 3 on-line, 2 listed but off-line.
class ListCommandsTest : public ::testing::Test {
 protected:
  // The order of the steps matters. Emulate has to come before Links, which knows only the ports
  // registered so far, and the window is loaded before the connections are marked, because loading
  // sets every listed device off-line.
  void SetUp() override {
    for (int d : {1, 2, 3}) {
      devices[d] = &f.Emulate("127.0.0." + std::to_string(20 + d), emu::Identity{static_cast<std::uint8_t>(0x30 + d)});
    }
    f.Links();
    for (int d : {1, 2, 3}) f.ListTcp(d, devices[d]->Address());
    f.Window();
    for (int d : {1, 3}) {
      DeviceListEntry& entry = f.t.app.list.DeviceList[d];
      ASSERT_EQ(f.t.app.TcpLink->Connect(d, entry.Address, 1001, 200), 0);
      entry.Connected = kTrue;
      // Has to match the identity given to the emulated device above, as this id goes into byte 2
      // of the frames sent to it.
      f.t.app.link.DeviceIds[d] = static_cast<std::int16_t>(0x30 + d);
    }
  }
  emu::Device& Device(int d) { return devices[d]->device(); }

  DevicesTest f;
  // Indexed by device number, so slot 0 stays null. The objects belong to f.devices; these
  // pointers only borrow them.
  testsupport::EmulatedTcpDevice* devices[4] = {};
};

// Compares the emulated devices' own logs with the PC's state, so a device counts as disconnected
// only if it was told, its link was closed and its row says so.
TEST_F(ListCommandsTest, DisconnectAllLogsOutAndClosesEveryOnlineDevice) {
  FrmIdList& w = f.Window();
  f.Messages().QueueAnswer(ui::MsgResult::Yes);
  w.LabelDisconnect.UserClick();
  EXPECT_EQ(f.Messages().Texts(), std::vector<std::string>{"Disconnect all Device(s),\nare you sure?"});
  for (int d : {1, 3}) {
    SCOPED_TRACE(d);
    const auto log = Device(d).FrameLog();
    // Exactly one frame also shows that the connection made in SetUp leaves nothing in the log
    // that would have to be cleared first.
    ASSERT_EQ(log.size(), 1u);
    // The logout carries no data: 0xF0 0x55, the id (0x31 for device 1), the command, eight zero
    // bytes and the closing 0xF7, 13 bytes in all.
    EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, static_cast<std::uint8_t>(0x30 + d), CmdLogout, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_FALSE(f.t.app.TcpLink->IsConnected(d));
    EXPECT_EQ(w.LabelStatus[d].Caption(), "Off-line");
  }
  EXPECT_TRUE(Device(2).FrameLog().empty()) << "an off-line device is not contacted";
  for (int d : {1, 2, 3}) EXPECT_EQ(f.t.app.list.DeviceList[d].Connected, kFalse) << d;
  EXPECT_EQ(f.t.app.listFlags.ListBusy, kFalse);
}

// No is the question's default: answered No, or with Enter alone, nobody is contacted.
TEST_F(ListCommandsTest, DisconnectAllAnsweredNoOrWithEnterContactsNobody) {
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "No");
    // The second pass queues no answer, which stands for pressing Enter. The question then takes
    // its default button, the second one, which is No.
    if (!enter) f.Messages().QueueAnswer(ui::MsgResult::No);
    f.Window().LabelDisconnect.UserClick();
    ASSERT_EQ(f.Messages().Transcript().back().text, "Disconnect all Device(s),\nare you sure?");
    EXPECT_EQ(f.Messages().Transcript().back().defaultButton, ui::MsgDefault::Second);
    for (int d : {1, 3}) {
      EXPECT_TRUE(Device(d).FrameLog().empty()) << d;
      // The links must still be open too, not just the flags set, so an answer of No may not close
      // a connection quietly.
      EXPECT_TRUE(f.t.app.TcpLink->IsConnected(d)) << d;
      EXPECT_EQ(f.t.app.list.DeviceList[d].Connected, kTrue) << d;
    }
  }
}

TEST_F(ListCommandsTest, StandbyCommandsReachTheDevicesMemoryAndSkipTheLockedOne) {
  FrmIdList& w = f.Window();
  App& app = f.t.app;
  for (int d : {1, 3}) {
    // The list entry and the device's memory both start at 1. Device 3 must still hold 1 at the
    // end, while device 1 goes to 0, 1 and 0 again.
    app.list.DeviceList[d].Standby = 1;
    Device(d).SetMemory(0, 49, {1});
  }
  app.devices.DeviceHeaders[3].Locked = 1;

  w.ImgStandby[3].UserClick();  // locked: left alone
  EXPECT_EQ(app.list.DeviceList[3].Standby, 1);
  EXPECT_EQ(Device(3).CountOf(CmdSetStandby), 0);
  // A click on the row's picture toggles the state, here from 1 to 0. The list entry, the header
  // and the byte at address 49 of the device must all agree afterwards.
  w.ImgStandby[1].UserClick();
  EXPECT_EQ(app.list.DeviceList[1].Standby, 0);
  EXPECT_EQ(app.devices.DeviceHeaders[1].Standby, 0);
  EXPECT_EQ(Device(1).Memory(0, 49), 0);

  w.LabelAllStandbyON.UserClick();
  EXPECT_EQ(Device(1).Memory(0, 49), 1);
  EXPECT_EQ(app.list.DeviceList[1].Standby, 1);
  w.LabelAllStandbyOFF.UserClick();
  EXPECT_EQ(Device(1).Memory(0, 49), 0);
  EXPECT_EQ(app.list.DeviceList[1].Standby, 0);
  EXPECT_EQ(app.devices.DeviceHeaders[1].Standby, 0);
  // One frame from the row click and one from each of the two commands for all devices make three.
  // A command that sent its frame twice would be caught here.
  EXPECT_EQ(Device(1).CountOf(CmdSetStandby), 3);
  // The locked device got nothing from either command, the off-line one neither.
  EXPECT_EQ(Device(3).CountOf(CmdSetStandby), 0);
  EXPECT_EQ(Device(3).Memory(0, 49), 1);
  EXPECT_EQ(app.list.DeviceList[3].Standby, 1);
  EXPECT_TRUE(Device(2).FrameLog().empty());
  EXPECT_EQ(f.Messages().Count(), 0);
}

// "Set all device(s) in Standby" and "Power ON" on a device whose standby byte is 0, 1 or off its list (2,
// C7, as a read takes it from the device, and shown in standby): each command sends its byte to every device
// that does not hold it already, so the device and the PC hold 0 or 1 afterwards and the lamp shows it.
TEST_F(ListCommandsTest, StandbyCommandsTakeAByteOffItsListToTheCommandsByte) {
  FrmIdList& w = f.Window();
  App& app = f.t.app;
  app.devices.DeviceHeaders[3].Locked = 1;
  Device(3).SetMemory(0, 49, {0xC7});
  // The locked device holds the same odd byte in all three places, so any command that failed to
  // skip it would change at least one of them.
  app.list.DeviceList[3].Standby = app.devices.DeviceHeaders[3].Standby = 0xC7;
  for (const bool intoStandby : {true, false}) {
    for (const std::uint8_t stored : {0, 1, 2, 0xC7}) {
      SCOPED_TRACE(testing::Message() << (intoStandby ? "Standby " : "Power ON ") << int{stored});
      const std::uint8_t to = intoStandby ? 1 : 0;
      app.list.DeviceList[1].Standby = app.devices.DeviceHeaders[1].Standby = stored;
      Device(1).SetMemory(0, 49, {stored});
      // The row is drawn by hand, so the lamp starts from the stored byte and the check after the
      // command sees a real change. Any byte other than 0 shows as standby.
      ModIdList(app).ShowStandbyState(1);
      EXPECT_EQ(w.ImgStandby[1].ToolTipText(), stored != 0 ? "Standby=ON" : "Standby=OFF");
      // The log is emptied for each of the eight cases, so the count below belongs to this click
      // alone.
      Device(1).ClearLog();
      (intoStandby ? w.LabelAllStandbyON : w.LabelAllStandbyOFF).UserClick();
      // Into standby, a stored 1 needs no frame, while 0, 2 and 0xC7 need one each. Into power on,
      // only a stored 0 needs none. The test is for the exact byte, not for zero or non-zero.
      EXPECT_EQ(Device(1).CountOf(CmdSetStandby), stored == to ? 0 : 1);
      EXPECT_EQ(Device(1).Memory(0, 49), to);
      EXPECT_EQ(app.list.DeviceList[1].Standby, to);
      EXPECT_EQ(app.devices.DeviceHeaders[1].Standby, to);
      EXPECT_EQ(w.ImgStandby[1].ToolTipText(), to == 1 ? "Standby=ON" : "Standby=OFF");
    }
  }
  // The locked device keeps its byte.
  EXPECT_EQ(Device(3).CountOf(CmdSetStandby), 0);
  EXPECT_EQ(Device(3).Memory(0, 49), 0xC7);
  EXPECT_EQ(f.Messages().Count(), 0);
}

TEST(DeviceListWindow, DoubleClickOpensOrSwitchesTheEditor) {
  DevicesTest f;
  App& app = f.t.app;
  f.ListTcp(1, "10.0.0.1");
  f.ListTcp(2, "10.0.0.2");
  FrmIdList& w = f.Window();
  // The editor's hooks write to this list in the order they run, with the device number current at
  // that moment. A hook that ran before EditorDevice was switched would therefore show the wrong
  // number.
  std::vector<std::string> calls;
  app.views.EditorShow = [&] { calls.push_back("show " + std::to_string(app.shell.EditorDevice)); };
  // The curves of the device that was open reach its cache file once the editor shows the other device.
  const std::string cache1 = DataPath(app.shell, "\\tmp\\yf1");
  app.views.EditorInitGUI = [&] { calls.push_back("init " + std::to_string(app.shell.EditorDevice)); };
  app.views.EditorBringToFront = [&] { calls.push_back("front"); };
  app.views.CloseGroupEditorIfOpen = [&] { calls.push_back("close group editor"); };

  // Row 0 is the heading, not a device, so a double click on it must do nothing.
  w.LabelDev[0].UserDblClick();
  w.LabelDev[5].UserDblClick();  // not listed
  EXPECT_TRUE(calls.empty());

  // No editor is open yet, so this goes through EditorShow. The next double click, on device 2,
  // finds it open and only fills it anew through EditorInitGUI.
  w.LabelDev[1].UserDblClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"close group editor", "show 1", "front"}));
  EXPECT_EQ(app.list.DeviceList[1].EditorOpen, kTrue);
  calls.clear();
  w.LabelDev[2].UserDblClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"close group editor", "init 2", "front"}));
  // The cache file is looked for only after the posted work has run, since the double click itself
  // does not have to finish writing it.
  f.poster.RunPending();
  ASSERT_TRUE(std::filesystem::exists(cache1));
  EXPECT_EQ(std::filesystem::file_size(cache1), 9175488u);
  EXPECT_EQ(app.shell.CurveCacheSaved[1], kTrue);
  EXPECT_EQ(app.list.DeviceList[1].EditorOpen, kFalse);
  EXPECT_EQ(app.list.DeviceList[2].EditorOpen, kTrue);
  calls.clear();
  // Device 2 is already in the editor, so it is neither shown nor filled again, just brought to
  // the front.
  w.LabelDev[2].UserDblClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"close group editor", "front"}));
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);
  EXPECT_EQ(app.listFlags.EditorBusy, kFalse);
  EXPECT_EQ(w.LabelDev[2].MousePointer(), ui::vbCustom);
}

TEST(DeviceListWindow, ADeviceOfAnUnknownModelIsListedButNeverOpened) {
  // A device that reports a model code outside 0..4 joins the list with its code as received, says so in
  // its row, and is refused by the editor with a message instead of indexing the model tables.
  DevicesTest f;
  App& app = f.t.app;
  FrmIdList& w = f.Window();
  DeviceListEntry found;
  found.Listed = kTrue;
  found.LinkKind = kLinkTcp;
  found.Address = "10.0.0.9";
  found.ModelCode = 9;
  app.list.DeviceListBuffer[0] = found;
  // The search result waits in slot 0 of the buffer. Merging returns the number of devices added,
  // and with an empty list the new one gets number 1.
  ASSERT_EQ(w.MergeSearchResults(), 1);
  EXPECT_EQ(app.list.DeviceList[1].ModelCode, 9);
  EXPECT_EQ(app.devices.DeviceSettings[1].ModelCode, 9);
  EXPECT_EQ(w.LabelType[1].Caption(), "Unknown model 9");
  // Its name read from the device later does not hide that.
  app.list.DeviceList[1].DisplayName = "Stage";
  ModIdList(app).ShowDeviceRow(1);
  EXPECT_EQ(w.LabelType[1].Caption(), "Unknown model 9");

  // One counter serves both ways into the editor, so it stays at 0 only if neither hook ran.
  int opened = 0;
  app.views.EditorShow = [&] { ++opened; };
  app.views.EditorInitGUI = [&] { ++opened; };
  w.LabelDev[1].UserDblClick();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(app.list.DeviceList[1].EditorOpen, kFalse);
  EXPECT_EQ(f.Messages().Texts(), std::vector<std::string>{"This device reports a model this program does not know "
                                                           "(code 9).\nIt cannot be opened in the device editor."});
  EXPECT_EQ(app.listFlags.ListBusy, kFalse);
}

TEST(DeviceListWindow, SearchClosedWithoutSearchingFindsNothing) {
  DevicesTest f;
  f.Links();
  // Nothing starts a search in the form that this click opens, so the list ends up with no results
  // to merge and the message says so.
  f.Window().LabelSearchDev.UserClick();
  EXPECT_EQ(f.Messages().Texts(), std::vector<std::string>{"No new Device(s) found"});
  // Finding nothing is a normal way out, and both flags must be down after it just as after a
  // successful search.
  EXPECT_EQ(f.t.app.listFlags.ListPollSuspended, kFalse);
  EXPECT_EQ(f.t.app.listFlags.ListBusy, kFalse);
}

}  // namespace
