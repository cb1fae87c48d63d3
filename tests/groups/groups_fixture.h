#pragma once
// A ready App for the group tests: the device list fixture (headless services, real links to emulated
// devices on loopback addresses, the device list window) with the group windows and their dialogs.

#include <initializer_list>
#include <string>
#include <vector>

#include "devices_fixture.h"
#include "groups/group_window_set.h"
#include "shell/group_windows.h"

namespace grouptest {

class GroupsTest : public devtest::DevicesTest {
 public:
  GroupsTest() : windows(t.app) {}

  // Makes group g in use with the given name and members and opens its window as the start-up does.
  FrmGroup& Group(int g, const std::string& name, std::initializer_list<int> members) {
    Window();  // the device list, whose rows the group rows copy
    GroupRecord& record = t.app.groups.Groups[g];
    record.Name = name;
    record.InUse = kTrue;
    record.Params = BuildDefaultGroupParams();
    for (int dev : members) record.Member[dev] = kTrue;
    t.app.shell.OpeningGroup = static_cast<std::int16_t>(g);
    windows.ShowGroupWindow(g);
    for (int dev : members) {
      windows.Window(g).SetMemberRow(dev, Window().LabelIp[dev].Caption(), Window().LabelType[dev].Caption(),
                                     Window().LabelStatus[dev].Caption(), ProgramLabel(t.app.devices, dev));
    }
    windows.ArrangeGroupWindow(g);
    return windows.Window(g);
  }

  // The device numbers that are members of group g, ascending.
  std::vector<int> Members(int g) const {
    std::vector<int> out;
    for (int dev = 1; dev <= kMaxDevice; ++dev)
      if (t.app.groups.Groups[g].Member[dev] == kTrue) out.push_back(dev);
    return out;
  }

  // The list's lock-all state, which every group command obeys.
  void Lock(bool locked) { t.app.shell.PcConfig.LockAllActive = locked ? kTrue : kFalse; }

  GroupWindows windows;
};

// The command bytes a device received, in order.
inline std::vector<std::uint8_t> Commands(emu::Device& device) {
  std::vector<std::uint8_t> out;
  for (const emu::LoggedFrame& f : device.FrameLog()) out.push_back(f.command);
  return out;
}

inline int CountOf(const std::vector<std::uint8_t>& commands, std::uint8_t command) {
  int n = 0;
  for (std::uint8_t c : commands) n += c == command ? 1 : 0;
  return n;
}

}  // namespace grouptest
