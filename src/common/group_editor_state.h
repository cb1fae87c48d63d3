#pragma once
// State of the group editor and the group windows that lives for the whole run (the windows themselves come
// and go): the group and channel shown, the delay unit and graph view, the band markers, and the response
// curves of the group open in the group editor.

#include <array>
#include <cstdint>
#include <memory>

#include "common/curve_state.h"
#include "common/curve_stores.h"
#include "common/types.h"

inline constexpr int kGroupBandSets = 17;  // band control sets 0..12 (input shown) and 13..16 (output shown)

// The curves of one group's parameter set, in the order of its cache file.
struct GroupCurveFamilies {
  std::array<ResponseCurve, kCurveBands> GroupBandMagnitude{};
  std::array<ResponseCurve, kCurveBands> GroupBandPhase{};
  std::array<ResponseCurve, kCurveChannels> GroupTotalMagnitude{};
  std::array<ResponseCurve, kCurveChannels> GroupTotalPhase{};
};

struct GroupEditorState {
  // The group windows.
  std::int16_t ActiveGroup = 0;  // group of the window last loaded, activated or focused

  // The group windows' dialogs: hand-over values their opener sets.
  std::int16_t SettingsGroup = 0;    // group whose name the group settings dialog edits
  std::int16_t ConnectingGroup = 0;  // group whose members the group connect dialog connects

  // The group editor.
  std::int16_t GroupEditorGroup = 0;     // group shown, 0..7
  std::int16_t GroupEditorChannel = 0;   // channel on show: 0..3 inputs A..D, 4..7 outputs 1..4
  std::int16_t GroupDelayUnit = 0;       // 0 milliseconds, 1 metres
  std::int16_t GroupGraphViewMode = 0;   // 0 magnitude, 1 phase
  std::array<std::int16_t, kCurveChannels> GroupMarkersShown{};  // 1: the channel's band markers are shown

  // The group editor's knob drags (one at a time in the window): set from the press on a knob to its
  // release, with the pointer's Y in the knob at the press.
  Bool16 DragActive = kFalse;
  float DragStartY = 0;

  // Curves of the group open in the group editor; allocated on first use (one set for all groups: the
  // others stay in their cache files), with the set that holds the curves of the group the editor left
  // until they are saved.
  CurveStores<GroupCurveFamilies> CurveSets;
  GroupCurveFamilies& EnsureCurves() { return CurveSets.Current(); }
  // Channels (bit ch) whose band curves in the current set are still to be computed from the parameter
  // set of group PendingBandsGroup: an opening computes the channel on show at once and the others once
  // the window has painted (ModGroupGraph::LoadOrComputeGroupCurves).
  std::uint8_t PendingBandChannels = 0;
  std::int16_t PendingBandsGroup = -1;
  // Its weak copies tell the work posted for them that the state is gone.
  std::shared_ptr<const bool> Alive = std::make_shared<const bool>(true);
};
