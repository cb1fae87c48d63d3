#pragma once
// Checks of a device's master mute, standby and noise generator bytes (header 48..52) after each frame of an
// operation that changes its settings in several frames (a load, a whole-device copy, a preset load, a
// channel copy, a FIR upload, a group's Synchronize), from a FrameMemoryLog of those five bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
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

inline bool FinalCommand(const FrameMemoryLog::Entry& e) {
  return e.command == CmdSetNoiseGenerator || e.command == CmdSetStandby || e.command == CmdSetMasterMute;
}

// The final commands at the end of `log` that went through, from `final` on: the noise generator, standby
// and master mute, in that order, each sent only when the device did not hold its value already, and the
// device ends holding `meant`. `before` holds the device's bytes before them.
inline void ExpectOnlyTheFinalCommandsNeeded(const std::vector<FrameMemoryLog::Entry>& log, std::size_t final,
                                             const QuietBytes& before, const QuietBytes& meant) {
  const std::vector<std::uint8_t> noiseBefore(before.begin() + 2, before.end()), noiseMeant(meant.begin() + 2, meant.end());
  std::vector<std::uint8_t> expected;
  if (noiseBefore != noiseMeant) expected.push_back(CmdSetNoiseGenerator);
  if (before[1] != meant[1]) expected.push_back(CmdSetStandby);
  if (before[0] != meant[0]) expected.push_back(CmdSetMasterMute);
  std::vector<std::uint8_t> sent;
  for (std::size_t i = final; i < log.size(); ++i) sent.push_back(log[i].command);
  ASSERT_EQ(sent, expected) << "the final commands whose value the device did not hold";
  for (std::size_t i = final; i < log.size(); ++i) {
    const QuietBytes b = QuietBytesOf(log[i]);
    if (log[i].command != CmdSetMasterMute) {
      EXPECT_EQ(b[0], 1) << "still muted as it wakes or sleeps";
    }
    if (log[i].command == CmdSetNoiseGenerator) {
      EXPECT_EQ(b[1] != 0, before[1] != 0);
    }
  }
  if (!log.empty()) {
    EXPECT_EQ(QuietBytesOf(log.back()), meant);
  }
}

// `own`: the bytes the device held before the upload; `meant`: those it must hold at the end. Until its
// first write the device is untouched; from then on, after every frame up to the apply, it is muted, in
// standby exactly when it was, and its noise generator is never on unless it was (and is off once the header
// image is in). Then the final commands it needs follow (ExpectOnlyTheFinalCommandsNeeded).
inline void ExpectQuietUntilTheFinalCommands(const std::vector<FrameMemoryLog::Entry>& log, const QuietBytes& own,
                                             const QuietBytes& meant) {
  std::size_t first = 0;
  while (first < log.size() && log[first].command != CmdWriteMemory) ++first;
  ASSERT_LT(first, log.size()) << "no write";
  std::size_t apply = first;
  while (apply < log.size() && log[apply].command != CmdApplyImage) ++apply;
  ASSERT_LT(apply, log.size()) << "the apply";
  for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(QuietBytesOf(log[i]), own) << "frame " << i << " writes nothing";
  for (std::size_t i = first; i <= apply; ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i) + ", command " + std::to_string(log[i].command));
    const QuietBytes b = QuietBytesOf(log[i]);
    EXPECT_EQ(b[0], 1) << "muted";
    EXPECT_EQ(b[1] != 0, own[1] != 0) << "in standby as it was";
    EXPECT_TRUE(b[2] == 0 || b[2] == own[2]) << "no noise generator it did not have";
  }
  EXPECT_EQ(QuietBytesOf(log[apply])[2], 0) << "the header image has the noise generator off";
  ExpectOnlyTheFinalCommandsNeeded(log, apply + 1, QuietBytesOf(log[apply]), meant);
}

// Any operation of the quiet rule that went through: until its first write (ChangesDevice) the device is
// untouched; from then on, after every frame before the final commands, it is muted, in standby exactly
// when it was, and its noise generator is not on unless it was. The frames at the end are the final
// commands it needed (ExpectOnlyTheFinalCommandsNeeded), and leave `meant`.
inline void ExpectQuietOperation(const std::vector<FrameMemoryLog::Entry>& log, const QuietBytes& own,
                                 const QuietBytes& meant) {
  std::size_t first = 0;
  while (first < log.size() && !ChangesDevice(log[first])) ++first;
  std::size_t final = log.size();
  while (final > first && FinalCommand(log[final - 1])) --final;
  ASSERT_LT(first, final) << "a write before the final commands";
  for (std::size_t i = 0; i < first; ++i) EXPECT_EQ(QuietBytesOf(log[i]), own) << "frame " << i << " writes nothing";
  for (std::size_t i = first; i < final; ++i) {
    SCOPED_TRACE("after frame " + std::to_string(i) + ", command " + std::to_string(log[i].command));
    const QuietBytes b = QuietBytesOf(log[i]);
    EXPECT_EQ(b[0], 1) << "muted";
    EXPECT_EQ(b[1] != 0, own[1] != 0) << "in standby as it was";
    EXPECT_TRUE(b[2] == 0 || b[2] == own[2]) << "no noise generator it did not have";
  }
  ExpectOnlyTheFinalCommandsNeeded(log, final, QuietBytesOf(log[final - 1]), meant);
}

// What an operation of the quiet rule that failed says it left on the device at `address`, from `log`, every
// frame the device took, the failed one last: untouched when none changed it; maybe muted when the failed
// frame was its first change, the mute; maybe muted with the whole change when it was the master mute at the
// end; else muted, maybe holding part of the change.
inline std::string LeftSentence(const std::string& operation, const std::string& address,
                                const std::vector<FrameMemoryLog::Entry>& log) {
  const auto first = std::find_if(log.begin(), log.end(), ChangesDevice);
  const std::string device = "the device " + address + " is off-line and ";
  if (first == log.end()) return operation + " stopped before it changed anything: " + device + "untouched.";
  const bool mutedFirst = first + 1 == log.end() && first->command == CmdWriteMemory && first->bytes[0] == 1 &&
                          first != log.begin() && (first - 1)->bytes[0] == 0;
  if (mutedFirst)
    return operation + " stopped at the mute it starts with: " + device + "may be muted, but untouched otherwise.";
  if (log.back().command == CmdSetMasterMute)
    return operation + " stopped at its last command: " + device + "may be muted, having taken the whole change.";
  return operation + " stopped part-way: " + device + "muted, and may hold part of the change.";
}

// The one message of an operation of the quiet rule that failed on the device at `address`: the sender's
// own text naming the device first (or the operation's own text, `head`), then the operation and what it
// left (LeftSentence, from `log`); the PC's settings from before and how to go on.
inline void ExpectToldWhatWasLeft(const std::vector<std::string>& told, const std::string& address,
                                  const std::string& operation, const std::vector<FrameMemoryLog::Entry>& log,
                                  const std::string& head = {}) {
  ASSERT_EQ(told.size(), 1u) << "told once";
  const std::string& text = told[0];
  const std::string first = head.empty() ? " The system closed the communication with the device " + address : head;
  EXPECT_EQ(text.rfind(first + "\n\n", 0), 0u) << text;
  EXPECT_NE(text.find(LeftSentence(operation, address, log)), std::string::npos) << text;
  EXPECT_NE(text.find("The PC keeps its settings of the device from before "), std::string::npos) << text;
  EXPECT_NE(text.find("\"Load current settings to Device\" to give it those settings again, or with \"Read current "
                      "settings from Device\" to take what it holds"),
            std::string::npos)
      << text;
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
