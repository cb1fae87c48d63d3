// One gain-knob step end to end: a key on the focused knob's value holder runs the strip's handler, the
// gain sender and the link routine, and the frame goes to an in-process emulated device over loopback TCP
// and its reply comes back. Beside it, a bare 13-byte round trip over a plain loopback socket pair. The two
// take turns round by round; the figure is the median of the per-round ratios, with their spread. The knob
// is reached as the user reaches it: the device woken from standby, the level page's tab clicked, the knob
// clicked into focus.
// Usage: knob_move [steps per round] [rounds]   (defaults 2000 and 15; 20 and 3 in the small mode)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/editor_state.h"
#include "editor_rig.h"
#include "loopback_echo.h"
#include "small_run.h"

namespace {

constexpr int kKnob = 5;        // output 2's gain on the level page
constexpr int kGainByte = 397;  // its byte in the program block

struct KnobBench : bench::EditorRig {
  bool Open() {
    if (!EditorRig::Open() || !ShowPage(kEditorPageLevel)) return false;
    editor.Slider1[kKnob].SetValue(120);
    return bench::Check(editor.Slider1[kKnob].UserFocus(), "the knob takes the focus");
  }
  // n steps of output 2's gain knob, alternating down and up so the value stays inside its range.
  double Run(int n) {
    const auto start = bench::Clock::now();
    for (int i = 0; i < n; ++i) editor.Slider1[kKnob].UserKeyDown(i % 2 == 0 ? ui::vbKeyDown : ui::vbKeyUp);
    return std::chrono::duration<double, std::micro>(bench::Clock::now() - start).count() / n;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::Sized(2000, 20);
  const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : bench::Sized(15, 3);
  const int warmUp = bench::Sized(200, 20);
  KnobBench bench;
  if (!bench.Open()) {
    std::fprintf(stderr, "cannot reach the knob on the emulated device (loopback address 127.0.0.2)\n");
    return 1;
  }
  emu::Device& device = bench.Device();
  device.SetLogLimit(64);
  device.ClearLog();
  bench::LoopbackEchoMicros(warmUp);
  bench.Run(warmUp);

  std::vector<double> ratios, knob, bare;
  for (int r = 0; r < rounds; ++r) {
    const double b = bench::LoopbackEchoMicros(n);
    const double k = bench.Run(n);
    bare.push_back(b);
    knob.push_back(k);
    ratios.push_back(k / b);
  }
  const int sent = device.CountOf(0x07);
  const int expected = warmUp + n * rounds;
  const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("knob steps: %d per round, %d rounds, interleaved with the bare round trips\n", n, rounds);
  std::printf("bare 13-byte round trip:      %8.2f us (median)\n", bench::Median(bare));
  std::printf("gain-knob step end to end:    %8.2f us (median)\n", bench::Median(knob));
  std::printf("ratio knob step / bare:       %8.3f median, quartiles %.3f .. %.3f, range %.3f .. %.3f "
              "(goal: at most 1.20)\n",
              bench::Median(ratios), bench::Quantile(ratios, 0.25), bench::Quantile(ratios, 0.75), *lowest, *highest);
  std::printf("gain frames the device received: %d (expected %d)\n", sent, expected);
  // The device holds what the PC holds: the last step's gain.
  const auto* block = reinterpret_cast<const std::uint8_t*>(&bench.app.devices.ProgramBlocks[1]);
  const bool sameGain = device.Memory(0, kProgramBlockAddress + kGainByte) == block[kGainByte];
  const bool ok = bench::Check(sent == expected, "every knob step reached the device") &&
                  bench::Check(sameGain, "the device holds the PC's gain");
  return ok ? 0 : 1;
}
