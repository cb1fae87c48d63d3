// Switching the device editor between devices as the device list's double click does: the curves of the
// device left reach its cache file once the new device is shown, a file is written only where the curves
// changed, a save cut short is not trusted, and a device shown again has the curves a fresh computation
// gives it. A first showing computes the channel on show at once and the others after the paint, unless
// something reaches them first.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curves/curve_cache.h"
#include "curves/mod_graph.h"
#include "editor/frm_device_editor.h"
#include "file_size_limit.h"
#include "link/device_memory.h"
#include "link_app.h"
#include "shell/editor_opening.h"

namespace {

constexpr int kA = 3;
constexpr int kB = 7;

// An App with devices A and B listed off-line, each with its own EQ shapes and crossovers, and the editor.
struct Bench {
  Bench() {
    for (int p = 0; p < kGraphPointCount; ++p)
      t.app.shell.GraphFrequencies.push_back(static_cast<float>(p * 48000.0 / 16384.0));
    t.app.shell.GraphPointLast = kGraphPointCount - 1;
    for (int dev : {kA, kB}) {
      const auto d = static_cast<std::size_t>(dev);
      t.app.list.DeviceList[d].Listed = kTrue;
      t.app.list.DeviceList[d].Address = "10.0.0." + std::to_string(dev);
      DeviceMemory(t.app).LoadDefaultImage(static_cast<std::int16_t>(dev));
      ProgramBlock& p = t.app.devices.ProgramBlocks[d];
      p.InputBandGain(0, dev % 13) = static_cast<std::uint8_t>(5 * dev);
      p.InputBandGain(1, 2) = 50;
      p.OutputBandGain(1, dev % 4) = 12;
      p.OutputBandGain(3, 0) = static_cast<std::uint8_t>(60 - dev);
    }
  }
  void Open(int dev) {
    EditorOpening(t.app).OpenFromRow(static_cast<std::int16_t>(dev));
  }
  // What the event loop does once the new device is on the screen: the curves left are saved.
  void Shown() { t.services.events.RunPending(); }
  std::string CacheFile(int dev) const { return t.base.File("tmp/yf" + std::to_string(dev)); }

  testsupport::LinkTestApp t;
  FrmDeviceEditor editor{t.app};
};

// The six families of the editor's curves, record by record.
void ExpectSameCurves(const CurveFamilies& got, const CurveFamilies& want) {
  auto same = [](const auto& a, const auto& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; };
  EXPECT_TRUE(same(got.BandMagnitude, want.BandMagnitude));
  EXPECT_TRUE(same(got.BandPhase, want.BandPhase));
  EXPECT_TRUE(same(got.CrossoverMagnitude, want.CrossoverMagnitude));
  EXPECT_TRUE(same(got.CrossoverPhase, want.CrossoverPhase));
  EXPECT_TRUE(same(got.TotalMagnitude, want.TotalMagnitude));
  EXPECT_TRUE(same(got.TotalPhase, want.TotalPhase));
}

// Device A's curves as an editor opened on A for the first time computes them.
std::unique_ptr<CurveFamilies> FreshCurvesOfA() {
  Bench fresh;
  fresh.Open(kA);
  return std::make_unique<CurveFamilies>(fresh.t.app.curves.Families());
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Device A's curves, and the phase counters, as an editor opened on A with no event loop computes them: all
// at once.
struct AtOnce {
  AtOnce() {
    Bench b;
    b.t.app.svc.events = nullptr;
    b.Open(kA);
    EXPECT_EQ(b.t.app.curves.PendingChannels(), 0);
    curves = std::make_unique<CurveFamilies>(b.t.app.curves.Families());
    turns = b.t.app.curves.Turns;
    ModGraph(b.t.app).SaveCurveCache(kA);
    file = FileBytes(b.CacheFile(kA));
  }
  std::unique_ptr<CurveFamilies> curves;
  PhaseTurnState turns;
  std::string file;  // A's cache file
};

// Channel ch's band rows and totals in `got` against `want`.
bool SameChannel(const CurveFamilies& got, const CurveFamilies& want, int ch) {
  auto same = [](const ResponseCurve& a, const ResponseCurve& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; };
  const auto c = static_cast<std::size_t>(ch);
  bool right = same(got.TotalMagnitude[c], want.TotalMagnitude[c]) && same(got.TotalPhase[c], want.TotalPhase[c]);
  for (int b = ChannelFirstBand[c]; b <= ChannelFirstBand[c] + ChannelLastBand[c]; ++b) {
    const auto k = static_cast<std::size_t>(b);
    right = right && same(got.BandMagnitude[k], want.BandMagnitude[k]) && same(got.BandPhase[k], want.BandPhase[k]);
  }
  return right;
}

// Back-dates a file's modification time, so that any write to it shows.
void BackDate(const std::string& path) {
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}
long ModifiedSeconds(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_mtim.tv_sec) : -1;
}

TEST(EditorSwitch, TheCurvesLeftAreSavedOnceTheNewDeviceIsShown) {
  Bench b;
  b.Open(kA);
  ASSERT_EQ(std::filesystem::file_size(b.CacheFile(kA)), 0u);  // created empty by the first load
  b.Open(kB);
  EXPECT_EQ(b.t.app.shell.CurrentDevice, kB);
  EXPECT_EQ(std::filesystem::file_size(b.CacheFile(kA)), 0u);
  b.Shown();
  EXPECT_EQ(std::filesystem::file_size(b.CacheFile(kA)), curves::kCacheFileBytes);
  EXPECT_EQ(b.t.app.devices.CurvesComputed[kA], kTrue);
  EXPECT_EQ(b.t.app.shell.CurveCacheSaved[kA], kTrue);
}

// Back on A, whether the save of A's curves ran before (the event loop was idle between the switches) or
// is still to come when A is asked for again (the load writes it first).
TEST(EditorSwitch, ADeviceShownAgainHasTheCurvesAFreshComputationGives) {
  const auto fresh = FreshCurvesOfA();
  for (const bool idleBetween : {true, false}) {
    SCOPED_TRACE(idleBetween);
    Bench b;
    b.Open(kA);
    b.Open(kB);
    if (idleBetween) b.Shown();
    b.Open(kA);
    b.Shown();
    EXPECT_EQ(b.t.app.shell.CurrentDevice, kA);
    ExpectSameCurves(b.t.app.curves.Families(), *fresh);
  }
}

TEST(EditorSwitch, ASwitchWithoutACurveChangeLeavesTheFileAsItWas) {
  const auto fresh = FreshCurvesOfA();
  Bench b;
  b.Open(kA);
  b.Open(kB);
  b.Shown();
  b.Open(kA);  // A's curves come back from its file
  b.Shown();
  const std::string saved = FileBytes(b.CacheFile(kA));
  BackDate(b.CacheFile(kA));
  b.Open(kB);
  b.Shown();
  EXPECT_EQ(ModifiedSeconds(b.CacheFile(kA)), 1000000000) << "the file was written";
  EXPECT_EQ(FileBytes(b.CacheFile(kA)), saved);
  b.Open(kA);
  b.Shown();
  ExpectSameCurves(b.t.app.curves.Families(), *fresh);

  // One band changed: the file is written again, and holds the change.
  b.t.app.curves.Families().BandMagnitude[20][100] = 4.5;
  b.Open(kB);
  b.Shown();
  EXPECT_NE(ModifiedSeconds(b.CacheFile(kA)), 1000000000);
  std::ifstream in(b.CacheFile(kA), std::ios::binary);
  in.seekg(2 * 20 * static_cast<std::streamoff>(curves::kCacheRecordBytes) + 8 * 100);
  double v = 0;
  in.read(reinterpret_cast<char*>(&v), sizeof v);
  EXPECT_EQ(v, 4.5);
}

// A save cut short (here by the file size limit, a crash alike) leaves A's file torn and untrusted: made
// up to its full length with stale bytes, as a crash part-way through writing over an old file leaves
// it, it is still not taken, and A is shown with freshly computed curves.
TEST(EditorSwitch, AFileASaveLeftTornIsNotTrusted) {
  const auto fresh = FreshCurvesOfA();
  Bench b;
  b.Open(kA);
  b.Open(kB);
  {
    testsupport::FileSizeLimit limit(2 << 20);
    b.Shown();
  }
  EXPECT_EQ(std::filesystem::file_size(b.CacheFile(kA)), std::size_t{2} << 20);
  EXPECT_EQ(b.t.app.devices.CurvesComputed[kA], kFalse);
  std::filesystem::resize_file(b.CacheFile(kA), curves::kCacheFileBytes);  // zeros after the tear
  b.Open(kA);
  ExpectSameCurves(b.t.app.curves.Families(), *fresh);
}

}  // namespace

// The first showing of A leaves every channel but the one on show to after the paint; whatever reaches
// them before then (a read of a channel, of them all, the cache file's save, a switch to another device)
// gets them computed first, and the paint, the file and the phase counters end as with no deferral.
TEST(EditorSwitch, TheChannelsNotOnShowAreComputedAfterThePaintOrWhenReachedFirst) {
  const AtOnce want;
  constexpr int kShown = 5;
  struct Case {
    const char* what;
    std::function<void(Bench&)> first;  // what comes before the event loop runs
  };
  const std::vector<Case> cases = {
      {"the event loop", [](Bench&) {}},
      {"a read of one channel",
       [&](Bench& b) {
         EXPECT_TRUE(SameChannel(b.t.app.curves.Families(2), *want.curves, 2));
         EXPECT_EQ(b.t.app.curves.PendingChannels(), 0xFF & ~(1u << kShown) & ~(1u << 2));
       }},
      {"a read of every channel", [&](Bench& b) { ExpectSameCurves(b.t.app.curves.Families(), *want.curves); }},
      {"the cache file's save", [](Bench& b) { ModGraph(b.t.app).SaveCurveCache(kA); }},
      {"a switch to another device", [](Bench& b) { b.Open(kB); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    b.t.app.editor.CurrentChannel = kShown;
    // Rows as another device left them, so that a row not computed shows.
    CurveFamilies& rows = b.t.app.curves.Families();
    for (auto* family : {&rows.BandMagnitude, &rows.BandPhase}) std::memset(family->data(), 0x55, sizeof *family);
    for (auto* family : {&rows.TotalMagnitude, &rows.TotalPhase}) std::memset(family->data(), 0x55, sizeof *family);
    b.Open(kA);
    ASSERT_EQ(b.t.app.shell.CurrentDevice, kA);
    EXPECT_EQ(b.t.app.curves.PendingChannels(), 0xFF & ~(1u << kShown));
    EXPECT_TRUE(SameChannel(b.t.app.curves.CrossoverFamilies(), *want.curves, kShown));  // on show
    c.first(b);
    b.Shown();
    EXPECT_EQ(b.t.app.curves.PendingChannels(), 0);
    if (b.t.app.shell.CurrentDevice == kA) {
      ExpectSameCurves(b.t.app.curves.Families(), *want.curves);
      EXPECT_EQ(b.t.app.curves.Turns, want.turns);
    }
    ModGraph(b.t.app).SaveCurveCache(b.t.app.shell.CurrentDevice);
    EXPECT_TRUE(FileBytes(b.CacheFile(kA)) == want.file);  // compared whole, not printed
  }
}
