#pragma once
// The FIR crossovers of the outputs: design of the edited and the applied settings through each output's
// filter design component, the editor's FIR panel and FIR graph, the upload of the settings block and the
// 512 taps, the coefficient and settings files, the preset design and the store of an imported FIR.
//
// Every procedure works on app.shell.CurrentDevice and, where it says so, on the output of
// app.editor.CurrentChannel (4..7 = outputs 0..3), except DesignFirTaps and DesignAppliedTaps, which design
// any device.
//
// Buffers: the editor's design of the edited settings lives in app.fir.DesignedFirCoefs (what UploadFir
// sends); the preset design lives apart in app.fir.PresetFirCoefs, so saving a preset never changes what
// the update button uploads.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "common/fir_settings.h"

class FilterDesignComponent;

inline constexpr const char* kFirWrongDesignMessage = "Wrong XOver paramaters";
// The bar's steps of an upload of `outputs` outputs' FIRs in one operation: the 2 settings writes, each
// output's 32 tap writes and its apply, the 3 final commands.
inline constexpr int FirUploadSteps(int outputs) { return 2 + 33 * outputs + 3; }
inline constexpr int kFirUploadSteps = FirUploadSteps(1);
inline constexpr int kFirSettingsBlockAddress = 632;
inline constexpr int kFirSettingsBlockSize = 96;

class ModFir {
 public:
  explicit ModFir(App& app) : app_(app) {}

  // --- Design (the editor's FIR panel; current device and output) ---
  // Shows the FIR or the IIR panel of the current output, fills the FIR panel from the edited settings and
  // designs (UpdateFirDesign).
  void ShowFirPanel();
  // Takes the panel into the edited settings (edge rules), designs and redraws the FIR graph; in IIR mode
  // draws the sum of the output's two IIR crossover magnitudes.
  void UpdateFirDesign();
  // Drops the edit of the current output: edited = applied, panel refilled, designed again.
  void RevertFirEdit();
  // Designs the edited settings of output out into DesignedFirCoefs, shows the latency and draws the FIR
  // graph. False (with "Wrong XOver paramaters") when the component refused; nothing changed then.
  bool DesignEditedFir(int out);
  // Fills FirCurves and FirCurvesSaved of output out of the current device from its edited settings.
  // False (with "Wrong XOver paramaters") when the component refused; the curves stay as they were then.
  bool ComputeFirCurve(int out);
  // ComputeFirCurve for the four outputs, as the editor's set-up refreshes them: settings the component
  // refuses on an output that runs its IIR crossover are not in use and pass silently; refused settings on
  // outputs in FIR mode give one "Wrong XOver paramaters" for the whole set-up, not one per output.
  void ComputeFirCurves();
  // The taps output out of device dev plays by its applied settings, designed into FirTaps (Bypass: the
  // unit impulse). An imported FIR (ExtFIR) cannot be designed again and keeps its taps. False, silently
  // and with FirTaps unchanged, for an imported FIR and for settings the component refuses.
  bool DesignFirTaps(int dev, int out);
  // DesignFirTaps for the four outputs of dev: after its FIR settings came from a program block (a connect's
  // read or load, a recall, a copy), the PC's taps of every designed output are those the device plays.
  void DesignAppliedTaps(int dev);

  // Every output's FIR list fields of dev on their lists (FirListFieldsIntoRange), in its program block and
  // in both copies of its FIR settings: what a settings block or program block packed from them carries.
  void BringFirRecordsIntoRange(int dev);
  // --- Upload ---
  // Device dev's 96-byte FIR settings block from its program block into ImageBuffer 0..95; returns 96.
  int PackFirSettings(int dev);
  // Uploads the edited FIR of channel ch (4..7) of the current device, and gives the same FIR to the linked
  // channels (4..7, the editor's link targets of ch in its crossover mode), in one operation: the settings
  // block once, then each output's 512 taps and its apply, with the editor's progress bar, the device muted
  // until its noise generator, standby and master mute are set again. True when the device took it all (or,
  // off-line, the PC's records took it); on a failure every record, the linked outputs' too, is as it was
  // and the user is told "FIR not updated".
  bool UploadFir(int ch, const std::vector<int>& linkedChannels = {});

  // --- Files and presets ---
  // Saves the applied FIR of output ch - 4 as a coefficient text file and its companion ".chf".
  void SaveFirFiles(int ch);
  // The applied FIR of output out as coefficients and settings (empty record after a refused design).
  FirDesign DesignFirForExport(int out);
  // Loads a ".chf" settings file into the edited settings of output ch - 4 and designs it.
  void LoadFirSettingsFile(int ch);
  // Designs the applied FIR of output out of the current device into app.fir.PresetFirCoefs (coefficient
  // x 2^21, zero after the designed taps). False, with PresetFirCoefs unchanged, when refused.
  bool DesignFirForPreset(int out);

  // --- Imported FIR (the import window) ---
  // Asks for a ".txt" or ".csv" coefficient file (filter preselected by filterIndex, which it then sets to
  // 1 or 2), reads and checks it and leaves the accepted coefficients and taps index in FirFileDesign.
  // Shows its own messages; a cancelled dialog returns False silently.
  bool LoadExternalFir(std::int16_t& filterIndex);
  // Writes the imported FIR (app.fir.Import.TapBytes, the import's magnitude) into output ch - 4 of the
  // current device as an external FIR, and into the linked channels (4..7) with the edited output's
  // settings, in one operation as UploadFir's (no progress bar). True when every transfer succeeded (or,
  // off-line, the PC's records took it); on a failure every record is as it was and nothing is told: the
  // import window says it.
  bool UpdateFIRExt(int ch, const std::vector<int>& linkedChannels = {});

  // --- The editor's FIR graph (Picture1(1)) ---
  void DrawFirGraphGrid();
  // The curve FirGraphCurve of the editor's device in output out's colour, at the graph's resolution
  // (curves/curve_pen.h); below 20 Hz only the pen moves.
  void DrawFirCurve(int out);
  // Clear, grid and the curve of output out.
  void RedrawFirGraph(int out);

  // The filter design component of output out of device dev.
  FilterDesignComponent& Designer(int dev, int out);
  // Sets up an output's design component as every one of them is: the design rate, the graph's points only
  // (what the callers read), and designs kept, so that a recall, a copy or an edit back to settings designed
  // before takes that design again.
  static void SetUpDesigner(FilterDesignComponent& designer);

 private:
  // DesignFirForExport; False after a refused design (message shown, d empty).
  bool ExportDesign(int out, FirDesign& d);
  // The six panel controls from a settings record, with RefreshInProgress set around the filling.
  void FillFirPanel(const FirSettings& s);
  // ComputeFirCurve without the message.
  bool FirCurveFromEditedSettings(int out);
  // LblLatency's caption, repainted at once.
  void ShowLatency(const std::string& text);

  App& app_;
};

// The bytes of a ".chf" settings file: six little-endian 16-bit values and the name (no terminator).
std::string FirChfBytes(const FirSettings& s);
// A ".chf" file's settings: 12 bytes or more, every value in its list's range; nullopt otherwise.
std::optional<FirSettings> ParseFirChf(const std::string& bytes);
// A coefficient text file: the design's 256 + 32 x taps index coefficients, one a line, CR LF, in the
// locale's number format.
std::string FirCoefficientText(const FirDesign& d, bool decimalComma);

// The reading of an external coefficient file: the values read (up to the first failure, the failing one
// included when it was out of range), the taps index when accepted, or the message telling why not.
struct ExternalFirRead {
  std::string message;  // empty when accepted
  std::vector<double> values;
  int tapsIndex = -1;
};
inline constexpr const char* kExternalFirWrongType = " File wrong ";
ExternalFirRead ReadExternalFir(const std::string& bytes, bool csv, bool decimalComma);

// Latency text of a design of n samples: "Latency = " + n x 0.0208 ms to one decimal + " ms".
std::string FirLatencyText(int samples, bool decimalComma);
// A coefficient as the device's 24-bit tap code (x 2^21, halves to even), saturated to -4 .. 4 - 2^-21.
std::int32_t FirTapCode(double coefficient);
