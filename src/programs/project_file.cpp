#include "programs/project_file.h"

#include <algorithm>
#include <cmath>

#include "common/app.h"
#include "common/tables.h"
#include "programs/binary_io.h"
#include "programs/record_bytes.h"

namespace {

// Each field list serves both directions: a ByteWriter takes the values, a ByteReader fills them.
template <class Entry, class IO>
void EntryFields(Entry& e, IO& io) {
  io.I16(e.Connected);
  io.I16(e.EditorOpen);
  io.I16(e.DeviceNumber);
  io.Str(e.Address);
  io.I16(e.LinkKind);
  io.I16(e.Listed);
  io.U8(e.ModelCode);
  io.U8(e.Standby);
  io.Str(e.DisplayName);
}

template <class Taps, class IO>
void TapFields(Taps& taps, IO& io) {
  for (auto& output : taps)
    for (auto& tap : output) io.I32(tap);
}

template <class Group, class IO>
void GroupFields(Group& g, IO& io) {
  io.Str(g.Name);
  io.I16(g.InUse);
  io.I16(g.EditorOpen);
  io.I32(g.WindowHandle);
  io.Bytes(g.Params.Bytes.data(), g.Params.Bytes.size());
  io.I16(g.MemberCount);
  for (auto& m : g.Member) io.I16(m);
}

// Window positions in twips: one that is not a number becomes 0, one far off any screen is brought back to
// a range that every later conversion to pixels can hold.
constexpr float kPositionLimit = 1.0e6f;
float FinitePosition(float v) {
  if (!std::isfinite(v)) return 0.0f;
  return std::clamp(v, -kPositionLimit, kPositionLimit);
}

}  // namespace

std::string EncodeProjectFile(const App& app) {
  ByteWriter out;
  out.I16(ProjectFormatMark);
  for (int dev = 1; dev <= kMaxDevice; ++dev) EntryFields(app.list.DeviceList[dev], out);
  out.F32(app.groups.DeviceListWindowTop);
  out.F32(app.groups.DeviceListWindowLeft);
  // The device data follows the entries just written, so a reader finds data exactly where it expects.
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (app.list.DeviceList[dev].Listed != kTrue) continue;
    PutDeviceHeader(out, app.devices.DeviceHeaders[dev]);
    PutProgramBlock(out, app.devices.ProgramBlocks[dev]);
    TapFields(app.devices.FirTaps[dev], out);
  }
  for (const GroupRecord& g : app.groups.Groups) GroupFields(g, out);
  for (int g = 0; g < kGroupCount; ++g) {
    if (app.groups.Groups[g].InUse != kTrue) continue;
    out.F32(app.groups.GroupWindowTops[g]);
    out.F32(app.groups.GroupWindowLefts[g]);
  }
  return out.bytes();
}

ProjectReadResult DecodeProjectFile(std::string_view bytes, ProjectSnapshot& out) {
  ByteReader in(bytes);
  std::int16_t mark = 0;
  if (!in.I16(mark) || mark != ProjectFormatMark) return ProjectReadResult::WrongMark;

  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    DeviceListEntry& e = out.entries[dev];
    EntryFields(e, in);
    if (!in.ok()) return ProjectReadResult::Damaged;
    e.DeviceNumber = static_cast<std::int16_t>(dev);
  }
  in.F32(out.deviceListTop);
  in.F32(out.deviceListLeft);
  out.deviceListTop = FinitePosition(out.deviceListTop);
  out.deviceListLeft = FinitePosition(out.deviceListLeft);

  out.devices.clear();
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (out.entries[dev].Listed != kTrue) continue;
    ProjectSnapshot::DeviceData& d = out.devices.emplace_back();
    d.dev = dev;
    GetDeviceHeader(in, d.header);
    GetProgramBlock(in, d.block);
    TapFields(d.taps, in);
    if (!in.ok()) return ProjectReadResult::Damaged;
  }

  for (GroupRecord& g : out.groups) {
    GroupFields(g, in);
    if (!in.ok()) return ProjectReadResult::Damaged;
  }
  for (int g = 0; g < kGroupCount; ++g) {
    if (out.groups[g].InUse != kTrue) continue;
    in.F32(out.groupTops[g]);
    in.F32(out.groupLefts[g]);
    out.groupTops[g] = FinitePosition(out.groupTops[g]);
    out.groupLefts[g] = FinitePosition(out.groupLefts[g]);
  }
  // Bytes after the last record mean the file is not what its records say (an entry too many shifts every
  // later record), so it is not taken.
  return in.AtEnd() ? ProjectReadResult::Ok : ProjectReadResult::Damaged;
}
