#pragma once
// The response curves of the editor's device and their shared drawing state: the band, crossover and
// channel-total curve families, the FIR magnitude curves of every device, the phase turn counters, the
// graph scale of the grid drawn last and the drawing switch. The curve routines live in src/curves.
//
// The families exist for one device at a time (the device open in the editor) and move through the curve
// cache file when the editor changes device; their memory (common/curve_stores.h) is made when first
// needed, or by the program once its first window is on the screen, and reused for the whole run. The FIR
// curves are held per device, each device's allocated when it first gets one.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/curve_stores.h"
#include "common/numeric.h"
#include "common/recent_results.h"
#include "common/shell_state.h"
#include "common/types.h"

inline constexpr int kCurveBands = 68;        // EQ bands of a device
inline constexpr int kCurveChannels = 8;      // inputs 0..3, outputs 4..7
inline constexpr int kCrossoverFilters = 8;   // filter k = 2 x output + edge (0 high-pass, 1 low-pass)
inline constexpr int kFirCurveOutputs = 4;

// One value per grid point: a magnitude in dB or a phase in degrees.
using ResponseCurve = std::array<double, kGraphPointCount>;

// Half-turn counters that keep arctangent phases continuous along a sweep, with their shared sign memory.
struct PhaseTurnState {
  std::int32_t PhaseTurnsA = 0;  // band phases
  std::int32_t PhaseTurnsB = 0;  // second-order section phases of the crossovers
  std::int32_t PhaseSign = 0;
  std::int32_t PhaseSignPrevious = 0;
  bool operator==(const PhaseTurnState&) const = default;
};

// What a band's or a crossover's two curves were last swept for (the filter's parameters, the grid and its
// last point) and the phase counters the sweep ended with.
struct SweepKey {
  std::array<double, 5> Params{};
  const float* Grid = nullptr;
  int Last = -1;
  bool operator==(const SweepKey&) const = default;
};
struct Swept {
  SweepKey Key;
  PhaseTurnState TurnsAfter;
  bool Valid = false;
  std::uint64_t Stamp = 0;  // given anew each time a sweep writes the rows; 0 when they are not known
};

// A band's sweep kept apart from the families: its points 0..Last of the two rows and the phase counters
// it ended with.
struct KeptSweep {
  std::vector<double> Magnitude, Phase;
  PhaseTurnState TurnsAfter;
};

inline constexpr int kMostChannelBands = 13;

// What a channel's total rows were last summed from: the stamp of each of its bands' rows, the bypass, the
// grid and its last point, and the step the phase view applies after the sum (0 none, 1 wrapped, 2
// inverted and wrapped). Rows swept again get a new stamp, and rows written another way have none, so
// totals are kept only while the very rows they were summed from stand.
struct TotalKey {
  std::array<std::uint64_t, kMostChannelBands> BandStamps{};
  const float* Grid = nullptr;
  int Last = -1;
  bool Bypassed = false;
  int PhaseStep = 0;
  bool operator==(const TotalKey&) const = default;
};
struct Summed {
  TotalKey Key;
  bool Valid = false;
};

// The curve families of one device, in the order of the cache file.
struct CurveFamilies {
  std::array<ResponseCurve, kCurveBands> BandMagnitude{};
  std::array<ResponseCurve, kCurveBands> BandPhase{};
  // Not in the file: what each band's and crossover's rows hold, so that sweeping the same filter again
  // keeps them (a sweep depends on nothing else), and what each channel's totals were summed from, so that
  // summing the same rows again keeps them. Cleared wherever the rows are written another way (the cache
  // file's read).
  std::array<Swept, kCurveBands> BandSwept{};
  std::array<Swept, kCrossoverFilters> CrossoverSwept{};
  std::array<Summed, kCurveChannels> TotalSummed{};
  std::uint64_t SweepsMade = 0;  // the last stamp given
  std::array<ResponseCurve, kCrossoverFilters> CrossoverMagnitude{};
  std::array<ResponseCurve, kCrossoverFilters> CrossoverPhase{};
  std::array<ResponseCurve, kCurveChannels> TotalMagnitude{};
  std::array<ResponseCurve, kCurveChannels> TotalPhase{};
};

using FirCurveSet = std::array<ResponseCurve, kFirCurveOutputs>;  // FIR magnitude in dB per output 0..3


// The geometry of the grid drawn last, in any window (all 0 until the first grid).
struct GraphScale {
  double GraphWidth = 0;
  double GraphHeight = 0;
  double GraphMidY = 0;
  double GraphLogScale = 0;        // twips per decade from 20 Hz
  double GraphMarkerLogScale = 0;
  double GraphMarkerDbScale = 0;   // offset in twips of an EQ band marker's centre (markers are 120 square)
  double GraphDbScale = 0;         // twips per dB (magnitude grids)
  double GraphPhaseScale = 0;      // twips per degree (phase grids)
  double GraphZeroY = 0;           // y of 0 dB or 0 degrees
};

struct CurveState {
  // The families of the editor's device, every channel's band rows and totals current; allocated on first
  // use.
  CurveFamilies& Families() {
    CompleteAll();
    return stores_.Current();
  }
  // The families with channel ch's band rows and totals current: for what reads or writes that channel's
  // bands or totals (the other channels' may still be to compute).
  CurveFamilies& Families(int ch) {
    Complete(ch);
    return stores_.Current();
  }
  // The families for the crossover rows alone, which no deferral leaves to compute.
  CurveFamilies& CrossoverFamilies() { return stores_.Current(); }
  bool FamiliesAllocated() const { return stores_.Allocated(); }
  // The families, whole, and the set that holds the curves of the device the editor left until they are
  // saved: for the cache file's read and write and the editor's leaving (families never allocated stay so).
  CurveStores<CurveFamilies>& Stores() {
    CompleteAll();
    return stores_;
  }

  // Computes channel ch's band rows and totals into the families.
  using ChannelFill = std::function<void(int ch)>;
  // Leaves channels (bit ch) of the families to fill(ch), in place of what was left before: each is
  // computed when it is first reached (Families), and what is left once the windows have painted. The
  // phase counters are as they were around each such computation, as if it had run at once.
  void Defer(std::uint8_t channels, ChannelFill fill, ui::EventPoster& events) {
    fill_ = std::move(fill);
    pending_ = channels;
    events.PostAfterPaint([this, alive = std::weak_ptr<const bool>(alive_)] {
      if (!alive.expired()) CompleteAll();
    });
  }
  // Channels (bit ch) whose band rows and totals are still to be computed.
  std::uint8_t PendingChannels() const { return pending_; }

  // FirCurves(dev, output, point): allocated for a device when first asked for; dev must be 0..100.
  FirCurveSet& FirCurves(int dev) {
    auto& slot = firCurves_[static_cast<std::size_t>(dev)];
    if (!slot) slot = std::make_unique<FirCurveSet>();
    return *slot;
  }
  // The device has no FIR curves again (as before they were first asked for).
  void ForgetFirCurves(int dev) { firCurves_[static_cast<std::size_t>(dev)].reset(); }
  // The device's FIR curves when it has any, else nullptr (a reader then takes zeros).
  const FirCurveSet* FindFirCurves(int dev) const {
    return dev >= 0 && dev < kDeviceCount ? firCurves_[static_cast<std::size_t>(dev)].get() : nullptr;
  }

  // Log10(f / 20) of every grid point, the painters' x positions before scaling, kept for the grid they were
  // made from. PrepareDecades compares the whole grid (its bytes) with that one and makes them again when it
  // differs, each time under a new DecadesMade; Decades gives them when they were prepared for this very grid
  // (its data and size: the grid is read once at start-up and never changed), else nullptr, and the painter
  // takes the logarithm itself.
  void PrepareDecades(const std::vector<float>& grid) {
    if (grid.data() == decadesData_ && grid.size() == decadesGrid_.size() &&
        (grid.empty() || std::memcmp(grid.data(), decadesGrid_.data(), grid.size() * sizeof(float)) == 0))
      return;
    decadesGrid_ = grid;
    decadesData_ = grid.data();
    decades_.resize(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) decades_[i] = Log10(static_cast<double>(grid[i]) / 20);
    ++decadesMade_;
  }
  const double* Decades(const std::vector<float>& grid) const {
    return grid.data() == decadesData_ && grid.size() == decades_.size() && !grid.empty() ? decades_.data() : nullptr;
  }
  std::uint64_t DecadesMade() const { return decadesMade_; }

  // The x places of the editor graph's grid points, made by its painter from the decades and the graph's
  // log scale, and kept for the two: the grid and the picture's width change seldom, the curves often.
  struct Places {
    std::uint64_t decadesMade = 0;  // 0: none made
    double logScale = 0;
    std::vector<double> x;
  };
  Places GraphPlaces;

  // The band sweeps that a whole channel's recompute (a program block brought into the editor: a recall, a
  // device shown) replaced, by what they were swept for, so that a band set back to what it was before (a
  // recall of two programs in turn) takes its rows again instead of sweeping them. About 110 KB a sweep.
  static constexpr std::size_t kReplacedSweepsKept = 8;
  RecentResults<SweepKey, KeptSweep> ReplacedSweeps{kReplacedSweepsKept};

  // While 1 the curve segment painters draw nothing; the recomputing routines still clear and draw the grid.
  std::int16_t SuppressDrawing = 0;
  PhaseTurnState Turns;
  GraphScale Scale;

 private:
  void CompleteAll() {
    for (int ch = 0; ch < kCurveChannels; ++ch) Complete(ch);
  }
  void Complete(int ch) {
    const auto bit = ch >= 0 && ch < kCurveChannels ? static_cast<std::uint8_t>(1u << ch) : 0;
    if ((pending_ & bit) == 0) return;
    pending_ = static_cast<std::uint8_t>(pending_ & ~bit);
    const PhaseTurnState turns = Turns;
    fill_(ch);
    Turns = turns;
  }

  CurveStores<CurveFamilies> stores_;
  std::uint8_t pending_ = 0;
  ChannelFill fill_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::vector<float> decadesGrid_;
  const float* decadesData_ = nullptr;
  std::vector<double> decades_;
  std::uint64_t decadesMade_ = 0;
  std::vector<std::unique_ptr<FirCurveSet>> firCurves_ = std::vector<std::unique_ptr<FirCurveSet>>(kDeviceCount);
};
