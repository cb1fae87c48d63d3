#pragma once
// What the group editor benchmarks share: an EmulatedRig whose devices 1..count are the members of group
// 0 ("Stage", the default parameter set), playing and unlocked as the PC's records say, with the shipped
// frequency grid and a scratch base directory (the group editor reads and writes its curve cache below
// it) that goes when the rig does.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "common/group_records.h"
#include "emulated_rig.h"
#include "interleaved_rounds.h"

namespace bench {

struct GroupRig : EmulatedRig {
  GroupRig() = default;
  explicit GroupRig(ui::FormRunner& forms) : EmulatedRig(forms) {}
  ~GroupRig() {
    std::error_code ec;
    if (!base.empty()) std::filesystem::remove_all(base, ec);
  }
  GroupRig(const GroupRig&) = delete;
  GroupRig& operator=(const GroupRig&) = delete;

  // False when a member cannot be started or reached; `name` names the scratch directory.
  bool StartGroup(int count, const std::string& name, const std::string& sourceDir) {
    if (!Start(count)) return false;
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec) / (name + "." + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "tmp", ec);
    app.shell.AppPath = base.string();
    app.shell.GraphFrequencies = LoadGrid(sourceDir);
    app.shell.GraphPointLast = static_cast<std::int16_t>(app.shell.GraphFrequencies.size() - 1);
    GroupRecord& group = app.groups.Groups[0];
    group.InUse = kTrue;
    group.Name = "Stage";
    group.Params = BuildDefaultGroupParams();
    for (int dev = 1; dev <= count; ++dev) {
      group.Member[static_cast<std::size_t>(dev)] = kTrue;
      app.devices.DeviceHeaders[static_cast<std::size_t>(dev)] = {};
    }
    group.MemberCount = static_cast<std::int16_t>(count);
    return true;
  }
  GroupParams& Params() { return app.groups.Groups[0].Params; }

  std::filesystem::path base;
};

}  // namespace bench
