#pragma once
// The lock state and the channel names of the device open in the editor: the lock display across the
// editor and the device list row, and the eight channel names fitted to six characters, stored in the
// program block, written to the device and shown in the editor's captions.

#include <cstdint>
#include <string>

struct App;

class ModEditorLock {
 public:
  explicit ModEditorLock(App& app) : app_(app) {}

  // Shows the lock state of CurrentDevice (header byte 62 exactly 1 = locked); dev is not read.
  void ShowEditorLockState(std::int16_t& dev);
  // Stores the eight names of CurrentDevice, writes them with one six-byte memory write each (inputs A..D,
  // then outputs 1..4), and after eight successful writes shows them in the captions. Stops at the first
  // failed write.
  void SendChannelNames();
  // Replaces name by its six-character form and stores its first six characters for channel ch (0..7).
  void StoreChannelName(std::string& name, std::int16_t& ch);

  // The six-character form: centred, the extra blank of an odd split on the left; six or more unchanged.
  static std::string CenterChannelName(const std::string& name);

  // True when an edit of CurrentDevice may enter the engine: always while the editor is being filled from
  // stored data (sending suspended), otherwise only while the device is not locked. Every sender and link
  // routine asks this first, so a locked device is not edited even if a control is reached some other way
  // than through the disabled frames.
  bool EditAllowed() const;

 private:
  App& app_;
};
