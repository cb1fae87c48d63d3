#pragma once
// Preset files: one program of one device model, the 672-byte program block in its record layout followed
// by 512 coefficients (x 2^21, signed 32-bit little-endian) for each of the four outputs, 8864 bytes with
// no header. Each model keeps its presets in its own folder with its own extension.
//
// The save writes the editor device's block and the FIR it plays on each output; the load checks the whole
// file before anything changes, then, as one quiet upload (change/quiet_change.h), puts it into the
// device's records with every value brought into its range, mutes the device, uploads the block and the
// taps with memory writes, has the device apply them and gives it back its own noise generator, standby
// and master mute; the upload refreshes the editor once, and the load names the file in its caption. A
// frame that gets no answer ends the load: the device stays muted, every record is as it was before the
// load, the editor shows them, its caption stays, and the user is told once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/device_records.h"

struct App;

namespace ui {
class ProgressBar;
class Form;
}  // namespace ui

inline constexpr int kPresetFileSize = kProgramBlockSize + kOutputCount * kTapCount * 4;  // 8864
// The progress bar's steps: the block writes, the tap writes, the apply and the three final commands.
inline constexpr int kPresetUploadSteps = 14 + kOutputCount * (kTapBytes / 48) + 1 + 3;  // 146
inline constexpr const char* kPresetWrongMessage = " File wrong ";
inline constexpr const char* kPresetNotFoundMessage = " File not found. Try again.";
inline constexpr const char* kPresetNotSavedMessage = " File not saved. Try again.";
inline constexpr const char* kPresetErrorTitle = " Error";

// The folder (a "\name" below AppPath) and the file dialog's filter of a model's presets.
struct PresetModel {
  const char* folder;
  const char* filter;
  const char* extension;  // of the files the save names, ".q41"
};
// Model codes outside 0..4 take the entry of the nearest model.
PresetModel PresetModelFor(int modelCode);
// Removes what interrupted preset saves left in the models' folders (common/file_io.h: RemoveLeftoverFiles):
// only the temporaries of files with the folder's own extension.
void RemovePresetSaveLeftovers(const App& app);

// A preset file's content.
struct PresetContent {
  ProgramBlock block;
  std::array<OutputTaps, kOutputCount> taps{};
};

// The file's bytes from a block and its coefficients.
std::string PresetFileBytes(const PresetContent& content);
// Parses a preset file: nullopt when it is not 8864 bytes long, or when a coefficient does not fit the
// 24 bits the device takes (no preset file holds one).
std::optional<PresetContent> ParsePresetFile(const std::string& bytes);

class PresetFiles {
 public:
  explicit PresetFiles(App& app) : app_(app) {}

  // Asks for a file name and writes the preset of CurrentDevice. Nothing is sent. A file that cannot be
  // written tells the user and leaves an old file of that name whole.
  void SavePresetFile();
  // Asks for a preset file and loads it into CurrentDevice (records, device, editor, caption).
  void LoadPresetFile();

  // The coefficients the save writes for output `out` of the editor's device: the output's imported taps
  // for an external FIR, else the applied FIR designed afresh (its taps as held when the design fails).
  OutputTaps CoefficientsForPreset(int out);
  // Loads a preset's content into CurrentDevice as a loaded file does (records, device, editor, caption);
  // false when the upload failed, every record then as it was.
  bool UploadPreset(const PresetContent& content, const std::string& fileName);

 private:
  // The content into the records of `dev`, brought into range, with the FIR settings rebuilt and the
  // outputs whose settings were ranged designed afresh; PresetTaps holds the taps the device is to play.
  void TakePreset(int dev, const PresetContent& content);
  std::optional<std::string> ChoosePresetFile(bool save);
  ui::ProgressBar* EditorProgressBar();
  void SetEditorPointerBusy(bool busy);
  void SetMainPointerBusy(bool busy);

  App& app_;
};
