#pragma once
// FIR design and response component: one instance per device and output channel plus one shared instance
// for response computations. Creating an instance is cheap: transform plans and buffers are made on the
// first response request and may be shared between instances through FftPlanCache.

#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Real-to-complex transform plans and their buffers, one per transform size, made on first use.
// Instances of FilterDesignComponent handed the same cache share them (single-threaded use).
class FftPlanCache {
 public:
  FftPlanCache();
  ~FftPlanCache();
  FftPlanCache(const FftPlanCache&) = delete;
  FftPlanCache& operator=(const FftPlanCache&) = delete;

  // The spectrum (bins 0..size/2) of `samples` zero-padded to `size`; samples.size() must not exceed size.
  void Transform(const std::vector<double>& samples, int size, std::vector<std::complex<double>>& spectrum);
  // Number of plans made so far.
  int PlanCount() const;

 private:
  struct Plan;
  std::map<int, std::unique_ptr<Plan>> plans_;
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

  // Sample rate in Hz used by designs (kDesignSampleRate on every instance).
  void SampleRate(std::int32_t hz);
  std::int32_t SampleRate() const;

  // Frequencies (Hz) of the points at which Magnitude and Phase are given: the graph's frequency grid.
  void FrequencyGrid(const std::vector<float>& frequenciesHz);
  const std::vector<float>& FrequencyGrid() const;

  // Designs a linear-phase FIR by the window method. length: the number of taps (1..512), or a taps index
  // 0..8 standing for 256 + 32 x index taps. type: 0 low pass (edge f1), 1 high pass (edge f1), 2 band pass
  // (f1 lower edge, f2 upper edge), 3 bypass (a unit impulse). window: 0 Rect, 1 Kaiser (beta from the
  // attenuation in dB), 2 Sinc, 3 Hanning, 4 Hamming, 5 Blackman, 6 Blackman-Harris, 7 Blackman-Nuttal,
  // 8 Nuttal, 9 Kaiser-Bessel, 10 Sine. flag is not used. 0 = designed (Coefficients, LatencySamples and
  // the response at the grid points then describe the design); any other value = refused, nothing changed.
  virtual std::int32_t DesignFir(std::int32_t length, std::int32_t type, double f1, double f2, std::int32_t window,
                                 double attenuationDb, bool flag = false);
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
  // Magnitude in dB and phase in radians per grid point, from the last ComputeResponse or DesignFir.
  const std::vector<double>& Magnitude() const;
  const std::vector<double>& Phase() const;

 private:
  FftPlanCache& Plans();
  // Magnitude and phase of `coefficients` at the grid points.
  void Respond(const std::vector<double>& coefficients, int transformSize, int sampleRate);

  std::shared_ptr<FftPlanCache> plans_;
  std::int32_t sampleRate_ = kDesignSampleRate;
  std::vector<float> grid_;
  std::vector<double> coefficients_;
  std::int32_t latencySamples_ = 0;
  std::vector<double> magnitude_;
  std::vector<double> phase_;
  std::vector<std::complex<double>> spectrum_;
};
