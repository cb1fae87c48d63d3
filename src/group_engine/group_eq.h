#pragma once
// The group editor's EQ: band display, band apply and mirroring to the linked channels and the members,
// and the EQ section's switches.

struct App;

class ModGroupEq {
 public:
  explicit ModGroupEq(App& app) : app_(app) {}

  void GroupEnableEqControls();
  void GroupShowEqBandBypass(int k);
  void GroupShowEqBand(int k);
  void GroupShowBandMarkerState();

 private:
  App& app_;
};
