/*
 * Turns commands into wire frames and tests whether received bytes answer them. BuildFrameFor
 * refuses unlisted frames before it picks the long or the short layout, while the identify frame
 * is built without that check. IsSaneAnswer picks the matching reply test, and nothing here keeps
 * state between calls.
 */
#include "link/frames.h"

#include <algorithm>

std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t deviceId, DeviceCommand cmd, const CommandArgs& a) {
  std::vector<std::uint8_t> frame(4 + a.size() + 1);
  frame[0] = kFrameStart0;
  frame[1] = kFrameStart1;
  frame[2] = deviceId;
  frame[3] = cmd;
  std::copy(a.begin(), a.end(), frame.begin() + 4);
  frame.back() = kFrameEnd;
  return frame;
}

std::optional<std::vector<std::uint8_t>> BuildWriteMemoryFrame(std::uint8_t deviceId, const CommandArgs& a,
                                                               const std::uint8_t* data) {
  const int count = a[4];
  if (count > kMaxWriteCount) return std::nullopt;
  std::vector<std::uint8_t> frame{kFrameStart0, kFrameStart1, deviceId, CmdWriteMemory, a[0], a[1], a[2], a[3], a[4]};
  // With a count of 0, data is not read and may be null.
  if (count > 0) frame.insert(frame.end(), data, data + count);
  frame.push_back(kFrameEnd);
  return frame;
}

std::optional<std::vector<std::uint8_t>> BuildFrameFor(std::uint8_t deviceId, DeviceCommand cmd, const CommandArgs& a,
                                                       const std::uint8_t* txData) {
  if (!FrameInCommandSet(cmd, a)) return std::nullopt;
  if (cmd == CmdWriteMemory) return BuildWriteMemoryFrame(deviceId, a, txData);
  return BuildCommandFrame(deviceId, cmd, a);
}

std::vector<std::uint8_t> BuildIdentifyFrame() { return BuildCommandFrame(0, CmdIdentify, args::None()); }

bool IsReplyFrameOf(const std::uint8_t* reply, int length, std::uint8_t deviceId, DeviceCommand cmd) {
  // Length is tested first so that the indexes stay in bounds; at 5 bytes the end byte is index 4,
  // just past the echoed command.
  return length >= 5 && reply[0] == kFrameStart0 && reply[1] == kFrameStart1 && reply[2] == deviceId &&
         reply[3] == cmd && reply[length - 1] == kFrameEnd;
}

bool IsIdentifyReply(const std::uint8_t* reply, int length) {
  constexpr std::uint8_t kAnswered = 0x55;
  return length == kShortFrameLength && reply[0] == kFrameStart0 && reply[1] == kFrameStart1 &&
         reply[3] == CmdIdentify && reply[4] == kAnswered && reply[length - 1] == kFrameEnd;
}

bool IsSaneAnswer(const std::uint8_t* reply, int length, std::uint8_t deviceId, DeviceCommand cmd) {
  // An identify reply carries the device's own id, so comparing it with the 0 sent would refuse
  // it.
  return cmd == CmdIdentify ? IsIdentifyReply(reply, length) : IsReplyFrameOf(reply, length, deviceId, cmd);
}
