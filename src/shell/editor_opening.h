#pragma once
// Opening the device editor on a device, or bringing it up to date after its records changed.

#include <cstdint>

struct App;

class EditorOpening {
 public:
  explicit EditorOpening(App& app) : app_(app) {}

  // When reload is non-zero: sets the editor up for dev (which becomes CurrentDevice) with EditorBusy
  // held meanwhile, then raises the editor window. With reload 0 nothing happens.
  void OpenDeviceEditor(std::int16_t& dev, std::int16_t& reload);
  // True, after telling the user, when dev reports a model the editor does not know (a code outside 0..4).
  bool RefuseUnknownModel(std::int16_t dev);

 private:
  App& app_;
};
