#include "change/quiet_change.h"

#include <cstddef>
#include <optional>

#include "common/app.h"
#include "link/rxtx.h"
#include "link/strict_failures.h"
#include "change/records_copy.h"

namespace {

// Header bytes 48..52: master mute, standby, noise generator on, type and level. The device reads 16 or
// 48 bytes at a time: the read takes 16, and these five come first.
constexpr int kQuietBytes = 5;
constexpr int kQuietRead = 16;
static_assert(offsetof(DeviceHeader, Standby) == kMasterMuteAddress + 1);
static_assert(offsetof(DeviceHeader, NoiseGenLevel) == kMasterMuteAddress + kQuietBytes - 1);

// The list entry's standby copy follows the header the operation left. A failure puts the copy back with
// every other record instead.
void FollowHeaderStandby(App& app, int dev) {
  const auto d = static_cast<std::size_t>(dev);
  app.list.DeviceList[d].Standby = app.devices.DeviceHeaders[d].Standby;
}

// The records shown: the editor's refresh when an editor window stands (it shows the list's lamp too),
// else the device list's lamp alone. Nothing is sent and no record written. After a failure this is the
// engine's ShowRecordsPutBack: the FIR curves stay as the records were put back.
void ShowRecords(App& app, int dev, bool failed) {
  if (app.views.ShowRecordsInEditor)
    app.views.ShowRecordsInEditor(dev, true, failed);
  else if (app.views.ShowListStandbyState)
    app.views.ShowListStandbyState(dev);
}

bool NoiseDiffers(const DeviceHeader& a, const DeviceHeader& b) {
  return a.NoiseGenOn != b.NoiseGenOn || a.NoiseGenType != b.NoiseGenType || a.NoiseGenLevel != b.NoiseGenLevel;
}

}  // namespace

ChangeRun QuietChange::Run(App& app, int dev, const Steps& steps, StrictFailureReport& report) {
  if (!ValidDevice(dev)) return {};
  const auto d = static_cast<std::size_t>(dev);
  std::optional<DeviceRecordsCopy> taken;
  if (steps.restoreTo == nullptr) taken = DeviceRecordsCopy::Take(app, dev);
  const DeviceRecordsCopy& before = steps.restoreTo != nullptr ? *steps.restoreTo : *taken;
  QuietChange quiet(app, dev);
  if (!quiet.Connected()) {
    const bool prepared = !steps.prepare || steps.prepare(nullptr);
    if (prepared)
      FollowHeaderStandby(app, dev);
    else
      before.Restore(app);
    ShowRecords(app, dev, !prepared);
    return {prepared ? ChangeOutcome::Offline : ChangeOutcome::Failed};
  }

  quiet.own_ = app.devices.DeviceHeaders[d];
  const bool read = steps.readOwn ? steps.readOwn(quiet.own_) && !quiet.failed_ : quiet.ReadQuietBytes();
  // What the device holds is what it sent, off its lists or not, so that the frames below bring every
  // byte to its final value; what it ends with is taken safely when the reply is in doubt.
  quiet.holds_ = quiet.own_;
  if (read) TakeQuietBytesInDoubt(quiet.own_);
  const bool prepared = read && (!steps.prepare || steps.prepare(&quiet.own_));
  if (prepared) quiet.SettleFinal(steps.finalFromPc);
  bool done = prepared && quiet.MuteFirst();
  if (done) {
    quiet.stage_ = FailedFrame::Change;
    done = steps.write(quiet) && !quiet.failed_ && quiet.SetFinal(steps.finalAnswered) && quiet.Connected();
  }
  ChangeRun run{done ? ChangeOutcome::Done : ChangeOutcome::Failed};
  if (!done) {
    before.Restore(app);
    if (report.Failed(dev)) run.failedAt = quiet.stage_;
  }
  if (done) FollowHeaderStandby(app, dev);
  ShowRecords(app, dev, !done);
  return run;
}

bool QuietChange::Connected() const {
  return app_.list.DeviceList[static_cast<std::size_t>(dev_)].Connected == kTrue && app_.link.SendSuspended != kTrue;
}

bool QuietChange::Send(DeviceCommand cmd, const CommandArgs& a) {
  // The strict sender skips a device it has taken off-line and calls that success: the operation must not
  // go on as if the frame had arrived.
  if (failed_ || !Connected()) {
    failed_ = true;
    return false;
  }
  ModRxTx rx(app_);
  const auto d16 = static_cast<std::int16_t>(dev_);
  const std::int16_t sent = rx.SendCommandStrict(d16, cmd, a);
  if (sent != 0 || !Connected()) failed_ = true;
  return !failed_;
}

bool QuietChange::WriteMemory(std::uint32_t address, int count) {
  return Send(CmdWriteMemory, args::Memory(kBankLive, address, static_cast<std::uint8_t>(count)));
}

bool QuietBytesListed(const DeviceHeader& header) {
  const auto onOff = [](std::uint8_t b) { return b <= 1; };
  return onOff(header.MasterMute) && onOff(header.Standby) && onOff(header.NoiseGenOn) &&
         NoiseTypeListed(header.NoiseGenType) && NoiseLevelListed(header.NoiseGenLevel);
}

void TakeQuietBytesInDoubt(DeviceHeader& own) {
  if (QuietBytesListed(own)) return;
  own.MasterMute = 1;
  own.NoiseGenOn = 0;
}

bool QuietChange::ReadQuietBytes() {
  // These bytes decide what the device is left with: a reply that is no sane answer to this read counts as
  // none (as every reply does), and the operation stops before it changes anything.
  if (!Send(CmdReadMemory, args::Memory(kBankLive, kMasterMuteAddress, kQuietRead))) return false;
  const auto& rx = app_.link.RxBuffer;
  own_.MasterMute = rx[4];
  own_.Standby = rx[5];
  own_.NoiseGenOn = rx[6];
  own_.NoiseGenType = rx[7];
  own_.NoiseGenLevel = rx[8];
  return true;
}

void QuietChange::SettleFinal(FinalFromPc fromPc) {
  DeviceHeader& header = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev_)];
  if (fromPc == FinalFromPc::Nothing) {
    header.MasterMute = own_.MasterMute;
    header.Standby = own_.Standby;
  }
  if (fromPc != FinalFromPc::All) {
    header.NoiseGenOn = own_.NoiseGenOn;
    header.NoiseGenType = own_.NoiseGenType;
    header.NoiseGenLevel = own_.NoiseGenLevel;
  }
  BringQuietBytesIntoRange(header);
}

bool QuietChange::MuteFirst() {
  if (holds_.MasterMute == 1) return true;
  stage_ = FailedFrame::FirstMute;
  app_.link.TxData[0] = 1;
  if (!WriteMemory(kMasterMuteAddress, 1)) return false;
  holds_.MasterMute = 1;
  return true;
}

void QuietChange::QuietenHeaderImage() {
  // These header fields lie at their record offsets in the image.
  DeviceImage& image = app_.devices.ImageBuffer;
  image[offsetof(DeviceHeader, MasterMute)] = 1;
  image[offsetof(DeviceHeader, Standby)] = SwitchByte(own_.Standby);
  image[offsetof(DeviceHeader, NoiseGenOn)] = 0;
  holds_.MasterMute = 1;
  holds_.Standby = SwitchByte(own_.Standby);
  holds_.NoiseGenOn = 0;
  holds_.NoiseGenType = image[offsetof(DeviceHeader, NoiseGenType)];
  holds_.NoiseGenLevel = image[offsetof(DeviceHeader, NoiseGenLevel)];
}

bool QuietChange::SetFinal(const std::function<void()>& answered) {
  const DeviceHeader& meant = app_.devices.DeviceHeaders[static_cast<std::size_t>(dev_)];
  const struct {
    bool needed;
    DeviceCommand cmd;
    CommandArgs args;
  } commands[] = {
      {NoiseDiffers(meant, holds_), CmdSetNoiseGenerator,
       args::NoiseGenerator(meant.NoiseGenOn, meant.NoiseGenType, meant.NoiseGenLevel)},
      {meant.Standby != holds_.Standby, CmdSetStandby, args::Standby(meant.Standby)},
      {meant.MasterMute != holds_.MasterMute, CmdSetMasterMute, args::MasterMute(meant.MasterMute)},
  };
  for (const auto& c : commands) {
    // A device that does not answer the master mute at the end may have carried it out: all else it took.
    if (c.cmd == CmdSetMasterMute) stage_ = FailedFrame::LastCommand;
    if (c.needed && !Send(c.cmd, c.args)) return false;
    if (answered) answered();
  }
  return true;
}
