/*
 * Loads a firmware file into the current device over a serial port. The user picks a file, then
 * the update click determines the port, releases it from the shared serial link and passes file
 * and port name to the loader. The loader reports through FwLoader_FwLoadProgress, which drives
 * the progress display and shows the error texts. InitConfig.ComPort carries the port number
 * between these steps. The loader exists from Form_Load to Form_Unload, so an update is possible
 * only in between.
 */
#include "devices/fw_update_demo.h"

#include "common/app.h"
#include "common/edit_lock.h"
#include "devices/frm_id_list.h"
#include "devices/mod_id_list.h"
#include "link/frames.h"
#include "link/rxtx.h"
#include "platform/serial_link.h"

namespace {

constexpr const char* kFirmwareFilter = "Fw Update(*.Sfu)|*.sfu";
constexpr int kIdentifyTimeoutMs = 200;
constexpr int kCommandTimeoutMs = 2000;

// Codes 1..8 of the loader's event and what the user is told.
constexpr const char* kLoaderErrors[] = {
    "Wrong firmware file!",
    "Device FLASH is protected!",
    "Device FLASH erase failed!",
    "Device FLASH write failed!",
    "Can't connect device",
    "Command timeout expired. Please try again.",
    "Command checksum error. Please try again.",
    "Firmware update not available.",
};

std::string ComName(int port) { return "COM" + std::to_string(port); }

}  // namespace

FwUpdateDemo::FwUpdateDemo(App& app, FirmwareLoaderOptions loaderOptions)
    : ui::Form("FwUpdateDemo", app.svc), app_(app), loaderOptions_(std::move(loaderOptions)) {
  SetBorderStyle(3);
  SetCaption(kFirmwareTitle);
  SetClientSize(4800, 2880);
  Label2.Place(nullptr, 240, 180, 1500, 255);
  Label2.SetCaption("Firmware Version:");
  LabelVersionFw.Place(nullptr, 1800, 180, 1200, 255);
  Label3.Place(nullptr, 240, 480, 1500, 255);
  Label3.SetCaption("Name:");
  Labelnamedev.Place(nullptr, 1800, 480, 2700, 255);
  Label4.Place(nullptr, 240, 780, 1500, 255);
  Label4.SetCaption("Unique ID:");
  LabelUniqueID.Place(nullptr, 1800, 780, 2700, 255);
  // The two image buttons: the file button carries the chosen file's title, the update button a caption.
  ImageLoad.Place(nullptr, 240, 1140, 3000, 375);
  ImageLoad.SetPicture(list_pictures::kCommand);
  ImageLoad.SetStretch(true);
  ImageLoad.SetToolTipText("Load new firmware");
  LabelNameFile.Place(nullptr, 240, 1200, 3000, 255);
  LabelNameFile.SetAlignment(ui::vbCenter);
  LabelNameFile.SetBackStyle(0);
  LabelNameFile.SetActsAsButton(true);
  ImageSetDefault.Place(nullptr, 3360, 1140, 1215, 375);
  ImageSetDefault.SetPicture(list_pictures::kCommand);
  ImageSetDefault.SetStretch(true);
  ImageSetDefault.SetToolTipText("Update firmware");
  LabelUpdate.Place(nullptr, 3360, 1200, 1215, 255);
  LabelUpdate.SetCaption("Update");
  LabelUpdate.SetAlignment(ui::vbCenter);
  LabelUpdate.SetBackStyle(0);
  LabelUpdate.SetToolTipText("Update firmware");
  LabelUpdate.SetActsAsButton(true);
  ProgressBar1.Place(nullptr, 240, 1860, 3600, 255);
  ProgressBar1.SetMin(0);
  ProgressBar1.SetMax(100);
  LoadingProgress.Place(nullptr, 3960, 1860, 600, 255);
  Label1.Place(nullptr, 240, 2280, 4320, 255);

  // Picture and caption lie over each other, so both get the same handler and a click on either
  // works.
  ImageLoad.Click = [this](int) { ImageLoad_Click(); };
  LabelNameFile.Click = [this](int) { ImageLoad_Click(); };
  ImageSetDefault.Click = [this](int) { ImageSetDefault_Click(); };
  LabelUpdate.Click = [this](int) { ImageSetDefault_Click(); };
}

FwUpdateDemo::~FwUpdateDemo() = default;

void FwUpdateDemo::Form_Load() {
  // Each opening gets a new loader. Its callback holds a pointer to this form, and Form_Unload
  // destroys the loader so that it does not outlast the window's use.
  fwLoader_ = std::make_unique<FirmwareLoaderComponent>(loaderOptions_);
  fwLoader_->SetFrameStart(kFrameStart0);
  fwLoader_->FwLoadProgress = [this](std::int32_t code, const std::string& text, std::int32_t percent) {
    FwLoader_FwLoadProgress(code, text, percent);
  };
  baudRate_ = kFirmwareBaud;
  const std::size_t dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  LabelVersionFw.SetCaption(app_.devices.FirmwareVersions[dev]);
  Labelnamedev.SetCaption(app_.list.DeviceList[dev].DisplayName);
  Label4.SetVisible(false);
  LabelUniqueID.SetVisible(false);
  // This caption doubles as the mark for "no file chosen": ImageSetDefault_Click compares against
  // it, so the two must keep using the same constant.
  LabelNameFile.SetCaption(kNoFirmwareFileCaption);
  filePath_.clear();
  fileTitle_.clear();
  ResetProgress();
}

void FwUpdateDemo::Form_Unload(int& /*Cancel*/) { fwLoader_.reset(); }

void FwUpdateDemo::ResetProgress() {
  Label1.SetCaption("Status:");
  ProgressBar1.SetValue(0);
  LoadingProgress.SetCaption(" ");
}

void FwUpdateDemo::ImageLoad_Click() {
  if (ChooseFirmwareFile()) LabelNameFile.SetCaption(fileTitle_);
}

// Cancelling returns false and keeps an earlier choice, since path and title are written only once
// a name has come back. An exception also counts as no choice.
bool FwUpdateDemo::ChooseFirmwareFile() {
  try {
    ui::FileDialogRequest request;
    request.save = false;
    request.filter = kFirmwareFilter;
    const std::optional<std::string> chosen = app_.svc.files->Choose(request);
    if (!chosen || chosen->empty()) return false;
    filePath_ = *chosen;
    const std::size_t slash = filePath_.find_last_of('/');
    // The title is what follows the last slash: "/data/new.sfu" gives "new.sfu". A name without a
    // slash is used whole.
    fileTitle_ = slash == std::string::npos ? filePath_ : filePath_.substr(slash + 1);
    return true;
  } catch (...) {
    return false;
  }
}

void FwUpdateDemo::ImageSetDefault_Click() {
  if (LabelNameFile.Caption() == kNoFirmwareFileCaption) {
    app_.svc.messages->Show("Please insert a .sfu file", "Search File", ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
    return;
  }
  // The device may have locked while the window or its file dialog stood open (the auto-lock ticks inside).
  if (RefuseIfLocked(app_, LockRule::EditorDevice)) {
    Unload();
    return;
  }
  const std::int16_t dev = app_.shell.CurrentDevice;
  DeviceListEntry& entry = app_.list.DeviceList[static_cast<std::size_t>(dev)];
  // A reference into the configuration, so a port found below is also the one later serial traffic
  // uses.
  std::int16_t& comPort = app_.init.InitConfig.ComPort;
  if (entry.Connected == kTrue) {
    // The logout has to precede clearing Connected, after which the senders pass over this device.
    // A connected device needs no port search, as ComPort is used as it stands.
    ModRxTx(app_).SendCommand(dev, CmdLogout, args::None());
  } else {
    const std::int16_t found = FindUsbPort();
    if (found == 0) {
      app_.svc.messages->Show("COM not found or device not connected", kFirmwareTitle, ui::MsgButtons::OK,
                              ui::MsgIcon::Exclamation);
      return;
    }
    comPort = found;
  }
  // From here on the senders leave the device alone, so nothing but the loader touches the port.
  entry.Connected = kFalse;
  ModIdList(app_).ShowDeviceOnlineState(dev);
  if (app_.views.EditorShowOffline) app_.views.EditorShowOffline();
  // FindUsbPort leaves the answering port open, and a connected device may have it open too. It is
  // released here because the loader opens the port itself, by name.
  if (app_.SerialLink) app_.SerialLink->Close();

  // On failure the window stays open with the chosen file, ready for another try. Texts for the
  // loader's error codes come from its event, not from here.
  if (!fwLoader_ || fwLoader_->Update(filePath_, ComName(comPort), baudRate_) != 0) return;
  ResetProgress();
  app_.svc.messages->Show("Firmware successfully loaded!", kFirmwareTitle, ui::MsgButtons::OK,
                          ui::MsgIcon::Exclamation);
  Unload();
}

// Returns the first port that answers one of two identify attempts, still open, or 0 for none; 0
// is free for this because ports count from 1.
std::int16_t FwUpdateDemo::FindUsbPort() {
  SerialLinkComponent* serial = app_.SerialLink.get();
  if (serial == nullptr) return 0;
  for (int n = 1; n <= kComPortCount; ++n) {
    if (serial->IsOpen()) serial->Close();
    if (serial->Open(ComName(n), kSerialBaud) != 0) continue;
    if (CheckDevUSB(CmdIdentify) || CheckDevUSB(CmdIdentify)) return static_cast<std::int16_t>(n);
  }
  // No port answered: release the last one tried, so that later traffic does not go to a wrong port.
  serial->Close();
  return 0;
}

// Sends one command to the current device and returns true only for a sane answer. Exceptions end
// up as false, so a port that misbehaves does not stop the search.
bool FwUpdateDemo::CheckDevUSB(std::int16_t command) {
  try {
    SerialLinkComponent* serial = app_.SerialLink.get();
    if (serial == nullptr) return false;
    const std::size_t dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
    // A reference into DeviceIds: identify resets the entry to 0, the address it is sent to, and a
    // sane reply replaces it with the device's own id from byte 2.
    std::int16_t& id = app_.link.DeviceIds[dev];
    if (command == CmdIdentify) id = 0;
    const auto cmd = static_cast<DeviceCommand>(command);
    const auto frame = BuildFrameFor(static_cast<std::uint8_t>(id), cmd, args::None(), app_.link.TxData.data());
    if (!frame) return false;
    // During FindUsbPort the port is already open and this is passed over; a call with the link
    // closed opens the configured port.
    if (!serial->IsOpen() && serial->Open(ComName(app_.init.InitConfig.ComPort), kSerialBaud) != 0) return false;
    if (serial->Send(*frame) != 0) return false;
    std::vector<std::uint8_t> reply(kReplyLength);
    // The short identify wait keeps the search over many ports bearable: a silent port takes up to
    // 2 x 200 ms instead of 2 x 2000 ms.
    const int waitMs = command == CmdIdentify ? kIdentifyTimeoutMs : kCommandTimeoutMs;
    if (serial->Receive(reply, waitMs) != 0) return false;
    // Only a sane answer to the frame sent counts: junk of the right length is no device.
    if (!TakeSaneAnswer(app_.link, reply, static_cast<std::uint8_t>(id), cmd)) return false;
    if (cmd == CmdIdentify) id = reply[2];
    return true;
  } catch (...) {
    return false;
  }
}

// Handles both kinds of loader report: progress updates the display and returns, while an error
// code shows its text and then resets the display.
void FwUpdateDemo::FwLoader_FwLoadProgress(std::int32_t code, const std::string& text, std::int32_t percent) {
  if (code == kFwProgress) {
    Label1.SetCaption("Status:" + text);
    Label1.Refresh();
    const int shown = static_cast<std::int16_t>(percent);
    // Repeated reports of the same percentage refresh the status text but do not redraw the bar
    // and its figure.
    if (ProgressBar1.Value() != shown) {
      ProgressBar1.SetValue(shown);
      ProgressBar1.Refresh();
      LoadingProgress.SetCaption(std::to_string(shown) + "%");
      LoadingProgress.Refresh();
    }
    return;
  }
  // Keeps the table index in range: code 1 reads entry 0, "Wrong firmware file!", and code 8 reads
  // entry 7. Other codes are ignored.
  if (code < kFwWrongFile || code > kFwNotAvailable) return;
  app_.svc.messages->Show(kLoaderErrors[code - 1], kFirmwareTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
  ResetProgress();
}
