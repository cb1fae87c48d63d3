#include "link/frames.h"

std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t deviceId, DeviceCommand cmd, const CommandArgs& a) {
  std::vector<std::uint8_t> frame{kFrameStart0, kFrameStart1, deviceId, cmd};
  frame.insert(frame.end(), a.begin(), a.end());
  frame.push_back(kFrameEnd);
  return frame;
}

std::optional<std::vector<std::uint8_t>> BuildWriteMemoryFrame(std::uint8_t deviceId, const CommandArgs& a,
                                                               const std::uint8_t* data) {
  const int count = a[4];
  if (count > kMaxWriteCount) return std::nullopt;
  std::vector<std::uint8_t> frame{kFrameStart0, kFrameStart1, deviceId, CmdWriteMemory, a[0], a[1], a[2], a[3], a[4]};
  if (count > 0) frame.insert(frame.end(), data, data + count);
  frame.push_back(kFrameEnd);
  return frame;
}

std::optional<std::vector<std::uint8_t>> BuildFrameFor(std::uint8_t deviceId, DeviceCommand cmd, const CommandArgs& a,
                                                       const std::uint8_t* txData) {
  if (cmd == CmdWriteMemory) return BuildWriteMemoryFrame(deviceId, a, txData);
  return BuildCommandFrame(deviceId, cmd, a);
}

std::vector<std::uint8_t> BuildIdentifyFrame() { return BuildCommandFrame(0, CmdIdentify, args::None()); }
