// The link targets of a group editor channel in the group's parameter set.

#include <gtest/gtest.h>

#include <vector>

#include "common/group_records.h"

namespace {

TEST(GroupLinkTargets, StereoPartnerElseTheLinkedChannelsOfTheSameSide) {
  struct Case {
    std::vector<int> linkOut;  // channels whose link-out byte is 1
    std::vector<int> stereo;   // pairs whose stereo byte is 1
    int ch;
    std::vector<int> targets;
  };
  const Case cases[] = {
      {{}, {0}, 0, {1}},                // A-B stereo: A mirrors to B
      {{}, {0}, 1, {0}},                // and B to A
      {{0, 1, 2}, {0}, 0, {1}},         // the stereo link wins over the link set
      {{4, 6, 7}, {}, 4, {6, 7}},       // outputs 1, 3, 4 linked: output 2 left alone
      {{4, 6, 7}, {}, 5, {}},           // a channel outside the set mirrors to none
      {{0, 3, 4, 5}, {}, 3, {0}},       // inputs never reach the outputs
      {{}, {}, 2, {}},
      {{}, {3}, 7, {6}},
  };
  for (const Case& c : cases) {
    GroupParams p = BuildDefaultGroupParams();
    for (int i : c.linkOut) p.LinkOut(i) = 1;
    for (int k : c.stereo) p.StereoLink(k) = 1;
    EXPECT_EQ(GroupLinkTargets(p, c.ch), c.targets) << "channel " << c.ch;
  }
  // Only a byte of exactly 1 counts.
  GroupParams p = BuildDefaultGroupParams();
  p.StereoLink(1) = 255;
  p.LinkOut(2) = 1;
  p.LinkOut(3) = 2;
  EXPECT_EQ(GroupLinkTargets(p, 2), std::vector<int>{});
  p.LinkOut(3) = 1;
  EXPECT_EQ(GroupLinkTargets(p, 2), std::vector<int>{3});
}

}  // namespace
