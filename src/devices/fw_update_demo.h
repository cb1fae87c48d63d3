#pragma once
// The firmware update window: loads a firmware file (.sfu) into the USB device open in the editor through
// the firmware loader. It finds the device's port when the device is off-line, logs an on-line device
// out, takes the device off-line and releases the port before the loader runs, and shows the loader's
// progress and errors.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/firmware_loader.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

inline constexpr std::int32_t kFirmwareBaud = 115200;
inline constexpr const char* kNoFirmwareFileCaption = "Search .sfu file";
inline constexpr const char* kFirmwareTitle = "Firmware Update";

class FwUpdateDemo : public ui::Form {
 public:
  // `loaderOptions` configure the window's loader (port folder, time-outs).
  explicit FwUpdateDemo(App& app, FirmwareLoaderOptions loaderOptions = {});
  ~FwUpdateDemo() override;

  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void ImageLoad_Click();
  bool ChooseFirmwareFile();
  void ImageSetDefault_Click();
  std::int16_t FindUsbPort();
  bool CheckDevUSB(std::int16_t command);
  void FwLoader_FwLoadProgress(std::int32_t code, const std::string& text, std::int32_t percent);

  const std::string& FilePath() const { return filePath_; }
  FirmwareLoaderComponent* FwLoader() const { return fwLoader_.get(); }

  ui::Image ImageLoad{*this, "ImageLoad"};
  ui::Label LabelNameFile{*this, "LabelNameFile"};
  ui::Image ImageSetDefault{*this, "ImageSetDefault"};
  ui::Label LabelUpdate{*this, "LabelUpdate"};  // the update button's caption
  ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};
  ui::Label LoadingProgress{*this, "LoadingProgress"};
  ui::Label Label1{*this, "Label1"};  // status
  ui::Label Label2{*this, "Label2"};  // "Firmware Version:"
  ui::Label LabelVersionFw{*this, "LabelVersionFw"};
  ui::Label Label3{*this, "Label3"};  // "Name:"
  ui::Label Labelnamedev{*this, "Labelnamedev"};
  ui::Label Label4{*this, "Label4"};  // "Unique ID:"
  ui::Label LabelUniqueID{*this, "LabelUniqueID"};

 private:
  void ResetProgress();

  App& app_;
  FirmwareLoaderOptions loaderOptions_;
  std::unique_ptr<FirmwareLoaderComponent> fwLoader_;
  std::string filePath_;
  std::string fileTitle_;
  std::int32_t baudRate_ = kFirmwareBaud;
};
