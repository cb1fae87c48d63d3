#pragma once
// The group editor window: the parameter set of one group (app.groupEditor.GroupEditorGroup) with its
// channel tabs, EQ page and graph; every edit goes to the group's parameter set and to every member. At most
// one exists: GroupEditorWindow (group_editor_opening.h) creates it when a group window opens the editor
// and destroys it after it has closed. While it is loaded, app.views.GroupEditor points at it.
//
// The controls are declared in GroupEditorControls (src/controls); this class gives them their handlers. Each
// family wires its handlers in its own file, called from the constructor: edit_group_level.cpp (master
// gain, mutes, standby, polarity, delay, links) and edit_group_eq.cpp (the EQ section and its bands).

#include <array>
#include <functional>

#include "controls/group_controls.h"
#include "engine/knob_strip.h"

struct App;

class FrmEditGroup : public GroupEditorControls {
 public:
  // When the window sets its hooks (app.views.GroupEditor and the others): at once, or only once it loads
  // (a window made in advance of its opening).
  enum class Hooks { Now, AtLoad };
  explicit FrmEditGroup(App& app, Hooks hooks = Hooks::Now);
  ~FrmEditGroup() override;

  App& app() { return app_; }

  // Window events. The load builds the page of output 1 once and ends on input A; the closing (by the
  // user or by code, never refused) clears the group's EditorOpen and writes the group's curve cache.
  void Form_Load() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;

  // Fills the window for app.groupEditor.GroupEditorGroup: master gain (sent to every member unless the
  // list is locked), master mute and standby, caption, curves (cache read, computed once per run), the
  // page of the channel shown, the link boxes, and the lock.
  void InitFrom();
  // Shows channel ch (0..7) on its tab and page, with nothing sent, and redraws the graph for it.
  void SetChannelTab(int ch);
  void ImgNameTab_Click(int Index);
  void LblImgNameTab_Click(int Index);
  // Fills the page of app.groupEditor.GroupEditorChannel from the group's parameter set.
  void UpgChnCursorGUI();
  // Disables every parameter frame and the graph while the list is locked (LockAllActive); otherwise
  // enables them, of the EQ frames only the pair of the side shown.
  void setGuiLockGroup();
  // Unloads the window (its closing saves the cache); nothing when it is not loaded.
  void CloseByCode();

  // Runs at the end of every closing (set by the window's owner).
  std::function<void()> Closed;

 private:
  void WirePageHandlers();
  void WireLevelHandlers();
  void WireEqHandlers();
  // The EQ family (edit_group_eq.cpp).
  void AskFlatEq(int side);
  void OpenEqTypeMenu(int b);
  void SetHooks();
  void ClearHooks();

  // The level family (edit_group_level.cpp).
  void EditDelay();
  void DelayUpDownChange(ui::UpDown& upDown, int outputMax);
  void TextDly_KeyPress(int& KeyAscii);
  KnobStrip masterGain_;  // GainSl / GainText / Slider1 (8)

  App& app_;
  bool hooksSet_ = false;
  std::array<KnobStrip, 17> eqGainStrips_;  // the band sets' gain knobs
};
