#pragma once
// Start-up values and shell-wide state: the base directory, locale and screen facts, the frequency grid.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/password_hash.h"
#include "common/pc_config.h"
#include "common/types.h"

struct App;
class TcpLinkComponent;
class SerialLinkComponent;
class FilterDesignComponent;

// How the main window's load creates the long-lived components. Unset members use the real components;
// tests put in emulator-bound or failing ones.
struct ComponentFactories {
  std::function<std::unique_ptr<TcpLinkComponent>(App&)> MakeTcpLink;
  std::function<std::unique_ptr<SerialLinkComponent>(App&)> MakeSerialLink;
  std::function<std::unique_ptr<FilterDesignComponent>()> MakeFilterDesign;
};

struct ShellState {
  std::string AppPath;        // base directory of every data file (the process's current directory)
  Bool16 DecimalComma = kFalse;
  double DpiScale = 1.0;      // screen DPI / 96
  std::string ProgramVersion;
  Bool16 TestMode = kFalse;
  Bool16 ExtendedPrograms = kFalse;
  std::int16_t GraphPointLast = 0;          // last index N of the frequency grid, at most 6826
  std::vector<float> GraphFrequencies;      // N + 1 frequencies in Hz

  PcConfigRecord PcConfig;                  // "\pconfig.def", read by the main window's load
  Bool16 PcConfigUnreadable = kFalse;       // "\pconfig.def" is there but could not be read: kept untouched
  Bool16 WorkspaceKeptUnread = kFalse;      // the workspace could not be read nor moved aside: not saved
  int PasswordHashIterations = password_hash::kDefaultIterations;  // tests lower it to stay quick

  // Device-poll and auto-lock timers.
  std::int16_t PollWindowStart = 0;         // first device number of the next poll window
  std::int32_t AutoLockCountdown = 0;       // half-minute ticks left until the list locks itself
  Bool16 LockWithoutPassword = kFalse;      // True only while the auto-lock runs the lock-all handler

  // Hand-over values of the main window, its toolbar and its filter-type menu.
  std::int16_t DialogAction = 0;            // FrmAddGroup: 0 add; FrmStoreP: 0 store, 1 recall
  std::int16_t DialogTarget = 0;            // FrmChangePassword: 1 the PC password, 0 a device password
  Bool16 GroupEqMenuActive = kFalse;        // the group editor opened the filter-type menu
  std::int16_t OpeningGroup = 0;            // group a group window being shown belongs to

  // The device editor as the shell, the list and the dialogs see it.
  std::int16_t EditorDevice = 0;            // the device the editor is to show next
  std::int16_t CurrentDevice = 0;           // the device the editor and its dialogs work on

  // Curve cache files written or read in this run ("\tmp\yf<n>", "\tmp\yfg<g>"); the exit deletes them.
  std::array<Bool16, kDeviceCount> CurveCacheSaved{};
  std::array<Bool16, kGroupCount> GroupCurveCacheSaved{};

  std::string FirImportFolder;              // the FIR import dialog's first folder

  ComponentFactories Factories;

  // Set when the program is to end (the exit sequence, a start-up failure); the event loop stops.
  Bool16 EndRequested = kFalse;
};

inline constexpr int kGraphPointCount = 6827;  // every response curve holds points 0..6826
inline constexpr int kGraphPointLastMax = kGraphPointCount - 1;

// The last grid point the curves are computed and drawn for: GraphPointLast within the grid read and the
// curves' size (-1 when there is no grid).
inline int CurvePointLast(const ShellState& shell) {
  const int size = static_cast<int>(shell.GraphFrequencies.size());
  int last = shell.GraphPointLast;
  if (last > size - 1) last = size - 1;
  if (last > kGraphPointLastMax) last = kGraphPointLastMax;
  return last;
}

// Path of a data file: AppPath plus a name written as "\name" or "\tmp\yf" (backslashes become slashes).
std::string DataPath(const ShellState& shell, const std::string& backslashName);

