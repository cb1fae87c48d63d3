#pragma once
// The IP settings of CurrentDevice: shows the current address, mask and gateway (read from the device
// with firmware 3.0 or later, else the PC's header copy) and writes new ones, STATIC or DHCP, to a
// device reached over USB.

#include <optional>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmIPSetting : public ui::Form {
 public:
  explicit FrmIPSetting(App& app);

  void Form_Load() override;
  void ShowIpSettings();
  void LblMode_Click(int Index);
  void TextIPnew_Change(int Index);
  void TextNetMasknew_Change(int Index);
  void TextGatewaynew_Change(int Index);
  void LblBtn_Click(int Index);

  // The octet a box holds, taken to the nearest whole number (halves to even); nullopt when the text is
  // not a number.
  static std::optional<double> BoxNumber(const std::string& text);

  ui::Frame FrameMode{*this, "FrameMode"};  // "Mode"
  ui::ControlArray<ui::Image> ImgMode{*this, "ImgMode"};
  ui::ControlArray<ui::Label> LblMode{*this, "LblMode"};          // 0 "STATIC", 1 "DHCP"
  ui::ControlArray<ui::Frame> FrameIp{*this, "FrameIp"};          // 0 "New IP settings", 1 "Current IP settings"
  ui::ControlArray<ui::Label> LabelRowNew{*this, "LabelRowNew"};  // "IP address:", "Subnet Mask:", "Gateway:"
  ui::ControlArray<ui::Label> LabelRowCurrent{*this, "LabelRowCurrent"};
  ui::ControlArray<ui::TextBox> TextIPnew{*this, "TextIPnew"};
  ui::ControlArray<ui::TextBox> TextNetMasknew{*this, "TextNetMasknew"};
  ui::ControlArray<ui::TextBox> TextGatewaynew{*this, "TextGatewaynew"};
  ui::ControlArray<ui::Label> LabelIp{*this, "LabelIp"};
  ui::ControlArray<ui::Label> LabelNetMask{*this, "LabelNetMask"};
  ui::ControlArray<ui::Label> LabelGateway{*this, "LabelGateway"};
  ui::ControlArray<ui::Image> ImgBtn{*this, "ImgBtn"};
  ui::ControlArray<ui::Label> LblBtn{*this, "LblBtn"};  // 0 "Save", 1 "Cancel"

 private:
  // Keeps a box's text within [low, high]: not a number empties it, a number outside becomes the limit.
  static void KeepInRange(ui::TextBox& box, int low, int high);
  void Save();

  App& app_;
};
