#include "group_engine/group_senders.h"

#include <array>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/group_records.h"
#include "common/tables.h"
#include "engine/engine_standby.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"

namespace {

constexpr int kFirstOutput = 4;

// Clears bit `bit` of value, then sets it when `on`.
void PutBit(std::uint8_t& value, int bit, bool on) {
  value = static_cast<std::uint8_t>(value & BitClearMasks[static_cast<std::size_t>(bit)]);
  if (on) value = static_cast<std::uint8_t>(value | BitMasks[static_cast<std::size_t>(bit)]);
}

bool ValidChannel(int ch) { return ch >= 0 && ch < 8; }

std::int16_t Dev16(int dev) { return static_cast<std::int16_t>(dev); }

std::uint8_t Side(int ch) { return ch < kFirstOutput ? kSideInput : kSideOutput; }
std::uint8_t WithinSide(int ch) { return static_cast<std::uint8_t>(ch < kFirstOutput ? ch : ch - kFirstOutput); }

}  // namespace

GroupParams& ModGroupSenders::Params(int g) { return app_.groups.Groups[static_cast<std::size_t>(g)].Params; }

bool ModGroupSenders::IsMember(int g, int dev) const {
  if (g < 0 || g >= kGroupCount || dev < 1 || dev > kMaxDevice) return false;
  return app_.groups.Groups[static_cast<std::size_t>(g)].Member[static_cast<std::size_t>(dev)] == kTrue;
}

void ModGroupSenders::ForEachMember(int g, const std::function<void(int dev)>& send) const {
  if (app_.link.SendSuspended == kTrue) return;
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (IsMember(g, dev)) send(dev);
}

bool ModGroupSenders::MemberInputAvailable(int dev, int ch) const {
  return ch >= 0 && ch < kFirstOutput && ch < ModelChannelsOf(dev).inputs;
}

bool ModGroupSenders::MemberOutputAvailable(int dev, int ch) const {
  return ch >= kFirstOutput && ch < 8 && ch - kFirstOutput < ModelChannelsOf(dev).outputs;
}

ModGroupSenders::Channels ModGroupSenders::ModelChannelsOf(int dev) const {
  if (!ValidDevice(dev)) return {0, 0};
  const auto d = static_cast<std::size_t>(dev);
  if (app_.devices.DeviceHeaders[d].Locked != 0) return {0, 0};  // a locked member takes no channel edit
  const std::uint8_t model = app_.list.DeviceList[d].ModelCode;
  if (!IsKnownModel(model)) return {0, 0};  // an unknown model takes no channel edit
  return {ModelChannels[model].inputs, ModelChannels[model].outputs};
}

bool ModGroupSenders::ChannelAvailable(int dev, int ch) const {
  return ch < kFirstOutput ? MemberInputAvailable(dev, ch) : MemberOutputAvailable(dev, ch);
}

void ModGroupSenders::Failed() {
  if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
}

std::int16_t ModGroupSenders::WriteMasterMuteByte(int dev, std::uint8_t value) {
  app_.link.TxData[0] = value;
  return ModRxTx(app_).SendCommandStrict(Dev16(dev), CmdWriteMemory, args::Memory(kBankLive, kMasterMuteAddress, 1));
}

void ModGroupSenders::SendGroupMasterGainToDevice(int g, int dev) {
  if (!IsMember(g, dev)) return;
  ProgramBlock& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  pb.MasterGain = Params(g).MasterGain();
  if (ModRxTx(app_).SendCommandStrict(Dev16(dev), CmdSetMasterGain, args::MasterGain(pb.MasterGain)) != 0) Failed();
}

void ModGroupSenders::SendGroupMasterMuteToDevice(int g, int dev) {
  if (!IsMember(g, dev)) return;
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  header.MasterMute = Params(g).MasterMute();
  // A device in standby takes its master-mute byte as a memory write.
  const std::int16_t result =
      header.Standby != 1
          ? ModRxTx(app_).SendCommandStrict(Dev16(dev), CmdSetMasterMute, args::MasterMute(header.MasterMute))
          : WriteMasterMuteByte(dev, header.MasterMute);
  if (result != 0) Failed();
}

void ModGroupSenders::SendGroupStandbyToDevice(int g, int dev) {
  if (!IsMember(g, dev)) return;
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  header.Standby = Params(g).Standby();
  ModStandby(app_).ShowStandby(dev, false);  // the list entry's copy and its row
  if (ModRxTx(app_).SendCommandStrict(Dev16(dev), CmdSetStandby, args::Standby(header.Standby)) != 0) Failed();
}

void ModGroupSenders::SendGroupFlagToDevice(int g, int dev, int ch, Flag flag) {
  if (!IsMember(g, dev) || !ValidChannel(ch) || !ChannelAvailable(dev, ch)) return;
  const bool input = ch < kFirstOutput;
  const int c = WithinSide(ch);
  const auto d = static_cast<std::size_t>(dev);
  ProgramBlock& pb = app_.devices.ProgramBlocks[d];
  const DeviceHeader& header = app_.devices.DeviceHeaders[d];
  const GroupParams& p = Params(g);

  const auto channel = static_cast<std::uint8_t>(c);
  std::uint8_t value = 0;
  std::uint8_t* bits = nullptr;
  DeviceCommand cmd = CmdSetChannelMute;
  CommandArgs a{};
  switch (flag) {
    case Flag::Mute:
      value = p.Channel(input ? GroupParams::kInputMute : GroupParams::kOutputMute, c);
      bits = input ? &pb.InputMutes : &pb.OutputMutes;
      cmd = CmdSetChannelMute;
      a = args::ChannelMute(channel, Side(ch), value);
      break;
    case Flag::Polarity:
      value = p.Channel(input ? GroupParams::kInputPolarity : GroupParams::kOutputPolarity, c);
      bits = input ? &pb.InputPolarity : &pb.OutputPolarity;
      cmd = CmdSetChannelPolarity;
      a = args::ChannelPolarity(channel, Side(ch), value);
      break;
    case Flag::EqBypass:
      value = p.Channel(input ? GroupParams::kInputEqBypass : GroupParams::kOutputEqBypass, c);
      bits = input ? &pb.InputEqBypass : &pb.OutputEqBypass;
      cmd = CmdSetEqBypass;
      a = args::EqBypass(channel, Side(ch), value);
      break;
  }
  PutBit(*bits, c, value != 0);

  // A member in standby has its master-mute byte held at 1 while an output's mute or polarity changes,
  // then given back the value the PC holds.
  const bool muteAround = !input && flag != Flag::EqBypass && header.Standby == 1;
  if (muteAround) WriteMasterMuteByte(dev, 1);
  if (ModRxTx(app_).SendCommandStrict(Dev16(dev), cmd, a) != 0) Failed();
  if (muteAround) WriteMasterMuteByte(dev, header.MasterMute);
}

void ModGroupSenders::SendGroupChannelMuteToDevice(int g, int dev, int ch) { SendGroupFlagToDevice(g, dev, ch, Flag::Mute); }

void ModGroupSenders::SendGroupPolarityToDevice(int g, int dev, int ch) {
  SendGroupFlagToDevice(g, dev, ch, Flag::Polarity);
}

void ModGroupSenders::SendGroupEqBypassToDevice(int g, int dev, int ch) {
  SendGroupFlagToDevice(g, dev, ch, Flag::EqBypass);
}

void ModGroupSenders::SendGroupDelayToDevice(int g, int dev, int ch) {
  if (!IsMember(g, dev) || !ValidChannel(ch) || !ChannelAvailable(dev, ch)) return;
  const bool input = ch < kFirstOutput;
  const int c = WithinSide(ch);
  const auto i = static_cast<std::size_t>(c);
  ProgramBlock& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  const GroupParams& p = Params(g);
  auto& hi = input ? pb.InputDelayHi : pb.OutputDelayHi;
  auto& lo = input ? pb.InputDelayLo : pb.OutputDelayLo;
  auto& fine = input ? pb.InputDelayFine : pb.OutputDelayFine;
  hi[i] = p.Channel(input ? GroupParams::kInputDelayHi : GroupParams::kOutputDelayHi, c);
  lo[i] = p.Channel(input ? GroupParams::kInputDelayLo : GroupParams::kOutputDelayLo, c);
  fine[i] = p.Channel(input ? GroupParams::kInputDelayFine : GroupParams::kOutputDelayFine, c);
  if (ModRxTx(app_).SendCommandStrict(Dev16(dev), CmdSetChannelDelay,
                                      args::ChannelDelay(static_cast<std::uint8_t>(c), Side(ch), hi[i], lo[i], fine[i])) != 0)
    Failed();
}

void ModGroupSenders::SendGroupEqBandToDevice(int g, int dev, int ch, int band) {
  if (!IsMember(g, dev) || !ValidChannel(ch)) return;
  const bool input = ch < kFirstOutput;
  const int bands = input ? kGroupInputBands : kGroupOutputBands;
  if (band < 0 || band >= bands || !ChannelAvailable(dev, ch)) return;
  const int c = WithinSide(ch);
  const auto d = static_cast<std::size_t>(dev);
  ProgramBlock& pb = app_.devices.ProgramBlocks[d];
  const GroupParams& p = Params(g);

  // The frame carries this band's bypass only, and the device changes only that band's bit: so does the
  // member's record, which then stays equal to what the device holds.
  const int bypassBase = input ? GroupParams::kInputBandBypass : GroupParams::kOutputBandBypass;
  const std::uint8_t bypass = p.Band(bypassBase, c, band);
  if (input)
    PutBit(pb.InputBandBypass(c, band < 8 ? 0 : 1), band % 8, bypass != 0);  // bands 0..7, then 8..12
  else
    PutBit(pb.OutputBandBypass[static_cast<std::size_t>(c)], band, bypass != 0);

  std::uint8_t type = 0, hi = 0, lo = 0, q = 0, gain = 0;
  if (input) {
    type = pb.InputBandType(c, band) = p.Band(GroupParams::kInputBandType, c, band);
    hi = pb.InputBandFreqHi(c, band) = p.Band(GroupParams::kInputBandFreqHi, c, band);
    lo = pb.InputBandFreqLo(c, band) = p.Band(GroupParams::kInputBandFreqLo, c, band);
    q = pb.InputBandQ(c, band) = p.Band(GroupParams::kInputBandQ, c, band);
    gain = pb.InputBandGain(c, band) = p.Band(GroupParams::kInputBandGain, c, band);
  } else {
    type = pb.OutputBandType(c, band) = p.Band(GroupParams::kOutputBandType, c, band);
    hi = pb.OutputBandFreqHi(c, band) = p.Band(GroupParams::kOutputBandFreqHi, c, band);
    lo = pb.OutputBandFreqLo(c, band) = p.Band(GroupParams::kOutputBandFreqLo, c, band);
    q = pb.OutputBandQ(c, band) = p.Band(GroupParams::kOutputBandQ, c, band);
    gain = pb.OutputBandGain(c, band) = p.Band(GroupParams::kOutputBandGain, c, band);
  }
  // The member's curves no longer match its records: the device editor computes them again.
  app_.devices.CurvesComputed[d] = kFalse;

  const std::uint16_t frequency = static_cast<std::uint16_t>(hi << 8 | lo);
  const CommandArgs a = args::EqBand(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(band), bypass, type,
                                     frequency, q, gain);
  if (ModRxTx(app_).SendCommandStrict(Dev16(dev), input ? CmdSetInputEqBand : CmdSetOutputEqBand, a) != 0) Failed();
}

void ModGroupSenders::SyncGroupToDevice(int g, int dev) {
  if (!IsMember(g, dev) || ListLocked(app_)) return;  // a locked list is not synchronised
  StrictFailureReport report(app_);
  SendGroupMasterGainToDevice(g, dev);
  for (int ch = 0; ch < 8; ++ch) {
    const int bands = ch < kFirstOutput ? kGroupInputBands : kGroupOutputBands;
    for (int band = 0; band < bands; ++band) SendGroupEqBandToDevice(g, dev, ch, band);
    SendGroupEqBypassToDevice(g, dev, ch);
    SendGroupDelayToDevice(g, dev, ch);
    SendGroupChannelMuteToDevice(g, dev, ch);
    SendGroupPolarityToDevice(g, dev, ch);
  }
  SendGroupMasterMuteToDevice(g, dev);
  SendGroupStandbyToDevice(g, dev);

  const auto d = static_cast<std::size_t>(dev);
  app_.devices.CurvesComputed[d] = kFalse;
  if (app_.list.DeviceList[d].EditorOpen == kTrue) {
    std::int16_t editorDevice = Dev16(dev);
    app_.listFlags.EditorNeedsReload = kTrue;
    if (app_.views.OpenDeviceEditor) app_.views.OpenDeviceEditor(editorDevice, app_.listFlags.EditorNeedsReload);
    app_.listFlags.EditorNeedsReload = kFalse;
  }
}
