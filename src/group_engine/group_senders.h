#pragma once
// The group senders: each puts one parameter of a group's parameter set into one member device's records
// and then sends it through the strict sender, so the PC's copy of a member always matches what was sent
// to it (an off-line member gets its records written and no frame). An editor open on the member shows
// its records again after each (ShowRecordsInEditor). SyncGroupToDevice brings one member wholly in line
// with its group, through QuietChange::Run.
//
// A sender does nothing at all for a device that is not a member of the group (or a group or device number
// out of range). The channel senders (mute, polarity, delay, EQ bypass, EQ band) also skip a locked member
// and a channel the member's model lacks; the master senders (gain, master mute, standby) reach every
// member, locked ones included.
//
// The band sender changes the member's EQ records; it leaves the member's response curves and their cache
// file alone and clears the member's CurvesComputed instead, so the device editor computes that member's
// curves afresh from the new records when it next loads it. The curves the device editor shows (app.curves)
// are only recomputed when the editor shows that member.

#include <cstdint>
#include <functional>

#include "common/tables.h"
#include "link/commands.h"

struct App;
struct GroupParams;
struct DeviceRecordsCopy;

class ModGroupSenders {
 public:
  explicit ModGroupSenders(App& app) : app_(app) {}

  void SendGroupMasterGainToDevice(int g, int dev);
  void SendGroupMasterMuteToDevice(int g, int dev);
  void SendGroupStandbyToDevice(int g, int dev);
  // ch 0..7: inputs A..D, outputs 1..4.
  void SendGroupChannelMuteToDevice(int g, int dev, int ch);
  void SendGroupPolarityToDevice(int g, int dev, int ch);
  void SendGroupDelayToDevice(int g, int dev, int ch);
  void SendGroupEqBypassToDevice(int g, int dev, int ch);
  // band 0..12 of an input, 0..3 of an output.
  void SendGroupEqBandToDevice(int g, int dev, int ch, int band);

  // The member may take the group's edits of input ch (0..3) / output ch (4..7): not locked, and the
  // channel exists on its model.
  bool MemberInputAvailable(int dev, int ch) const;
  bool MemberOutputAvailable(int dev, int ch) const;

  // Every parameter of group g given to member dev as one operation of QuietChange::Run: the group's
  // values into the member's records (master gain; each channel's bands, EQ bypass, delay, mute and
  // polarity; master mute and standby), then the device muted, the frames in that order (each input's 13
  // bands, EQ bypass, delay, mute and polarity, then each output's 4 bands and the same four, after the
  // master gain), and the final commands give it the group's standby and master mute. The member's curves
  // are marked for recomputing, and an editor open on the member shows the new records. A member that
  // fails part-way is off-line with every PC record as before; failures are told once, at the end of the
  // outermost run. False only for such a failure. The group's master mute and standby are the values the
  // final commands give it; its noise generator stays as the member holds it.
  //
  // `readBefore`: the member's records as they were before the read that this follows (the group read's
  // "Apply Group settings"): a failure puts them back to that point, and the message names that apply.
  bool SyncGroupToDevice(int g, int dev, const DeviceRecordsCopy* readBefore = nullptr);

  // dev (1..100) belongs to group g (0..7).
  bool IsMember(int g, int dev) const;

  // The group editor's member loop: send(dev) for every member dev of group g, in increasing device number.
  // While sending is suspended (the editor filled from the group's parameter set) it runs for no member:
  // nothing would reach the members, so writing their records would make the PC's copy of a member differ
  // from what the member holds.
  void ForEachMember(int g, const std::function<void(int dev)>& send) const;

 private:
  // One parameter of the set a sender carries to a member, with its channel (0..7) and band.
  enum class Kind { MasterGain, MasterMute, Standby, EqBand, EqBypass, Delay, Mute, Polarity };
  struct Parameter {
    Kind kind;
    int ch = 0;
    int band = 0;
  };
  struct Frame {
    DeviceCommand cmd;
    CommandArgs args;
  };
  // The channels of each side the member takes edits for: those of its model, none while it is locked.
  ModelChannelCount ModelChannelsOf(int dev) const;
  // The member takes the parameter: a master one always, a channel one when the channel (and the band)
  // exists on its model and it is not locked.
  bool Takes(int dev, const Parameter& p) const;
  // The group's value of the parameter into the member's records.
  void Put(int g, int dev, const Parameter& p);
  // The frame giving the member the parameter as its records hold it.
  Frame FrameOf(int dev, const Parameter& p) const;
  // One sender: the records, the editor, the frame.
  void Send(int g, int dev, const Parameter& p);
  // What a synchronisation sends, in its order (the master mute and standby are its final commands);
  // stops at the first `each` that gives false, and gives false then.
  bool ForEachSynced(int dev, const std::function<bool(const Parameter&)>& each) const;
  // The one-byte memory write of the master-mute byte (address 48).
  std::int16_t WriteMasterMuteByte(int dev, std::uint8_t value);
  void Failed();
  GroupParams& Params(int g);

  App& app_;
};
