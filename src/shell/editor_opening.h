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
  // Opens dev in the device editor as a double click on its row in the device list or a group window
  // does. When dev is open already the editor only comes to the front; an editor showing another device
  // saves that device's curves and is set up again for dev; without an open editor the editor is shown
  // (its load sets it up). Then dev counts as open in the editor. EditorBusy is held meanwhile. The editor
  // shows restored in every case, should the user have minimized it.
  void OpenFromRow(std::int16_t dev);
  // True, after telling the user, when dev reports a model the editor does not know (a code outside 0..4).
  bool RefuseUnknownModel(std::int16_t dev);

 private:
  App& app_;
};
