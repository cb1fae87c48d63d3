/*
 * Keeps linked channels of the open device in step. The link and stereo boxes are stored as
 * working flags, packed into two header bytes and written to the device; decoding goes the other
 * way. After an edit, the copy methods ask Targets for the channels linked to the edited one and
 * pass the change on by one of two routes: some write the target's record fields and send a
 * command themselves, others set the target's control or record bit and call the ordinary sender.
 * The edited channel must already hold its new value when a copy runs, and both routes work on
 * CurrentDevice and stop at once when editing is not allowed.
 */
#include "engine/linking.h"

#include <algorithm>

#include "common/app.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "controls/editor_controls.h"
#include "engine/editor_lock.h"
#include "engine/engine_level.h"
#include "engine/engine_sources.h"
#include "link/commands.h"
#include "link/rxtx.h"

namespace {

constexpr int kOrange = 33023;
constexpr int kGrey = 12632256;
constexpr int kInputLinksAddress = 46;
constexpr int kOutputLinksAddress = 47;

// The two channels of pair p.
constexpr int PairLow(int p) { return 2 * p; }
// Pairs 0 and 1 are inputs, 2 and 3 outputs: pair 2 covers channels 4 and 5.
constexpr int PairHigh(int p) { return 2 * p + 1; }

}  // namespace

// Works from the flags in memory, not from the header bytes, so a changed box counts from the next
// copy on, whether or not its write reached the device.
std::vector<int> ModLinking::Targets(int c) const {
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  return LinkTargets(app_.links.LinkFlags[dev], app_.links.StereoFlags[dev], c);
}

// Narrows Targets to outputs in the same crossover mode as c. If output 4 is linked to 5 and 6,
// and 4 and 5 are in mode 1 but 6 in mode 0, only 5 is returned. An input channel or an invalid
// device gives an empty list.
std::vector<int> ModLinking::FirTargets(int c) const {
  const int dev = app_.shell.CurrentDevice;
  if (c < 4 || c > 7 || !ValidDevice(dev)) return {};
  const auto& mode = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)].CrossoverMode;
  std::vector<int> targets;
  for (int t : Targets(c))
    if (mode[static_cast<std::size_t>(t)] == mode[static_cast<std::size_t>(c)]) targets.push_back(t);
  return targets;
}

void ModLinking::SendInputLink(int index) {
  if (index >= 0 && index <= 3) SendSideLink(index, 0);
}

void ModLinking::SendOutputLink(int index) {
  if (index >= 4 && index <= 7) SendSideLink(index, 2);
}

// The link box `index` of the side whose pairs start at `firstPair` (0 inputs, 2 outputs).
void ModLinking::SendSideLink(int index, int firstPair) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int value = ed->CheckLinkOut[index].Value();
  // The box's value is stored as it is; the colour here and the tests elsewhere take exactly 1 as
  // linked.
  app_.links.LinkFlags[dev][static_cast<std::size_t>(index)] = static_cast<std::int16_t>(value);
  ed->LblLinkOut[index].SetForeColor(value == 1 ? kOrange : kGrey);
  // Reads the boxes rather than the flags, and covers both pairs of the side although one box
  // changed.
  UpdateSideEnabling(firstPair);
  SendLinkSettings();
}

// A pair with a channel in the link set cannot be stereo-linked, except on the two-input models, which do
// not show the stereo boxes at all.
void ModLinking::UpdateSideEnabling(int firstPair) {
  EditorControls* ed = app_.views.Editor;
  const int dev = app_.shell.CurrentDevice;
  const int model = app_.list.DeviceList[static_cast<std::size_t>(dev)].ModelCode;
  const bool twoInputModel = model == 1 || model == 2;
  for (int p = firstPair; p < firstPair + 2; ++p) {
    const bool anySet = ed->CheckLinkOut[PairLow(p)].Value() == 1 || ed->CheckLinkOut[PairHigh(p)].Value() == 1;
    // With box 5 ticked, pair 2 loses its stereo box unless the model code is 1 or 2. With neither
    // box of the pair ticked, the stereo box is enabled on every model.
    const bool enabled = anySet ? twoInputModel : true;
    ed->CheckLinkStereo[p].SetEnabled(enabled);
    ed->LblLinkStereo[p].SetEnabled(enabled);
  }
}

void ModLinking::SendStereoLink(int pair) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed != nullptr && pair >= 0 && pair < kStereoPairCount) {
    const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
    app_.links.StereoFlags[dev][static_cast<std::size_t>(pair)] =
        static_cast<std::int16_t>(ed->CheckLinkStereo[pair].Value());
    // Picks the first pair of the side, so pair 3 refreshes pairs 2 and 3 and leaves the inputs
    // alone.
    const int first = pair < 2 ? 0 : 2;
    UpdatePairAfterStereo(first);
    UpdatePairAfterStereo(first + 1);
  }
  SendLinkSettings();
}

// Keeps the two kinds of link exclusive on the screen. A stereo pair locks both of its link boxes;
// a pair without stereo gets them back, but its stereo box is disabled while either channel is in
// the link set.
void ModLinking::UpdatePairAfterStereo(int q) {
  EditorControls* ed = app_.views.Editor;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const int a = PairLow(q);
  const int b = PairHigh(q);
  const bool stereo = app_.links.StereoFlags[dev][static_cast<std::size_t>(q)] == 1;
  ed->LblLinkStereo[q].SetForeColor(stereo ? kOrange : kGrey);
  ed->CheckLinkOut[a].SetEnabled(!stereo);
  ed->LblLinkOut[a].SetEnabled(!stereo);
  ed->CheckLinkOut[b].SetEnabled(!stereo);
  ed->LblLinkOut[b].SetEnabled(!stereo);
  if (!stereo) {
    const auto& flags = app_.links.LinkFlags[dev];
    // This branch can only disable the stereo box. Enabling it again is the work of
    // UpdateSideEnabling, when a link box changes.
    if (flags[static_cast<std::size_t>(a)] == 1 || flags[static_cast<std::size_t>(b)] == 1) {
      ed->LblLinkStereo[q].SetEnabled(false);
      ed->CheckLinkStereo[q].SetEnabled(false);
    }
  }
}

// The value travels in the shared transmit buffer, not in the command's arguments, so it must be
// placed there right before the send. The result is SendCommand's, with 0 for success.
std::int16_t ModLinking::WriteHeaderByte(int address, std::uint8_t value) {
  app_.link.TxData[0] = value;
  return ModRxTx(app_).SendCommand(app_.shell.CurrentDevice, CmdWriteMemory,
                                   args::Memory(kBankLive, static_cast<std::uint32_t>(address), 1));
}

// Both bytes are stored in the PC's header before anything is sent, so a failed write never loses the
// edit from the PC's copy; only the sending stops at the first failure.
void ModLinking::SendLinkSettings() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const auto& flags = app_.links.LinkFlags[dev];
  const auto& stereo = app_.links.StereoFlags[dev];
  auto& header = app_.devices.DeviceHeaders[dev];
  // The second argument is the side's first channel, 0 for inputs and 4 for outputs, and the two
  // stereo flags are those of the same side's pairs.
  header.InputLinks = EncodeLinkByte(flags, 0, stereo[0], stereo[1]);
  header.OutputLinks = EncodeLinkByte(flags, 4, stereo[2], stereo[3]);
  if (WriteHeaderByte(kInputLinksAddress, header.InputLinks) != 0) return;
  WriteHeaderByte(kOutputLinksAddress, header.OutputLinks);
}

// The counterpart of SendLinkSettings, for use once the header holds the device's bytes. It
// overwrites the working flags of the open device and neither touches the boxes nor sends
// anything.
void ModLinking::DecodeLinkSettings() {
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const auto& header = app_.devices.DeviceHeaders[dev];
  DecodeLinkBytes(header.InputLinks, header.OutputLinks, app_.links.LinkFlags[dev], app_.links.StereoFlags[dev]);
}

// ---- Field copy -------------------------------------------------------------------------------------------

namespace {

// The edited channel's bit of a flag byte copied into the target's bit (k, kc: bit numbers of target and
// source); the other bits stay.
std::uint8_t CopyBit(std::uint8_t byte, int k, int kc) {
  // The target's bit is cleared first so that a clear source bit also reaches the target. With
  // byte 0001 in binary, k = 2 and kc = 0 the result is 0101. k and kc must differ: with equal
  // numbers the source bit would be gone before it is tested.
  byte = static_cast<std::uint8_t>(byte & BitClearMasks[static_cast<std::size_t>(k)]);
  if ((byte & BitMasks[static_cast<std::size_t>(kc)]) != 0) byte = static_cast<std::uint8_t>(byte | BitMasks[static_cast<std::size_t>(k)]);
  return byte;
}

}  // namespace

namespace {

// SuppressDrawing held at 1 for one computation.
class SuppressedDrawing {
 public:
  // The end of the scope sets the flag to 0 and does not restore an earlier value, so these scopes
  // must not be nested: the inner one would switch drawing back on for the rest of the outer one.
  explicit SuppressedDrawing(App& app) : app_(app) { app_.curves.SuppressDrawing = 1; }
  ~SuppressedDrawing() { app_.curves.SuppressDrawing = 0; }
  SuppressedDrawing(const SuppressedDrawing&) = delete;
  SuppressedDrawing& operator=(const SuppressedDrawing&) = delete;

 private:
  App& app_;
};

// Channels are numbered 0..3 for inputs and 4..7 for outputs; any other number fails both tests,
// which is how the copies below turn away an unusable CurrentChannel.
bool IsInput(int ch) { return ch >= 0 && ch <= 3; }
bool IsOutput(int ch) { return ch >= 4 && ch <= 7; }

}  // namespace

namespace {

// Runs copy(t) then send(t) for every target of channel c. On the stereo path the result is not looked at;
// on the link-set path a failed command ends the walk.
template <class Copy, class Send>
void ForEachFieldCopyTarget(App& app, const ModLinking& links, int c, Copy&& copy, Send&& send) {
  const auto dev = static_cast<std::size_t>(app.shell.CurrentDevice);
  // The stereo flag of c's pair is read once, before the walk, and decides how failures are
  // treated for all of its targets.
  const bool stereo = app.links.StereoFlags[dev][static_cast<std::size_t>(StereoPairOf(c))] == 1;
  for (int t : links.Targets(c)) {
    // The record is written before the send, so a target whose command fails still has the new
    // values in the PC's copy. If targets 1, 2 and 3 are in a link set and the command for 2
    // fails, 1 and 2 are changed in the records and 3 is left as it was.
    copy(t);
    if (send(t) != 0 && !stereo) return;
  }
}

}  // namespace

// Bypass is one bit per input in a shared byte, while threshold, release and attack have an array
// entry per input, hence the two ways of copying.
void ModLinking::CopyNoiseGateToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsInput(c) || app_.views.Editor == nullptr) return;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        pb.GateBypass = CopyBit(pb.GateBypass, t, c);
        pb.GateThreshold[t] = pb.GateThreshold[c];
        pb.GateRelease[t] = pb.GateRelease[c];
        pb.GateAttack[t] = pb.GateAttack[c];
      },
      [&](int t) {
        // The bypass argument comes from the page's box and not from the bit copied above, so the
        // box must be showing channel c when this runs. The other values are read from c, whose
        // fields the target now shares.
        return ModRxTx(app_).SendCommand(
            app_.shell.CurrentDevice, CmdSetNoiseGate,
            args::NoiseGate(static_cast<std::uint8_t>(t),
                            static_cast<std::uint8_t>(app_.views.Editor->CheckNGByp.Value()), pb.GateThreshold[c],
                            pb.GateRelease[c], pb.GateAttack[c]));
      });
}

void ModLinking::CopyLimiterToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsOutput(c) || app_.views.Editor == nullptr) return;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  // The limiter fields and its command count outputs from 0, so channel 6 is entry 2.
  const int oc = c - 4;
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        const int ot = t - 4;
        pb.LimiterFlags = CopyBit(pb.LimiterFlags, ot, oc);
        pb.LimiterThreshold[ot] = pb.LimiterThreshold[oc];
        pb.LimiterRelease[ot] = pb.LimiterRelease[oc];
        pb.LimiterAttack[ot] = pb.LimiterAttack[oc];
      },
      [&](int t) {
        // The limiter's arguments run attack, release, threshold, the reverse of the gate's order.
        // All are bytes, so a swapped pair would still compile.
        return ModRxTx(app_).SendCommand(
            app_.shell.CurrentDevice, CmdSetLimiter,
            args::Limiter(static_cast<std::uint8_t>(t - 4),
                          static_cast<std::uint8_t>(app_.views.Editor->CheckLimByp.Value()), pb.LimiterAttack[oc],
                          pb.LimiterRelease[oc], pb.LimiterThreshold[oc]));
      });
}

void ModLinking::CopyCompressorToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsInput(c) || app_.views.Editor == nullptr) return;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        // CompBypass holds one bit for each input; the target's bit alone changes, and the bypass
        // of unlinked inputs is kept.
        pb.CompBypass = CopyBit(pb.CompBypass, t, c);
        pb.CompThreshold[t] = pb.CompThreshold[c];
        pb.CompRatio[t] = pb.CompRatio[c];
        pb.CompKnee[t] = pb.CompKnee[c];
        pb.CompRelease[t] = pb.CompRelease[c];
        pb.CompAttack[t] = pb.CompAttack[c];
        pb.CompMakeUp[t] = pb.CompMakeUp[c];
      },
      [&](int t) {
        return ModRxTx(app_).SendCommand(
            app_.shell.CurrentDevice, CmdSetCompressor,
            args::Compressor(static_cast<std::uint8_t>(t),
                             static_cast<std::uint8_t>(app_.views.Editor->CheckCmpByp.Value()), pb.CompThreshold[c],
                             pb.CompRatio[c], pb.CompKnee[c], pb.CompRelease[c], pb.CompAttack[c],
                             pb.CompMakeUp[c]));
      });
}

void ModLinking::CopyDelayToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsInput(c) && !IsOutput(c)) return;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  const bool input = IsInput(c);
  // These references choose the input or output arrays once, so both lambdas work for either side.
  // They point into the live program block, and writing through them changes the record.
  auto& hi = input ? pb.InputDelayHi : pb.OutputDelayHi;
  auto& lo = input ? pb.InputDelayLo : pb.OutputDelayLo;
  auto& fine = input ? pb.InputDelayFine : pb.OutputDelayFine;
  const int sc = input ? c : c - 4;
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        const int st = input ? t : t - 4;
        hi[st] = hi[sc];
        lo[st] = lo[sc];
        fine[st] = fine[sc];
      },
      [&](int t) {
        // The command names a channel by its number within the side and a side code, 0 for inputs
        // and 1 for outputs: channel 6 goes out as 2 and 1.
        return ModRxTx(app_).SendCommand(
            app_.shell.CurrentDevice, CmdSetChannelDelay,
            args::ChannelDelay(static_cast<std::uint8_t>(input ? t : t - 4), input ? 0 : 1, hi[sc], lo[sc], fine[sc]));
      });
}

void ModLinking::CopyEqBypassToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsInput(c) && !IsOutput(c)) return;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  auto& pb = app_.devices.ProgramBlocks[dev];
  auto& ds = app_.devices.DeviceSettings[dev];
  const bool input = IsInput(c);
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        // Two numberings meet here: ChannelEqBypass is indexed by channel 0..7, while each bypass
        // byte counts its own side from bit 0. Output channel 5 uses flag 5 and bit 1.
        const int bit = input ? t : t - 4;
        ds.ChannelEqBypass[static_cast<std::size_t>(t)] = ds.ChannelEqBypass[static_cast<std::size_t>(c)];
        std::uint8_t& byte = input ? pb.InputEqBypass : pb.OutputEqBypass;
        byte = static_cast<std::uint8_t>(byte & BitClearMasks[static_cast<std::size_t>(bit)]);
        if (ds.ChannelEqBypass[static_cast<std::size_t>(t)] != 0)
          byte = static_cast<std::uint8_t>(byte | BitMasks[static_cast<std::size_t>(bit)]);
        // Declared after the record writes and alive to the end of this lambda, so it covers
        // whichever curve updates follow and is gone before the command is sent.
        SuppressedDrawing quiet(app_);
        ModGraph graph(app_);
        const int first = ChannelFirstBand[static_cast<std::size_t>(t)];
        if (ds.ChannelEqBypass[static_cast<std::size_t>(t)] != 0) {
          graph.UpdateBandCurve(static_cast<std::int16_t>(first));  // a bypassed total stays flat
        } else {
          // With the EQ in use, each band of the target is computed again: 13 for an input, 4 for
          // an output.
          const int bands = input ? 13 : 4;
          for (int k = 0; k < bands; ++k) graph.UpdateBandCurve(static_cast<std::int16_t>(first + k));
        }
      },
      [&](int t) {
        return ModRxTx(app_).SendCommand(
            app_.shell.CurrentDevice, CmdSetEqBypass,
            args::EqBypass(static_cast<std::uint8_t>(input ? t : t - 4), input ? 0 : 1,
                           static_cast<std::uint8_t>(ds.ChannelEqBypass[static_cast<std::size_t>(c)])));
      });
}

namespace {

// The band command of band b of channel ch carrying the channel's stored fields.
CommandArgs BandArgs(const ProgramBlock& pb, const DeviceSettingsRecord& ds, int ch, int b, int bypassBand) {
  // Band b counts within the channel, whereas bypassBand is the index into the array that runs
  // over the bands of all channels. The frequency is joined from its two bytes: 0x03 and 0xE8 give
  // 0x03E8, which is 1000.
  const bool input = ch < 4;
  const int s = input ? ch : ch - 4;
  const std::uint8_t type = input ? pb.InputBandType(s, b) : pb.OutputBandType(s, b);
  const std::uint8_t hi = input ? pb.InputBandFreqHi(s, b) : pb.OutputBandFreqHi(s, b);
  const std::uint8_t lo = input ? pb.InputBandFreqLo(s, b) : pb.OutputBandFreqLo(s, b);
  const std::uint8_t q = input ? pb.InputBandQ(s, b) : pb.OutputBandQ(s, b);
  const std::uint8_t gain = input ? pb.InputBandGain(s, b) : pb.OutputBandGain(s, b);
  return args::EqBand(static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(b),
                      static_cast<std::uint8_t>(ds.BandBypass[static_cast<std::size_t>(bypassBand)]), type,
                      static_cast<std::uint16_t>(hi << 8 | lo), q, gain);
}

}  // namespace

// Copies nothing but the band gains. Type, frequency, Q and bypass stay the target's own, which is
// why each command is built from the target's fields and not from the source's.
void ModLinking::CopyFlatEqToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsInput(c) && !IsOutput(c)) return;
  const int dev = app_.shell.CurrentDevice;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  auto& ds = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)];
  const bool input = IsInput(c);
  const int bands = input ? 13 : 4;
  const int sc = input ? c : c - 4;
  // Every band command counts, on both paths: the first failure ends the copy.
  for (int t : Targets(c)) {
    const int st = input ? t : t - 4;
    for (int k = 0; k < bands; ++k) {
      // The device settings keep the bands of all channels in one array, so a band is found from
      // its channel's first band; the program block is addressed by side channel and band instead.
      const int src = ChannelFirstBand[static_cast<std::size_t>(c)] + k;
      const int dst = ChannelFirstBand[static_cast<std::size_t>(t)] + k;
      if (input) pb.InputBandGain(st, k) = pb.InputBandGain(sc, k);
      else pb.OutputBandGain(st, k) = pb.OutputBandGain(sc, k);
      // The gain is held in both records, and both must change together, because the command reads
      // the program block while the settings keep their own value.
      ds.BandGain[static_cast<std::size_t>(dst)] = ds.BandGain[static_cast<std::size_t>(src)];
      {
        // The inner block ends the suppression before the command goes out, so drawing is not held
        // back during the send or after an early return.
        SuppressedDrawing quiet(app_);
        ModGraph(app_).UpdateBandCurve(static_cast<std::int16_t>(dst));
      }
      // BandArgs runs after the gain was copied and therefore sends the new one. On a failure this
      // band is already changed in the records, while later bands and targets are untouched.
      if (ModRxTx(app_).SendCommand(static_cast<std::int16_t>(dev), input ? CmdSetInputEqBand : CmdSetOutputEqBand,
                                    BandArgs(pb, ds, t, k, dst)) != 0)
        return;
    }
  }
}

void ModLinking::CopyEqBandToLinkedChannels(int band) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsInput(c) && !IsOutput(c)) return;
  const bool input = IsInput(c);
  // Output bands arrive numbered after the 13 input bands, so 15 means output band 2. The range
  // test below also turns away a band of the wrong side: for an output channel, band 5 becomes -8.
  const int b = input ? band : band - 13;
  if (b < 0 || b >= (input ? 13 : 4)) return;
  const int dev = app_.shell.CurrentDevice;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  auto& ds = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)];
  const int sc = input ? c : c - 4;
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        const int st = input ? t : t - 4;
        const auto src = static_cast<std::size_t>(ChannelFirstBand[static_cast<std::size_t>(c)] + b);
        const auto dst = static_cast<std::size_t>(ChannelFirstBand[static_cast<std::size_t>(t)] + b);
        if (input) {
          pb.InputBandType(st, b) = pb.InputBandType(sc, b);
          pb.InputBandFreqHi(st, b) = pb.InputBandFreqHi(sc, b);
          pb.InputBandFreqLo(st, b) = pb.InputBandFreqLo(sc, b);
          pb.InputBandQ(st, b) = pb.InputBandQ(sc, b);
          pb.InputBandGain(st, b) = pb.InputBandGain(sc, b);
        } else {
          pb.OutputBandType(st, b) = pb.OutputBandType(sc, b);
          pb.OutputBandFreqHi(st, b) = pb.OutputBandFreqHi(sc, b);
          pb.OutputBandFreqLo(st, b) = pb.OutputBandFreqLo(sc, b);
          pb.OutputBandQ(st, b) = pb.OutputBandQ(sc, b);
          pb.OutputBandGain(st, b) = pb.OutputBandGain(sc, b);
        }
        // The settings hold the same band in their own form, so they are copied as well; the mask
        // below and the bypass argument of the command are both taken from them.
        ds.BandType[dst] = ds.BandType[src];
        ds.BandFreq[dst] = ds.BandFreq[src];
        ds.BandGain[dst] = ds.BandGain[src];
        ds.BandQ[dst] = ds.BandQ[src];
        ds.BandBypass[dst] = ds.BandBypass[src];
        // The target's whole bypass mask, rebuilt from all of its band flags.
        const int first = ChannelFirstBand[static_cast<std::size_t>(t)];
        int mask = 0;
        for (int k = 0; k < (input ? 13 : 4); ++k)
          if (ds.BandBypass[static_cast<std::size_t>(first + k)] != 0) mask |= 1 << k;
        if (input) {
          // Thirteen flags need two bytes, with bands 0..7 in byte 0 and bands 8..12 in byte 1.
          // Bands 0 and 9 bypassed give the mask 0x201, stored as 2 in byte 1 and 1 in byte 0.
          pb.InputBandBypass(st, 1) = static_cast<std::uint8_t>((mask >> 8) & 0xFF);
          pb.InputBandBypass(st, 0) = static_cast<std::uint8_t>(mask & 0xFF);
        } else {
          pb.OutputBandBypass[static_cast<std::size_t>(st)] = static_cast<std::uint8_t>(mask);
        }
        // Comes after all of the field copies, so that the band's curve is computed with its new
        // values in place.
        SuppressedDrawing quiet(app_);
        ModGraph(app_).UpdateBandCurve(static_cast<std::int16_t>(dst));
      },
      [&](int t) {
        const auto dst = ChannelFirstBand[static_cast<std::size_t>(t)] + b;
        // The arguments are built for the source channel c, so the channel byte at the front has
        // to be replaced by the target's number. Without that the command would address c again.
        CommandArgs a = BandArgs(pb, ds, c, b, dst);
        a[0] = static_cast<std::uint8_t>(input ? t : t - 4);
        return ModRxTx(app_).SendCommand(static_cast<std::int16_t>(dev),
                                         input ? CmdSetInputEqBand : CmdSetOutputEqBand, a);
      });
}

void ModLinking::CopyCrossoverToLinkedChannels(int edge) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  if (!IsOutput(c) || (edge != 0 && edge != 1)) return;
  const int dev = app_.shell.CurrentDevice;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(dev)];
  auto& ds = app_.devices.DeviceSettings[static_cast<std::size_t>(dev)];
  const int oc = c - 4;
  // The settings keep two entries per output, edge 0 the high-pass and edge 1 the low-pass: the
  // low-pass of channel 6 is entry 2 x 2 + 1 = 5.
  const auto i = static_cast<std::size_t>(2 * oc + edge);
  // The program block keeps each edge in arrays of its own, so the edge picks the array and the
  // output number alone picks the entry.
  auto& hi = edge == 0 ? pb.HighPassFreqHi : pb.LowPassFreqHi;
  auto& lo = edge == 0 ? pb.HighPassFreqLo : pb.LowPassFreqLo;
  auto& slope = edge == 0 ? pb.HighPassSlope : pb.LowPassSlope;
  ForEachFieldCopyTarget(
      app_, *this, c,
      [&](int t) {
        const int ot = t - 4;
        const auto j = static_cast<std::size_t>(2 * ot + edge);
        // Frequency and slope are copied in the settings' form before the curve update, and in the
        // program block's byte form after it. Both are needed to keep the two records in
        // agreement.
        ds.CrossoverFreq[j] = ds.CrossoverFreq[i];
        ds.CrossoverSlope[j] = ds.CrossoverSlope[i];
        {
          SuppressedDrawing quiet(app_);
          ModGraph(app_).UpdateCrossoverCurve(static_cast<std::int16_t>(j));
        }
        hi[static_cast<std::size_t>(ot)] = hi[static_cast<std::size_t>(oc)];
        lo[static_cast<std::size_t>(ot)] = lo[static_cast<std::size_t>(oc)];
        slope[static_cast<std::size_t>(ot)] = slope[static_cast<std::size_t>(oc)];
      },
      [&](int t) {
        // Sends the source's stored bytes, equal to the target's by now, with the frequency joined
        // from high and low byte.
        return ModRxTx(app_).SendCommand(
            static_cast<std::int16_t>(dev), CmdSetIirCrossover,
            args::IirCrossover(static_cast<std::uint8_t>(t - 4), static_cast<std::uint8_t>(edge),
                               static_cast<std::uint16_t>(hi[static_cast<std::size_t>(oc)] << 8 |
                                                          lo[static_cast<std::size_t>(oc)]),
                               slope[static_cast<std::size_t>(oc)]));
      });
}

// ---- Through the senders ----------------------------------------------------------------------------------

namespace {

// The source channel of a control index (0..7 a channel's own control, `pageIndex` the channel page's,
// acting on CurrentChannel); -1 for any other index.
int SourceChannel(const App& app, int index, int pageIndex) {
  if (index >= 0 && index <= 7) return index;
  // CurrentChannel is passed on unchecked, so the callers test the result against 0..7 as well as
  // for -1.
  if (index == pageIndex) return app.editor.CurrentChannel;
  return -1;
}

bool StereoLinked(const App& app, int c) {
  const auto dev = static_cast<std::size_t>(app.shell.CurrentDevice);
  // The range test stands first because it protects the array access behind it.
  return c >= 0 && c <= 7 && app.links.StereoFlags[dev][static_cast<std::size_t>(StereoPairOf(c))] == 1;
}

}  // namespace

void ModLinking::CopyPolarityToLinkedChannels(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int c = SourceChannel(app_, index, kChannelPageControl);
  if (ed == nullptr || c < 0 || c > 7) return;
  ModLevel level(app_);
  ModGraph graph(app_);
  auto copyBox = [&](int t) {
    // The flag covers just the write to the box, so that the box's handler does no work for it,
    // and is cleared again before the sender is called for the target.
    app_.editor.RefreshInProgress = kTrue;
    // The value is read from the box the user worked, which may be the channel page's, and not
    // from the box of channel c.
    ed->Check2[t].SetValue(ed->Check2[index].Value());
    app_.editor.RefreshInProgress = kFalse;
  };
  if (StereoLinked(app_, c) && index == kChannelPageControl) {
    // The channel page's box reaches both channels of the pair, the current one a second time.
    const int a = c & ~1;
    // Clearing the lowest bit of c gives the even channel of the pair: for c = 5, a is 4 and b is
    // 5.
    const int b = a + 1;
    app_.editor.RefreshInProgress = kTrue;
    ed->Check2[a].SetValue(ed->Check2[index].Value());
    ed->Check2[b].SetValue(ed->Check2[index].Value());
    app_.editor.RefreshInProgress = kFalse;
    level.SendPolarity(a);
    level.SendPolarity(b);
    // The curve is asked for by the channel's first band number, not by the channel number. It
    // follows the polarity sends, so both channels are set before either curve is computed.
    graph.ComputeChannelCurve(ChannelFirstBand[static_cast<std::size_t>(a)]);
    graph.ComputeChannelCurve(ChannelFirstBand[static_cast<std::size_t>(b)]);
    return;
  }
  for (int t : Targets(c)) {
    copyBox(t);
    level.SendPolarity(t);
    graph.ComputeChannelCurve(ChannelFirstBand[static_cast<std::size_t>(t)]);
  }
}

void ModLinking::CopyMuteToLinkedChannels(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = SourceChannel(app_, index, kChannelPageControl);
  if (c < 0 || c > 7) return;
  auto& pb = app_.devices.ProgramBlocks[static_cast<std::size_t>(app_.shell.CurrentDevice)];
  ModLevel level(app_);
  for (int t : Targets(c)) {
    const bool input = t < 4;
    std::uint8_t& mutes = input ? pb.InputMutes : pb.OutputMutes;
    const int bit = input ? t : t - 4;
    // The source's bit is looked up in the byte chosen by the target's side, which fits because
    // links join channels of one side.
    const int sourceBit = c < 4 ? c : c - 4;
    // Read before the target's bit is cleared, so a target equal to the source would keep its
    // state.
    const bool muted = (mutes & BitMasks[static_cast<std::size_t>(sourceBit)]) != 0;
    mutes = static_cast<std::uint8_t>(mutes & BitClearMasks[static_cast<std::size_t>(bit)]);
    if (muted) mutes = static_cast<std::uint8_t>(mutes | BitMasks[static_cast<std::size_t>(bit)]);
    // The sender follows the record write, since the new mute state is placed in the program block
    // and in no control.
    level.SendMute(t);
  }
}

void ModLinking::CopyGainToLinkedChannels(int index) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  const int c = SourceChannel(app_, index, kChannelPageKnob);
  if (ed == nullptr || c < 0 || c > 7) return;
  ModLevel level(app_);
  // Code writes of a value holder raise no change event, so each target is sent once, here.
  for (int t : Targets(c)) {
    // The slider position is copied, not the gain code, and SendGain is then called for the target
    // as if its own knob had been moved. Here too, index may be the channel page's knob.
    ed->Slider1[t].SetValue(ed->Slider1[index].Value());
    level.SendGain(t);
  }
}

void ModLinking::CopyInputSourceToLinkedChannels(int input) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || input < 0 || input > 3) return;
  ModSources sources(app_);
  for (int t : Targets(input)) {
    app_.editor.RefreshInProgress = kTrue;
    // Copying the position is enough, because the source lists of all inputs are filled for the
    // same device and a position names the same source in each.
    ed->ComboInSource[t].SetListIndex(ed->ComboInSource[input].ListIndex());
    app_.editor.RefreshInProgress = kFalse;
    // Besides sending, this stores the target's source and refills its priority lists, which is
    // why the priority copy has to come later.
    sources.SendInputSource(t);
  }
}

// Runs after the source copy: each target's lists are then built for the same own source, so a position
// names the same source in both inputs.
void ModLinking::CopySourcePriorityToLinkedChannels(int input) {
  if (!ModEditorLock(app_).EditAllowed()) return;
  EditorControls* ed = app_.views.Editor;
  if (ed == nullptr || input < 0 || input > 3) return;
  ModSources sources(app_);
  for (int t : Targets(input)) {
    // Both lists are set before either sender runs, because a sender moves the other list to
    // "None" when the two name the same source. With one list set alone, an old choice in the
    // other could clash with it, and that interim pair would be stored and sent.
    app_.editor.RefreshInProgress = kTrue;
    ed->ComboSourcePriority2[t].SetListIndex(ed->ComboSourcePriority2[input].ListIndex());
    ed->ComboSourcePriority3[t].SetListIndex(ed->ComboSourcePriority3[input].ListIndex());
    app_.editor.RefreshInProgress = kFalse;
    sources.SendSourcePriority2(t);
    sources.SendSourcePriority3(t);
  }
}

void ModLinking::CopyCrossoverModeToLinkedChannels() {
  if (!ModEditorLock(app_).EditAllowed()) return;
  const int c = app_.editor.CurrentChannel;
  const int dev = app_.shell.CurrentDevice;
  if (c < 4 || c > 7 || !ValidDevice(dev)) return;
  const auto d = static_cast<std::size_t>(dev);
  auto& mode = app_.devices.DeviceSettings[d].CrossoverMode;
  auto& pb = app_.devices.ProgramBlocks[d];
  ModRxTx rx(app_);
  for (int t : Targets(c)) {
    mode[static_cast<std::size_t>(t)] = mode[static_cast<std::size_t>(c)];
    // The byte is rebuilt from the modes of all four outputs instead of changing one bit, so it
    // always matches the mode array: outputs 4 and 6 in mode 1 give 0101 in binary, which is 5.
    std::uint8_t bits = 0;
    for (int i = 0; i < 4; ++i)
      if (mode[static_cast<std::size_t>(4 + i)] == 1) bits = static_cast<std::uint8_t>(bits | BitMasks[static_cast<std::size_t>(i)]);
    pb.FirModeBits = bits;
    // The device is told 1 for mode 1 and 0 for any other stored value.
    const auto copied = static_cast<std::uint8_t>(mode[static_cast<std::size_t>(t)] == 1 ? 1 : 0);
    // A failed command ends this walk for a stereo pair too, unlike in the field copies. The
    // failed target already has its new mode in the records, but its curve is not restored.
    if (rx.SendCommand(static_cast<std::int16_t>(dev), CmdSetCrossoverMode,
                       args::CrossoverMode(static_cast<std::uint8_t>(t - 4), copied)) != 0)
      return;
    if (copied == 1) {
      // The target shows its own last FIR response again; drawing is the caller's.
      auto& live = app_.curves.FirCurves(dev)[static_cast<std::size_t>(t - 4)];
      const auto& saved = app_.fir.FirCurvesSaved[d][static_cast<std::size_t>(t - 4)];
      // The last graph point is limited to the curve's final index, so the loop cannot write past
      // its end.
      const int last = std::clamp<int>(app_.shell.GraphPointLast, 0, static_cast<int>(live.size()) - 1);
      // Points beyond the end of the saved response are set to 0.0, so nothing of the curve shown
      // before remains in the range.
      for (int n = 0; n <= last; ++n)
        live[static_cast<std::size_t>(n)] = static_cast<std::size_t>(n) < saved.size() ? saved[static_cast<std::size_t>(n)] : 0.0;
    }
  }
}
