/*
 * Drives the main window's menu and toolbar handlers, the opening of the device editor and the
 * version window over a ShellApp whose popups, modal forms and file dialogs are answered from
 * queues. An answer has to be queued before the click or Show that uses it up. Hooks in app.views
 * are replaced by lambdas that append text to a list, so a test can compare the calls, their order
 * and the shell state at each call. The filter-type tests mainly follow one band from the editor
 * controls through the device settings into the program block.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/app.h"
#include "controls/editor_controls.h"
#include "shell/editor_opening.h"
#include "shell/frm_version.h"
#include "shell/mdi_frm_main.h"
#include "shell_fixture.h"

namespace {

using shelltest::ShellApp;

// The editor's band controls as the filter-type menu reads and writes them (no device is on-line, so the
// band sender stores and shows the band but sends nothing).
class FilterMenuTest : public ::testing::Test {
 protected:
  FilterMenuTest() {
    t.app.views.Editor = &editor;
    t.app.views.GroupEditorEqTypeMenu = [this](int type) { calls.push_back("group " + std::to_string(type)); };
    main.Show();
  }
  // Runs before the members are destroyed. editor goes before main and t, so the pointer to it is
  // cleared while the object still exists.
  ~FilterMenuTest() override { t.app.views.Editor = nullptr; }
  // Settings and Block look up CurrentDevice at each call, so a test that moves to device 3 works
  // on device 3's records from then on.
  DeviceSettingsRecord& Settings() { return t.app.devices.DeviceSettings[static_cast<std::size_t>(t.app.shell.CurrentDevice)]; }
  ProgramBlock& Block() { return t.app.devices.ProgramBlocks[static_cast<std::size_t>(t.app.shell.CurrentDevice)]; }

  ShellApp t;
  MDIFrmMain main{t.app};
  EditorControls editor{t.app.svc};
  std::vector<std::string> calls;
};

// A new type is stored, the gain slider goes back to 30, and type, gain and frequency reach the
// program block. The slider starts at 12 so that the reset can be seen.
TEST_F(FilterMenuTest, ChangingTheTypeResetsGainAndSendsOnce) {
  t.app.editor.CurrentChannel = 2;
  t.app.editor.SelectedEqBand = 4;  // band 26 + 4 = 30
  editor.TxtEqFreq[4].SetText("1000");
  editor.Slider2[4].SetValue(12);
  Settings().BandType[30] = 0;
  // Grid point 1 lies exactly on the band's 1000 Hz. A first-order low pass passes half the power
  // at its corner, 10 * log10(1/2) = -3.0103 dB, the value expected at the end.
  t.app.shell.GraphFrequencies = {0, 1000};
  t.app.shell.GraphPointLast = 1;
  // The editor pops the hidden menu up; the user picks "Low Pass 1st".
  t.services.forms.QueuePopupChoice(&main.ShapeEqFilter[7]);
  main.PopupMenu(main.ShapeEQ, 340, 760);
  ASSERT_EQ(t.services.forms.Popups().size(), 1u);
  EXPECT_EQ(t.services.forms.Popups()[0].chosen, "ShapeEqFilter(7)");
  EXPECT_EQ(Settings().BandType[30], 7);
  EXPECT_EQ(editor.LblEQType[4].Caption(), "LP-1");
  EXPECT_EQ(editor.Slider2[4].Value(), 30);
  // Sent: the program block holds the band, gain code 30.
  EXPECT_EQ(Block().InputBandType(2, 4), 7);
  EXPECT_EQ(Block().InputBandGain(2, 4), 30);
  // The frequency is held in two bytes: 1000 = 3 * 256 + 232.
  EXPECT_EQ(Block().InputBandFreqHi(2, 4) * 256 + Block().InputBandFreqLo(2, 4), 1000);
  // The band's curve is recomputed from the band as the editor engine stored it.
  EXPECT_NEAR(t.app.curves.Families().BandMagnitude[30][1], -3.0103, 1e-4);
}

// A frequency outside 20 to 20000 moves to the nearer end, in the text box and in the block alike:
// 25000 becomes 20000, 5 becomes 20.
TEST_F(FilterMenuTest, FrequencyBroughtIntoRange) {
  struct Case {
    std::string typed;
    int sent;
  };
  const Case cases[] = {{"25000", 20000}, {"5", 20}, {"20", 20}, {"19999", 19999}};
  for (const Case& c : cases) {
    // The first case leaves type 13 stored, and a click on the stored type sends nothing. Without
    // this reset the later cases would find the old frequency in the block.
    Settings().BandType[64 + 1] = 0;
    t.app.editor.CurrentChannel = 7;
    t.app.editor.SelectedEqBand = 14;  // output band 1 of output 4: band 65
    editor.TxtEqFreq[14].SetText(c.typed);
    main.ShapeEqFilter_Click(13);
    EXPECT_EQ(editor.TxtEqFreq[14].Text(), std::to_string(c.sent)) << c.typed;
    EXPECT_EQ(Block().OutputBandFreqHi(3, 1) * 256 + Block().OutputBandFreqLo(3, 1), c.sent) << c.typed;
    EXPECT_EQ(Settings().BandType[65], 13);
    EXPECT_EQ(Block().OutputBandType(3, 1), 13);
  }
}

// A click on the type the band already has leaves slider and block alone, yet replaces the text
// "12a" by the stored frequency, 3 * 256 + 232 = 1000.
TEST_F(FilterMenuTest, SameTypeChangesNothingButRepairsTheFrequency) {
  t.app.shell.CurrentDevice = 3;
  t.app.editor.CurrentChannel = 5;
  t.app.editor.SelectedEqBand = 15;  // output 2 (channel 5), band 2: band 56 + 2 = 58
  Block().OutputBandFreqHi(1, 2) = 0x03;
  Block().OutputBandFreqLo(1, 2) = 0xE8;
  Settings().BandType[58] = 4;
  editor.Slider2[15].SetValue(40);
  editor.TxtEqFreq[15].SetText("12a");
  main.ShapeEqFilter_Click(4);
  EXPECT_EQ(editor.TxtEqFreq[15].Text(), "1000");
  EXPECT_EQ(editor.Slider2[15].Value(), 40);
  // The settings hold type 4 and the block still 0, so a send would show up here as 4.
  EXPECT_EQ(Block().OutputBandType(1, 2), 0);  // not sent
  // A set of the other side, or no set at all, changes nothing.
  t.app.editor.SelectedEqBand = 3;
  main.ShapeEqFilter_Click(2);
  t.app.editor.SelectedEqBand = -1;
  main.ShapeEqFilter_Click(2);
  // Control 3 belongs to the input side, while channel 5 is an output. Band 56 + 3 = 59 is the one
  // that would change if the control number were taken for an output band.
  EXPECT_EQ(Settings().BandType[56 + 3], 0);
}

TEST_F(FilterMenuTest, GroupEditorMenuGoesToTheGroupEditor) {
  t.app.shell.GroupEqMenuActive = kTrue;
  main.ShapeEqFilter_Click(9);
  EXPECT_EQ(calls, std::vector<std::string>{"group 9"});
}

// The hooks read DialogAction and DialogTarget at the moment a dialog is asked for, so the
// expected texts also prove that the button set them first.
TEST(MainToolbar, LockAllRefusesAllButThePasswordChange) {
  ShellApp t;
  MDIFrmMain main(t.app);
  main.Show();
  std::vector<std::string> opened;
  t.app.views.ShowAddGroupDialog = [&] { opened.push_back("add group " + std::to_string(t.app.shell.DialogAction)); };
  t.app.views.ShowStorePresetDialog = [&] { opened.push_back("store " + std::to_string(t.app.shell.DialogAction)); };
  t.app.views.ShowCopyDialog = [&] { opened.push_back("copy"); };
  t.app.views.ShowChangePasswordDialog = [&] {
    opened.push_back("password " + std::to_string(t.app.shell.DialogTarget));
  };
  t.app.views.EditorBringToFront = [&] { opened.push_back("editor front"); };
  EXPECT_EQ(main.ImageButton[6].ToolTipText(), "Change password");
  EXPECT_EQ(main.ImageButton[3].ToolTipText(), "Store current preset to Device(s)");

  t.app.shell.PcConfig.LockAllActive = kTrue;
  for (int i = 0; i <= 6; ++i) main.ImageButton[i].UserClick();
  main.ImageButton_Click(7);
  main.ImageButton_Click(-1);
  EXPECT_EQ(opened, std::vector<std::string>{"password 1"});
  // Buttons 1 and 2 load and save a project through the file dialog, which none of the hooks above
  // records, so their refusal is checked here.
  EXPECT_EQ(t.services.files.Requests().size(), 0u) << "no project dialog while locked";

  opened.clear();
  t.app.shell.PcConfig.LockAllActive = kFalse;
  // One device with an open editor is enough to bring the editor to the front after the store and
  // copy dialogs (buttons 3, 4 and 5). After the add-group dialog (button 0) it stays where it is.
  t.app.list.DeviceList[4].EditorOpen = kTrue;
  for (int i : {0, 3, 4, 5}) main.ImageButton[i].UserClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"add group 0", "store 0", "editor front", "store 1", "editor front",
                                              "copy", "editor front"}));
}

// The test replaces no hook here, so the click goes through to the dialog itself, which the forms
// service records as modal.
TEST(MainToolbar, PasswordButtonOpensTheChangePasswordDialog) {
  ShellApp t;
  MDIFrmMain main(t.app);
  main.Show();
  t.app.shell.PcConfig.LockAllActive = kTrue;  // allowed even while everything is locked
  main.ImageButton[6].UserClick();
  ASSERT_EQ(t.services.forms.Modals().size(), 1u);
  EXPECT_EQ(t.services.forms.Modals()[0].formName, "FrmChangePassword");
  EXPECT_EQ(t.app.shell.DialogTarget, 1);
}

TEST(MainWindow, AClickOnTheBackgroundClosesTheGroupEditor) {
  ShellApp t;
  MDIFrmMain main(t.app);
  main.Show();
  int closed = 0;
  t.app.views.CloseGroupEditorIfOpen = [&] { ++closed; };
  main.UserClick();
  EXPECT_EQ(closed, 1);
}

// The init hook notes EditorDevice and EditorBusy while it runs: both must be set before it is
// called, and the busy flag must be down again when the opening returns.
TEST(OpenDeviceEditor, ReloadZeroDoesNothingElseSetsUpAndRaises) {
  ShellApp t;
  std::vector<std::string> calls;
  t.app.views.EditorInitGUI = [&] {
    calls.push_back("init " + std::to_string(t.app.shell.EditorDevice) +
                    (t.app.listFlags.EditorBusy == kTrue ? " busy" : ""));
    t.app.shell.CurrentDevice = t.app.shell.EditorDevice;
  };
  t.app.views.EditorBringToFront = [&] { calls.push_back("front"); };
  EditorOpening opening(t.app);
  std::int16_t dev = 12, reload = 0;
  opening.OpenDeviceEditor(dev, reload);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(t.app.shell.CurrentDevice, 0);
  reload = kTrue;
  opening.OpenDeviceEditor(dev, reload);
  EXPECT_EQ(calls, (std::vector<std::string>{"init 12 busy", "front"}));
  EXPECT_EQ(t.app.shell.CurrentDevice, 12);
  EXPECT_EQ(t.app.listFlags.EditorBusy, kFalse);
}

TEST(VersionWindow, ShowsProgramAndFirmwareVersions) {
  ShellApp t;
  t.app.shell.ProgramVersion = "3.4.2";
  t.app.devices.FirmwareVersions[8] = "3.12";
  t.app.shell.CurrentDevice = 8;
  FrmVersion version(t.app);
  // The checks and the click on OK run inside the modal Show, so they are queued before it. The
  // checks after Show make sure that the click closed the form.
  t.services.forms.QueueModal([](ui::Form& f) {
    auto& v = static_cast<FrmVersion&>(f);
    EXPECT_EQ(v.Caption(), "About");
    EXPECT_EQ(v.Label1.Caption(), "Software Version:");
    EXPECT_EQ(v.Label2.Caption(), "3.4.2");
    EXPECT_EQ(v.Label4.Caption(), "Firmware Version:");
    EXPECT_EQ(v.Label3.Caption(), "3.12");
    EXPECT_EQ(v.LblBtn1.Caption(), "OK");
    v.LblBtn1.UserClick();
  });
  version.Show(ui::ShowMode::Modal);
  ASSERT_EQ(t.services.forms.Modals().size(), 1u);
  EXPECT_FALSE(t.services.forms.Modals()[0].leftOpen);
  EXPECT_FALSE(version.Loaded());

  t.app.shell.CurrentDevice = 9;  // added by hand, never read
  // Loads the form without showing it. Device 9 has no firmware text, so Label3 must be empty and
  // not keep device 8's 3.12.
  version.Load();
  EXPECT_EQ(version.Label3.Caption(), "");
  version.ImgBtn1.UserClick();
  EXPECT_FALSE(version.Loaded());
}

}  // namespace

namespace {

TEST(MainToolbar, LoadProjectRebuildsTheListAndGroupWindows) {
  ShellApp t;
  MDIFrmMain main(t.app);
  main.Show();
  // A project with devices 3 (model 2, on-line) and 9 and a group holding device 9.
  for (int dev : {3, 9}) {
    DeviceListEntry& e = t.app.list.DeviceList[static_cast<std::size_t>(dev)];
    e.Listed = kTrue;
    e.Address = "192.168.0." + std::to_string(dev);
    e.ModelCode = static_cast<std::uint8_t>(dev == 3 ? 2 : 0);
  }
  // On-line when saved, so the last check means something: loading the project leaves the device
  // off-line.
  t.app.list.DeviceList[3].Connected = kTrue;
  GroupRecord& group = t.app.groups.Groups[1];
  group.InUse = kTrue;
  group.Name = "Stage";
  group.Member[9] = kTrue;
  group.MemberCount = 1;
  t.app.groups.GroupWindowTops[1] = 600;
  t.app.groups.GroupWindowLefts[1] = 900;
  // The program number counts from 0 here and from 1 in the group window: 4 with the name "  Live
  // " gives "P5:Live", its outer blanks trimmed.
  t.app.devices.DeviceHeaders[9].CurrentProgram = 4;
  SetFieldText(t.app.devices.ProgramBlocks[9].ProgramName, "  Live  ");
  const std::string project = t.base.File("Project/show.prj");
  std::filesystem::create_directories(t.base.File("Project"));
  t.services.files.QueueResult(project);
  main.ImageButton[2].UserClick();
  ASSERT_TRUE(std::filesystem::exists(project));

  // The recording hooks go in after the save, so the list holds what the load calls.
  std::vector<std::string> calls;
  t.app.views.ShowDeviceRow = [&](int dev) { calls.push_back("row " + std::to_string(dev)); };
  t.app.views.ShowGroupWindow = [&](int g) {
    calls.push_back("group " + std::to_string(g) + " opening " + std::to_string(t.app.shell.OpeningGroup));
  };
  t.app.views.GetListIpCaption = [](int dev) { return "ip" + std::to_string(dev); };
  t.app.views.SetGroupMemberRow = [&](int g, int dev, const std::string& ip, const std::string&, const std::string&,
                                      const std::string& preset) {
    calls.push_back("member " + std::to_string(g) + " " + std::to_string(dev) + " " + ip + " " + preset);
  };
  t.app.views.PlaceGroupWindow = [&](int g, float top, float left) {
    calls.push_back("place " + std::to_string(g) + " " + std::to_string(static_cast<int>(top)) + " " +
                    std::to_string(static_cast<int>(left)));
  };
  // A cancelled dialog changes nothing.
  t.services.files.QueueCancel();
  main.ImageButton[1].UserClick();
  EXPECT_TRUE(calls.empty());

  t.services.files.QueueResult(project);
  main.ImageButton[1].UserClick();
  // Device 3 is listed but belongs to no group, so it gives a row and no member line.
  EXPECT_EQ(calls, (std::vector<std::string>{"row 3", "row 9", "group 1 opening 1", "member 1 9 ip9 P5:Live",
                                             "place 1 600 900"}));
  EXPECT_EQ(t.app.list.DisplayNames[3], " QVR3-1200N ");
  EXPECT_EQ(t.app.devices.DeviceSettings[3].ModelCode, 2);
  EXPECT_EQ(t.app.list.DeviceList[3].Connected, kFalse);
}

}  // namespace
