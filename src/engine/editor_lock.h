#pragma once
// The lock state of the device open in the editor: the lock display across the editor and the device
// list row, and the check every sender makes before an edit enters the engine. The channel names live
// in engine/channel_names.

#include <cstdint>

struct App;

class ModEditorLock {
 public:
  explicit ModEditorLock(App& app) : app_(app) {}

  // Shows the lock state of CurrentDevice (header byte 62 exactly 1 = locked); dev is not read.
  void ShowEditorLockState(std::int16_t& dev);
  // True when an edit of CurrentDevice may enter the engine (the rule of common/edit_lock.h): always while
  // the editor is being filled from stored data (sending suspended), otherwise only while the device is not
  // locked. Every sender, link routine and toggling entry of the engine asks this first.
  bool EditAllowed() const;

 private:
  App& app_;
};
