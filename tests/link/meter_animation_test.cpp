// The emulator's moving meters: what an animated device reports stays inside the protocol's ranges, moves,
// and now and then clips, limits, warns and changes source; the device answers with it.

#include <gtest/gtest.h>

#include <set>

#include "emulator/meter_animation.h"
#include "link/rxtx.h"
#include "link_app.h"
#include "wait.h"

namespace {

// Sweeps 5000 consecutive steps, checking each step's bytes on their own and collecting what was
// seen, so that the checks after the loop catch values that barely move or states that never
// occur.
TEST(MeterAnimation, ValuesStayInRangeMoveAndShowEveryState) {
  std::array<std::set<int>, 8> levels;
  bool clip = false, outputLimit = false, warning = false;
  std::set<int> sources;
  int sourceChanges = 0;
  // Starting from step 0's own values, the first pass compares equal and counts no change.
  emu::LiveValues last = emu::AnimatedValues(0);
  for (std::uint32_t step = 0; step < 5000; ++step) {
    const emu::LiveValues v = emu::AnimatedValues(step);
    for (int c = 0; c < 8; ++c) {
      const int b = v.levels[static_cast<std::size_t>(c)];
      levels[static_cast<std::size_t>(c)].insert(b & 63);
      // The low six bits are the level and the two above them are flags: 0x7E is a clip at level
      // 62 and passes, 0x7D a clip at 61 and fails.
      if (b & 0x40) {
        clip = true;
        EXPECT_GE(b & 63, 62) << "a clip below +13 dBu at step " << step;
      }
      if (b & 0x80) {
        ASSERT_GE(c, 4) << "an input's limiter at step " << step;
        outputLimit = true;
      }
    }
    for (std::uint8_t t : v.temperatures) {
      EXPECT_GE(t & 127, 25);
      EXPECT_LE(t & 127, 60);
      warning |= (t & 0x80) != 0;
    }
    for (std::uint8_t s : v.sources) {
      EXPECT_LE(s, 2);
      sources.insert(s);
    }
    // Compares the whole array, so a step adds at most one however many sources change in it.
    sourceChanges += v.sources != last.sources;
    last = v;
  }
  for (int c = 0; c < 8; ++c) EXPECT_GE(levels[static_cast<std::size_t>(c)].size(), 30u) << "channel " << c;
  EXPECT_TRUE(clip);
  EXPECT_TRUE(outputLimit);
  EXPECT_TRUE(warning);
  EXPECT_EQ(sources.size(), 3u);
  EXPECT_GT(sourceChanges, 0);
  EXPECT_LE(sourceChanges, 20);  // a source holds for a while
}

TEST(MeterAnimation, DeviceReportsTheStepAndTheAnimatorMovesIt) {
  testsupport::LinkTestApp t;
  emu::Device device;
  auto& link = t.UseFakeTcp();
  link.peer.device = &device;
  t.AddFakeTcpDevice(1);
  const emu::LiveValues v = emu::AnimatedValues(123);
  emu::ApplyAnimationStep(device, 123);
  // A reference to the one receive buffer: each reply replaces the last, so every comparison must
  // come before the next command.
  const auto& rx = t.app.link.RxBuffer;
  ModRxTx rxtx(t.app);
  ASSERT_EQ(rxtx.SendCommand(1, CmdGetLevels, args::None()), 0);
  EXPECT_TRUE(std::equal(v.levels.begin(), v.levels.end(), rx.begin() + 4));
  ASSERT_EQ(rxtx.SendCommand(1, CmdGetStatus, args::None()), 0);
  EXPECT_TRUE(std::equal(v.temperatures.begin(), v.temperatures.end(), rx.begin() + 8));
  ASSERT_EQ(rxtx.SendCommand(1, CmdGetActiveSources, args::None()), 0);
  EXPECT_TRUE(std::equal(v.sources.begin(), v.sources.end(), rx.begin() + 4));

  // Running, the animator changes what the device reports.
  std::set<std::vector<std::uint8_t>> seen;
  {
    // The animator is given a pointer to the device, so its scope ends first. The set drops
    // repeated readings: five entries mean five different level patterns.
    emu::MeterAnimator animator({&device}, 2);
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      EXPECT_EQ(rxtx.SendCommand(1, CmdGetLevels, args::None()), 0);
      seen.insert(std::vector<std::uint8_t>(rx.begin() + 4, rx.begin() + 12));
      return seen.size() >= 5;
    }));
  }
}

}  // namespace
