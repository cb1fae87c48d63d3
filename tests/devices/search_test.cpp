// The device search: the address box rules, the candidates of a range, the TCP/IP scan against three
// emulated devices on their own loopback addresses, the USB search through a pseudo-terminal and the
// merge into the device list.

#include "devices/frm_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/init_config.h"
#include "devices/search_rules.h"
#include "devices_fixture.h"
#include "link/commands.h"

namespace {

using devtest::DevicesTest;

// Reads the whole file unchanged. A file that cannot be opened gives an empty string, so a caller
// has to check the size before it indexes the bytes.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Boxes 0 to 3 hold the start address and 4 to 7 the end address. The first three octets of the
// end follow those of the start, so a range differs only in its last octet.
TEST(SearchBoxes, BoundsAndFollowUps) {
  DevicesTest f;
  f.t.services.network.addresses = {"192.168.1.5"};
  f.Links();
  FrmSearch dialog(f.t.app);
  dialog.Load();
  auto& box = dialog.TextSeveralIP;
  const struct {
    int box;
    const char* typed;
    const char* shown;
  } cases[] = {{7, "254", "254"}, {1, "300", "255"}, {0, "0", "1"},   {2, "x", ""},     {3, "70000", "254"},
               {0, "1e2", "1e2"}, {1, "-4", "0"},  {0, "224", "223"}, {1, "12.5", "12.5"}};
  // Each case works on what the earlier ones left. Box 7 is raised to 254 first because the start
  // may not pass the end: with a lower end, 70000 in box 3 would be cut to that end and not to
  // 254. A number within bounds keeps its typed form, as "1e2" and "12.5" show.
  for (const auto& c : cases) {
    box[c.box].SetText(c.typed);
    EXPECT_EQ(box[c.box].Text(), c.shown) << "box " << c.box << " typed " << c.typed;
  }
  EXPECT_EQ(box[5].Text(), box[1].Text()) << "box 5 follows box 1";
  EXPECT_EQ(box[4].Text(), box[0].Text());

  // The end now goes to 10 with the start at 5. Compared as text, "10" would sort before "5" and
  // be corrected. An end of 3 is then raised to the start, 5, and a start of 150 is lowered to the
  // end, 100.
  box[7].SetText("200");
  box[3].SetText("5");
  box[7].SetText("10");
  EXPECT_EQ(box[7].Text(), "10") << "the comparison is numeric";
  box[7].SetText("3");
  EXPECT_EQ(box[7].Text(), "5");
  box[7].SetText("100");
  box[3].SetText("150");
  EXPECT_EQ(box[3].Text(), "100");
}

TEST(SearchBoxes, FreshConfigurationShowsTheLowestRange) {
  DevicesTest f;
  f.Links();
  FrmSearch dialog(f.t.app);
  dialog.Load();
  // With no range saved, the first and last octets show 1, their lowest allowed value, and the
  // middle ones 0.
  const char* expected[] = {"1", "0", "0", "1", "0", "0", "0", "1"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(dialog.TextSeveralIP[k].Text(), expected[k]) << k;
  EXPECT_EQ(dialog.Check1[0].Value(), 1);
  EXPECT_EQ(dialog.Check1[1].Value(), 0) << "no LAN address: TCP/IP starts cleared";
  // The click is undone: without a LAN address the box stays cleared, one message appears and the
  // address frame stays hidden.
  dialog.Check1[1].UserClick();
  EXPECT_EQ(dialog.Check1[1].Value(), 0);
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "WLAN or LAN not found");
  EXPECT_FALSE(dialog.FrameIp[1].Visible());
}

// A box that corrects a typed value leaves the caret after it, so the next key is added at the end.
TEST(SearchBoxes, CorrectedValueKeepsTheCaretAtTheEnd) {
  DevicesTest f;
  f.t.services.network.addresses = {"192.168.1.5"};
  f.Links();
  FrmSearch dialog(f.t.app);
  dialog.Load();
  dialog.Show();
  auto& box = dialog.TextSeveralIP;
  // Start and end are both 100, so 5 typed as the end is too low and 200 typed as the start is too
  // high; both come back as 100.
  box[7].SetText("100");
  box[3].SetText("100");
  const struct {
    int box;
    const char* typed;
    const char* shown;
  } cases[] = {{0, "02", "12"}, {1, "300", "255"}, {7, "5", "100"}, {3, "200", "100"}, {2, "x7", "7"}};
  for (const auto& c : cases) {
    box[c.box].SetFocus();
    box[c.box].UserKeyPress(1);  // select all, so typing replaces the old value
    // The text arrives key by key and is corrected after each key. For "02" the 0 becomes 1 at
    // once, and the 2 lands behind it only if the caret was left at the end, which gives "12".
    box[c.box].UserType(c.typed);
    EXPECT_EQ(box[c.box].Text(), c.shown) << "box " << c.box << " typed " << c.typed;
    EXPECT_EQ(box[c.box].SelStart(), static_cast<int>(std::string(c.shown).size())) << "box " << c.box;
  }
}

// Every opening shows the saved range: what a cancelled opening left in the boxes is not compared with it.
TEST(SearchBoxes, EveryOpeningShowsTheSavedRange) {
  DevicesTest f;
  f.t.services.network.addresses = {"192.168.1.5"};
  f.Links();
  InitConfigRecord& config = f.t.app.init.InitConfig;
  const std::int16_t saved[] = {192, 168, 1, 10, 192, 168, 1, 20};
  std::copy(std::begin(saved), std::end(saved), config.SearchRange.begin());
  ASSERT_TRUE(WriteInitConfig(f.t.app.shell, config));
  // One dialog object serves all the openings, so values left in its boxes by a cancelled one can
  // meet the next Load.
  FrmSearch dialog(f.t.app);
  const char* expected[] = {"192", "168", "1", "10", "192", "168", "1", "20"};
  const struct {
    const char* what;
    std::vector<std::pair<int, const char*>> typed;  // box and text, in order
  } edits[] = {{"start and end lowered", {{3, "1"}, {7, "3"}}}, {"first octets", {{0, "10"}, {1, "0"}, {2, "0"}}}};
  // The first edit leaves 1 and 3 as the last octets. If the next Load checked the saved start 10
  // against that old end 3, the box would show 3 and not 10.
  for (const auto& edit : edits) {
    dialog.Load();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(dialog.TextSeveralIP[k].Text(), expected[k]) << edit.what << ", box " << k;
    for (const auto& [k, text] : edit.typed) dialog.TextSeveralIP[k].SetText(text);
    dialog.LabelButton[1].UserClick();  // Cancel
    ASSERT_FALSE(dialog.Loaded());
  }
  // One more opening is needed to check what the last edit left behind.
  dialog.Load();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(dialog.TextSeveralIP[k].Text(), expected[k]) << "box " << k;
}

TEST(SearchCandidates, ListedAddressesAreLeftOut) {
  DevicesTest f;
  f.ListTcp(1, "192.168.1.12");
  const std::vector<std::string> c = devices::BuildScanCandidates("192.168.1.", 10, 20, f.t.app.list);
  // 10 to 20 is eleven addresses with both ends counted. Leaving out .12 makes ten and moves .13
  // up to index 2.
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c.front(), "192.168.1.10");
  EXPECT_EQ(c[2], "192.168.1.13");
  EXPECT_EQ(c.back(), "192.168.1.20");
}

// Drives the search dialog as the list window opens it: `inside` sets the dialog up and presses OK.
void Search(DevicesTest& f, const std::function<void(FrmSearch&)>& inside) {
  // The steps are queued before the click because the click opens the dialog modally, and they
  // have to run while it is open.
  f.Forms().QueueModal([&f, inside](ui::Form& form) {
    auto& dialog = static_cast<FrmSearch&>(form);
    inside(dialog);
    // CloseAllowed is false only while an answer is pending. When `inside` has already handled the
    // answer, or no scan was started, there is nothing to wait for.
    if (!dialog.CloseAllowed) f.poster.WaitAndRun();  // the scan's answer
  });
  f.Window().LabelSearchDev.UserClick();
}

// Searches 127.0.0.first to 127.0.0.last over TCP/IP only, with the USB box cleared. The TCP/IP
// box is not touched, so the test must supply a LAN address before the dialog loads, or it starts
// cleared.
void TcpRange(FrmSearch& d, int first, int last) {
  d.Check1[0].SetValue(0);
  const int octets[] = {127, 0, 0};
  for (int k = 0; k < 3; ++k) d.TextSeveralIP[k].SetText(std::to_string(octets[k]));
  d.TextSeveralIP[7].SetText(std::to_string(last));  // the end first: the start never passes it
  d.TextSeveralIP[3].SetText(std::to_string(first));
  d.LabelButton[0].UserClick();
}

TEST(SearchTcp, ThreeDevicesAreFoundAndMergedOnce) {
  DevicesTest f;
  f.t.services.network.addresses = {"192.168.1.5"};
  // The identity is the device id followed by the model code, so {4, 4} below is checked later as
  // ModelCode 4 in list entry 4.
  auto& a = f.Emulate("127.0.0.2", {2, 0});
  auto& b = f.Emulate("127.0.0.3", {3, 1});
  auto& c = f.Emulate("127.0.0.4", {4, 4});
  f.Links();
  f.ListTcp(1, "10.1.1.1");  // a device listed before keeps entry 1
  f.Window();

  Search(f, [](FrmSearch& d) { TcpRange(d, 2, 4); });
  const App& app = f.t.app;
  const char* addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};
  const char* names[] = {" Talvex ", " QVR2-2400H ", "QVR4-700HS"};
  for (int k = 0; k < 3; ++k) {
    const DeviceListEntry& entry = app.list.DeviceList[2 + k];
    EXPECT_EQ(entry.Listed, kTrue) << k;
    EXPECT_EQ(entry.Address, addresses[k]);
    EXPECT_EQ(entry.LinkKind, kLinkTcp);
    EXPECT_EQ(entry.Connected, kFalse);
    EXPECT_EQ(entry.DisplayName, names[k]);
    EXPECT_EQ(f.Window().LabelIp[2 + k].Caption(), addresses[k]);
  }
  EXPECT_EQ(app.list.DeviceList[4].ModelCode, 4);
  EXPECT_EQ(app.devices.DeviceSettings[3].ModelCode, 1);
  EXPECT_EQ(f.Messages().Count(), 0);
  for (auto* d : {&a, &b, &c}) {
    const std::vector<emu::LoggedFrame> log = d->device().FrameLog();
    // Exactly two frames reach each device: an identify with id 0, as the real id is not known
    // yet, then a logout.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].bytes, (std::vector<std::uint8_t>{0xF0, 0x55, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(log[1].bytes[2], d->device().GetIdentity().id) << "the logout carries the id just learnt";
    EXPECT_EQ(log[1].command, CmdLogout);
  }
  // The range is kept for the next search.
  const std::string cfg = FileBytes(f.t.base.File("init.cfg"));
  // The range is the last 16 bytes: eight two-byte numbers from offset 12, low byte first. Box 3
  // is therefore at 12 + 3 * 2 = 18 and box 7 at 12 + 7 * 2 = 26.
  ASSERT_EQ(cfg.size(), 28u);
  EXPECT_EQ(static_cast<unsigned char>(cfg[12]), 127);
  EXPECT_EQ(static_cast<unsigned char>(cfg[18]), 2);
  EXPECT_EQ(static_cast<unsigned char>(cfg[26]), 4);

  // A second search finds nothing new.
  Search(f, [](FrmSearch& d) {
    EXPECT_EQ(d.TextSeveralIP[3].Text(), "2");
    EXPECT_EQ(d.TextSeveralIP[7].Text(), "4");
    d.Check1[0].SetValue(0);
    d.LabelButton[0].UserClick();
  });
  // The first search gave no message, so this count of one belongs to the second search alone.
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "No new Device(s) found");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Search Device");
  EXPECT_EQ(app.list.DeviceList[5].Listed, kFalse);
}

class SearchTcpBadIdentify : public ::testing::TestWithParam<emu::FaultPlan> {};

// Junk, and an answer with 0x55 at byte 4 in a frame that is not a sane one (its end byte or its command
// spoilt): no device.
INSTANTIATE_TEST_SUITE_P(Replies, SearchTcpBadIdentify,
                         ::testing::Values(emu::FaultPlan{emu::Fault::Garbage, CmdIdentify},
                                           emu::FaultPlan{emu::Fault::SpoiltByte, CmdIdentify, -1, 0, 5, 0, -1},
                                           emu::FaultPlan{emu::Fault::SpoiltByte, CmdIdentify, -1, 0, 5, 0, 3}));

TEST_P(SearchTcpBadIdentify, AddressThatFailsIdentifyLeavesNoTrace) {
  DevicesTest f;
  f.t.services.network.addresses = {"192.168.1.5"};
  f.Emulate("127.0.0.2", {2, 0});
  // The faulty device sits between two good ones, so its failure must neither end the scan nor
  // leave a gap in the results.
  auto& bad = f.Emulate("127.0.0.3", {3, 0});
  f.Emulate("127.0.0.4", {4, 2});
  bad.device().InjectFault(GetParam());
  f.Links();
  f.Window();
  Search(f, [](FrmSearch& d) { TcpRange(d, 2, 4); });
  const App& app = f.t.app;
  // Results are packed: .4 takes index 1 directly after .2, and index 2 stays empty, without even
  // a link kind from the failed address.
  EXPECT_EQ(app.list.DeviceListBuffer[0].Address, "127.0.0.2");
  EXPECT_EQ(app.list.DeviceListBuffer[1].Address, "127.0.0.4");
  EXPECT_EQ(app.list.DeviceListBuffer[2].Listed, kFalse);
  EXPECT_EQ(app.list.DeviceListBuffer[2].LinkKind, kLinkNone);
  EXPECT_EQ(bad.device().CountOf(CmdIdentify), 2) << "identify is asked twice";
  EXPECT_EQ(app.list.DeviceList[2].Address, "127.0.0.4");
}

TEST(SearchTcp, DialogCannotCloseWhileScanningAndTheWatchdogReopensIt) {
  DevicesTest f;
  f.t.services.network.addresses = {"192.168.1.5"};
  f.Emulate("127.0.0.2", {2, 0});
  f.Links();
  f.Window();
  Search(f, [&f](FrmSearch& d) {
    TcpRange(d, 2, 2);
    EXPECT_FALSE(d.CloseAllowed);
    EXPECT_FALSE(d.LabelButton[0].Enabled());
    EXPECT_FALSE(d.UserClose()) << "closing is refused while the scan runs";
    EXPECT_TRUE(d.Loaded());
    // The test clock is moved on by hand, so the watchdog fires while the scan's answer is still
    // waiting to be handled. The controls come back without it.
    f.t.services.clock.Advance(kScanWatchdogMs);
    EXPECT_TRUE(d.CloseAllowed);
    EXPECT_TRUE(d.Check1[1].Enabled());
    f.poster.WaitAndRun();  // a late answer is still handled, and closes the dialog
    EXPECT_FALSE(d.Loaded());
  });
  // The late answer's result is still merged into the list, although the watchdog had already
  // fired.
  EXPECT_EQ(f.t.app.list.DeviceList[1].Address, "127.0.0.2");
}

TEST(SearchUsb, DeviceOnComFiveIsFoundThroughAPseudoTerminal) {
  DevicesTest f;
  testsupport::EmulatedPtyDevice pty(emu::Identity{6, 3});
  testsupport::PortsFolder ports;
  // The link makes the pseudo-terminal appear as port 5 in a private folder, which the serial
  // options below hand to the search in place of the system's ports.
  ports.Link(5, pty.Path());
  SerialLinkOptions serial;
  serial.portsFolder = ports.Path();
  f.Links(serial);
  f.Window();
  Search(f, [](FrmSearch& d) {
    // No LAN address was given, so TCP/IP is off and OK searches USB alone.
    EXPECT_EQ(d.Check1[1].Value(), 0);
    d.LabelButton[0].UserClick();
  });
  const App& app = f.t.app;
  EXPECT_EQ(app.init.InitConfig.ComPort, 5);
  EXPECT_TRUE(app.SerialLink->IsOpen()) << "the serial link stays open on the device's port";
  EXPECT_EQ(app.list.DeviceList[1].Address, "USB");
  EXPECT_EQ(app.list.DeviceList[1].LinkKind, kLinkUsb);
  EXPECT_EQ(app.list.DeviceList[1].ModelCode, 3);
  EXPECT_EQ(pty.device().CountOf(CmdIdentify), 1);
  EXPECT_EQ(pty.device().CountOf(CmdLogout), 1);

  // With the USB device listed, the USB search is skipped.
  Search(f, [](FrmSearch& d) { d.LabelButton[0].UserClick(); });
  // The count is still the one from the first search, so no second identify went out on the serial
  // link.
  EXPECT_EQ(pty.device().CountOf(CmdIdentify), 1);
  EXPECT_EQ(f.Messages().Texts(), std::vector<std::string>{"No new Device(s) found"});
}

TEST(SearchMerge, KnownResultsAreSkippedAndAFullListDropsTheRest) {
  DevicesTest f;
  f.ListUsb(1);
  // Entries 1 to 99 are now taken, which leaves entry 100 as the only free one.
  for (int k = 2; k <= 99; ++k) f.ListTcp(k, "10.0.0." + std::to_string(k));
  FrmIdList& w = f.Window();
  auto& results = f.t.app.list.DeviceListBuffer;
  const char* found[] = {"USB", "10.0.0.5", "10.9.9.1", "10.9.9.1", "10.9.9.2"};
  for (int r = 0; r < 5; ++r) {
    results[r].Listed = kTrue;
    results[r].Address = found[r];
    results[r].LinkKind = r == 0 ? kLinkUsb : kLinkTcp;
    results[r].ModelCode = 0;
  }
  EXPECT_EQ(w.MergeSearchResults(), 1);
  EXPECT_EQ(f.t.app.list.DeviceList[100].Address, "10.9.9.1");
  EXPECT_EQ(w.LabelIp[100].Caption(), "10.9.9.1");
}

}  // namespace
