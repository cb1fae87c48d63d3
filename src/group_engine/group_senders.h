#pragma once
// The group senders: each puts one parameter of a group's parameter set into one member device's records
// and sends it through the strict sender; SyncGroupToDevice brings one member wholly in line with its group.
// A sender does nothing for a device that is not a member of the group.

#include <cstdint>

struct App;

class ModGroupSenders {
 public:
  explicit ModGroupSenders(App& app) : app_(app) {}

  void SendGroupMasterGainToDevice(int g, int dev);
  void SendGroupMasterMuteToDevice(int g, int dev);
  void SendGroupStandbyToDevice(int g, int dev);
  void SendGroupChannelMuteToDevice(int g, int dev, int ch);
  void SendGroupPolarityToDevice(int g, int dev, int ch);
  void SendGroupDelayToDevice(int g, int dev, int ch);
  void SendGroupEqBypassToDevice(int g, int dev, int ch);
  void SendGroupEqBandToDevice(int g, int dev, int ch, int band);

  // The member may take the group's edits of input ch (0..3) / output ch (4..7): not locked, and the
  // channel exists on its model.
  bool MemberInputAvailable(int dev, int ch) const;
  bool MemberOutputAvailable(int dev, int ch) const;

  // Every parameter of group g sent to member dev, in the fixed order.
  void SyncGroupToDevice(int g, int dev);

 private:
  App& app_;
};
