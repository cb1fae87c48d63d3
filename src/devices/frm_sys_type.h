#pragma once
// The bridge mode dialog of one channel pair of CurrentDevice (BridgePairToEdit: 0 Ch1-2 in header
// byte 44, 1 Ch3-4 in byte 45): Normal or Bridge, sent with both pairs' modes in CmdSetBridgeMode.

#include <cstdint>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmSysType : public ui::Form {
 public:
  explicit FrmSysType(App& app);

  void Form_Load() override;
  void Option1_Click(int Index);
  void LblBtn_Click(int Index);

  std::int16_t ChosenMode() const { return chosenMode_; }

  ui::Frame Frame1{*this, "Frame1"};
  // 0 "Normal", 1 "Bridge"; 2 is hidden and stands for a stored mode the dialog does not offer.
  ui::ControlArray<ui::OptionButton> Option1{*this, "Option1"};
  ui::ControlArray<ui::Image> ImgBtn{*this, "ImgBtn"};
  ui::ControlArray<ui::Label> LblBtn{*this, "LblBtn"};  // 0 "OK", 1 "Cancel"

 private:
  std::uint8_t& PairByte();
  void SetOkEnabled(bool enabled);

  App& app_;
  std::int16_t chosenMode_ = 0;
};
