#pragma once
// The connect dialog: brings one listed off-line device, or every one, on-line and makes the PC's copy and
// the device agree, either by reading the device's settings or by loading the PC's settings into it.

#include <array>
#include <cstdint>

#include "common/types.h"
#include "devices/device_read.h"
#include "programs/device_load.h"
#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

// A single device's connect that failed after the device had identified itself.
inline constexpr const char* kLoadFailedMessage = "Loading the settings into the device failed";
inline constexpr const char* kReadFailedMessage = "Reading the settings from the device failed";

// What one device's connect came to.
struct ConnectOutcome {
  Bool16 connected = kFalse;  // the device is on-line (or was already, or is not listed)
  bool identified = false;    // it identified itself: a failure after that is a failed load or read
};

class FrmConnect : public ui::Form {
 public:
  static constexpr int kClientWidth = 5220;
  static constexpr int kClientHeight = 1860;

  explicit FrmConnect(App& app);

  void Form_Load() override;
  void LabelButton_Click(int Index);
  // Connects one device in the chosen mode. Connected: the device is on-line (or was already, or is not
  // listed); not: the link did not open, the device did not identify itself, or a frame of the load or
  // the read failed.
  ConnectOutcome SendConnectDevice(std::int16_t dev);

  // 0 "Load current settings to Device", 1 "Read current settings from Device".
  ui::ControlArray<ui::OptionButton> OptionModeConnect{*this, "OptionModeConnect"};
  ui::ControlArray<ui::Image> ImageButton{*this, "ImageButton"};
  ui::ControlArray<ui::Label> LabelScan{*this, "LabelScan"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};
  ui::ProgressBar ProgressBar1{*this, "ProgressBar1"};

 private:
  Bool16 ReadSettings(std::int16_t dev);
  Bool16 LoadSettings(std::int16_t dev);
  void Advance(int steps = 1);
  bool ReadMode() const;
  void ConnectAll();
  void ConnectOne();

  App& app_;
};
