#pragma once
// The copy dialog: one networked device of the list as the source, any others as destinations, and what
// to copy: the whole current settings (destinations of another model are named and dropped after a
// question) or the ticked channels, of those the source's editor shows. Destinations are handled in
// device-number order, each in one operation of the quiet rule that takes every chosen channel it shows
// (a destination that takes none of them gets no frame). Each operation shows its records in an editor open
// on its destination, good or failed; the dialog refreshes the editor no more. The user is told in one
// message what the copy did not do: the destinations that failed on the way, those off-line from the start
// (whose records took the copy, for their next load), and the chosen channels a destination did not take.

#include <string>
#include <vector>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;
class StrictFailureReport;
enum class CopyResult;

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
  // What the copy did not do, for its one message: the destinations off-line from the start (their records
  // took the copy), those that failed, and the chosen channels each destination does not take.
  struct LeftOut {
    int dev;
    std::vector<int> channels;
    bool none;  // the destination took none of the chosen channels
  };
  struct Missed {
    std::vector<int> offline, failed;
    std::vector<LeftOut> leftOut;
  };
  static void Count(int dev, CopyResult r, Missed& missed);
  // Both stop at a lock of the device list (the copy has told the user then).
  void CopyChannels(int src, Missed& missed);
  void CopySettings(int src, Missed& missed);
  // The dialog's own account of `missed`, after the failures the report tells ("" when there is nothing).
  std::string MissedText(const Missed& missed, const StrictFailureReport& report) const;
  void SetBusy(bool busy);

  App& app_;
};

// Shows FrmCopy modally.
void ShowCopyDialog(App& app);
