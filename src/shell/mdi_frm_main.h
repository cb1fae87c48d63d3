#pragma once
// The main frame window: it holds the device list, the group windows and the editors as children, owns
// the "Filter Type" pop-up menu both editors use, the toolbar, the device-poll and auto-lock timers, and
// runs the start-up load and the exit sequence.

#include <cstdint>
#include <string>

#include "ui/control_array.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/picture_box.h"
#include "ui/timer.h"

struct App;

inline constexpr const char* kMainCaption = "VEK Talvex";
inline constexpr int kToolbarButtonCount = 7;
inline constexpr int kAutoLockTickMs = 30000;  // the auto-lock counts down in half minutes

class MDIFrmMain : public ui::Form {
 public:
  // Sets the main window's hooks in app.views; the destructor clears them.
  explicit MDIFrmMain(App& app);
  ~MDIFrmMain() override;

  // The toolbar: seven image buttons with a caption label under each.
  ui::PictureBox Toolbar;
  ui::ControlArray<ui::Image> ImageButton;
  ui::ControlArray<ui::Label> LblButton;
  // The "Filter Type" menu, hidden from the menu bar and used only as the editors' pop-up.
  ui::Menu ShapeEQ;
  ui::ControlArray<ui::Menu> ShapeEqFilter;
  ui::Timer TimerAutoLock;
  ui::Timer TimerCheckDev;

  // Start-up: tables, frequency grid, PC configuration, components, groups, workspace, timers.
  void MDIForm_Load();
  void ImageButton_Click(int Index);
  void ShapeEqFilter_Click(int Index);
  // A click on the frame's empty background.
  void MDIForm_Click();
  // The exit sequence; Cancel is set when the user does not confirm.
  void MDIForm_QueryUnload(int& Cancel);
  void TimerCheckDev_Timer();
  void TimerAutoLock_Timer();

  // True when the load stopped on a failure and the program ends.
  bool LoadFailed() const { return loadFailed_; }

  // The steps the exit sequence and the project load share.
  void LogoutDevice(int dev);
  void CloseAllLinks();

  void Form_Load() override { MDIForm_Load(); }
  void Form_Click() override { MDIForm_Click(); }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;

 private:
  void EndProgram();
  // The program is ending: no timer of any window ticks again.
  void StopEveryTimer();
  bool ReadGrid();
  void CreateFilterDesigns();
  void InstallHooks();
  void RebuildWindowsAfterProjectLoad();
  void BringEditorForward();
  void CloseDeviceLink(int dev);
  void DeleteCurveCaches();

  App& app_;
  bool loadFailed_ = false;
};

// Frequency box text after a type change: a number above 20000 becomes "20000", below 20 "20"; other
// texts are returned unchanged.
std::string ClampEqFrequencyText(const std::string& text, char decimalSeparator);
// The status temperature of one reply byte: bit 7 (over-temperature) dropped, decimal digits.
std::string TemperatureText(std::uint8_t replyByte);
