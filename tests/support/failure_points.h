#pragma once
// The tables that fail an operation of several frames at each of its frames: the device's own states they
// run in (playing, muted, in standby), where the fault starts (how many frames the device answers before
// the one it leaves unanswered or closes the connection on), and the device on-line again afterwards.

#include <ostream>
#include <string>
#include <vector>

#include "common/app.h"
#include "emulated_devices.h"
#include "emulator/device.h"
#include "link_app.h"
#include "platform/tcp_link.h"
#include "quiet_change_check.h"

namespace testsupport {

struct DeviceQuietState {
  const char* what;  // a test name's part
  QuietBytes bytes;  // the device's master mute, standby and noise generator, as the PC holds them too
};
inline constexpr DeviceQuietState kDeviceQuietStates[] = {
    {"playing", {0, 0, 1, 1, 20}}, {"muted", {1, 0, 0, 0, 30}}, {"in_standby", {0, 1, 0, 0, 30}}};

inline void PrintTo(const DeviceQuietState& state, std::ostream* os) { *os << state.what; }

// The device and the PC's records of it (header and list entry) in that state.
inline void GiveQuietState(App& app, int dev, emu::Device& device, const DeviceQuietState& state) {
  device.SetMemory(0, kQuietBytesAddress, {state.bytes.begin(), state.bytes.end()});
  SetQuietBytes(app.devices.DeviceHeaders[static_cast<std::size_t>(dev)], state.bytes);
  app.list.DeviceList[static_cast<std::size_t>(dev)].Standby = state.bytes[1];
}

// How many frames an operation that changes no header value (a preset load, a channel copy, a FIR upload)
// sends to a device in `state`, given the frames it sends besides the quiet bytes' read, the mute and the
// final commands: the mute written and taken back unless it is muted already; its standby and noise
// generator it holds already.
inline int QuietOperationFrames(const DeviceQuietState& state, int ownFrames) {
  return 1 + (state.bytes[0] == 1 ? 0 : 2) + ownFrames;
}

// The replies a garbling line or a hostile device gives in place of a sane answer, each of the right
// length: each field of the frame spoilt in turn (the start bytes, the device id, the command echoed, the end
// byte), and junk.
struct ReplySpoil {
  const char* what;
  emu::Fault kind;  // SpoiltByte or Garbage
  int byte;         // the byte SpoiltByte spoils (-1 the end byte)
};
inline constexpr ReplySpoil kReplySpoils[] = {
    {"first start byte spoilt", emu::Fault::SpoiltByte, 0}, {"second start byte spoilt", emu::Fault::SpoiltByte, 1},
    {"device id spoilt", emu::Fault::SpoiltByte, 2},        {"command spoilt", emu::Fault::SpoiltByte, 3},
    {"end byte spoilt", emu::Fault::SpoiltByte, -1},        {"junk", emu::Fault::Garbage, 0},
};

// The fault that gives `spoil` in place of the reply to the first frame of command `cmd` after `answered`
// of them were answered well.
inline emu::FaultPlan SpoilPlan(const ReplySpoil& spoil, int cmd, int answered) {
  emu::FaultPlan plan;
  plan.kind = spoil.kind;
  plan.onlyCommand = cmd;
  plan.count = 1;
  plan.after = answered;
  plan.spoiltByte = spoil.byte;
  return plan;
}

struct FailurePoint {
  emu::Fault kind;  // Close or Silent
  int answered;     // frames answered before the one that fails
  std::string Describe() const {
    return std::string(kind == emu::Fault::Close ? "closed" : "silent") + " after " + std::to_string(answered) +
           " frames";
  }
};

// Whether a table fails its operation at every frame. The optimised build does; under the sanitizers, where
// each run costs several times as much, the tables take a spread of frames instead (the build defines
// TALVEX_FAULT_FRAME_SPREAD there): the first frames (the read, the mute, the first writes), the last ones
// (the last writes, the apply and the final commands) and one in every few between, so that each kind of
// frame still fails somewhere in every run and every frame fails in the optimised one.
#ifdef TALVEX_FAULT_FRAME_SPREAD
inline constexpr bool kEveryFaultFrame = false;
#else
inline constexpr bool kEveryFaultFrame = true;
#endif

// Whether a closed connection after `n` of an operation's `frames` frames is tried in this build.
inline bool CloseTriedAt(int n, int frames) {
  return kEveryFaultFrame || n < 4 || n >= frames - 6 || n % 5 == 0;
}

// A closed connection after every count 0 .. frames - 1 (a spread of them under the sanitizers, above), and
// a silent frame, which costs a wait, after a spread of them: the first three frames (the read, the mute,
// the first write), the last five (the last writes, the apply and the final commands) and one in every
// `step` between.
inline std::vector<FailurePoint> FailurePoints(int frames, int step = 16) {
  std::vector<FailurePoint> points;
  for (int n = 0; n < frames; ++n)
    if (CloseTriedAt(n, frames)) points.push_back({emu::Fault::Close, n});
  for (int n = 0; n < frames; ++n)
    if (n < 3 || n >= frames - 5 || n % step == 0) points.push_back({emu::Fault::Silent, n});
  return points;
}

// The device on-line again on a fresh connection, without a fault, after a failure took it off-line.
inline bool Reconnect(LinkTestApp& t, int dev, EmulatedTcpDevice& on) {
  on.device().ClearFault();
  if (t.app.list.DeviceList[static_cast<std::size_t>(dev)].Connected == kTrue) return true;
  t.app.TcpLink->Disconnect(dev);
  return t.AddTcpDevice(dev, on);
}

}  // namespace testsupport
