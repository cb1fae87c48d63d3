#include "group_engine/group_senders.h"

#include <array>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/group_records.h"
#include "common/tables.h"
#include "link/commands.h"
#include "link/rxtx.h"
#include "change/quiet_change.h"
#include "link/strict_failures.h"
#include "engine/engine_refresh.h"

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

ModelChannelCount ModGroupSenders::ModelChannelsOf(int dev) const {
  if (!ValidDevice(dev)) return {0, 0};
  const auto d = static_cast<std::size_t>(dev);
  if (DeviceLocked(app_.devices.DeviceHeaders[d])) return {0, 0};  // a locked member takes no channel edit
  const std::uint8_t model = app_.list.DeviceList[d].ModelCode;
  if (!IsKnownModel(model)) return {0, 0};  // an unknown model takes no channel edit
  return ModelChannels[model];
}

bool ModGroupSenders::Takes(int dev, const Parameter& p) const {
  switch (p.kind) {
    case Kind::MasterGain:
    case Kind::MasterMute:
    case Kind::Standby:
      return true;
    case Kind::EqBand:
      if (p.band < 0 || p.band >= (p.ch < kFirstOutput ? kGroupInputBands : kGroupOutputBands)) return false;
      break;
    case Kind::EqBypass:
    case Kind::Delay:
    case Kind::Mute:
    case Kind::Polarity:
      break;
  }
  return p.ch < kFirstOutput ? MemberInputAvailable(dev, p.ch) : MemberOutputAvailable(dev, p.ch);
}

void ModGroupSenders::Put(int g, int dev, const Parameter& p) {
  const auto d = static_cast<std::size_t>(dev);
  ProgramBlock& pb = app_.devices.ProgramBlocks[d];
  DeviceHeader& header = app_.devices.DeviceHeaders[d];
  GroupParams& gp = Params(g);
  const bool input = p.ch < kFirstOutput;
  const int c = WithinSide(p.ch);
  const auto i = static_cast<std::size_t>(c);
  switch (p.kind) {
    case Kind::MasterGain:
      pb.MasterGain = gp.MasterGain();
      break;
    case Kind::MasterMute:
      header.MasterMute = SwitchByte(gp.MasterMute());
      break;
    case Kind::Standby:
      header.Standby = SwitchByte(gp.Standby());
      app_.list.DeviceList[d].Standby = header.Standby;  // the list entry's copy follows the header
      break;
    case Kind::Mute:
      PutBit(input ? pb.InputMutes : pb.OutputMutes, c,
             gp.Channel(input ? GroupParams::kInputMute : GroupParams::kOutputMute, c) != 0);
      break;
    case Kind::Polarity:
      PutBit(input ? pb.InputPolarity : pb.OutputPolarity, c,
             gp.Channel(input ? GroupParams::kInputPolarity : GroupParams::kOutputPolarity, c) != 0);
      break;
    case Kind::EqBypass:
      PutBit(input ? pb.InputEqBypass : pb.OutputEqBypass, c,
             gp.Channel(input ? GroupParams::kInputEqBypass : GroupParams::kOutputEqBypass, c) != 0);
      break;
    case Kind::Delay:
      (input ? pb.InputDelayHi : pb.OutputDelayHi)[i] =
          gp.Channel(input ? GroupParams::kInputDelayHi : GroupParams::kOutputDelayHi, c);
      (input ? pb.InputDelayLo : pb.OutputDelayLo)[i] =
          gp.Channel(input ? GroupParams::kInputDelayLo : GroupParams::kOutputDelayLo, c);
      (input ? pb.InputDelayFine : pb.OutputDelayFine)[i] =
          gp.Channel(input ? GroupParams::kInputDelayFine : GroupParams::kOutputDelayFine, c);
      break;
    case Kind::EqBand: {
      const int band = p.band;
      // The frame carries this band's bypass only, and the device changes only that band's bit: so does the
      // member's record, which then stays equal to what the device holds.
      const bool bypass = gp.Band(input ? GroupParams::kInputBandBypass : GroupParams::kOutputBandBypass, c, band) != 0;
      if (input) {
        PutBit(pb.InputBandBypass(c, band < 8 ? 0 : 1), band % 8, bypass);  // bands 0..7, then 8..12
        pb.InputBandType(c, band) = gp.Band(GroupParams::kInputBandType, c, band);
        pb.InputBandFreqHi(c, band) = gp.Band(GroupParams::kInputBandFreqHi, c, band);
        pb.InputBandFreqLo(c, band) = gp.Band(GroupParams::kInputBandFreqLo, c, band);
        pb.InputBandQ(c, band) = gp.Band(GroupParams::kInputBandQ, c, band);
        pb.InputBandGain(c, band) = gp.Band(GroupParams::kInputBandGain, c, band);
      } else {
        PutBit(pb.OutputBandBypass[i], band, bypass);
        pb.OutputBandType(c, band) = gp.Band(GroupParams::kOutputBandType, c, band);
        pb.OutputBandFreqHi(c, band) = gp.Band(GroupParams::kOutputBandFreqHi, c, band);
        pb.OutputBandFreqLo(c, band) = gp.Band(GroupParams::kOutputBandFreqLo, c, band);
        pb.OutputBandQ(c, band) = gp.Band(GroupParams::kOutputBandQ, c, band);
        pb.OutputBandGain(c, band) = gp.Band(GroupParams::kOutputBandGain, c, band);
      }
      // The member's curves no longer match its records: the device editor computes them again.
      app_.devices.CurvesComputed[d] = kFalse;
      break;
    }
  }
}

ModGroupSenders::Frame ModGroupSenders::FrameOf(int dev, const Parameter& p) const {
  const auto d = static_cast<std::size_t>(dev);
  const ProgramBlock& pb = app_.devices.ProgramBlocks[d];
  const DeviceHeader& header = app_.devices.DeviceHeaders[d];
  const bool input = p.ch < kFirstOutput;
  const int c = WithinSide(p.ch);
  const auto i = static_cast<std::size_t>(c);
  const auto channel = static_cast<std::uint8_t>(c);
  const std::uint8_t side = Side(p.ch);
  auto bit = [c](std::uint8_t bits) {
    return static_cast<std::uint8_t>((bits & BitMasks[static_cast<std::size_t>(c)]) != 0);
  };
  switch (p.kind) {
    case Kind::MasterGain:
      return {CmdSetMasterGain, args::MasterGain(pb.MasterGain)};
    case Kind::MasterMute:
      return {CmdSetMasterMute, args::MasterMute(header.MasterMute)};
    case Kind::Standby:
      return {CmdSetStandby, args::Standby(header.Standby)};
    case Kind::Mute:
      return {CmdSetChannelMute, args::ChannelMute(channel, side, bit(input ? pb.InputMutes : pb.OutputMutes))};
    case Kind::Polarity:
      return {CmdSetChannelPolarity,
              args::ChannelPolarity(channel, side, bit(input ? pb.InputPolarity : pb.OutputPolarity))};
    case Kind::EqBypass:
      return {CmdSetEqBypass, args::EqBypass(channel, side, bit(input ? pb.InputEqBypass : pb.OutputEqBypass))};
    case Kind::Delay:
      return {CmdSetChannelDelay, args::ChannelDelay(channel, side, (input ? pb.InputDelayHi : pb.OutputDelayHi)[i],
                                                     (input ? pb.InputDelayLo : pb.OutputDelayLo)[i],
                                                     (input ? pb.InputDelayFine : pb.OutputDelayFine)[i])};
    case Kind::EqBand:
      break;
  }
  const int band = p.band;
  const std::uint8_t bypassBits = input ? pb.InputBandBypass(c, band < 8 ? 0 : 1) : pb.OutputBandBypass[i];
  const auto bypass = static_cast<std::uint8_t>((bypassBits >> (input ? band % 8 : band)) & 1);
  const std::uint8_t type = input ? pb.InputBandType(c, band) : pb.OutputBandType(c, band);
  const std::uint8_t hi = input ? pb.InputBandFreqHi(c, band) : pb.OutputBandFreqHi(c, band);
  const std::uint8_t lo = input ? pb.InputBandFreqLo(c, band) : pb.OutputBandFreqLo(c, band);
  const std::uint8_t q = input ? pb.InputBandQ(c, band) : pb.OutputBandQ(c, band);
  const std::uint8_t gain = input ? pb.InputBandGain(c, band) : pb.OutputBandGain(c, band);
  const auto frequency = static_cast<std::uint16_t>(hi << 8 | lo);
  return {input ? CmdSetInputEqBand : CmdSetOutputEqBand,
          args::EqBand(channel, static_cast<std::uint8_t>(band), bypass, type, frequency, q, gain)};
}

void ModGroupSenders::Failed() {
  if (app_.views.RefreshGroupOnlineLabels) app_.views.RefreshGroupOnlineLabels();
}

std::int16_t ModGroupSenders::WriteMasterMuteByte(int dev, std::uint8_t value) {
  app_.link.TxData[0] = value;
  return ModRxTx(app_).SendCommandStrict(Dev16(dev), CmdWriteMemory, args::Memory(kBankLive, kMasterMuteAddress, 1));
}

void ModGroupSenders::Send(int g, int dev, const Parameter& p) {
  if (!IsMember(g, dev) || !ValidChannel(p.ch) || !Takes(dev, p)) return;
  Put(g, dev, p);
  // The editor's switches toggle the records: it must show what they hold. When no editor shows the member
  // this only copies its standby to the list row, so a drag sending many frames costs no more.
  ShowRecordsInEditor(app_, dev);
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev)];
  // Any standby byte but 0 is standby, as the editor and the device list show it (SwitchOn).
  const bool inStandby = SwitchOn(header.Standby);
  std::int16_t result = 0;
  if (p.kind == Kind::MasterMute && inStandby) {
    // A device in standby takes its master-mute byte as a memory write.
    result = WriteMasterMuteByte(dev, header.MasterMute);
  } else {
    // A member in standby has its master-mute byte held at 1 while an output's mute or polarity changes,
    // then given back the value the PC holds, as it reads: a byte off its list goes back as 1, and the PC's
    // copy takes it, so the two agree.
    const bool muteAround = inStandby && p.ch >= kFirstOutput && (p.kind == Kind::Mute || p.kind == Kind::Polarity);
    if (muteAround) {
      header.MasterMute = SwitchByte(header.MasterMute);
      WriteMasterMuteByte(dev, 1);
    }
    const Frame f = FrameOf(dev, p);
    result = ModRxTx(app_).SendCommandStrict(Dev16(dev), f.cmd, f.args);
    if (muteAround) WriteMasterMuteByte(dev, header.MasterMute);
  }
  if (result != 0) Failed();
}

void ModGroupSenders::SendGroupMasterGainToDevice(int g, int dev) { Send(g, dev, {Kind::MasterGain}); }
void ModGroupSenders::SendGroupMasterMuteToDevice(int g, int dev) { Send(g, dev, {Kind::MasterMute}); }
void ModGroupSenders::SendGroupStandbyToDevice(int g, int dev) { Send(g, dev, {Kind::Standby}); }
void ModGroupSenders::SendGroupChannelMuteToDevice(int g, int dev, int ch) { Send(g, dev, {Kind::Mute, ch}); }
void ModGroupSenders::SendGroupPolarityToDevice(int g, int dev, int ch) { Send(g, dev, {Kind::Polarity, ch}); }
void ModGroupSenders::SendGroupDelayToDevice(int g, int dev, int ch) { Send(g, dev, {Kind::Delay, ch}); }
void ModGroupSenders::SendGroupEqBypassToDevice(int g, int dev, int ch) { Send(g, dev, {Kind::EqBypass, ch}); }
void ModGroupSenders::SendGroupEqBandToDevice(int g, int dev, int ch, int band) {
  Send(g, dev, {Kind::EqBand, ch, band});
}

bool ModGroupSenders::ForEachSynced(int dev, const std::function<bool(const Parameter&)>& each) const {
  if (!each({Kind::MasterGain})) return false;
  for (int ch = 0; ch < 8; ++ch) {
    const int bands = ch < kFirstOutput ? kGroupInputBands : kGroupOutputBands;
    for (int band = 0; band < bands; ++band) {
      const Parameter p{Kind::EqBand, ch, band};
      if (Takes(dev, p) && !each(p)) return false;
    }
    for (const Kind kind : {Kind::EqBypass, Kind::Delay, Kind::Mute, Kind::Polarity}) {
      const Parameter p{kind, ch};
      if (Takes(dev, p) && !each(p)) return false;
    }
  }
  return true;
}

bool ModGroupSenders::SyncGroupToDevice(int g, int dev, const DeviceRecordsCopy* readBefore) {
  if (!IsMember(g, dev) || ListLocked(app_)) return true;  // a locked list is not synchronised
  QuietChange::Steps steps;
  // The master mute and standby go into the header, where the operation's final commands take them from.
  // The member's own standby stays on the device until then, so no frame of the sync has to mute around a
  // member in standby: the whole device is muted already.
  steps.prepare = [&](const DeviceHeader*) {
    ForEachSynced(dev, [&](const Parameter& p) {
      Put(g, dev, p);
      return true;
    });
    Put(g, dev, {Kind::MasterMute});
    Put(g, dev, {Kind::Standby});
    app_.devices.CurvesComputed[static_cast<std::size_t>(dev)] = kFalse;
    return true;
  };
  steps.write = [&](QuietChange& quiet) {
    return ForEachSynced(dev, [&](const Parameter& p) {
      const Frame f = FrameOf(dev, p);
      return quiet.Send(f.cmd, f.args);
    });
  };
  steps.finalFromPc = QuietChange::FinalFromPc::MuteAndStandby;
  steps.restoreTo = readBefore;
  // Run shows the records in an editor open on the member; its curves are computed from them there.
  StrictFailureReport report(app_);
  const ChangeRun run = QuietChange::Run(app_, dev, steps, report);
  // After a read the user goes on by connecting the member again.
  report.Describe(static_cast<std::int16_t>(dev),
                  {.name = readBefore != nullptr ? "\"Apply Group settings\"" : "Synchronize",
                   .at = run.failedAt,
                   .repeatable = readBefore == nullptr});
  if (TakenInRecords(run.outcome)) return true;
  Failed();
  return false;
}
