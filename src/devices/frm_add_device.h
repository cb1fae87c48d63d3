#pragma once
// The add dialog: lists the USB device or a device at a typed TCP/IP address without contacting it,
// off-line, with the default settings, at the entry the device list window chose (NewDeviceNumber).

#include <cstdint>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmAddDevice : public ui::Form {
 public:
  explicit FrmAddDevice(App& app);

  void Form_Load() override;
  void Option2_Click(int Index);
  void LabelButton_Click(int Index);

  std::int16_t ConnectionMode = 1;  // 0 USB, 1 TCP/IP

  ui::ControlArray<ui::Label> Label1{*this, "Label1"};  // 0 "Device Type", 1 "Device IP", 2 "Connection Mode"
  ui::ControlArray<ui::OptionButton> Option2{*this, "Option2"};
  ui::ComboBox ComboTypeDev{*this, "ComboTypeDev"};
  ui::ControlArray<ui::Frame> Frame1{*this, "Frame1"};
  ui::ControlArray<ui::TextBox> TextSeveralIP{*this, "TextSeveralIP"};
  ui::ControlArray<ui::Label> LabelDot{*this, "LabelDot"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};

 private:
  // True when any row of the device list window's address column reads `address`.
  bool AddressListed(const std::string& address) const;
  void Add();

  App& app_;
};
