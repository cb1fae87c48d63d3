#pragma once
// The copy dialog: one networked device of the list as the source, any others as destinations, and what
// to copy: the whole current settings (destinations of another model are named and dropped after a
// question) or the ticked channels, of those the source's editor shows. Destinations are handled in
// device-number order, each in one operation of the quiet rule that takes every chosen channel it shows;
// afterwards the device editor is rebuilt when it shows one of them, and the user is told in one message
// which destinations the copy did not reach: those that failed on the way, then those off-line from the
// start.

#include <string>
#include <vector>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

class FrmCopy : public ui::Form {
 public:
  explicit FrmCopy(App& app);

  void Form_Load() override;
  void Option1_Click(int Index);
  void Check1_Click(int Index);
  void Option2_Click(int Index);
  void Check2_Click(int Index);
  void LabelButton_Click(int Index);  // 0 copy, 1 cancel
  // The source rows follow VScrollList, the destination rows VScrollCheck.
  void ScrollList();
  void ScrollCheck();

  ui::Frame Frame4{*this, "Frame4"};  // "Source Device"
  ui::Frame FrameOptionFix{*this, "FrameOptionFix"};
  ui::Frame FrameOptionMobile{*this, "FrameOptionMobile"};
  ui::ControlArray<ui::OptionButton> Option1{*this, "Option1"};  // index = device number 1..100
  ui::ScrollBar VScrollList{*this, "VScrollList", -1, 1};
  ui::Frame Frame5{*this, "Frame5"};  // "Destination Device(s)"
  ui::Frame FrameCheckFix{*this, "FrameCheckFix"};
  ui::Frame FrameCheckMobile{*this, "FrameCheckMobile"};
  ui::ControlArray<ui::CheckBox> Check1{*this, "Check1"};  // index = device number 1..100
  ui::ScrollBar VScrollCheck{*this, "VScrollCheck", -1, 1};
  ui::Frame Frame2{*this, "Frame2"};  // "Copy:"
  ui::ControlArray<ui::OptionButton> Option2{*this, "Option2"};  // 0 whole settings, 1 channels
  ui::ControlArray<ui::CheckBox> Check2{*this, "Check2"};        // index = channel 0..7
  ui::ControlArray<ui::Image> ImgBtn{*this, "ImgBtn"};
  ui::ControlArray<ui::Label> LblBtn{*this, "LblBtn"};
  ui::ControlArray<ui::Label> LabelButton{*this, "LabelButton"};

 private:
  int SelectedSource() const;
  std::vector<int> CheckedDestinations() const;
  // A channel box the copy uses: ticked and shown for the source's model (a hidden box keeps its tick).
  bool ChannelChosen(int ch) const;
  // Address, a blank and the name of the device's row in the device list.
  std::string DeviceText(int dev) const;
  // False when the user answered No to dropping the destinations of another model.
  bool DropOtherModels(int src);
  // Both stop at a lock of the device list (the copy has told the user then).
  void CopyChannels(int src, std::vector<int>& missed, std::int16_t& editorDevice);
  void CopySettings(int src, std::vector<int>& missed, std::int16_t& editorDevice);
  void SetBusy(bool busy);

  App& app_;
};

// Shows FrmCopy modally.
void ShowCopyDialog(App& app);
