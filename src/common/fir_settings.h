#pragma once
// FIR crossover settings of every output of every device, in an edited and an applied copy, with the
// vocabularies of their fields (FIR types, windows, taps and attenuation lists) as constant tables.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/device_records.h"
#include "common/recent_results.h"
#include "common/types.h"

inline constexpr int kFirNameLength = 16;

// FirType codes (list position of ComboHpLpType).
inline constexpr std::int16_t kFirTypeLowPass = 0;
inline constexpr std::int16_t kFirTypeHighPass = 1;
inline constexpr std::int16_t kFirTypeBandPass = 2;
inline constexpr std::int16_t kFirTypeBypass = 3;
inline constexpr std::int16_t kFirTypeExtFir = 4;
inline constexpr int kFirTypeCount = 5;

inline constexpr int kFirWindowKaiser = 1;
inline constexpr int kFirWindowSinc = 2;
inline constexpr int kFirWindowSine = 10;
inline constexpr int kFirWindowCount = 11;

inline constexpr int kFirTapsIndexCount = 9;         // 256, 288, ..., 512
inline constexpr int kFirAttenuationIndexCount = 100;  // 21 .. 120 dB
inline constexpr int kFirAttenuationDefaultIndex = 59;  // 80 dB, given to a selectable window
inline constexpr int kFirSelectableAttenuation = -1;  // FirWindowAttenuation of a window with a free choice

inline constexpr int kFirHighPassEdgeMin = 250;
inline constexpr int kFirHighPassEdgeMax = 18000;
inline constexpr int kFirLowPassEdgeMin = 250;
inline constexpr int kFirLowPassEdgeMax = 20000;

// One output's FIR settings; the fields mirror the output's program block FIR fields.
struct FirSettings {
  std::int16_t TapsIndex = 0;         // the FIR has 256 + 32 x index taps
  std::int16_t FirType = 0;           // FirType code 0..4
  std::int16_t HighPassEdge = 0;      // lower edge in whole Hz
  std::int16_t LowPassEdge = 0;       // upper edge in whole Hz
  std::int16_t WindowIndex = 0;       // FirWindow code 0..10
  std::int16_t AttenuationIndex = 0;  // stop-band attenuation of index + 21 dB
  std::string Name;                   // imported FIR name, up to 16 bytes (Windows-1252)

  bool operator==(const FirSettings&) const = default;
};

// Per device 0..100 and output 0..3.
using FirSettingsTable = std::array<std::array<FirSettings, kOutputCount>, kDeviceCount>;

// One FIR with its settings: coefficients as real numbers (1.0 = unity), zero beyond the design's taps.
struct FirDesign {
  std::array<double, kTapCount> Coefs{};
  FirSettings Settings;
};

// The FIR graph's scale, set by its grid from the picture's size and read by its curve painter.
struct FirGraphScale {
  double FirGraphDbScale = 0;   // twips per dB (height / 120)
  double FirGraphMidY = 0;      // y of the -50 dB line (height / 2)
  double FirGraphLogScale = 0;  // twips per decade from 20 Hz
  float DbScaleSingle = 0;      // single-precision copies the curve painter computes with
  float MidYSingle = 0;
};

struct FirState {
  FirSettingsTable FirSettingsApplied{};  // last read from or sent to the device, or loaded
  FirSettingsTable FirSettingsEdit{};     // shown and edited in the editor's FIR panel
  FirDesign FirFileDesign;                // shared by the FIR files, the import reader and the import window
  std::array<std::int32_t, kTapCount> DesignedFirCoefs{};  // last editor design, coefficient x 2^21

  // Magnitude in dB over the frequency grid of each output's imported FIR, or of one read back from a
  // device or a stored workspace; [dev][output], an empty curve reads as zeros.
  std::vector<std::array<std::vector<double>, kOutputCount>> ExternalFirResponse =
      std::vector<std::array<std::vector<double>, kOutputCount>>(kDeviceCount);
  // What an output's ExternalFirResponse row is the magnitude of, when it was worked out from taps read back
  // from the device: those taps, the grid's last point and the points written, so that the same taps read
  // again keep the row instead of computing it anew. Empty taps: the row came some other way. Every writer
  // of a row other than the tap read forgets its source (ForgetExternalFirResponseSource).
  struct ResponseSource {
    std::vector<std::int32_t> taps;
    int last = -1;
    std::size_t pointsWritten = 0;
  };
  std::vector<std::array<ResponseSource, kOutputCount>> ExternalFirResponseSource =
      std::vector<std::array<ResponseSource, kOutputCount>>(kDeviceCount);
  void ForgetExternalFirResponseSource(std::size_t dev, std::size_t out) {
    if (dev < ExternalFirResponseSource.size() && out < kOutputCount) ExternalFirResponseSource[dev][out] = {};
  }
  // The magnitudes last worked out from taps read back from a device (any device and output), by those taps
  // and the grid's last point, so that taps read again after others (a recall of two programs in turn) take
  // theirs instead of computing it anew. About 57 KB a response.
  struct TapsKey {
    std::vector<std::int32_t> taps;
    int last = -1;
    bool operator==(const TapsKey&) const = default;
  };
  static constexpr std::size_t kTapResponsesKept = 4;
  RecentResults<TapsKey, std::vector<double>> TapResponses{kTapResponsesKept};
  // The curve of the editor's FIR graph, one per device; empty reads as zeros.
  std::vector<std::vector<double>> FirGraphCurve = std::vector<std::vector<double>>(kDeviceCount);
  // Copy of each output's FIR magnitude curve, written together with it; [dev][output 0..7, 0..3 used],
  // empty reads as zeros. The editor engine's crossover-mode link copies from it.
  std::vector<std::array<std::vector<double>, 8>> FirCurvesSaved =
      std::vector<std::array<std::vector<double>, 8>>(kDeviceCount);
  // The preset design of one output (coefficient x 2^21), kept apart from DesignedFirCoefs so that saving
  // a preset never changes what the editor's update button uploads.
  std::array<std::int32_t, kTapCount> PresetFirCoefs{};

  // The FIR panel's blink state: phase per device, update pending per device and output (0..7, 0..3 used).
  std::vector<Bool16> FirBlinkPhase = std::vector<Bool16>(kDeviceCount, kFalse);
  std::vector<std::array<Bool16, 8>> FirUpdatePending = std::vector<std::array<Bool16, 8>>(kDeviceCount);

  FirGraphScale FirGraph;

  // Results of the import window, read by the editor when it closes.
  Bool16 ExternalFirStored = kFalse;
  std::int16_t ExternalFirTapsIndex = 0;
  std::string ExternalFirName;       // at most 16 characters
  std::string ExternalFirFileTitle;  // file name without its folder, of the file last chosen for import

  // The imported FIR while the import window is open: its 512 taps as the device's three-byte codes and its
  // magnitude in dB over the grid; the store writes them into the output and its linked outputs.
  struct ImportedFir {
    std::array<std::uint8_t, 3 * kTapCount> TapBytes{};
    std::vector<double> MagnitudeDb;
  } Import;
};

// Point p of a curve that may not be allocated yet (0 dB then).
inline double CurvePoint(const std::vector<double>& curve, int p) {
  return p >= 0 && static_cast<std::size_t>(p) < curve.size() ? curve[static_cast<std::size_t>(p)] : 0.0;
}
// The curve with room for points 0..last (new points 0 dB).
inline std::vector<double>& CurveWithPoints(std::vector<double>& curve, int last) {
  const std::size_t n = static_cast<std::size_t>(last < 0 ? 0 : last + 1);
  if (curve.size() < n) curve.resize(n, 0.0);
  return curve;
}

// List texts of ComboHpLpType, position = FirType code.
inline constexpr std::array<std::string_view, kFirTypeCount> FirTypeNames = {
    "Low Pass", "High Pass", "Band Pass", "Bypass", "ExtFIR"};

// List texts of ComboWinType, position = FirWindow code.
inline constexpr std::array<std::string_view, kFirWindowCount> FirWindowNames = {
    "Rect",     "Kaiser",          "Sinc",            "Hanning", "Hamming", "Blackman",
    "Blackman-Harris", "Blackman-Nuttal", "Nuttal", "Kaiser-Bessel", "Sine"};

// Fixed attenuation index of each window, kFirSelectableAttenuation where the user chooses it.
inline constexpr std::array<int, kFirWindowCount> FirWindowAttenuation = {
    0, kFirSelectableAttenuation, kFirSelectableAttenuation, 22, 32, 54, 87, 51, 91, 43,
    kFirSelectableAttenuation};

// Which edges a FIR type uses: bit 0 the lower (high-pass) edge, bit 1 the upper (low-pass) edge.
inline constexpr std::array<int, kFirTypeCount> FirTypeEdgesUsed = {2, 1, 3, 0, 0};

inline constexpr int FirTapsCount(int tapsIndex) { return 256 + 32 * tapsIndex; }
inline constexpr int FirAttenuationDb(int attenuationIndex) { return attenuationIndex + 21; }
inline constexpr bool FirWindowHasFixedAttenuation(int window) {
  return window >= 0 && window < kFirWindowCount && FirWindowAttenuation[window] != kFirSelectableAttenuation;
}

// The factory values of the four list fields, which a value off its list is brought to.
inline constexpr int kFirTypeDefault = kFirTypeBypass;
inline constexpr int kFirTapsIndexDefault = 8;  // 512 taps
inline constexpr int kFirWindowDefault = kFirWindowKaiser;

// The four list fields of one output's FIR settings (a program block's bytes or a FirSettings record's
// numbers) brought into their lists: a value a list lacks becomes the field's factory value, so an unknown
// type is Bypass (never an imported FIR, whose taps the output would not have), 512 taps, the Kaiser window
// and 80 dB. The edges and the name stay as they are.
template <class T>
constexpr void FirListFieldsIntoRange(T& type, T& tapsIndex, T& windowIndex, T& attenuationIndex) {
  auto inList = [](T& v, int count, int factory) {
    const int n = v;
    if (n < 0 || n >= count) v = static_cast<T>(factory);
  };
  inList(type, kFirTypeCount, kFirTypeDefault);
  inList(tapsIndex, kFirTapsIndexCount, kFirTapsIndexDefault);
  inList(windowIndex, kFirWindowCount, kFirWindowDefault);
  inList(attenuationIndex, kFirAttenuationIndexCount, kFirAttenuationDefaultIndex);
}
inline void BringFirSettingsIntoRange(FirSettings& s) {
  FirListFieldsIntoRange(s.FirType, s.TapsIndex, s.WindowIndex, s.AttenuationIndex);
}
// The list fields of every output's FIR settings in a program block.
inline void BringFirFieldsIntoRange(ProgramBlock& pb) {
  for (std::size_t o = 0; o < static_cast<std::size_t>(kOutputCount); ++o)
    FirListFieldsIntoRange(pb.FirType[o], pb.FirTapsIndex[o], pb.FirWindowIndex[o], pb.FirAttenuationIndex[o]);
}
