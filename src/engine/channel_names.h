#pragma once
// The eight channel names of the device open in the editor (inputs A..D, outputs 1..4): centred in six
// characters, stored in its program block, written to the device and shown in the editor's captions.

#include <array>
#include <string>

struct App;

class EditorChannelNames {
 public:
  explicit EditorChannelNames(App& app) : app_(app) {}

  // A name fitted into six characters: shorter names are centred, the extra blank of an odd split going
  // to the left; names of six or more characters are returned unchanged.
  static std::string CenterChannelName(const std::string& name);
  // Replaces `name` by its six-character form and stores its first six characters as channel ch's name
  // (0..3 inputs, 4..7 outputs) in CurrentDevice's program block. Sends nothing.
  void StoreChannelName(std::string& name, int ch);
  // Stores the eight names of CurrentDevice, writes each (six bytes) to the device and, after eight good
  // writes, shows them without their outer blanks in the editor. Stops at the first failed write.
  void SendChannelNames();
  // The channel-name dialog's names (0..3 inputs, 4..7 outputs) taken as CurrentDevice's names, then
  // SendChannelNames. A locked device keeps its names and nothing is sent.
  void SetChannelNames(const std::array<std::string, 8>& names);

 private:
  App& app_;
};
