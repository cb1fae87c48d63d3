#pragma once
// State of the group editor and the group windows that lives for the whole run (the windows themselves come
// and go): the group and channel shown, the delay unit and graph view, the band markers, and the response
// curves of the group open in the group editor.

#include <array>
#include <cstdint>
#include <functional>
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

// The curves of the group open in the group editor, allocated on first use (one set for all groups: the
// others stay in their cache files), with the set that holds the curves of the group the editor left until
// they are saved (CurveStores). An opening may leave some channels' band rows to be computed later (after
// the paint, ModGroupGraph::LoadOrComputeGroupCurves); the curves are reached only through the accessors
// below, which compute what they reach first, so no reader sees rows of the group shown before.
class GroupCurveSets {
 public:
  // Computes channel ch's band rows into `curves`.
  using ChannelFill = std::function<void(GroupCurveFamilies& curves, int ch)>;
  using Save = CurveStores<GroupCurveFamilies>::Save;

  // The curves with channel ch's band rows current: for what reads or writes that channel's bands or totals.
  GroupCurveFamilies& Channel(int ch) {
    const auto bit = ChannelBit(ch);
    if ((pending_ & bit) != 0) {
      pending_ = static_cast<std::uint8_t>(pending_ & ~bit);
      fill_(stores_.Current(), ch);
    }
    return stores_.Current();
  }
  // The curves with every channel's band rows current.
  GroupCurveFamilies& Whole() {
    for (int ch = 0; ch < kCurveChannels; ++ch) Channel(ch);
    return stores_.Current();
  }
  // The curves for writing every band row anew: the rows still to be computed are computed no more.
  GroupCurveFamilies& Fresh() {
    pending_ = 0;
    return stores_.Current();
  }
  // Leaves channels (bit ch) of the current set, group g's curves, to fill(curves, ch), in place of what
  // was left before: each is computed when it is first reached, and what is left once the windows have
  // painted.
  void Defer(std::uint8_t channels, int g, ChannelFill fill, ui::EventPoster& events) {
    fill_ = std::move(fill);
    pending_ = channels;
    pendingGroup_ = g;
    events.PostAfterPaint([this, alive = std::weak_ptr<const bool>(alive_)] {
      if (!alive.expired()) Whole();
    });
  }
  // Channels (bit ch) whose band rows are still to be computed, and the group they are of.
  std::uint8_t PendingChannels() const { return pending_; }
  bool PendingOf(int g) const { return pending_ != 0 && pendingGroup_ == g; }

  // The curves for a save to g's file: whole, and the curves held back as g's written first.
  const GroupCurveFamilies& ToSave(int g) {
    Whole();
    return stores_.ForFile(g);
  }
  // The curves for a read of g's file, which replaces what was still to be computed; the curves held back
  // as g's are written first.
  GroupCurveFamilies& ToLoad(int g) {
    Fresh();
    return stores_.ForFile(g);
  }
  // The editor leaves group g (CurveStores::Leave), its curves whole.
  void Leave(int g, ui::EventPoster* events, Save save) {
    Whole();
    stores_.Leave(g, events, std::move(save));
  }
  // Forgets the curves held back (their file is deleted).
  void DropHeld() { stores_.DropHeld(); }
  // Both sets made now, so that no opening pays for them.
  void Reserve() { stores_.Reserve(); }

 private:
  static std::uint8_t ChannelBit(int ch) {
    return ch >= 0 && ch < kCurveChannels ? static_cast<std::uint8_t>(1u << ch) : 0;
  }

  CurveStores<GroupCurveFamilies> stores_;
  std::uint8_t pending_ = 0;
  int pendingGroup_ = -1;
  ChannelFill fill_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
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

  // Curves of the group open in the group editor.
  GroupCurveSets Curves;
};
