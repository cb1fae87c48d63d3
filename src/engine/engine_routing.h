#pragma once
// The sender of the routing and mix matrix of the device open in the editor. Cross-point k = 4 x output +
// input (0..15); its byte is ProgramBlock.Routing(output, input): bit 7 routed, bits 0..6 the mix level
// code 30 + dB (0 .. -30 dB). The mix slider SliderMix(k) holds s = -dB.

struct App;

inline constexpr int kCrossPointCount = 16;
inline constexpr int kMixMax = 30;
inline constexpr int kRoutedBit = 0x80;

class ModRouting {
 public:
  explicit ModRouting(App& app) : app_(app) {}

  // Bit 7 of the stored byte on ImgCheckRouting(k) and LineOut1(k), -s in TextMix(k); stores
  // 128 x routed + 30 - s and sends CmdSetRouting (input, output, byte).
  void SendRouting(int index);
  // A click on cross-point k: its routed bit toggled in the stored byte (the level bits stay), then
  // SendRouting(k); nothing while the device is locked.
  void ToggleRouting(int index);

 private:
  App& app_;
};
