#pragma once
// Checks of a device's master mute, standby and noise generator bytes (header 48..52) after each frame of an
// operation that changes its settings in several frames (a load, a whole-device copy, a preset load, a
// channel copy, a FIR upload, a group's Synchronize), from a FrameMemoryLog of those five bytes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/device_records.h"
#include "emulated_devices.h"
#include "link/commands.h"

namespace testsupport {

// Header bytes 48..52: master mute, standby, noise generator on, type and level.
using QuietBytes = std::array<std::uint8_t, 5>;
inline constexpr int kQuietBytesAddress = 48;

inline QuietBytes QuietBytesOf(const FrameMemoryLog::Entry& e) { return {e.bytes[0], e.bytes[1], e.bytes[2], e.bytes[3], e.bytes[4]}; }

// A frame that may change the device: anything but an identify or a read. An operation that sends only
// commands (a channel copy, a group's Synchronize) to a device muted already writes no memory at all.
inline bool ChangesDevice(const FrameMemoryLog::Entry& e) {
  return e.command != CmdIdentify && e.command != CmdReadMemory;
}

// `own`: the bytes the device held before the upload; `meant`: those it must hold at the end. Until its
// first write the device is untouched; from then on, after every frame up to the apply, it is muted, in
// standby exactly when it was, and its noise generator is never on unless it was (and is off once the header
// image is in). Then the noise generator, standby and master mute commands follow, the mute last.
inline void ExpectQuietUntilTheFinalCommands(const std::vector<FrameMemoryLog::Entry>& log, const QuietBytes& own,
                                             const QuietBytes& meant) {
  std::size_t first = 0;
  while (first < log.size() && log[first].command != CmdWriteMemory) ++first;
  ASSERT_LT(first, log.size()) << "no write";
  std::size_t apply = first;
  while (apply < log.size() && log[apply].command != CmdApplyImage) ++apply;
  ASSERT_LT(apply + 3, log.size()) << "the apply and three commands";
  for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(QuietBytesOf(log[i]), own) << "frame " << i << " writes nothing";
  for (std::size_t i = first; i <= apply; ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i) + ", command " + std::to_string(log[i].command));
    const QuietBytes b = QuietBytesOf(log[i]);
    EXPECT_EQ(b[0], 1) << "muted";
    EXPECT_EQ(b[1] != 0, own[1] != 0) << "in standby as it was";
    EXPECT_TRUE(b[2] == 0 || b[2] == own[2]) << "no noise generator it did not have";
  }
  EXPECT_EQ(QuietBytesOf(log[apply])[2], 0) << "the header image has the noise generator off";

  ASSERT_EQ(log[apply + 1].command, CmdSetNoiseGenerator);
  ASSERT_EQ(log[apply + 2].command, CmdSetStandby);
  ASSERT_EQ(log[apply + 3].command, CmdSetMasterMute);
  const QuietBytes afterNoise = QuietBytesOf(log[apply + 1]);
  EXPECT_EQ(afterNoise[0], 1);
  EXPECT_EQ(afterNoise[1] != 0, own[1] != 0);
  EXPECT_EQ(std::vector<std::uint8_t>(afterNoise.begin() + 2, afterNoise.end()),
            std::vector<std::uint8_t>(meant.begin() + 2, meant.end()));
  const QuietBytes afterStandby = QuietBytesOf(log[apply + 2]);
  EXPECT_EQ(afterStandby[0], 1) << "still muted as it wakes or sleeps";
  EXPECT_EQ(afterStandby[1], meant[1]);
  EXPECT_EQ(QuietBytesOf(log[apply + 3]), meant);
}

// Any operation of the quiet rule that went through: until its first write (ChangesDevice) the device is
// untouched; from then on, after every frame before the final three, it is muted, in standby exactly when
// it was, and its noise generator is not on unless it was. The last three frames are the noise generator,
// standby and master mute commands, in that order, and leave `meant`.
inline void ExpectQuietOperation(const std::vector<FrameMemoryLog::Entry>& log, const QuietBytes& own,
                                 const QuietBytes& meant) {
  std::size_t first = 0;
  while (first < log.size() && !ChangesDevice(log[first])) ++first;
  ASSERT_LE(first + 3, log.size()) << "the three final commands";
  for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(QuietBytesOf(log[i]), own) << "frame " << i << " writes nothing";
  const std::size_t final = log.size() - 3;
  for (std::size_t i = first; i < final; ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i) + ", command " + std::to_string(log[i].command));
    const QuietBytes b = QuietBytesOf(log[i]);
    EXPECT_EQ(b[0], 1) << "muted";
    EXPECT_EQ(b[1] != 0, own[1] != 0) << "in standby as it was";
    EXPECT_TRUE(b[2] == 0 || b[2] == own[2]) << "no noise generator it did not have";
  }
  ASSERT_EQ(log[final].command, CmdSetNoiseGenerator);
  ASSERT_EQ(log[final + 1].command, CmdSetStandby);
  ASSERT_EQ(log[final + 2].command, CmdSetMasterMute);
  EXPECT_EQ(QuietBytesOf(log[final])[0], 1);
  EXPECT_EQ(QuietBytesOf(log[final + 1])[0], 1) << "still muted as it wakes or sleeps";
  EXPECT_EQ(QuietBytesOf(log[final + 1])[1], meant[1]);
  EXPECT_EQ(QuietBytesOf(log[final + 2]), meant);
}

// An operation of the quiet rule that failed at some frame: after every frame the device took, it was
// either untouched (no write had come yet) or muted and in standby as it was, until the final commands;
// the device ends untouched, muted, or (a failure at the very last command, which it carried out without
// answering) as meant. `log` holds every frame the device took, the failed one among them.
inline void ExpectFailureLeftItQuiet(const std::vector<FrameMemoryLog::Entry>& log, const QuietBytes& own,
                                     const QuietBytes& meant) {
  bool written = false;
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i) + ", command " + std::to_string(log[i].command));
    const QuietBytes b = QuietBytesOf(log[i]);
    written = written || ChangesDevice(log[i]);
    const bool finalCommand =
        log[i].command == CmdSetNoiseGenerator || log[i].command == CmdSetStandby || log[i].command == CmdSetMasterMute;
    if (!written) {
      EXPECT_EQ(b, own) << "untouched before the first write";
    } else if (log[i].command == CmdSetMasterMute) {
      EXPECT_EQ(b, meant) << "the last command gives what was meant";
    } else {
      EXPECT_EQ(b[0], 1) << "muted";
      if (!finalCommand) {
        EXPECT_EQ(b[1] != 0, own[1] != 0) << "in standby as it was";
      }
    }
  }
}

// Runs `run` for every device muted or not, in standby or not, with its noise generator on or off, and
// values meant for it in standby or not with the noise generator on or off, never muted (so that the end
// unmutes it), each under a trace naming the case.
inline void ForEachQuietCase(const std::function<void(const QuietBytes& own, const QuietBytes& meant)>& run) {
  for (const std::uint8_t ownStandby : {0, 1})
    for (const std::uint8_t ownMute : {0, 1})
      for (const std::uint8_t ownNoise : {0, 1})
        for (const std::uint8_t standby : {0, 1})
          for (const std::uint8_t noise : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "device mute " << int{ownMute} << " standby " << int{ownStandby}
                                              << " noise " << int{ownNoise} << "; meant standby " << int{standby}
                                              << " noise " << int{noise});
            run({ownMute, ownStandby, ownNoise, 0, 30}, {0, standby, noise, 1, 20});
          }
}

// The five bytes in a header record.
inline QuietBytes QuietBytesOf(const DeviceHeader& h) {
  return {h.MasterMute, h.Standby, h.NoiseGenOn, h.NoiseGenType, h.NoiseGenLevel};
}
inline void SetQuietBytes(DeviceHeader& h, const QuietBytes& b) {
  h.MasterMute = b[0];
  h.Standby = b[1];
  h.NoiseGenOn = b[2];
  h.NoiseGenType = b[3];
  h.NoiseGenLevel = b[4];
}

}  // namespace testsupport
