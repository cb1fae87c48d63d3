#pragma once
// FIR design and response component: one instance per device and output channel plus one shared instance
// for response computations. Creating an instance is cheap: transform plans and buffers are made on the
// first response request and may be shared between instances through FftPlanCache.

#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/recent_results.h"

// The filter a design is made for: everything that determines its coefficients.
struct FirDesignRequest {
  int taps, type;
  double f1, f2;
  int window;
  double attenuationDb;
  std::int32_t sampleRate;
  bool operator==(const FirDesignRequest&) const = default;
};

// The last designs of the instances that share one FftPlanCache and keep their designs (their coefficients,
// delay and magnitude), each with everything that determines it, so that such an instance asked for a design
// that another one, or itself before its last design, has made takes it instead of designing again: made by
// the same plans, it is what designing again gives, to the bit. About 60 KB a design.
class FirDesignMemo {
 public:
  static constexpr std::size_t kDesignsKept = 8;
  FirDesignMemo() : kept_(kDesignsKept) {}
  std::size_t Size() const { return kept_.Size(); }
  void Clear() { kept_.Clear(); }

 private:
  friend class FilterDesignComponent;
  struct Key {
    FirDesignRequest request{};
    std::int32_t responsePoints = 0;
    bool operator==(const Key&) const = default;
  };
  struct Design {
    std::vector<double> coefficients, magnitude;
    std::int32_t latencySamples = 0;
  };
  RecentResults<Key, Design> kept_;
};

// Real-to-complex transform plans and their buffers, one per transform size, made on first use, and the
// plans of the shorter transforms that give a symmetric filter's amplitude. Instances of
// FilterDesignComponent handed the same cache share them (single-threaded use).
class FftPlanCache {
 public:
  FftPlanCache();
  ~FftPlanCache();
  FftPlanCache(const FftPlanCache&) = delete;
  FftPlanCache& operator=(const FftPlanCache&) = delete;

  // The spectrum (bins 0..size/2) of `samples` zero-padded to `size`; samples.size() must not exceed size.
  // The result lives in the plan's buffer until the next transform of that size.
  const std::complex<double>* Transform(const std::vector<double>& samples, int size);
  // The real amplitude A(k) at bins k = 0..count-1 (count at most size/2 + 1) of a transform of `size` of an
  // odd-length filter whose taps mirror each other about its centre c, given the taps from the centre on
  // (half[0] = h[c], half[j] = h[c + j] = h[c - j], halfCount of them): the filter's spectrum is
  // A(k) e^(-2 pi i k c / size). It takes about a third of the work of Transform. Written to
  // amplitude[0..count-1]; false (nothing written) when the size does not allow it (not a power of two, or
  // under four times the half rounded up to a power of two, at least 256): take Transform then.
  bool SymmetricAmplitude(const double* half, int halfCount, int size, int count, double* amplitude);
  // Number of plans made so far.
  int PlanCount() const;
  // The designs kept by the instances that share these plans.
  FirDesignMemo& Designs() { return designs_; }

 private:
  struct Plan;
  struct HalfPlan;
  std::map<int, std::unique_ptr<Plan>> plans_;
  std::map<std::pair<int, int>, std::unique_ptr<HalfPlan>> halfPlans_;  // by transform size and width
  FirDesignMemo designs_;
};

// The sample rate every instance designs at, and the transform size of a response computed for the graph.
inline constexpr std::int32_t kDesignSampleRate = 48000;
inline constexpr std::int32_t kResponseTransformSize = 16384;

class FilterDesignComponent {
 public:
  explicit FilterDesignComponent(std::shared_ptr<FftPlanCache> plans = nullptr);
  virtual ~FilterDesignComponent();
  FilterDesignComponent(const FilterDesignComponent&) = delete;
  FilterDesignComponent& operator=(const FilterDesignComponent&) = delete;

  // The transform plans this instance uses (made on first call when none were given), to share them with
  // instances made later.
  std::shared_ptr<FftPlanCache> PlanCache();

  // True: designs are kept in, and taken from, the plans' FirDesignMemo while the instance has no frequency
  // grid. False (the default): every design other than the one held is made.
  void KeepDesigns(bool keep);

  // Sample rate in Hz used by designs (kDesignSampleRate on every instance).
  void SampleRate(std::int32_t hz);
  std::int32_t SampleRate() const;

  // Frequencies (Hz) of the points at which Magnitude and Phase are given, the graph's frequency grid.
  // Without one they are given at the transform's bins (for 16384 points at 48000 Hz: the grid's points).
  // A grid whose points all lie on bins (the shipped one does) is read off the bins directly; the same grid
  // given again keeps what was found.
  void FrequencyGrid(const std::vector<float>& frequenciesHz);
  const std::vector<float>& FrequencyGrid() const;
  // Without a grid: how many bins from 0 on the responses give (at most the transform's size / 2 + 1),
  // so that no work goes into bins nobody reads; 0 (the default) for all of them.
  void ResponsePoints(std::int32_t count);

  // Designs a linear-phase FIR by the window method (windowed sinc). length: the number of taps 9..512,
  // or a taps index 0..8 standing for 256 + 32 x index taps. type: 0 low pass (edge f1), 1 high pass (edge
  // f1), 2 band pass (f1 lower edge, f2 upper edge), 3 bypass (a unit impulse; edges ignored). window:
  // 0 Rect, 1 Kaiser (beta from the attenuation), 2 Sinc, 3 Hanning, 4 Hamming, 5 Blackman,
  // 6 Blackman-Harris, 7 Blackman-Nuttal, 8 Nuttal, 9 Kaiser-Bessel, 10 Sine. attenuation: stop-band
  // attenuation in dB, 21..120 (it shapes the Kaiser window; the other windows have their own). flag is
  // not used.
  //
  // An even number of taps is designed as the odd length one shorter with a zero last tap, so the delay is
  // a whole number of samples and a high pass passes half the sample rate: the coefficients 0..L-1 are
  // symmetric to the bit (L = taps, or taps - 1 when even) and LatencySamples is (L - 1) / 2. The low pass
  // has unity gain at 0 Hz, the high pass at half the sample rate.
  //
  // Returns 0 when designed (Coefficients, LatencySamples and Magnitude then describe the design), or one
  // of the kDesign... codes below; nothing changes then. A design of the same filter as the one the
  // instance holds (same taps, type, edges, window, attenuation and rate, with no other response or
  // change of the response points in between) keeps what it holds, which is what designing again gives.
  virtual std::int32_t DesignFir(std::int32_t length, std::int32_t type, double f1, double f2, std::int32_t window,
                                 double attenuationDb, bool flag = false);
  static constexpr std::int32_t kDesignBadLength = 1;       // not a taps index, nor 9..512 taps
  static constexpr std::int32_t kDesignBadType = 2;         // not 0..3
  static constexpr std::int32_t kDesignBadEdge = 3;         // an edge not strictly inside 0..half the rate,
                                                            // or band-pass edges not rising
  static constexpr std::int32_t kDesignBadWindow = 4;       // not 0..10
  static constexpr std::int32_t kDesignBadAttenuation = 5;  // not 21..120 dB
  static constexpr std::int32_t kDesignBadSampleRate = 6;   // not above 0
  // The last design's coefficients (1.0 = unity).
  const std::vector<double>& Coefficients() const;
  // Delay of the last design in samples.
  std::int32_t LatencySamples() const;

  // Computes the response of `coefficients` through a transform of transformSize points at sampleRate Hz,
  // then the magnitude (dB) and phase (radians, -pi..pi) at every grid point. 0 = done; -1 for a
  // transform size below 2 or above 2^20, more coefficients than the transform size, or a rate <= 0
  // (the previous response is kept then).
  virtual std::int32_t ComputeResponse(const std::vector<double>& coefficients, std::int32_t transformSize,
                                       std::int32_t sampleRate);
  // The same for a caller that reads the magnitude only: Phase stays that of the last ComputeResponse.
  virtual std::int32_t ComputeMagnitude(const std::vector<double>& coefficients, std::int32_t transformSize,
                                        std::int32_t sampleRate);
  // Magnitude in dB per response point, from the last ComputeResponse or DesignFir; floored at -200 dB,
  // so a zero response stays finite. A filter whose taps (without trailing zeros) are an odd number that
  // mirror each other exactly, as every design's are, has it from its amplitude (SymmetricAmplitude) when
  // the points lie on bins. The points are the grid's (FrequencyGrid) or, with no grid given,
  // the transform's bins 0..size/2.
  const std::vector<double>& Magnitude() const;
  // Phase in radians (-pi..pi) per response point, from the last ComputeResponse; worked out from the
  // response when it is first asked for.
  const std::vector<double>& Phase() const;

 private:
  FftPlanCache& Plans();
  std::int32_t Compute(const std::vector<double>& coefficients, std::int32_t transformSize, std::int32_t sampleRate,
                       bool withPhase);
  // Magnitude (and, when asked, the response the phase is taken from) of `coefficients` at the response
  // points.
  void Respond(const std::vector<double>& coefficients, int transformSize, int sampleRate, bool withPhase);
  // Whether every grid point lies on a bin of a transform of this size and rate.
  bool GridOnBins(int transformSize, int sampleRate);

  // The filter whose design Coefficients and Magnitude hold, so that asking for it again costs nothing.
  using DesignKey = FirDesignRequest;

  // The memo's key of a design, when the memo serves this instance (no grid given).
  std::optional<FirDesignMemo::Key> MemoKey(const DesignKey& key) const;
  // The design that key stands for into the memo.
  void KeepDesign(const DesignKey& key);

  std::shared_ptr<FftPlanCache> plans_;
  bool keepDesigns_ = false;
  std::optional<DesignKey> held_;
  std::int32_t sampleRate_ = kDesignSampleRate;
  std::vector<float> grid_;
  std::vector<double> coefficients_;
  std::int32_t latencySamples_ = 0;
  std::int32_t responsePoints_ = 0;
  int gridCheckedSize_ = 0, gridCheckedRate_ = 0;  // the transform the grid was last checked against
  bool gridOnBins_ = false;
  std::vector<double> magnitude_;
  // The last ComputeResponse's spectrum at its points, for the phase; or, when its magnitude came from the
  // amplitude, its taps, transform size and number of points, whose transform the phase is taken from
  // when first read.
  mutable std::vector<std::complex<double>> response_;
  mutable std::vector<double> phaseTaps_;
  int phaseSize_ = 0;
  std::size_t phasePoints_ = 0;
  mutable bool phaseStale_ = false;
  mutable std::vector<double> phase_;
};
