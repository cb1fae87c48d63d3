#pragma once
// The group editor's EQ: showing one band of the channel on show and committing it to the group's
// parameter set, mirroring it to the channel's link targets and sending it to every member, and the EQ
// section's switches.
//
// Band control sets b = 0..16: 0..12 the 13 bands of the input on show, 13..16 the 4 bands of the output on
// show; a set that does not lie on the side of the channel on show does nothing. Everything works on the
// group open in the group editor (GroupEditorGroup) and its channel on show (GroupEditorChannel), and
// reaches the controls through app.views.GroupEditor (without the window the procedures do nothing, except
// the mirroring and the sends, which need no controls).
//
// A band edit runs GroupShowEqBandAndRedraw(b), GroupCopyEqBandToLinkedChannels(b), GroupApplyEqBand(b),
// in this order.

#include <cstdint>

struct App;
struct GroupParams;

class ModGroupEq {
 public:
  explicit ModGroupEq(App& app) : app_(app) {}

  // The band's working values (frequency box, Q up-down, hidden gain slider) tidied, shown and stored into
  // the group's parameter set; its marker, knob and enabled states follow. Sends nothing.
  void GroupShowEqBand(int b);
  // The same, then the band's curves recomputed, the channel summed and the graph redrawn.
  void GroupShowEqBandAndRedraw(int b);

  // The band of the channel on show copied to the same band of each link target in the parameter set, and
  // the targets' curves recomputed (not drawn). Sends nothing.
  void GroupCopyEqBandToLinkedChannels(int b);
  // Every member, in increasing device number: the band of the channel on show, then of each link target.
  void GroupApplyEqBand(int b);
  // The link targets' band sent to member dev.
  void GroupSendEqBandToLinkedChannels(int b, int dev);

  void GroupEnableEqControls();
  void GroupShowEqBandBypass(int b);
  void GroupShowBandMarkerState();

  // The band number within its channel of set b (b for 0..12, b - 13 for 13..16), or -1 when the set does
  // not lie on the side of channel ch.
  static int BandOfSet(int ch, int b);

 private:
  int Group() const;
  int Channel() const;
  GroupParams& Params();
  App& app_;
};
