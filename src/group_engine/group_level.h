#pragma once
// The group editor's level, mute, polarity, delay and link controls: each apply procedure writes the edited
// value into the parameter set of the group open in the group editor (GroupEditorGroup), shows it, and
// sends it to every member through the group senders, member by member in increasing device number, under
// one StrictFailureReport (a member that stops answering costs one wait and is named once at the end). The
// mirror procedures copy the value of the channel on show to its link targets, each followed by its own
// member loop. The link boxes only steer the mirroring and send nothing.
//
// The controls are reached through app.views.GroupEditor; without the window the procedures take the
// values the parameter set holds and still send them.
//
// While sending is suspended (a channel page refresh) the member loops leave the members' records alone
// (ModGroupSenders::ForEachMember): the refresh only shows the group's values. While the list is locked
// every procedure that stores or sends does nothing (GroupEditorEditable, common/edit_lock.h), outside a
// refresh; the toggles ask before they change the stored byte.

#include <initializer_list>

struct App;
class GroupEditorControls;
struct GroupParams;

class ModGroupLevel {
 public:
  explicit ModGroupLevel(App& app) : app_(app) {}

  // Master gain from the hidden slider Slider1(8) (240 - gain code): the text, the knob's place, the
  // group's byte, every member. Other indices do nothing.
  void GroupApplyMasterGain(int index);
  void GroupApplyMasterMute();
  void GroupApplyStandby();
  // The clicks on the master mute, standby and channel mute (the channel on show and its link targets)
  // pictures: the stored byte toggled, then applied.
  void GroupToggleMasterMute();
  void GroupToggleStandby();
  void GroupToggleChannelMute();
  // The channel ch (0..7): its mute button's picture / the polarity box's colour and byte, every member.
  void GroupApplyChannelMute(int ch);
  void GroupApplyPolarity(int ch);
  // The delay of the channel on show from the up-downs: the text, the group's three bytes, every member.
  void GroupApplyDelay();
  // The delay text of the up-downs in the unit shown (index 0 ms, 1 metres), the options' colours and the
  // frame's caption. Nothing stored or sent.
  void GroupChangeDelayUnit(int index);
  // The mute / polarity / delay of the channel on show copied to its link targets and sent.
  void GroupCopyMuteToLinkedChannels();
  void GroupCopyPolarityToLinkedChannels();
  void GroupCopyDelayToLinkedChannels();
  // The link boxes: link-out box i (0..7) and stereo box k (0..3) into the parameter set, and which boxes
  // of the pair stay enabled.
  void LoadLinkStereo(int k);
  void LoadLinkSingle(int i);

 private:
  GroupParams& Params();
  // The members of the group on show, devices 1..100 in increasing order, under one failure report; none
  // while sending is suspended.
  template <class Send>
  void ForEachMember(Send send);
  bool EditAllowed() const;
  void ShowDelayText(GroupEditorControls& ed);
  // The fields of the channel on show copied to each link target, each target followed by its member
  // loop; a polarity copy also rebuilds the target's totals for the graph.
  template <class Send>
  void CopyToLinkTargets(std::initializer_list<int (*)(int)> fields, bool polarity, Send send);

  App& app_;
};
