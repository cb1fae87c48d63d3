/*
 * Copies a whole device's settings, or those of single channels, first into the PC's records and
 * then to the destination device. Each copy puts together steps for QuietChange: prepare changes
 * the destination's records, and write sends what those records then hold, so write relies on
 * prepare having run. A whole device goes up as one memory image followed by the taps and an apply
 * command. Channels go up as separate commands, and an output adds the FIR settings block and its
 * taps. The packing calls and the header read share one image buffer, so a packed image has to be
 * written before the next use of that buffer.
 */
#include "programs/device_copy.h"

#include <algorithm>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/tables.h"
#include "engine/engine_refresh.h"
#include "fir/mod_fir.h"
#include "link/commands.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link/rxtx.h"
#include "change/quiet_change.h"
#include "programs/program_store.h"

namespace {

constexpr int kInputBands = 13;
constexpr int kOutputBands = 4;
// Editor channel numbers count the inputs first: 0 to 3 are inputs, and channel 4 is output 0. The
// block's arrays count each side from 0, so an output's channel number loses kInputCount before it
// is used as an index.
constexpr int kInputCount = 4;
constexpr int kSideOutputs = 1;  // the side argument of the channel commands: 0 input, 1 output

bool ValidChannel(int ch) { return ch >= 0 && ch < kEditorChannelCount; }

std::uint8_t Bit(std::uint8_t byte, int bit) { return static_cast<std::uint8_t>((byte >> bit) & 1); }

// Bit d of `to` becomes bit s of `from`; the other bits of `to` stay.
void CopyBit(std::uint8_t from, int s, std::uint8_t& to, int d) {
  // The bit is cleared first so that a 0 in the source also gets across. With from = 0100, s = 2,
  // to = 0001 and d = 1, the result is 0011.
  to = static_cast<std::uint8_t>(to & ~(1u << d));
  if (Bit(from, s) != 0) to = static_cast<std::uint8_t>(to | (1u << d));
}

// N is deduced from both fields, so a copy between fields of different widths does not compile.
template <int N>
void CopyChannelValues(const ChannelField<N>& from, int s, ChannelField<N>& to, int d) {
  for (int k = 0; k < N; ++k) to(d, k) = from(s, k);
}

bool WideModel(int m) { return m == 0 || m == 3 || m == 4; }

}  // namespace

// Judges a copy between equal channel numbers on two models. From model 0 to model 2, channel 6
// (output 2) passes and channel 7 (output 3) does not; to model 1, channel 6 is refused as well.
// Model codes outside 0 to 4 are refused, so a new model needs a rule here before its channels can
// be copied.
bool DeviceCopy::ChannelCopyAllowed(int srcModel, int dstModel, int ch) {
  if (!ValidChannel(ch) || srcModel < 0 || srcModel > 4 || dstModel < 0 || dstModel > 4) return false;
  const bool input = ch < kInputCount;
  const int out = ch - kInputCount;
  // Nothing is held back for this source here. ChannelsTaken still drops the channels that the
  // destination's editor does not show.
  if (srcModel == 1) return true;
  if (srcModel == 2) return dstModel != 1 || input || out < 2;
  // A source with four inputs and four outputs.
  if (WideModel(dstModel)) return true;
  if (input) return ch < 2;
  return out < (dstModel == 2 ? 3 : 2);
}

// The device number is checked first because it guards the index into the list. Suspended sending
// counts as not connected, even while the list still shows the device as connected.
bool DeviceCopy::Connected(int dev) const {
  return ValidDevice(dev) && app_.list.DeviceList[static_cast<std::size_t>(dev)].Connected == kTrue &&
         app_.link.SendSuspended != kTrue;
}

bool DeviceCopy::SendRead(int dev, std::uint8_t cmd, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3, std::uint8_t a4,
                          std::uint8_t a5) {
  // The senders skip an off-line device and call that success; a read must not go on as if it had arrived.
  if (!Connected(dev)) return false;
  // The connection is tested again after the exchange, so a zero result counts only if the device
  // is still there and sending has not been suspended meanwhile.
  const std::int16_t r = ModRxTx(app_).SendCommandStrict(static_cast<std::int16_t>(dev), cmd, a1, a2, a3, a4, a5);
  return r == 0 && Connected(dev);
}

bool DeviceCopy::SendQuiet(QuietChange& quiet, DeviceCommand cmd, std::uint8_t a1, std::uint8_t a2, std::uint8_t a3,
                           std::uint8_t a4, std::uint8_t a5, std::uint8_t a6, std::uint8_t a7, std::uint8_t a8) {
  return quiet.Send(cmd, CommandArgs{a1, a2, a3, a4, a5, a6, a7, a8});
}

// Sends count bytes in pieces of at most kMemoryChunk, the last one holding the rest: two full
// chunks plus 5 bytes make three writes, the third of 5. A failure stops the loop, with the
// earlier pieces already sent. A count of zero sends nothing and succeeds.
bool DeviceCopy::WriteMemory(QuietChange& quiet, int address, const std::uint8_t* bytes, int count) {
  for (int k = 0; k < count; k += kMemoryChunk) {
    const int n = std::min(kMemoryChunk, count - k);
    // quiet.WriteMemory is given only an address and a length, so each piece has to be in TxData
    // before the call.
    std::copy_n(bytes + k, n, app_.link.TxData.begin());
    if (!quiet.WriteMemory(static_cast<std::uint32_t>(address + k), n)) return false;
  }
  return true;
}

CopyResult DeviceCopy::Run(int dst, const QuietChange::Steps& steps) {
  StrictFailureReport report(app_);
  const ChangeRun run = QuietChange::Run(app_, dst, steps, report);
  // The report gets the point of failure whatever the outcome, before the outcome is turned into a
  // result. Only Done and Offline return from the switch; everything else ends as Failed.
  report.Describe(static_cast<std::int16_t>(dst), {.name = "The copy", .at = run.failedAt});
  switch (run.outcome) {
    case ChangeOutcome::Done:
      return CopyResult::Done;
    case ChangeOutcome::Offline:
      return CopyResult::Offline;
    case ChangeOutcome::Failed:
      break;
  }
  return CopyResult::Failed;
}

// Fetches the header from the device chunk by chunk into the start of the image buffer, then
// unpacks it into the device's header record. It overwrites whatever image the buffer held, so it
// must not come between packing an image and writing it. If a chunk fails, nothing is unpacked and
// the record stays as it was.
bool DeviceCopy::ReadHeaderAfresh(int dev) {
  auto& ab = app_.devices.AddressBytes;
  auto& image = app_.devices.ImageBuffer;
  for (int k = 0; k < kHeaderSize; k += kMemoryChunk) {
    PutLongBE(ab, k, 0);
    // Only bytes 1 to 3 of the address are sent, so the offset has to fit in 24 bits. Each request
    // asks for a full chunk, the last one too, so kHeaderSize should stay a multiple of
    // kMemoryChunk if the copy is to end with the header.
    if (!SendRead(dev, CmdReadMemory, kBankLive, ab[1], ab[2], ab[3], kMemoryChunk)) return false;
    // The memory bytes start at index 4 of the reply buffer; the four before them are not part of
    // the header.
    std::copy_n(app_.link.RxBuffer.begin() + 4, kMemoryChunk, image.begin() + k);
  }
  return DeviceImagePacking(app_).UnpackDeviceHeader(static_cast<std::int16_t>(dev));
}

void DeviceCopy::CopyHeaderFields(int src, int dst) {
  const DeviceHeader& s = app_.devices.DeviceHeaders[static_cast<std::size_t>(src)];
  DeviceHeader& d = app_.devices.DeviceHeaders[static_cast<std::size_t>(dst)];
  PutOperatingBytes(d, s);
}

// Carries the FIR records that lie outside the program block from one output to another. The
// source and destination may be the same device, as when one output is copied onto its neighbour.
void DeviceCopy::CopyFirRecords(int src, int srcOut, int dst, int dstOut) {
  FirState& fir = app_.fir;
  const auto s = static_cast<std::size_t>(src), d = static_cast<std::size_t>(dst);
  const auto so = static_cast<std::size_t>(srcOut), dO = static_cast<std::size_t>(dstOut);
  // The source's applied settings, not its pending edits, become both copies of the destination's.
  const FirSettings applied = fir.FirSettingsApplied[s][so];
  fir.FirSettingsApplied[d][dO] = applied;
  fir.FirSettingsEdit[d][dO] = applied;
  // This curve is kept per device, not per output, so copying a single output from another device
  // replaces the destination's whole entry. Within one device there is nothing to move.
  if (s != d) fir.FirGraphCurve[d] = fir.FirGraphCurve[s];
  // Each output takes the imported-FIR response of the output it was copied from.
  fir.ExternalFirResponse[d][dO] = fir.ExternalFirResponse[s][so];
  fir.ExternalFirResponseSource[d][dO] = fir.ExternalFirResponseSource[s][so];
}

// The taps are encoded into a local array, not the image buffer, so a packed image there survives
// this call. Each output has its own address in the device's memory.
bool DeviceCopy::WriteTaps(QuietChange& quiet, int dst, int out) {
  const auto bytes = EncodeTaps(app_.devices.FirTaps[static_cast<std::size_t>(dst)][static_cast<std::size_t>(out)]);
  return WriteMemory(quiet, FirTapAddresses[static_cast<std::size_t>(out)], bytes.data(), kTapBytes);
}

CopyResult DeviceCopy::CopyDeviceToDevice(int src, int dst) {
  // Pairs that make no sense are skipped before the lock is asked, so they never come back as
  // Locked.
  if (!ValidDevice(src) || !ValidDevice(dst) || src == dst) return CopyResult::Skipped;
  if (RefuseIfLocked(app_, LockRule::List)) return CopyResult::Locked;
  DeviceState& devices = app_.devices;
  const auto s = static_cast<std::size_t>(src), d = static_cast<std::size_t>(dst);

  QuietChange::Steps steps;
  // The header goes back as the device holds it, with the source's operating bytes on it, so that its
  // identity never comes from bytes the PC may hold from an earlier read.
  steps.readOwn = [this, dst, d, &devices](DeviceHeader& own) {
    if (!ReadHeaderAfresh(dst)) return false;
    own = devices.DeviceHeaders[d];
    return true;
  };
  // Brings the destination's records to their final state before anything is written. The lambda
  // holds references to this function's locals, so the steps must not be kept beyond the call to
  // Run.
  steps.prepare = [&](const DeviceHeader* own) {
    devices.ProgramBlocks[d] = devices.ProgramBlocks[s];
    // The destination runs the source's program block: its loaded program is the one the block names.
    devices.DeviceSettings[d].LoadedProgramName = FieldText(devices.ProgramBlocks[d].ProgramName);
    // The device's own header goes in first and the source's operating bytes on top of it. The
    // other way round, this line would wipe out the bytes just copied.
    if (own != nullptr) devices.DeviceHeaders[d] = *own;
    CopyHeaderFields(src, dst);
    // The taps cross before the design call below; copied after it, they would overwrite the newly
    // designed ones.
    devices.FirTaps[d] = devices.FirTaps[s];
    for (int o = 0; o < kOutputCount; ++o) CopyFirRecords(src, o, dst, o);
    // The FIR settings take their lists' values in the block and in both copies of the settings before the
    // taps are designed from them, whatever offer the destination turns out to make.
    ModFir fir(app_);
    fir.BringFirRecordsIntoRange(dst);
    fir.DesignAppliedTaps(dst);
    if (own == nullptr) return true;  // an off-line destination takes the copy into its records only
    // What it takes from the source, header bytes and block, is brought into what this device offers, as
    // a load brings the PC's copy, so the destination and its records get the values its editor shows.
    const DeviceOffer offer = OfferOf(app_, dst, devices.DeviceHeaders[d]);
    BringDeviceHeaderIntoRange(devices.DeviceHeaders[d], offer);
    BringProgramBlockIntoRange(devices.ProgramBlocks[d], offer.networkInput);
    return true;
  };
  steps.write = [this, dst, &devices](QuietChange& quiet) {
    DeviceImagePacking packing(app_);
    packing.PackDeviceHeader(static_cast<std::int16_t>(dst));
    // This works on the packed header, so it has to follow PackDeviceHeader; packing the header
    // again afterwards would undo it.
    quiet.QuietenHeaderImage();
    packing.PackProgramBlock(static_cast<std::int16_t>(dst));
    // Header and program block were packed into the same buffer and go up as one image from
    // address 0.
    if (!WriteMemory(quiet, 0, devices.ImageBuffer.data(), kImageSize)) return false;
    for (int o = 0; o < kOutputCount; ++o)
      if (!WriteTaps(quiet, dst, o)) return false;
    // Sent last, once the image and the taps of every output are in the device's memory. A failed
    // write returns earlier, and the command is then not sent.
    return quiet.Send(CmdApplyImage);
  };
  steps.finalFromPc = QuietChange::FinalFromPc::All;
  const CopyResult r = Run(dst, steps);
  // An editor open on the destination names the program it took (its records show there already).
  if ((r == CopyResult::Done || r == CopyResult::Offline) && EditorShowsDevice(app_, dst))
    ShowLoadedProgramInCaption(app_, dst);
  return r;
}

// Copies channels to the same channel numbers on another device. If none of the requested channels
// can be taken, the result is Skipped and no change is started.
CopyResult DeviceCopy::CopyChannelsToDevice(int src, int dst, const std::vector<int>& channels) {
  if (!ValidDevice(src) || !ValidDevice(dst) || src == dst) return CopyResult::Skipped;
  if (RefuseIfLocked(app_, LockRule::List)) return CopyResult::Locked;
  std::vector<std::pair<int, int>> pairs;
  for (const int ch : ChannelsTaken(src, dst, channels)) pairs.emplace_back(ch, ch);
  if (pairs.empty()) return CopyResult::Skipped;
  return CopyChannelPairs(src, dst, pairs);
}

// Works out which of the requested channels would be copied, without changing a record or sending
// anything. It walks the channel numbers and looks each up in the request, so numbers outside the
// editor's range drop out, and a request for 5, 0, 5 gives 0, 5 if both are allowed. The models
// must allow the channel, and the destination's editor must show it with its present bridge
// settings.
std::vector<int> DeviceCopy::ChannelsTaken(int src, int dst, const std::vector<int>& channels) const {
  std::vector<int> taken;
  if (!ValidDevice(src) || !ValidDevice(dst) || src == dst) return taken;
  const int srcModel = app_.list.DeviceList[static_cast<std::size_t>(src)].ModelCode;
  const int dstModel = app_.list.DeviceList[static_cast<std::size_t>(dst)].ModelCode;
  const DeviceHeader& dstHeader = app_.devices.DeviceHeaders[static_cast<std::size_t>(dst)];
  for (int ch = 0; ch < kEditorChannelCount; ++ch) {
    // In channel order, each once: the inputs go before the outputs.
    if (std::find(channels.begin(), channels.end(), ch) == channels.end()) continue;
    if (ChannelCopyAllowed(srcModel, dstModel, ch) &&
        EditorShowsChannel(dstModel, dstHeader.BridgeCh12, dstHeader.BridgeCh34, ch))
      taken.push_back(ch);
  }
  return taken;
}

// Copies one channel onto any other of the same kind, on another device or within the same one.
CopyResult DeviceCopy::CopyChannel(int src, int srcCh, int dst, int dstCh) {
  if (!ValidDevice(src) || !ValidDevice(dst) || !ValidChannel(srcCh) || !ValidChannel(dstCh)) return CopyResult::Skipped;
  // Both channels must lie on the same side: 2 to 5 is an input onto an output and is skipped,
  // while 5 to 7 goes ahead. A channel is not copied onto itself.
  if ((srcCh < kInputCount) != (dstCh < kInputCount) || (src == dst && srcCh == dstCh)) return CopyResult::Skipped;
  return CopyChannelPairs(src, dst, {{srcCh, dstCh}});
}

// Does the work for both kinds of channel copy. The pairs hold editor channel numbers, source
// first, and both ends of a pair have to be on the same side, because only the source's number is
// tested to choose between input and output.
CopyResult DeviceCopy::CopyChannelPairs(int src, int dst, const std::vector<std::pair<int, int>>& pairs) {
  QuietChange::Steps steps;
  steps.prepare = [&](const DeviceHeader*) {
    // The channels' values come from the source's block brought into the ranges the destination's editor
    // shows, as a load or a whole-device copy would send them; the destination's other channels stay as
    // they are.
    ProgramBlock from = app_.devices.ProgramBlocks[static_cast<std::size_t>(src)];
    BringProgramBlockIntoRange(from, NetworkInputOffered(app_.devices.DeviceSettings[static_cast<std::size_t>(dst)]));
    for (const auto& [s, d] : pairs) {
      if (s < kInputCount)
        CopyInputRecords(from, s, dst, d);
      else
        CopyOutputRecords(from, src, s - kInputCount, dst, d - kInputCount);
    }
    return true;
  };
  steps.write = [&](QuietChange& quiet) {
    for (const auto& [s, d] : pairs) {
      // What is sent comes from the destination's records, not from the source, so the device gets
      // the values prepare left there. The first failure ends the step, and the remaining pairs
      // are not sent.
      const bool sent = s < kInputCount ? SendInput(quiet, d) : SendOutput(quiet, d - kInputCount);
      if (!sent) return false;
    }
    return true;
  };
  return Run(dst, steps);
}

// The block stores channel values in three ways, and each has its helper: one array element per
// channel, one bit per channel in a shared byte, and a row of values per channel. A field added
// for inputs needs a line here and a place in SendInput, or the records and the device will differ
// after a copy.
void DeviceCopy::CopyInputRecords(const ProgramBlock& from, int s, int dst, int d) {
  ProgramBlock& to = app_.devices.ProgramBlocks[static_cast<std::size_t>(dst)];
  // Takes a pointer to a member array of the block and copies one element. It is generic because
  // the members need not share one array type.
  auto element = [&](auto member) { (to.*member)[static_cast<std::size_t>(d)] = (from.*member)[static_cast<std::size_t>(s)]; };
  element(&ProgramBlock::InputSource);
  CopyBit(from.CompBypass, s, to.CompBypass, d);
  element(&ProgramBlock::CompThreshold);
  element(&ProgramBlock::CompRatio);
  element(&ProgramBlock::CompKnee);
  element(&ProgramBlock::CompRelease);
  element(&ProgramBlock::CompAttack);
  element(&ProgramBlock::CompMakeUp);
  element(&ProgramBlock::InputDelayHi);
  element(&ProgramBlock::InputDelayLo);
  element(&ProgramBlock::InputDelayFine);
  element(&ProgramBlock::InputGain);
  CopyBit(from.InputMutes, s, to.InputMutes, d);
  CopyBit(from.InputPolarity, s, to.InputPolarity, d);
  CopyBit(from.GateBypass, s, to.GateBypass, d);
  element(&ProgramBlock::GateThreshold);
  element(&ProgramBlock::GateRelease);
  element(&ProgramBlock::GateAttack);
  CopyBit(from.InputEqBypass, s, to.InputEqBypass, d);
  CopyChannelValues(from.InputBandBypass, s, to.InputBandBypass, d);
  CopyChannelValues(from.InputBandType, s, to.InputBandType, d);
  CopyChannelValues(from.InputBandFreqHi, s, to.InputBandFreqHi, d);
  CopyChannelValues(from.InputBandFreqLo, s, to.InputBandFreqLo, d);
  CopyChannelValues(from.InputBandQ, s, to.InputBandQ, d);
  CopyChannelValues(from.InputBandGain, s, to.InputBandGain, d);
}

// Sends one input of the destination's records as 21 commands, eight for the channel and one for
// each of its 13 bands, and stops at the first that fails.
bool DeviceCopy::SendInput(QuietChange& quiet, int d) {
  const int dst = quiet.Device();
  const ProgramBlock& b = app_.devices.ProgramBlocks[static_cast<std::size_t>(dst)];
  const auto c = static_cast<std::size_t>(d);
  const auto ch = static_cast<std::uint8_t>(d);
  if (!SendQuiet(quiet, CmdSetInputSource, ch, b.InputSource[c])) return false;
  if (!SendQuiet(quiet, CmdSetCompressor, ch, Bit(b.CompBypass, d), b.CompThreshold[c], b.CompRatio[c], b.CompKnee[c],
                 b.CompRelease[c], b.CompAttack[c], b.CompMakeUp[c]))
    return false;
  if (!SendQuiet(quiet, CmdSetChannelDelay, ch, 0, b.InputDelayHi[c], b.InputDelayLo[c], b.InputDelayFine[c]))
    return false;
  if (!SendQuiet(quiet, CmdSetChannelGain, ch, 0, b.InputGain[c])) return false;
  if (!SendQuiet(quiet, CmdSetChannelMute, ch, 0, Bit(b.InputMutes, d))) return false;
  if (!SendQuiet(quiet, CmdSetChannelPolarity, ch, 0, Bit(b.InputPolarity, d))) return false;
  if (!SendQuiet(quiet, CmdSetNoiseGate, ch, Bit(b.GateBypass, d), b.GateThreshold[c], b.GateRelease[c],
                 b.GateAttack[c]))
    return false;
  if (!SendQuiet(quiet, CmdSetEqBypass, ch, 0, Bit(b.InputEqBypass, d))) return false;
  // Thirteen bypass bits do not fit in one byte: the first holds bands 0 to 7, the second bands 8
  // to 12. With 4 in the first and 16 in the second, the mask is 4100, so bands 2 and 12 have
  // their bit set.
  const int mask = b.InputBandBypass(d, 1) * 256 + b.InputBandBypass(d, 0);
  for (int k = 0; k < kInputBands; ++k) {
    if (!SendQuiet(quiet, CmdSetInputEqBand, ch, static_cast<std::uint8_t>(k),
                   static_cast<std::uint8_t>((mask >> k) & 1), b.InputBandType(d, k), b.InputBandFreqHi(d, k),
                   b.InputBandFreqLo(d, k), b.InputBandQ(d, k), b.InputBandGain(d, k)))
      return false;
  }
  return true;
}

// The block values come from the caller's range-adjusted copy, while the taps and the other FIR
// records are read from the source device itself; that is why both from and src are passed.
void DeviceCopy::CopyOutputRecords(const ProgramBlock& from, int src, int s, int dst, int d) {
  ProgramBlock& to = app_.devices.ProgramBlocks[static_cast<std::size_t>(dst)];
  auto element = [&](auto member) { (to.*member)[static_cast<std::size_t>(d)] = (from.*member)[static_cast<std::size_t>(s)]; };
  CopyChannelValues(from.Routing, s, to.Routing, d);
  element(&ProgramBlock::OutputDelayHi);
  element(&ProgramBlock::OutputDelayLo);
  element(&ProgramBlock::OutputDelayFine);
  element(&ProgramBlock::OutputGain);
  CopyBit(from.OutputMutes, s, to.OutputMutes, d);
  CopyBit(from.OutputPolarity, s, to.OutputPolarity, d);
  CopyBit(from.LimiterFlags, s, to.LimiterFlags, d);
  element(&ProgramBlock::LimiterThreshold);
  element(&ProgramBlock::LimiterAttack);
  element(&ProgramBlock::LimiterRelease);
  CopyBit(from.OutputEqBypass, s, to.OutputEqBypass, d);
  // An output has only four bands, so their bypass bits share one byte and a single element copy
  // moves them all.
  element(&ProgramBlock::OutputBandBypass);
  CopyChannelValues(from.OutputBandType, s, to.OutputBandType, d);
  CopyChannelValues(from.OutputBandFreqHi, s, to.OutputBandFreqHi, d);
  CopyChannelValues(from.OutputBandFreqLo, s, to.OutputBandFreqLo, d);
  CopyChannelValues(from.OutputBandQ, s, to.OutputBandQ, d);
  CopyChannelValues(from.OutputBandGain, s, to.OutputBandGain, d);
  CopyBit(from.FirModeBits, s, to.FirModeBits, d);
  element(&ProgramBlock::HighPassSlope);
  element(&ProgramBlock::HighPassFreqHi);
  element(&ProgramBlock::HighPassFreqLo);
  element(&ProgramBlock::LowPassSlope);
  element(&ProgramBlock::LowPassFreqHi);
  element(&ProgramBlock::LowPassFreqLo);
  element(&ProgramBlock::FirAttenuationIndex);
  CopyChannelValues(from.FirLowPassEdge, s, to.FirLowPassEdge, d);
  CopyChannelValues(from.FirHighPassEdge, s, to.FirHighPassEdge, d);
  CopyChannelValues(from.FirName, s, to.FirName, d);
  element(&ProgramBlock::FirTapsIndex);
  element(&ProgramBlock::FirType);
  element(&ProgramBlock::FirWindowIndex);
  auto& taps = app_.devices.FirTaps;
  taps[static_cast<std::size_t>(dst)][static_cast<std::size_t>(d)] = taps[static_cast<std::size_t>(src)][static_cast<std::size_t>(s)];
  CopyFirRecords(src, s, dst, d);
  // The settings block that goes up carries every output's FIR fields: all of them take their lists'
  // values, in the block and both copies of the settings, before the taps are designed from them (an
  // imported FIR keeps the source's taps), as the FIR upload sends them.
  ModFir fir(app_);
  // This call covers the whole device, while the design below is asked for output d only. Both
  // have to follow the copying above, since they work on the values it leaves in the destination's
  // records.
  fir.BringFirRecordsIntoRange(dst);
  fir.DesignFirTaps(dst, d);
}

// Sends one output of the destination's records: first the single commands, then the FIR settings
// block and the taps as memory writes, and last the command that applies the FIR.
bool DeviceCopy::SendOutput(QuietChange& quiet, int d) {
  const int dst = quiet.Device();
  const ProgramBlock& b = app_.devices.ProgramBlocks[static_cast<std::size_t>(dst)];
  const auto c = static_cast<std::size_t>(d);
  const auto o = static_cast<std::uint8_t>(d);
  // The block keeps routing by output, then input, while the command takes the input first. One
  // command is needed for each input that can feed this output.
  for (int i = 0; i < kInputCount; ++i)
    if (!SendQuiet(quiet, CmdSetRouting, static_cast<std::uint8_t>(i), o, b.Routing(d, i))) return false;
  if (!SendQuiet(quiet, CmdSetChannelDelay, o, kSideOutputs, b.OutputDelayHi[c], b.OutputDelayLo[c],
                 b.OutputDelayFine[c]))
    return false;
  if (!SendQuiet(quiet, CmdSetChannelGain, o, kSideOutputs, b.OutputGain[c])) return false;
  if (!SendQuiet(quiet, CmdSetChannelMute, o, kSideOutputs, Bit(b.OutputMutes, d))) return false;
  if (!SendQuiet(quiet, CmdSetChannelPolarity, o, kSideOutputs, Bit(b.OutputPolarity, d))) return false;
  // The threshold goes last here, unlike in the compressor and gate commands, where it follows the
  // bypass bit. Attack also comes before release, the reverse of the gate command.
  if (!SendQuiet(quiet, CmdSetLimiter, o, Bit(b.LimiterFlags, d), b.LimiterAttack[c], b.LimiterRelease[c],
                 b.LimiterThreshold[c]))
    return false;
  if (!SendQuiet(quiet, CmdSetEqBypass, o, kSideOutputs, Bit(b.OutputEqBypass, d))) return false;
  for (int k = 0; k < kOutputBands; ++k) {
    if (!SendQuiet(quiet, CmdSetOutputEqBand, o, static_cast<std::uint8_t>(k), Bit(b.OutputBandBypass[c], k),
                   b.OutputBandType(d, k), b.OutputBandFreqHi(d, k), b.OutputBandFreqLo(d, k), b.OutputBandQ(d, k),
                   b.OutputBandGain(d, k)))
      return false;
  }
  if (!SendQuiet(quiet, CmdSetCrossoverMode, o, Bit(b.FirModeBits, d))) return false;
  // The argument after the output picks the filter: 0 here for the high-pass, 1 below for the
  // low-pass. Frequency comes before slope in both.
  if (!SendQuiet(quiet, CmdSetIirCrossover, o, 0, b.HighPassFreqHi[c], b.HighPassFreqLo[c], b.HighPassSlope[c]))
    return false;
  if (!SendQuiet(quiet, CmdSetIirCrossover, o, 1, b.LowPassFreqHi[c], b.LowPassFreqLo[c], b.LowPassSlope[c]))
    return false;
  // Packs the settings into the shared image buffer, so the write has to follow at once. Any size
  // other than the full block ends the copy before a byte of it is written.
  if (ModFir(app_).PackFirSettings(dst) != kFirSettingsBlockSize) return false;
  if (!WriteMemory(quiet, kFirSettingsBlockAddress, app_.devices.ImageBuffer.data(), kFirSettingsBlockSize))
    return false;
  if (!WriteTaps(quiet, dst, d)) return false;
  // Comes after the settings and the taps, so that both are in the device's memory when it is told
  // to apply them.
  return SendQuiet(quiet, CmdApplyFir, o);
}
