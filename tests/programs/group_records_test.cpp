/*
 * Compares the default group parameters with a separately built table and a few worked bytes, then
 * dirties one group record and expects a reset to leave every record free with default parameters.
 */
#include "common/group_records.h"

#include <gtest/gtest.h>

#include "group_table.h"

TEST(GroupParamsTest, DefaultsMatchTheTable) {
  const GroupParams p = BuildDefaultGroupParams();
  EXPECT_EQ(p, BuildDefaultGroupParams());
  const std::string want = DefaultGroupParamsFromTable();
  // The cast matters where char is signed: 144 held in the string would otherwise read as -112.
  for (int i = 0; i < 480; ++i) EXPECT_EQ(p.Bytes[i], static_cast<std::uint8_t>(want[i])) << "byte " << i;
  // A few bytes checked against their hand-worked values.
  EXPECT_EQ(p.Bytes[341], 7);
  EXPECT_EQ(p.Bytes[133 + 4 * 5], 1);  // input band 5: 400 Hz = 1/144
  EXPECT_EQ(p.Bytes[185 + 4 * 5], 144);
  EXPECT_EQ(p.Bytes[402 + 4 * 1], 3);  // output band 1: 1000 Hz = 3/232
  EXPECT_EQ(p.Bytes[418 + 4 * 1], 232);
  // Channel 3, band 0; 250 fits in the low byte, so it is the whole frequency.
  EXPECT_EQ(p.Band(GroupParams::kInputBandFreqLo, 3, 0), 250);  // input band 0 is 250 Hz, not 25
  for (int i = 468; i < 480; ++i) EXPECT_EQ(p.Bytes[i], 0);
}

TEST(GroupParamsTest, ResetFreesEveryRecordAndRestoresDefaults) {
  GroupState s;
  // Values unlike those of a free record, so a field the reset skipped would show up below.
  s.Groups[2].Name = " band ";
  s.Groups[2].InUse = kTrue;
  s.Groups[2].EditorOpen = kTrue;
  s.Groups[2].WindowHandle = 4711;
  s.Groups[2].MemberCount = 3;
  s.Groups[2].Member[0] = kTrue;
  s.Groups[2].Member[9] = kTrue;
  s.Groups[2].Params.MasterGain() = 3;
  ResetGroups(s);
  for (const GroupRecord& g : s.Groups) {
    EXPECT_EQ(g.Name, "");
    EXPECT_EQ(g.InUse, kFalse);
    EXPECT_EQ(g.EditorOpen, kFalse);
    EXPECT_EQ(g.WindowHandle, 255);
    EXPECT_EQ(g.MemberCount, 0);
    for (Bool16 m : g.Member) EXPECT_EQ(m, kFalse);
    EXPECT_EQ(g.Params, BuildDefaultGroupParams());
  }
}
