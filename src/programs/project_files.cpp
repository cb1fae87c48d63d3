#include "programs/project_files.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/app.h"
#include "common/edit_lock.h"
#include "common/file_io.h"
#include "common/shell_state.h"
#include "engine/engine_refresh.h"
#include "engine/engine_standby.h"
#include "link/device_memory.h"
#include "ui/services.h"

namespace {

constexpr const char* kProjectFilter = "file project (*.prj)|*.prj";
constexpr const char* kNotFoundText = " File not found. Try again.";
constexpr const char* kWrongFileText = " File wrong ";
constexpr const char* kErrorTitle = " Error";
// A sound file holds at most 100 devices with long strings; anything far larger is not one of ours.
constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

}  // namespace

ProjectFiles::ProjectFiles(App& app) : app_(app) {}

ProjectReadResult ProjectFiles::ReadProjectFile(const std::string& path, ProjectSnapshot& out, bool& found) {
  std::string bytes;
  const FileReadResult read = ReadFileBytes(path, bytes, kMaxFileBytes);
  found = read != FileReadResult::Missing;
  if (read != FileReadResult::Ok) return ProjectReadResult::WrongMark;
  return DecodeProjectFile(bytes, out);
}

void ProjectFiles::ShowError(const std::string& text) {
  if (app_.svc.messages) app_.svc.messages->Show(text, kErrorTitle, ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
}

void ProjectFiles::TakeWindowPositions() {
  GroupState& gs = app_.groups;
  if (app_.views.GetDeviceListWindowPosition) {
    float top = gs.DeviceListWindowTop, left = gs.DeviceListWindowLeft;
    if (app_.views.GetDeviceListWindowPosition(top, left)) {
      gs.DeviceListWindowTop = top;
      gs.DeviceListWindowLeft = left;
    }
  }
  if (!app_.views.GetGroupWindowPosition) return;
  for (int g = 0; g < kGroupCount; ++g) {
    if (gs.Groups[g].InUse != kTrue) continue;
    float top = gs.GroupWindowTops[g], left = gs.GroupWindowLefts[g];
    if (app_.views.GetGroupWindowPosition(g, top, left)) {
      gs.GroupWindowTops[g] = top;
      gs.GroupWindowLefts[g] = left;
    }
  }
}

namespace {

void RemoveProjectTemporariesIn(const std::string& folder) {
  RemoveLeftoverFiles(folder, [](const std::string& name) {
    return IsReplacingTemporaryWithExtension(name, kProjectExtension);
  });
}

}  // namespace

void RemoveProjectSaveLeftovers(const App& app) { RemoveProjectTemporariesIn(DataPath(app.shell, kProjectFolder)); }

bool ProjectFiles::WriteProject(const std::string& path) {
  TakeWindowPositions();
  return WriteFileReplacing(path, EncodeProjectFile(app_));
}

bool ProjectFiles::SaveTempProject() {
  const std::string path = DataPath(app_.shell, kWorkspaceName);
  if (app_.shell.WorkspaceKeptUnread == kTrue) {
    ShowError(" The workspace was not saved: " + path + " could not be read at start-up and is kept as it is.");
    return false;
  }
  if (WriteProject(path)) return true;
  ShowError(" The workspace could not be saved to " + path + "\nThe previous workspace is kept.");
  return false;
}

std::optional<std::string> ProjectFiles::ChooseProjectFile(bool save) {
  if (!app_.svc.files) return std::nullopt;
  ui::FileDialogRequest request;
  request.save = save;
  request.filter = kProjectFilter;
  request.initialFolder = DataPath(app_.shell, kProjectFolder);
  std::error_code ignored;  // a missing folder is made so the dialog opens in it; failing that, it opens elsewhere
  std::filesystem::create_directories(request.initialFolder, ignored);
  const std::optional<std::string> chosen = app_.svc.files->Choose(request);
  if (!chosen || chosen->empty()) return std::nullopt;
  return *chosen;
}

bool ProjectFiles::SaveProject() {
  const std::optional<std::string> chosen = ChooseProjectFile(true);
  if (!chosen) return false;
  // A save killed in this folder in an earlier run left its temporary here, where the start-up's sweep of
  // the project folder does not look.
  RemoveProjectTemporariesIn(std::filesystem::path(*chosen).parent_path().string());
  if (WriteProject(*chosen)) return true;
  ShowError(" The project could not be saved to " + *chosen);
  return false;
}

bool ProjectFiles::LoadTempProject() {
  auto snapshot = std::make_unique<ProjectSnapshot>();
  bool found = false;
  const std::string path = DataPath(app_.shell, kWorkspaceName);
  if (ReadProjectFile(path, *snapshot, found) == ProjectReadResult::Ok) {
    CommitSnapshot(*snapshot);
    return true;
  }
  if (!found) return false;
  const std::string kept = KeepDamagedWorkspace(path);
  if (kept.empty()) {
    app_.shell.WorkspaceKeptUnread = kTrue;
    ShowError(" The workspace " + path + " could not be read.\nIt is left as it is, and this session's workspace " +
              "will not be saved over it.");
  } else {
    ShowError(" The workspace " + path + " could not be read.\nIt was kept as " + kept +
              "; the program starts with an empty workspace.");
  }
  return false;
}

std::string ProjectFiles::KeepDamagedWorkspace(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::string stem = dot == std::string::npos ? path : path.substr(0, dot);
  const std::string suffix = dot == std::string::npos ? std::string() : path.substr(dot);
  for (int n = 1; n <= 999; ++n) {
    std::string kept = stem + "-damaged";
    if (n > 1) {
      kept += '-';
      kept += std::to_string(n);
    }
    kept += suffix;
    std::error_code ec;
    if (std::filesystem::symlink_status(kept, ec).type() != std::filesystem::file_type::not_found) continue;
    std::filesystem::rename(path, kept, ec);
    return ec ? std::string() : kept;
  }
  return {};
}

bool ProjectFiles::LoadProject() {
  const std::optional<std::string> chosen = ChooseProjectFile(false);
  if (!chosen) return false;

  auto busy = [this](bool on) {
    if (app_.views.SetMainPointerBusy) app_.views.SetMainPointerBusy(on);
  };
  busy(true);
  // The whole file is read and checked before anything is torn down, so a damaged file changes nothing.
  auto snapshot = std::make_unique<ProjectSnapshot>();
  bool found = false;
  const ProjectReadResult result = ReadProjectFile(*chosen, *snapshot, found);
  if (result != ProjectReadResult::Ok) {
    busy(false);
    ShowError(found ? kWrongFileText : kNotFoundText);
    return false;
  }
  // The list may have locked while the file dialog stood open (the auto-lock ticks inside it): a locked
  // list keeps its devices, groups and records.
  if (RefuseIfLocked(app_, LockRule::List)) {
    busy(false);
    return false;
  }
  TearDownForLoad();
  CommitSnapshot(*snapshot);
  for (int dev = 1; dev <= kMaxDevice; ++dev)
    if (app_.list.DeviceList[dev].Listed == kTrue) app_.devices.CurvesComputed[dev] = kFalse;
  busy(false);
  return true;
}

void ProjectFiles::TearDownForLoad() {
  Views& v = app_.views;
  DeviceListState& list = app_.list;
  GroupState& gs = app_.groups;

  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (list.DeviceList[dev].EditorOpen != kTrue) continue;
    if (v.CloseDeviceEditorByCode) v.CloseDeviceEditorByCode(dev);
    list.DeviceList[dev].EditorOpen = kFalse;
  }
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (list.DeviceList[dev].Connected == kTrue && v.LogoutDevice) v.LogoutDevice(dev);
  }
  if (v.CloseAllLinks) v.CloseAllLinks();

  for (GroupRecord& g : gs.Groups) {
    if (g.EditorOpen != kTrue) continue;
    gs.GroupWindowsClosingByCode = kTrue;
    if (v.CloseGroupEditorByCode) v.CloseGroupEditorByCode();
    g.EditorOpen = kFalse;
    gs.GroupWindowsClosingByCode = kFalse;
    break;
  }
  for (int g = 0; g < kGroupCount; ++g) {
    if (gs.Groups[g].InUse != kTrue) continue;
    gs.GroupWindowsClosingByCode = kTrue;
    if (v.CloseGroupWindowByCode) v.CloseGroupWindowByCode(g);
    gs.GroupWindowsClosingByCode = kFalse;
  }
  ResetGroups(gs);

  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    if (v.BlankDeviceListRow) v.BlankDeviceListRow(dev);
    ClearDeviceListEntry(list, dev);
  }
}

void ProjectFiles::CommitSnapshot(const ProjectSnapshot& snapshot) {
  DeviceListState& list = app_.list;
  GroupState& gs = app_.groups;
  for (int dev = 1; dev <= kMaxDevice; ++dev) list.DeviceListBuffer[dev] = snapshot.entries[dev];
  for (int dev = 1; dev <= kMaxDevice; ++dev) list.DeviceList[dev] = list.DeviceListBuffer[dev];
  gs.DeviceListWindowTop = snapshot.deviceListTop;
  gs.DeviceListWindowLeft = snapshot.deviceListLeft;

  // Stored bytes are brought into the editors' ranges here, once, so that whatever later sends them (a
  // load into the device, a group's sync, the list's standby) sends what the editors show. Which device
  // answers under a number is not known yet: the identity an earlier device under it gave is forgotten, a
  // "Network" source stays, and the load decides on it once it has identified the device. The speaker
  // drive takes the lists of the model the entry names, with the bridge bytes the file holds; the load
  // ranges it again by the device that answers.
  for (int dev = 1; dev <= kMaxDevice; ++dev) {
    list.DeviceList[dev].Standby = SwitchByte(list.DeviceList[dev].Standby);
    app_.devices.DeviceSettings[dev].IdentifyByte6 = kIdentityUnknown;
  }
  for (const ProjectSnapshot::DeviceData& d : snapshot.devices) {
    DeviceHeader& header = app_.devices.DeviceHeaders[d.dev];
    header = d.header;
    BringDeviceHeaderIntoRange(header, DeviceOffer{true, list.DeviceList[d.dev].ModelCode, header.BridgeCh12,
                                                   header.BridgeCh34});
    app_.devices.ProgramBlocks[d.dev] = d.block;
    BringProgramBlockIntoRange(app_.devices.ProgramBlocks[d.dev], true);
    app_.devices.FirTaps[d.dev] = d.taps;
    RebuildFirStateAfterLoad(d.dev);
  }

  gs.Groups = snapshot.groups;
  for (int g = 0; g < kGroupCount; ++g) {
    GroupRecord& rec = gs.Groups[g];
    BringGroupParamsIntoRange(rec.Params);
    rec.EditorOpen = kFalse;
    // No group window exists yet after a load; each window writes its own handle when it opens.
    rec.WindowHandle = kNoGroupWindow;
    gs.GroupCurvesComputed[g] = kFalse;
    if (rec.InUse == kTrue) {
      gs.GroupWindowTops[g] = snapshot.groupTops[g];
      gs.GroupWindowLefts[g] = snapshot.groupLefts[g];
    }
  }
}

void ProjectFiles::RebuildFirStateAfterLoad(std::int16_t dev) {
  if (dev < 1 || dev > kMaxDevice) return;
  RebuildFirSettings(app_, dev);
  for (int o = 0; o < kOutputCount; ++o) {
    if (app_.fir.FirSettingsApplied[dev][o].FirType != kFirTypeExtFir) continue;

    const std::vector<double> coefs = TapCoefficients(app_.devices.FirTaps[dev][o]);
    std::vector<double> magnitude = ComputeFirMagnitude ? ComputeFirMagnitude(coefs) : SharedFirMagnitude(app_, coefs);
    const std::size_t points = static_cast<std::size_t>(std::max<int>(app_.shell.GraphPointLast, 0)) + 1;
    if (magnitude.size() > points) magnitude.resize(points);
    StoreExternalFirResponse(app_, dev, o, magnitude);
  }
}
