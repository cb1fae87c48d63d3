// The group curve cache files "tmp/yfg<g>": size and record offsets, round trip, and the recomputation
// when a file is missing or short; links are not followed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "group_engine/group_graph.h"
#include "link_app.h"

namespace fs = std::filesystem;

namespace {

std::size_t U(int v) { return static_cast<std::size_t>(v); }

class GroupCurveCacheTest : public ::testing::Test {
 protected:
  GroupCurveCacheTest() {
    std::vector<float> grid;
    for (int p = 0; p <= 200; ++p) grid.push_back(10.0f * static_cast<float>(p + 1) * static_cast<float>(p + 1) / 2);
    t.app.shell.GraphFrequencies = grid;
    t.app.shell.GraphPointLast = 200;  // a short grid: the file still holds every point
  }
  std::string CacheFile(int g) const { return t.base.File("tmp/yfg" + std::to_string(g)); }
  std::string CacheBytes(int g) const { return t.base.Read("tmp/yfg" + std::to_string(g)); }
  static double DoubleAt(const std::string& bytes, std::size_t offset) {
    std::uint64_t bits = 0;
    for (int b = 0; b < 8; ++b) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + U(b)])) << (8 * b);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  GroupCurveFamilies& Curves() { return t.app.groupEditor.Curves.Whole(); }
  void FillRandom() {
    std::mt19937_64 rng(7);
    auto fill = [&](auto& family) {
      for (auto& curve : family)
        for (double& v : curve) {
          const std::uint64_t bits = rng();
          std::memcpy(&v, &bits, sizeof v);  // every bit pattern, not-a-numbers included
        }
    };
    GroupCurveFamilies& c = Curves();
    fill(c.GroupBandMagnitude), fill(c.GroupBandPhase), fill(c.GroupTotalMagnitude), fill(c.GroupTotalPhase);
  }
  // A shaped EQ on input C of group g: a bell of +12 dB at 1 kHz.
  void ShapeGroup(int g) {
    GroupParams& p = t.app.groups.Groups[U(g)].Params;
    p.Band(GroupParams::kInputBandGain, 2, 3) = 54;
    p.Band(GroupParams::kInputBandType, 2, 3) = 0;
    p.Band(GroupParams::kInputBandFreqHi, 2, 3) = 1000 >> 8;
    p.Band(GroupParams::kInputBandFreqLo, 2, 3) = 1000 & 255;
  }

  testsupport::LinkTestApp t;
  ModGroupGraph graph{t.app};
};

TEST_F(GroupCurveCacheTest, SavedFileHasTheRecordLayout) {
  GroupCurveFamilies& c = Curves();
  c.GroupBandMagnitude[0][0] = 1.5;
  c.GroupBandPhase[0][6826] = -2.25;
  c.GroupBandMagnitude[52][3] = 4.75;
  c.GroupBandPhase[67][0] = 17;
  c.GroupTotalMagnitude[0][0] = -8.5;
  c.GroupTotalPhase[3][1] = 90.5;
  c.GroupTotalPhase[7][6826] = -179;
  graph.SaveGroupCurveCache(0);
  graph.SaveGroupCurveCache(7);
  const std::string bytes = CacheBytes(0);
  ASSERT_EQ(bytes.size(), 8301632u);
  EXPECT_EQ(bytes, CacheBytes(7));
  EXPECT_EQ(DoubleAt(bytes, 0), 1.5);
  EXPECT_EQ(DoubleAt(bytes, 54616 + 8 * 6826), -2.25);
  EXPECT_EQ(DoubleAt(bytes, 109232 * 52 + 8 * 3), 4.75);
  EXPECT_EQ(DoubleAt(bytes, 109232 * 67 + 54616), 17);
  EXPECT_EQ(DoubleAt(bytes, 7427776), -8.5);
  EXPECT_EQ(DoubleAt(bytes, 7427776 + 109232 * 3 + 54616 + 8), 90.5);
  EXPECT_EQ(DoubleAt(bytes, 8301632 - 8), -179);
  EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[0], kTrue);
  EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[7], kTrue);
  EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[1], kFalse);
  EXPECT_FALSE(fs::exists(t.base.File("tmp/yf0")));  // not the device editor's file
}

TEST_F(GroupCurveCacheTest, SaveAndLoadRestoreEveryCurveBitForBit) {
  FillRandom();
  const auto saved = std::make_unique<GroupCurveFamilies>(Curves());
  graph.SaveGroupCurveCache(4);
  std::memset(static_cast<void*>(&Curves()), 0, sizeof(GroupCurveFamilies));
  t.app.groups.GroupCurvesComputed[4] = kTrue;
  graph.LoadOrComputeGroupCurves(4);
  EXPECT_EQ(std::memcmp(saved.get(), &Curves(), sizeof(GroupCurveFamilies)), 0);  // read, not recomputed
  EXPECT_EQ(t.app.groups.GroupCurvesComputed[4], kTrue);
}

// Leaving a group holds its curves back until the windows have painted. A read of its file before then
// (the editor back on it at once) finds them in it, and a save before then is not undone by them later.
TEST_F(GroupCurveCacheTest, CurvesOfAGroupLeftReachItsFileBeforeItIsReadOrWritten) {
  const auto curvesNow = [&] { return std::make_unique<GroupCurveFamilies>(Curves()); };
  const auto same = [](const GroupCurveFamilies& a, const GroupCurveFamilies& b) {
    return std::memcmp(&a, &b, sizeof(GroupCurveFamilies)) == 0;
  };
  FillRandom();
  const auto left = curvesNow();
  graph.LeaveGroup(4);
  EXPECT_FALSE(fs::exists(CacheFile(4)));  // held back
  graph.LoadGroupCurveCache(4);
  EXPECT_TRUE(same(Curves(), *left));
  t.services.events.RunPending();  // the paint

  graph.LeaveGroup(4);
  std::memset(static_cast<void*>(&Curves()), 0, sizeof(GroupCurveFamilies));  // the other set
  Curves().GroupBandMagnitude[7][3] = 2.5;
  const auto newer = curvesNow();
  graph.SaveGroupCurveCache(4);
  t.services.events.RunPending();
  std::memset(static_cast<void*>(&Curves()), 0, sizeof(GroupCurveFamilies));
  graph.LoadGroupCurveCache(4);
  EXPECT_TRUE(same(Curves(), *newer));
}

// A group opened for the first time in the run, or whose file went missing or short, gets its band curves
// computed from its parameters; the file, created empty when absent, is flagged for deletion at exit.
TEST_F(GroupCurveCacheTest, MissingOrShortFileRecomputes) {
  ShapeGroup(2);
  graph.ComputeGroupAllBandCurves(2);
  const ResponseCurve expected = Curves().GroupBandMagnitude[26 + 3];
  ASSERT_NE(expected[50], 0);

  struct Case {
    const char* what;
    bool computedBefore;
    std::function<void()> damage;
  };
  const std::vector<Case> cases = {
      {"never opened", false, [] {}},
      {"file deleted during the run", true, [&] { fs::remove(CacheFile(2)); }},
      {"file cut short", true, [&] {
         graph.SaveGroupCurveCache(2);
         fs::resize_file(CacheFile(2), 8301632 - 1);
       }},
      {"empty file", true, [&] {
         fs::create_directories(t.base.File("tmp"));
         std::ofstream(CacheFile(2), std::ios::trunc);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    FillRandom();
    t.app.groups.GroupCurvesComputed[2] = c.computedBefore ? kTrue : kFalse;
    t.app.shell.GroupCurveCacheSaved[2] = kFalse;
    graph.LoadOrComputeGroupCurves(2);
    const ResponseCurve& got = Curves().GroupBandMagnitude[26 + 3];
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 201, expected.begin()));  // the points of the grid
    EXPECT_EQ(t.app.groups.GroupCurvesComputed[2], kTrue);
    EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[2], kTrue);
    EXPECT_TRUE(fs::is_regular_file(CacheFile(2)));
  }
  struct stat st {};
  ASSERT_EQ(::stat(t.base.File("tmp").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A link where a cache file belongs is never followed: loading leaves it alone and recomputes; saving puts
// a file of ours in its place and leaves the link's target untouched. A folder in its place is left alone.
TEST_F(GroupCurveCacheTest, LinksAndOtherFilesAreNotFollowed) {
  fs::create_directory(t.base.File("tmp"));
  t.base.Write("precious", "keep me");
  fs::create_symlink(t.base.File("precious"), CacheFile(5));
  t.app.groups.GroupCurvesComputed[5] = kTrue;
  graph.LoadGroupCurveCache(5);
  EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[5], kFalse);
  EXPECT_EQ(t.app.groups.GroupCurvesComputed[5], kFalse);
  graph.SaveGroupCurveCache(5);
  EXPECT_EQ(t.base.Read("precious"), "keep me");
  EXPECT_FALSE(fs::is_symlink(CacheFile(5)));
  EXPECT_EQ(fs::file_size(CacheFile(5)), 8301632u);

  fs::create_directory(CacheFile(6));
  t.app.groups.GroupCurvesComputed[6] = kTrue;
  graph.LoadGroupCurveCache(6);
  EXPECT_EQ(t.app.shell.GroupCurveCacheSaved[6], kFalse);
  EXPECT_EQ(t.app.groups.GroupCurvesComputed[6], kFalse);
  graph.SaveGroupCurveCache(6);  // cannot replace a folder: the next opening computes
  EXPECT_EQ(t.app.groups.GroupCurvesComputed[6], kFalse);
  EXPECT_TRUE(fs::is_directory(CacheFile(6)));
}

}  // namespace
