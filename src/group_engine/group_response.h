#pragma once
// The response maths of a group's EQ: one band of a group channel decoded from the group's parameter set and
// swept over the frequency grid, and the channel totals built from the band curves. The band formulas are
// the device editor's (curves/eq_response.h); the group's curves differ in one rule only: the magnitude of
// the shelves with their own Q (HiShQ, LoShQ) takes the decoded Q as it is, where the device editor halves
// it (curves::ShelfQ::AsDecoded).
//
// Stored bytes are brought into range where they are used, never written back: a type above 16 is taken as
// 16, a Q code above 100 as 100, a gain code above 60 as 60; the frequency is 256 x high + low in full
// (a high byte of 128 or more gives a frequency above 32767 Hz, not a negative one); a frequency of 0
// draws the band flat.

#include "common/curve_state.h"
#include "common/group_editor_state.h"
#include "common/group_records.h"
#include "curves/eq_response.h"

namespace group_curves {

inline constexpr int kEqQCodeMax = 100;
inline constexpr int kEqGainCodeMax = 60;
inline constexpr int kEqTypeMax = curves::kEqTypeCount - 1;

// The number of bands of channel ch (13 for an input, 4 for an output; 0 for a channel outside 0..7).
int ChannelBandCount(int ch);

// A per-channel byte of the group's parameter set: the input field at ch for ch 0..3, the output field at
// ch - 4 for ch 4..7. ch must be 0..7.
std::uint8_t ChannelByte(const GroupParams& p, int inputBase, int outputBase, int ch);
// A per-band byte of channel ch, band 0..12 (input) or 0..3 (output).
std::uint8_t BandByte(const GroupParams& p, int inputBase, int outputBase, int ch, int band);

bool ChannelEqBypassed(const GroupParams& p, int ch);  // the channel's EQ bypass byte is not 0
bool ChannelInverted(const GroupParams& p, int ch);    // the channel's polarity byte is not 0

// The Q of a band from its code by its type: the bell's from the Q table, band pass, notch and all passes
// code + 4, every other type 0.1 + 0.05 x code; carried through its decimal text form, so that it holds at
// most 15 significant digits (code 3 of a shelf is exactly 0.25). The code is taken to 100 at the most.
double DecodeBandQ(int type, int code);

// Band `band` of channel ch of the parameter set, decoded; the gain is 0 when the band is bypassed.
curves::BandParams GroupBandParams(const GroupParams& p, int ch, int band);

// The working Q of a group band (the device editor's rule).
inline double GroupWorkingQ(const curves::BandParams& b) { return curves::WorkingQ(b); }

// Point routines of the three shape families, for one frequency f in Hz: the shelves' magnitude in dB
// and phase in degrees (types 1..6), the pass filters' phase in degrees (types 7..12). q is the decoded Q
// (the fixed-Q shapes use their own values instead), g the gain in dB. The phases count turns in t.
double CalcolaShelvingMagnitude(int type, double f0, double q, double g, double f);
double CalcolaShelvingPhase(PhaseTurnState& t, int type, double f0, double q, double g, double f);
double CalcolaPassPhase(PhaseTurnState& t, int type, double f0, double q, double f);

// One band's magnitude and phase over grid points 0..last, from a fresh turn counter.
void SweepGroupBand(PhaseTurnState& t, const curves::BandParams& band, const float* freqs, int last,
                    double* magnitude, double* phase);

// The totals of channel ch at points 0..last: the sum of its band curves in band order, 0 while the
// channel's EQ is bypassed. No polarity, no wrap.
void SumChannelTotals(GroupCurveFamilies& c, const GroupParams& p, int ch, int last);
// The phase view's correction of channel ch's total phase at points 0..last: an inverted channel loses
// 180 degrees, then the phase is wrapped into -180..+180 (an exact -180 or +180 becomes -179 or +179).
void PolarityAndWrap(GroupCurveFamilies& c, const GroupParams& p, int ch, int last);

}  // namespace group_curves
