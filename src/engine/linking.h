#pragma once
// Channel links of the device open in the editor: the link boxes and their header bytes, and the routines
// that carry an edit of one channel to its stereo partner or to the other members of its side's link set.
//
// The editor calls a section's sender for the edited channel first, then the section's routine here with
// the same argument. Two kinds of routine:
//  - through the senders: the target's control (or stored bit) is given the edited value and the section's
//    own sender runs for the target, storing, showing and sending it as for a direct edit;
//  - by field copy: the edited channel's program-block bytes (and for EQ and crossover, its decoded
//    values) are copied into each target, its curves recomputed without drawing, and the section's command
//    sent per target; no control is written, the target's page shows the values when it is filled next.
// Every routine does nothing for a locked device (ModEditorLock::EditAllowed).
//
// A FIR is not carried by a routine here: the FIR upload takes the edited output and FirTargets in one
// operation, so that the device never plays linked outputs with FIRs unlike each other.

#include <cstdint>
#include <vector>

struct App;

class ModLinking {
 public:
  explicit ModLinking(App& app) : app_(app) {}

  // Link boxes (CheckLinkOut 0..3 inputs, 4..7 outputs; CheckLinkStereo 0..3 pairs).
  void SendInputLink(int index);
  void SendOutputLink(int index);
  void SendStereoLink(int pair);
  // Header bytes 46 and 47 from the flags, stored in the PC's header and written to the device.
  void SendLinkSettings();
  // The flags of CurrentDevice from its header bytes 46 and 47; the boxes are not touched.
  void DecodeLinkSettings();
  // Targets of an edit of channel c of CurrentDevice.
  std::vector<int> Targets(int c) const;
  // The outputs an edit of output channel c's FIR reaches (ModFir::UploadFir and UpdateFIRExt take them
  // into the same operation): its targets in c's crossover mode; a target in the other mode keeps its own
  // FIR. None for an input.
  std::vector<int> FirTargets(int c) const;

  // Through the senders.
  void CopyPolarityToLinkedChannels(int index);
  void CopyMuteToLinkedChannels(int index);
  void CopyGainToLinkedChannels(int index);
  void CopyInputSourceToLinkedChannels(int input);
  void CopySourcePriorityToLinkedChannels(int input);
  void CopyCrossoverModeToLinkedChannels();

  // By field copy, for the current channel.
  void CopyNoiseGateToLinkedChannels();
  void CopyLimiterToLinkedChannels();
  void CopyCompressorToLinkedChannels();
  void CopyDelayToLinkedChannels();
  void CopyEqBypassToLinkedChannels();
  void CopyFlatEqToLinkedChannels();
  void CopyEqBandToLinkedChannels(int band);  // band control index 0..12 input, 13..16 output
  void CopyCrossoverToLinkedChannels(int edge);  // 0 high-pass, 1 low-pass

 private:
  void SendSideLink(int index, int firstPair);
  void UpdateSideEnabling(int firstPair);
  void UpdatePairAfterStereo(int pair);
  std::int16_t WriteHeaderByte(int address, std::uint8_t value);

  App& app_;
};
