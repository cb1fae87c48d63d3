/*
 * Decodes the EQ bytes of a group's parameter set into band values and turns swept band curves
 * into channel totals. The steps build on each other: GroupBandParams gives the values for a
 * sweep, SumChannelTotals adds up the band curves already held in GroupCurveFamilies, and
 * PolarityAndWrap then corrects the total phase in place. That correction belongs once after each
 * sum, since a second run would take another 180 degrees off an inverted channel.
 */
#include "group_engine/group_response.h"

#include <algorithm>
#include <optional>

#include "common/tables.h"
#include "curves/phase.h"
#include "ui/format.h"

namespace group_curves {

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

curves::BandParams PointBand(int type, double f0, double q, double g) {
  curves::BandParams b;
  b.Type = static_cast<std::int16_t>(type);
  b.Freq = f0;
  b.Q = q;
  b.Gain = g;
  return b;
}

}  // namespace

// ChannelLastBand counts within the channel, so an input's last band 12 gives 13 and an output's 3
// gives 4.
int ChannelBandCount(int ch) {
  if (ch < 0 || ch >= kCurveChannels) return 0;
  return ChannelLastBand[U(ch)] + 1;
}

std::uint8_t ChannelByte(const GroupParams& p, int inputBase, int outputBase, int ch) {
  return ch < 4 ? p.Channel(inputBase, ch) : p.Channel(outputBase, ch - 4);
}

std::uint8_t BandByte(const GroupParams& p, int inputBase, int outputBase, int ch, int band) {
  return ch < 4 ? p.Band(inputBase, ch, band) : p.Band(outputBase, ch - 4, band);
}

bool ChannelEqBypassed(const GroupParams& p, int ch) {
  return ChannelByte(p, GroupParams::kInputEqBypass, GroupParams::kOutputEqBypass, ch) != 0;
}

bool ChannelInverted(const GroupParams& p, int ch) {
  return ChannelByte(p, GroupParams::kInputPolarity, GroupParams::kOutputPolarity, ch) != 0;
}

double DecodeBandQ(int type, int code) {
  code = std::clamp(code, 0, kEqQCodeMax);
  double q;
  if (type == 0) {
    q = EqQValues[U(code)];
  } else if (type >= 13 && type <= 16) {
    q = code + 4;
  } else {
    q = 0.1 + 0.05 * code;
  }
  // The binary sum 0.1 + 0.05 * code can miss the decimal value in its last digits; writing it as
  // text and reading it back drops that error. If the text does not parse, q is used as computed.
  const std::optional<double> text = ui::ParseNumber(ui::FormatNumber(q));
  return text ? *text : q;
}

curves::BandParams GroupBandParams(const GroupParams& p, int ch, int band) {
  using P = GroupParams;
  auto byte = [&](int inputBase, int outputBase) { return BandByte(p, inputBase, outputBase, ch, band); };
  curves::BandParams b;
  b.Type = static_cast<std::int16_t>(std::min<int>(byte(P::kInputBandType, P::kOutputBandType), kEqTypeMax));
  // Computed as int, so the high byte adds without a sign: 39 and 16 give 256 * 39 + 16 = 10000
  // Hz.
  b.Freq = 256 * static_cast<int>(byte(P::kInputBandFreqHi, P::kOutputBandFreqHi)) +
           static_cast<int>(byte(P::kInputBandFreqLo, P::kOutputBandFreqLo));
  b.Bypass = byte(P::kInputBandBypass, P::kOutputBandBypass) != 0 ? 1 : 0;
  const int gainCode = std::min<int>(byte(P::kInputBandGain, P::kOutputBandGain), kEqGainCodeMax);
  // Half-dB steps around code 30: 0 gives -15, 30 gives 0 and 60 gives +15.
  b.Gain = b.Bypass != 0 ? 0.0 : gainCode / 2.0 - 15;
  b.Q = DecodeBandQ(b.Type, byte(P::kInputBandQ, P::kOutputBandQ));
  return b;
}

double CalcolaShelvingMagnitude(int type, double f0, double q, double g, double f) {
  const curves::BandParams b = PointBand(type, f0, q, g);
  return curves::BandEvaluator(b, GroupWorkingQ(b), curves::ShelfQ::AsDecoded).ShelfMagnitude(f);
}

double CalcolaShelvingPhase(PhaseTurnState& t, int type, double f0, double q, double g, double f) {
  const curves::BandParams b = PointBand(type, f0, q, g);
  return curves::BandEvaluator(b, GroupWorkingQ(b), curves::ShelfQ::AsDecoded).ShelfPhase(t, f);
}

double CalcolaPassPhase(PhaseTurnState& t, int type, double f0, double q, double f) {
  const curves::BandParams b = PointBand(type, f0, q, 0);
  return curves::BandEvaluator(b, GroupWorkingQ(b), curves::ShelfQ::AsDecoded).PassPhase(t, f);
}

void SweepGroupBand(PhaseTurnState& t, const curves::BandParams& band, const float* freqs, int last,
                    double* magnitude, double* phase) {
  curves::SweepBand(t, band, freqs, last, magnitude, phase, curves::ShelfQ::AsDecoded);
}

void SumChannelTotals(GroupCurveFamilies& c, const GroupParams& p, int ch, int last) {
  if (ch < 0 || ch >= kCurveChannels) return;
  // ChannelFirstBand, unlike ChannelLastBand, indexes the band curves of all channels together, so
  // the sum takes a run of ChannelBandCount curves from here.
  const int first = ChannelFirstBand[U(ch)];
  curves::SumBandCurves(&c.GroupBandMagnitude[U(first)], &c.GroupBandPhase[U(first)], ChannelBandCount(ch),
                        ChannelEqBypassed(p, ch), last, c.GroupTotalMagnitude[U(ch)], c.GroupTotalPhase[U(ch)]);
}

void PolarityAndWrap(GroupCurveFamilies& c, const GroupParams& p, int ch, int last) {
  if (ch < 0 || ch >= kCurveChannels) return;
  const bool inverted = ChannelInverted(p, ch);
  double* phase = c.GroupTotalPhase[U(ch)].data();
  for (int i = 0; i <= last; ++i) {
    // Taken off before the wrap, which brings the result back into range: -30 becomes -210 and
    // then 150.
    if (inverted) phase[i] -= 180;
    curves::WrapPhase(phase[i]);
  }
}

}  // namespace group_curves
