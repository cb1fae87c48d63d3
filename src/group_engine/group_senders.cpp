#include "group_engine/group_senders.h"

#include "common/app.h"

// Entry points only until the group senders land.
void ModGroupSenders::SendGroupMasterGainToDevice(int, int) {}
void ModGroupSenders::SendGroupMasterMuteToDevice(int, int) {}
void ModGroupSenders::SendGroupStandbyToDevice(int, int) {}
void ModGroupSenders::SendGroupChannelMuteToDevice(int, int, int) {}
void ModGroupSenders::SendGroupPolarityToDevice(int, int, int) {}
void ModGroupSenders::SendGroupDelayToDevice(int, int, int) {}
void ModGroupSenders::SendGroupEqBypassToDevice(int, int, int) {}
void ModGroupSenders::SendGroupEqBandToDevice(int, int, int, int) {}
bool ModGroupSenders::MemberInputAvailable(int, int) const { return false; }
bool ModGroupSenders::MemberOutputAvailable(int, int) const { return false; }
void ModGroupSenders::SyncGroupToDevice(int, int) {}
