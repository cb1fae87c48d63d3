// The editor filled from the stored program block and header: the whole editor and one channel page.

#include "engine/engine_refresh.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/app.h"
#include "common/fir_settings.h"
#include "common/group_records.h"
#include "common/tables.h"
#include "curves/mod_graph.h"
#include "engine/channel_names.h"
#include "engine/crossover.h"
#include "controls/editor_controls.h"
#include "engine/engine_channel_mode.h"
#include "engine/engine_delay.h"
#include "engine/engine_dynamics.h"
#include "engine/engine_eq.h"
#include "engine/engine_level.h"
#include "engine/engine_noise_generator.h"
#include "engine/engine_routing.h"
#include "engine/engine_sources.h"
#include "engine/engine_standby.h"
#include "engine/linking.h"
#include "fir/mod_fir.h"
#include "ui/text.h"

namespace {

// Turns a device's stored bytes into decoded settings and editor controls, and brings out-of-range
// bytes back to values the editor can use. The range functions rewrite a record in place, while
// DecodeProgramBlock limits values as it reads and leaves the program block alone. The loaders
// fill controls and then call the parameters' own senders, so texts, colours and knobs come from
// the same code as a user's edit. Because those senders also transmit, RefreshEditorFromRecords
// suspends the link, loads the whole editor and then the open channel page, and finally restores
// the link.
constexpr double kMinFreq = 20;
constexpr double kMaxFreq = 20000;
constexpr int kEqGainCodeMax = 60;
constexpr int kSlopeMax = 12;
constexpr int kGraphGridColor = 80 + 80 * 256 + 80 * 65536;

int Bit(int value, int bit) { return (value >> bit) & 1; }
int Word(std::uint8_t hi, std::uint8_t lo) { return hi * 256 + lo; }
// A stored frequency as the editor uses it: whole Hz within the editable range.
int Freq(std::uint8_t hi, std::uint8_t lo) {
  // Bytes 0 and 5 make 5 Hz and are read as 20; bytes 255 and 255 make 65535 and are read as
  // 20000.
  return std::clamp(Word(hi, lo), static_cast<int>(kMinFreq), static_cast<int>(kMaxFreq));
}
int BandType(std::uint8_t stored) { return std::min<int>(stored, kEqTypeCount - 1); }

// The Q of a band from its stored code by its type: bell from the Q table, band pass, notch and all pass
// code + 4, every other type 0.1 + 0.05 x code.
double BandQ(int type, std::uint8_t code) {
  if (type == 0) return EqQValues[std::min<std::size_t>(code, EqQValues.size() - 1)];
  // The same code means different things by type: code 10 gives 14 here, but 0.1 + 0.5 = 0.6 for a
  // shelf. The type must therefore be known, and limited, before the code is read.
  if (type >= 13 && type <= 16) return code + 4;
  return 0.1 + 0.05 * code;
}

// Slider and code run in opposite directions. With a maximum of 240, code 127 gives slider 113,
// and code 255 is held at 240 and gives slider 0. The senders take the maximum minus the slider,
// so a code in range survives the round trip.
int HiddenSlider(int max, int code) { return max - std::clamp(code, 0, max); }

std::uint8_t AtMost(std::uint8_t code, int max) { return static_cast<std::uint8_t>(std::min<int>(code, max)); }

// A two-byte frequency brought into the editable range.
void FreqIntoRange(std::uint8_t& hi, std::uint8_t& lo) {
  const int hz = Freq(hi, lo);
  // The limited value is split again into its two bytes: 20000 becomes 78 and 32, since 78 x 256 +
  // 32 = 20000.
  hi = static_cast<std::uint8_t>(hz >> 8);
  lo = static_cast<std::uint8_t>(hz & 0xFF);
}

// One EQ band: its type, frequency, Q code and gain code.
void BandIntoRange(std::uint8_t& type, std::uint8_t& hi, std::uint8_t& lo, std::uint8_t& q, std::uint8_t& gain) {
  type = static_cast<std::uint8_t>(BandType(type));
  FreqIntoRange(hi, lo);
  q = AtMost(q, 100);
  gain = AtMost(gain, kEqGainCodeMax);
}

// N is deduced from all five fields, so they must have the same band count; mixing an input field
// with an output field does not compile.
template <int N>
void BandsIntoRange(ChannelField<N>& type, ChannelField<N>& hi, ChannelField<N>& lo, ChannelField<N>& q,
                    ChannelField<N>& gain) {
  for (int c = 0; c < 4; ++c)
    for (int b = 0; b < N; ++b) BandIntoRange(type(c, b), hi(c, b), lo(c, b), q(c, b), gain(c, b));
}

void DelayIntoRange(std::uint8_t& hi, std::uint8_t& lo, std::uint8_t& fine, int maxMs, int maxFine) {
  // The milliseconds are limited as one number and then split, since limiting each byte alone
  // would give another delay. With a maxMs of 300, bytes 1 and 200 make 456, which becomes 300 and
  // is stored as 1 and 44.
  const int ms = std::min(Word(hi, lo), maxMs);
  hi = static_cast<std::uint8_t>(ms >> 8);
  lo = static_cast<std::uint8_t>(ms & 0xFF);
  fine = AtMost(fine, maxFine);
}

// Field k takes limit k, so the fields must be listed in the order of the limits. They all have
// the same type, so a swapped pair would compile and be held to the wrong ranges.
template <std::size_t N>
void CodesIntoRange(const std::array<ByteField<4>*, N>& fields, const std::array<std::int16_t, N>& max) {
  for (std::size_t k = 0; k < N; ++k)
    for (std::uint8_t& code : *fields[k]) code = AtMost(code, max[k]);
}

}  // namespace

// Changes the block itself, so a caller that still needs the bytes as they were must copy them
// first. The caller also decides whether a network input counts as present, because the block
// alone cannot tell.
void BringProgramBlockIntoRange(ProgramBlock& pb, bool networkInput) {
  for (std::uint8_t& source : pb.InputSource) {
    // Without a network input a source above 1 goes to 0 and not to the nearest entry, 1. With
    // one, a source of 7 becomes 2 in the next step.
    if (!networkInput && source > 1) source = 0;
    source = AtMost(source, 2);
  }
  // A cell packs the routed flag and a seven-bit mix code. Only the code is limited; the flag is
  // masked out first and joined again, so a limited cell stays routed or unrouted as it was.
  for (std::uint8_t& cell : pb.Routing.raw)
    cell = static_cast<std::uint8_t>((cell & kRoutedBit) | std::min(cell & 0x7F, kMixMax));
  for (std::uint8_t& gain : pb.InputGain) gain = AtMost(gain, kGainMax);
  for (std::uint8_t& gain : pb.OutputGain) gain = AtMost(gain, kGainMax);
  pb.MasterGain = AtMost(pb.MasterGain, kGainMax);
  pb.MasterVolume = AtMost(pb.MasterVolume, kVolumeMax);

  for (std::size_t c = 0; c < 4; ++c) {
    DelayIntoRange(pb.InputDelayHi[c], pb.InputDelayLo[c], pb.InputDelayFine[c], kInputDelayMaxMs, kInputDelayMaxFine);
    DelayIntoRange(pb.OutputDelayHi[c], pb.OutputDelayLo[c], pb.OutputDelayFine[c], kOutputDelayMaxMs,
                   kOutputDelayMaxFine);
  }
  CodesIntoRange<3>({&pb.GateThreshold, &pb.GateRelease, &pb.GateAttack}, GateSliderMax);
  CodesIntoRange<6>({&pb.CompThreshold, &pb.CompRatio, &pb.CompKnee, &pb.CompRelease, &pb.CompAttack, &pb.CompMakeUp},
                    CompSliderMax);
  CodesIntoRange<3>({&pb.LimiterThreshold, &pb.LimiterRelease, &pb.LimiterAttack}, LimSliderMax);

  // Band bypass masks keep the bits of the bands a channel has: 13 for an input, 4 for an output.
  for (int c = 0; c < 4; ++c) pb.InputBandBypass(c, 1) = static_cast<std::uint8_t>(pb.InputBandBypass(c, 1) & 0x1F);
  for (std::uint8_t& mask : pb.OutputBandBypass) mask = static_cast<std::uint8_t>(mask & 0x0F);
  BandsIntoRange(pb.InputBandType, pb.InputBandFreqHi, pb.InputBandFreqLo, pb.InputBandQ, pb.InputBandGain);
  BandsIntoRange(pb.OutputBandType, pb.OutputBandFreqHi, pb.OutputBandFreqLo, pb.OutputBandQ, pb.OutputBandGain);

  for (std::size_t o = 0; o < 4; ++o) {
    FreqIntoRange(pb.HighPassFreqHi[o], pb.HighPassFreqLo[o]);
    FreqIntoRange(pb.LowPassFreqHi[o], pb.LowPassFreqLo[o]);
    pb.HighPassSlope[o] = AtMost(pb.HighPassSlope[o], kSlopeMax);
    pb.LowPassSlope[o] = AtMost(pb.LowPassSlope[o], kSlopeMax);
  }
  BringFirFieldsIntoRange(pb);
}

// Model and network input come from the device's settings record, but the bridge state comes from
// the header passed in. A header that is not the stored one is thus judged by its own bridging.
DeviceOffer OfferOf(const App& app, int dev, const DeviceHeader& own) {
  const DeviceSettingsRecord& identity = app.devices.DeviceSettings[static_cast<std::size_t>(dev)];
  return {NetworkInputOffered(identity), identity.ModelCode, own.BridgeCh12, own.BridgeCh34};
}

void BringDeviceHeaderIntoRange(DeviceHeader& header, const DeviceOffer& offer) {
  BringQuietBytesIntoRange(header);
  for (std::uint8_t* on : {&header.AdcHeadroom, &header.SourceAutoSwitch}) *on = SwitchByte(*on);
  // One byte holds the drive of all four outputs, two bits each, and the entries a pair may use
  // depend on the model and on that pair's bridging. The offer must therefore describe this same
  // header.
  header.SpeakerDrive = SpeakerDriveIntoModelLists(header.SpeakerDrive, offer.model, offer.bridgeCh12, offer.bridgeCh34);
  for (int input = 0; input < 4; ++input)
    for (int own = 0; own < 3; ++own)
      header.SourcePriority(input, own) = PriorityAsOffered(header.SourcePriority(input, own), own, offer.networkInput);
}

void BringGroupParamsIntoRange(GroupParams& p) {
  using P = GroupParams;
  p.MasterGain() = AtMost(p.MasterGain(), kGainMax);
  p.MasterMute() = SwitchByte(p.MasterMute());
  p.Standby() = SwitchByte(p.Standby());
  struct Side {
    int mute, polarity, eqBypass, delayHi, delayLo, delayFine, maxMs, maxFine;
    int bandBypass, type, hi, lo, q, gain, bands;
  };
  // The initialisers are matched by position, so a field added to Side needs its value at the same
  // place in both rows. One loop then serves inputs and outputs, with the limits and band count of
  // each side taken from its row.
  static constexpr Side kSides[] = {
      {P::kInputMute, P::kInputPolarity, P::kInputEqBypass, P::kInputDelayHi, P::kInputDelayLo, P::kInputDelayFine,
       kInputDelayMaxMs, kInputDelayMaxFine, P::kInputBandBypass, P::kInputBandType, P::kInputBandFreqHi,
       P::kInputBandFreqLo, P::kInputBandQ, P::kInputBandGain, kGroupInputBands},
      {P::kOutputMute, P::kOutputPolarity, P::kOutputEqBypass, P::kOutputDelayHi, P::kOutputDelayLo,
       P::kOutputDelayFine, kOutputDelayMaxMs, kOutputDelayMaxFine, P::kOutputBandBypass, P::kOutputBandType,
       P::kOutputBandFreqHi, P::kOutputBandFreqLo, P::kOutputBandQ, P::kOutputBandGain, kGroupOutputBands},
  };
  for (const Side& s : kSides) {
    for (int c = 0; c < 4; ++c) {
      for (int flag : {s.mute, s.polarity, s.eqBypass}) p.Channel(flag, c) = SwitchByte(p.Channel(flag, c));
      DelayIntoRange(p.Channel(s.delayHi, c), p.Channel(s.delayLo, c), p.Channel(s.delayFine, c), s.maxMs, s.maxFine);
      for (int b = 0; b < s.bands; ++b) {
        // A group keeps each band bypass as a byte of its own, not as a bit in a mask as the
        // program block does, so it is limited like the other switches.
        p.Band(s.bandBypass, c, b) = SwitchByte(p.Band(s.bandBypass, c, b));
        BandIntoRange(p.Band(s.type, c, b), p.Band(s.hi, c, b), p.Band(s.lo, c, b), p.Band(s.q, c, b),
                      p.Band(s.gain, c, b));
      }
    }
  }
  // A link counts only at exactly 1: a byte of 2 becomes 0 here, whereas the switches above take
  // any byte other than 0 as on.
  for (int i = 0; i < 8; ++i) p.LinkOut(i) = static_cast<std::uint8_t>(p.LinkOut(i) == 1 ? 1 : 0);
  for (int k = 0; k < kStereoPairCount; ++k) p.StereoLink(k) = static_cast<std::uint8_t>(p.StereoLink(k) == 1 ? 1 : 0);
}

// Editing is refused in one case only: extended programs are off and a valid device has one
// loaded. The device number is tested before it is used as an index, and the || stops there when
// it is not valid.
bool ModEditorRefresh::Editable() const {
  const int dev = app_.shell.CurrentDevice;
  return app_.shell.ExtendedPrograms != kFalse || !ValidDevice(dev) ||
         app_.devices.ExtendedProgramLoaded[static_cast<std::size_t>(dev)] == kFalse;
}

// Rebuilds the decoded record of the current device from its program block. The bypass flags are
// decoded before the bands because a band's gain depends on its bypass. The caller must have
// checked the device number, which is used as an index without a test.
void ModEditorRefresh::DecodeProgramBlock() {
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  DeviceSettingsRecord& ds = app_.devices.DeviceSettings[dev];

  for (int ch = 0; ch < 4; ++ch) ds.ChannelEqBypass[static_cast<std::size_t>(ch)] = static_cast<std::int16_t>(Bit(pb.InputEqBypass, ch));
  // In the arrays indexed by channel the outputs take entries 4 to 7, while their bits in the
  // block count from 0. Bit 2 of OutputEqBypass therefore lands in entry 6.
  for (int k = 0; k < 4; ++k) ds.ChannelEqBypass[static_cast<std::size_t>(4 + k)] = static_cast<std::int16_t>(Bit(pb.OutputEqBypass, k));
  for (int k = 0; k < 4; ++k) ds.CrossoverMode[static_cast<std::size_t>(4 + k)] = static_cast<std::int16_t>(Bit(pb.FirModeBits, k));

  for (int ch = 0; ch < 4; ++ch) {
    // Byte 1 is the high half of the mask. With 0x03 there and 0x80 in byte 0 the mask is 0x380,
    // so bands 7, 8 and 9 are bypassed.
    const int mask = Word(pb.InputBandBypass(ch, 1), pb.InputBandBypass(ch, 0));
    for (int b = 0; b < 13; ++b)
      ds.BandBypass[static_cast<std::size_t>(ChannelFirstBand[static_cast<std::size_t>(ch)] + b)] =
          static_cast<std::int16_t>(Bit(mask, b));
  }
  for (int k = 0; k < 4; ++k) {
    for (int b = 0; b < 4; ++b)
      ds.BandBypass[static_cast<std::size_t>(ChannelFirstBand[static_cast<std::size_t>(4 + k)] + b)] =
          static_cast<std::int16_t>(Bit(pb.OutputBandBypass[static_cast<std::size_t>(k)], b));
  }

  auto band = [&ds](int n, std::uint8_t type, std::uint8_t hi, std::uint8_t lo, std::uint8_t q, std::uint8_t gain) {
    const auto i = static_cast<std::size_t>(n);
    const int t = BandType(type);
    ds.BandType[i] = static_cast<std::int16_t>(t);
    ds.BandFreq[i] = Freq(hi, lo);
    ds.BandQ[i] = BandQ(t, q);
    // A gain code counts half decibels from -15: code 42 gives 6 dB and code 30 gives 0. A
    // bypassed band is decoded as 0 dB while its code stays in the block, so lifting the bypass
    // can bring the gain back. BandBypass must already be filled for this entry.
    ds.BandGain[i] = ds.BandBypass[i] != 0 ? 0.0 : std::min<int>(gain, kEqGainCodeMax) / 2.0 - 15;
  };
  for (int ch = 0; ch < 4; ++ch) {
    for (int b = 0; b < 13; ++b)
      band(ChannelFirstBand[static_cast<std::size_t>(ch)] + b, pb.InputBandType(ch, b), pb.InputBandFreqHi(ch, b),
           pb.InputBandFreqLo(ch, b), pb.InputBandQ(ch, b), pb.InputBandGain(ch, b));
  }
  for (int k = 0; k < 4; ++k) {
    for (int b = 0; b < 4; ++b)
      band(ChannelFirstBand[static_cast<std::size_t>(4 + k)] + b, pb.OutputBandType(k, b), pb.OutputBandFreqHi(k, b),
           pb.OutputBandFreqLo(k, b), pb.OutputBandQ(k, b), pb.OutputBandGain(k, b));
  }

  for (int k = 0; k < 4; ++k) {
    const auto o = static_cast<std::size_t>(k);
    // High pass and low pass alternate in these arrays: output k has its high pass at 2k and its
    // low pass at 2k + 1, so the second output uses entries 2 and 3.
    ds.CrossoverFreq[2 * o] = Freq(pb.HighPassFreqHi[o], pb.HighPassFreqLo[o]);
    ds.CrossoverSlope[2 * o] = std::min<int>(pb.HighPassSlope[o], kSlopeMax);
    ds.CrossoverFreq[2 * o + 1] = Freq(pb.LowPassFreqHi[o], pb.LowPassFreqLo[o]);
    ds.CrossoverSlope[2 * o + 1] = std::min<int>(pb.LowPassSlope[o], kSlopeMax);
  }
}

// Fills the editor in numbered steps from the block, the header and the decoded record. Where a
// sender reads a control, the control must be filled first: the sender stores what it reads, so a
// stale control would overwrite the record. Sending is not suspended here; a caller that wants
// nothing transmitted must see to that, as RefreshEditorFromRecords does.
void ModEditorRefresh::LoadProgramBlockIntoEditor() {
  EditorControls* ed = app_.views.Editor;
  const int devNumber = app_.shell.CurrentDevice;
  if (ed == nullptr || !ValidDevice(devNumber)) return;
  // Every control is rewritten and nothing is sent: the window paints them all once this is done.
  const ui::Form::RefreshDeferral paintOnce(*ed);
  const auto dev = static_cast<std::size_t>(devNumber);
  ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  const DeviceHeader& hdr = app_.devices.DeviceHeaders[dev];
  const DeviceSettingsRecord& ds = app_.devices.DeviceSettings[dev];
  Bool16& refreshing = app_.editor.RefreshInProgress;
  ModLevel level(app_);

  // 1.
  DecodeProgramBlock();

  // 2, 3. Routing and mix: the mix sliders hold -dB.
  for (int i = 0; i < kCrossPointCount; ++i)
    ed->SliderMix[i].SetValue(HiddenSlider(kMixMax, pb.Routing(i / 4, i % 4) & 0x7F));
  ModRouting routing(app_);
  for (int i = 0; i < kCrossPointCount; ++i) routing.SendRouting(i);

  // 4. ADC headroom.
  refreshing = kTrue;
  ed->CheckADC.SetValue(SwitchByte(hdr.AdcHeadroom));
  refreshing = kFalse;
  ModStandby(app_).SendAdcEnable();

  // 5. Speaker drive, pair by pair.
  for (int pair = 0; pair < 2; ++pair) {
    const std::uint8_t bridge = pair == 0 ? hdr.BridgeCh12 : hdr.BridgeCh34;
    const bool standardOnly = SpeakerDriveStandardOnly(ds.ModelCode, bridge != 0);
    refreshing = kTrue;
    // Output o uses bits 2o and 2o + 1 of the drive byte. For 0x90 output 2 gets entry 1 and
    // output 3 entry 2. A pair limited to the standard drive shows entry 0 whatever its bits say.
    for (int o = 2 * pair; o < 2 * pair + 2; ++o)
      ed->ComboVoltage[o].SetListIndex(standardOnly ? 0 : (hdr.SpeakerDrive >> (2 * o)) & 3);
    refreshing = kFalse;
  }
  ModChannelMode drive(app_);
  for (int o = 0; o < 4; ++o) drive.SendSpeakerDrive(o);

  // 6. Gains, master gain and master volume.
  for (int i = 0; i < 4; ++i) {
    // No refresh flag is needed, since a slider write raises no notification. SendGain stores the
    // slider back as a code, so with editing allowed a stored 250 gives slider 0 and returns to
    // the block as 240.
    ed->Slider1[i].SetValue(HiddenSlider(kGainMax, pb.InputGain[static_cast<std::size_t>(i)]));
    level.SendGain(i);
  }
  for (int i = 4; i < 8; ++i) {
    ed->Slider1[i].SetValue(HiddenSlider(kGainMax, pb.OutputGain[static_cast<std::size_t>(i - 4)]));
    level.SendGain(i);
  }
  ed->Slider1[kMasterGainKnob].SetValue(HiddenSlider(kGainMax, pb.MasterGain));
  level.SendGain(kMasterGainKnob);
  ed->Slider1[kMasterVolumeKnob].SetValue(HiddenSlider(kVolumeMax, pb.MasterVolume));
  level.SendGain(kMasterVolumeKnob);

  // 7. Source priority switch.
  refreshing = kTrue;
  ed->CheckSrcPriority.SetValue(SwitchByte(hdr.SourceAutoSwitch));
  refreshing = kFalse;
  ModSources sources(app_);
  sources.SendSourcePriorityEnable();

  // 8. Input sources; a device without a "Network" input falls back to "Analog" (one that has not
  // identified itself since its records were taken keeps its source for the load to decide).
  for (int i = 0; i < 4; ++i) {
    std::uint8_t& source = pb.InputSource[static_cast<std::size_t>(i)];
    if (!NetworkInputOffered(ds) && source > 1) source = 0;
    // A byte the list has no entry for is left to the set-up, which shows it clamped and says so.
    if (!sources.SelectStoredInputSource(i)) sources.SendInputSource(i);
  }

  // 9. Polarity.
  for (int i = 0; i < 8; ++i) {
    const int bit = i < 4 ? Bit(pb.InputPolarity, i) : Bit(pb.OutputPolarity, i - 4);
    refreshing = kTrue;
    ed->Check2[i].SetValue(bit);
    refreshing = kFalse;
    // The sender runs with the flag lowered and after the box is filled, because it rebuilds the
    // stored polarity bit from the box.
    level.SendPolarity(i);
  }

  // 10. Mutes.
  level.SendMasterMute();
  for (int i = 0; i < 8; ++i) level.SendMute(i);

  // 11. Noise generator.
  ModNoiseGenerator(app_).ShowNoiseGenerator();

  // 12. FIR curves from the edited FIR settings.
  ModFir(app_).ComputeFirCurves();

  // 13, 14. Grid and curves, nothing drawn.
  ModGraph graph(app_);
  app_.curves.SuppressDrawing = 1;
  if (ui::PictureBox* picture = ed->Picture1.Find(0)) {
    picture->Cls();
    picture->SetDrawWidth(1);
    picture->SetForeColor(kGraphGridColor);
  }
  graph.DrawGraphGrid(app_.editor.GraphViewMode[dev]);
  // The band curves are computed once and then kept until the flag is cleared.
  // RefreshEditorFromRecords clears it, so a load through that function computes them afresh; the
  // crossover curves below are computed at each load.
  if (app_.devices.CurvesComputed[dev] == kFalse) {
    // The channel the editor shows at once, the others after the paint.
    graph.ComputeAllBandCurves(app_.editor.CurrentChannel);
    app_.devices.CurvesComputed[dev] = kTrue;
  }
  for (int f = 0; f < kCrossoverFilterCount; ++f) graph.ComputeCrossoverCurve(static_cast<std::int16_t>(f));
  app_.curves.SuppressDrawing = 0;

  // 15. Link boxes.
  ModLinking links(app_);
  links.DecodeLinkSettings();
  refreshing = kTrue;
  for (int i = 0; i < 8; ++i) {
    ed->CheckLinkOut[i].SetValue(app_.links.LinkFlags[dev][static_cast<std::size_t>(i)] != 0 ? 1 : 0);
    ed->LblLinkOut[i].SetForeColor(ed->CheckLinkOut[i].Value() == 1 ? editor_colors::kOn : editor_colors::kOff);
  }
  for (int p = 0; p < kStereoPairCount; ++p)
    ed->CheckLinkStereo[p].SetValue(app_.links.StereoFlags[dev][static_cast<std::size_t>(p)] != 0 ? 1 : 0);
  refreshing = kFalse;
  for (int p = 0; p < kStereoPairCount; ++p) links.SendStereoLink(p);

  // 16. Channel names.
  for (int ch = 0; ch < 4; ++ch) app_.devices.ChannelNames[dev][static_cast<std::size_t>(ch)] = pb.InputName.Text(ch);
  for (int k = 0; k < 4; ++k) app_.devices.ChannelNames[dev][static_cast<std::size_t>(4 + k)] = pb.OutputName.Text(k);
  EditorChannelNames(app_).SendChannelNames();

  // 17. The editing gate on the link frames.
  const bool editable = Editable();
  ed->FrameOutLink.SetEnabled(editable);
  ed->FrameInLink.SetEnabled(editable);
  ed->LabelOutLink.SetEnabled(editable);
  ed->LabelInLink.SetEnabled(editable);

  // 18. Routing lines of the cross-points a model lacks.
  static constexpr int kTwoByTwo[] = {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  static constexpr int kTwoByThree[] = {2, 3, 6, 7, 10, 11, 12, 13, 14, 15};
  // A cross-point index is 4 x row + column, as in step 2. The first list spares 0, 1, 4 and 5,
  // and the second spares 8 and 9 as well. Other model codes have no line hidden here.
  if (ds.ModelCode == 1) {
    for (int i : kTwoByTwo)
      if (ui::Line* line = ed->LineOut1.Find(i)) line->SetVisible(false);
  } else if (ds.ModelCode == 2) {
    for (int i : kTwoByThree)
      if (ui::Line* line = ed->LineOut1.Find(i)) line->SetVisible(false);
  }
}

void ModEditorRefresh::RefreshChannelPage() {
  EditorControls* ed = app_.views.Editor;
  const int ch = app_.editor.CurrentChannel;
  if (ed == nullptr || !ValidDevice(app_.shell.CurrentDevice) || ch < 0 || ch > 7) return;
  const ui::Form::RefreshDeferral paintOnce(*ed);
  // The page functions lower and raise this flag themselves, so it does not cover the page from
  // start to end. A step added there that writes controls must raise it again for its own writes.
  app_.editor.RefreshInProgress = kTrue;
  if (ch < 4)
    RefreshInputPage(ch);
  else
    RefreshOutputPage(ch);
  app_.editor.RefreshInProgress = kFalse;
}

void ModEditorRefresh::RefreshEqBands(int ch) {
  EditorControls* ed = app_.views.Editor;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  DeviceSettingsRecord& ds = app_.devices.DeviceSettings[dev];
  const bool input = ch < 4;
  const int side = input ? ch : ch - 4;
  const int first = input ? 0 : kFirstOutputBandControl;
  const int bands = input ? 13 : 4;
  ModEq eq(app_);

  app_.editor.RefreshInProgress = kTrue;
  // The bypass comes from the decoded record and not from the block, so DecodeProgramBlock must
  // have run since the block last changed.
  ed->CheckEqByp[input ? 0 : 1].SetValue(ds.ChannelEqBypass[static_cast<std::size_t>(ch)] != 0 ? 1 : 0);
  app_.editor.RefreshInProgress = kFalse;
  eq.ShowEqBypassState();

  for (int b = 0; b < bands; ++b) {
    const int index = first + b;
    // Two numberings meet here: `index` counts the page's controls and `band` the device's bands.
    // For b = 2 on channel 5 the control is 13 + 2 = 15 and the band is ChannelFirstBand[5] + 2.
    const auto band = static_cast<std::size_t>(ChannelFirstBand[static_cast<std::size_t>(ch)] + b);
    const std::uint8_t type = input ? pb.InputBandType(side, b) : pb.OutputBandType(side, b);
    const std::uint8_t hi = input ? pb.InputBandFreqHi(side, b) : pb.OutputBandFreqHi(side, b);
    const std::uint8_t lo = input ? pb.InputBandFreqLo(side, b) : pb.OutputBandFreqLo(side, b);
    const std::uint8_t q = input ? pb.InputBandQ(side, b) : pb.OutputBandQ(side, b);
    const std::uint8_t gain = input ? pb.InputBandGain(side, b) : pb.OutputBandGain(side, b);
    app_.editor.RefreshInProgress = kTrue;
    ds.BandType[band] = static_cast<std::int16_t>(BandType(type));
    ed->TxtEqFreq[index].SetText(std::to_string(Freq(hi, lo)));
    ed->UDEqQ[index].SetValue(std::min<int>(q, 100));
    ed->Slider2[index].SetValue(HiddenSlider(kEqGainCodeMax, gain));
    app_.editor.RefreshInProgress = kFalse;
    eq.ShowEqBandBypass(index);
    // Comes last in the pass because it takes the band from its controls and stores it again;
    // frequency, Q and gain must all show this band by then, or values of the channel shown before
    // would be written into this one.
    eq.SendEqBand(index);
  }
}

// Copies polarity and mute from the channel's level-page controls and not from the block, so those
// must already show the stored state. The gain alone is read from the block.
void ModEditorRefresh::RefreshPageLevel(int ch) {
  EditorControls* ed = app_.views.Editor;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  app_.editor.RefreshInProgress = kTrue;
  ed->Check2[kChannelPageControl].SetValue(ed->Check2[ch].Value());
  ed->Check2[kChannelPageControl].SetForeColor(ed->Check2[kChannelPageControl].Value() == 0 ? editor_colors::kOff
                                                                                            : editor_colors::kOn);
  app_.editor.RefreshInProgress = kFalse;
  ed->FramePhase[kChannelPageControl].SetEnabled(Editable());
  ed->ImgMuteG[kChannelPageControl].SetPicture(ed->ImgMuteG[ch].Picture());
  const std::uint8_t gain = ch < 4 ? pb.InputGain[static_cast<std::size_t>(ch)] : pb.OutputGain[static_cast<std::size_t>(ch - 4)];
  ed->Slider1[kChannelPageKnob].SetValue(HiddenSlider(kGainMax, gain));
  // SendGain works on the current channel and takes no channel argument. This is right because
  // RefreshChannelPage passes the current channel as `ch`; a call with another channel would store
  // this gain in the wrong place.
  ModLevel(app_).SendGain(kChannelPageKnob);
}

void ModEditorRefresh::RefreshInputPage(int ch) {
  EditorControls* ed = app_.views.Editor;
  const bool editable = Editable();

  // 1.
  ModDelay(app_).LoadDelay();

  // 2. Noise gate.
  ModDynamics dynamics(app_);
  dynamics.LoadNoiseGate();
  // The frames are set after the load, so the editing gate has the last word on whether they are
  // enabled. The compressor and limiter follow the same order.
  ed->FrameNGByp.SetEnabled(editable);
  ed->FrameNG.SetEnabled(editable);

  // 3. Compressor.
  dynamics.LoadCompressor();
  ed->FrameCmpByp.SetEnabled(editable);
  ed->FrameCmp.SetEnabled(editable);

  // 4, 5.
  RefreshEqBands(ch);

  // 6.
  ed->LblShowCursor.SetEnabled(true);
  ModEq(app_).ShowBandMarkerState();

  // 7 to 9.
  RefreshPageLevel(ch);
}

void ModEditorRefresh::RefreshOutputPage(int ch) {
  EditorControls* ed = app_.views.Editor;
  const auto dev = static_cast<std::size_t>(app_.shell.CurrentDevice);
  const ProgramBlock& pb = app_.devices.ProgramBlocks[dev];
  DeviceSettingsRecord& ds = app_.devices.DeviceSettings[dev];
  const auto k = static_cast<std::size_t>(ch - 4);
  const bool editable = Editable();
  ModEq eq(app_);
  ModCrossover crossover(app_);

  // 1.
  ModDelay(app_).LoadDelay();

  // 2. The crossover mode; its sender runs in step 10.
  app_.editor.RefreshInProgress = kTrue;
  ed->ComboSelIirFir.SetListIndex(ds.CrossoverMode[static_cast<std::size_t>(ch)] != 0 ? 1 : 0);

  // 3. Limiter.
  ModDynamics(app_).LoadLimiter();
  ed->FrameLimByp.SetEnabled(editable);
  ed->FrameLim.SetEnabled(editable);

  // 4. IIR crossover edges.
  app_.editor.RefreshInProgress = kTrue;
  ed->TextHpLpF[0].SetText(std::to_string(Freq(pb.HighPassFreqHi[k], pb.HighPassFreqLo[k])));
  ed->ComboHpLpS[0].SetListIndex(std::min<int>(pb.HighPassSlope[k], kSlopeMax));
  app_.editor.RefreshInProgress = kFalse;
  // Edge 0 is the high pass and edge 1 the low pass. Each edge has its frequency and slope filled
  // under the flag before its sender runs with the flag lowered, so the sender finds both values
  // of the same edge.
  crossover.SendIirCrossover(0);
  app_.editor.RefreshInProgress = kTrue;
  ed->TextHpLpF[1].SetText(std::to_string(Freq(pb.LowPassFreqHi[k], pb.LowPassFreqLo[k])));
  ed->ComboHpLpS[1].SetListIndex(std::min<int>(pb.LowPassSlope[k], kSlopeMax));
  app_.editor.RefreshInProgress = kFalse;
  crossover.SendIirCrossover(1);

  // 5, 6.
  RefreshEqBands(ch);

  // 7.
  eq.ShowBandMarkerState();

  // 8. The EQ frames by the editing gate and the channel's EQ bypass.
  const bool bypassed = ds.ChannelEqBypass[static_cast<std::size_t>(ch)] == 1;
  // Clears the channel's stored marker flag and then shows the state again, since step 7 has
  // already shown the old one. The markers stay off on later refreshes until something sets the
  // flag again.
  auto markersOff = [&] {
    ds.ShowBandMarkers[static_cast<std::size_t>(ch)] = 0;
    eq.ShowBandMarkerState();
  };
  // The editing gate is tested before the bypass, because it closes more: with both in force the
  // button frame and the marker label are disabled too, whereas a bypass alone leaves the label
  // enabled.
  if (!editable) {
    ed->FrameEq[1].SetEnabled(false);
    ed->FrameEqBtn[1].SetEnabled(false);
    markersOff();
    ed->LblShowCursor.SetEnabled(false);
  } else if (bypassed) {
    ed->FrameEq[1].SetEnabled(false);
    if (app_.shell.ExtendedPrograms == kFalse) ed->FrameEqBtn[1].SetEnabled(true);
    markersOff();
    ed->LblShowCursor.SetEnabled(true);
  } else {
    ed->FrameEq[1].SetEnabled(true);
    ed->FrameEqBtn[1].SetEnabled(true);
    ed->LblShowCursor.SetEnabled(true);
  }

  // 9.
  RefreshPageLevel(ch);

  // 10.
  crossover.SendCrossoverMode();
  ModFir(app_).ShowFirPanel();

  // 11. The external FIR's labels.
  if (pb.FirType[k] == 4) {
    // The stored index counts steps of 32 taps above 256, so index 8 shows 512. The labels are
    // written only for type 4; for any other type they keep their text.
    ed->LabelExtTaps.SetCaption("Taps = " + std::to_string(256 + 32 * pb.FirTapsIndex[k]));
    ed->LabelExtName.SetCaption(ui::Trim(app_.fir.FirSettingsApplied[dev][k].Name));
  }

  // 12.
  ed->FrameIIR.SetEnabled(editable);
  ed->FrameFIR.SetEnabled(editable);
  ed->FrameSelIIRFIR.SetEnabled(editable);
}

// Reloads the open editor without transmitting. Loading recomputes the FIR curves from the edited
// settings, so a caller whose present curves must survive asks for them to be kept; they are
// copied before the load and put back after it.
void RefreshEditorFromRecords(App& app, bool suppressDrawing, bool keepFirCurves) {
  const int dev = app.shell.CurrentDevice;
  if (suppressDrawing) app.curves.SuppressDrawing = 1;
  // Nothing is sent while the controls take the records; sending is then as it was before.
  const Bool16 suspended = app.link.SendSuspended;
  app.link.SendSuspended = kTrue;
  // The FIR curves the records hold, when they are to stay.
  std::optional<FirCurveSet> live;
  std::array<std::vector<double>, 8> saved;
  std::vector<double> graph;
  const bool keep = keepFirCurves && ValidDevice(dev);
  if (keep) {
    const auto d = static_cast<std::size_t>(dev);
    // The optional records whether the device had live curves at all, so that having none can be
    // restored as well as a set of curves.
    if (const FirCurveSet* curves = app.curves.FindFirCurves(dev)) live = *curves;
    saved = app.fir.FirCurvesSaved[d];
    graph = app.fir.FirGraphCurve[d];
  }
  // Without this the load would keep the band curves of the earlier records, since it computes
  // them only while the flag is false.
  if (ValidDevice(dev)) app.devices.CurvesComputed[static_cast<std::size_t>(dev)] = kFalse;
  ModEditorRefresh(app).LoadProgramBlockIntoEditor();
  const int page = app.editor.EditorPage;
  // Page numbers from 0 up to kEditorPageLevel are channel pages and need a second pass. It
  // follows the full load because it copies from level controls that the load has just filled.
  if (page >= 0 && page < kEditorPageLevel) ModEditorRefresh(app).RefreshChannelPage();
  if (keep) {
    const auto d = static_cast<std::size_t>(dev);
    // If the device had no live curves before, those the load may have made are dropped, so that
    // the state after the call matches the state before it.
    if (live)
      app.curves.FirCurves(dev) = *live;
    else
      app.curves.ForgetFirCurves(dev);
    app.fir.FirCurvesSaved[d] = saved;
    app.fir.FirGraphCurve[d] = graph;
  }
  // Runs after the kept FIR curves are back, so the channel curve is not built while the
  // recomputed ones are in place.
  if (page >= 0 && page < kEditorPageLevel) ModGraph(app).UpdateChannelCurve(static_cast<std::int16_t>(page));
  app.link.SendSuspended = suspended;
  if (suppressDrawing) app.curves.SuppressDrawing = 0;
}

// An open editor is not enough: the device must also be the current one. Its number is checked
// first because it indexes the device list.
bool EditorShowsDevice(const App& app, int dev) {
  return ValidDevice(dev) && app.list.DeviceList[static_cast<std::size_t>(dev)].EditorOpen == kTrue &&
         app.shell.CurrentDevice == dev;
}

void ShowRecordsInEditor(App& app, int dev, bool drawCurve, bool keepFirCurves) {
  if (!ValidDevice(dev)) return;
  // Records of a device that is not on screen must not be loaded, as the loaders work on the
  // current device and would fill the editor from that one instead.
  const bool shown = app.views.Editor != nullptr && EditorShowsDevice(app, dev);
  // The flag is turned round on the way: drawCurve says what to do, while the callee's parameter
  // says what to suppress.
  if (shown) RefreshEditorFromRecords(app, !drawCurve, keepFirCurves);
  // The editor's switch and cover when it is open, and the list row's lamp.
  ModStandby(app).ShowStandbyOnly(dev, shown);
}

// The two true values draw the curve and keep the present FIR curves, so that the load's
// recomputation does not replace them.
void ShowRecordsPutBack(App& app, int dev) { ShowRecordsInEditor(app, dev, true, true); }
