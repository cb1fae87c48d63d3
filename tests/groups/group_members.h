#pragma once
// A group whose members are emulated devices over loopback TCP, listed, connected and read as after a
// group connect (the PC's records hold what each device holds), and a parameter set whose every field the
// group senders carry differs from the defaults and from what the devices hold.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/group_records.h"
#include "link/device_image.h"
#include "link/device_memory.h"
#include "link_app.h"

namespace grouptest {

struct MemberSpec {
  int dev = 1;
  int model = 0;
};

constexpr int kBlock = 96;  // device address of the program block
constexpr int kStandbyAddress = 49;

class GroupMembers {
 public:
  explicit GroupMembers(std::vector<MemberSpec> members, int group = 0) : group_(group) {
    App& a = t.app;
    GroupRecord& record = a.groups.Groups[static_cast<std::size_t>(group)];
    record.InUse = kTrue;
    record.Name = "Stage";
    for (std::size_t i = 0; i < members.size(); ++i) {
      const MemberSpec& m = members[i];
      emulated.push_back(std::make_unique<testsupport::EmulatedTcpDevice>(
          emu::Identity{static_cast<std::uint8_t>(20 + m.dev), static_cast<std::uint8_t>(m.model)},
          "127.0.0." + std::to_string(2 + i)));
      specs.push_back(m);
      ok = t.AddTcpDevice(m.dev, *emulated.back()) && ok;
      a.link.DeviceIds[static_cast<std::size_t>(m.dev)] = static_cast<std::int16_t>(20 + m.dev);
      a.list.DeviceList[static_cast<std::size_t>(m.dev)].ModelCode = static_cast<std::uint8_t>(m.model);
      a.list.DeviceList[static_cast<std::size_t>(m.dev)].DeviceNumber = static_cast<std::int16_t>(m.dev);
      DeviceMemory memory(a);
      ok = memory.ReadHeaderAndProgramNames(static_cast<std::int16_t>(m.dev)) && ok;
      ok = memory.ReadProgramBlock(static_cast<std::int16_t>(m.dev)) && ok;
      record.Member[static_cast<std::size_t>(m.dev)] = kTrue;
      SetHeaderByte(static_cast<int>(i), kStandbyAddress, 0);  // playing, not in standby
    }
    a.link.ShowCommError = kTrue;
    a.views.RefreshGroupOnlineLabels = [this] { ++onlineRefreshes; };
    ClearLogs();
  }

  App& app() { return t.app; }
  int group() const { return group_; }
  GroupParams& params() { return t.app.groups.Groups[static_cast<std::size_t>(group_)].Params; }
  emu::Device& device(int i) { return emulated[static_cast<std::size_t>(i)]->device(); }
  int dev(int i) const { return specs[static_cast<std::size_t>(i)].dev; }
  DeviceHeader& header(int i) { return t.app.devices.DeviceHeaders[static_cast<std::size_t>(dev(i))]; }
  ProgramBlock& block(int i) { return t.app.devices.ProgramBlocks[static_cast<std::size_t>(dev(i))]; }
  std::vector<std::string> Messages() const { return t.services.messages.Texts(); }

  void ClearLogs() {
    for (auto& e : emulated) e->device().ClearLog();
    onlineRefreshes = 0;
  }

  // Puts the header byte into the PC's record and the device alike (the standby byte also into the list
  // entry's copy, as a read puts it).
  void SetHeaderByte(int i, int address, std::uint8_t value) {
    reinterpret_cast<std::uint8_t*>(&header(i))[address] = value;
    device(i).SetMemory(0, address, {value});
    if (address == kStandbyAddress) t.app.list.DeviceList[static_cast<std::size_t>(dev(i))].Standby = value;
  }

  // The PC's program block of member i in device order.
  std::vector<std::uint8_t> PcProgramBlock(int i) {
    DeviceImagePacking(t.app).PackProgramBlock(static_cast<std::int16_t>(dev(i)));
    const auto& image = t.app.devices.ImageBuffer;
    return std::vector<std::uint8_t>(image.begin() + kBlock, image.end());
  }
  std::vector<std::uint8_t> DeviceProgramBlock(int i) { return device(i).MemoryRange(0, kBlock, kProgramBlockSize); }

  testsupport::LinkTestApp t;
  std::vector<std::unique_ptr<testsupport::EmulatedTcpDevice>> emulated;
  std::vector<MemberSpec> specs;
  int onlineRefreshes = 0;
  bool ok = true;

 private:
  int group_;
};

// The frames a member received, each as its command byte in hex and its first two arguments
// ("0C 0 3": input band command, channel 0, band 3).
inline std::vector<std::string> CommandFrames(emu::Device& d) {
  std::vector<std::string> out;
  for (const auto& f : d.FrameLog()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X %d %d", f.bytes[3], f.bytes[4], f.bytes[5]);
    out.push_back(buf);
  }
  return out;
}

// A parameter set with a value of its own in every field the senders carry: bands of every type, each
// frequency, Q and gain different, every other band bypassed, delays, mutes and polarities on some
// channels, master gain -2 dB, master mute on, standby off.
inline GroupParams DistinctParams() {
  GroupParams p = BuildDefaultGroupParams();
  p.MasterGain() = 100;
  p.MasterMute() = 1;
  p.Standby() = 0;
  for (int c = 0; c < 4; ++c) {
    for (int side = 0; side < 2; ++side) {
      const bool in = side == 0;
      const int bands = in ? kGroupInputBands : kGroupOutputBands;
      for (int b = 0; b < bands; ++b) {
        const int n = c * 17 + side * 13 + b;
        p.Band(in ? GroupParams::kInputBandBypass : GroupParams::kOutputBandBypass, c, b) = (n % 2) ? 1 : 0;
        p.Band(in ? GroupParams::kInputBandType : GroupParams::kOutputBandType, c, b) = static_cast<std::uint8_t>(n % 17);
        const int hz = 40 + 97 * n;
        p.Band(in ? GroupParams::kInputBandFreqHi : GroupParams::kOutputBandFreqHi, c, b) = static_cast<std::uint8_t>(hz >> 8);
        p.Band(in ? GroupParams::kInputBandFreqLo : GroupParams::kOutputBandFreqLo, c, b) = static_cast<std::uint8_t>(hz & 0xFF);
        p.Band(in ? GroupParams::kInputBandQ : GroupParams::kOutputBandQ, c, b) = static_cast<std::uint8_t>(n % 50 + 3);
        p.Band(in ? GroupParams::kInputBandGain : GroupParams::kOutputBandGain, c, b) = static_cast<std::uint8_t>(n % 61);
      }
      p.Channel(in ? GroupParams::kInputEqBypass : GroupParams::kOutputEqBypass, c) = c == 1 ? 1 : 0;
      p.Channel(in ? GroupParams::kInputDelayHi : GroupParams::kOutputDelayHi, c) = static_cast<std::uint8_t>(c % 2);
      p.Channel(in ? GroupParams::kInputDelayLo : GroupParams::kOutputDelayLo, c) = static_cast<std::uint8_t>(30 + c);
      p.Channel(in ? GroupParams::kInputDelayFine : GroupParams::kOutputDelayFine, c) = static_cast<std::uint8_t>(5 + c);
      p.Channel(in ? GroupParams::kInputMute : GroupParams::kOutputMute, c) = c % 2 == 0 ? 1 : 0;
      p.Channel(in ? GroupParams::kInputPolarity : GroupParams::kOutputPolarity, c) = c >= 2 ? 1 : 0;
    }
  }
  return p;
}

}  // namespace grouptest
