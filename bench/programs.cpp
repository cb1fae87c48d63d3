// Program store and recall against in-process emulated devices over loopback TCP, with the shipped
// frequency grid and programs whose outputs run FIR crossovers (three designed, one imported): a recall on
// the device open in the editor, first of two programs with the same FIR settings and EQ bands in turn
// (another input gain), then of two whose FIR settings and three EQ bands differ (recalled in turn, each
// finds the sweeps and designs the other replaced; then again as if neither was recalled before, with the
// results kept from earlier recalls forgotten before each recall); and a store followed by a
// recall on 1, 2, 5 and 10 devices as the dialog for several devices runs them. Each round runs the subject
// and a replay of the frames it sent on the same connections (same bytes out, same reply lengths back), so
// the machine's noise falls on both alike (the recalls on the edited device take turns at going first);
// prints the median ratio with its spread, and the time per device as the devices grow.
// Usage: programs [rounds] [--all-cpus]   (default 15 rounds, 3 in the small mode, three times as many for the
// recalls on the edited device, whose rounds are short; every thread on one CPU unless --all-cpus)

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/fir_settings.h"
#include "editor/frm_device_editor.h"
#include "emulated_rig.h"
#include "fir/mod_fir.h"
#include "interleaved_rounds.h"
#include "replay_rounds.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "platform/filter_design.h"
#include "programs/program_store.h"
#include "small_run.h"

namespace {

constexpr int kMaxDevices = 10;
constexpr int kSlot = 3;          // the program the stores and recalls on several devices use
constexpr int kSameFir = 4;       // kSlot with another input gain and the same FIR settings and taps
constexpr int kOtherFir = 5;      // kSlot with other FIR settings, another imported FIR and three other EQ bands
constexpr int kImportedOutput = 3;

using bench::Clock;
using bench::Median;
using bench::MsSince;

// One output's FIR settings in a program block.
void PutFir(ProgramBlock& block, int out, std::uint8_t type, int lowHz, int highHz, std::uint8_t taps,
            std::uint8_t window, std::uint8_t attenuation) {
  const auto o = static_cast<std::size_t>(out);
  block.FirType[o] = type;
  block.FirLowPassEdge(out, 0) = static_cast<std::uint8_t>(lowHz >> 8);
  block.FirLowPassEdge(out, 1) = static_cast<std::uint8_t>(lowHz & 0xFF);
  block.FirHighPassEdge(out, 0) = static_cast<std::uint8_t>(highHz >> 8);
  block.FirHighPassEdge(out, 1) = static_cast<std::uint8_t>(highHz & 0xFF);
  block.FirTapsIndex[o] = taps;
  block.FirWindowIndex[o] = window;
  block.FirAttenuationIndex[o] = attenuation;
  block.FirName.SetText(out, "Bench " + std::to_string(out));
}

// The taps a design plays, as the device holds them (three bytes a tap, high byte first).
std::vector<std::uint8_t> DesignedTapBytes(int taps, int type, double f1, double f2, int window) {
  static FilterDesignComponent designer;
  OutputTaps codes{};
  if (designer.DesignFir(taps, type, f1, f2, window, 60.0) == 0)
    for (std::size_t i = 0; i < designer.Coefficients().size() && i < codes.size(); ++i)
      codes[i] = FirTapCode(designer.Coefficients()[i]);
  const auto bytes = EncodeTaps(codes);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct Rig : bench::EmulatedRig {
  bool Start() {
    if (!EmulatedRig::Start(kMaxDevices)) return false;
    app.shell.AppPath = folder;
    bench::UseProgramGrid(app, TALVEX_SOURCE_DIR);
    app.SharedFilterDesign = std::make_unique<FilterDesignComponent>();
    app.SharedFilterDesign->FrequencyGrid(app.shell.GraphFrequencies);
    for (int dev = 1; dev <= kMaxDevices; ++dev) {
      DeviceMemory(app).ReadHeaderAndProgramNames(static_cast<std::int16_t>(dev));
      DeviceMemory(app).ReadProgramBlock(static_cast<std::int16_t>(dev));
      app.devices.DeviceHeaders[static_cast<std::size_t>(dev)].Standby = 0;
      PutPrograms(dev);
    }
    return true;
  }

  // The three programs in the device's slots, made from its live block.
  void PutPrograms(int dev) {
    const auto d = static_cast<std::size_t>(dev);
    emu::Device& device = *devices[d - 1];
    const ProgramBlock live = app.devices.ProgramBlocks[d];
    ProgramBlock& block = app.devices.ProgramBlocks[d];
    auto put = [&](int slot, const std::vector<std::vector<std::uint8_t>>& taps) {
      DeviceImagePacking(app).PackProgramBlock(dev);
      const auto& image = app.devices.ImageBuffer;
      device.SetMemory(1, emu::kProgramSpacing * slot,
                       std::vector<std::uint8_t>(image.begin() + kProgramBlockAddress, image.begin() + kImageSize));
      for (int o = 0; o < emu::kOutputs; ++o)
        device.SetMemory(1, emu::kProgramSpacing * slot + emu::kStoredTapsOffset + emu::kTapBytesPerOutput * o,
                         taps[static_cast<std::size_t>(o)]);
      device.SetSlotEmpty(slot, false);
    };
    PutFir(block, 0, kFirTypeLowPass, 2400, 0, 8, 1, 39);   // 512 taps, Kaiser 60 dB
    PutFir(block, 1, kFirTypeHighPass, 0, 2400, 6, 4, 39);  // 448 taps, Hamming
    PutFir(block, 2, 2, 3000, 120, 4, 5, 39);               // band pass 120..3000 Hz, 384 taps, Blackman
    PutFir(block, kImportedOutput, kFirTypeExtFir, 0, 0, 8, 0, 0);
    const std::vector<std::vector<std::uint8_t>> taps = {
        DesignedTapBytes(512, 0, 2400, 20000, 1), DesignedTapBytes(448, 1, 2400, 20000, 4),
        DesignedTapBytes(384, 2, 120, 3000, 5), DesignedTapBytes(500, 0, 900, 0, 10)};
    put(kSlot, taps);
    block.InputGain[0] = static_cast<std::uint8_t>(block.InputGain[0] ^ 8);
    put(kSameFir, taps);
    PutFir(block, 0, kFirTypeLowPass, 1800, 0, 7, 1, 49);
    PutFir(block, 2, 2, 1800, 150, 4, 6, 39);
    // Three EQ bands differ too: two input bands' gains and an output band's frequency.
    block.InputBandGain(0, 1) = static_cast<std::uint8_t>((block.InputBandGain(0, 1) + 4) % 40);
    block.InputBandGain(2, 5) = static_cast<std::uint8_t>((block.InputBandGain(2, 5) + 6) % 40);
    block.OutputBandFreqLo(3, 2) = static_cast<std::uint8_t>(block.OutputBandFreqLo(3, 2) + 40);
    put(kOtherFir, {DesignedTapBytes(480, 0, 1800, 20000, 1), taps[1], DesignedTapBytes(384, 2, 150, 1800, 6),
                    DesignedTapBytes(500, 0, 1200, 0, 10)});
    block = live;
  }

  // A recall on the editor's device of slot `a` and `b` in turn, against the replay: the recall goes first
  // in two rounds, the replay (of the same program's recall before) in the next two, so that each program
  // meets both orders and a cost of going first falls on both sides alike.
  // `forget`, when given, runs before each recall, untimed.
  // False when a recall failed or sent nothing.
  bool RecallInTurn(int rounds, int a, int b, const char* what, const std::function<void()>& forget = {}) {
    bench::AgainstBare series;
    int transactions = 0, failures = 0;
    std::vector<std::vector<emu::LoggedFrame>> framesOf[2];
    for (int r = -2; r < rounds; ++r) {  // rounds -2 and -1 warm up, one recall of each program
      const int which = (r + 2) % 2;
      const bool recallFirst = r < 0 || (r / 2) % 2 == 0;
      double bare = 0;
      if (!recallFirst) bare = Bare(framesOf[which], transactions);
      if (forget) forget();
      ClearLogs();
      const auto start = Clock::now();
      if (ProgramStore(app).RecallProgram(which == 0 ? a : b) != ProgramResult::Done) ++failures;
      const double subject = MsSince(start);
      framesOf[which] = Logs(1);
      if (recallFirst) bare = Bare(framesOf[which], transactions);
      if (r >= 0) series.Add(subject, bare);
    }
    std::printf("Recall on the edited device, editor open, %s\n", what);
    std::printf("  transactions:             %d (%d failed runs)\n", transactions, failures);
    series.Print("recall");
    series.PrintGoal(1.2);
    return bench::Check(failures == 0, "every recall on the edited device was done") &&
           bench::Check(transactions > 0, "the recalls reached the device");
  }

  std::string folder = MakeFolder();

 private:
  static std::string MakeFolder() {
    char pattern[] = "/tmp/talvex_programs_XXXXXX";
    return ::mkdtemp(pattern) != nullptr ? std::string(pattern) : std::string("/tmp");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = bench::ReplayRoundsArgument(argc, argv, 15);
  bench::PinToOneCpu(argc, argv);
  Rig rig;
  if (!rig.Start()) return bench::CannotStart(kMaxDevices);
  App& app = rig.app;
  bool ok = true;

  {
    FrmDeviceEditor editor(app);
    app.shell.EditorDevice = 1;
    editor.Show();
    app.link.SendSuspended = kFalse;
    ok = rig.RecallInTurn(3 * rounds, kSlot, kSameFir, "programs with the same FIR and EQ settings in turn") && ok;
    ok = rig.RecallInTurn(3 * rounds, kSlot, kOtherFir, "programs with other FIR settings and EQ bands in turn") && ok;
    ok = rig.RecallInTurn(3 * rounds, kSlot, kOtherFir,
                     "programs with other FIR settings and EQ bands, neither recalled before (the kept sweeps, "
                     "designs and imported responses forgotten before each recall)",
                     [&app] {
                       app.curves.ReplacedSweeps.Clear();
                       app.fir.TapResponses.Clear();
                       if (app.SharedFilterDesign) app.SharedFilterDesign->PlanCache()->Designs().Clear();
                     }) &&
         ok;
    app.link.SendSuspended = kFalse;
  }

  // A store and a recall on several devices, in device-number order.
  const std::vector<int> counts = {1, 2, 5, 10};
  std::vector<double> perDevice;
  for (int count : counts) {
    bench::AgainstBare s;
    int transactions = 0, failures = 0;
    for (int r = -1; r < rounds; ++r) {  // round -1 warms up
      rig.ClearLogs();
      const auto start = Clock::now();
      ProgramStore store(app);
      std::string name = "Round " + std::to_string(r);
      const std::string name16 = PadName(name);
      for (int dev = 1; dev <= count; ++dev) {
        if (store.StoreOnDevice(dev, kSlot, name16) != ProgramResult::Done) ++failures;
        if (store.RecallOnDevice(dev, kSlot) != ProgramResult::Done) ++failures;
      }
      const double subject = MsSince(start);
      const double bare = rig.Bare(count, transactions);
      if (r >= 0) s.Add(subject, bare);
    }
    std::printf("Store and recall on %d device(s)\n", count);
    std::printf("  transactions:             %d (%d failed runs)\n", transactions, failures);
    s.Print("store and recall");
    s.PrintGoal(1.2);
    perDevice.push_back(Median(s.subjectMs) / count);
    ok = bench::Check(failures == 0, "every store and recall on several devices was done") && ok;
    ok = bench::Check(transactions > 0, "the stores and recalls reached the devices") && ok;
  }
  bench::PrintGrowth("device", counts, perDevice);
  std::filesystem::remove_all(rig.folder);
  return ok ? 0 : 1;
}
