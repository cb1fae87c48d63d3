#pragma once
// The group editor window: the parameter set of one group (app.groupEditor.GroupEditorGroup) with its
// channel tabs, EQ page and graph; every edit goes to the group's parameter set and to every member. At most
// one exists; it is created when a group window opens the editor and destroyed when it closes.
//
// The controls are declared in GroupEditorControls (src/controls); this class gives them their handlers.
// Each family wires its handlers in its own file, called from the constructor: edit_group_level.cpp (master
// gain, mutes, standby, polarity, delay, links) and edit_group_eq.cpp (the EQ section and its bands).

#include <array>

#include "controls/group_controls.h"
#include "engine/knob_strip.h"

struct App;

class FrmEditGroup : public GroupEditorControls {
 public:
  explicit FrmEditGroup(App& app);
  ~FrmEditGroup() override;

  App& app() { return app_; }

 private:
  void WireLevelHandlers();
  void WireEqHandlers();
  void AskFlatEq(int side);
  void OpenEqTypeMenu(int b);

  App& app_;
  std::array<KnobStrip, 17> eqGainStrips_;  // the band sets' gain knobs
};
