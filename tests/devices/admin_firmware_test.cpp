// The firmware update window and the firmware loader against the emulated device's boot code over a
// pseudo-terminal: the logout, the device taken off-line before the loader runs, the progress, success,
// a damaged transfer, a device that stops answering and the other refusals of the boot code.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "devices/fw_update_demo.h"
#include "devices_fixture.h"
#include "emulator/firmware_port.h"
#include "platform/firmware_loader.h"
#include "platform/firmware_loader_protocol.h"

namespace {

using devtest::DevicesTest;

// Runs firmware updates end to end: the fixture links port 5 to an emulated USB device, hangs the
// boot code emulator on that device and writes a valid firmware file. Most tests then load the
// update window, queue the file dialog's answer and click, while a few call the loader directly to
// reach its return codes and time-outs. Results are checked on both sides, in the window's
// captions and messages and in what the boot code received or flashed. The app's serial link and
// the loader resolve port numbers in the same ports folder, so both reach the same
// pseudo-terminal.
constexpr int kDev = 2;
constexpr int kCom = 5;

// Records what the window shows while the loader runs.
class ProgressRecorder : public ui::FormObserver {
 public:
  explicit ProgressRecorder(std::function<void()> onFirst) : onFirst_(std::move(onFirst)) {}
  void ControlChanged(ui::Control& control, ui::Prop what) override {
    if (control.Name() == "ProgressBar1" && what == ui::Prop::Value) {
      percents.push_back(static_cast<ui::ProgressBar&>(control).Value());
    }
    if (control.Name() == "Label1" && what == ui::Prop::Caption) {
      // Runs before the caption is stored, while the list is still empty, so the callback fires
      // once, at the first status text, and sees the app's state at that moment.
      if (statuses.empty() && onFirst_) onFirst_();
      statuses.push_back(control.Caption());
    }
  }
  void FormChanged(ui::Form&, ui::Prop) override {}
  void RefreshRequested(ui::Form&, ui::Control* control) override {
    // A request that names no control is left out of the count.
    if (control != nullptr) ++refreshes;
  }
  std::vector<int> percents;
  std::vector<std::string> statuses;
  int refreshes = 0;

 private:
  std::function<void()> onFirst_;
};

class FirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first identity byte, 0x51, is the id stored for this list entry in DeviceIds below; the
    // two must agree for the device to be recognised as the listed one.
    usb = std::make_unique<testsupport::EmulatedPtyDevice>(emu::Identity{0x51, 0, 0, 0});
    boot = std::make_unique<emu::FirmwarePort>(usb->device());
    ports.Link(kCom, usb->Path());
    f.Links(SerialLinkOptions{ports.Path()});
    f.ListUsb(kDev);
    f.Window();
    app().list.DeviceList[kDev].DisplayName = "Rack amp";
    app().devices.FirmwareVersions[kDev] = "3.1";
    app().link.DeviceIds[kDev] = 0x51;
    app().shell.CurrentDevice = kDev;
    // Stands in for the editor's off-line hook, so a test can tell whether the update announced
    // the device as gone.
    app().views.EditorShowOffline = [this] { editorOffline = true; };

    image.resize(3000);
    // Bytes run 7, 20, 33 and so on modulo 256. As 13 is odd, all 256 values appear before the
    // pattern repeats, so a lost, doubled or shifted byte shows when the flashed image is
    // compared.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 7);
    fwproto::FirmwareFile file;
    file.modelCode = 0;
    // Version 3.4 differs from the 3.1 the window shows, and the flashing test reads 3 and 4 back
    // from the device memory.
    file.versionMajor = 3;
    file.versionMinor = 4;
    file.image = image;
    path = firmwareFolder.File("amp_3_4.sfu");
    WriteFile(path, fwproto::FormatFirmwareFile(file));
  }

  App& app() { return f.t.app; }

  static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps bytes such as 0x0A unchanged, and opening truncates, so writing to the
    // same path again replaces the earlier file. The stream closes on return, before a loader
    // reads the file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The loader's own time-outs: short ones race with a loaded machine on the pseudo-terminal.
  FirmwareLoaderOptions Options() const {
    FirmwareLoaderOptions o;
    o.portsFolder = ports.Path();
    return o;
  }

  // Sets only the app's view of the device and opens no link. An update started in this state logs
  // the device out first; without it, the update searches the ports instead.
  void GoOnline() {
    app().list.DeviceList[kDev].Connected = kTrue;
    app().init.InitConfig.ComPort = kCom;
  }

  // Loads the window, chooses the firmware file and presses the update button.
  void RunUpdate(FwUpdateDemo& window) {
    window.Load();
    // The dialog's answer has to be queued before the click that opens the dialog.
    f.t.services.files.QueueResult(path);
    window.ImageLoad_Click();
    window.ImageSetDefault_Click();
  }

  DevicesTest f;
  testsupport::PortsFolder ports;
  testsupport::TempFolder firmwareFolder;
  std::unique_ptr<testsupport::EmulatedPtyDevice> usb;
  // Built on the device owned by usb, so it is declared after it: members are destroyed in reverse
  // order, and the boot code goes before its device.
  std::unique_ptr<emu::FirmwarePort> boot;
  std::vector<std::uint8_t> image;
  std::string path;
  bool editorOffline = false;
};

TEST_F(FirmwareTest, WindowOpensWithTheDeviceAndNoFile) {
  FwUpdateDemo window(app(), Options());
  window.Load();
  EXPECT_EQ(window.Caption(), "Firmware Update");
  EXPECT_EQ(window.LabelVersionFw.Caption(), "3.1");
  EXPECT_EQ(window.Labelnamedev.Caption(), "Rack amp");
  EXPECT_FALSE(window.LabelUniqueID.Visible());
  EXPECT_EQ(window.LabelNameFile.Caption(), "Search .sfu file");
  EXPECT_EQ(window.Label1.Caption(), "Status:");
  EXPECT_EQ(window.LoadingProgress.Caption(), " ");
  ASSERT_NE(window.FwLoader(), nullptr);

  // No file has been chosen yet, so the button gives only a message and starts no update.
  window.ImageSetDefault_Click();
  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Please insert a .sfu file");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Search File");

  f.t.services.files.QueueResult(path);
  window.ImageLoad_Click();
  EXPECT_EQ(window.LabelNameFile.Caption(), "amp_3_4.sfu");
  // Cancelling a second dialog keeps the file chosen before, in the label and in the path.
  f.t.services.files.QueueCancel();
  window.ImageLoad_Click();
  EXPECT_EQ(window.LabelNameFile.Caption(), "amp_3_4.sfu");
  EXPECT_EQ(window.FilePath(), path);
  EXPECT_EQ(f.t.services.files.Requests()[0].filter, "Fw Update(*.Sfu)|*.sfu");
  // The loader lives only between Load and Unload; the window hands out null afterwards.
  window.Unload();
  EXPECT_EQ(window.FwLoader(), nullptr);
}

TEST_F(FirmwareTest, OnLineDeviceIsLoggedOutTakenOffLineAndFlashed) {
  GoOnline();
  FwUpdateDemo window(app(), Options());
  bool offlineAtFirstProgress = false;
  // Samples the state at the first status text. By then the entry must be off-line, the editor
  // told and the serial link closed, because the loader opens the same port itself.
  ProgressRecorder recorder([&] {
    offlineAtFirstProgress =
        app().list.DeviceList[kDev].Connected == kFalse && editorOffline && !app().SerialLink->IsOpen();
  });
  window.Load();
  // Attached after Load, so the captions set while the window opens are not recorded as progress.
  window.SetObserver(&recorder);
  f.t.services.files.QueueResult(path);
  window.ImageLoad_Click();
  window.ImageSetDefault_Click();
  // The recorder is declared after the window and so destroyed first; detaching it here keeps the
  // window from holding a dangling observer while it is torn down.
  window.SetObserver(nullptr);

  EXPECT_EQ(usb->device().CountOf(0x0F), 1) << "logout first";
  EXPECT_TRUE(offlineAtFirstProgress);
  EXPECT_EQ(app().list.DeviceList[kDev].Connected, kFalse);
  EXPECT_EQ(f.t.StatusCaption(kDev), "");  // the row shows it through the window, not the sender's hook
  EXPECT_EQ(f.Window().LabelStatus[kDev].Caption(), "Off-line");
  ASSERT_FALSE(recorder.percents.empty());
  EXPECT_EQ(recorder.percents.back(), 0) << "reset after success";
  EXPECT_EQ(*std::max_element(recorder.percents.begin(), recorder.percents.end()), 100);
  // The last entry is the reset to 0 and is left out of the order check: a run of 0, 40, 100, 0
  // passes because 0, 40, 100 is sorted.
  EXPECT_TRUE(std::is_sorted(recorder.percents.begin(), recorder.percents.end() - 1));
  ASSERT_GE(recorder.statuses.size(), 3u);
  EXPECT_EQ(recorder.statuses.front(), "Status: Connecting");
  EXPECT_EQ(recorder.statuses.back(), "Status:");
  EXPECT_GT(recorder.refreshes, 0);

  ASSERT_EQ(f.Messages().Count(), 1);
  EXPECT_EQ(f.Messages().Transcript()[0].text, "Firmware successfully loaded!");
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Firmware Update");
  EXPECT_EQ(f.Messages().Transcript()[0].icon, ui::MsgIcon::Exclamation);
  // Success closes the window, unlike the failures tested below, which leave it open for another
  // try.
  EXPECT_FALSE(window.Loaded());
  EXPECT_TRUE(boot->Flashed());
  EXPECT_EQ(boot->FlashedImage(), image);
  EXPECT_EQ(usb->device().Memory(0, 2), 3);
  EXPECT_EQ(usb->device().Memory(0, 3), 4);
  EXPECT_EQ(app().list.DeviceList[kDev].Connected, kFalse) << "stays off-line until connected again";
}

TEST_F(FirmwareTest, OffLineDeviceIsFoundOnItsPortWithoutALogout) {
  // Port 1 has no link in the ports folder, so the update must search; finding the device on port
  // 5 also replaces the configured number.
  app().init.InitConfig.ComPort = 1;
  FwUpdateDemo window(app(), Options());
  RunUpdate(window);
  EXPECT_EQ(app().init.InitConfig.ComPort, kCom);
  // The entry was never marked connected, so no logout (0x0F) is sent; the device is found through
  // identify (0x00) instead.
  EXPECT_EQ(usb->device().CountOf(0x0F), 0);
  EXPECT_GE(usb->device().CountOf(0x00), 1);
  EXPECT_EQ(app().link.DeviceIds[kDev], 0x51);
  EXPECT_TRUE(boot->Flashed());
  EXPECT_EQ(f.Messages().Texts(), (std::vector<std::string>{"Firmware successfully loaded!"}));
}

TEST_F(FirmwareTest, DeviceAnsweringOnlyTheSecondIdentifyIsFound) {
  // The first answer lost, or spoilt by the line (its end byte, its command): the second is taken.
  for (const emu::FaultPlan& first : {emu::FaultPlan{emu::Fault::Silent, 0x00, 1},
                                      emu::FaultPlan{emu::Fault::SpoiltByte, 0x00, 1, 0, 5, 0, -1},
                                      emu::FaultPlan{emu::Fault::SpoiltByte, 0x00, 1, 0, 5, 0, 3}}) {
    SCOPED_TRACE(static_cast<int>(first.kind));
    // Emptied on each pass so that the count of 2 below means this pass's spoilt or missing answer
    // plus the one accepted.
    usb->device().ClearLog();
    usb->device().InjectFault(first);
    FwUpdateDemo window(app(), Options());
    window.Load();
    EXPECT_EQ(window.FindUsbPort(), kCom);
    EXPECT_EQ(usb->device().CountOf(0x00), 2);
    EXPECT_TRUE(app().SerialLink->IsOpen()) << "the port found stays open";
    // The search leaves its port open for the caller, so the test closes it before the next pass
    // searches again.
    app().SerialLink->Close();
  }
}

TEST_F(FirmwareTest, NoAnsweringPortIsReportedAndChangesNothing) {
  // Points port 5 at a path that does not exist, which leaves the search no port that can answer.
  ports.Link(kCom, "/nonexistent/port");
  FwUpdateDemo window(app(), Options());
  RunUpdate(window);
  EXPECT_EQ(f.Messages().Texts(), (std::vector<std::string>{"COM not found or device not connected"}));
  EXPECT_EQ(f.Messages().Transcript()[0].title, "Firmware Update");
  EXPECT_TRUE(window.Loaded());
  EXPECT_FALSE(app().SerialLink->IsOpen());
  EXPECT_EQ(boot->StartsReceived(), 0);
}

// The boot code's faults and the message each one gives; the window stays open with its display reset.
TEST_F(FirmwareTest, LoaderFailuresGiveTheirMessages) {
  struct Case {
    const char* name;
    emu::FirmwareFaults faults;
    const char* message;
  };
  emu::FirmwareFaults corrupt, silent, protectedFlash, eraseFails, writeFails, badImage, unavailable;
  corrupt.corruptBlocks = true;
  // The transfer starts normally and stops being answered after three blocks, so the time-out
  // comes in the middle of the image.
  silent.silentAfterBlocks = 3;
  protectedFlash.flashProtected = true;
  eraseFails.eraseFails = true;
  writeFails.writeFails = true;
  badImage.corruptImage = true;
  unavailable.notAvailable = true;
  const Case cases[] = {
      {"damaged blocks", corrupt, "Command checksum error. Please try again."},
      {"silent device", silent, "Command timeout expired. Please try again."},
      {"protected", protectedFlash, "Device FLASH is protected!"},
      {"erase", eraseFails, "Device FLASH erase failed!"},
      {"write", writeFails, "Device FLASH write failed!"},
      {"final check", badImage, "Command checksum error. Please try again."},
      {"not available", unavailable, "Firmware update not available."},
  };
  for (const Case& c : cases) {
    // The old boot code goes first: assignment alone would build the new one before destroying the
    // old, leaving two on the same device for a moment.
    boot.reset();
    boot = std::make_unique<emu::FirmwarePort>(usb->device());
    boot->SetFaults(c.faults);
    f.Messages().ClearTranscript();
    // Needed on each pass, since the previous update left the entry off-line and the next would
    // otherwise take the port search.
    GoOnline();
    FwUpdateDemo window(app(), Options());
    RunUpdate(window);
    EXPECT_EQ(f.Messages().Texts(), (std::vector<std::string>{c.message})) << c.name;
    EXPECT_TRUE(window.Loaded()) << c.name;
    EXPECT_EQ(window.Label1.Caption(), "Status:") << c.name;
    EXPECT_EQ(window.ProgressBar1.Value(), 0) << c.name;
    EXPECT_EQ(window.LoadingProgress.Caption(), " ") << c.name;
    EXPECT_FALSE(boot->Flashed()) << c.name;
    EXPECT_EQ(app().list.DeviceList[kDev].Connected, kFalse) << c.name;
  }
}

// Lost acknowledgements make the loader send again; the boot code stores nothing twice.
TEST_F(FirmwareTest, LostAnswersAreRecoveredBySendingAgain) {
  for (int n : {2, 5}) {  // with 2 the first finish answer is lost too
    boot.reset();
    boot = std::make_unique<emu::FirmwarePort>(usb->device());
    emu::FirmwareFaults faults;
    faults.loseEveryNthReply = n;
    boot->SetFaults(faults);
    // Each lost answer costs a full wait, so these waits are shorter; one that runs out early only sends
    // again, which is what the test is about.
    FirmwareLoaderOptions quick = Options();
    quick.startTimeoutMs = 1000;
    quick.blockTimeoutMs = 300;
    quick.finishTimeoutMs = 1500;
    FirmwareLoaderComponent loader(quick);
    // Calls the loader without a window; 0 means success. The image must match byte for byte, so a
    // block sent twice and stored twice would show here.
    EXPECT_EQ(loader.Update(path, "COM5", 115200), 0) << n;
    EXPECT_TRUE(boot->Flashed()) << n;
    EXPECT_EQ(boot->FlashedImage(), image) << n;
  }
}

TEST_F(FirmwareTest, ProgressHandlerFollowsTheEventCodes) {
  FwUpdateDemo window(app(), Options());
  window.Load();
  // The handler puts the text straight after "Status:", which is why the loader's texts begin with
  // a space: " Writing" gives "Status: Writing".
  window.FwLoader_FwLoadProgress(0, " Writing", 42);
  EXPECT_EQ(window.Label1.Caption(), "Status: Writing");
  EXPECT_EQ(window.ProgressBar1.Value(), 42);
  EXPECT_EQ(window.LoadingProgress.Caption(), "42%");
  // A marker text: if the handler wrote the percent again for an unchanged 42, "kept" would turn
  // back into "42%".
  window.LoadingProgress.SetCaption("kept");
  window.FwLoader_FwLoadProgress(0, " Again", 42);  // same percent: only the status text changes
  EXPECT_EQ(window.Label1.Caption(), "Status: Again");
  EXPECT_EQ(window.LoadingProgress.Caption(), "kept");
  // Code 9 is not one the handler knows, so it changes no caption and shows no message.
  window.FwLoader_FwLoadProgress(9, "unknown", 10);
  EXPECT_EQ(window.Label1.Caption(), "Status: Again");
  EXPECT_EQ(f.Messages().Count(), 0);
  // Code 1 is an error: it shows its message and resets the status and the bar.
  window.FwLoader_FwLoadProgress(1, "", 0);
  EXPECT_EQ(f.Messages().Texts(), (std::vector<std::string>{"Wrong firmware file!"}));
  EXPECT_EQ(window.Label1.Caption(), "Status:");
  EXPECT_EQ(window.ProgressBar1.Value(), 0);
}

// Files the loader refuses before it opens the port.
TEST_F(FirmwareTest, BadFirmwareFilesAreRefusedWithoutTouchingTheDevice) {
  // A small valid file with a five-byte image; each bad copy below differs from it in one respect,
  // so the refusal can be put down to that one change.
  std::vector<std::uint8_t> good = fwproto::FormatFirmwareFile({0xFF, 1, 0, {1, 2, 3, 4, 5}});
  std::vector<std::uint8_t> badMagic = good, badCrc = good, truncated = good, longer = good;
  badMagic[0] = 'X';
  // Flips one bit of the last byte, leaving the length as it was.
  badCrc.back() ^= 1;
  truncated.pop_back();
  longer.push_back(0);
  const std::vector<std::uint8_t> empty;
  const std::vector<std::uint8_t>* files[] = {&badMagic, &badCrc, &truncated, &longer, &empty};
  for (const auto* bytes : files) {
    WriteFile(path, *bytes);
    FirmwareLoaderComponent loader(Options());
    std::vector<int> codes;
    loader.FwLoadProgress = [&codes](std::int32_t code, const std::string&, std::int32_t) { codes.push_back(code); };
    EXPECT_EQ(loader.Update(path, "COM5", 115200), 1);  // "Wrong firmware file!"
    // The refusal is reported once through the handler, with the same code that Update returns.
    EXPECT_EQ(codes, std::vector<int>{kFwWrongFile});
  }
  FirmwareLoaderComponent loader(Options());
  EXPECT_EQ(loader.Update(firmwareFolder.File("missing.sfu"), "COM5", 115200), 1);
  EXPECT_EQ(boot->StartsReceived(), 0);
  // 0xCBF43926 is the standard CRC-32 check value for the text "123456789", so this pins the
  // variant used in the file format.
  EXPECT_EQ(fwproto::Crc32(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xCBF43926u);
}

TEST_F(FirmwareTest, LoaderReportsAPortThatCannotBeOpened) {
  FirmwareLoaderComponent loader(Options());
  std::vector<int> codes;
  loader.FwLoadProgress = [&codes](std::int32_t code, const std::string&, std::int32_t) { codes.push_back(code); };
  // Only port 5 is linked in the ports folder, so COM9 cannot be opened. The file itself is valid,
  // which lets the loader get as far as the port.
  EXPECT_EQ(loader.Update(path, "COM9", 115200), 5);  // "Can't connect device"
  EXPECT_EQ(codes, std::vector<int>{kFwCannotConnect});
}

}  // namespace
