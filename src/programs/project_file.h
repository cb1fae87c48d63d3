#pragma once
// The workspace and project file: encoding the working state, and decoding a file into a scratch copy
// that is committed to the working state only when the whole file was read and checked.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/device_list.h"
#include "common/device_records.h"
#include "common/group_records.h"

struct App;

inline constexpr std::int16_t ProjectFormatMark = 53;

// The contents of one file, read but not yet applied.
struct ProjectSnapshot {
  struct DeviceData {
    int dev = 0;
    DeviceHeader header;
    ProgramBlock block;
    DeviceTaps taps{};
  };

  std::array<DeviceListEntry, kDeviceCount> entries{};  // 1..100 as stored (0 unused)
  float deviceListTop = 0.0f;
  float deviceListLeft = 0.0f;
  std::vector<DeviceData> devices;  // the listed entries, ascending
  ::Groups groups;
  std::array<float, kGroupCount> groupTops{};
  std::array<float, kGroupCount> groupLefts{};
};

enum class ProjectReadResult {
  Ok,
  WrongMark,  // too short for a mark, or a mark other than 53
  Damaged,    // ends early, a negative or oversized string count, a value that cannot be used, or bytes left
              // over after the last record
};

// The file bytes for the working state as it stands (the saved window positions as held).
std::string EncodeProjectFile(const App& app);

// Reads a whole file into `out`. Device numbers are forced to their entry's index, window positions that
// are not finite become 0 and those beyond a million twips are clamped; every other value, a model code
// outside the known models included, is read as stored (the commit brings parameter bytes into range).
ProjectReadResult DecodeProjectFile(std::string_view bytes, ProjectSnapshot& out);
