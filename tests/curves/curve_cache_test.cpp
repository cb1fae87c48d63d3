// The curve cache files "tmp/yf<n>": layout, round trip, absent and short files, links and folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "curves/curve_cache.h"
#include "curves/mod_graph.h"
#include "link_app.h"

namespace fs = std::filesystem;

namespace {

class CurveCacheTest : public ::testing::Test {
 protected:
  std::string CacheFile(int dev) const { return t.base.File("tmp/yf" + std::to_string(dev)); }
  std::string FileBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }
  // The double at a byte offset of a file, read little-endian.
  static double DoubleAt(const std::string& bytes, std::size_t offset) {
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + b])) << (8 * b);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  void FillRandom(CurveFamilies& c) {
    std::mt19937_64 rng(42);
    auto fill = [&](auto& family) {
      for (auto& curve : family)
        for (double& v : curve) {
          const std::uint64_t bits = rng();
          std::memcpy(&v, &bits, sizeof v);  // every bit pattern, not-a-numbers included
        }
    };
    fill(c.BandMagnitude), fill(c.BandPhase), fill(c.CrossoverMagnitude), fill(c.CrossoverPhase),
        fill(c.TotalMagnitude), fill(c.TotalPhase);
  }

  testsupport::LinkTestApp t;
  ModGraph graph{t.app};
};

TEST_F(CurveCacheTest, SavedFileHasTheRecordLayout) {
  CurveFamilies& c = t.app.curves.Families();
  c.BandMagnitude[13][0] = 1.25;
  c.BandPhase[13][6826] = -33.5;
  c.CrossoverMagnitude[0][1] = 7.75;
  c.TotalMagnitude[4][0] = -2.5;
  c.TotalPhase[7][6826] = 179;
  graph.SaveCurveCache(0);
  graph.SaveCurveCache(100);
  const std::string bytes = FileBytes(CacheFile(0));
  ASSERT_EQ(bytes.size(), 9175488u);
  EXPECT_EQ(bytes, FileBytes(CacheFile(100)));
  EXPECT_EQ(DoubleAt(bytes, 1420016), 1.25);               // band 13, first band of input B
  EXPECT_EQ(DoubleAt(bytes, 1420016 + 54616 + 8 * 6826), -33.5);
  EXPECT_EQ(DoubleAt(bytes, 7427776 + 8), 7.75);            // crossover filter 0
  EXPECT_EQ(DoubleAt(bytes, 8738560), -2.5);                // total magnitude of output 1
  EXPECT_EQ(DoubleAt(bytes, 9175488 - 8), 179);             // last point of the last record
  EXPECT_EQ(t.app.shell.CurveCacheSaved[0], kTrue);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[100], kTrue);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[1], kFalse);
}

TEST_F(CurveCacheTest, SaveAndLoadRestoreEveryCurveBitForBit) {
  t.app.shell.GraphPointLast = 100;  // points beyond the grid are kept too
  FillRandom(t.app.curves.Families());
  const auto saved = std::make_unique<CurveFamilies>(t.app.curves.Families());  // 9 MB: not on the stack
  graph.SaveCurveCache(7);
  std::memset(static_cast<void*>(&t.app.curves.Families()), 0, sizeof(CurveFamilies));
  t.app.devices.CurvesComputed[7] = kTrue;
  graph.LoadCurveCache(7);
  EXPECT_EQ(std::memcmp(saved.get(), &t.app.curves.Families(), sizeof(CurveFamilies)), 0);
  EXPECT_EQ(t.app.devices.CurvesComputed[7], kTrue);  // a whole file is trusted
}

TEST_F(CurveCacheTest, AbsentFileIsCreatedEmptyAndTheCurvesAreComputedAgain) {
  ASSERT_FALSE(fs::exists(t.base.File("tmp")));
  t.app.devices.CurvesComputed[5] = kTrue;
  graph.LoadCurveCache(5);
  ASSERT_TRUE(fs::is_regular_file(CacheFile(5)));
  EXPECT_EQ(fs::file_size(CacheFile(5)), 0u);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[5], kTrue);  // deleted at exit
  EXPECT_EQ(t.app.devices.CurvesComputed[5], kFalse);
  struct stat st {};
  ASSERT_EQ(::stat(t.base.File("tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(CurveCacheTest, ShortFileClearsCurvesComputed) {
  graph.SaveCurveCache(3);
  fs::resize_file(CacheFile(3), 9175488 - 1);
  t.app.devices.CurvesComputed[3] = kTrue;
  graph.LoadCurveCache(3);
  EXPECT_EQ(t.app.devices.CurvesComputed[3], kFalse);
}

// The records a short file holds whole are taken; the one it cuts off, and those after it, are not.
TEST_F(CurveCacheTest, ShortFileGivesItsWholeRecordsOnly) {
  CurveFamilies& c = t.app.curves.Families();
  c.BandMagnitude[0][6826] = 1.5;
  c.BandPhase[0][6826] = -2.5;
  c.BandMagnitude[1][0] = 3.5;
  graph.SaveCurveCache(3);
  fs::resize_file(CacheFile(3), 2 * 54616 + 8);  // two records and the first value of the third
  std::memset(static_cast<void*>(&c), 0, sizeof(CurveFamilies));
  graph.LoadCurveCache(3);
  EXPECT_EQ(c.BandMagnitude[0][6826], 1.5);
  EXPECT_EQ(c.BandPhase[0][6826], -2.5);
  EXPECT_EQ(c.BandMagnitude[1][0], 0.0);
  EXPECT_EQ(t.app.devices.CurvesComputed[3], kFalse);
}

// A read forgets what the rows it wrote were swept for, and only those: a device shown for the first time
// (an empty file) sweeps only the bands that differ from the rows left in place, and ends with the curves
// that sweeping every band gives.
TEST_F(CurveCacheTest, AReadForgetsTheSweepsOfTheRowsItReachedOnly) {
  for (int p = 0; p <= 6826; ++p) t.app.shell.GraphFrequencies.push_back(static_cast<float>(p * 48000.0 / 16384.0));
  t.app.shell.GraphPointLast = 6826;
  for (int dev : {1, 2}) {
    DeviceSettingsRecord& s = t.app.devices.DeviceSettings[static_cast<std::size_t>(dev)];
    for (int b = 0; b < 68; ++b) {
      s.BandType[static_cast<std::size_t>(b)] = 0;
      s.BandFreq[static_cast<std::size_t>(b)] = 1000;
      s.BandGain[static_cast<std::size_t>(b)] = b % 3;
      s.BandQ[static_cast<std::size_t>(b)] = 1;
    }
    s.CrossoverFreq[0] = 80;
    s.CrossoverSlope[0] = 3;
  }
  t.app.devices.DeviceSettings[2].BandGain[14] = 9;  // device 2 differs in one band
  auto computeAll = [&](int dev) {
    t.app.shell.CurrentDevice = static_cast<std::int16_t>(dev);
    for (int ch = 0; ch < 8; ++ch) graph.ComputeBandCurveAndTotal(static_cast<std::int16_t>(ch));
    for (int k = 0; k < 8; ++k) graph.ComputeCrossoverCurve(static_cast<std::int16_t>(k));
  };
  CurveFamilies& c = t.app.curves.Families();
  auto allKept = [&] {
    return std::all_of(c.BandSwept.begin(), c.BandSwept.end(), [](const Swept& s) { return s.Valid; }) &&
           std::all_of(c.CrossoverSwept.begin(), c.CrossoverSwept.end(), [](const Swept& s) { return s.Valid; });
  };
  computeAll(1);
  graph.SaveCurveCache(1);

  t.app.shell.CurrentDevice = 2;
  graph.LoadCurveCache(2);  // absent: created empty, nothing read
  EXPECT_EQ(t.app.devices.CurvesComputed[2], kFalse);
  EXPECT_TRUE(allKept());
  computeAll(2);
  const auto kept = std::make_unique<CurveFamilies>(c);
  c.BandSwept = {};
  c.CrossoverSwept = {};
  computeAll(2);
  EXPECT_EQ(std::memcmp(&kept->BandMagnitude, &c.BandMagnitude, sizeof c.BandMagnitude), 0);
  EXPECT_EQ(std::memcmp(&kept->BandPhase, &c.BandPhase, sizeof c.BandPhase), 0);
  EXPECT_EQ(std::memcmp(&kept->CrossoverMagnitude, &c.CrossoverMagnitude, 2 * sizeof c.CrossoverMagnitude), 0);
  EXPECT_EQ(std::memcmp(&kept->TotalMagnitude, &c.TotalMagnitude, 2 * sizeof c.TotalMagnitude), 0);
  EXPECT_NEAR(c.BandMagnitude[14][341], 9, 0.01);  // 999 Hz: device 2's own band 14, not device 1's

  // Three whole records and a piece of the fourth: bands 0 and 1 are the file's, band 2 on keeps its sweep.
  fs::resize_file(CacheFile(1), 3 * 54616 + 8);
  graph.LoadCurveCache(1);
  EXPECT_FALSE(c.BandSwept[0].Valid);
  EXPECT_FALSE(c.BandSwept[1].Valid);
  EXPECT_TRUE(c.BandSwept[2].Valid);
  EXPECT_TRUE(c.CrossoverSwept[0].Valid);

  // A whole file: every row is the file's.
  computeAll(1);
  graph.SaveCurveCache(1);
  graph.LoadCurveCache(1);
  EXPECT_TRUE(std::none_of(c.BandSwept.begin(), c.BandSwept.end(), [](const Swept& s) { return s.Valid; }));
  EXPECT_TRUE(std::none_of(c.CrossoverSwept.begin(), c.CrossoverSwept.end(), [](const Swept& s) { return s.Valid; }));
}

// A link where a cache file belongs is never followed: loading leaves it alone and does not flag it for
// deletion; saving puts a file of ours in its place and leaves the link's target untouched.
TEST_F(CurveCacheTest, LinksAndOtherFilesAreNotFollowed) {
  fs::create_directory(t.base.File("tmp"));
  const std::string target = t.base.File("precious");
  { std::ofstream(target) << "keep me"; }
  fs::create_symlink(target, CacheFile(9));
  t.app.devices.CurvesComputed[9] = kTrue;
  graph.LoadCurveCache(9);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[9], kFalse);
  EXPECT_EQ(t.app.devices.CurvesComputed[9], kFalse);
  graph.SaveCurveCache(9);
  EXPECT_EQ(FileBytes(target), "keep me");
  EXPECT_FALSE(fs::is_symlink(CacheFile(9)));
  EXPECT_EQ(fs::file_size(CacheFile(9)), 9175488u);

  fs::create_directory(CacheFile(11));  // not a regular file
  graph.LoadCurveCache(11);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[11], kFalse);

  fs::create_hard_link(target, CacheFile(12));  // a second name of another file is not written through
  graph.SaveCurveCache(12);
  EXPECT_EQ(FileBytes(target), "keep me");
  EXPECT_EQ(fs::file_size(CacheFile(12)), 9175488u);
}

// A later save writes the file again whole, and a file that grew meanwhile is cut back to its length.
TEST_F(CurveCacheTest, SavingAgainRewritesTheWholeFile) {
  CurveFamilies& c = t.app.curves.Families();
  c.TotalPhase[7][6826] = 10;
  graph.SaveCurveCache(2);
  { std::ofstream(CacheFile(2), std::ios::binary | std::ios::app) << "tail"; }
  c.BandMagnitude[0][0] = -4;
  c.TotalPhase[7][6826] = 20;
  graph.SaveCurveCache(2);
  const std::string bytes = FileBytes(CacheFile(2));
  ASSERT_EQ(bytes.size(), 9175488u);
  EXPECT_EQ(DoubleAt(bytes, 0), -4);
  EXPECT_EQ(DoubleAt(bytes, 9175488 - 8), 20);
}

// Over a file of ours a save writes only the records that differ from what the file holds: none when it
// holds them all, and then the file still reads back whole and bit for bit.
TEST_F(CurveCacheTest, ASaveWritesOnlyTheRecordsThatChanged) {
  CurveFamilies& c = t.app.curves.Families();
  FillRandom(c);
  ASSERT_TRUE(curves::EnsurePrivateFolder(t.base.File("tmp")));
  long written = -1;
  ASSERT_TRUE(curves::WriteCurveFile(CacheFile(6), c, &written));
  EXPECT_EQ(written, 168);
  ASSERT_TRUE(curves::WriteCurveFile(CacheFile(6), c, &written));
  EXPECT_EQ(written, 0);
  c.BandMagnitude[0][0] = 1;
  c.BandPhase[0][0] = 2;  // the next record: one run
  c.TotalPhase[7][6826] = 3;
  ASSERT_TRUE(curves::WriteCurveFile(CacheFile(6), c, &written));
  EXPECT_EQ(written, 3);
  const auto saved = std::make_unique<CurveFamilies>(c);
  std::memset(static_cast<void*>(&c), 0, sizeof(CurveFamilies));
  ASSERT_EQ(curves::ReadCurveFile(CacheFile(6), c), curves::CacheRead::Complete);
  EXPECT_EQ(std::memcmp(saved.get(), &c, sizeof(CurveFamilies)), 0);
}

TEST_F(CurveCacheTest, UnwritableFolderClearsCurvesComputed) {
  { std::ofstream(t.base.File("tmp")) << "a file where the folder should be"; }
  t.app.devices.CurvesComputed[4] = kTrue;
  graph.SaveCurveCache(4);
  EXPECT_EQ(t.app.devices.CurvesComputed[4], kFalse);
  EXPECT_EQ(t.app.shell.CurveCacheSaved[4], kFalse);
}

}  // namespace
