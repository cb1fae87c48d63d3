#pragma once
// The constant value tables shared by the whole system: names shown for codes, bit masks, band numbering,
// panel maxima, Q and time steps, device memory addresses and the shelving correction factors. All are
// indexed from 0 and never change.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::array<std::string_view, 2> BridgeModeNames = {"Normal", "Bridge"};

inline constexpr int kModelCount = 5;
inline constexpr std::array<std::string_view, kModelCount> ModelNames = {
    " Talvex ", " QVR2-2400H ", " QVR3-1200N ", "QVR4-2200HS", "QVR4-700HS"};

// Devices may report a code outside 0..4 (a newer model); such a device is kept with its code as received and
// shown as an unknown model, but never opened in the device editor.
inline constexpr bool IsKnownModel(int modelCode) { return modelCode >= 0 && modelCode < kModelCount; }
// Inputs and outputs of each model code, the first of each side (inputs from A, outputs from 1): the
// channels its editor shows. The others have no place on its pages, and no dialog offers them.
struct ModelChannelCount {
  int inputs, outputs;
};
inline constexpr std::array<ModelChannelCount, kModelCount> ModelChannels = {{{4, 4}, {2, 2}, {2, 3}, {4, 4}, {4, 4}}};
// Whether a device of the model has editor channel ch (0..3 inputs A..D, 4..7 outputs 1..4). A code outside
// 0..4 is taken with every channel, as the editor's four-channel layout shows it.
inline constexpr bool ModelHasChannel(int modelCode, int ch) {
  if (ch < 0 || ch >= 8) return false;
  if (!IsKnownModel(modelCode)) return true;
  const ModelChannelCount& c = ModelChannels[static_cast<std::size_t>(modelCode)];
  return ch < 4 ? ch < c.inputs : ch - 4 < c.outputs;
}
// Whether a pair of outputs (1-2 or 3-4) of a device of the model plays bridged: on models 3 and 4 a bridge
// byte other than 0 (a byte other than 1 is taken as Bridge too); the other models have no bridge.
inline constexpr bool ModelPairBridged(int modelCode, int bridgeByte) {
  return (modelCode == 3 || modelCode == 4) && bridgeByte != 0;
}
// Whether the editor shows channel ch of a device of the model whose pairs have the bridge bytes given (header
// bytes 44 and 45): the model's channels, less the second output of a bridged pair, which has no tab. Every
// dialog that offers a device's channels offers these.
inline constexpr bool EditorShowsChannel(int modelCode, int bridgeCh12, int bridgeCh34, int ch) {
  if (!ModelHasChannel(modelCode, ch)) return false;
  if (ch == 5) return !ModelPairBridged(modelCode, bridgeCh12);
  if (ch == 7) return !ModelPairBridged(modelCode, bridgeCh34);
  return true;
}
// The name of a model code as read from a device or a file: "Unknown model N" for a code outside 0..4.
inline std::string ModelNameOf(int modelCode) {
  if (IsKnownModel(modelCode)) return std::string(ModelNames[static_cast<std::size_t>(modelCode)]);
  return "Unknown model " + std::to_string(modelCode);
}

inline constexpr std::array<std::int32_t, 12> BitMasks = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048};
inline constexpr std::array<std::int32_t, 12> BitClearMasks = {4094, 4093, 4091, 4087, 4079, 4063,
                                                                4031, 3967, 3839, 3583, 3071, 2047};

inline constexpr int kBandCount = 68;  // 13 per input, 4 per output
inline constexpr std::array<std::int16_t, 8> ChannelFirstBand = {0, 13, 26, 39, 52, 56, 60, 64};
inline constexpr std::array<std::int16_t, 8> ChannelLastBand = {12, 12, 12, 12, 3, 3, 3, 3};

// Slider maxima of the panels; stored code = maximum - slider position.
inline constexpr std::array<std::int16_t, 3> GateSliderMax = {6, 12, 28};               // threshold, release, attack
inline constexpr std::array<std::int16_t, 6> CompSliderMax = {150, 30, 100, 29, 29, 240};  // thr, ratio, knee, rel, att, make-up
inline constexpr std::array<std::int16_t, 3> LimSliderMax = {150, 49, 40};              // threshold, release, attack

inline constexpr std::array<std::string_view, 2> NoiseTypeNames = {"White Noise", "Pink Noise"};

inline constexpr int kEqTypeCount = 17;
// Filter type captions of the "Filter Type" menu, and their short forms on the band buttons; index = type code.
inline constexpr std::array<std::string_view, kEqTypeCount> EqTypeNames = {
    "Bell",          "Hi-Shelving 1st", "Hi-Shelving 2nd",  "Hi-Shelving Q", "Lo-Shelving 1st", "Lo-Shelving 2nd",
    "Lo-Shelving Q", "Low Pass 1st",    "Low Pass 2nd",     "Low Pass Q",    "High Pass 1st",   "High Pass 2nd",
    "High Pass Q",   "Band Pass Filter", "Notch Filter",    "All Pass 1st",  "All Pass 2nd"};
inline constexpr std::array<std::string_view, kEqTypeCount> EqTypeShortNames = {
    "Bell", "HiSh1", "HiSh2", "HiShQ", "LoSh1", "LoSh2", "LoShQ", "LP-1", "LP-2",
    "LP-Q", "HP-1",  "HP-2",  "HP-Q",  "BP",    "Notch", "AP-1", "AP-2"};

// The IIR crossover slopes of both edges' lists; index = the slope code sent to the device and stored.
inline constexpr std::array<std::string_view, 13> CrossoverSlopeNames = {
    "Bypass",       "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LR", "-12dB/oct BS", "-18dB/oct BW", "-24dB/oct BW",
    "-24dB/oct LR", "-24dB/oct BS",  "-36dB/oct BW", "-36dB/oct LR", "-48dB/oct BW", "-48dB/oct LR"};

// Shelving frequency correction per EQ gain code 0..60 (symmetric about code 30, 1 for codes 18..42).
inline constexpr std::array<double, 61> ShelfFactors1 = {
    2.2,  2.12, 2.08, 2.02, 1.98, 1.9,  1.85, 1.75, 1.7,  1.65, 1.6,  1.53, 1.45, 1.38, 1.3,  1.23,
    1.15, 1.07, 1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,
    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1.07, 1.15, 1.23, 1.3,  1.38,
    1.45, 1.53, 1.6,  1.65, 1.7,  1.75, 1.85, 1.9,  1.98, 2.02, 2.08, 2.12, 2.2};
inline constexpr std::array<double, 61> ShelfFactors2 = {
    1.37, 1.35, 1.335, 1.315, 1.3,   1.277, 1.26, 1.247, 1.23, 1.21, 1.19, 1.17, 1.15, 1.13, 1.11, 1.085,
    1.06, 1.03, 1,     1,     1,     1,     1,    1,     1,    1,    1,    1,    1,    1,    1,    1,
    1,    1,    1,     1,     1,     1,     1,    1,     1,    1,    1,    1.03, 1.06, 1.085, 1.11, 1.13,
    1.15, 1.17, 1.19,  1.21,  1.23,  1.247, 1.26, 1.277, 1.3,  1.315, 1.335, 1.35, 1.37};

// Q of a bell band per Q code 0..100.
inline constexpr std::array<double, 101> EqQValues = {
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67,  //
    0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,    1.06, 1.12, 1.19,  //
    1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,   //
    2.2,  2.4,  2.5,  2.7,  2.8,  3,    3.2,  3.4,  3.6,  3.8,   //
    4,    4.2,  4.5,  4.8,  5,    5.3,  5.7,  6,    6.3,  6.7,   //
    7.1,  7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,    //
    12.7, 13.5, 14,   15,   16,   17,   18,   19,   20,   21,    //
    23,   24,   25,   27,   29,   30,   32,   34,   36,   38,    //
    40,   43,   45,   48,   51,   54,   57,   60,   64,   68,    //
    72,   76,   81,   85,   91,   96,   102,  108,  114,  121, 128};

// Device memory address of each channel's 6-character name (inputs A..D, outputs 1..4).
inline constexpr std::array<std::int16_t, 8> ChannelNameAddresses = {100, 106, 112, 118, 466, 472, 478, 484};
// Device memory address of each output's 512 three-byte taps.
inline constexpr std::array<std::int32_t, 4> FirTapAddresses = {768, 2304, 3840, 5376};

inline constexpr std::array<std::string_view, 2> DelayUnitNames = {" ms", " m"};

// Compressor release in seconds per code 0..29.
inline constexpr std::array<double, 30> CompReleaseTimes = {
    0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5,
    1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7, 2.8, 2.9, 3.0};
// Compressor attack in milliseconds per code 0..29.
inline constexpr std::array<double, 30> CompAttackTimes = {5,  6,  7,  8,  9,  10, 11,  12,  13,  14,
                                                           15, 16, 17, 18, 19, 20, 25,  30,  40,  50,
                                                           60, 70, 80, 90, 100, 120, 140, 160, 180, 200};
// Noise-gate release in milliseconds per code 0..12 (texts).
inline constexpr std::array<std::string_view, 13> GateReleaseTimes = {
    "10", "25", "50", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"};
// Noise-gate attack in milliseconds per code 0..28 (texts).
inline constexpr std::array<std::string_view, 29> GateAttackTimes = {
    "1",  "2",  "3",  "4",  "5",   "6",   "7",   "8",   "9",   "10",  "15",  "20",  "30",  "40",  "50",
    "60", "70", "80", "90", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"};
// Limiter release in seconds per code 0..49 (texts with one decimal).
inline constexpr std::array<std::string_view, 50> LimReleaseTimes = {
    "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0", "1.1", "1.2", "1.3",
    "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "2.0", "2.1", "2.2", "2.3", "2.4", "2.5", "2.6",
    "2.7", "2.8", "2.9", "3.0", "3.1", "3.2", "3.3", "3.4", "3.5", "3.6", "3.7", "3.8", "3.9",
    "4.0", "4.1", "4.2", "4.3", "4.4", "4.5", "4.6", "4.7", "4.8", "4.9", "5.0"};
// Limiter attack in milliseconds per code 0..40 (texts).
inline constexpr std::array<std::string_view, 41> LimAttackTimes = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",   "9",   "10",  "11",  "12",  "13",  "14",
    "15", "16", "17", "18", "19", "20", "25", "30",  "40",  "50",  "60",  "70",  "80",  "90",
    "100", "120", "140", "160", "180", "200", "300", "400", "500", "600", "700", "800", "900"};

// The number a time-table text writes, read with a period as the decimal separator ("0.1" is a tenth).
double TableNumber(std::string_view text);
