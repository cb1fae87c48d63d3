#pragma once
// The group editor's level, mute, polarity, delay and link controls: each apply procedure writes the edited
// value into the group's parameter set, mirrors it to the link targets and sends it to every member.

struct App;

class ModGroupLevel {
 public:
  explicit ModGroupLevel(App& app) : app_(app) {}

  void GroupApplyMasterGain(int index);
  void GroupApplyDelay();
  void LoadLinkStereo(int k);
  void LoadLinkSingle(int i);

 private:
  App& app_;
};
