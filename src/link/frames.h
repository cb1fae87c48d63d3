#pragma once
// Command frames on the wire: F0 55 <id> <cmd> a1..a8 F7, and the memory write's long frame
// F0 55 <id> 20 <bank> <address 3 bytes> <n> <n data bytes> F7. No checksum, no escaping.

#include <cstdint>
#include <optional>
#include <vector>

#include "link/commands.h"

inline constexpr std::uint8_t kFrameStart0 = 0xF0;
inline constexpr std::uint8_t kFrameStart1 = 0x55;
inline constexpr std::uint8_t kFrameEnd = 0xF7;
inline constexpr int kShortFrameLength = 13;

// The 13-byte frame of any command but the memory write.
std::vector<std::uint8_t> BuildCommandFrame(std::uint8_t deviceId, DeviceCommand cmd, const CommandArgs& a);
// The memory write's frame of count + 10 bytes with `count` bytes of `data`; nullopt when count > 64.
std::optional<std::vector<std::uint8_t>> BuildWriteMemoryFrame(std::uint8_t deviceId, const CommandArgs& a,
                                                               const std::uint8_t* data);
// The frame the senders send for cmd: the long frame for CmdWriteMemory (a5 data bytes of `txData`);
// nullopt for a frame the command set does not list (FrameInCommandSet), which is never sent.
std::optional<std::vector<std::uint8_t>> BuildFrameFor(std::uint8_t deviceId, DeviceCommand cmd, const CommandArgs& a,
                                                       const std::uint8_t* txData);
// The identify frame: device id 0, command 0, all arguments 0.
std::vector<std::uint8_t> BuildIdentifyFrame();
// A reply of `length` bytes framed as an answer of device `deviceId` to `cmd`: F0 55 <id> <cmd> first and
// F7 last. It says nothing of the bytes between. Every reply a sender takes is one; any other counts as no
// reply (a late answer to an earlier command included).
bool IsReplyFrameOf(const std::uint8_t* reply, int length, std::uint8_t deviceId, DeviceCommand cmd);
// An answer to the identify frame (13 bytes): F0 55 first, the command 00 echoed, 0x55 at byte 4 (a device
// answered) and F7 last. Byte 2 is the id the device gives itself, which the PC learns from it.
bool IsIdentifyReply(const std::uint8_t* reply, int length);
// The one check of every reply taken, by the senders and the dialogs' own exchanges alike: an identify
// reply for CmdIdentify (whose frame carries id 0), else a reply framed as device `deviceId`'s answer to cmd.
bool IsSaneAnswer(const std::uint8_t* reply, int length, std::uint8_t deviceId, DeviceCommand cmd);
