#pragma once
// The workspace kept between runs and the project files the user saves and opens: both hold the device
// list, each listed device's header, program block and FIR taps, the eight groups and the window positions.
// A file is committed with its parameter bytes in the editors' ranges: the program blocks and the header
// bytes a load sends (BringProgramBlockIntoRange, BringDeviceHeaderIntoRange, the speaker drive by the model
// code each entry holds), the groups' parameter sets (BringGroupParamsIntoRange) and the list entries'
// standby bytes, so no stored byte reaches a device outside the range the editors would give it. A
// "Network" source or priority choice is kept: whether the device under a number has that input is known
// only when a load has identified it, and the load decides.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "programs/project_file.h"

struct App;

inline constexpr const char* kWorkspaceName = "\\tmpPrj.pgm";  // the workspace, in the base directory
inline constexpr const char* kProjectFolder = "\\Project";     // where the file dialog opens
inline constexpr const char* kProjectExtension = ".prj";

// Removes what interrupted project saves left in the project folder (common/file_io.h: RemoveLeftoverFiles):
// only the temporaries of files named with the project extension.
void RemoveProjectSaveLeftovers(const App& app);

class ProjectFiles {
 public:
  explicit ProjectFiles(App& app);

  // Reads the workspace at start-up. True when a whole, sound file was read; otherwise nothing changes. A
  // workspace that is there but cannot be read is moved aside under a new name (the user is told once), so
  // that the exit's save never writes over it; when it cannot be moved, the exit does not save at all.
  bool LoadTempProject();
  // Writes the workspace at exit. A file that cannot be written leaves the previous workspace whole and
  // tells the user; false then.
  bool SaveTempProject();
  // Asks for a project file, checks it whole, tears the working state down and loads it. True when loaded.
  bool LoadProject();
  // Asks for a file name and writes the project. False when cancelled or not written (the user is told).
  // First it removes from the chosen folder what interrupted project saves left there, as the start-up
  // does in the project folder.
  bool SaveProject();
  // Rebuilds the FIR settings of the device's four outputs from its program block, and the responses of
  // its imported-FIR outputs.
  void RebuildFirStateAfterLoad(std::int16_t dev);

  // Magnitude in dB per grid point of 512 coefficients (transform of 16384 points at 48000 Hz), computed
  // by default by the shared filter design component; tests may put their own computation here.
  std::function<std::vector<double>(const std::vector<double>& coefs)> ComputeFirMagnitude;

  // Reads a file into a snapshot; the file's contents are not applied. Exposed for the preset and copy code.
  static ProjectReadResult ReadProjectFile(const std::string& path, ProjectSnapshot& out, bool& found);

 private:
  std::optional<std::string> ChooseProjectFile(bool save);
  // Moves the unreadable workspace at `path` to a free name beside it; that name, or empty when it stays.
  static std::string KeepDamagedWorkspace(const std::string& path);  // the common dialog; nullopt when cancelled
  void TakeWindowPositions();
  bool WriteProject(const std::string& path);
  void TearDownForLoad();
  void CommitSnapshot(const ProjectSnapshot& snapshot);
  void ShowError(const std::string& text);

  App& app_;
};
