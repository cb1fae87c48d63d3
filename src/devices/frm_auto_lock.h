#pragma once
// The auto-lock dialog: the time after which the unlocked list locks itself (1..30 minutes) and the
// auto-lock switch, saved with the PC configuration.

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"

struct App;

inline constexpr int kAutoLockMinutesMin = 1;
inline constexpr int kAutoLockMinutesMax = 30;

// Starts the auto-lock's countdown from now (an unlock of the list, a confirmed auto-lock dialog): the
// set minutes in half-minute ticks, and the main window's auto-lock timer re-armed so that its ticks
// count from now. The list then stays unlocked the set number of minutes, and locks itself at the last
// tick (while the auto-lock is on).
void StartAutoLockCountdown(App& app);

class FrmAutoLock : public ui::Form {
 public:
  explicit FrmAutoLock(App& app);

  void Form_Load() override;
  void UpDown1_Change();
  void LblBtn_Click(int Index);

  ui::UpDown UpDown1{*this, "UpDown1"};
  ui::Label Label1{*this, "Label1"};
  ui::CheckBox Check1{*this, "Check1"};
  ui::ControlArray<ui::Image> ImgBtn{*this, "ImgBtn"};
  ui::ControlArray<ui::Label> LblBtn{*this, "LblBtn"};  // 0 "Confirm", 1 "Cancel"

 private:
  App& app_;
};
