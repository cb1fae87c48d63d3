#pragma once
// The channel-mode panels and speaker drive of the device open in the editor. Output pair p (0 = Ch1-2,
// outputs 1-2, header byte 44; 1 = Ch3-4, outputs 3-4, header byte 45) runs Normal (byte 0) or bridged
// (any other byte); only model codes 3 and 4 bridge. Header byte 59 holds a 2-bit speaker-drive field per
// output (output k + 1 in bits 2k, 2k + 1): the position of its choice in the list its model and pair
// mode offer, position 0 always "Standard".
//
// A bridged pair covers its second output's row, gain and polarity with lock frames and hides that
// output's tab; its indicators follow the first output's list.

#include <cstdint>
#include <vector>

struct App;

inline constexpr int kSpeakerDriveField = 4;  // values of one 2-bit field

inline constexpr int kSpeakerDriveChoices = 3;  // "Standard", "70 V", "100 V": the longest list

// Field k (0..3) of a speaker-drive byte.
constexpr int SpeakerDriveField(int byte, int k) { return (byte >> (2 * k)) & 3; }

// A speaker-drive byte brought into some model's lists, whichever the model: a field of 3, which no
// model's list has, becomes 0 ("Standard"). 1 and 2 stay: which of them a list offers depends on the model
// and the pair's mode (SpeakerDriveIntoModelLists).
constexpr std::uint8_t SpeakerDriveIntoSomeList(std::uint8_t stored) {
  int byte = 0;
  for (int k = 0; k < 4; ++k) {
    const int field = SpeakerDriveField(stored, k);
    byte |= (field < kSpeakerDriveChoices ? field : 0) << (2 * k);
  }
  return static_cast<std::uint8_t>(byte);
}

// The pair's lists offer "Standard" alone: a Normal pair of model code 4 (`bridged`: the pair's bridge
// byte is not 0). They show that entry whatever the pair's stored fields hold, and the fields are kept as
// they are, each a position of the pair's bridged list (0..2).
constexpr bool SpeakerDriveStandardOnly(int model, bool bridged) { return model == 4 && !bridged; }

// The entries of an output's speaker-drive list, by position, for model code `model` and the mode of the
// output's pair (`bridged`: its bridge byte is not 0; read for model codes 3 and 4 only, the others do
// not bridge). Empty for a model code outside 0..4.
std::vector<const char*> SpeakerDriveEntries(int model, bool bridged);

// A speaker-drive byte brought into the lists of one model: each field into the list the editor offers for
// its output on a device of model code `model` whose own bridge bytes are `bridgeCh12` and `bridgeCh34`; a
// field that is no position of that list becomes 0 ("Standard"). The pairs that offer "Standard" alone
// keep their fields (SpeakerDriveStandardOnly), each brought into the pair's bridged list. A model code
// outside 0..4 is ranged as SpeakerDriveIntoSomeList.
std::uint8_t SpeakerDriveIntoModelLists(std::uint8_t stored, int model, std::uint8_t bridgeCh12,
                                        std::uint8_t bridgeCh34);

class ModChannelMode {
 public:
  explicit ModChannelMode(App& app) : app_(app) {}

  // Lays out pair 0 or 1 for the device's model and `mode` (0 Normal, other Bridge; read for model codes
  // 3 and 4 only). While BridgePairIsCh34 is set the pair's outputs are unlinked first, through the link
  // boxes (whose handlers send the new link bytes). Sends nothing itself; speaker-drive selections are
  // made without raising a send.
  void SetupChannelModePanel(int pair, int mode);
  // The indicators of model code 3 (one lamp per output) and 4 (a 70 V and a 100 V lamp per output) for
  // list element 0..3.
  void ShowSpeakerDriveModel3(int index);
  void ShowSpeakerDriveModel4(int index);
  // The four lists packed into header byte 59, the edited output's (or pair's) indicators coloured;
  // CmdSetSpeakerDrive. A list without a selection keeps its output's stored field.
  void SendSpeakerDrive(int index);

 private:
  bool PairBridged(int pair) const;
  void Unlink(int pair);

  App& app_;
};
