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
//
// While the list is locked every procedure that stores, mirrors or sends does nothing outside a refresh
// (GroupEditorEditable, common/edit_lock.h): a key on a focused hidden gain slider, a drag that the lock
// overtook or the "Yes" to a question that stood while the list was locked edit nothing. While sending is
// suspended (a page refresh) the member loops run for no member (ModGroupSenders::ForEachMember), as the
// level controls' loops do.

#include <cstdint>
#include <string>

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

  // A band edit: shown and redrawn, mirrored, sent to every member (the band handlers' common tail).
  void GroupBandEdited(int b);
  // Hidden gain slider b set by code; when its position changes (and no refresh is under way), the band
  // edit runs at once, as a user's move of the slider would.
  void GroupSetBandSlider(int b, int value);

  // ---- The EQ section: markers, view, channel bypass, flat EQ, band bypass, band type.
  void GroupToggleBandMarkers();
  void GroupShowBandMarkerState();
  void GroupUpdateBandMarkers();
  // The graph's view (0 magnitude, 1 phase) chosen: the options' colours and the graph redrawn.
  void GroupSelectGraphView(int view);
  // The side's switch frame FrameEqBtn by the list lock; its EQ frame and flat-EQ controls, markers and
  // bypass box colour by the channel's bypass byte and the list lock.
  void GroupEnableEqControls();
  // CheckEqByp(s) stored as the channel's EQ bypass and sent to every member.
  void GroupApplyEqBypass(int s);
  void GroupCopyEqBypassToLinkedChannels();
  // After "Yes" to the flat-EQ question: every band of the channel at 0 dB, mirrored and sent, redrawn.
  void GroupFlatEqConfirmed();
  void GroupRefreshEqBandsAfterFlat();
  void GroupFlatEq();
  void GroupSendAllEqBands();
  void GroupToggleBandBypass(int b);
  void GroupShowEqBandBypass(int b);
  // The type menu's choice t (0..16) for band set SelectedEqBand.
  void GroupApplyEqType(int t);
  // ---- Band editing on the graph: the marker of set b pressed, dragged (x, y in twips within the marker)
  // and released; a capture lost mid-drag ends it as a release does. The readout shows what was sent.
  void GroupMarkerDown(int b);
  void GroupMarkerMove(int b, float x, float y);
  void GroupMarkerUp(int b);
  // A frequency box's Enter: the number clamped into 20..20000 and the band applied; false (nothing
  // applied) when the box holds no number.
  bool GroupTypedFrequency(int b);
  // A Q box's Enter: the up-down set to the nearest code of the band's Q kind (its change applies the
  // band); false when the box holds no number.
  bool GroupTypedQ(int b);
  // Marker movement by type: both ways for the bell, the shelves and the band pass, sideways otherwise.
  static bool MarkerMovesVertically(int type);

  // Where the type menu of band set b opens over the group editor, in twips.
  static float TypeMenuX(int b);
  static constexpr float kTypeMenuY = 60;

  // The band number within its channel of set b (b for 0..12, b - 13 for 13..16), or -1 when the set does
  // not lie on the side of channel ch.
  static int BandOfSet(int ch, int b);

 private:
  int Group() const;
  bool EditAllowed() const;
  // The channel's EQ bypass byte and the band fields of (ch, k).
  std::uint8_t& EqBypass(int ch);
  std::uint8_t& BandField(int base, int ch, int k);
  void RefillFrequencyBox(int b);
  void ShowMarkerReadout(const std::string& freq, const std::string& gain);
  int Channel() const;
  GroupParams& Params();
  App& app_;
};
