#pragma once
// Window-level state of the device editor, one copy for the whole program: the page and channel shown,
// the focus and drag state of its knobs, the graph view, the meter readings and the poll counters.
// The device shown is app.shell.CurrentDevice (set from app.shell.EditorDevice by the set-up); the busy
// flags are in app.listFlags, the send flags in app.link, the bridge-pair hand-over in app.admin.

#include <array>
#include <cstdint>

#include "common/types.h"

inline constexpr int kEditorPageLevel = 12;    // EditorPage of the level page
inline constexpr int kEditorPageRouting = 13;  // EditorPage of the routing page
inline constexpr int kMeterCount = 12;         // meters 0..7 channels, 8 the channel page's copy
inline constexpr double kMeterFloorDbu = -49.0;  // what an off-line device's meters show

struct EditorState {
  std::int16_t CurrentChannel = 0;       // channel of the channel page: 0..3 inputs A..D, 4..7 outputs 1..4
  std::int16_t EditorPage = kEditorPageRouting;  // 0..11 channel tab, 12 level page, 13 routing page
  Bool16 RefreshInProgress = kFalse;     // set while code fills controls: the handlers return at once
  std::array<Bool16, kDeviceCount> FocusBoxActive{};  // the hidden focus box holds the keyboard focus
  std::array<std::int16_t, kDeviceCount> GraphViewMode{};  // 0 magnitude, 1 phase

  // One drag at a time, for every knob and band marker.
  Bool16 DragActive = kFalse;
  float DragStartY = 0;                  // twips, in the pressed control

  std::int16_t SelectedEqBand = 0;       // band set 0..16 whose "Filter Type" menu is open
  Bool16 BandMarkerMoved = kFalse;       // a band marker drag has moved since the press

  // Meter readings in dBu per device and meter, written by the meter poll and drawn by the LED bars.
  std::array<std::array<double, kMeterCount>, kDeviceCount> MeterLevels{};
  std::int32_t MeterTickCount = 0;       // meter requests of the present round, 0..21
  std::int32_t SourceTickCount = 0;      // successful ticks counted towards the source-status request

  // Closing the editor by code (a project load, the group editor's opening) names the device whose list
  // entry is updated.
  Bool16 EditorClosingByCode = kFalse;
  std::int16_t ClosingWindowIndex = 0;

  // The hidden test panel's frame: DSP number, address and three data bytes (most significant first).
  std::uint8_t TestDspNumber = 0;
  std::uint8_t TestAddressHigh = 0;
  std::uint8_t TestAddressLow = 0;
  std::array<std::uint8_t, 3> TestData{};
};
